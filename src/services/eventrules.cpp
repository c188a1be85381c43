// The IN/OUT rules of EventManager. Times compare with tmDiffSecs, so two
// events "at the same time" are in the same second.

#include "services/eventmanager.h"

#include <vector>

#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/argumentchecks.h"
#include "services/eventrulereads.h"

namespace {

constexpr int longestPairSecs = 24 * 60 * 60;

// The old events of an edit: first is always the stored event (second may be
// null).
void requireOldEvents(const EventPair *oldEvents)
{
    requireOut(oldEvents);
    requireOut(oldEvents->first);
}

bool sameSecond(const tm &a, const tm &b)
{
    return tmDiffSecs(a, b) == 0;
}

// Two events given as a pair must not be an OUT followed by an IN.
void requirePairTypes(const EventPair &pair)
{
    if (pair.first->EventType != VKR_EVENT_IN && pair.second->EventType != VKR_EVENT_OUT)
        throw RetExcept(VKR_INVALID_PARAMETER);
}

// The OUT strictly after the IN, and at most 24 hours after it.
void checkSpan(const AttendanceEvent &in, const AttendanceEvent &out)
{
    if (tmDiffSecs(in.EventTime, out.EventTime) >= 0)
        throw RetExcept(VKR_EVENT_IN_AFTER_OUT);
    if (tmDiffSecs(out.EventTime, in.EventTime) > longestPairSecs)
        throw RetExcept(VKR_EVENT_PAIR_TOO_LONG);
}

// Runs call; true when it refused with VKR_EVENT_OVERLAPPED. Other failures
// pass on.
template <class Call>
bool overlaps(Call &&call)
{
    try {
        call();
    } catch (const RetExcept &error) {
        if (error.getCode() != VKR_EVENT_OVERLAPPED)
            throw;
        return true;
    }
    return false;
}

// An edited event found inside a stored pair may still be accepted when the
// overlap is with its own old place; the pair-neighbour rule decides then.
void checkEditedEvent(IEventDB &rules, const std::string &employeeId, AttendanceEvent *event,
                      EventPair *oldEvents)
{
    if (overlaps([&] { rules.checkEventNeighbours(employeeId, event); }))
        rules.checkPairNeighbours(employeeId, event, oldEvents);
}

} // namespace

void EventManager::checkAgainstLastEvent(AttendanceEvent *event)
{
    requireOut(event);
    AttendanceEvent last;
    readLastEvent(event->EmployeeID, &last);
    if (last.ID < 1)
        return;
    // The type first: a second IN earlier than the last one is out of order.
    if (last.EventType == event->EventType)
        throw RetExcept(VKR_EVENT_IN_AFTER_OUT);
    if (tmDiffSecs(last.EventTime, event->EventTime) >= 0)
        throw RetExcept(VKR_EVENT_TIME_INVALID);
    if (last.EventType == VKR_EVENT_IN && event->EventType == VKR_EVENT_OUT)
        checkNoEventsBetween(&last, event);
}

void EventManager::checkEventNeighbours(const std::string &employeeId, AttendanceEvent *event)
{
    requireOut(event);
    // Both reads leave the event's own stored row out by its Hash; a new
    // event's empty Hash leaves out nothing.
    std::vector<AttendanceEvent> before;
    readEventsBefore(*event, employeeId, 2, &before);
    AttendanceEvent secondAfter = *event;
    secondAfter.EventTime = addSecsToTm(event->EventTime, 1);
    std::vector<AttendanceEvent> after;
    readEventsAfter(secondAfter, employeeId, 2, &after);
    sortEventsByTime(before);
    sortEventsByTime(after);

    const AttendanceEvent *earlier = before.empty() ? nullptr : &before.back();
    const AttendanceEvent *later = after.empty() ? nullptr : &after.front();
    if (earlier && sameSecond(earlier->EventTime, event->EventTime))
        throw RetExcept(VKR_EVENT_TIME_DUPLICATED);
    if (later && sameSecond(later->EventTime, event->EventTime))
        throw RetExcept(VKR_EVENT_TIME_DUPLICATED);
    if (earlier && later && earlier->EventType == VKR_EVENT_IN && later->EventType == VKR_EVENT_OUT)
        throw RetExcept(VKR_EVENT_OVERLAPPED);
}

