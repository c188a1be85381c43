#pragma once

#include <ctime>
#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/reportheader.h"
#include "services/schedulerow.h"

// One employee's scheduled days with their shifts and absences.
class ScheduleReport : public ReportHeader
{
public:
    // days: one row per scheduled day (FromDate the day, DayOfWeek its
    // weekday). Fails as the department service does.
    void build(const std::vector<EmployeeShift> &days, const std::vector<EmployeeException> &absences);
    static bool exceptionCoversDay(const EmployeeException &a, const struct tm &day, int dayOfWeek);

    std::vector<ScheduleRow> Rows;
};
