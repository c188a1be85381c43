#pragma once

#include <ctime>

// Two local times read the same on a clock: date and time of day, whatever
// their daylight-saving flags and derived fields. A row read again is
// compared this way with the copy a page showed, which went through the same
// UTC-to-local conversion.
inline bool sameReading(const tm &a, const tm &b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour
        && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}
