#pragma once

#include <ctime>

// A shift's rule that rounds an event inside FromTime..ToTime to Rounded.
// Only the times of day of the three times count.
class RoundingRule
{
public:
    int ID = 0; // below 1: not stored yet
    tm FromTime{};
    tm ToTime{};
    tm Rounded{};
    int ShiftType = 0; // VKR_EVENT_TYPE: check-in or check-out rule
    int ShiftID = 0;
};
