#pragma once

#include <string>

class Employee;

// The DeptName that events entered by hand carry for employee: the name of
// the employee's department, or "Other" when the employee has none or its
// DeptID names no stored department.
std::string eventDepartmentName(const Employee &employee);
