/*
 * Turns an employee's attendance events in a period into the matched rows that an attendance
 * report is built from. When shifts are in use, matchEventsForReport matches events to shifts and
 * adds check-outs that follow a trailing night-shift event; otherwise it copies the events
 * unmatched. It then marks the rows with the absences that cover them and appends IN/OUT pairs for
 * absence days. The overloads without a cache build a fresh ScheduleCache for one call; passing a
 * cache lets several calls share what it has read.
 */
#include "services/attendancecomputation.h"

#include <cmath>

#include "core/employeeexception.h"
#include "core/eventtype.h"
#include "core/exception.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/argumentchecks.h"
#include "services/eventmatching.h"
#include "services/exceptiondays.h"
#include "services/reportfailure.h"
#include "services/schedulecache.h"
#include "services/shiftsetting.h"
#include "services/timeofday.h"
#include "storage/eventstorage.h"

namespace {

// A night shift's last matched event may be followed, after the period's
// events, by check-outs within the window that follows it: those belong to
// the same shift. A trailing IN starts the next shift and is left out.
void appendNightShiftFollowUp(ScheduleCache &cache, std::vector<MatchedEvent> &out)
{
    if (out.empty())
        return;
    const MatchedEvent last = out.back();
    // Only a shift that starts later in the day than it ends, such as 22:00 to 06:00, crosses
    // midnight; any other shift stops here.
    if (compareTimeOfDay(last.StartShift, last.EndShift) <= 0)
        return;
    const Shift &shift = cache.shift(last.ShiftID);
    // The window starts one second after the last event, so that event is not fetched again.
    tm start = addSecsToTm(last.EventTime, 1);
    // With the event at 23:00 and Max at 07:00, the event is past Max, so the window ends at 07:00
    // the next day; an event at 05:00 ends it at 07:00 the same day.
    const int dayOffset = compareTimeOfDay(last.EventTime, shift.Max) > 0 ? 1 : 0;
    tm end = atTimeOfDay(last.EventTime, shift.Max, dayOffset);
    std::vector<AttendanceEvent> more;
    selectEventsOfEmployee(last.EmployeeID, &more, 0, -1, &start, &end);
    if (!more.empty() && more.back().EventType == VKR_EVENT_IN)
        more.pop_back();
    for (const AttendanceEvent &event : more) {
        MatchedEvent row;
        row.setEvent(event);
        out.push_back(row);
        // Shift columns come from the shift of the last matched event and are filled for the row
        // just appended.
        fillShiftColumns(cache, out, int(out.size() - 1), shift, event.EventTime, event.EventType);
    }
}

} // namespace

void matchEventsForReport(std::vector<MatchedEvent> *out, const std::vector<AttendanceEvent> &events,
                          std::string employeeId, tm *from, tm *to)
{
    ScheduleCache cache;
    matchEventsForReport(cache, out, events, employeeId, from, to);
}

void matchEventsForReport(ScheduleCache &cache, std::vector<MatchedEvent> *out,
                          const std::vector<AttendanceEvent> &events, std::string employeeId, tm *from,
                          tm *to)
{
    requireReportArguments(out, from, to);
    if (isUsingShift()) {
        matchEventsToShifts(cache, events, employeeId, *out, *from, *to);
        appendNightShiftFollowUp(cache, *out);
    } else {
        matchEventsWithoutShifts(out, events);
    }
    // Runs before the absence pairs are added, so only the matched rows are marked.
    getExceptionDays(cache, employeeId, *out, *from, *to);
    appendAbsenceDayPairs(cache, employeeId, out, from, to);
}

void matchEventsWithoutShifts(std::vector<MatchedEvent> *out, const std::vector<AttendanceEvent> &events)
{
    requireOut(out);
    for (const AttendanceEvent &event : events) {
        MatchedEvent row;
        row.setEvent(event);
        row.RoundedTime = event.EventTime;
        out->push_back(row);
    }
}

void appendAbsenceDayPairs(std::string employeeId, std::vector<MatchedEvent> *out, tm *from, tm *to)
{
    ScheduleCache cache;
    appendAbsenceDayPairs(cache, employeeId, out, from, to);
}

void appendAbsenceDayPairs(ScheduleCache &cache, std::string employeeId, std::vector<MatchedEvent> *out,
                           tm *from, tm *to)
{
    requireReportArguments(out, from, to);
    for (const EmployeeException &assignment : cache.absenceAssignments(employeeId, *from, *to)) {
        const Exception &kind = cache.absenceKind(assignment.ExceptionID);
        MatchedEvent day;
        // An ID below 1 makes AttendanceReport::closeRow flag the row as generated.
        day.ID = 0;
        day.Hash.clear();
        day.EmployeeID = employeeId;
        day.EmployeeName = assignment.EmployeeName;
        day.DeptName = assignment.DepartmentName;
        day.IsActive = 1;
        day.IsOvertimePaid = kind.IsOvertimePaid;
        day.IsOvertimeWork = kind.IsOvertimeWork;
        day.ExceptionName = assignment.ExceptionName;
        // Hundredths of an hour, rounded half up: a Paid of 7:20 gives 733.33 + 0.5, which
        // truncates to 733.
        day.PaidHours = std::trunc((kind.Paid.tm_hour + kind.Paid.tm_min / 60.0) * 100 + 0.5);
        day.Coefficient = kind.PaidCoefficient;
        // Walks each calendar day from FromDate to ToDate inclusive; a FromDate with a day of
        // month of 0 ends the walk at once.
        for (tm d = assignment.FromDate; d.tm_mday != 0 && tmDiffSecs(d, assignment.ToDate) <= 0;
             d = addDaysToTm(d, 1)) {
            // A day is kept only if its ISO weekday matches the assignment's and it falls in the
            // report period.
            if (isoWeekday(d) != assignment.DayOfWeek || !isDateBetween(*from, *to, d))
                continue;
            day.EventTime = d;
            day.RoundedTime = d;
            // The IN and OUT share one instant, so closeRow pays the kind's hours times the
            // coefficient.
            day.EventType = VKR_EVENT_IN;
            out->push_back(day);
            day.EventType = VKR_EVENT_OUT;
            out->push_back(day);
        }
    }
}
