/*
 * Cuts shift and exception assignment rows back to a new start through one template shared by both
 * overloads, returning a new vector and leaving the input untouched.
 */
#include "ui/people/assignmenttrim.h"

#include "core/timehelpers.h"

namespace {

template <class Row>
std::vector<Row> trimRows(const std::vector<Row> &rows, const struct tm &newStart)
{
    const struct tm dayBefore = addDaysToTm(newStart, -1);
    std::vector<Row> kept;
    for (const Row &row : rows) {
        // Rows ending on or before the day before newStart are dropped: with newStart the 10th, a
        // ToDate of the 9th goes, one of the 10th stays.
        if (dateDiffDays(row.ToDate, dayBefore) <= 0)
            continue;
        Row trimmed = row;
        // A row read through the widened period may already start later.
        if (tmDiffSecs(trimmed.FromDate, newStart) < 0)
            trimmed.FromDate = addDaysToTm(dayBefore, 1);
        kept.push_back(trimmed);
    }
    return kept;
}

} // namespace

std::vector<EmployeeShift> trimmedAssignments(const std::vector<EmployeeShift> &rows, const struct tm &newStart)
{
    return trimRows(rows, newStart);
}

std::vector<EmployeeException> trimmedAssignments(const std::vector<EmployeeException> &rows,
                                                  const struct tm &newStart)
{
    return trimRows(rows, newStart);
}
