/*
 * Picks an employee's incorrect check-ins or check-outs. The events are matched to shifts first.
 * Each event of the requested kind is kept when its rounded time lies inside its shift's window.
 */
#include "services/incorrectevents.h"

#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/argumentchecks.h"
#include "services/eventmatching.h"
#include "services/reportfailure.h"
#include "services/schedulecache.h"

// Uses a fresh cache that lives only for this call.
void selectIncorrectEvents(std::string employeeId, const std::vector<AttendanceEvent> &events,
                           std::vector<MatchedEvent> *out, const int *kind, tm *from, tm *to)
{
    ScheduleCache cache;
    selectIncorrectEvents(cache, employeeId, events, out, kind, from, to);
}

void selectIncorrectEvents(ScheduleCache &cache, std::string employeeId,
                           const std::vector<AttendanceEvent> &events, std::vector<MatchedEvent> *out,
                           const int *kind, tm *from, tm *to)
{
    requireReportArguments(out, from, to);
    requireOut(kind);
    std::vector<MatchedEvent> matched;
    matchEventsToShifts(cache, events, employeeId, matched, *from, *to);
    std::vector<MatchedEvent> taken;
    for (const MatchedEvent &event : matched) {
        // Events with no matched shift (ShiftID 0) have no window to compare against, so they are
        // skipped.
        if (event.ShiftID <= 0 || event.EventType != *kind)
            continue;
        const Shift &shift = cache.shift(event.ShiftID);
        bool incorrect = false;
        if (*kind == 0)
            incorrect = isTimeOfDayInRange(event.StartShift, shift.Max, event.RoundedTime, false);
        else if (*kind == 1)
            incorrect = isTimeOfDayInRange(shift.Min, event.EndShift, event.RoundedTime, false);
        if (incorrect)
            taken.push_back(event);
    }
    // Swapping in the finished list replaces out rather than appending to it, and leaves out
    // untouched if matching throws first.
    out->swap(taken);
}
