#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "services/incorrecteventreport.h"

// The late comers (kind 0: check-ins after their shift's start) and early
// outs (kind 1: check-outs before their shift's end) of a period, in time
// order. Periods are local, both ends included; selections as in
// attendancereports.h. A null output, period or kind gives RetExcept 2
// before anything is read; every later failure RetExcept 256, with out
// keeping the reports added before it. Employees without such events get no
// report, and out stays unchanged for one.
void buildIncorrectEventReportOfEmployee(const std::string &employeeId, IncorrectEventReport *out,
                                         const tm *from, const tm *to, const int *kind);
void buildIncorrectEventReportsOfDepartment(const int &deptId, std::vector<IncorrectEventReport> *out,
                                            const tm *from, const tm *to, const int *kind);
