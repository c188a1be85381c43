/*
 * Sends each event-rule read to the session that a check-in step installed on this thread, or, if
 * none is installed, to the storage overload that leases its own session. EventStepSession
 * installs a session for its lifetime and then puts back the one before it, so steps may nest.
 */
#include "services/eventrulereads.h"

#include <algorithm>

#include "core/attendanceevent.h"
#include "core/timehelpers.h"
#include "storage/eventstorage.h"

namespace {

// There is one pointer per thread, so a step on one thread never sends another thread's reads to
// its session. Null means no step is running on this thread.
thread_local soci::session *stepSession = nullptr;

} // namespace

EventStepSession::EventStepSession(soci::session &sql)
    : m_previous(stepSession)
{
    // Scoped objects are destroyed in reverse order of construction, so each outer step gets its
    // own session back in turn.
    stepSession = &sql;
}

EventStepSession::~EventStepSession()
{
    stepSession = m_previous;
}

void readLastEvent(const std::string &employeeId, AttendanceEvent *out)
{
    // The pointer is read on every call, so a read made after the step object is gone leases its
    // own session.
    if (soci::session *sql = stepSession)
        selectLastEventOfEmployee(*sql, employeeId, out);
    else
        selectLastEventOfEmployee(employeeId, out);
}

void readEventsBefore(const AttendanceEvent &reference, const std::string &employeeId, int limit,
                      std::vector<AttendanceEvent> *out)
{
    if (soci::session *sql = stepSession)
        selectEventsOfEmployeeBefore(*sql, reference, employeeId, limit, out);
    else
        selectEventsOfEmployeeBefore(reference, employeeId, limit, out);
}

void readEventsAfter(const AttendanceEvent &reference, const std::string &employeeId, int limit,
                     std::vector<AttendanceEvent> *out)
{
    if (soci::session *sql = stepSession)
        selectEventsOfEmployeeAfter(*sql, reference, employeeId, limit, out);
    else
        selectEventsOfEmployeeAfter(reference, employeeId, limit, out);
}

void readEventsBetween(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page, int size,
                       const tm &from, const tm &to)
{
    if (soci::session *sql = stepSession)
        selectEventsOfEmployee(*sql, employeeId, out, page, size, &from, &to);
    else
        selectEventsOfEmployee(employeeId, out, page, size, &from, &to);
}

void sortEventsByTime(std::vector<AttendanceEvent> &events)
{
    std::stable_sort(events.begin(), events.end(), [](const AttendanceEvent &a, const AttendanceEvent &b) {
        return tmDiffSecs(a.EventTime, b.EventTime) < 0;
    });
}
