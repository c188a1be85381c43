#pragma once

#include <ctime>

#include <QTime>

// A time of day from an editor as the records hold it: the time on today's
// local date, tm_wday counted from Monday = 0, tm_yday and tm_isdst 0. Only
// the time of day counts for the fields that take it.
struct tm qTimeToTodayTm(const QTime &time);

// The time of day of a record's time.
QTime tmTimeOfDay(const struct tm &t);
