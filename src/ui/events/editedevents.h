#pragma once

#include <string>

#include "core/attendanceevent.h"

// The events of an edit: as stored and as they will be written. The new
// copies start as the stored ones; only their times change. A single event
// sits in the IN slots whatever its type.
struct EditedEvents
{
    bool single = true;
    AttendanceEvent oldIn;
    AttendanceEvent oldOut;
    AttendanceEvent newIn;
    AttendanceEvent newOut;
};

// Validates the new times with the event service and writes the events that
// changed, marking both new events edited. An IN moved onto the stored OUT's
// second is written after the OUT has left it. A refusal stops the sequence;
// what was written before it stays. The written events get their new Hash,
// so a later write in the sequence finds their rows.
void writeEditedEvents(const std::string &employeeId, EditedEvents &events);
