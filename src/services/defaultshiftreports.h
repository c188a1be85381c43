#pragma once

#include <string>
#include <vector>

#include "services/defaultshiftreport.h"

// The default weekly shifts of one employee or of a department selection
// (below 0 every active employee, 0 those without a department). These
// reports have no period. A null output gives RetExcept 2; every later
// failure RetExcept 256, with out keeping the reports added before it.
// Employees without default rows get no report.
void buildDefaultShiftReportOfEmployee(const std::string &employeeId, DefaultShiftReport *out);
void buildDefaultShiftReportsOfDepartment(const int &deptId, std::vector<DefaultShiftReport> *out);
