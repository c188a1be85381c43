/*
 * Pairs an employee's attendance events with their assigned shifts and fills each matched row's
 * shift, break hours and rounded time. matchEventsToShifts places each assignment's shift window
 * on its dates once. It then walks the events in the given order, keeping the previous row, the
 * last row matched through its own candidates (the anchor) and that row's shift. Those three
 * decide whether an OUT closes an IN. Each overload without a ScheduleCache builds a fresh cache
 * per call, so nothing read is reused between calls.
 */
#include "services/eventmatching.h"

#include <algorithm>

#include "core/employeeshift.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/rounding.h"
#include "services/schedulecache.h"
#include "services/shiftwindows.h"
#include "services/timeofday.h"

namespace {

bool isIn(const AttendanceEvent &event)
{
    return event.EventType == VKR_EVENT_IN;
}

bool isOut(const AttendanceEvent &event)
{
    return event.EventType == VKR_EVENT_OUT;
}

// An assignment row with its dates replaced by its shift's window placed on
// them: the same for every event, so placed once per call.
struct PlacedAssignment
{
    EmployeeShift row;
    Shift shift;
};

std::vector<PlacedAssignment> placeAssignments(ScheduleCache &cache,
                                               const std::vector<EmployeeShift> &assignments)
{
    std::vector<PlacedAssignment> placed;
    // Reserved up front so the pushes below never reallocate.
    placed.reserve(assignments.size());
    for (const EmployeeShift &assignment : assignments) {
        PlacedAssignment p{assignment, Shift()};
        placeShiftOnDates(cache, p.row, p.shift);
        placed.push_back(std::move(p));
    }
    return placed;
}

// The assigned shifts whose window, placed around the event, holds it on the
// assignment's weekday; each with its placed Min and Max.
std::vector<Shift> candidateShifts(const std::vector<PlacedAssignment> &assignments,
                                   const AttendanceEvent &event)
{
    std::vector<Shift> candidates;
    for (const PlacedAssignment &placed : assignments) {
        const EmployeeShift &row = placed.row;
        // Skips an assignment whose shift day, as derived for this event's time, falls on a
        // different weekday than the assignment.
        if (shiftDayWeekday(row.StartShift, row.EndShift, placed.shift, event.EventTime) != row.DayOfWeek)
            continue;
        Shift shift = placed.shift;
        if (isTimeInShiftWindow(shift, row, event.EventTime))
            candidates.push_back(shift);
    }
    return candidates;
}

} // namespace

void matchEventsToShifts(const std::vector<AttendanceEvent> &events, const std::string &employeeId,
                         std::vector<MatchedEvent> &out, const struct tm &from, const struct tm &to)
{
    ScheduleCache cache;
    matchEventsToShifts(cache, events, employeeId, out, from, to);
}

void matchEventsToShifts(ScheduleCache &cache, const std::vector<AttendanceEvent> &events,
                         const std::string &employeeId, std::vector<MatchedEvent> &out,
                         const struct tm &from, const struct tm &to)
{
    // An empty list returns before out is assigned, so out keeps whatever it held.
    if (events.empty())
        return;
    out.assign(events.size(), MatchedEvent());
    const std::vector<PlacedAssignment> assignments =
        placeAssignments(cache, cache.datedAssignments(employeeId, from, to));

    MatchedEvent prev;   // the previous event's row
    MatchedEvent anchor; // the last row that took its shift from its own candidates
    Shift lastShift;     // the anchor's shift
    for (size_t i = 0; i < events.size(); ++i) {
        const AttendanceEvent &event = events[i];
        const int index = int(i);
        out[i].setEvent(event);
        out[i].RoundedTime = event.EventTime;

        std::vector<Shift> candidates = candidateShifts(assignments, event);
        // With no candidates the row keeps its raw time and no shift, unless the check-out rescue
        // below applies. The anchor is not moved either way.
        if (candidates.empty()) {
            // A check-out past its own shifts' windows still closes the IN
            // before it within that IN's window.
            if (prev.ShiftID > 0 && isOut(event) && isIn(prev)
                && isInRegistrationWindow(cache, prev, event))
                fillShiftColumns(cache, out, index, lastShift, event.EventTime, event.EventType);
            prev = out[i];
            continue;
        }

        // Stable sort by window opening, so candidates with equal Min keep their assignment order.
        // The earliest-opening window becomes best.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Shift &a, const Shift &b) {
            return tmDiffSecs(a.Min, b.Min) < 0;
        });
        Shift best = candidates.front();
        resolveTwoShiftCandidates(cache, candidates, event, employeeId, best);

        // Before anything is matched, prev and anchor are both default rows. The test then reaches
        // outFitsAnchoredIn, which passes on the anchor's empty Hash.
        if (prev.ID == anchor.ID && !outFitsAnchoredIn(cache, event, anchor, best)) {
            // The pair cannot be one period of the shift: both stay unmatched.
            out[i - 1].reset();
            // The anchor row loses its shift columns, and its rounded time goes back to its raw
            // time. The current row is left unfilled.
            out[i - 1].RoundedTime = anchor.EventTime;
            prev = out[i];
            continue;
        }

        if (!prev.Hash.empty() && prev.ShiftID <= 0 && isOut(event) && isIn(prev)
            && isBetween(best.Min, best.Max, prev.EventTime)) {
            // An unmatched IN inside this OUT's window: a day shift whose
            // window opened the evening before takes both; otherwise the OUT
            // stays unmatched too.
            if (!windowOpensDayBefore(best)) {
                prev = out[i];
                continue;
            }
            // The earlier IN row takes this OUT's shift and its own time and type. prev is not
            // refreshed until after the current row is filled.
            fillShiftColumns(cache, out, index - 1, best, prev.EventTime, prev.EventType);
        }

        fillShiftColumns(cache, out, index, best, event.EventTime, event.EventType);
        prev = out[i];
        anchor = out[i];
        lastShift = best;
    }

    // A leading OUT has no IN in this list to close, so it is dropped. out then holds one row
    // fewer than events.
    if (isOut(out.front()))
        out.erase(out.begin());
}

