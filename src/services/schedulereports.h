#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "services/absencereport.h"
#include "services/schedulereport.h"

// The schedule and absence reports: the scheduled days of the dated shift
// assignments in a period, each with the absence kind assigned on it; the
// absence report keeps only the days without attendance. Periods are local,
// both ends included; selections as in attendancereports.h. A null output or
// period gives RetExcept 2 before anything is read; every later failure
// RetExcept 256, with out keeping the reports added before it. Employees
// without scheduled days get no report, and out stays unchanged for one.

void buildScheduleReportOfEmployee(const std::string &employeeId, ScheduleReport *out, const tm *from,
                                   const tm *to);
void buildScheduleReportsOfDepartment(const int &deptId, std::vector<ScheduleReport> *out, const tm *from,
                                      const tm *to);

// The one-employee report looks at the period's events only; the department
// report also at the check-outs after it that belong to a shift of the period.
void buildAbsenceReportOfEmployee(const std::string &employeeId, AbsenceReport *out, const tm *from,
                                  const tm *to);
void buildAbsenceReportsOfDepartment(const int &deptId, std::vector<AbsenceReport> *out, const tm *from,
                                     const tm *to);
