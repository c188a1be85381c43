#pragma once

#include <ctime>
#include <optional>
#include <vector>

#include <QDate>

#include "core/employeeshift.h"
#include "core/shifthours.h"

// On which days two dated shift rows of one employee collide. A row applies
// on each day of its weekday (DayOfWeek, 1 Monday .. 7 Sunday) whose local
// calendar date lies within FromDate..ToDate; times of day do not count.
// Worked out from the weekdays and date ranges, not day by day.

// A run of calendar days, both ends included.
struct DayRange
{
    QDate first;
    QDate last;
};

// Whether first..last holds a day of weekday.
bool holdsWeekday(QDate first, QDate last, int weekday);

// The days D on which earlier applies while later applies on D + 1: the
// range of D that holds them all (each day of earlier's weekday in it is
// such a D); none when there is no such day.
std::optional<DayRange> daysBeforeNextRow(const EmployeeShift &earlier, const EmployeeShift &later);

// whole without the days of cuts, in order.
std::vector<DayRange> rangesWithout(const DayRange &whole, const std::vector<DayRange> &cuts);

// The days of mine on which other (a row of another shift of the same
// employee) collides with it: both apply on the day and meeting.sameDay, or
// mine applies on the day and other on the next with meeting.runsIntoOther,
// or other applies on the day before with meeting.otherRunsInto. Each range
// holds a day of mine's weekday.
std::vector<DayRange> collidingDays(const EmployeeShift &mine, const EmployeeShift &other,
                                    const HoursMeeting &meeting);

// row without the days of cuts: its parts before, between and after them
// that hold a day of its weekday. A part keeps the row's FromDate (ToDate)
// where it starts (ends) with the row; its other end is 00:00:00 of its
// first or 23:59:59 of its last day.
std::vector<EmployeeShift> rowWithoutDays(const EmployeeShift &row, const std::vector<DayRange> &cuts);
