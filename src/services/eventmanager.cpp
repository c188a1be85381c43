#include "services/eventmanager.h"

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/argumentchecks.h"
#include "services/datainterfaces.h"
#include "services/editedevents.h"
#include "services/eventmatching.h"
#include "services/eventrulereads.h"
#include "services/exceptiondays.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"
#include "storage/lockedtransaction.h"

namespace {

// The look-ups refuse a missing out with VKR_FAILED.
void requireLookupOut(const AttendanceEvent *out)
{
    if (!out)
        throw RetExcept(VKR_FAILED);
}

enum class WorkingState { Keep, FollowEvent };

// Runs steps(sql) as one write step: the session is leased first, then
// DatabaseMutex and SQLite's write lock are held until the commit, so no
// other writer, in this process or another one on the same file, can write
// between the checks and the writes. The rules read on the same session (see
// EventStepSession). A failure anywhere rolls everything back.
template <class Steps>
void inOneWriteStep(Steps &&steps)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        EventStepSession step(sql);
        steps(sql);
        transaction.commit();
    });
}

// Runs checks and then stores event as one step. With FollowEvent the
// employee's IsWorking is set from the event in the same transaction, so a
// crash or a failed write leaves both or neither.
template <class Checks>
void insertAfterChecks(AttendanceEvent *event, WorkingState working, Checks &&checks)
{
    inOneWriteStep([&](soci::session &sql) {
        checks();
        insertEventNoLock(sql, event);
        if (working == WorkingState::FollowEvent)
            updateEmployeeWorkingNoLock(sql, event->EmployeeID, event->EventType == VKR_EVENT_IN ? 1 : 0);
    });
}

// The newest event up to the second before time, read by the
// (EmployeeID, EventTime) index. Counting the earlier events and paging to
// the last one gives the same event but reads the whole history.
void readPreviousEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time, int excludedId)
{
    requireLookupOut(out);
    employeeDB->checkEmployeeId(employeeId);
    selectLastEventOfEmployeeUntil(employeeId, addSecsToTm(time, -1), excludedId, out);
}

} // namespace

void EventManager::addEvent(AttendanceEvent *event)
{
    requireOut(event);
    employeeDB->checkEmployeeId(event->EmployeeID);
    // With the lock like every other writer: pooled sessions meeting in
    // SQLite's write lock would fail at once instead of waiting.
    insertEventWithLock(event);
}

void EventManager::updateEvent(AttendanceEvent *event)
{
    requireOut(event);
    ::updateEvent(event);
}

void EventManager::updateEmployeeInEvents(const std::string &employeeId, const std::string &employeeName,
                                          const std::string &deptName, int isActive)
{
    updateEventsEmployeeInfo(employeeId, employeeName, deptName, isActive);
}

void EventManager::renameDepartmentInEvents(const std::string &oldName, const std::string &newName)
{
    updateEventsDeptName(oldName, newName);
}

void EventManager::deleteEvent(const AttendanceEvent *event)
{
    ::deleteEvent(event);
}

void EventManager::deleteShownEvents(const std::vector<AttendanceEvent> &events)
{
    ::deleteShownEvents(events);
}

bool EventManager::deleteShownEvent(const AttendanceEvent &event)
{
    return ::deleteShownEvent(event);
}

// The rules read on the transaction's session, so they see the OUT an IN
// moved onto at its new place, and nothing another program writes can come
// between them and the writes. The caller's events change only on commit.
void EventManager::updateEditedEvents(const std::string &employeeId, EditedEvents &events)
{
    EditedEvents written = events;
    inOneWriteStep([&](soci::session &sql) {
        // A row changed meanwhile is told as such, not as a rule it now breaks.
        requireShownEventOn(sql, written.oldIn);
        if (!written.single)
            requireShownEventOn(sql, written.oldOut);
        writeEditedEvents(*this, employeeId, written, [&](const AttendanceEvent &shown, AttendanceEvent &edited) {
            updateShownEventOn(sql, shown, edited);
        });
    });
    events = written;
}

