#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "services/matchedevent.h"

class ScheduleCache;

// Marks the matched events that the employee's absence assignments in
// from..to cover with the absence kind's name, work coefficient and overtime
// flags. A check-out takes the kind of the check-in it belongs to.
void getExceptionDays(const std::string &employeeId, std::vector<MatchedEvent> &rows,
                      const struct tm &from, const struct tm &to);
void getExceptionDays(ScheduleCache &cache, const std::string &employeeId,
                      std::vector<MatchedEvent> &rows, const struct tm &from, const struct tm &to);
