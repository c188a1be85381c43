/*
 * Builds late-comer or early-out reports for one employee or a whole department. The events of the
 * period are read, matched to shifts through a schedule cache, filtered by kind, sorted and copied
 * into a report. The department form shares one cache, preloaded with the period's shift
 * assignments, across every employee group, and appends only the reports that have events.
 */
#include "services/incorrecteventreports.h"

#include "core/attendanceevent.h"
#include "services/employeegroups.h"
#include "services/incorrectevents.h"
#include "services/matchedevent.h"
#include "services/argumentchecks.h"
#include "services/reportfailure.h"
#include "services/reportsorting.h"
#include "services/schedulecache.h"
#include "storage/reportqueries.h"

namespace {

void requireArguments(const void *out, const tm *from, const tm *to, const int *kind)
{
    requireReportArguments(out, from, to);
    requireOut(kind);
}

// from and to arrive as copies, so the non-const pointers handed to selectIncorrectEvents cannot
// change the caller's period.
void buildFromEvents(ScheduleCache &cache, const std::string &employeeId,
                     const std::vector<AttendanceEvent> &events, tm from, tm to, const int *kind,
                     IncorrectEventReport &report)
{
    std::vector<MatchedEvent> taken;
    selectIncorrectEvents(cache, employeeId, events, &taken, kind, &from, &to);
    sortMatchedEvents(&taken);
    report.build(taken);
}

} // namespace

void buildIncorrectEventReportOfEmployee(const std::string &employeeId, IncorrectEventReport *out,
                                         const tm *from, const tm *to, const int *kind)
{
    // The checks run outside withReportFailure, so a null argument stays RetExcept 2 instead of
    // turning into VKR_DB_FAILED.
    requireArguments(out, from, to, kind);
    withReportFailure([&] {
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployeeInPeriod(employeeId, from, to, &events);
        ScheduleCache cache;
        buildFromEvents(cache, employeeId, events, *from, *to, kind, *out);
    });
}

void buildIncorrectEventReportsOfDepartment(const int &deptId, std::vector<IncorrectEventReport> *out,
                                            const tm *from, const tm *to, const int *kind)
{
    requireArguments(out, from, to, kind);
    withReportFailure([&] {
        std::vector<AttendanceEvent> events;
        selectEventsOfDepartmentInPeriod(deptId, from, to, &events);
        ScheduleCache cache;
        cache.preloadShiftAssignments(*from, *to);
        forEachEmployeeGroup(events, [&](const std::string &employeeId, std::vector<AttendanceEvent> &group) {
            IncorrectEventReport report;
            buildFromEvents(cache, employeeId, group, *from, *to, kind, report);
            // A group with no incorrect events leaves report.Events empty and is skipped.
            if (!report.Events.empty())
                out->push_back(std::move(report));
        });
    });
}
