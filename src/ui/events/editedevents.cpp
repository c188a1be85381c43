/*
 * Writes an edit in steps, each validated by the event service before the write that follows it.
 * writeEditedEvents picks one of two orders. In the normal order, both events are validated
 * together, the IN is written (with the OUT when it is a pair), and then the OUT is written if it
 * moved alone. When the new IN lands exactly on the stored OUT's second, the OUT is moved first.
 * Every write marks both new copies edited.
 */
#include "ui/events/editedevents.h"

#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/eventpair.h"

namespace {

bool timeChanged(const AttendanceEvent &edited, const AttendanceEvent &stored)
{
    // Comparison is to the second, so a change in tm_isdst alone does not count as a change.
    return tmDiffSecs(edited.EventTime, stored.EventTime) != 0;
}

void markEdited(EditedEvents &events)
{
    events.newIn.IsEdited = 1;
    events.newOut.IsEdited = 1;
}

// Null slots take no part in the rules.
void validate(const std::string &employeeId, AttendanceEvent *oldIn, AttendanceEvent *oldOut,
              AttendanceEvent *newIn, AttendanceEvent *newOut)
{
    EventPair stored;
    stored.first = oldIn;
    stored.second = oldOut;
    EventPair edited;
    edited.first = newIn;
    edited.second = newOut;
    eventDB->validateEditedEvents(employeeId, &stored, &edited);
}

// Example: stored IN 08:00 and OUT 17:00, edited to IN 17:00 and OUT 18:00. The OUT is validated
// and written at 18:00 first, then the IN is validated against the new OUT and written at 17:00.
void writeInMovedOntoOut(const std::string &employeeId, EditedEvents &events)
{
    validate(employeeId, &events.oldOut, nullptr, nullptr, &events.newOut);
    if (timeChanged(events.newOut, events.oldOut)) {
        markEdited(events);
        eventDB->updateEvent(&events.newOut);
    }
    validate(employeeId, &events.oldIn, nullptr, &events.newIn, &events.newOut);
    if (timeChanged(events.newIn, events.oldIn)) {
        markEdited(events);
        eventDB->updateEvent(&events.newIn);
    }
}

} // namespace

void writeEditedEvents(const std::string &employeeId, EditedEvents &events)
{
    // The test applies only to pairs, and only when the new IN equals the stored OUT to the
    // second.
    if (!events.single && tmDiffSecs(events.newIn.EventTime, events.oldOut.EventTime) == 0) {
        writeInMovedOntoOut(employeeId, events);
        return;
    }
    if (events.single)
        validate(employeeId, &events.oldIn, nullptr, &events.newIn, nullptr);
    else
        validate(employeeId, &events.oldIn, &events.oldOut, &events.newIn, &events.newOut);

    // A moved IN also writes the OUT of a pair, so both stored rows carry IsEdited.
    if (timeChanged(events.newIn, events.oldIn)) {
        markEdited(events);
        eventDB->updateEvent(&events.newIn);
        if (!events.single)
            eventDB->updateEvent(&events.newOut);
    }
    // This covers an OUT that moved while its IN stayed where it was.
    if (!events.single && timeChanged(events.newOut, events.oldOut)) {
        markEdited(events);
        eventDB->updateEvent(&events.newOut);
    }
}
