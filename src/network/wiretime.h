#pragma once

#include <cstdint>
#include <ctime>

#include <QDateTime>

// Times on the wire are int64 milliseconds since 1970-01-01 00:00:00 UTC;
// records hold local time in struct tm, to the second.
//
// The two readers break a time down differently, and callers see it in the
// fields that tmToQDateTime ignores:
// - msecsToLocalTm (events and bulletins) uses the C library's localtime:
//   tm_wday counts 0 = Sunday, and tm_yday and tm_isdst are filled in.
// - localDateTimeOfMsecs + qDateTimeToTm (an employee's Birthday and
//   StartedDay) count tm_wday 0 = Monday, fill tm_yday and leave tm_isdst -1.
// Both drop the milliseconds: a time reads back as its whole second (the
// earlier one for times before 1970).
//
// Only times from 0001-01-01 to 9999-12-31 (UTC) are read: outside that
// range a time cannot travel back unchanged, so a reader refuses it with
// code 7 like any other malformed body.

// The local time of the fields, as milliseconds since the epoch. A record
// without a valid date (a zeroed struct tm) gives 0.
std::int64_t tmToUtcMsecs(const struct tm &local);

// The whole second of msecs as local time, by localtime. Throws RetExcept 7
// for a time outside the range above.
struct tm msecsToLocalTm(std::int64_t msecs);

// msecs as a local date-time without its milliseconds. Throws RetExcept 7
// for a time outside the range above.
QDateTime localDateTimeOfMsecs(std::int64_t msecs);
