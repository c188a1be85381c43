#pragma once

#include <vector>

#include <QDialog>
#include <QString>
#include <QTimer>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"

class QColor;
class QDateTime;
class QModelIndex;
class QStandardItemModel;

namespace Ui {
class ModifyBulletinBoard;
}

// Writes a new bulletin or changes a stored one: title, content, period,
// priority, the active flag and the audience (everybody, one department or
// chosen employees). OK checks the form, stores the bulletin and closes with
// Accepted; a failure shows in the dialog's error line and keeps the input.
// An edit writes what the user changed over the bulletin as stored now; when
// another program deleted it or put another in its place, exec() returns
// RowChanged and nothing is written.
class ModifyBulletinBoard : public QDialog
{
    Q_OBJECT

public:
    enum { RowChanged = 2 };

    // bulletin is copied; in edit mode the form starts from it.
    ModifyBulletinBoard(QWidget *parent, const QString &title, bool isAddMode, Bulletin *bulletin);
    ~ModifyBulletinBoard() override;

    // After Accepted: the bulletin as stored, with its ID.
    Bulletin *getBulletin() { return &m_bulletin; }

signals:
    void successMessage(QString text);

private slots:
    void slotClearError();
    void slotSetEnabledDepartmentCombobox(bool enabled);
    void slotSetEnabledEmployeeTable(bool enabled);
    void slotUpdateSelectedEmployee(const QModelIndex &index);
    void slotModifyBulletin();
    void slotFilterEmployee(const QString &filter);
    void slotSetEnabledOkButton(const QDateTime &);
    void slotSetEnabledOkButton(int);
    void slotSetEnabledOkButton(bool);
    void slotFillStartDateInput(int year, int month);
    void slotFillEndDateInput(int year, int month);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillEmployeeTable();
    void setOpeningState();
    void fillDepartmentCombo();
    void loadBulletin();
    void loadChosenEmployees();
    void connectSignals();
    void enableOk();
    Bulletin checkedBulletin();
    // The name the department combo shows for the chosen department.
    std::string chosenDepartmentName() const;
    void paintRow(int row, const QColor &color);
    // The ticked rows, painted, and OK enabled: after every change of a box.
    void gatherChosenEmployees();
    void showError(const QString &text);

    Ui::ModifyBulletinBoard *m_ui;
    bool m_isAddMode;
    Bulletin m_bulletin;
    std::vector<Employee> m_employees; // row i shows employee i
    // Rows of the ticked employees, in table order. Rows rather than copies:
    // copying an Employee reloads its iris templates.
    std::vector<int> m_chosenRows;
    std::vector<Department> m_departments; // combo item i is department i, then "Others"
    QStandardItemModel *m_employeeModel = nullptr;
    QTimer m_errorTimer;
};
