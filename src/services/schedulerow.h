#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/reportheader.h"

// One scheduled day of the schedule and absence reports.
class ScheduleRow
{
public:
    ScheduleRow();

    void reset();

    tm Date{};
    std::string ShiftName;
    std::string ExceptionName; // the absence kind of the day, or empty
    tm StartShift{};           // schedule report only
    tm EndShift{};
};

// a covers day: day lies in a's dates and a is for dayOfWeek (1 = Monday).
bool absenceCoversDay(const EmployeeException &a, const struct tm &day, int dayOfWeek);

// One row per day, named with the first absence that covers it; the header
// from the first day, its department from the department service.
void buildScheduleRows(const std::vector<EmployeeShift> &days,
                       const std::vector<EmployeeException> &absences, bool withShiftHours,
                       ReportHeader &header, std::vector<ScheduleRow> &rows);
