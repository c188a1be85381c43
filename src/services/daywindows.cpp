/*
 * Places a shift's registration window onto scheduled day rows and tests whether a time falls
 * inside such a placed window.
 */
#include "services/daywindows.h"

#include "core/timehelpers.h"
#include "services/argumentchecks.h"
#include "services/schedulecache.h"
#include "services/shiftwindows.h"

void placeShiftWindowOnDay(EmployeeShift *day, Shift *shift)
{
    // A fresh cache is built for each call; callers placing many days can pass their own cache to
    // the other overload.
    ScheduleCache cache;
    placeShiftWindowOnDay(cache, day, shift);
}

void placeShiftWindowOnDay(ScheduleCache &cache, EmployeeShift *day, Shift *shift)
{
    requireOut(day);
    requireOut(shift);
    *shift = cache.shift(day->ShiftID);
    placeWindowOnDates(*shift, day->FromDate, day->ToDate);
}

bool isEventInDayWindow(Shift *shift, const EmployeeShift &day, const struct tm &t)
{
    requireOut(shift);
    return isInTimeWindow(shift->Min, shift->Max, t) && isTimeBetween(day.FromDate, day.ToDate, t);
}

bool isTimeBetween(const struct tm &from, const struct tm &to, const struct tm &t)
{
    return isBetween(from, to, t);
}
