/*
 * Turns one employee's attendance report into per-day working-hour rows and into paid hours per
 * shift. The full builder walks each calendar day of the period once. A single index over the
 * check-in-sorted attendance rows gives each day its hours, and those hours feed the daily and
 * weekly overtime rules. The larger overtime goes on the last day. The short overload reads the
 * rules and shift use from settings and passes a fresh schedule cache.
 */
#include "services/reportgenerator.h"

#include <cstdlib>
#include <vector>

#include <QDate>

#include "core/timehelpers.h"
#include "services/absencehours.h"
#include "services/argumentchecks.h"
#include "services/attendancereport.h"
#include "services/overtime.h"
#include "services/reportfailure.h"
#include "services/schedulecache.h"
#include "services/shiftsetting.h"
#include "services/shiftworkinghourreport.h"
#include "services/timeofday.h"
#include "services/workinghourreport.h"

namespace {

// A row whose check-out is the same moment as its check-in is handled as an absence day, not as a
// worked span.
bool isZeroLength(const AttendanceReportRow &row)
{
    return tmDiffSecs(row.CheckIn, row.CheckOut) == 0;
}

} // namespace

void ReportGenerator::buildWorkingHourRows(const AttendanceReport &attendance, WorkingHourReport *out,
                                           const tm *from, const tm *to)
{
    requireReportArguments(out, from, to);
    ScheduleCache cache;
    buildWorkingHourRows(attendance, out, from, to, OvertimeRules::fromSettings(), isUsingShift(), cache);
}

void ReportGenerator::buildWorkingHourRows(const AttendanceReport &attendance, WorkingHourReport *out,
                                           const tm *from, const tm *to, const OvertimeRules &rules,
                                           bool usingShifts, ScheduleCache &cache)
{
    requireReportArguments(out, from, to);
    // Days are counted by calendar date, so that every day the period
    // touches gets its row whatever the times of day of its ends.
    const qint64 firstDay = dateOf(*from).toJulianDay();
    // llabs still gives days for a reversed period. With from on the 10th and to on the 8th,
    // lastDay is firstDay + 2, so the rows run from the 10th to the 12th.
    const qint64 lastDay = firstDay + std::llabs(dateOf(*to).toJulianDay() - firstDay);
    // Copies only the ReportHeader part of attendance into out; out's rows and exception map stay
    // as they were.
    static_cast<ReportHeader &>(*out) = attendance;

    const std::vector<AttendanceReportRow> &rows = attendance.Rows;
    double weekWork = 0;
    double dailyOvertime = 0;
    double weeklyOvertime = 0;
    // The rows are sorted by check-in, so one index walks them over all days.
    size_t j = 0;
    for (qint64 day = firstDay; day <= lastDay; ++day) {
        WorkingHourRow w;
        w.Date = addDaysToTm(*from, int(day - firstDay));
        const int weekday = QDate::fromJulianDay(day).dayOfWeek();
        // Weeks run from Monday to Sunday.
        if (weekday == Qt::Monday)
            weekWork = 0;
        double dayWork = 0;
        // j is not reset per day: earlier days already passed the older rows, and the break leaves
        // j on the first row of a later day. Invalid rows are skipped wherever they fall.
        for (; j < rows.size(); ++j) {
            const AttendanceReportRow &r = rows[j];
            if (!r.IsValid)
                continue;
            const qint64 rowDay = dateOf(r.CheckIn).toJulianDay();
            if (rowDay > day)
                break;
            if (rowDay < day)
                continue;
            if (isZeroLength(r)) {
                // A generated absence day counts only toward overtime.
                if (r.IsOvertimePaid != 0)
                    dayWork += r.ExceptionPaidHours;
                continue;
            }
            // With shifts in use only rows with a shift (ShiftID > 0) count as working hours;
            // without shifts every row does.
            const bool counted = !usingShifts || r.ShiftID > 0;
            if (!r.ExceptionName.empty())
                w.ExceptionWorkingHours += r.PaidHours;
            else if (counted)
                w.WorkingHours += r.AttendanceHours;
            w.PaidHours += r.PaidHours;
            // The hours before the coefficient; a coefficient of 0 pays
            // nothing and so adds no overtime either.
            if (((r.ExceptionName.empty() && counted) || r.IsOvertimeWork != 0) && r.Coefficient != 0)
                dayWork += r.PaidHours / r.Coefficient;
        }
        weekWork += dayWork;
        if (dayWork > 0)
            addDailyOvertime(rules, w.Date, dayWork, &dailyOvertime);
        // The week is closed on Sunday and also on the last day, so a partial final week still
        // reaches the weekly rule.
        if (weekday == Qt::Sunday || day == lastDay)
            addWeeklyOvertime(rules, weekWork, &weeklyOvertime);
        if (day == lastDay)
            w.OvertimeHours = weeklyOvertime < dailyOvertime ? dailyOvertime : weeklyOvertime;
        out->Rows.push_back(w);
    }

    // With no rows and no paid absence total, ExceptionHours keeps its zero entries and the total
    // stays 0.
    if (!rows.empty() || attendance.TotalExceptionPaidHours > 0)
        sumEmployeeExceptionHoursByName(cache, attendance.EmployeeID, *from, *to, out->ExceptionHours,
                                        out->TotalExceptionPaidHours);
}

void ReportGenerator::buildShiftWorkingHourRows(const AttendanceReport &attendance, ShiftWorkingHourReport *out)
{
    requireOut(out);
    static_cast<ReportHeader &>(*out) = attendance;
    for (const AttendanceReportRow &r : attendance.Rows) {
        // Rows of different shifts that share a name add into one entry.
        if (r.IsValid && r.ShiftID > 0 && !isZeroLength(r))
            out->HoursByShift[r.ShiftName] += r.PaidHours;
    }
}
