#pragma once

#include <ctime>
#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/reportheader.h"
#include "services/schedulerow.h"

// One employee's scheduled days without attendance, with the absence kind
// assigned on each. The rows carry no shift hours.
class AbsenceReport : public ReportHeader
{
public:
    void build(const std::vector<EmployeeShift> &days, const std::vector<EmployeeException> &absences);
    static bool exceptionCoversDay(const EmployeeException &a, const struct tm &day, int dayOfWeek);

    std::vector<ScheduleRow> Rows;
};
