#pragma once

#include <vector>

#include "core/attendanceevent.h"

// The events an edit or delete dialog works on, picked from the list the
// events page hands over: an IN with its OUT (a pair), or one event alone.
struct PickedEvents
{
    // False for a list the page never passes; the dialog then changes nothing.
    bool usable = false;
    bool single = true;
    AttendanceEvent first;  // the pair's IN, or the single event of any type
    AttendanceEvent second; // the pair's OUT; default-constructed when single
};

// One event: that event. Two: a pair when they are an IN then an OUT,
// otherwise the second alone. Three: a pair of the first two when the first
// is an IN, else of the last two when the second is an IN. Anything else is
// not usable.
PickedEvents pickEventsToEdit(const std::vector<AttendanceEvent> &events);

// As pickEventsToEdit for one or two events; other lists are not usable.
PickedEvents pickEventsToDelete(const std::vector<AttendanceEvent> &events);
