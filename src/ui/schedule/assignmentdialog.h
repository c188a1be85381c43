#pragma once

#include <array>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/department.h"

class AssignmentThread;
class MessageLine;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

// The widgets both assignment dialogs have under the same names.
struct AssignmentForm {
    QGroupBox *groupAssignment = nullptr;
    QDateTimeEdit *detStart = nullptr;
    QDateTimeEdit *detEnd = nullptr;
    QCheckBox *chkAll = nullptr;
    std::array<QCheckBox *, 7> days{}; // Monday .. Sunday
    QRadioButton *radAll = nullptr;
    QRadioButton *radSelect = nullptr;
    QRadioButton *radDep = nullptr;
    QLineEdit *txtFilterEmployee = nullptr;
    QLineEdit *txtFilterDepartment = nullptr;
    QTableView *tblEmp = nullptr;
    QTableView *tblDepartment = nullptr;
    QLabel *lblError = nullptr;
    QPushButton *btApplyChanges = nullptr;
};

// The shared widgets of a generated form; both forms name them alike.
template <class Form>
AssignmentForm assignmentFormOf(Form *ui)
{
    return {ui->groupAssignment,
            ui->detStart,
            ui->detEnd,
            ui->chkAll,
            {ui->chkMon, ui->chkTue, ui->chkWed, ui->chkThu, ui->chkFri, ui->chkSat, ui->chkSun},
            ui->radAll,
            ui->radSelect,
            ui->radDep,
            ui->txtFilterEmployee,
            ui->txtFilterDepartment,
            ui->tblEmp,
            ui->tblDepartment,
            ui->lblError,
            ui->btApplyChanges};
}

// Texts of the shared widgets, translated in the concrete dialog's context.
struct AssignmentTexts {
    QString employeesHeader;
    QString departmentsHeader;
    QString conflictTitle;
};

// One employee an assignment applies to, with what its rows need.
struct AssignedEmployee {
    std::string id;
    std::string name; // FirstName, one blank, LastName
    struct tm startedDay {};
};

// What the shift and the absence-kind assignment dialogs share: the
// employee choice (All, Department, Selection, with filters and check
// tables), the weekday boxes, the period and its checks, the message line,
// and the one background job with the close guard.
//
// A job runs with the dialog disabled under the wait cursor; close and
// Escape are ignored meanwhile, and the destructor waits for the job.
class AssignmentDialog : public QDialog
{
    Q_OBJECT

public:
    ~AssignmentDialog() override;

    bool isJobRunning() const { return !job.isNull(); }
    void reject() override;
    // An Apply was refused over another program's change and the dialog
    // read its shift or absence-kind list again: the page's list is old.
    bool listReadAgain() const { return ownList != nullptr; }

    // The employees the next action applies to.
    const std::vector<AssignedEmployee> &selectedEmployees() const { return chosen; }

public slots:
    void slotClearError();
    void slotAssignFailed(const QString &message);
    void slotAssignSucceeded(const QString &message);

protected:
    explicit AssignmentDialog(QWidget *parent);

    // Loads employees and departments, connects the widgets and sets the
    // starting state (today in both date edits, "All" checked). Failures are
    // shown in the message line.
    void setUpChoice(const AssignmentForm &form, const AssignmentTexts &texts);

    // Selection checks: 4609 Selection without a checked employee; 4616
    // Department without a checked department, 4615 when the checked
    // departments have nobody (their employees, active or not, are
    // collected here).
    void checkSelection();
    // Period checks of the date edits against the chosen employees (4610,
    // 4613, 4618).
    void validatePeriod();
    // 1..7 with "All days of week", else the checked days Monday first.
    QList<int> checkedWeekdays() const;
    QDate firstDay() const;
    QDate lastDay() const;
    // The department name stored with an employee's rows.
    std::string departmentOf(const std::string &employeeId) const;

    void showError(const QString &text, bool isError);
    // A caught failure as an error, its text through the concrete dialog's
    // translation.
    void showFailure(const std::exception &failure);
    // Enables Apply Changes, as the default button, while a day box is checked.
    void updateApplyButton();

    // Keeps the page's own list model (not owned) and its column headers.
    // Called before anything here lets events run: a refill of the page
    // meanwhile retires that model, and only this guard tells.
    void keepPageList(QStandardItemModel *model);
    // Shows the page's list in table, or the list as stored when the page
    // has retired its model since (readListAgain); a model the page retires
    // while the dialog is open is replaced the same way.
    void showPageList(QTableView *table, const QList<int> &hiddenColumns);
    // The column headers of the page's list as handed in.
    const QStringList &listHeaders() const { return pageHeaders; }
    // Shows model in table with the page's view settings, the given columns
    // hidden.
    void showPageModel(QTableView *table, QStandardItemModel *model, const QList<int> &hiddenColumns);
    // After a refusal over another program's change: shows fresh (the list
    // as stored, owned here) in table in place of the page's model or the
    // list read before, the row selected there selected again when it is
    // still listed (by column 0).
    void showListReadAgain(QTableView *table, QStandardItemModel *fresh, const QList<int> &hiddenColumns);
    // The header texts of model's columns, as shown.
    static QStringList columnHeaders(const QStandardItemModel *model);
    // Reads the shift or absence-kind list again (showListReadAgain).
    virtual void readListAgain() {}

    // Apply Changes: under the wait cursor builds the rows and tests them
    // against the stored ones (conflicts true: the warning box with warning
    // and nothing stored; otherwise the rows are widened over the stored rows
    // of their series, which go into replaced). conflicts is also handed the
    // chosen employees' rows as read before the test, over the period (and
    // a day on each side for shifts). Then merges the new rows and stores
    // them, replacing replaced, by a job of the rows' kind. Failures go to
    // the message line.
    template <class Row>
    void applyChanges(
        const std::function<std::vector<Row>()> &build,
        const std::function<bool(std::vector<Row> &, std::vector<Row> *, const std::vector<Row> &)> &conflicts,
        const QString &warning);

    // Wires the job's results to this dialog, disables the dialog under the
    // wait cursor and starts it. The job must have this dialog as parent.
    void startJob(AssignmentThread *thread);

    // Extra steps of the subclass: after every change of the employee
    // choice, and after a date change whose period passed the checks.
    virtual void choiceChanged() {}
    virtual void periodAccepted() {}

    void closeEvent(QCloseEvent *event) override;

    AssignmentForm form;
    AssignmentTexts texts;

private:
    void loadEmployees();
    void loadDepartments();
    void collectCheckedEmployees();
    void collectCheckedDepartments();
    void collectDepartmentEmployees();
    void onRadioToggled(QRadioButton *radio, bool checked);
    void onCheckTableClicked(QTableView *table, const QModelIndex &index);
    // After every change of a box in table, whatever made it.
    void onBoxesChanged(QTableView *table);
    void onDateChanged();
    void onAllDaysChanged(int state);
    void onDayChanged(int state);
    void finishJob();
    void readListAgainShown();

    MessageLine *messages = nullptr;
    QStandardItemModel *employeeModel = nullptr;
    QStandardItemModel *departmentModel = nullptr;
    std::vector<AssignedEmployee> allEmployees;
    std::vector<Department> allDepartments;
    std::vector<Department> selectedDepartments;
    std::vector<AssignedEmployee> chosen;
    QPointer<AssignmentThread> job;
    QPointer<QStandardItemModel> pageList;
    QStringList pageHeaders;
    QStandardItemModel *ownList = nullptr;
};

// Moves a date edit to the month its pop-up calendar pages to, keeping the
// day of the month (nothing when that day does not exist there).
void followCalendarPage(QDateTimeEdit *edit);
