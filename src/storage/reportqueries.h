#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "core/employee.h"
#include "core/employeestatus.h"
#include "core/reportheader.h"

// The statements of the reports that read events and employees. Periods are
// local times, both ends included; every time read back is local. Lists are
// appended to. A department selection below 0 means every active employee,
// 0 the employees without a department, above 0 the department with that ID.
// Only active employees take part.
//
// Argument failures give RetExcept 2 before any database work, every other
// failure RetExcept 256. The sessions are given back before the rows are
// converted, so the callers may process GUI events between rows.

// Each active employee with its latest event up to now (or none), ordered by
// department name. The selection filters by the employee's DeptID.
void selectEmployeeStatuses(const int &deptId, std::vector<EmployeeStatus> *out);

// Events of the selection in the period, ordered by employee and time. Events
// are selected by their stored department name: "Other" for selection 0, the
// department's current name above 0.
void selectEventsOfDepartmentInPeriod(int deptId, const tm *from, const tm *to,
                                      std::vector<AttendanceEvent> *out);

// One active employee's events in the period, in time order.
void selectEventsOfEmployeeInPeriod(const std::string &employeeId, const tm *from, const tm *to,
                                    std::vector<AttendanceEvent> *out);

// DeptName and EmployeeName of out from the employee's first absence
// assignment; both stay as they are when there is none.
void selectAbsenceNamesOfEmployee(const std::string &employeeId, ReportHeader *out);

// Active employees of the selection (by DeptID) without any event in the
// period; their two dates made local.
void selectEmployeesLackingEvents(int deptId, std::vector<Employee> *out, const tm *from,
                                  const tm *to);
