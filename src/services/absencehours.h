#pragma once

#include <ctime>
#include <map>
#include <string>

class ScheduleCache;

// sumEmployeeExceptionHours and sumEmployeeExceptionHoursByName of the
// storage, with the absence kinds and the employee's assignments read
// through the report's cache: the attendance and the working-hour report of
// one call read them once. Empty employeeId: 2; failure: 256.
void sumEmployeeExceptionHours(ScheduleCache &cache, const std::string &employeeId, const struct tm &from,
                               const struct tm &to, double &total);
void sumEmployeeExceptionHoursByName(ScheduleCache &cache, const std::string &employeeId,
                                     const struct tm &from, const struct tm &to,
                                     std::map<std::string, double> &hoursByName, double &total);
