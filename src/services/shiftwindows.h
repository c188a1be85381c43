#pragma once

#include <ctime>

#include "core/attendanceevent.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/shift.h"

class MatchedEvent;
class ScheduleCache;

// Placing a shift's registration window (Min to Max, the times in which
// events count for the shift) on real dates. A window whose Min is later in
// the day than its Max runs over midnight.

// from's day at Min and to's day at Max; a window over midnight moves from
// back a day for a day shift whose window opens the evening before, else
// moves to forward a day.
void placeWindowOnDates(const Shift &shift, struct tm &from, struct tm &to);

// A day shift (Start before End) starting before both ends of its window:
// a window over midnight then opens the evening before the shift's day.
bool windowOpensDayBefore(const Shift &shift);

// Days (-1, 0 or 1) from t's date to the day of the shift (working hours
// start to end, window in shift) that t belongs to: a night shift's events up
// to the window's end belong to the day before; of a day shift whose window
// runs over midnight, the evening's events belong to the next day when the
// window opens the evening before, and the events after midnight to the day
// before when the window closes after midnight.
int shiftDayOffset(const struct tm &start, const struct tm &end, const Shift &shift, const struct tm &t);
// That day (t's date moved by the offset, at t's time of day).
struct tm shiftDay(const struct tm &start, const struct tm &end, const Shift &shift, const struct tm &t);
// The weekday (1 = Monday) of that day.
int shiftDayWeekday(const struct tm &start, const struct tm &end, const Shift &shift, const struct tm &t);

// Reads row's shift into shift and replaces row's dates by its window placed
// on them.
void placeShiftOnDates(EmployeeShift &row, Shift &shift);
void placeShiftOnDates(ScheduleCache &cache, EmployeeShift &row, Shift &shift);
// The same on an absence row, with the shift shiftId; below 1 does nothing.
void placeShiftOnAbsenceDates(int shiftId, EmployeeException &row, Shift &shift);
void placeShiftOnAbsenceDates(ScheduleCache &cache, int shiftId, EmployeeException &row, Shift &shift);

// Places shift's window around t (Min and Max replaced by the placed
// date-times) and tests t against it and against row's dates.
bool isTimeInShiftWindow(Shift &shift, const EmployeeShift &row, const struct tm &t);
// event lies in the window of anchor's shift placed around anchor's time.
bool isInRegistrationWindow(const MatchedEvent &anchor, const AttendanceEvent &event);
bool isInRegistrationWindow(ScheduleCache &cache, const MatchedEvent &anchor, const AttendanceEvent &event);

// from <= t <= to as date-times.
bool isBetween(const struct tm &from, const struct tm &to, const struct tm &t);
