// The employee editor's OK: checks, then the add or the edit with the data
// kept in step with it (default shifts, the copies in the events).
#include "ui/people/modifyemployee.h"

#include <exception>

#include "core/employeeedit.h"
#include "core/errorhelper.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "ui/common/typedtimeinput.h"
#include "ui/people/editorcamera.h"
#include "ui/people/editortext.h"

#include "ui_modifyemployee.h"

namespace {

constexpr unsigned rowMask = 1 | 2;
constexpr unsigned templatesMask = 4;
constexpr unsigned photoMask = 8;

} // namespace

void ModifyEmployee::slotModifyEmployee()
{
    if (!typedTimesAccepted(this))
        return;
    try {
        beforeStart = StartDateCleanup();
        if (!validateAndFillEmployee(employee))
            return;
        std::vector<IrisTemplate> captured;
        if (!collectIrisTemplates(captured))
            return;
        checkConsecutiveDays();
        if (addMode)
            addEmployee();
        else
            editEmployee(captured);
    } catch (const RetExcept &failure) {
        if (failure.getCode() != VKR_DB_ROW_CHANGED) {
            showError(editorText(failure.what()));
            return;
        }
        // What the form shows is no longer what is stored: the page reloads
        // and says so.
        rowChangedMeanwhile = true;
        reject();
    } catch (const std::exception &failure) {
        showError(editorText(failure.what()));
    }
}

void ModifyEmployee::addEmployee()
{
    try {
        employeeDB->addEmployeeInDepartment(&employee, chosenDepartmentName());
        assignDefaultShiftsOfNewEmployee();
    } catch (const RetExcept &failure) {
        // The chosen department is gone or renamed: the page reloads and says so.
        if (failure.getCode() == VKR_DB_ROW_CHANGED)
            throw;
        if (failure.getCode() == VKR_DB_ADD_FAILED)
            throwRuntimeError(editorText("Employee ID exists."));
        throwRuntimeError(editorText("Failed to add employee. ") + editorText(failure.what()));
    }
    accept();
    emit sucessAddEmployeee(employee);
}

void ModifyEmployee::editEmployee(const std::vector<IrisTemplate> &captured)
{
    EmployeeEdit edit;
    edit.shown = shownEmployee.copyAsHeld();
    prepareDefaultShifts(edit);
    try {
        saveEditedEmployee(edit, captured);
    } catch (const std::exception &) {
        // A step after the stored transaction (the camera gallery) failed:
        // what the commit stored is told all the same, and the row as
        // stored is what the next OK writes over.
        if (edit.written) {
            announceStored(edit);
            takeStoredAsShown(edit);
        }
        throw;
    }
    announceStored(edit);
    markEnrollingEmployee(true, std::string());
    accept();
}

// Writes what the user changed over the rows as they are now, in one
// transaction with the start-date clean-up, the default weekly rows, a new
// password and the copies in the events.
void ModifyEmployee::saveEditedEmployee(EmployeeEdit &edit, const std::vector<IrisTemplate> &captured)
{
    edit.updateMask = rowMask;
    if (!captured.empty())
        edit.updateMask |= templatesMask;
    if (photoChanged)
        edit.updateMask |= photoMask;
    edit.edited = employee.copyAsHeld();
    edit.chosenDeptName = chosenDepartmentName();
    if (employee.UsePassw != 0 && passwordChanged && !employee.Password.empty())
        edit.newPassword = employee.Password;
    edit.beforeStart = beforeStart;
    employeeDB->updateEditedEmployee(edit);
    if (edit.replacesDefaultShifts)
        defaultShifts = edit.defaultShifts;
}

// Once per commit: a later OK stores (and tells) only what it changes.
void ModifyEmployee::announceStored(const EmployeeEdit &edit)
{
    editStored = true;
    if (!edit.beforeStart.removedEvents.empty())
        emit deletedEvent(edit.shown.EmployeeID, edit.stored.isCheckedIn() ? VKR_EVENT_IN : VKR_EVENT_OUT);
}

void ModifyEmployee::takeStoredAsShown(const EmployeeEdit &edit)
{
    shownEmployee = edit.stored.copyAsHeld();
    if (edit.replacesDefaultShifts) {
        defaultShifts = edit.defaultShifts;
        for (int day = 1; day <= 7; ++day)
            loadedShiftIndex[day] = weekdayCombo(day)->currentIndex();
    }
    passwordChanged = false;
    photoChanged = false;
}
