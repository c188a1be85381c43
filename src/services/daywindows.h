#pragma once

#include <ctime>

#include "core/employeeshift.h"
#include "core/shift.h"

class ScheduleCache;

// Registration windows of scheduled day rows (one row per scheduled day:
// FromDate the day, ToDate the assignment's last day in the period).

// Reads the day's shift into shift and replaces the day's FromDate and
// ToDate by the window's start on the day and its end on the last day.
void placeShiftWindowOnDay(EmployeeShift *day, Shift *shift);
void placeShiftWindowOnDay(ScheduleCache &cache, EmployeeShift *day, Shift *shift);

// t lies in shift's window by time of day and within the placed day's span.
bool isEventInDayWindow(Shift *shift, const EmployeeShift &day, const struct tm &t);

// from <= t <= to as date-times.
bool isTimeBetween(const struct tm &from, const struct tm &to, const struct tm &t);
