#pragma once

#include <vector>

#include "core/attendanceevent.h"
#include "core/employeeshift.h"

class ScheduleCache;

// Keeps in days only the scheduled days that the events do not attend.
// events are the selection's events in the period, ordered by employee and
// time (tail events after them). A day is attended by an OUT whose IN came
// before it in the day's window, or by a last IN of the list that is recent
// or whose next stored event (of any employee) falls before the window's
// end; both only when the event's shift day is the day row's own date (the
// window runs to the assignment's last day, so a later day of the same
// weekday must not attend an earlier one). The kept rows are the given rows,
// unchanged, in their order.
void removeAttendedDays(std::vector<EmployeeShift> *days, const std::vector<AttendanceEvent> &events);
void removeAttendedDays(ScheduleCache &cache, std::vector<EmployeeShift> *days,
                        const std::vector<AttendanceEvent> &events);
