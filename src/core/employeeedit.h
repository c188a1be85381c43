#pragma once

#include <vector>

#include "core/employee.h"
#include "core/employeeshift.h"

// What the employee editor's OK stores, and what it stores it over: the
// record and default weekly rows as the editor read them when it opened.
// The data layer writes only what differs from that and refuses when the
// stored rows no longer are the ones shown.
struct EmployeeEdit
{
    Employee shown;  // the record as read when the editor opened (AutoID included)
    Employee edited; // the working copy after the form was checked
    unsigned updateMask = 0;

    // Only when the user changed a weekday: the rows the editor loaded
    // (newest per weekday) and the rows that replace every default row.
    bool replacesDefaultShifts = false;
    std::vector<EmployeeShift> shownDefaultShifts;
    std::vector<EmployeeShift> defaultShifts;

    // Filled by the save: the Employees row as stored after it.
    Employee stored;
};
