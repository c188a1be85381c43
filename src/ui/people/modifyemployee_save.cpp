// The employee editor's OK: checks, then the add or the edit with the data
// kept in step with it (default shifts, the copies in the events).
#include "ui/people/modifyemployee.h"

#include <exception>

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
    updateDefaultShifts();
    saveEditedEmployee(employee, m_ui->txtId->text(), captured);
    markEnrollingEmployee(true, std::string());
    accept();
}

void ModifyEmployee::saveEditedEmployee(Employee &record, const QString &idText,
                                        const std::vector<IrisTemplate> &captured)
{
    unsigned mask = rowMask;
    if (record.UsePassw != 0 && passwordChanged && !record.Password.empty()) {
        std::string password = record.Password;
        employeeDB->changePassword(password, idText.toStdString());
    }
    if (!captured.empty())
        mask |= templatesMask;
    mask |= photoMask;

    int lastType = VKR_EVENT_OUT;
    employeeDB->getLastEventType(record.EmployeeID, &lastType);
    record.IsWorking = lastType == VKR_EVENT_IN ? 1 : 0;
    employeeDB->updateEmployee(&record, mask);

    Department department;
    departmentDB->getDepartmentById(record.DeptID, &department);
    const std::string deptName = department.DeptName.empty() ? std::string("Other") : department.DeptName;
    eventDB->updateEmployeeInEvents(record.EmployeeID, record.FirstName + " " + record.LastName, deptName,
                                    record.IsActive);
}
