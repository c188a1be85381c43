#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "core/shift.h"
#include "services/matchedevent.h"

class ScheduleCache;

// Matches one employee's events, in time order, to the shifts of the
// employee's dated assignments overlapping from..to, and rounds the times of
// the matched ones. out gets one row per event, except that a leading
// check-out is left out. An empty list leaves out untouched.
void matchEventsToShifts(const std::vector<AttendanceEvent> &events, const std::string &employeeId,
                         std::vector<MatchedEvent> &out, const struct tm &from, const struct tm &to);
void matchEventsToShifts(ScheduleCache &cache, const std::vector<AttendanceEvent> &events,
                         const std::string &employeeId, std::vector<MatchedEvent> &out,
                         const struct tm &from, const struct tm &to);

// Gives rows[index] shift's columns and eventTime rounded by the shift.
void fillShiftColumns(std::vector<MatchedEvent> &rows, int index, const Shift &shift,
                      const struct tm &eventTime, const int &eventType);
void fillShiftColumns(ScheduleCache &cache, std::vector<MatchedEvent> &rows, int index,
                      const Shift &shift, const struct tm &eventTime, const int &eventType);

// With exactly two candidates (earliest opening first): an IN takes the
// later shift, and so does an OUT unless it is the employee's first event
// after the later window opened.
void resolveTwoShiftCandidates(const std::vector<Shift> &candidates, const AttendanceEvent &event,
                               const std::string &employeeId, Shift &best);
void resolveTwoShiftCandidates(ScheduleCache &cache, const std::vector<Shift> &candidates,
                               const AttendanceEvent &event, const std::string &employeeId, Shift &best);

// False when event is an OUT that cannot close the IN anchor matched to
// best: outside the anchor's window, or a pair exactly the shift's hours
// turned round.
bool outFitsAnchoredIn(const AttendanceEvent &event, const MatchedEvent &anchor, const Shift &best);
bool outFitsAnchoredIn(ScheduleCache &cache, const AttendanceEvent &event, const MatchedEvent &anchor,
                       const Shift &best);
