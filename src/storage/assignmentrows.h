#pragma once

#include <vector>

#include "core/eventpump.h"
#include "core/timehelpers.h"

// Steps shared by the two kinds of assignment rows (EmployeeShift and
// EmployeeException): both hold FromDate, ToDate and DayOfWeek, stored in UTC
// with the weekday of the UTC FromDate. toLocal turns a row read from the
// table into local form in place.

// Converts rows read under the lease (and lock) to local form and appends
// them; runs after both are given back, so pending events may be processed.
template <typename Row, typename ToLocal>
void appendLocal(std::vector<Row> &rows, ToLocal toLocal, std::vector<Row> *out)
{
    EventPump pump;
    for (Row &row : rows) {
        toLocal(row);
        out->push_back(row);
        pump.processEvents();
    }
}

// As appendLocal, keeping only the rows whose local weekday is dayOfWeek: a
// weekday query reads the stored weekday and both neighbours, since a row's
// stored weekday moves by the UTC offset at its own FromDate.
template <typename Row, typename ToLocal>
void appendOnLocalWeekday(std::vector<Row> &rows, int dayOfWeek, ToLocal toLocal,
                          std::vector<Row> *out)
{
    EventPump pump;
    for (Row &row : rows) {
        toLocal(row);
        if (row.DayOfWeek == dayOfWeek)
            out->push_back(row);
        pump.processEvents();
    }
}

// A request absorbs every stored row of its own kind that it overlaps:
// stretch it over the stored row's days so that replacing the row loses
// none of them.
template <typename Row>
void stretchOver(Row &request, const Row &stored)
{
    if (dateDiffDays(request.FromDate, stored.FromDate) > 0)
        request.FromDate = stored.FromDate;
    if (dateDiffDays(request.ToDate, stored.ToDate) < 0)
        request.ToDate = stored.ToDate;
}
