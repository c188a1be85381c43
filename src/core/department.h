#pragma once

#include <string>

// One department. DeptID 0 in other records means no department and is no
// row of this table.
class Department
{
public:
    int ID = 0;
    std::string DeptName;
    std::string Description;
};
