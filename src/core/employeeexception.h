#pragma once

#include <ctime>
#include <string>

// One row of an absence assignment: an absence kind for one weekday over a
// date range.
class EmployeeException
{
public:
    // Same employee, absence kind, weekday and calendar dates; the times of
    // day of FromDate and ToDate do not count.
    bool operator==(const EmployeeException &other) const;

    int ExceptionID = 0;
    std::string EmployeeID;
    tm FromDate{};
    tm ToDate{};
    int DayOfWeek = 0; // 1 Monday to 7 Sunday
    std::string ExceptionName; // copies of the kind's and employee's data
    std::string EmployeeName;
    std::string DepartmentName;
};
