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
        employeeDB->addEmployee(&employee);
        assignDefaultShiftsOfNewEmployee();
    } catch (const RetExcept &failure) {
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
    saveEditedEmployee(edit, m_ui->txtId->text(), captured);
    markEnrollingEmployee(true, std::string());
    accept();
}

// Writes what the user changed over the rows as they are now, in one
// transaction with the default weekly rows; the copies in the events then
// follow the row as stored.
void ModifyEmployee::saveEditedEmployee(EmployeeEdit &edit, const QString &idText,
                                        const std::vector<IrisTemplate> &captured)
{
    edit.updateMask = rowMask;
    if (!captured.empty())
        edit.updateMask |= templatesMask;
    if (photoChanged)
        edit.updateMask |= photoMask;
    edit.edited = employee.copyAsHeld();
    employeeDB->updateEditedEmployee(edit);
    if (edit.replacesDefaultShifts)
        defaultShifts = edit.defaultShifts;

    // After the row: a refused edit changes no password either.
    if (employee.UsePassw != 0 && passwordChanged && !employee.Password.empty()) {
        std::string password = employee.Password;
        employeeDB->changePassword(password, idText.toStdString());
    }

    const Employee &stored = edit.stored;
    Department department;
    departmentDB->getDepartmentById(stored.DeptID, &department);
    const std::string deptName = department.DeptName.empty() ? std::string("Other") : department.DeptName;
    eventDB->updateEmployeeInEvents(stored.EmployeeID, stored.FirstName + " " + stored.LastName, deptName,
                                    stored.IsActive);
}
