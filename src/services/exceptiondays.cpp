/*
 * Gives matched event rows the name, coefficient and overtime flags of the absence kinds assigned
 * to the employee over from..to. Rows are walked in their order in the vector. For each row the
 * cached assignments are tried in turn, and each is placed on the row's shift before its dates are
 * compared. A check-in takes the first assignment that covers it and becomes the anchor that later
 * check-outs copy from when they close it.
 */
#include "services/exceptiondays.h"

#include <limits>
#include <utility>

#include "core/employeeexception.h"
#include "core/eventtype.h"
#include "core/exception.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/schedulecache.h"
#include "services/shiftsetting.h"
#include "services/shiftwindows.h"
#include "services/timeofday.h"

namespace {

void takeKind(MatchedEvent &row, const Exception &kind)
{
    row.ExceptionName = kind.Name;
    row.Coefficient = kind.WorkCoefficient;
    row.IsOvertimePaid = kind.IsOvertimePaid;
    row.IsOvertimeWork = kind.IsOvertimeWork;
}

void takeAbsence(MatchedEvent &row, const MatchedEvent &from)
{
    row.ExceptionName = from.ExceptionName;
    row.Coefficient = from.Coefficient;
    row.IsOvertimePaid = from.IsOvertimePaid;
    row.IsOvertimeWork = from.IsOvertimeWork;
}

} // namespace

void getExceptionDays(const std::string &employeeId, std::vector<MatchedEvent> &rows,
                      const struct tm &from, const struct tm &to)
{
    // Builds a fresh cache for each call; the other overload lets one cache serve several calls.
    ScheduleCache cache;
    getExceptionDays(cache, employeeId, rows, from, to);
}

void getExceptionDays(ScheduleCache &cache, const std::string &employeeId,
                      std::vector<MatchedEvent> &rows, const struct tm &from, const struct tm &to)
{
    const std::vector<EmployeeException> &assignments = cache.absenceAssignments(employeeId, from, to);
    if (assignments.empty())
        return;
    const bool usingShifts = isUsingShift();
    const struct tm midnight {};

    // A shift's window moves an absence's dates by at most a day either
    // way, so an assignment whose dates lie further from an event's date
    // cannot cover it and is passed over without placing the window.
    std::vector<std::pair<qint64, qint64>> reach;
    reach.reserve(assignments.size());
    for (const EmployeeException &assignment : assignments) {
        const QDate first = dateOf(assignment.FromDate);
        const QDate last = dateOf(assignment.ToDate);
        // Example: dates on Julian days 2460000..2460004 give a reach of 2459999..2460005, so a
        // row dated 2460006 skips that assignment. An invalid date gives the widest reach, which
        // never skips.
        if (first.isValid() && last.isValid())
            reach.emplace_back(first.toJulianDay() - 1, last.toJulianDay() + 1);
        else
            reach.emplace_back(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    }

    MatchedEvent lastAbsent; // the last IN that took an absence
    for (size_t k = 0; k < rows.size(); ++k) {
        MatchedEvent &row = rows[k];
        const bool in = row.EventType == VKR_EVENT_IN;
        const QDate rowDate = dateOf(row.EventTime);
        for (size_t a = 0; a < assignments.size(); ++a) {
            // A row whose own date is invalid is never skipped by this test.
            if (rowDate.isValid()
                && (rowDate.toJulianDay() < reach[a].first || rowDate.toJulianDay() > reach[a].second))
                continue;
            // Works on a copy, so changing its FromDate leaves the cached assignment as it was
            // read.
            EmployeeException absence = assignments[a];
            absence.FromDate = atTimeOfDay(absence.FromDate, midnight);
            Shift shift;
            placeShiftOnAbsenceDates(cache, row.ShiftID, absence, shift);
            // Only check-ins are held to the assignment's weekday, which is taken from the shift
            // day the event falls in.
            if (in && shiftDayWeekday(shift.Start, shift.End, shift, row.EventTime) != absence.DayOfWeek)
                continue;
            const Exception &kind = cache.absenceKind(absence.ExceptionID);
            if (!isBetween(absence.FromDate, absence.ToDate, row.EventTime))
                continue;
            if (in) {
                takeKind(row, kind);
                lastAbsent = row;
                break; // the first covering assignment wins
            }
            // A check-out follows the check-in it closes, whatever its own
            // weekday; later covering assignments apply again.
            const bool closesLastAbsent = isSameDate(row.EventTime, lastAbsent.EventTime)
                || (usingShifts
                    && (lastAbsent.ShiftID <= 0 || isInRegistrationWindow(cache, lastAbsent, row.toEvent())));
            if (!closesLastAbsent)
                continue;
            // An anchor with a kind name passes its fields on. Without a name, the check-out and
            // the row before it take this assignment's kind, but only when this row and the anchor
            // carry the same positive shift ID.
            if (!lastAbsent.ExceptionName.empty()) {
                takeAbsence(row, lastAbsent);
            } else if (row.ShiftID > 0 && row.ShiftID == lastAbsent.ShiftID && k > 0) {
                takeKind(row, kind);
                takeKind(rows[k - 1], kind);
            }
        }
    }
}
