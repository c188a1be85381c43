#pragma once

#include <map>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>
#include <QTimer>

#include "core/department.h"
#include "core/employee.h"
#include "core/employeeedit.h"
#include "core/employeeshift.h"
#include "core/eventtype.h"
#include "core/shift.h"
#include "ui/people/capturepanel.h"

class QComboBox;
class QDateEdit;
class QImage;
class QKeyEvent;

namespace Ui {
class modifyEmployee;
}

// The administrator's dialog for adding an employee or editing one: personal
// data, contact data, department and default weekly shifts. OK checks the
// form field by field, stores the employee and keeps its default shifts and
// the name and department copied into its events in step. exec() is
// Accepted only after a complete save.
class ModifyEmployee : public QDialog
{
    Q_OBJECT

public:
    // employee: the record to edit, or a default one when adding; copied.
    ModifyEmployee(QWidget *parent, const QString &title, bool addMode, const Employee *employee);
    ~ModifyEmployee() override;

    std::string getEmployeeId() const;
    // After a rejected exec: OK was refused because another program changed
    // or replaced the employee's stored rows since the editor opened.
    bool changedMeanwhile() const { return rowChangedMeanwhile; }
    // An OK stored the employee, though a later step of it (the camera
    // gallery) failed: a rejected exec is an edit all the same.
    bool storedAnEdit() const { return editStored; }

signals:
    void sucessAddEmployeee(Employee employee);
    // Events before a later start date were deleted with the saved row;
    // state is the employee's IN/OUT state afterwards.
    void deletedEvent(std::string employeeId, VKR_EVENT_TYPE state);

private slots:
    void slotCheckUsingPassword(bool checked);
    void slotModifyEmployee();
    void slotOpenFileDialog();
    void slotClearEmployeePhoto();
    void slotShowError(const QString &text);
    void slotClearError();
    void slotSetEmployeeChangePassword();
    void slotUpdateBirthDateLineEdit(int year, int month);
    void slotUpdateHireDateLineEdit(int year, int month);
    void slotEnabledOkButton(int);
    void slotEnabledOkButton(const QDateTime &);
    void processButtonClicked();
    void slotCaptureFinished();
    void slotSetPasswordInput();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Opening.
    void initialize(const QString &title, bool adding, const Employee *given);
    void connectSignals();
    void connectIrisCapture();
    void loadDepartments();
    void selectEmployeeDepartment();
    void installValidators();
    void loadEmployeeIntoForm();
    void evaluateOkRule();
    bool keyReleaseClearsError() const;
    void showError(const QString &text);

    // Checks and filling; false when the administrator declined a question.
    // What the start-date questions agreed to goes to beforeStart.
    bool validateAndFillEmployee(Employee &employee);
    void checkPassword(Employee &employee);
    void checkContact();
    [[noreturn]] void raiseFieldError(QWidget *field, unsigned code, int tab);
    bool checkDates();
    void fillEmployeeFromForm(Employee &employee);
    // The name the department combo shows for the chosen department; empty
    // for "Others".
    std::string chosenDepartmentName() const;

    // Photo, password use and irises.
    void showPhoto(const QImage &image);
    void showStoredPhoto();
    void storeChosenPhoto(Employee &employee);
    void checkPasswordQuota();
    void showRegisteredIrises();
    void markIrisRegistered(int eyeSide);
    // Merges the captured templates into the working copy and hands them to
    // captured; false when the administrator wants to capture another eye.
    bool collectIrisTemplates(std::vector<IrisTemplate> &captured);

    // Saving.
    void addEmployee();
    void editEmployee(const std::vector<IrisTemplate> &captured);
    void saveEditedEmployee(EmployeeEdit &edit, const std::vector<IrisTemplate> &captured);
    void takeStoredAsShown(const EmployeeEdit &edit);
    void announceStored(const EmployeeEdit &edit);

    // Default weekly shifts and the start-date clean-up.
    QComboBox *weekdayCombo(int dayOfWeek) const;
    void loadShifts();
    void loadDefaultShifts();
    void loadDefaultShiftsOrShowFailure();
    bool shiftsOverlap(int dayIndex, int nextDayIndex) const;
    void checkConsecutiveDays();
    EmployeeShift buildDefaultShiftRow(int dayOfWeek, int shiftIndex) const;
    void assignDefaultShiftsOfNewEmployee();
    void addChangedDefaultShift(int dayOfWeek);
    std::vector<EmployeeShift> rebuildDefaultShiftRow() const;
    bool weekdaysChanged() const;
    void prepareDefaultShifts(EmployeeEdit &edit);
    bool confirmDeleteAssignmentsBeforeStart(const struct tm &oldStart, const struct tm &newStart);
    bool confirmDeleteEventsBeforeStart(const struct tm &newStart);

    Ui::modifyEmployee *m_ui;
    bool addMode = false;
    bool passwordChanged = false;
    bool usesPassword = false;
    bool secondIrisAsked = false;
    bool photoChanged = false;
    bool rowChangedMeanwhile = false;
    bool editStored = false;
    QString photoPath;
    QString initialEmployeeId;
    QString departmentName;
    QTimer errorTimer;
    IrisCapturePanel irisCapture;
    Employee employee;
    Employee shownEmployee; // edit mode: the record as opened, the base of the save
    StartDateCleanup beforeStart; // what this OK's questions agreed to remove
    std::vector<Department> departments;
    std::vector<Shift> shifts;
    std::vector<EmployeeShift> defaultShifts;
    std::map<int, int> loadedShiftIndex;
};
