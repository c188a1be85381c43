#pragma once

#include <vector>

#include <QTime>

#include "core/roundingrule.h"

// The checks of the rounding-rule editor on the times of day from, to and
// rounded, against the shift's registration window min..max (over midnight
// when max is not later than min) and the other rules of the same kind.
// Returns the result code of the first failing check, VKR_OK when all pass.
//
// others holds the rules to test against; skipIndex names an entry of it
// to leave out (the rule being edited), -1 for none. A time lies inside
// another rule with both ends included.
unsigned checkRoundingRuleTimes(QTime from, QTime to, QTime rounded, QTime min, QTime max,
                                const std::vector<RoundingRule> &others, int skipIndex);
