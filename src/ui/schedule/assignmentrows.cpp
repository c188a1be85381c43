#include "ui/schedule/assignmentrows.h"

#include <QCoreApplication>
#include <QDateTime>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"

namespace {

struct tm dayStartTm(QDate day)
{
    return qDateTimeToTm(QDateTime(day, QTime(0, 0)));
}

struct tm dayEndTm(QDate day)
{
    return qDateTimeToTm(QDateTime(day, QTime(23, 59, 59)));
}

EmployeeShift rowOver(const EmployeeShift &rowTemplate, QDate first, QDate last, int weekday)
{
    EmployeeShift row = rowTemplate;
    row.FromDate = dayStartTm(first);
    row.ToDate = dayEndTm(last);
    row.DayOfWeek = weekday;
    return row;
}

bool sameSeries(const EmployeeShift &a, const EmployeeShift &b)
{
    return a.EmployeeID == b.EmployeeID && a.DayOfWeek == b.DayOfWeek && a.ShiftID == b.ShiftID
           && a.Enabled == b.Enabled && a.IsDefault == b.IsDefault;
}

} // namespace

std::vector<EmployeeShift> makeAssignmentRows(const EmployeeShift &rowTemplate, QDate first,
                                              QDate last, const QList<int> &weekdays)
{
    std::vector<EmployeeShift> rows;
    if (first.daysTo(last) <= 7) {
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            if (weekdays.contains(day.dayOfWeek()))
                rows.push_back(rowOver(rowTemplate, day, day, day.dayOfWeek()));
            QCoreApplication::processEvents();
        }
        if (rows.empty())
            throw RetExcept(VKR_ASSIGN_WEEKDAYS_INVALID);
        return rows;
    }
    for (int weekday : weekdays)
        rows.push_back(rowOver(rowTemplate, first, last, weekday));
    return rows;
}

bool spillsPast(const struct tm &t, const struct tm &start, const struct tm &end)
{
    return timeOfDayDiffSecs(start, end) >= 1 && timeOfDayDiffSecs(t, end) < 0;
}

std::vector<EmployeeShift> keepPartsOutsidePeriod(const std::vector<EmployeeShift> &rows,
                                                  QDate first, QDate last)
{
    std::vector<EmployeeShift> parts;
    for (const EmployeeShift &row : rows) {
        const QDate rowFirst = dateOf(row.FromDate);
        const QDate rowLast = dateOf(row.ToDate);
        if (rowFirst < first)
            parts.push_back(rowOver(row, rowFirst, std::min(rowLast, first.addDays(-1)),
                                    row.DayOfWeek));
        if (rowLast > last)
            parts.push_back(rowOver(row, std::max(rowFirst, last.addDays(1)), rowLast,
                                    row.DayOfWeek));
    }
    return parts;
}

void mergeAssignmentRows(std::vector<EmployeeShift> &rows)
{
    std::vector<EmployeeShift> merged;
    for (const EmployeeShift &row : rows) {
        bool joined = false;
        for (EmployeeShift &kept : merged) {
            if (!sameSeries(kept, row))
                continue;
            const QDate keptFirst = dateOf(kept.FromDate), keptLast = dateOf(kept.ToDate);
            const QDate rowFirst = dateOf(row.FromDate), rowLast = dateOf(row.ToDate);
            if (rowFirst > keptLast.addDays(1) || keptFirst > rowLast.addDays(1))
                continue;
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

void checkAssignmentPeriod(QDate first, QDate last, const std::vector<Employee> &employees)
{
    if (first > last)
        throw RetExcept(VKR_ASSIGN_FROM_NOT_BEFORE_TO);
    if (last > first.addYears(1))
        throw RetExcept(VKR_ASSIGN_PERIOD_TOO_LONG);
    const struct tm start = dayStartTm(first);
    for (const Employee &employee : employees) {
        if (tmDiffSecs(employee.StartedDay, start) > 0)
            throw RetExcept(VKR_ASSIGN_BEFORE_START_WORKING_DATE);
    }
}
