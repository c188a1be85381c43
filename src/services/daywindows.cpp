#include "services/daywindows.h"

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/schedulecache.h"
#include "services/shiftwindows.h"

void placeShiftWindowOnDay(EmployeeShift *day, Shift *shift)
{
    ScheduleCache cache;
    placeShiftWindowOnDay(cache, day, shift);
}

void placeShiftWindowOnDay(ScheduleCache &cache, EmployeeShift *day, Shift *shift)
{
    if (!day || !shift)
        throw RetExcept(VKR_INVALID_PARAMETER);
    *shift = cache.shift(day->ShiftID);
    placeWindowOnDates(*shift, day->FromDate, day->ToDate);
}

bool isEventInDayWindow(Shift *shift, const EmployeeShift &day, const struct tm &t)
{
    if (!shift)
        throw RetExcept(VKR_INVALID_PARAMETER);
    return isInTimeWindow(shift->Min, shift->Max, t) && isTimeBetween(day.FromDate, day.ToDate, t);
}

bool isTimeBetween(const struct tm &from, const struct tm &to, const struct tm &t)
{
    return isBetween(from, to, t);
}
