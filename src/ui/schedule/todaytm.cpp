/*
 * Converts between an editor's QTime and the tm the records hold: going in, the date is today's;
 * coming out, only the time of day is kept.
 */
#include "ui/schedule/todaytm.h"

#include <QDate>

struct tm qTimeToTodayTm(const QTime &time)
{
    const QDate today = QDate::currentDate();
    struct tm t {};
    t.tm_sec = time.second();
    t.tm_min = time.minute();
    t.tm_hour = time.hour();
    t.tm_mday = today.day();
    t.tm_mon = today.month() - 1;
    t.tm_year = today.year() - 1900;
    t.tm_wday = today.dayOfWeek() - 1;
    t.tm_yday = 0;
    t.tm_isdst = 0;
    return t;
}

QTime tmTimeOfDay(const struct tm &t)
{
    return QTime(t.tm_hour, t.tm_min, t.tm_sec);
}
