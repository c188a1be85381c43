#include "ui/people/assignmenttrim.h"

#include "core/timehelpers.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"

namespace {

template <class Row, class Delete, class Insert>
void trimRows(const std::vector<Row> &rows, const struct tm &newStart, Delete deleteRows, Insert insertRows)
{
    const struct tm dayBefore = addDaysToTm(newStart, -1);
    std::vector<Row> kept;
    for (const Row &row : rows) {
        if (dateDiffDays(row.ToDate, dayBefore) <= 0)
            continue;
        Row trimmed = row;
        // A row read through the widened period may already start later.
        if (tmDiffSecs(trimmed.FromDate, newStart) < 0)
            trimmed.FromDate = addDaysToTm(dayBefore, 1);
        kept.push_back(trimmed);
    }
    deleteRows(rows);
    try {
        insertRows(kept);
    } catch (...) {
        insertRows(rows);
        throw;
    }
}

} // namespace

void trimShiftAssignments(const std::vector<EmployeeShift> &rows, const struct tm &newStart)
{
    trimRows(rows, newStart, ShiftManager::deleteDatedShiftAssignment, ShiftManager::assignShifts);
}

void trimExceptionAssignments(const std::vector<EmployeeException> &rows, const struct tm &newStart)
{
    trimRows(rows, newStart, ExceptionManager::deleteExceptionAssignment, ExceptionManager::assignException);
}
