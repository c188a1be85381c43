#pragma once

#include <ctime>
#include <vector>

#include <QDate>
#include <QList>

#include "core/employee.h"
#include "core/employeeshift.h"

// The row building of the shift assignment dialog, kept apart from the form.
// Every row runs from 00:00:00 of its first day to 23:59:59 of its last day:
// other times would move the stored weekday under a non-UTC zone.

// The dated rows of one employee for first..last, each a copy of rowTemplate.
// Up to eight calendar days: one row per day whose weekday is in weekdays
// (1 Monday .. 7 Sunday); none gives RetExcept 4617. Longer periods: one row
// per listed weekday spanning the whole period.
std::vector<EmployeeShift> makeAssignmentRows(const EmployeeShift &rowTemplate, QDate first,
                                              QDate last, const QList<int> &weekdays);

// True when the shift start..end runs overnight and t lies before its end.
bool spillsPast(const struct tm &t, const struct tm &start, const struct tm &end);

// The parts of rows outside first..last: before it, ending on the day before
// first; after it, starting on the day after last.
std::vector<EmployeeShift> keepPartsOutsidePeriod(const std::vector<EmployeeShift> &rows,
                                                  QDate first, QDate last);

// Merges rows of the same employee, weekday, shift and kind whose periods
// overlap or touch into one row over both periods, so nothing is stored
// twice. Order of first appearance is kept.
void mergeAssignmentRows(std::vector<EmployeeShift> &rows);

// The period checks of an assignment, in order: first after last gives
// RetExcept 4610; last after first plus one year 4613; an employee whose
// StartedDay lies after first at 00:00:00 gives 4618 for the whole run.
void checkAssignmentPeriod(QDate first, QDate last, const std::vector<Employee> &employees);
