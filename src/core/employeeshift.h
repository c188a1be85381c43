#pragma once

#include <ctime>
#include <string>

// One row of a shift assignment: a shift for one weekday over a date range,
// or (IsDefault) one of the employee's default weekly shifts.
class EmployeeShift
{
public:
    // Same employee, shift, weekday and calendar dates; the times of day of
    // FromDate and ToDate do not count.
    bool operator==(const EmployeeShift &other) const;

    int ShiftID = 0;
    std::string EmployeeID;
    tm FromDate{};
    tm ToDate{};
    int DayOfWeek = 0; // 1 Monday to 7 Sunday
    int Enabled = 0;   // 1 for a dated assignment
    int IsDefault = 0;
    tm StartShift{};   // copies of the shift's and employee's data
    tm EndShift{};
    std::string ShiftName;
    std::string EmployeeName;
    std::string DepartmentName;
};
