/*
 * Chooses which events an edit or delete dialog acts on from the list it is handed, building
 * results through single or pair. pickEventsToEdit handles three-event lists itself and passes the
 * rest to pickOneOrTwo, which pickEventsToDelete uses alone.
 */
#include "ui/events/eventpick.h"

#include "core/eventtype.h"

namespace {

PickedEvents single(const AttendanceEvent &event)
{
    PickedEvents picked;
    picked.usable = true;
    picked.single = true;
    picked.first = event;
    return picked;
}

PickedEvents pair(const AttendanceEvent &in, const AttendanceEvent &out)
{
    PickedEvents picked;
    picked.usable = true;
    picked.single = false;
    picked.first = in;
    picked.second = out;
    return picked;
}

bool isIn(const AttendanceEvent &event)
{
    return event.EventType == VKR_EVENT_IN;
}

// The page's own lists: one event, or an event with its partner.
PickedEvents pickOneOrTwo(const std::vector<AttendanceEvent> &events)
{
    if (events.size() == 1)
        return single(events[0]);
    // Two events not in IN-then-OUT order give the second alone. For example, OUT then IN gives
    // that IN.
    if (events.size() == 2) {
        if (isIn(events[0]) && events[1].EventType == VKR_EVENT_OUT)
            return pair(events[0], events[1]);
        return single(events[1]);
    }
    // An empty list, or one with more than two events, gives the default with usable false.
    return PickedEvents();
}

} // namespace

PickedEvents pickEventsToEdit(const std::vector<AttendanceEvent> &events)
{
    // IN OUT OUT pairs the first two, and OUT IN OUT pairs the last two. OUT OUT IN is not usable.
    // The pair's second event is not checked to be an OUT.
    if (events.size() == 3) {
        if (isIn(events[0]))
            return pair(events[0], events[1]);
        if (isIn(events[1]))
            return pair(events[1], events[2]);
        return PickedEvents();
    }
    return pickOneOrTwo(events);
}

PickedEvents pickEventsToDelete(const std::vector<AttendanceEvent> &events)
{
    return pickOneOrTwo(events);
}
