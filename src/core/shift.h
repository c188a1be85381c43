#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/roundingrule.h"

// A working shift with its rounding settings and rules. The times are times
// of day held as full date-times; a shift may end after midnight.
class Shift
{
public:
    // Copies the rules into *out (cleared first); null does nothing.
    void getRoundingRules(std::vector<RoundingRule> *out) const;
    // Appends the given rules in order; returns how many were given.
    int addRoundingRules(const std::vector<RoundingRule> &given);

    int ID = 0; // below 1: not stored yet
    std::string Name;
    tm Start{};
    tm End{};
    tm Min{}; // earliest and latest times an event counts for the shift
    tm Max{};
    int BreakDeduction = 0; // minutes
    tm MinOfBreak{};        // worked time from which the break is deducted
    int RoundTo = 0;        // minutes, 0 to 30
    int RoundDownIn = 0;
    int RoundDownOut = 0;
    int RoundUpIn = 0;  // RoundTo - RoundDownIn, for display only; not stored
    int RoundUpOut = 0; // RoundTo - RoundDownOut, likewise
    int DeptID = 0;

private:
    std::vector<RoundingRule> rules;
};
