/*
 * Turns shift days into report rows: one ScheduleRow per EmployeeShift, holding its date and shift
 * name, the shift hours when asked for, and the name of the first absence whose dates and weekday
 * cover it. The report header comes from the first day and from the department service.
 */
#include "services/schedulerow.h"

#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/matchedevent.h"

ScheduleRow::ScheduleRow()
{
    reset();
}

void ScheduleRow::reset()
{
    Date = tm{};
    // A default row names the not-assigned shift rather than leaving it empty; reset restores that
    // state.
    ShiftName = notAssignedShiftName();
    ExceptionName.clear();
    StartShift = tm{};
    EndShift = tm{};
}

bool absenceCoversDay(const EmployeeException &a, const struct tm &day, int dayOfWeek)
{
    // Both must hold: an absence row stands for one weekday across a date range, so a range that
    // spans the day still misses it on other weekdays.
    return isDateBetween(a.FromDate, a.ToDate, day) && a.DayOfWeek == dayOfWeek;
}

void buildScheduleRows(const std::vector<EmployeeShift> &days,
                       const std::vector<EmployeeException> &absences, bool withShiftHours,
                       ReportHeader &header, std::vector<ScheduleRow> &rows)
{
    // Empty days leave header and rows untouched, which also keeps days.front() below from running
    // on an empty vector.
    if (days.empty())
        return;
    for (const EmployeeShift &day : days) {
        ScheduleRow row;
        row.Date = day.FromDate;
        row.ShiftName = day.ShiftName;
        if (withShiftHours) {
            row.StartShift = day.StartShift;
            row.EndShift = day.EndShift;
        }
        for (const EmployeeException &absence : absences) {
            // The weekday tested is the shift day's own DayOfWeek, not one computed from Date.
            if (absenceCoversDay(absence, row.Date, day.DayOfWeek)) {
                row.ExceptionName = absence.ExceptionName;
                // Stops at the first match, so the order of absences decides which name wins when
                // several cover the day.
                break;
            }
        }
        rows.push_back(row);
    }
    const EmployeeShift &first = days.front();
    header.EmployeeID = first.EmployeeID;
    // The department service writes the name straight into header.DeptName.
    departmentDB->getDepartmentOfEmployee(first.EmployeeID, &header.DeptName);
    header.EmployeeName = first.EmployeeName;
}
