/*
 * Chooses the department name that hand-entered events carry, falling back to "Other".
 */
#include "ui/events/eventdepartment.h"

#include "core/department.h"
#include "core/employee.h"
#include "services/datainterfaces.h"

std::string eventDepartmentName(const Employee &employee)
{
    const std::string other = "Other";
    // A DeptID below 1 skips the lookup entirely.
    if (employee.DeptID < 1)
        return other;
    Department department;
    departmentDB->getDepartmentById(employee.DeptID, &department);
    return department.DeptName.empty() ? other : department.DeptName;
}
