/*
 * Builds one employee's schedule rows and tests absence coverage by handing both off to the shared
 * schedule-row helpers.
 */
#include "services/schedulereport.h"

void ScheduleReport::build(const std::vector<EmployeeShift> &days,
                           const std::vector<EmployeeException> &absences)
{
    buildScheduleRows(days, absences, true, *this, Rows);
}

bool ScheduleReport::exceptionCoversDay(const EmployeeException &a, const struct tm &day, int dayOfWeek)
{
    return absenceCoversDay(a, day, dayOfWeek);
}
