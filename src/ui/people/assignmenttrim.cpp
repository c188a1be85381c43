#include "ui/people/assignmenttrim.h"

#include "core/timehelpers.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"

namespace {

template <class Row, class Replace>
void trimRows(const std::vector<Row> &rows, const struct tm &newStart, Replace replaceRows)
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
    replaceRows(rows, kept);
}

} // namespace

void trimShiftAssignments(const std::vector<EmployeeShift> &rows, const struct tm &newStart)
{
    trimRows(rows, newStart, ShiftManager::replaceShiftAssignments);
}

void trimExceptionAssignments(const std::vector<EmployeeException> &rows, const struct tm &newStart)
{
    trimRows(rows, newStart, ExceptionManager::replaceExceptionAssignments);
}
