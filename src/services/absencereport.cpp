/*
 * Fills the report's rows through the shared schedule-row builder and exposes the test for whether
 * an absence covers a day.
 */
#include "services/absencereport.h"

void AbsenceReport::build(const std::vector<EmployeeShift> &days,
                          const std::vector<EmployeeException> &absences)
{
    buildScheduleRows(days, absences, false, *this, Rows);
}

bool AbsenceReport::exceptionCoversDay(const EmployeeException &a, const struct tm &day, int dayOfWeek)
{
    return absenceCoversDay(a, day, dayOfWeek);
}
