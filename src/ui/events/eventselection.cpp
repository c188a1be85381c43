/*
 * For each selected row position, appends that event together with its partner, in selection
 * order. A partner off the page is read from eventDB with getPreviousEvent or getNextEvent around
 * the event's time. Positions outside the page are skipped.
 */
#include "ui/events/eventselection.h"

#include "core/eventtype.h"
#include "services/datainterfaces.h"

namespace {

void appendWithPartner(const std::string &employeeId, const std::vector<AttendanceEvent> &pageEvents,
                       size_t position, std::vector<AttendanceEvent> &out)
{
    const AttendanceEvent &event = pageEvents.at(position);
    // An OUT's partner comes before it. On the page, the row before is taken whatever its type. An
    // empty EmployeeID from the read means no earlier event exists, and the OUT goes alone.
    if (event.EventType == VKR_EVENT_OUT) {
        if (position > 0) {
            out.push_back(pageEvents[position - 1]);
        } else {
            AttendanceEvent previous;
            eventDB->getPreviousEvent(employeeId, &previous, event.EventTime);
            if (!previous.EmployeeID.empty())
                out.push_back(previous);
        }
        out.push_back(event);
        return;
    }

    // Any type other than OUT is treated as the opening event. The following event joins only when
    // it is an OUT.
    out.push_back(event);
    if (position + 1 == pageEvents.size()) {
        AttendanceEvent next;
        eventDB->getNextEvent(employeeId, &next, event.EventTime);
        // A read event is added only when one was found and it is an OUT.
        if (!next.EmployeeID.empty() && next.EventType == VKR_EVENT_OUT)
            out.push_back(next);
    } else if (pageEvents[position + 1].EventType == VKR_EVENT_OUT) {
        out.push_back(pageEvents[position + 1]);
    }
}

} // namespace

std::vector<AttendanceEvent> eventsWithPartners(const std::string &employeeId,
                                                const std::vector<AttendanceEvent> &pageEvents,
                                                const std::vector<int> &positions)
{
    std::vector<AttendanceEvent> events;
    for (int position : positions) {
        // Negative or past-the-end positions are dropped. For example, positions {0, 5} on a
        // three-event page keep only 0.
        if (position >= 0 && size_t(position) < pageEvents.size())
            appendWithPartner(employeeId, pageEvents, size_t(position), events);
    }
    return events;
}
