/*
 * Shifts 1-based weekday numbers by the whole-day difference between two moments, counted from
 * their calendar dates alone with QDate::daysTo.
 */
#include "storage/weekdaymoves.h"

#include <QDate>
#include <QDateTime>

#include "core/timehelpers.h"

namespace {

int daysBetween(const struct tm &from, const struct tm &to)
{
    return static_cast<int>(tmToQDateTime(from).date().daysTo(tmToQDateTime(to).date()));
}

} // namespace

int movedWeekday(int dayOfWeek, int days)
{
    // For example, Monday (1) moved by -1 gives ((0 - 1) % 7 + 7) % 7 = 6, so 7, Sunday; the added
    // 7 undoes the negative remainder of C++'s %.
    const int zeroBased = ((dayOfWeek - 1 + days) % 7 + 7) % 7;
    return zeroBased + 1;
}

void adjustWeekdaysForUtc(const struct tm &localTime, std::vector<int> &weekdays)
{
    const int days = daysBetween(localTime, toUtcTm(localTime));
    if (days == 0)
        return;
    for (int &weekday : weekdays)
        weekday = movedWeekday(weekday, days);
}

void moveDayOfWeek(EmployeeException &row, const struct tm &reference)
{
    row.DayOfWeek = movedWeekday(row.DayOfWeek, daysBetween(reference, row.FromDate));
}

void moveDayOfWeek(EmployeeShift &row, const struct tm &reference)
{
    row.DayOfWeek = movedWeekday(row.DayOfWeek, daysBetween(reference, row.FromDate));
}
