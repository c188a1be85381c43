/*
 * Implements the employee service over the station's own database and keeps the camera gallery in
 * step with stored templates. Adds go through addEmployeeChecked: the password rule, then the
 * insert, then enrollment, with the insert undone when the gallery refuses. Updates and edits
 * re-enroll only when the mask carries EmployeeUpdateTemplates, and deletes remove the row before
 * the enrollee. Most other members check arguments with requireEmployeeId or requireOut and pass
 * straight to storage.
 */
#include "services/employeemanager.h"

#include "camera/gallery.h"
#include "core/employee.h"
#include "core/employeeedit.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/argumentchecks.h"
#include "storage/employeeedits.h"
#include "storage/employeestorage.h"

void EmployeeManager::addEmployee(Employee *employee)
{
    addEmployeeChecked(employee, nullptr);
}

void EmployeeManager::addEmployeeInDepartment(Employee *employee, const std::string &chosenDeptName)
{
    addEmployeeChecked(employee, &chosenDeptName);
}

void EmployeeManager::addEmployeeChecked(Employee *employee, const std::string *chosenDeptName)
{
    requireOut(employee);
    // Throws VKR_EMPLOYEE_PASSWORD_WRONG when UsePassw is set and the password is empty; the
    // returned value is not used.
    checkPassword(employee->Password, employee->UsePassw != 0);
    insertEmployee(*employee, chosenDeptName);
    try {
        addEmployeeToGallery(*employee);
    } catch (const RetExcept &) {
        // An employee the camera cannot identify is not added at all.
        ::deleteEmployee(employee->EmployeeID);
        throw;
    }
}

void EmployeeManager::updateEmployee(Employee *employee, unsigned updateMask)
{
    // isUpdateMaskValid accepts every mask here, so only a null employee reaches this throw.
    if (!employee || !isUpdateMaskValid(updateMask))
        throw RetExcept(VKR_INVALID_PARAMETER);
    ::updateEmployee(*employee, updateMask);
    if (updateMask & EmployeeUpdateTemplates) {
        // The old enrollee always goes and comes back only when templates remain, so clearing all
        // templates leaves the employee out of the gallery.
        removeEmployeeFromGallery(*employee);
        if (employee->templateCount() > 0)
            addEmployeeToGallery(*employee);
    }
}

int EmployeeManager::deleteEmployee(Employee &employee)
{
    requireEmployeeId(employee.EmployeeID);
    // A record read with its AutoID names that row: a person another program
    // stored under the same EmployeeID since is not deleted.
    const bool readRow = employee.AutoID > 0;
    // The enrollee is named after the AutoID, which can no longer be looked
    // up once the row is gone.
    employee.getAutoID();
    if (readRow)
        deleteShownEmployee(employee.EmployeeID, employee.AutoID);
    else
        ::deleteEmployee(employee.EmployeeID);
    // The gallery's result becomes the method's result; the row is already gone whatever it says.
    return removeEmployeeFromGallery(employee);
}

void EmployeeManager::getEmployees(int deptId, std::vector<Employee> *out)
{
    selectEmployees(deptId, out);
}

void EmployeeManager::getEmployee(const std::string &employeeId, Employee *out)
{
    requireEmployeeId(employeeId);
    requireOut(out);
    selectEmployeeById(employeeId, *out);
}

void EmployeeManager::countEmployees(int *count)
{
    requireOut(count);
    ::countEmployees(*count);
}

void EmployeeManager::verifyPassword(const std::string &employeeId, const std::string &password)
{
    requireEmployeeId(employeeId);
    checkEmployeePassword(employeeId, password);
}

void EmployeeManager::changePassword(std::string &password, const std::string &employeeId)
{
    requireEmployeeId(employeeId);
    // Passing true makes an empty new password fail regardless of whether the employee uses one.
    checkPassword(password, true);
    updateEmployeePassword(password, employeeId);
}

void EmployeeManager::countEnrolledEmployees(int *count)
{
    requireOut(count);
    ::countEnrolledEmployees(*count);
}

void EmployeeManager::changeEmployeeId(const std::string &oldId, const std::string &newId)
{
    requireEmployeeId(oldId);
    requireEmployeeId(newId);
    updateEmployeeId(oldId, newId);
}

int EmployeeManager::checkEmployeeId(const std::string &employeeId)
{
    // A bad ID fails with whatever requireEmployeeId throws; any ID that passes gives VKR_OK.
    requireEmployeeId(employeeId);
    return VKR_OK;
}

void EmployeeManager::getLastEventTypes(std::map<std::string, int> *out)
{
    selectEmployeeStates(out);
}

void EmployeeManager::getLastEventType(const std::string &employeeId, int *eventType)
{
    requireOut(eventType);
    selectEmployeeState(employeeId, *eventType);
}

void EmployeeManager::getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out)
{
    requireOut(out);
    selectTemplatesOfEmployee(employeeId, *out);
}

void EmployeeManager::getAutoId(const std::string &employeeId, int *autoId)
{
    requireOut(autoId);
    selectEmployeeAutoId(employeeId, *autoId);
}

void EmployeeManager::getAvatar(const std::string &employeeId, AvatarData *out)
{
    selectAvatar(employeeId, out);
}

bool EmployeeManager::isUpdateMaskValid(unsigned)
{
    return true;
}

bool EmployeeManager::checkPassword(const std::string &password, bool usesPassword)
{
    if (usesPassword && password.empty())
        throw RetExcept(VKR_EMPLOYEE_PASSWORD_WRONG);
    // Returns false whenever the check passes; a failure is only ever reported by throwing.
    return false;
}

void EmployeeManager::updateEditedEmployee(EmployeeEdit &edit)
{
    requireEmployeeId(edit.shown.EmployeeID);
    ::updateEditedEmployee(edit);
    if (edit.updateMask & EmployeeUpdateTemplates) {
        // The gallery takes the edited record, the one whose templates were just stored.
        removeEmployeeFromGallery(edit.edited);
        if (edit.edited.templateCount() > 0)
            addEmployeeToGallery(edit.edited);
    }
}

void EmployeeManager::updateEmployeeActive(const Employee &shown, int isActive)
{
    requireEmployeeId(shown.EmployeeID);
    ::updateEmployeeActive(shown, isActive);
}

IEmployeeDB *createEmployeeManager()
{
    static EmployeeManager instance;
    return &instance;
}
