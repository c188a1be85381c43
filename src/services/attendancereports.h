#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "services/attendancereport.h"

class ScheduleCache;

// The attendance reports, the ground of the working-hour and shift reports
// too. Periods are local, both ends included. A department selection below 0
// means every active employee, 0 those without a department, above 0 one
// department. A null output or period gives RetExcept 2 before anything is
// read; every later failure RetExcept 256, with out keeping what was added
// before it.

// The employee's events in the period, plus the check-outs after it that
// still belong to a shift of the period, matched and paired into out; its
// TotalExceptionPaidHours grows by the employee's paid absence time. An
// employee with neither events nor absences leaves out unchanged.
void buildAttendanceReportOfEmployee(const std::string &employeeId, AttendanceReport *out, const tm *from,
                                     const tm *to);
// The same with the schedule data read through cache, which a report built
// on this one goes on using.
void buildAttendanceReportOfEmployee(ScheduleCache &cache, const std::string &employeeId, AttendanceReport *out,
                                     const tm *from, const tm *to);

// One report per employee of the selection with events in the period (even
// when none of them makes a row), then one per employee without events who
// has paid absence time in it.
void buildAttendanceReportsOfDepartment(const int &deptId, std::vector<AttendanceReport> *out,
                                        const tm *from, const tm *to);
void buildAttendanceReportsOfDepartment(ScheduleCache &cache, const int &deptId,
                                        std::vector<AttendanceReport> *out, const tm *from, const tm *to);

// The report of one employee's events (tail events included), appended to out.
void buildAttendanceReportOfGroup(ScheduleCache &cache, const std::vector<AttendanceEvent> &events,
                                  const std::string &employeeId, tm from, tm to,
                                  std::vector<AttendanceReport> *out);

// A report of absence days alone for each employee of the selection without
// events in the period who has paid absence time in it.
void buildAbsenceOnlyAttendanceReports(ScheduleCache &cache, int deptId, tm from, tm to,
                                       std::vector<AttendanceReport> *out);
