#include "services/attendancereport.h"

#include <cmath>
#include <ctime>
#include <utility>

#include "core/timehelpers.h"
#include "services/exchangesort.h"
#include "services/matchedevent.h"
#include "services/shiftsetting.h"
#include "services/timeofday.h"

namespace {

double roundedProduct(double hours, double coefficient)
{
    return std::trunc(hours * coefficient + 0.5);
}

// On one calendar day the instants decide: in the hour repeated when daylight
// saving ends a check-out may read earlier than its check-in and still come
// after it. Over midnight the readings are compared, whatever the dates.
bool isCheckOutEarlierInTheDay(const AttendanceReportRow &row)
{
    if (isSameDate(row.CheckIn, row.CheckOut))
        return tmDiffSecs(row.CheckOut, row.CheckIn) < 0;
    return compareTimeOfDay(row.CheckIn, row.CheckOut) > 0;
}

} // namespace

void AttendanceReport::build(const std::vector<MatchedEvent> &events)
{
    if (events.empty())
        return;
    const bool usingShifts = isUsingShift();
    AttendanceReportRow row;
    bool open = false;
    for (const MatchedEvent &event : events) {
        if (event.EventType == 0) {
            if (row.HasCheckIn) {
                // An IN without an OUT.
                row.IsValid = false;
                Rows.push_back(row);
                open = false;
            }
            row.reset();
            if (event.IsEdited > 0)
                row.IsEdited = true;
            row.setCheckIn(event.RoundedTime);
            row.ShiftID = event.ShiftID;
            row.ShiftName = event.ShiftName;
            row.ExceptionName = event.ExceptionName;
            row.Coefficient = event.Coefficient;
            open = true;
        } else {
            closeRow(row, event, usingShifts);
            Rows.push_back(row);
            open = false;
            row.reset();
        }
    }
    if (open)
        Rows.push_back(row);

    const MatchedEvent &first = events.front();
    EmployeeID = first.EmployeeID;
    DeptName = first.DeptName;
    EmployeeName = first.EmployeeName;
    sortRows();
}

void AttendanceReport::closeRow(AttendanceReportRow &row, const MatchedEvent &out, bool usingShifts)
{
    if (out.IsEdited > 0)
        row.IsEdited = true;
    row.setCheckOut(out.RoundedTime);
    row.IsGenerated = out.ID < 1;
    if (usingShifts && out.MinOfBreakHours * 100 <= row.AttendanceHours) {
        row.BreakHours = out.BreakHours;
        row.AttendanceHours -= std::trunc(out.BreakHours * 100 + 0.5);
    }
    // A break longer than a short period, or rounding that puts the
    // check-out before its check-in (block rounding keeps the seconds), would
    // give negative hours: such a row worked nothing.
    if (row.AttendanceHours < 0)
        row.AttendanceHours = 0;
    row.ExceptionName = out.ExceptionName;
    row.Coefficient = out.Coefficient;
    row.ExceptionPaidHours = out.PaidHours;
    row.IsOvertimePaid = out.IsOvertimePaid;
    row.IsOvertimeWork = out.IsOvertimeWork;

    if (tmDiffSecs(row.CheckIn, row.CheckOut) == 0) // a generated absence day
        row.PaidHours = roundedProduct(row.ExceptionPaidHours, row.Coefficient);
    else if (!usingShifts)
        row.PaidHours = roundedProduct(row.AttendanceHours, row.Coefficient);
    else if (out.ShiftID < 1)
        row.PaidHours = 0;
    else if (row.ShiftID == out.ShiftID)
        row.PaidHours = roundedProduct(row.AttendanceHours, row.Coefficient);
    else
        row.PaidHours = 0;

    validateRow(row);
    if (row.ShiftID != out.ShiftID) {
        row.ShiftID = 0;
        row.ShiftName = notAssignedShiftName();
    }
}

void AttendanceReport::validateRow(AttendanceReportRow &row) const
{
    row.IsValid = row.HasCheckIn;
    const bool both = row.HasCheckIn && row.HasCheckOut;
    // Without shifts a check-out earlier in the day than its check-in cannot
    // be told from a forgotten check-out.
    if (both && !isUsingShift() && isCheckOutEarlierInTheDay(row))
        row.IsValid = false;
    if (both && tmDiffSecs(row.CheckOut, row.CheckIn) > 86400)
        row.IsValid = false;
    if (!row.IsValid)
        row.PaidHours = 0;
}

void AttendanceReport::sortRows()
{
    if (Rows.empty())
        return;
    // The check-in seconds are taken once; the exchange sort then compares
    // them exactly as it would compare the times, so rows of equal check-ins
    // end in the same (unstable) order. A row without a check-in is never
    // compared, so it keeps its place.
    struct Key
    {
        bool hasCheckIn;
        time_t seconds;
    };
    std::vector<Key> keys;
    keys.reserve(Rows.size());
    for (const AttendanceReportRow &row : Rows)
        keys.push_back({row.HasCheckIn, localSeconds(row.CheckIn)});
    exchangeSortByKeys(Rows, std::move(keys), [](const Key &a, const Key &b) {
        return a.hasCheckIn && b.hasCheckIn && a.seconds > b.seconds;
    });
}

double AttendanceReport::totalHours() const
{
    const bool usingShifts = isUsingShift();
    float sum = 0;
    for (const AttendanceReportRow &row : Rows) {
        if (row.IsValid && (!usingShifts || row.ShiftID > 0))
            sum += float(row.AttendanceHours);
    }
    return std::trunc(double(sum));
}
