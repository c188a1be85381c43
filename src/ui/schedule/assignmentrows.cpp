/*
 * Builds, checks, cuts and merges the dated assignment rows that the schedule dialogs store.
 * makeAssignmentRows copies one template row over a period, either per day or per weekday, and
 * checkAssignmentPeriod guards the period itself. The collision checks group rows by EmployeeID,
 * so rows of different employees are never compared. defaultRowsRefused runs its checks in a fixed
 * order and only then lets the shift manager widen the new rows. trimAgainst and
 * keepPartsOutsidePeriod cut stored rows around new ones, and mergeAssignmentRows joins rows of
 * one series that touch.
 */
#include "ui/schedule/assignmentrows.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include <QCoreApplication>
#include <QDateTime>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/shiftmanager.h"
#include "ui/schedule/monthrows.h"

namespace {

// Shift rows are one series only when all five fields match, so a merge never joins an enabled row
// with a disabled one, or a default row with a non-default one.
bool sameSeries(const EmployeeShift &a, const EmployeeShift &b)
{
    return a.EmployeeID == b.EmployeeID && a.DayOfWeek == b.DayOfWeek && a.ShiftID == b.ShiftID
           && a.Enabled == b.Enabled && a.IsDefault == b.IsDefault;
}

// Absence rows form a series by employee, weekday and absence kind alone.
bool sameSeries(const EmployeeException &a, const EmployeeException &b)
{
    return a.EmployeeID == b.EmployeeID && a.DayOfWeek == b.DayOfWeek
           && a.ExceptionID == b.ExceptionID;
}

// Whether earlier applies on some day D and later on D + 1, both days in
// first..last: worked out from the weekdays and date ranges, not day by day.
bool onConsecutiveDays(const EmployeeShift &earlier, const EmployeeShift &later, QDate first, QDate last)
{
    // With no day pair the result is false; otherwise D is clamped to last minus one so that D + 1
    // stays in the period (period 1..7 and pair range 5..10 leave D in 5..6).
    const std::optional<DayRange> days = daysBeforeNextRow(earlier, later);
    return days
           && holdsWeekday(std::max(days->first, first), std::min(days->last, last.addDays(-1)), earlier.DayOfWeek);
}

bool runsInto(const EmployeeShift &earlier, const EmployeeShift &later, QDate first, QDate last)
{
    // The argument order matters: earlier's hours must run past later's start, so callers test
    // both directions themselves.
    return onConsecutiveDays(earlier, later, first, last)
           && spillsPast(later.StartShift, earlier.StartShift, earlier.EndShift);
}

} // namespace

template <class Row>
std::vector<Row> makeAssignmentRows(const Row &rowTemplate, QDate first, QDate last,
                                    const QList<int> &weekdays)
{
    std::vector<Row> rows;
    // The check uses daysTo, so Monday the 1st to Monday the 8th (daysTo 7) still gets one row per
    // day.
    if (first.daysTo(last) <= 7) {
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            if (weekdays.contains(day.dayOfWeek()))
                rows.push_back(rowOverDays(rowTemplate, day, day, day.dayOfWeek()));
            // Pending GUI events are handled between days while the loop runs on the GUI thread.
            QCoreApplication::processEvents();
        }
        if (rows.empty())
            throw RetExcept(VKR_ASSIGN_WEEKDAYS_INVALID);
        return rows;
    }
    // An empty weekdays list yields no rows here and throws nothing.
    for (int weekday : weekdays)
        rows.push_back(rowOverDays(rowTemplate, first, last, weekday));
    return rows;
}

bool nightShiftRunsIntoNextDay(const std::vector<EmployeeShift> &newRows,
                               const std::vector<EmployeeShift> &stored, QDate first, QDate last)
{
    // The map holds pointers into stored, which outlives it, so no rows are copied.
    std::unordered_map<std::string, std::vector<const EmployeeShift *>> storedOf;
    for (const EmployeeShift &row : stored)
        storedOf[row.EmployeeID].push_back(&row);
    for (const EmployeeShift &row : newRows) {
        const auto own = storedOf.find(row.EmployeeID);
        if (own == storedOf.end())
            continue;
        for (const EmployeeShift *other : own->second) {
            // Both orders are tried because either row may be the night shift of D; new rows are
            // not paired with each other here.
            if (runsInto(row, *other, first, last) || runsInto(*other, row, first, last))
                return true;
        }
    }
    return false;
}

bool nightShiftRunsAcrossPeriod(const std::vector<EmployeeShift> &newRows,
                                const std::vector<EmployeeShift> &stored, QDate first, QDate last)
{
    // New rows lie inside first..last: the widened pairs add just the two
    // pairs at the ends.
    return nightShiftRunsIntoNextDay(newRows, stored, first.addDays(-1), last.addDays(1));
}

