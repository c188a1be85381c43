#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core/employeeexception.h"
#include "core/exception.h"

// Paid absence time, in hundredths of hours (800 = 8 hours).

// The paid time of one assignment over the days of from..to (local) that lie
// in its period and fall on its weekday: per day the hours and minutes of
// its kind's Paid times PaidCoefficient. 0 when its kind is not in kinds.
int exceptionHoursInPeriod(const std::vector<Exception> &kinds,
                           const EmployeeException &assignment,
                           const struct tm &from, const struct tm &to);

// Adds the employee's paid absence time in from..to to total, and in the
// second form also per kind name to hoursByName. Neither clears what it
// adds to. Empty employeeId: 2; failure: 256.
void sumEmployeeExceptionHours(const std::string &employeeId,
                               const struct tm &from, const struct tm &to, double &total);
void sumEmployeeExceptionHoursByName(const std::string &employeeId,
                                     const struct tm &from, const struct tm &to,
                                     std::map<std::string, double> &hoursByName,
                                     double &total);
