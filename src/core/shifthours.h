#pragma once

#include <ctime>

// How the working hours of two shifts meet, by time of day only: a shift
// runs from its start to its end, over midnight when its start is later
// than its end. One rule for every check of two shifts of one employee.

// Whether two working-hour windows share some time of day. Windows that
// only touch (one ends when the other starts, 00:00 included) do not
// overlap; equal windows do.
bool shiftWindowsOverlap(struct tm start1, struct tm end1, struct tm start2, struct tm end2);

// True when the shift start..end runs overnight and t lies before its end:
// a shift of the next day starting at t begins while it still runs.
bool spillsPast(const struct tm &t, const struct tm &start, const struct tm &end);

// How the hours of a row's shift meet those of another shift.
struct HoursMeeting
{
    bool sameDay = false;       // on one day the hours overlap
    bool runsIntoOther = false; // its night runs past the other's start next day
    bool otherRunsInto = false; // the other's night runs past its start next day

    bool any() const { return sameDay || runsIntoOther || otherRunsInto; }
};

// How the shift start..end meets the shift otherStart..otherEnd.
HoursMeeting hoursMeeting(const struct tm &start, const struct tm &end, const struct tm &otherStart,
                          const struct tm &otherEnd);
