#pragma once

#include <ctime>
#include <vector>

#include "core/roundingrule.h"

// The rounding rules of the shifts (table RoundingRules). FromTime, ToTime
// and Rounded are times of day, stored in UTC and read back in local time.
// ShiftType 0 holds check-in rules, 1 check-out rules. Failures are
// RetExcept: 2 for a bad argument, before any database work; 256 otherwise.

// Appends the shift's rules of shiftType to out.
void selectRoundingRulesOfShiftType(std::vector<RoundingRule> *out, int shiftType, int shiftId);

// Appends the shift's rules of shiftType whose window holds time's time of
// day (a window over midnight reaches into the day before or after); the
// rules come as stored. out must be empty.
void selectRoundingRulesForTime(int shiftId, const struct tm &time, const int &shiftType,
                                std::vector<RoundingRule> *out);
