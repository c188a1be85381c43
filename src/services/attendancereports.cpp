/*
 * Builds attendance reports for one employee or for a department selection. The period's events
 * and the tail events after it are matched against shifts, paired into rows by
 * AttendanceReport::build, and given the employee's paid absence time. The department path
 * preloads shift and absence assignments into one ScheduleCache, reads all tail events once, and
 * builds one report per employee event group. It then appends reports for employees who have only
 * absences. The overloads without a cache make a fresh ScheduleCache for each call.
 */
#include "services/attendancereports.h"

#include <map>

#include "core/employee.h"
#include "core/eventpump.h"
#include "services/absencehours.h"
#include "services/attendancecomputation.h"
#include "services/employeegroups.h"
#include "services/matchedevent.h"
#include "services/reportfailure.h"
#include "services/schedulecache.h"
#include "services/tailevents.h"
#include "storage/reportqueries.h"

namespace {

// The tail events of a whole selection, read once, by employee.
std::map<std::string, std::vector<AttendanceEvent>> tailEventsByEmployee(ScheduleCache &cache, int deptId,
                                                                         tm from, tm to)
{
    std::vector<AttendanceEvent> tail;
    appendTailEventsOfDepartment(cache, &from, &to, deptId, &tail);
    std::map<std::string, std::vector<AttendanceEvent>> byEmployee;
    for (AttendanceEvent &event : tail)
        byEmployee[event.EmployeeID].push_back(std::move(event));
    return byEmployee;
}

} // namespace

void buildAttendanceReportOfEmployee(const std::string &employeeId, AttendanceReport *out, const tm *from,
                                     const tm *to)
{
    ScheduleCache cache;
    buildAttendanceReportOfEmployee(cache, employeeId, out, from, to);
}

void buildAttendanceReportOfEmployee(ScheduleCache &cache, const std::string &employeeId, AttendanceReport *out,
                                     const tm *from, const tm *to)
{
    requireReportArguments(out, from, to);
    withReportFailure([&] {
        // Works on copies, so only copies of the caller's period are handed on to the selects,
        // which take writable pointers.
        tm first = *from;
        tm last = *to;
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployeeInPeriod(employeeId, &first, &last, &events);
        appendTailEventsOfEmployee(cache, &first, &last, employeeId, &events);
        // The absence time is added before the test below, which reads it.
        sumEmployeeExceptionHours(cache, employeeId, first, last, out->TotalExceptionPaidHours);
        // With no events, build has no first event to take the header from. So the absence names
        // and the employee ID are set here, and only when there is paid absence time.
        if (events.empty() && out->TotalExceptionPaidHours > 0) {
            selectAbsenceNamesOfEmployee(employeeId, out);
            out->EmployeeID = employeeId;
        }
        std::vector<MatchedEvent> matched;
        matchEventsForReport(cache, &matched, events, employeeId, &first, &last);
        // build runs even when nothing matched, so an employee with absence time alone still gets
        // a report built.
        out->build(matched);
    });
}

void buildAttendanceReportsOfDepartment(const int &deptId, std::vector<AttendanceReport> *out,
                                        const tm *from, const tm *to)
{
    ScheduleCache cache;
    buildAttendanceReportsOfDepartment(cache, deptId, out, from, to);
}

void buildAttendanceReportsOfDepartment(ScheduleCache &cache, const int &deptId,
                                        std::vector<AttendanceReport> *out, const tm *from, const tm *to)
{
    requireReportArguments(out, from, to);
    withReportFailure([&] {
        // Both preloads come before any per-employee work, so the group builds below read
        // assignments through the filled cache.
        cache.preloadShiftAssignments(*from, *to);
        cache.preloadAbsenceAssignments(*from, *to);
        std::vector<AttendanceEvent> events;
        selectEventsOfDepartmentInPeriod(deptId, from, to, &events);
        // The tail of every employee in one read rather than one per group;
        // only employees with events in the period take theirs.
        std::map<std::string, std::vector<AttendanceEvent>> tails;
        // Tails are joined only to groups made from events, so with no events the tail read is
        // skipped.
        if (!events.empty())
            tails = tailEventsByEmployee(cache, deptId, *from, *to);
        forEachEmployeeGroup(events, [&](const std::string &employeeId, std::vector<AttendanceEvent> &group) {
            const auto tail = tails.find(employeeId);
            if (tail != tails.end())
                group.insert(group.end(), tail->second.begin(), tail->second.end());
            // Each group already has its tail appended. Reports come out in the order
            // forEachEmployeeGroup visits the groups.
            buildAttendanceReportOfGroup(cache, group, employeeId, *from, *to, out);
        });
        // Runs after the event groups, so absence-only reports always follow the event-based ones
        // in out.
        buildAbsenceOnlyAttendanceReports(cache, deptId, *from, *to, out);
    });
}

void buildAttendanceReportOfGroup(ScheduleCache &cache, const std::vector<AttendanceEvent> &events,
                                  const std::string &employeeId, tm from, tm to,
                                  std::vector<AttendanceReport> *out)
{
    std::vector<MatchedEvent> matched;
    matchEventsForReport(cache, &matched, events, employeeId, &from, &to);
    AttendanceReport report;
    report.build(matched);
    // The fresh report starts at 0, so after this line TotalExceptionPaidHours is exactly this
    // employee's absence time for the period.
    sumEmployeeExceptionHours(cache, employeeId, from, to, report.TotalExceptionPaidHours);
    out->push_back(std::move(report));
}

void buildAbsenceOnlyAttendanceReports(ScheduleCache &cache, int deptId, tm from, tm to,
                                       std::vector<AttendanceReport> *out)
{
    std::vector<Employee> employees;
    selectEmployeesLackingEvents(deptId, &employees, &from, &to);
    EventPump pump;
    for (const Employee &employee : employees) {
        AttendanceReport report;
        sumEmployeeExceptionHours(cache, employee.EmployeeID, from, to, report.TotalExceptionPaidHours);
        // An employee whose absence time sums to 0 gets no report at all.
        if (report.TotalExceptionPaidHours > 0) {
            selectAbsenceNamesOfEmployee(employee.EmployeeID, &report);
            report.EmployeeID = employee.EmployeeID;
            std::vector<MatchedEvent> matched;
            // With no events, the absence days are the only pairs, so build makes a row for each
            // absence day.
            appendAbsenceDayPairs(cache, report.EmployeeID, &matched, &from, &to);
            report.build(matched);
            out->push_back(std::move(report));
        }
        // Called once per employee, whether or not a report was added.
        pump.processEvents();
    }
}
