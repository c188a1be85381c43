#pragma once

#include <ctime>
#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"

// Cuts assignment rows back to a later start working date: rows that end
// before newStart are deleted, the others start on newStart. Rows and their
// trimmed copies are swapped in one transaction: a failure changes nothing.
void trimShiftAssignments(const std::vector<EmployeeShift> &rows, const struct tm &newStart);
void trimExceptionAssignments(const std::vector<EmployeeException> &rows, const struct tm &newStart);
