/*
 * Keeps a shift's rounding rules in a private list, copied out whole or appended to.
 */
#include "core/shift.h"

void Shift::getRoundingRules(std::vector<RoundingRule> *out) const
{
    if (out)
        *out = rules;
}

int Shift::addRoundingRules(const std::vector<RoundingRule> &given)
{
    rules.insert(rules.end(), given.begin(), given.end());
    return static_cast<int>(given.size());
}
