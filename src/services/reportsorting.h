#pragma once

#include <vector>

#include "core/employeeshift.h"
#include "services/matchedevent.h"

// Exchange sorts of the reports; rows that compare equal may change places.

// Ascending by the calendar date of FromDate.
void sortDaysByDate(std::vector<EmployeeShift> *days);
// Ascending by event time; on one day a stored IN goes after a generated
// event.
void sortMatchedEvents(std::vector<MatchedEvent> *events);
// The swap test of sortMatchedEvents: a goes after b.
bool isMatchedEventAfter(const MatchedEvent &a, const MatchedEvent &b);
