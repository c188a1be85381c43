#pragma once

#include <ctime>
#include <vector>

#include "core/roundingrule.h"

namespace soci {
class session;
}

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

// The writes below run on a session (and in a write transaction) the caller
// holds; database errors pass as they are.

// Stores the rule as a new row of the shift; any ID it holds is not used.
void insertRoundingRuleOn(soci::session &sql, int shiftId, const RoundingRule &rule);

// Brings the shift's stored rules to rules, an editor's list that started as
// shown: a shown rule the list changed is updated and one it dropped is
// deleted, each only where its row still holds the shown values (else
// VKR_DB_ROW_CHANGED); a rule not shown is stored as a new row. Rows the
// editor never showed, of this shift or of another, stay as they are.
// Without shown, the shift's rules as stored now are taken as shown.
void writeRoundingRulesOfShiftOn(soci::session &sql, int shiftId, const std::vector<RoundingRule> &rules,
                                 const std::vector<RoundingRule> *shown);
