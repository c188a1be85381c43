#pragma once

#include <ctime>
#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"

// Assignment rows keep DayOfWeek (1 = Monday ... 7 = Sunday) as the weekday
// of the UTC date of their FromDate, while records hold the local weekday.
// These helpers move the number between the two.

// Moves a weekday number by days, wrapping within 1..7.
int movedWeekday(int dayOfWeek, int days);

// Moves every entry by the day shift between localTime and its UTC form.
void adjustWeekdaysForUtc(const struct tm &localTime, std::vector<int> &weekdays);

// Moves row.DayOfWeek by the calendar days from reference to row.FromDate.
// Going in, row.FromDate is already UTC and reference is the local FromDate;
// going out, it is the other way round.
void moveDayOfWeek(EmployeeException &row, const struct tm &reference);
void moveDayOfWeek(EmployeeShift &row, const struct tm &reference);
