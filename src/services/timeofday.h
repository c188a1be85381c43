#pragma once

#include <ctime>

#include <QDate>

// Small helpers on the time of day and the calendar day of local struct tm
// values, used where shifts, windows and events are matched.
//
// Times of day are compared by their fields. (Comparing them through mktime
// on today's date would give a different answer on the day a clock change
// skips an hour, so a report would depend on the day it is run.)

// Seconds since midnight of t's time of day.
int timeOfDaySecs(const struct tm &t);
// -1, 0 or 1 as a's time of day is before, equal to or after b's.
int compareTimeOfDay(const struct tm &a, const struct tm &b);

// date's calendar day moved by dayOffset days, at timeOfDay's time of day.
// Monday-based tm_wday, tm_isdst -1. A date that is no valid date gives a
// tm with every field 0.
struct tm atTimeOfDay(const struct tm &date, const struct tm &timeOfDay, int dayOffset = 0);

// The weekday of t's date, 1 = Monday ... 7 = Sunday (0 for no valid date).
int isoWeekday(const struct tm &t);
// a and b fall on the same calendar day.
bool isSameDate(const struct tm &a, const struct tm &b);
