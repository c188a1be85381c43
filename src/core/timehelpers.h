#pragma once

#include <ctime>

#include <QDate>
#include <QDateTime>

// Helpers on struct tm. Records hold local time, the database UTC; nothing in
// struct tm says which, the caller knows.
//
// Weekdays: every result that passes through qDateTimeToTm counts tm_wday
// 0 = Monday ... 6 = Sunday. Only currentLocalTm, the C library's local time,
// counts 0 = Sunday. Converted times carry tm_yday of their date and
// tm_isdst = -1 (unknown; mktime decides), except the local times of a known
// instant (toLocalTm, addSecsToTm, currentLocalTm), which carry its flag.
//
// The hour repeated when daylight saving ends shows every reading twice. A
// flag of 0 or 1 picks the pass meant wherever a local time is read back as
// an instant (tmToQDateTime, toUtcTm, localSeconds and the differences), so
// a check-in stamped in the repeated hour is stored and ordered as the
// instant it was taken. Outside the repeated hour the flag is ignored.
//
// Fields that do not form a valid date and time (tm_mday 0, tm_hour 24, ...)
// give an invalid QDateTime, and an invalid QDateTime gives a tm with every
// field 0 (so tm_mday 0, still invalid) and tm_isdst -1.

// Local date-time of the fields. A local time in the hour skipped by a
// daylight-saving change is read as the same reading after the change
// (01:30 becomes 02:30 in London, 02:30 becomes 03:30 in Berlin), as mktime
// does.
QDateTime tmToQDateTime(const struct tm &t);
// dt's own date and time fields, no time-zone conversion.
struct tm qDateTimeToTm(const QDateTime &dt);

// The fields read as UTC, converted to local time.
struct tm toLocalTm(const struct tm &utc);
// The fields read as local time, converted to UTC.
struct tm toUtcTm(const struct tm &local);
// 00:00:00 and 23:59:59 of date's local day, both in UTC; date's time of
// day is ignored.
void dayBoundsUtc(const struct tm &date, struct tm &from, struct tm &to);
// The C library's local time now (tm_wday 0 = Sunday).
struct tm currentLocalTm();

// t's calendar day, from its fields alone; invalid for no valid date.
QDate dateOf(const struct tm &t);
// t read as local time by mktime with tm_isdst -1, the flag only picking the
// pass of a repeated reading: the seconds whose difference tmDiffSecs gives. Sorts and scans take them once per row.
time_t localSeconds(struct tm t);

// Seconds from b to a, both read as local time by mktime.
int tmDiffSecs(struct tm a, struct tm b);
// Seconds from b's time of day to a's time of day, both placed on today.
int timeOfDayDiffSecs(struct tm a, struct tm b);
// Whole days from b to a (elapsed time, truncated). Under 24 hours apart
// only the day of the month is compared: -1, 0 or 1, whatever the month.
int dateDiffDays(struct tm a, struct tm b);

// Calendar days added; the wall-clock time stays.
struct tm addDaysToTm(struct tm t, int days);
// Elapsed seconds added; across a daylight-saving change the wall-clock
// time moves by the change.
struct tm addSecsToTm(struct tm t, int secs);

// month 1-12; any other month value follows February's rule.
int daysInMonth(int month, int year);
// date's day lies in from's day ... to's day, both included; times ignored.
bool isDateBetween(struct tm from, struct tm to, struct tm date);
// t lies in start's to end's time of day placed on t's date, ends included.
// A window over midnight (22:00 to 06:00) reaches into the day before for
// times before start's hour and into the day after otherwise.
bool isInTimeWindow(const struct tm &start, const struct tm &end, const struct tm &t);
// t's time of day lies in from ... to (over midnight when from > to).
// Exclusive over midnight, a time in the hour after 00:00 is never inside.
bool isTimeOfDayInRange(struct tm from, struct tm to, struct tm t, bool inclusive);
