#pragma once

#include <ctime>

// One calendar day of the working-hour report, in hundredths of an hour.
class WorkingHourRow
{
public:
    tm Date{};
    double WorkingHours = 0;          // counted rows without an absence kind
    double ExceptionWorkingHours = 0; // paid hours of rows with an absence kind
    double OvertimeHours = 0;         // the period's overtime, on its last day only
    double PaidHours = 0;
};
