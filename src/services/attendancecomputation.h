#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "services/matchedevent.h"

class ScheduleCache;

// The matched events of one employee's attendance report, from the
// employee's events in the period (tail events included), in this order:
// matched to shifts when shifts are in use (plus the check-outs after a last
// night-shift event), otherwise each with its own time; marked with the
// absences that cover them; then the generated absence-day pairs.
void matchEventsForReport(std::vector<MatchedEvent> *out, const std::vector<AttendanceEvent> &events,
                          std::string employeeId, tm *from, tm *to);
void matchEventsForReport(ScheduleCache &cache, std::vector<MatchedEvent> *out,
                          const std::vector<AttendanceEvent> &events, std::string employeeId, tm *from,
                          tm *to);

// One unmatched row per event, its rounded time the event's own.
void matchEventsWithoutShifts(std::vector<MatchedEvent> *out, const std::vector<AttendanceEvent> &events);

// Appends an IN and an OUT at the same time for every day of the period that
// one of the employee's absence assignments covers, carrying the kind's paid
// hours and paid coefficient.
void appendAbsenceDayPairs(std::string employeeId, std::vector<MatchedEvent> *out, tm *from, tm *to);
void appendAbsenceDayPairs(ScheduleCache &cache, std::string employeeId, std::vector<MatchedEvent> *out,
                           tm *from, tm *to);
