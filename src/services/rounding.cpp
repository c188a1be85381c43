#include "services/rounding.h"

#include <vector>

#include "core/timehelpers.h"
#include "services/schedulecache.h"
#include "services/timeofday.h"

void roundEventTime(const struct tm &eventTime, const int &eventType, const Shift &shift, struct tm *out)
{
    ScheduleCache cache;
    roundEventTime(cache, eventTime, eventType, shift, out);
}

void roundEventTime(ScheduleCache &cache, const struct tm &eventTime, const int &eventType,
                    const Shift &shift, struct tm *out)
{
    std::vector<RoundingRule> rules;
    cache.roundingRulesForTime(shift.ID, eventTime, eventType, &rules);
    if (!rules.empty())
        applyRoundingRule(shift, rules.front(), eventTime, out);
    else if (shift.RoundTo > 0)
        applyBlockRounding(eventTime, eventType, shift, out);
}

void applyRoundingRule(const Shift &, const RoundingRule &rule, const struct tm &eventTime, struct tm *out)
{
    int dayOffset = 0;
    if (compareTimeOfDay(rule.FromTime, rule.ToTime) > 0) {
        // A window over midnight, placed on the event as the rule lookup
        // placed it: it began the evening before when the event's hour is
        // before the window's start hour. Rounded lies on the window's first
        // day when it is not before the start, else on its second day.
        const bool beganDayBefore = eventTime.tm_hour < rule.FromTime.tm_hour;
        const bool onFirstDay = compareTimeOfDay(rule.Rounded, rule.FromTime) >= 0;
        if (beganDayBefore && onFirstDay)
            dayOffset = -1;
        else if (!beganDayBefore && !onFirstDay)
            dayOffset = 1;
    }
    *out = atTimeOfDay(eventTime, rule.Rounded, dayOffset);
}

void applyBlockRounding(const struct tm &eventTime, const int &eventType, const Shift &shift, struct tm *out)
{
    const int minute = eventTime.tm_min;
    int base = 0;
    int intoBlock = minute;
    if (minute >= 30) {
        base = 30;
        intoBlock = minute - 30;
    }
    const int limit = eventType == 1 ? shift.RoundDownOut : shift.RoundDownIn;
    if (intoBlock > limit)
        base += shift.RoundTo;
    *out = addSecsToTm(eventTime, (base - minute) * 60);
}
