#pragma once

#include <ctime>
#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"

// Cuts assignment rows back to a later start working date: rows that end
// before newStart are deleted, the others start on newStart. The rows are
// deleted and the kept ones inserted again; when that insert fails, all
// deleted rows are inserted back before the failure passes on.
void trimShiftAssignments(const std::vector<EmployeeShift> &rows, const struct tm &newStart);
void trimExceptionAssignments(const std::vector<EmployeeException> &rows, const struct tm &newStart);
