#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/employeeshift.h"

// The shift assignments of the reports. Periods are local times, both ends
// included; rows come back local (employeeShiftToLocal). Lists are appended
// to. A department selection below 0 means every active employee, 0 the
// employees with DeptID 0, above 0 the employees of that department. Only
// active employees take part.
//
// Argument failures give RetExcept 2 before any database work, every other
// failure RetExcept 256; out is then left as it was.

// The dated assignments (Enabled 1) of the selection that overlap the
// period, one row per scheduled day: FromDate is the day, with the time of
// day of the assignment's FromDate (or of from, when the assignment began
// earlier), and ToDate the assignment's last day, cut back to to. Rows come
// ordered by employee, then by the assignment's FromDate.
void selectShiftDaysOfDepartment(const int &deptId, const tm *from, const tm *to,
                                 std::vector<EmployeeShift> *out);

// The same for one active employee.
void selectShiftDaysOfEmployee(const std::string &employeeId, const tm *from, const tm *to,
                               std::vector<EmployeeShift> *out);

// Only the first of each assignment's days, for readers to whom its later
// days say nothing more (they differ from it only by a later FromDate).
void selectFirstShiftDaysOfDepartment(const int &deptId, const tm *from, const tm *to,
                                      std::vector<EmployeeShift> *out);
void selectFirstShiftDaysOfEmployee(const std::string &employeeId, const tm *from, const tm *to,
                                    std::vector<EmployeeShift> *out);

// The default weekly rows (IsDefault 1, Enabled 0) of one active employee,
// by weekday.
void selectDefaultShiftsOfEmployee(const std::string &employeeId, std::vector<EmployeeShift> *out);

// The default weekly rows of the selection, by employee and weekday.
void selectDefaultShiftsOfDepartment(const int &deptId, std::vector<EmployeeShift> *out);

// Appends to out one copy of the local assignment row per calendar day of
// [from, to] ∩ [row.FromDate, row.ToDate] that falls on the row's weekday
// (1 Monday ... 7 Sunday), with the day rules above.
void expandShiftDays(const EmployeeShift &row, const tm &from, const tm &to,
                     std::vector<EmployeeShift> *out);
