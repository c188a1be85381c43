#pragma once

#include <ctime>
#include <vector>

#include <QDate>
#include <QList>

#include "core/employee.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/shiftrowdays.h"

// The row building of the assignment dialogs (shift and absence-kind rows),
// kept apart from the forms.
// Every row runs from 00:00:00 of its first day to 23:59:59 of its last day:
// other times would move the stored weekday under a non-UTC zone.

// The dated rows of one employee for first..last, each a copy of rowTemplate.
// Up to eight calendar days: one row per day whose weekday is in weekdays
// (1 Monday .. 7 Sunday); none gives RetExcept 4617. Longer periods: one row
// per listed weekday spanning the whole period.
template <class Row>
std::vector<Row> makeAssignmentRows(const Row &rowTemplate, QDate first, QDate last,
                                    const QList<int> &weekdays);
extern template std::vector<EmployeeShift> makeAssignmentRows(const EmployeeShift &, QDate, QDate,
                                                              const QList<int> &);
extern template std::vector<EmployeeException> makeAssignmentRows(const EmployeeException &, QDate,
                                                                  QDate, const QList<int> &);

// True when, on some day D with D and D + 1 both in first..last, a row of
// newRows applies on D and a stored row of the same employee on D + 1, or
// the other way round, and the shift of D runs overnight past the start of
// the shift of D + 1 (spillsPast). Rows apply by their calendar dates and
// weekday. The days beside the period are left to the boundary checks.
bool nightShiftRunsIntoNextDay(const std::vector<EmployeeShift> &newRows,
                               const std::vector<EmployeeShift> &stored, QDate first, QDate last);

// The same rule over first..last and the day on each side of it, where the
// new rows of first..last meet the stored rows of the days beside: a stored
// night shift of the day before first running into a new row of first, or
// a new night shift of last into a stored row of the day after. stored
// must hold those two days.
bool nightShiftRunsAcrossPeriod(const std::vector<EmployeeShift> &newRows,
                                const std::vector<EmployeeShift> &stored, QDate first, QDate last);

// True when two of rows, of one employee and different shifts, collide on
// some day: both apply on it and their hours overlap, or one applies on it
// and its night runs past the other's start on the next day. Rows of one
// shift do not collide: they are merged.
bool rowsCollideAmongThemselves(const std::vector<EmployeeShift> &rows);

// Whether Apply Default Shifts refuses newRows, the default weekly rows of
// the chosen employees as dated rows of first..last: they collide among
// themselves, a night shift runs between them and stored (the dated rows of
// first..last and the day on each side), or a stored row of another shift
// overlaps one on its day. Otherwise newRows widen over the stored rows of
// their shifts, which go to replaced.
bool defaultRowsRefused(std::vector<EmployeeShift> &newRows, const std::vector<EmployeeShift> &stored,
                        QDate first, QDate last, std::vector<EmployeeShift> *replaced);

// The parts of rows outside first..last: before it, ending on the day before
// first; after it, starting on the day after last.
std::vector<EmployeeShift> keepPartsOutsidePeriod(const std::vector<EmployeeShift> &rows,
                                                  QDate first, QDate last);

// Merges rows of the same employee, weekday and shift (with the same
// Enabled and IsDefault) or absence kind whose periods overlap or touch into
// one row over both periods, so nothing is stored twice. Order of first
// appearance is kept.
template <class Row>
void mergeAssignmentRows(std::vector<Row> &rows);
extern template void mergeAssignmentRows(std::vector<EmployeeShift> &);
extern template void mergeAssignmentRows(std::vector<EmployeeException> &);

// The rows of the same employee, weekday and shift series as one of
// newRows, with the days that row covers taken out: none, one or two
// pieces each. Rows of other series pass unchanged.
std::vector<EmployeeShift> trimAgainst(const std::vector<EmployeeShift> &rows,
                                       const std::vector<EmployeeShift> &newRows);

// The period checks of an assignment, in order: first after last gives
// RetExcept 4610; last after first plus one year 4613; an employee whose
// StartedDay lies after first at 00:00:00 gives 4618 for the whole run.
void checkAssignmentPeriod(QDate first, QDate last, const std::vector<Employee> &employees);
