/*
 * Adds up one employee's absence hours over a period, either as a single total or also per absence
 * name. Both functions read the absence kinds and the employee's assignments in the period from
 * the caller's ScheduleCache, and pass each assignment to exceptionHoursInPeriod. They add to the
 * caller's total and map without clearing them, so the caller starts them at zero.
 */
#include "services/absencehours.h"

#include "core/employeeexception.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/schedulecache.h"
#include "storage/exceptionhours.h"

namespace {

// An empty id throws VKR_INVALID_PARAMETER here, unlike the shared check in argumentchecks, which
// throws VKR_EMPLOYEE_ID_INVALID.
void requireEmployeeId(const std::string &employeeId)
{
    if (employeeId.empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
}

} // namespace

void sumEmployeeExceptionHours(ScheduleCache &cache, const std::string &employeeId, const struct tm &from,
                               const struct tm &to, double &total)
{
    requireEmployeeId(employeeId);
    const std::vector<Exception> &kinds = cache.absenceKinds();
    for (const EmployeeException &assignment : cache.absenceAssignments(employeeId, from, to))
        total += exceptionHoursInPeriod(kinds, assignment, from, to);
}

void sumEmployeeExceptionHoursByName(ScheduleCache &cache, const std::string &employeeId,
                                     const struct tm &from, const struct tm &to,
                                     std::map<std::string, double> &hoursByName, double &total)
{
    requireEmployeeId(employeeId);
    const std::vector<Exception> &kinds = cache.absenceKinds();
    for (const EmployeeException &assignment : cache.absenceAssignments(employeeId, from, to)) {
        const int hours = exceptionHoursInPeriod(kinds, assignment, from, to);
        // Assignments with the same name add into one entry.
        hoursByName[assignment.ExceptionName] += hours;
        total += hours;
    }
}
