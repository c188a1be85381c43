#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/employee.h"

enum BulletinTarget {
    AllTarget = 0,  // everybody
    DeptTarget = 1, // one department (DeptID)
    EmpTarget = 2,  // chosen employees
};

// One notice. Copying copies the target list, and so each target Employee.
class Bulletin
{
public:
    void setTargetEmployees(const std::vector<Employee> &employees);
    // Copies the target list into *out; null does nothing. An empty list of a
    // bulletin aimed at chosen employees is first loaded from the data layer,
    // whose failures reach the caller. While the list stays empty, *out is
    // left as it was.
    void getTargetEmployees(std::vector<Employee> *out);

    int ID = 0; // below 1: not stored yet
    std::string Title;
    std::string Content;
    tm CreatedDate{};
    int IsImportant = 0;
    int IsActive = 0; // above 0: shown
    int Target = AllTarget; // BulletinTarget
    int DeptID = 0;
    tm StartDate{};
    tm EndDate{};

private:
    std::vector<Employee> targetEmployees;
};
