#pragma once

#include <string>

// The five name fields every report row begins with.
class ReportHeader
{
public:
    std::string EmployeeID;
    std::string FirstName;
    std::string LastName;
    std::string EmployeeName; // full name as reports show it
    std::string DeptName;
};
