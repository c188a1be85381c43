#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/eventpump.h"

// Cuts rows ordered by employee into runs of consecutive rows with the same
// EmployeeID and hands each run, in order, to take(employeeId, run); take may
// change the run it gets. The calling thread's pending events are processed
// between runs (at most once per pump interval), so the caller must hold no
// database session and no lock while this runs.
template <class Row, class Take>
void forEachEmployeeGroup(const std::vector<Row> &rows, Take &&take)
{
    EventPump pump;
    std::vector<Row> group;
    std::size_t first = 0;
    while (first < rows.size()) {
        const std::string &employeeId = rows[first].EmployeeID;
        std::size_t end = first + 1;
        while (end < rows.size() && rows[end].EmployeeID == employeeId)
            ++end;
        group.assign(rows.begin() + first, rows.begin() + end);
        take(employeeId, group);
        pump.processEvents();
        first = end;
    }
}
