#pragma once

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "core/timehelpers.h"

// The assignment rows (EmployeeShift or EmployeeException, local form) that
// a page or dialog read of some employees over one period before it decided
// what to write: each employee's dated rows overlapping from..to. A write
// handed this stores nothing unless exactly these rows are still stored.
template <typename Row>
struct RowsAsRead
{
    std::vector<std::string> employeeIds;
    struct tm from{};
    struct tm to{};
    std::vector<Row> rows;
};

// read after a write of its own replaced removed by inserted: without the
// removed rows, with the inserted ones that overlap read's period.
template <typename Row>
void replaceRowsAsRead(RowsAsRead<Row> &read, const std::vector<Row> &removed, const std::vector<Row> &inserted)
{
    for (const Row &row : removed) {
        const auto found = std::find(read.rows.begin(), read.rows.end(), row);
        if (found != read.rows.end())
            read.rows.erase(found);
    }
    for (const Row &row : inserted) {
        if (dateOf(row.FromDate) <= dateOf(read.to) && dateOf(read.from) <= dateOf(row.ToDate))
            read.rows.push_back(row);
    }
}
