#pragma once

#include <vector>

#include "core/employeeshift.h"
#include "core/reportheader.h"

// One employee's default weekly shifts.
class DefaultShiftReport : public ReportHeader
{
public:
    // The header from the first row, its department from the department
    // service, and a copy of the rows. An empty list changes nothing.
    void build(const std::vector<EmployeeShift> &rows);

    std::vector<EmployeeShift> Shifts;
};
