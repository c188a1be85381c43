#pragma once

#include <string>
#include <vector>

#include "core/attendanceevent.h"

// The events that the selected rows of the events page stand for, each
// with its partner: an OUT follows the event before it (on the page, or
// read from the stored events when the OUT opens the page); an IN is
// followed by the OUT after it (on the page, or read when the IN closes the
// page). pageEvents are the page's events in time order; positions are the
// selected rows' places among them, in the order of the selection. A pair
// whose two rows are both selected is listed twice.
std::vector<AttendanceEvent> eventsWithPartners(const std::string &employeeId,
                                                const std::vector<AttendanceEvent> &pageEvents,
                                                const std::vector<int> &positions);
