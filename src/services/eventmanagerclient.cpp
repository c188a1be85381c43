/*
 * Handles events on a client station, which keeps no event history of its own. addEvent checks the
 * employee and appends a copy to the pendingEvents queue. takePendingEvent finds a queued copy by
 * Hash, returns it and removes it. Every other operation throws VKR_NOT_AVAILABLE_IN_CLIENT
 * through notAvailable. The two checked single adds queue first and then throw, so the event stays
 * queued even though the caller sees a refusal.
 */
#include "services/eventmanagerclient.h"

#include <algorithm>

#include "core/attendanceevent.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/argumentchecks.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"

namespace {

// Marked noreturn so that deleteShownEvent, which returns bool, can end with this call and need no
// return statement.
[[noreturn]] void notAvailable()
{
    throw RetExcept(VKR_NOT_AVAILABLE_IN_CLIENT);
}

} // namespace

void EventManagerClient::addEvent(AttendanceEvent *event)
{
    // A null event is refused before its EmployeeID is read.
    requireOut(event);
    // If this check throws, the push below is never reached and nothing is queued.
    employeeDB->checkEmployeeId(event->EmployeeID);
    // A copy is queued, so the caller's event can change or go away afterwards. The entry stays
    // until takePendingEvent removes it by Hash.
    pendingEvents.push_back(*event);
}

void EventManagerClient::updateEvent(AttendanceEvent *)
{
    // The server's reply carries the stored event; the station keeps none.
}

// Accepts any event pointer, even null, since nothing is read from it.
void EventManagerClient::takePendingEvent(const std::string &hash, AttendanceEvent *out)
{
    requireOut(out);
    // Linear search from the front: when several queued events share a Hash, each call takes the
    // one queued earliest.
    const auto found = std::find_if(pendingEvents.begin(), pendingEvents.end(),
                                    [&](const AttendanceEvent &e) { return e.Hash == hash; });
    if (found == pendingEvents.end())
        throw RetExcept(VKR_PENDING_EVENT_NOT_FOUND);
    *out = *found;
    pendingEvents.erase(found);
}

// Queues the event through addEvent and then always throws. An error from addEvent's own checks
// reaches the caller instead, and then nothing is queued. A caller that retries after the refusal
// queues a second copy.
void EventManagerClient::addEventCheckingLast(AttendanceEvent *event)
{
    addEvent(event);
    notAvailable();
}

void EventManagerClient::addEventCheckingNeighbours(AttendanceEvent *event)
{
    addEvent(event);
    notAvailable();
}

void EventManagerClient::updateEmployeeInEvents(const std::string &, const std::string &,
                                                const std::string &, int)
{
    notAvailable();
}

void EventManagerClient::renameDepartmentInEvents(const std::string &, const std::string &)
{
    notAvailable();
}

void EventManagerClient::deleteEvent(const AttendanceEvent *)
{
    notAvailable();
}

void EventManagerClient::deleteShownEvents(const std::vector<AttendanceEvent> &)
{
    notAvailable();
}

bool EventManagerClient::deleteShownEvent(const AttendanceEvent &)
{
    notAvailable();
}

void EventManagerClient::updateEditedEvents(const std::string &, EditedEvents &)
{
    notAvailable();
}

// Unlike the single checked adds, a pair is refused without queuing either event.
void EventManagerClient::addEventPairCheckingNeighbours(AttendanceEvent *, AttendanceEvent *)
{
    notAvailable();
}

// Reads are refused as well, since the station holds only pendingEvents and no stored events.
void EventManagerClient::getEvents(const std::string &, std::vector<AttendanceEvent> *, int, int,
                                   const tm *, const tm *)
{
    notAvailable();
}

void EventManagerClient::getEventsExcept(const std::string &, std::vector<AttendanceEvent> *, int, int,
                                         const tm *, const tm *, int)
{
    notAvailable();
}

void EventManagerClient::countEvents(const std::string &, int *, const tm *, const tm *)
{
    notAvailable();
}

void EventManagerClient::countEventsExcept(const std::string &, int *, const tm *, const tm *, int)
{
    notAvailable();
}

void EventManagerClient::validateNewEvents(const std::string &, EventPair *)
{
    notAvailable();
}

void EventManagerClient::validateNewEvent(const std::string &, AttendanceEvent *)
{
    notAvailable();
}

void EventManagerClient::validateEditedEvents(const std::string &, EventPair *, EventPair *)
{
    notAvailable();
}

void EventManagerClient::checkAgainstLastEvent(AttendanceEvent *)
{
    notAvailable();
}

void EventManagerClient::getEventsFrom(const tm &, int, std::vector<AttendanceEvent> *)
{
    notAvailable();
}

void EventManagerClient::getPreviousEvent(const std::string &, AttendanceEvent *, const tm &)
{
    notAvailable();
}

void EventManagerClient::getPreviousEventExcept(const std::string &, AttendanceEvent *, const tm &, int)
{
    notAvailable();
}

void EventManagerClient::getNextEvent(const std::string &, AttendanceEvent *, const tm &)
{
    notAvailable();
}

void EventManagerClient::checkEventNeighbours(const std::string &, AttendanceEvent *)
{
    notAvailable();
}

void EventManagerClient::matchEventsToShifts(std::vector<AttendanceEvent> *, const std::string &,
                                             std::vector<MatchedEvent> *, const tm *, const tm *)
{
    notAvailable();
}

void EventManagerClient::getExceptionDays(const std::string &, std::vector<MatchedEvent> *, const tm *,
                                          const tm *)
{
    notAvailable();
}

void EventManagerClient::checkPairNeighbours(const std::string &, AttendanceEvent *, EventPair *)
{
    notAvailable();
}

void EventManagerClient::checkPairSpan(AttendanceEvent *, AttendanceEvent *)
{
    notAvailable();
}

void EventManagerClient::checkNoEventsBetween(AttendanceEvent *, AttendanceEvent *)
{
    notAvailable();
}

void EventManagerClient::checkEditedPairSpan(EventPair *, EventPair *)
{
    notAvailable();
}

IEventDB *createEventManagerClient()
{
    // A function-local static, built on the first call; every caller shares this one object.
    static EventManagerClient instance;
    return &instance;
}
