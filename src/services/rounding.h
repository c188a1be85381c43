#pragma once

#include <ctime>

#include "core/roundingrule.h"
#include "core/shift.h"

class ScheduleCache;

// Rounds an event time by its shift: the first of the shift's rules for the
// event's type (0 check-in, 1 check-out) whose window holds the time wins;
// without one, block rounding when the shift has a RoundTo; otherwise *out
// stays as it is.
void roundEventTime(const struct tm &eventTime, const int &eventType, const Shift &shift, struct tm *out);
void roundEventTime(ScheduleCache &cache, const struct tm &eventTime, const int &eventType,
                    const Shift &shift, struct tm *out);

// *out = the rule's Rounded time of day, on the day of the rule's window
// that holds eventTime.
void applyRoundingRule(const Shift &shift, const RoundingRule &rule, const struct tm &eventTime,
                       struct tm *out);

// Rounds within 30-minute blocks: up to RoundDownIn (RoundDownOut for a
// check-out) minutes into a block go to the block's start, later ones to
// the block's start plus RoundTo. The seconds stay.
void applyBlockRounding(const struct tm &eventTime, const int &eventType, const Shift &shift,
                        struct tm *out);
