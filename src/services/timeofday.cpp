/*
 * Field-based helpers for the time of day and the calendar day of local tm values. QDate does the
 * day arithmetic, so month ends, year ends and weekday numbers come from it and not from mktime.
 */
#include "services/timeofday.h"

#include "core/timehelpers.h"

int timeOfDaySecs(const struct tm &t)
{
    return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

int compareTimeOfDay(const struct tm &a, const struct tm &b)
{
    const int x = timeOfDaySecs(a);
    const int y = timeOfDaySecs(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

struct tm atTimeOfDay(const struct tm &date, const struct tm &timeOfDay, int dayOffset)
{
    struct tm t {};
    // -1 leaves the daylight-saving flag for a later mktime to settle at the built moment.
    t.tm_isdst = -1;
    const QDate day = dateOf(date).addDays(dayOffset);
    if (!day.isValid())
        return t;
    t.tm_sec = timeOfDay.tm_sec;
    t.tm_min = timeOfDay.tm_min;
    t.tm_hour = timeOfDay.tm_hour;
    t.tm_mday = day.day();
    t.tm_mon = day.month() - 1;
    t.tm_year = day.year() - 1900;
    // QDate numbers Monday 1 to Sunday 7, so subtracting one makes Monday 0, not the C
    // convention's Sunday 0.
    t.tm_wday = day.dayOfWeek() - 1;
    t.tm_yday = day.dayOfYear() - 1;
    return t;
}

int isoWeekday(const struct tm &t)
{
    const QDate day = dateOf(t);
    return day.isValid() ? day.dayOfWeek() : 0;
}

bool isSameDate(const struct tm &a, const struct tm &b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

