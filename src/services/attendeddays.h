#pragma once

#include <ctime>
#include <vector>

#include "core/attendanceevent.h"
#include "core/employeeshift.h"

class ScheduleCache;

// Keeps in days only the scheduled days that the events do not attend.
// events are the selection's events (tail events after the period
// included), in any order. A day is attended when its employee checked in
// inside the day's registration window and that check-in's shift day is the
// day row's own date (the window runs to the assignment's last day, so a
// later day of the same weekday must not attend an earlier one). A check-out
// alone attends nothing; a check-in without its check-out still does: the
// employee came, and the missing check-out is an incorrect pair, not an
// absence. The kept rows are the given rows, unchanged, in their order.
void removeAttendedDays(std::vector<EmployeeShift> *days, const std::vector<AttendanceEvent> &events);
void removeAttendedDays(ScheduleCache &cache, std::vector<EmployeeShift> *days,
                        const std::vector<AttendanceEvent> &events);

// Keeps in days only the days whose shift has ended by now (local): a shift
// still to come or under way is not missed yet. A day's shift ends on its
// date at EndShift, or the next day when EndShift is not after StartShift
// (over midnight, or round the clock).
void removeDaysNotEndedBy(std::vector<EmployeeShift> *days, const struct tm &now);
