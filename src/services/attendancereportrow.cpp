/*
 * Holds one IN/OUT row of the attendance report. The constructor starts every row from the same
 * defaults as reset. The two setters record a time and mark it present, and setCheckOut derives
 * AttendanceHours from the pair through hoursOfSeconds.
 */
#include "services/attendancereportrow.h"

#include <cmath>

#include "core/timehelpers.h"
#include "services/matchedevent.h"

AttendanceReportRow::AttendanceReportRow()
{
    // The member initializers leave ShiftName empty, so reset is what gives a new row the
    // not-assigned shift name.
    reset();
}

void AttendanceReportRow::reset()
{
    AttendanceHours = 0;
    IsEdited = false;
    ShiftID = 0;
    IsOvertimePaid = 0;
    IsOvertimeWork = 0;
    ShiftName = notAssignedShiftName();
    ExceptionName.clear();
    ExceptionPaidHours = 0;
    Coefficient = 1.0;
    PaidHours = 0;
    BreakHours = 0;
    IsGenerated = false;
    IsValid = false;
    HasCheckIn = false;
    HasCheckOut = false;
    CheckIn = tm{};
    CheckOut = tm{};
}

void AttendanceReportRow::setCheckIn(const struct tm &t)
{
    CheckIn = t;
    HasCheckIn = true;
}

void AttendanceReportRow::setCheckOut(const struct tm &t)
{
    CheckOut = t;
    HasCheckOut = true;
    // The hours come only from a check-out set after its check-in: setting the check-in later
    // leaves AttendanceHours at its earlier value.
    if (HasCheckIn)
        AttendanceHours = hoursOfSeconds(tmDiffSecs(CheckOut, CheckIn));
}

const struct tm *AttendanceReportRow::checkIn() const
{
    return HasCheckIn ? &CheckIn : nullptr;
}

const struct tm *AttendanceReportRow::checkOut() const
{
    return HasCheckOut ? &CheckOut : nullptr;
}

double hoursOfSeconds(double secs)
{
    // Adding 0.005 h (half a hundredth) before the cut rounds a non-negative time to the nearest
    // hundredth. For example, 1250 s is 0.3472 h, which gives 35 rather than the 34 a plain cut
    // would give.
    return std::trunc((secs / 3600 + 0.005) * 100);
}