void EventManager::checkNoEventsBetween(AttendanceEvent *a, AttendanceEvent *b)
{
    requireOut(a);
    requireOut(b);
    const std::string &employeeId = a->EmployeeID.empty() ? b->EmployeeID : a->EmployeeID;
    const bool aIsLater = tmDiffSecs(a->EventTime, b->EventTime) > 0;
    const tm &lower = aIsLater ? b->EventTime : a->EventTime;
    const tm &upper = aIsLater ? a->EventTime : b->EventTime;
    // Events in the very seconds of a and b are not between them. One second
    // apart, the bounds cross and nothing is found.
    std::vector<AttendanceEvent> between;
    readEventsBetween(employeeId, &between, 0, 3, addSecsToTm(lower, 1), addSecsToTm(upper, -1));
    if (!between.empty())
        throw RetExcept(VKR_EVENT_OVERLAPPED);
}

void EventManager::checkPairSpan(AttendanceEvent *in, AttendanceEvent *out)
{
    requireOut(in);
    requireOut(out);
    checkSpan(*in, *out);
    checkNoEventsBetween(in, out);
}

void EventManager::checkEditedPairSpan(EventPair *newEvents, EventPair *oldEvents)
{
    requireOut(newEvents);
    requireOut(newEvents->first);
    requireOut(newEvents->second);
    checkSpan(*newEvents->first, *newEvents->second);
    if (!overlaps([&] { checkNoEventsBetween(newEvents->first, newEvents->second); }))
        return;
    // What lies between may be the pair's own old events: then only the
    // stretches each event moved over must be empty.
    requireOldEvents(oldEvents);
    checkNoEventsBetween(newEvents->first, oldEvents->first);
    // An edit that turns one stored event into a pair has no old OUT, so
    // the OUT moved over nothing of its own.
    if (oldEvents->second)
        checkNoEventsBetween(newEvents->second, oldEvents->second);
}

void EventManager::checkPairNeighbours(const std::string &employeeId, AttendanceEvent *event,
                                       EventPair *oldEvents)
{
    requireOut(event);
    requireOldEvents(oldEvents);
    const AttendanceEvent &firstOld = *oldEvents->first;
    const AttendanceEvent &lastOld = oldEvents->second ? *oldEvents->second : firstOld;

    std::vector<AttendanceEvent> before;
    readEventsBefore(firstOld, employeeId, 1, &before);
    const AttendanceEvent &outerPrevious = before.empty() ? firstOld : before.front();
    std::vector<AttendanceEvent> after;
    readEventsAfter(lastOld, employeeId, 1, &after);
    const AttendanceEvent &outerNext = after.empty() ? lastOld : after.front();

    // The neighbour rule saw a pair around the event. That is the edit's own
    // old place when the event stays between the events outside the old
    // ones; anywhere else it lies inside another stored pair.
    const bool withinOldPlace = tmDiffSecs(event->EventTime, outerPrevious.EventTime) > 0
                                && tmDiffSecs(event->EventTime, outerNext.EventTime) < 0;
    if (!withinOldPlace)
        throw RetExcept(VKR_FAILED);
}

void EventManager::validateNewEvents(const std::string &employeeId, EventPair *pair)
{
    requireOut(pair);
    if (!pair->first && !pair->second)
        throw RetExcept(VKR_INVALID_PARAMETER);
    if (pair->first && pair->second) {
        requirePairTypes(*pair);
        checkPairSpan(pair->first, pair->second);
    }
    if (pair->first)
        checkEventNeighbours(employeeId, pair->first);
    if (pair->second)
        checkEventNeighbours(employeeId, pair->second);
}

void EventManager::validateNewEvent(const std::string &employeeId, AttendanceEvent *event)
{
    EventPair pair;
    pair.first = event;
    validateNewEvents(employeeId, &pair);
}

void EventManager::validateEditedEvents(const std::string &employeeId, EventPair *oldEvents,
                                        EventPair *newEvents)
{
    requireOut(newEvents);
    if (!newEvents->first && !newEvents->second)
        throw RetExcept(VKR_INVALID_PARAMETER);
    if (newEvents->first && newEvents->second) {
        requirePairTypes(*newEvents);
        checkEditedPairSpan(newEvents, oldEvents);
    }
    if (newEvents->first) {
        requireOldEvents(oldEvents);
        // An edit changes times, never the type.
        if (newEvents->first->EventType != oldEvents->first->EventType)
            throw RetExcept(VKR_INVALID_PARAMETER);
        checkEditedEvent(*this, employeeId, newEvents->first, oldEvents);
    }
    if (newEvents->second)
        checkEditedEvent(*this, employeeId, newEvents->second, oldEvents);
}
