#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "services/matchedevent.h"

class ScheduleCache;

// The employee's matched check-ins after their shift's start (kind 0, late
// comers) or check-outs before their shift's end (kind 1, early outs),
// each within the shift's window, by rounded time. out is replaced.
void selectIncorrectEvents(std::string employeeId, const std::vector<AttendanceEvent> &events,
                           std::vector<MatchedEvent> *out, const int *kind, tm *from, tm *to);
void selectIncorrectEvents(ScheduleCache &cache, std::string employeeId,
                           const std::vector<AttendanceEvent> &events, std::vector<MatchedEvent> *out,
                           const int *kind, tm *from, tm *to);