void fillShiftColumns(std::vector<MatchedEvent> &rows, int index, const Shift &shift,
                      const struct tm &eventTime, const int &eventType)
{
    ScheduleCache cache;
    fillShiftColumns(cache, rows, index, shift, eventTime, eventType);
}

void fillShiftColumns(ScheduleCache &cache, std::vector<MatchedEvent> &rows, int index,
                      const Shift &shift, const struct tm &eventTime, const int &eventType)
{
    // An index outside rows throws VKR_INVALID_PARAMETER before any column is written.
    if (index < 0 || size_t(index) >= rows.size())
        throw RetExcept(VKR_INVALID_PARAMETER);
    MatchedEvent &row = rows[size_t(index)];
    row.ShiftID = shift.ID;
    row.ShiftName = shift.Name;
    // A minimum break of 1:30 gives 1 + 30/60.0 = 1.5 hours.
    row.MinOfBreakHours = shift.MinOfBreak.tm_hour + shift.MinOfBreak.tm_min / 60.0;
    // A deduction of 45 minutes gives 0.75 hours.
    row.BreakHours = shift.BreakDeduction / 60.0;
    // Seeded with the raw time before roundEventTime writes the rounded value through the pointer.
    row.RoundedTime = eventTime;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    roundEventTime(cache, eventTime, eventType, shift, &row.RoundedTime);
}

void resolveTwoShiftCandidates(const std::vector<Shift> &candidates, const AttendanceEvent &event,
                               const std::string &employeeId, Shift &best)
{
    ScheduleCache cache;
    resolveTwoShiftCandidates(cache, candidates, event, employeeId, best);
}

void resolveTwoShiftCandidates(ScheduleCache &cache, const std::vector<Shift> &candidates,
                               const AttendanceEvent &event, const std::string &employeeId, Shift &best)
{
    // Only exactly two overlapping windows are arbitrated. With one, or three or more, the
    // earliest-opening window chosen by the caller stands.
    if (candidates.size() != 2)
        return;
    AttendanceEvent first;
    // Looks up the employee's first event once the later window opens. If there is none, best
    // stays the earlier window.
    if (!cache.firstEventAtOrAfter(employeeId, candidates[1].Min, &first))
        return;
    // The earlier window is kept only when this event is an OUT and is itself that first event in
    // the later window. Any IN, or an OUT at another time, goes to the later window.
    if (tmDiffSecs(first.EventTime, event.EventTime) != 0 || isIn(event))
        best = candidates[1];
}

bool outFitsAnchoredIn(const AttendanceEvent &event, const MatchedEvent &anchor, const Shift &best)
{
    ScheduleCache cache;
    return outFitsAnchoredIn(cache, event, anchor, best);
}

bool outFitsAnchoredIn(ScheduleCache &cache, const AttendanceEvent &event, const MatchedEvent &anchor,
                       const Shift &best)
{
    // No objection unless this is an OUT after an anchored IN of the same shift as best.
    if (!isOut(event) || anchor.Hash.empty() || !isIn(anchor) || anchor.ShiftID != best.ID)
        return true;
    // With a shift of 08:00–17:00, an IN at 17:00 followed by an OUT at 08:00 is the shift's hours
    // reversed, so the pair is rejected.
    const bool hoursTurnedRound = compareTimeOfDay(event.EventTime, best.Start) == 0
        && compareTimeOfDay(anchor.EventTime, best.End) == 0;
    return !hoursTurnedRound && isInRegistrationWindow(cache, anchor, event);
}
