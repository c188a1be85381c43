#pragma once

#include <functional>
#include <string>

#include "core/attendanceevent.h"

class IEventDB;

// The events of an edit: as shown and as they will be written. The new
// copies start as the shown ones; only their times change. A single event
// sits in the IN slots whatever its type.
struct EditedEvents
{
    bool single = true;
    AttendanceEvent oldIn;
    AttendanceEvent oldOut;
    AttendanceEvent newIn;
    AttendanceEvent newOut;
};

// Writes one event over the row shown; edited takes the Hash written.
using EditedEventWrite = std::function<void(const AttendanceEvent &shown, AttendanceEvent &edited)>;

// Validates the new times with rules and writes the events that changed, each
// over its shown row: the IN when its time changed, the OUT of a pair when
// either time changed (a pair is marked edited as a whole). An IN moved onto
// the shown OUT's second is written after the OUT has left it. The caller
// holds one write transaction around the call, so a refusal anywhere leaves
// nothing written once it rolls back.
void writeEditedEvents(IEventDB &rules, const std::string &employeeId, EditedEvents &events,
                       const EditedEventWrite &write);
