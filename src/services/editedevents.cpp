/*
 * Validates and writes an edited attendance event or IN/OUT pair through a caller-given write,
 * checking each new time against the event rules first. validate packs old and new slots into
 * EventPairs for rules.validateEditedEvents. writeInMovedOntoOut orders the writes when the new IN
 * lands on the old OUT's second.
 */
#include "services/editedevents.h"

#include "core/timehelpers.h"
#include "services/ieventdb.h"

namespace {

bool timeChanged(const AttendanceEvent &edited, const AttendanceEvent &stored)
{
    // Only the time decides whether an event changed, compared to the second.
    return tmDiffSecs(edited.EventTime, stored.EventTime) != 0;
}

// Null slots take no part in the rules.
void validate(IEventDB &rules, const std::string &employeeId, AttendanceEvent *oldIn, AttendanceEvent *oldOut,
              AttendanceEvent *newIn, AttendanceEvent *newOut)
{
    EventPair stored;
    stored.first = oldIn;
    stored.second = oldOut;
    EventPair edited;
    edited.first = newIn;
    edited.second = newOut;
    rules.validateEditedEvents(employeeId, &stored, &edited);
}

void writeInMovedOntoOut(IEventDB &rules, const std::string &employeeId, EditedEvents &events,
                         const EditedEventWrite &write)
{
    validate(rules, employeeId, &events.oldOut, nullptr, nullptr, &events.newOut);
    write(events.oldOut, events.newOut);
    // The rules read the OUT at its new place, inside the same transaction.
    validate(rules, employeeId, &events.oldIn, nullptr, &events.newIn, &events.newOut);
    write(events.oldIn, events.newIn);
}

} // namespace

void writeEditedEvents(IEventDB &rules, const std::string &employeeId, EditedEvents &events,
                       const EditedEventWrite &write)
{
    const bool inChanged = timeChanged(events.newIn, events.oldIn);
    // Example: shown IN 08:00 and OUT 17:00 are edited to IN 17:00 and OUT 18:00. The new IN meets
    // the shown OUT's second, so the OUT is validated and written first.
    if (!events.single && tmDiffSecs(events.newIn.EventTime, events.oldOut.EventTime) == 0) {
        writeInMovedOntoOut(rules, employeeId, events, write);
        return;
    }
    if (events.single)
        validate(rules, employeeId, &events.oldIn, nullptr, &events.newIn, nullptr);
    else
        validate(rules, employeeId, &events.oldIn, &events.oldOut, &events.newIn, &events.newOut);

    if (inChanged)
        write(events.oldIn, events.newIn);
    if (!events.single && (inChanged || timeChanged(events.newOut, events.oldOut)))
        write(events.oldOut, events.newOut);
}
