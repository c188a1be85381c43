#include "storage/exceptionhours.h"

#include <algorithm>

#include <QDate>
#include <QDateTime>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionstorage.h"

namespace {

// The kinds and the employee's assignments overlapping from..to.
void readKindsAndAssignments(const std::string &employeeId, const struct tm &from,
                             const struct tm &to, std::vector<Exception> &kinds,
                             std::vector<EmployeeException> &assignments)
{
    if (employeeId.empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    selectExceptions(&kinds);
    selectEmployeeExceptionsInPeriod(employeeId, &assignments, from, to);
}

} // namespace

int exceptionHoursInPeriod(const std::vector<Exception> &kinds,
                           const EmployeeException &assignment,
                           const struct tm &from, const struct tm &to)
{
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Exception &k) {
        return k.ID == assignment.ExceptionID;
    });
    if (kind == kinds.end())
        return 0;

    const QDateTime cursor = tmToQDateTime(from);
    const QDateTime end = tmToQDateTime(to);
    const QDate first = tmToQDateTime(assignment.FromDate).date();
    const QDate last = tmToQDateTime(assignment.ToDate).date();
    // An invalid bound would never end the walk.
    if (!cursor.isValid() || !end.isValid())
        return 0;

    const double perDay =
        (kind->Paid.tm_hour + kind->Paid.tm_min / 60.0) * kind->PaidCoefficient * 100;
    // The days from's time of day placed on each date up to to, as far as
    // the assignment reaches: only the overlap is walked, so a long period
    // costs nothing for a short assignment. The end's own date counts when
    // from's time of day on it is not after to.
    qint64 lastDay = end.date().toJulianDay();
    if (cursor.addDays(cursor.date().daysTo(end.date())) > end)
        --lastDay;
    lastDay = std::min(lastDay, last.toJulianDay());
    const qint64 firstDay = std::max(cursor.date().toJulianDay(), first.toJulianDay());
    double sum = 0;
    for (qint64 day = firstDay; day <= lastDay; ++day) {
        if (QDate::fromJulianDay(day).dayOfWeek() == assignment.DayOfWeek)
            sum += perDay;
    }
    return static_cast<int>(sum + 0.5);
}

void sumEmployeeExceptionHours(const std::string &employeeId,
                               const struct tm &from, const struct tm &to, double &total)
{
    std::vector<Exception> kinds;
    std::vector<EmployeeException> assignments;
    readKindsAndAssignments(employeeId, from, to, kinds, assignments);
    for (const EmployeeException &assignment : assignments)
        total += exceptionHoursInPeriod(kinds, assignment, from, to);
}

void sumEmployeeExceptionHoursByName(const std::string &employeeId,
                                     const struct tm &from, const struct tm &to,
                                     std::map<std::string, double> &hoursByName,
                                     double &total)
{
    std::vector<Exception> kinds;
    std::vector<EmployeeException> assignments;
    readKindsAndAssignments(employeeId, from, to, kinds, assignments);
    for (const EmployeeException &assignment : assignments) {
        const int hours = exceptionHoursInPeriod(kinds, assignment, from, to);
        hoursByName[assignment.ExceptionName] += hours;
        total += hours;
    }
}
