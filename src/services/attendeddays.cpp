#include "services/attendeddays.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/eventtype.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/argumentchecks.h"
#include "services/daywindows.h"
#include "services/schedulecache.h"
#include "services/shiftwindows.h"
#include "services/timeofday.h"
#include "storage/eventstorage.h"

// How this reaches the rule's result while looking at one employee's events
// per day:
//
// The rule walks the whole list for every day with a counter that grows by
// one for each event it passes over, except for check-outs while the
// counter is 0 and check-outs of the day's employee inside the day's window.
// The counter only matters when it reaches N - 1, which marks an IN of the
// day's employee as the list's last event. That happens exactly when the
// IN is the last event, the list starts with an IN, and no check-out of the
// employee inside the window came before it. Events before the list's
// first IN are check-outs the rule skips. So only the day's employee's
// events inside the window's span are looked at, found by binary search
// when that employee's events are in time order.
//
// Only an event whose shift day is the row's own date attends it. A shift
// day is at most one day before or after the event's date, so events from
// the second day after the row's date on can neither attend it nor feed a
// later event that does: the scan of a row stops there, which keeps the
// work per row to about two days of the employee's events.

namespace {

bool isIn(const AttendanceEvent &event)
{
    return event.EventType == VKR_EVENT_IN;
}

struct EmployeeEvents
{
    std::vector<size_t> indexes; // into the event list, ascending
    std::vector<time_t> seconds; // their times
    bool inTimeOrder = true;
};

class AttendanceScan
{
public:
    AttendanceScan(ScheduleCache &cache, const std::vector<AttendanceEvent> &events)
        : m_cache(cache), m_events(events)
    {
        for (size_t i = 0; i < events.size(); ++i) {
            if (m_firstIn == events.size() && isIn(events[i]))
                m_firstIn = i;
            EmployeeEvents &own = m_byEmployee[events[i].EmployeeID];
            const time_t secs = localSeconds(events[i].EventTime);
            if (!own.seconds.empty() && secs < own.seconds.back())
                own.inTimeOrder = false;
            own.indexes.push_back(i);
            own.seconds.push_back(secs);
        }
    }

    bool isAttended(const EmployeeShift &day)
    {
        auto found = m_byEmployee.find(day.EmployeeID);
        if (found == m_byEmployee.end())
            return false;
        const EmployeeEvents &own = found->second;

        EmployeeShift window = day;
        Shift shift;
        placeShiftWindowOnDay(m_cache, &window, &shift);
        const time_t from = localSeconds(window.FromDate);
        const time_t to =
            std::min(localSeconds(window.ToDate), localSeconds(atTimeOfDay(day.FromDate, tm{}, 2)) - 1);

        size_t k = 0;
        if (own.inTimeOrder)
            k = size_t(std::lower_bound(own.seconds.begin(), own.seconds.end(), from) - own.seconds.begin());
        const size_t last = m_events.size() - 1;
        std::optional<size_t> previousIn;
        bool outSeen = false;
        for (; k < own.indexes.size(); ++k) {
            const size_t index = own.indexes[k];
            const time_t secs = own.seconds[k];
            if (secs > to) {
                if (own.inTimeOrder)
                    break;
                continue;
            }
            if (secs < from || index < m_firstIn)
                continue;
            const AttendanceEvent &event = m_events[index];
            if (!isInTimeWindow(shift.Min, shift.Max, event.EventTime))
                continue;
            const bool onDay =
                isSameDate(shiftDay(day.StartShift, day.EndShift, shift, event.EventTime), day.FromDate);
            if (isIn(event)) {
                if (index == last && m_firstIn == 0 && !outSeen)
                    return lastInAttends(event, shift) && onDay;
                previousIn = index;
                continue;
            }
            if (previousIn && !m_events[*previousIn].Hash.empty()
                && isInTimeWindow(shift.Min, shift.Max, m_events[*previousIn].EventTime) && onDay)
                return true;
            outSeen = true;
        }
        return false;
    }

private:
    // The list's last event, an IN: attended while it is recent and no event
    // is stored after it, or when the next stored event falls in the window
    // before its end.
    bool lastInAttends(const AttendanceEvent &event, const Shift &shift)
    {
        if (!m_next) {
            std::vector<AttendanceEvent> next;
            selectEventsAfter(event, 1, &next);
            m_next = next;
            m_now = currentLocalTm();
        }
        if (m_next->empty())
            return tmDiffSecs(event.EventTime, m_now) < 86400;
        const AttendanceEvent &next = m_next->front();
        const int dayOffset = compareTimeOfDay(shift.Min, shift.Max) > 0 ? 1 : 0;
        const struct tm windowEnd = atTimeOfDay(event.EventTime, shift.Max, dayOffset);
        return tmDiffSecs(next.EventTime, windowEnd) < 0
            && isInTimeWindow(shift.Min, shift.Max, next.EventTime);
    }

    ScheduleCache &m_cache;
    const std::vector<AttendanceEvent> &m_events;
    std::unordered_map<std::string, EmployeeEvents> m_byEmployee;
    size_t m_firstIn = m_events.size();
    std::optional<std::vector<AttendanceEvent>> m_next;
    struct tm m_now {};
};

} // namespace

void removeAttendedDays(std::vector<EmployeeShift> *days, const std::vector<AttendanceEvent> &events)
{
    ScheduleCache cache;
    removeAttendedDays(cache, days, events);
}

void removeAttendedDays(ScheduleCache &cache, std::vector<EmployeeShift> *days,
                        const std::vector<AttendanceEvent> &events)
{
    requireOut(days);
    if (events.empty())
        return;
    AttendanceScan scan(cache, events);
    std::vector<EmployeeShift> kept;
    for (const EmployeeShift &day : *days) {
        if (!scan.isAttended(day))
            kept.push_back(day);
    }
    days->swap(kept);
}
