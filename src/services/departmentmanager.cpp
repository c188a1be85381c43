/*
 * Implements the department service over the station's own database. Most members only check their
 * output pointer and call the storage function of the same name or its select counterpart.
 * addDepartment alone turns failures into a result code instead of letting them propagate.
 */
#include "services/departmentmanager.h"

#include "core/department.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/argumentchecks.h"
#include "storage/dberrors.h"
#include "storage/departmentstorage.h"

int DepartmentManager::addDepartment(Department *department)
{
    // A null department is reported as a code, like every other failure this method does not
    // rethrow.
    if (!department)
        return VKR_INVALID_PARAMETER;
    // The DbFailure handler comes first, so such a failure is rethrown rather than turned into a
    // code by the RetExcept handler below it.
    try {
        insertDepartment(*department);
    } catch (const DbFailure &) {
        // A busy file or a full disk reaches the user with its cause.
        throw;
    } catch (const RetExcept &e) {
        // The department editor tells a taken name (257) from the rest by
        // this result.
        return e.getCode();
    }
    return VKR_OK;
}

// The leading :: calls the storage free function; without it the call would name this member and
// recurse.
void DepartmentManager::deleteDepartment(const std::string &deptName)
{
    ::deleteDepartment(deptName);
}

void DepartmentManager::updateShownDepartment(const Department &shown, const Department &edited)
{
    ::updateShownDepartment(shown, edited);
}

void DepartmentManager::deleteDepartmentMovingEmployees(const Department &shown, std::vector<Employee> *moved)
{
    requireOut(moved);
    ::deleteDepartmentMovingEmployees(shown, *moved);
}

void DepartmentManager::updateDepartment(const std::string &oldName, Department *department)
{
    requireOut(department);
    ::updateDepartment(oldName, *department);
}

void DepartmentManager::getAllDepartments(std::vector<Department> *out)
{
    selectDepartments(out);
}

void DepartmentManager::getDepartmentByName(const std::string &deptName, Department *out)
{
    requireOut(out);
    selectDepartmentByName(deptName, *out);
}

void DepartmentManager::getDepartmentById(const int &id, Department *out)
{
    requireOut(out);
    selectDepartmentById(id, *out);
}

void DepartmentManager::getDepartmentOfEmployee(const std::string &employeeId, std::string *deptName)
{
    requireOut(deptName);
    selectDepartmentOfEmployee(employeeId, *deptName);
}

IDepartmentDB *createDepartmentManager()
{
    // One function-local instance serves the whole program; the mode holders point at it without
    // owning it.
    static DepartmentManager instance;
    return &instance;
}
