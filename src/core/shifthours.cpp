#include "core/shifthours.h"

namespace {

// The clock reading alone: no date, so no daylight-saving change of some
// day moves it.
int secondOfDay(const struct tm &t)
{
    return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

// Whether t lies in start..end with the start counted and the end not; an
// empty window (start equal to end) holds nothing.
bool inWindowFromStart(int t, int start, int end)
{
    if (start <= end)
        return start <= t && t < end;
    return t >= start || t < end;
}

} // namespace

bool shiftWindowsOverlap(struct tm start1, struct tm end1, struct tm start2, struct tm end2)
{
    const int s1 = secondOfDay(start1), e1 = secondOfDay(end1);
    const int s2 = secondOfDay(start2), e2 = secondOfDay(end2);
    if (s1 == s2 && e1 == e2)
        return true;
    // Time both windows share begins where one of them starts, inside the
    // other; a window that starts where the other ends only touches it.
    return inWindowFromStart(s2, s1, e1) || inWindowFromStart(s1, s2, e2);
}

bool spillsPast(const struct tm &t, const struct tm &start, const struct tm &end)
{
    return secondOfDay(start) > secondOfDay(end) && secondOfDay(t) < secondOfDay(end);
}

HoursMeeting hoursMeeting(const struct tm &start, const struct tm &end, const struct tm &otherStart,
                          const struct tm &otherEnd)
{
    HoursMeeting meeting;
    meeting.sameDay = shiftWindowsOverlap(start, end, otherStart, otherEnd);
    meeting.runsIntoOther = spillsPast(otherStart, start, end);
    meeting.otherRunsInto = spillsPast(start, otherStart, otherEnd);
    return meeting;
}
