#pragma once

#include <string>
#include <unordered_set>

// Events stored since an earlier look, by their ID, which only grows: cheap
// on any number of events. Throw soci::soci_error.

// The highest event ID stored; 0 without events.
long long highestEventId();
// The employees of the events stored with an ID above eventId.
std::unordered_set<std::string> employeesWithEventsAbove(long long eventId);
