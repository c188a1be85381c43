#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/attendanceevent.h"

class ScheduleCache;

// The events after a report period that still belong to a scheduled day of
// the period (a night shift's check-out after midnight): appended to events
// in time order. from and to are local, both included.
void appendTailEventsOfEmployee(tm *from, tm *to, std::string employeeId, std::vector<AttendanceEvent> *events);
void appendTailEventsOfEmployee(ScheduleCache &cache, tm *from, tm *to, std::string employeeId,
                                std::vector<AttendanceEvent> *events);
// The same for a department selection; a day counts only for its own
// employee's events.
void appendTailEventsOfDepartment(tm *from, tm *to, int deptId, std::vector<AttendanceEvent> *events);
void appendTailEventsOfDepartment(ScheduleCache &cache, tm *from, tm *to, int deptId,
                                  std::vector<AttendanceEvent> *events);
