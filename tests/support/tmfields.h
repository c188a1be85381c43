#pragma once

#include <ctime>

#include <QString>

// Local times as the editors and the storage functions pass them: a struct tm
// filled field by field, with tm_isdst -1 so that a conversion lets the C
// library decide daylight saving, as it does for a time a user typed.

inline struct tm makeTm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

// "yyyy-MM-dd hh:mm:ss" of the fields as they are, so a failing comparison
// shows both times.
inline QString tmText(const struct tm &t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                             t.tm_hour, t.tm_min, t.tm_sec);
}
