#pragma once

#include <vector>

#include "core/employeestatus.h"

// The status report's sort choices, in the order of the preview's sort box.
enum StatusSortChoice {
    StatusSortById = 0,
    StatusSortByFullName = 1,
    StatusSortByStatus = 2,
    StatusSortByTime = 3,
};

// Orders rows by the choice with the reports' exchange sort, so rows with
// equal keys end in the exchange order (keys B1, B2, A give A, B2, B1).
// Any other choice keeps the order.
void sortStatusRows(std::vector<EmployeeStatus> &rows, int choice);
