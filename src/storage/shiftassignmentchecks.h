#pragma once

#include <ctime>
#include <vector>

#include "core/employeeshift.h"
#include "core/shift.h"

// Checks that keep the dated shift assignments free of collisions.
// Failures are RetExcept: 2 for a bad argument, 256 for anything else.

// Checks requested dated rows before they are stored. Returns true at the
// first stored row of another shift whose working hours overlap, on a
// requested row's weekday and period: the request must be refused. Otherwise
// every stored row of the same shift that a requested row overlaps goes to
// conflicts and the requested row is stretched to cover it; the caller
// deletes conflicts and stores requested.
bool selectConflictingEmployeeShifts(std::vector<EmployeeShift> &requested,
                                     std::vector<EmployeeShift> *conflicts);

// Run before an edited shift is saved, with the new hours in shift: puts
// into conflicts each dated row of the shift that collides with a dated row
// of another shift of the same employee on some day (collidingDays): both
// apply on the day and the hours overlap, or a night of one runs past the
// start of the other on the next day. With keptParts, each such row's parts
// without those days go there (rowWithoutDays): what replaces the row.
// conflicts (and keptParts) must be empty.
void selectShiftAssignmentConflicts(const Shift &shift, std::vector<EmployeeShift> *conflicts,
                                    std::vector<EmployeeShift> *keptParts = nullptr);

// Appends requested to out, once, when the hours of its shift overlap those
// of a stored row's shift. Database errors pass as they are.
void checkShiftCollision(const std::vector<EmployeeShift> &stored,
                         const EmployeeShift &requested, std::vector<EmployeeShift> *out);

// Whether the calendar days from1..to1 and from2..to2 share a day; times of
// day are ignored.
bool periodsOverlap(const struct tm &from1, const struct tm &to1,
                    const struct tm &from2, const struct tm &to2);
