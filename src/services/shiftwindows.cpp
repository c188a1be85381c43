/*
 * Places a shift's registration window (Min to Max) on calendar dates and decides which day an
 * event time belongs to. runsOverMidnight and the time-of-day comparisons choose a day offset of
 * -1, 0 or +1 in every case, and atTimeOfDay applies it to a date. The placing functions read the
 * Shift through a ScheduleCache, and the overloads without a cache build a fresh one for each
 * call.
 */
#include "services/shiftwindows.h"

#include "core/timehelpers.h"
#include "services/matchedevent.h"
#include "services/schedulecache.h"
#include "services/timeofday.h"

namespace {

bool runsOverMidnight(const Shift &shift)
{
    // A Min later in the day than Max, for example 22:00 to 06:00, crosses midnight; equal times
    // do not count as crossing.
    return compareTimeOfDay(shift.Min, shift.Max) > 0;
}

// The window placed around t: over midnight it began the day before when t's
// hour is before Min's hour, else it ends the day after.
void placeWindowAround(const Shift &shift, const struct tm &t, struct tm &min, struct tm &max)
{
    int minOffset = 0;
    int maxOffset = 0;
    if (runsOverMidnight(shift)) {
        // Only hours are compared: with Min at 22:30 and t at 22:10, t's hour is not before 22, so
        // the window runs from 22:30 that day to Max the next day and t falls before it.
        if (t.tm_hour < shift.Min.tm_hour)
            minOffset = -1;
        else
            maxOffset = 1;
    }
    min = atTimeOfDay(t, shift.Min, minOffset);
    max = atTimeOfDay(t, shift.Max, maxOffset);
}

bool opensDayBefore(const struct tm &start, const struct tm &end, const Shift &shift)
{
    // All three must hold. Example: start 08:00, end 17:00, Min 20:00, Max 17:00 gives a day shift
    // starting before both window ends, with a window that crosses midnight.
    return compareTimeOfDay(start, end) < 0 && compareTimeOfDay(start, shift.Max) < 0
        && compareTimeOfDay(start, shift.Min) < 0;
}

} // namespace

bool windowOpensDayBefore(const Shift &shift)
{
    return opensDayBefore(shift.Start, shift.End, shift);
}

int shiftDayOffset(const struct tm &start, const struct tm &end, const Shift &shift, const struct tm &t)
{
    const int hours = compareTimeOfDay(start, end);
    const bool afterWindowEnd = compareTimeOfDay(t, shift.Max) > 0;
    // A positive value means start is later than end, a night shift. With start 22:00, end 06:00
    // and Max 08:00, t at 05:00 gives -1 and t at 23:00 gives 0.
    if (hours > 0)
        return afterWindowEnd ? 0 : -1;
    if (hours < 0 && runsOverMidnight(shift)) {
        // A day shift whose window opens the evening before takes that
        // evening's events for the next day; one whose window closes after
        // midnight keeps the events after midnight for the day before.
        if (opensDayBefore(start, end, shift))
            return afterWindowEnd ? 1 : 0;
        return afterWindowEnd ? 0 : -1;
    }
    // Equal start and end, or a day shift whose window does not cross midnight, keep t's own date.
    return 0;
}

struct tm shiftDay(const struct tm &start, const struct tm &end, const Shift &shift, const struct tm &t)
{
    return atTimeOfDay(t, t, shiftDayOffset(start, end, shift, t));
}

int shiftDayWeekday(const struct tm &start, const struct tm &end, const Shift &shift, const struct tm &t)
{
    return isoWeekday(shiftDay(start, end, shift, t));
}

void placeWindowOnDates(const Shift &shift, struct tm &from, struct tm &to)
{
    int fromOffset = 0;
    int toOffset = 0;
    if (runsOverMidnight(shift)) {
        if (windowOpensDayBefore(shift))
            fromOffset = -1;
        else
            toOffset = 1;
    }
    // placedFrom is computed before to is written, so a call passing one tm as both from and to
    // still places both ends from the original date.
    const struct tm placedFrom = atTimeOfDay(from, shift.Min, fromOffset);
    to = atTimeOfDay(to, shift.Max, toOffset);
    from = placedFrom;
}

void placeShiftOnDates(EmployeeShift &row, Shift &shift)
{
    ScheduleCache cache;
    placeShiftOnDates(cache, row, shift);
}

void placeShiftOnDates(ScheduleCache &cache, EmployeeShift &row, Shift &shift)
{
    // Whatever shift held is overwritten from the cache; row's dates are then replaced in place.
    shift = cache.shift(row.ShiftID);
    placeWindowOnDates(shift, row.FromDate, row.ToDate);
}

void placeShiftOnAbsenceDates(int shiftId, EmployeeException &row, Shift &shift)
{
    ScheduleCache cache;
    placeShiftOnAbsenceDates(cache, shiftId, row, shift);
}

void placeShiftOnAbsenceDates(ScheduleCache &cache, int shiftId, EmployeeException &row, Shift &shift)
{
    // An id below 1 leaves both row and shift untouched.
    if (shiftId < 1)
        return;
    shift = cache.shift(shiftId);
    placeWindowOnDates(shift, row.FromDate, row.ToDate);
}

bool isTimeInShiftWindow(Shift &shift, const EmployeeShift &row, const struct tm &t)
{
    struct tm min;
    struct tm max;
    placeWindowAround(shift, t, min, max);
    // After the call, the caller's shift holds the placed date-times in Min and Max instead of its
    // stored times.
    shift.Min = min;
    shift.Max = max;
    // Both tests include their ends: t must lie in the window placed around itself and between
    // row's FromDate and ToDate.
    return isBetween(min, max, t) && isBetween(row.FromDate, row.ToDate, t);
}

bool isInRegistrationWindow(const MatchedEvent &anchor, const AttendanceEvent &event)
{
    ScheduleCache cache;
    return isInRegistrationWindow(cache, anchor, event);
}

bool isInRegistrationWindow(ScheduleCache &cache, const MatchedEvent &anchor, const AttendanceEvent &event)
{
    // shift is a reference into the cache; in the overload without a cache, that cache lives only
    // for the call.
    const Shift &shift = cache.shift(anchor.ShiftID);
    struct tm min;
    struct tm max;
    placeWindowAround(shift, anchor.EventTime, min, max);
    return isBetween(min, max, event.EventTime);
}

bool isBetween(const struct tm &from, const struct tm &to, const struct tm &t)
{
    // Requiring both differences to be zero or more includes both ends.
    return tmDiffSecs(t, from) >= 0 && tmDiffSecs(to, t) >= 0;
}
