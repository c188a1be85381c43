/*
 * Fills a report header from the first row only, so every row passed is taken as one employee's.
 */
#include "services/defaultshiftreport.h"

#include "services/datainterfaces.h"

void DefaultShiftReport::build(const std::vector<EmployeeShift> &rows)
{
    if (rows.empty())
        return;
    const EmployeeShift &first = rows.front();
    EmployeeID = first.EmployeeID;
    EmployeeName = first.EmployeeName;
    departmentDB->getDepartmentOfEmployee(first.EmployeeID, &DeptName);
    Shifts = rows;
}