void EventManager::takePendingEvent(const std::string &, AttendanceEvent *)
{
    throw RetExcept(VKR_NOT_AVAILABLE_IN_SERVER);
}

void EventManager::getEvents(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page,
                             int size, const tm *from, const tm *to)
{
    requireOut(out);
    employeeDB->checkEmployeeId(employeeId);
    selectEventsOfEmployee(employeeId, out, page, size, from, to);
}

void EventManager::getEventsExcept(const std::string &employeeId, std::vector<AttendanceEvent> *out,
                                   int page, int size, const tm *, const tm *to, int excludedId)
{
    requireOut(out);
    employeeDB->checkEmployeeId(employeeId);
    selectEventsOfEmployeeUntilExcept(employeeId, out, page, size, to, excludedId);
}

void EventManager::countEvents(const std::string &employeeId, int *count, const tm *from, const tm *to)
{
    countEventsOfEmployee(employeeId, count, from, to);
}

void EventManager::countEventsExcept(const std::string &employeeId, int *count, const tm *, const tm *to,
                                     int excludedId)
{
    countEventsOfEmployeeUntilExcept(employeeId, count, to, excludedId);
}

void EventManager::addEventCheckingLast(AttendanceEvent *event)
{
    requireOut(event);
    // Checked against the last event, the new one becomes the last: the
    // employee's working state follows it.
    insertAfterChecks(event, WorkingState::FollowEvent, [&] {
        checkAgainstLastEvent(event);
        checkEventNeighbours(event->EmployeeID, event);
    });
}

void EventManager::addEventCheckingNeighbours(AttendanceEvent *event)
{
    requireOut(event);
    insertAfterChecks(event, WorkingState::Keep, [&] { checkEventNeighbours(event->EmployeeID, event); });
}

// The OUT is checked with the IN already in place, inside the same step.
void EventManager::addEventPairCheckingNeighbours(AttendanceEvent *in, AttendanceEvent *out)
{
    requireOut(in);
    requireOut(out);
    inOneWriteStep([&](soci::session &sql) {
        checkEventNeighbours(in->EmployeeID, in);
        insertEventNoLock(sql, in);
        checkEventNeighbours(out->EmployeeID, out);
        insertEventNoLock(sql, out);
    });
}

void EventManager::getEventsFrom(const tm &from, int limit, std::vector<AttendanceEvent> *out)
{
    AttendanceEvent reference; // its empty Hash leaves out no stored event
    reference.EventTime = from;
    selectEventsAfter(reference, limit, out);
    sortEventsByTime(*out);
}

void EventManager::getPreviousEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time)
{
    readPreviousEvent(employeeId, out, time, 0);
}

void EventManager::getPreviousEventExcept(const std::string &employeeId, AttendanceEvent *out,
                                          const tm &time, int excludedId)
{
    readPreviousEvent(employeeId, out, time, excludedId);
}

void EventManager::getNextEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time)
{
    requireLookupOut(out);
    const tm bound = addSecsToTm(time, 1);
    std::vector<AttendanceEvent> next;
    getEvents(employeeId, &next, 0, 1, &bound, nullptr);
    if (!next.empty())
        *out = next.front();
}

void EventManager::matchEventsToShifts(std::vector<AttendanceEvent> *events, const std::string &employeeId,
                                       std::vector<MatchedEvent> *out, const tm *from, const tm *to)
{
    requireOut(events);
    requireOut(out);
    requireOut(from);
    requireOut(to);
    ::matchEventsToShifts(*events, employeeId, *out, *from, *to);
}

void EventManager::getExceptionDays(const std::string &employeeId, std::vector<MatchedEvent> *out,
                                    const tm *from, const tm *to)
{
    requireOut(out);
    requireOut(from);
    requireOut(to);
    ::getExceptionDays(employeeId, *out, *from, *to);
}

IEventDB *createEventManager()
{
    static EventManager instance;
    return &instance;
}