bool rowsCollideAmongThemselves(const std::vector<EmployeeShift> &rows)
{
    std::unordered_map<std::string, std::vector<const EmployeeShift *>> rowsOf;
    for (const EmployeeShift &row : rows)
        rowsOf[row.EmployeeID].push_back(&row);
    for (const auto &employee : rowsOf) {
        const std::vector<const EmployeeShift *> &own = employee.second;
        // Each unordered pair is visited once (j starts past i), and collidingDays receives both
        // rows in a fixed order.
        for (std::size_t i = 0; i < own.size(); ++i) {
            for (std::size_t j = i + 1; j < own.size(); ++j) {
                const EmployeeShift &a = *own[i], &b = *own[j];
                if (a.ShiftID == b.ShiftID)
                    continue;
                // The overlap of the two hour spans is worked out once per pair and reused for
                // every day collidingDays tests.
                const HoursMeeting meeting = hoursMeeting(a.StartShift, a.EndShift, b.StartShift, b.EndShift);
                if (!collidingDays(a, b, meeting).empty())
                    return true;
            }
        }
    }
    return false;
}

bool defaultRowsRefused(std::vector<EmployeeShift> &newRows, const std::vector<EmployeeShift> &stored,
                        QDate first, QDate last, std::vector<EmployeeShift> *replaced)
{
    // Before the widening: only the days of the period are new.
    return rowsCollideAmongThemselves(newRows) || nightShiftRunsAcrossPeriod(newRows, stored, first, last)
           || ShiftManager::adjustShiftAssignments(newRows, replaced);
}

std::vector<EmployeeShift> keepPartsOutsidePeriod(const std::vector<EmployeeShift> &rows,
                                                  QDate first, QDate last)
{
    return partsOutsidePeriod(rows, first, last);
}

template <class Row>
void mergeAssignmentRows(std::vector<Row> &rows)
{
    // Each row joins the first kept row of its series that overlaps or touches it. For example,
    // kept 1..5 and row 6..9 join into 1..9, but a row of 7..9 stays separate because 7 > 5 + 1.
    std::vector<Row> merged;
    for (const Row &row : rows) {
        bool joined = false;
        for (Row &kept : merged) {
            if (!sameSeries(kept, row))
                continue;
            const QDate keptFirst = dateOf(kept.FromDate), keptLast = dateOf(kept.ToDate);
            const QDate rowFirst = dateOf(row.FromDate), rowLast = dateOf(row.ToDate);
            if (rowFirst > keptLast.addDays(1) || keptFirst > rowLast.addDays(1))
                continue;
            // The merged bounds are rebuilt from whole days, which keeps the midnight-to-23:59:59
            // rule.
            kept.FromDate = dayStartTm(std::min(keptFirst, rowFirst));
            kept.ToDate = dayEndTm(std::max(keptLast, rowLast));
            joined = true;
            break;
        }
        if (!joined)
            merged.push_back(row);
    }
    rows = std::move(merged);
}

// The templates are defined only here, so these instantiations serve the extern declarations in
// the header.
template std::vector<EmployeeShift> makeAssignmentRows(const EmployeeShift &, QDate, QDate,
                                                       const QList<int> &);
template std::vector<EmployeeException> makeAssignmentRows(const EmployeeException &, QDate, QDate,
                                                           const QList<int> &);
template void mergeAssignmentRows(std::vector<EmployeeShift> &);
template void mergeAssignmentRows(std::vector<EmployeeException> &);

std::vector<EmployeeShift> trimAgainst(const std::vector<EmployeeShift> &rows,
                                       const std::vector<EmployeeShift> &newRows)
{
    std::vector<EmployeeShift> pieces;
    for (const EmployeeShift &row : rows) {
        // Each covering new row cuts its days out.
        std::vector<DayRange> cuts;
        for (const EmployeeShift &newRow : newRows) {
            // Unlike sameSeries, Enabled and IsDefault are not compared, so a new row cuts stored
            // rows of either flag.
            if (newRow.EmployeeID == row.EmployeeID && newRow.DayOfWeek == row.DayOfWeek
                && newRow.ShiftID == row.ShiftID)
                cuts.push_back({dateOf(newRow.FromDate), dateOf(newRow.ToDate)});
        }
        // Every piece, including an uncut row, is rebuilt through rowOverDays with the row's own
        // weekday.
        for (const DayRange &range : rangesWithout({dateOf(row.FromDate), dateOf(row.ToDate)}, cuts))
            pieces.push_back(rowOverDays(row, range.first, range.last, row.DayOfWeek));
    }
    return pieces;
}

void checkAssignmentPeriod(QDate first, QDate last, const std::vector<Employee> &employees)
{
    if (first > last)
        throw RetExcept(VKR_ASSIGN_FROM_NOT_BEFORE_TO);
    // This is checked only after the order check, so a reversed period always reports the order
    // error first.
    if (last > first.addYears(1))
        throw RetExcept(VKR_ASSIGN_PERIOD_TOO_LONG);
    const struct tm start = dayStartTm(first);
    // The first employee that fails stops the check; later employees are not examined.
    for (const Employee &employee : employees) {
        if (tmDiffSecs(employee.StartedDay, start) > 0)
            throw RetExcept(VKR_ASSIGN_BEFORE_START_WORKING_DATE);
    }
}
