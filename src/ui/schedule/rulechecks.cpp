/*
 * Validates a rounding rule's from, to and rounded times in three steps and returns the code of
 * the first that fails. The ends are first checked against the shift's registration window, then
 * rounded must lie inside from..to, then neither end may fall inside any other listed rule.
 */
#include "ui/schedule/rulechecks.h"

#include "core/resultcode.h"
#include "ui/schedule/todaytm.h"

namespace {

// t lies in from..to, both ends included; from later than to runs over
// midnight.
bool insideRule(QTime from, QTime to, QTime t)
{
    if (from > to)
        return t >= from || t <= to;
    return t >= from && t <= to;
}

// For a window inside one day (max later than min), from must lie in min..max, to must not come
// before from and must not pass max. Equal min and max take the over-midnight branch.
unsigned checkAgainstWindow(QTime from, QTime to, QTime min, QTime max)
{
    if (max > min) {
        if (from < min)
            return VKR_ROUNDING_FROM_BEFORE_MIN;
        if (from > max)
            return VKR_ROUNDING_FROM_AFTER_MAX;
        if (from > to)
            return VKR_ROUNDING_FROM_NOT_BEFORE_TO;
        if (to > max)
            return VKR_ROUNDING_TO_OUTSIDE_REGISTRATION;
        return VKR_OK;
    }
    // The window runs over midnight: an evening part from min, a morning
    // part up to max.
    if (from > max && from < min)
        return VKR_ROUNDING_FROM_BEFORE_MIN;
    if (from >= min && to < from && to > min)
        return VKR_ROUNDING_FROM_NOT_BEFORE_TO;
    if (from < max && to < from)
        return VKR_ROUNDING_FROM_NOT_BEFORE_TO;
    if (from < max && to > max)
        return VKR_ROUNDING_TO_AFTER_MAX;
    return VKR_OK;
}

} // namespace

unsigned checkRoundingRuleTimes(QTime from, QTime to, QTime rounded, QTime min, QTime max,
                                const std::vector<RoundingRule> &others, int skipIndex)
{
    if (const unsigned code = checkAgainstWindow(from, to, min, max); code != VKR_OK)
        return code;

    // Example: from 22:00, to 02:00 and rounded 12:00 puts rounded between to and from, so it is
    // refused. When from equals to, neither test applies.
    if (from > to && rounded > to && rounded < from)
        return VKR_ROUNDING_ROUNDED_OUTSIDE_INTERVAL;
    if (from < to && (rounded < from || rounded > to))
        return VKR_ROUNDING_ROUNDED_OUTSIDE_INTERVAL;

    for (int i = 0; i < int(others.size()); ++i) {
        if (i == skipIndex)
            continue;
        const QTime otherFrom = tmTimeOfDay(others[i].FromTime);
        const QTime otherTo = tmTimeOfDay(others[i].ToTime);
        if (insideRule(otherFrom, otherTo, from) || insideRule(otherFrom, otherTo, to))
            return VKR_ROUNDING_INTERVALS_OVERLAP;
    }
    return VKR_OK;
}
