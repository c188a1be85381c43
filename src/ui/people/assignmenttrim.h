#pragma once

#include <ctime>
#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"

// Assignment rows cut back to a later start working date: rows that end
// before newStart are left out, the others start on newStart at the latest.
// The caller replaces rows by what is returned.
std::vector<EmployeeShift> trimmedAssignments(const std::vector<EmployeeShift> &rows, const struct tm &newStart);
std::vector<EmployeeException> trimmedAssignments(const std::vector<EmployeeException> &rows,
                                                  const struct tm &newStart);
