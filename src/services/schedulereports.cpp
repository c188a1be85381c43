/*
 * Builds schedule and absence reports for one employee or a whole department over a period. Each
 * entry point checks its arguments, then runs the rest inside withReportFailure: it selects the
 * period's shift days and hands them to buildDayReport, which reads the employee's absences
 * through a ScheduleCache, sorts the days by date and calls the report's build. The department
 * forms split the days per employee through forEachEmployeeGroup and keep only reports that got
 * rows. The absence forms first drop the days not yet ended and the days with attendance, judged
 * on the period's events plus the tail events after it, sharing one cache across these steps.
 */
#include "services/schedulereports.h"

#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/timehelpers.h"
#include "services/attendeddays.h"
#include "services/employeegroups.h"
#include "services/reportfailure.h"
#include "services/reportsorting.h"
#include "services/schedulecache.h"
#include "services/tailevents.h"
#include "storage/reportqueries.h"
#include "storage/shiftdayqueries.h"

namespace {

// Steps shared by both kinds: the employee's absences in the period, the
// days in date order, and the rows.
template <class Report>
void buildDayReport(ScheduleCache &cache, const std::string &employeeId, std::vector<EmployeeShift> &days,
                    const tm &from, const tm &to, Report &report)
{
    // In the department path this follows preloadAbsenceAssignments for the same from and to, so
    // the cache already holds the period's absences.
    const std::vector<EmployeeException> &absences = cache.absenceAssignments(employeeId, from, to);
    // Sorted in place through the non-const reference, so the caller's vector ends up in date
    // order as well.
    sortDaysByDate(&days);
    report.build(days, absences);
}

// The absences of every employee are read at once.
template <class Report>
void appendDayReports(ScheduleCache &cache, const std::vector<EmployeeShift> &days, const tm &from, const tm &to,
                      std::vector<Report> *out)
{
    // Runs before the loop so that each buildDayReport call reads absences for the same from and
    // to.
    cache.preloadAbsenceAssignments(from, to);
    // group is a non-const reference because buildDayReport sorts it in place.
    forEachEmployeeGroup(days, [&](const std::string &employeeId, std::vector<EmployeeShift> &group) {
        Report report;
        buildDayReport(cache, employeeId, group, from, to, report);
        // An employee whose report got no rows adds nothing, so out grows only by reports with
        // rows.
        if (!report.Rows.empty())
            out->push_back(std::move(report));
    });
}

} // namespace

void buildScheduleReportOfEmployee(const std::string &employeeId, ScheduleReport *out, const tm *from,
                                   const tm *to)
{
    // Called outside withReportFailure, so a null argument fails before any selection runs.
    requireReportArguments(out, from, to);
    withReportFailure([&] {
        std::vector<EmployeeShift> days;
        selectShiftDaysOfEmployee(employeeId, from, to, &days);
        ScheduleCache cache;
        // With no shift days nothing is built and no absences are read, leaving out as it was.
        if (!days.empty())
            buildDayReport(cache, employeeId, days, *from, *to, *out);
    });
}

void buildScheduleReportsOfDepartment(const int &deptId, std::vector<ScheduleReport> *out, const tm *from,
                                      const tm *to)
{
    requireReportArguments(out, from, to);
    withReportFailure([&] {
        std::vector<EmployeeShift> days;
        selectShiftDaysOfDepartment(deptId, from, to, &days);
        ScheduleCache cache;
        // Unlike the absence forms, there is no early return on empty days here, so the absences
        // are still preloaded.
        appendDayReports(cache, days, *from, *to, out);
    });
}

void buildAbsenceReportOfEmployee(const std::string &employeeId, AbsenceReport *out, const tm *from,
                                  const tm *to)
{
    requireReportArguments(out, from, to);
    withReportFailure([&] {
        std::vector<EmployeeShift> days;
        selectShiftDaysOfEmployee(employeeId, from, to, &days);
        if (days.empty())
            return;
        // Drops the days not ended by the current local time before any events are matched, so
        // they never reach the report.
        removeDaysNotEndedBy(&days, currentLocalTm());
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployeeInPeriod(employeeId, from, to, &events);
        // The same events as the department report takes for this employee,
        // so that both say the same of every day.
        ScheduleCache cache;
        // These are copies because the tail-event call takes the period by non-const pointer; the
        // untouched *from and *to are what buildDayReport gets.
        tm first = *from;
        tm last = *to;
        appendTailEventsOfEmployee(cache, &first, &last, employeeId, &events);
        // After this, days holds only the scheduled days for which no event was found.
        removeAttendedDays(cache, &days, events);
        buildDayReport(cache, employeeId, days, *from, *to, *out);
    });
}

void buildAbsenceReportsOfDepartment(const int &deptId, std::vector<AbsenceReport> *out, const tm *from,
                                     const tm *to)
{
    requireReportArguments(out, from, to);
    withReportFailure([&] {
        std::vector<EmployeeShift> days;
        selectShiftDaysOfDepartment(deptId, from, to, &days);
        if (days.empty())
            return;
        removeDaysNotEndedBy(&days, currentLocalTm());
        std::vector<AttendanceEvent> events;
        selectEventsOfDepartmentInPeriod(deptId, from, to, &events);
        ScheduleCache cache;
        tm first = *from;
        tm last = *to;
        // Copies again, so the department's period stays as given for appendDayReports.
        appendTailEventsOfDepartment(cache, &first, &last, deptId, &events);
        removeAttendedDays(cache, &days, events);
        // Grouping happens after attended days are removed, so an employee whose days were all
        // attended has no days left and gets no report.
        appendDayReports(cache, days, *from, *to, out);
    });
}
