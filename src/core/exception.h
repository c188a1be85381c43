#pragma once

#include <ctime>
#include <string>

// An absence kind (shown to users as an "exception").
class Exception
{
public:
    int ID = 0; // below 1: not stored yet
    int IsOvertimePaid = 0;
    int IsOvertimeWork = 0;
    std::string Name;
    tm Paid{}; // its time of day is the paid time per absence day
    double PaidCoefficient = 1.0;
    double WorkCoefficient = 1.0;
};
