#include "services/attendeddays.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/eventtype.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/argumentchecks.h"
#include "services/daywindows.h"
#include "services/schedulecache.h"
#include "services/shiftwindows.h"
#include "services/timeofday.h"

// Only the day's own employee's check-ins are looked at, so the answer for a
// day does not depend on which other events share the list: a department's
// report and each of its employees' reports agree.
//
// A shift day is at most one day before or after the check-in's date, so
// check-ins from the second day after the row's date on cannot attend it:
// the scan of a row stops there, which keeps the work per row to about two
// days of the employee's check-ins.

namespace {

// One employee's check-ins, earliest first.
using CheckIns = std::vector<std::pair<time_t, const AttendanceEvent *>>;

class AttendanceScan
{
public:
    AttendanceScan(ScheduleCache &cache, const std::vector<AttendanceEvent> &events)
        : m_cache(cache)
    {
        for (const AttendanceEvent &event : events) {
            if (event.EventType == VKR_EVENT_IN)
                m_checkIns[event.EmployeeID].emplace_back(localSeconds(event.EventTime), &event);
        }
        for (auto &[employeeId, checkIns] : m_checkIns) {
            std::stable_sort(checkIns.begin(), checkIns.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        }
    }

    bool isAttended(const EmployeeShift &day)
    {
        const auto found = m_checkIns.find(day.EmployeeID);
        if (found == m_checkIns.end())
            return false;
        const CheckIns &checkIns = found->second;

        EmployeeShift window = day;
        Shift shift;
        placeShiftWindowOnDay(m_cache, &window, &shift);
        const time_t from = localSeconds(window.FromDate);
        const time_t to =
            std::min(localSeconds(window.ToDate), localSeconds(atTimeOfDay(day.FromDate, tm{}, 2)) - 1);

        auto it = std::lower_bound(checkIns.begin(), checkIns.end(), from,
                                   [](const auto &entry, time_t secs) { return entry.first < secs; });
        for (; it != checkIns.end() && it->first <= to; ++it) {
            const AttendanceEvent &in = *it->second;
            if (!isInTimeWindow(shift.Min, shift.Max, in.EventTime))
                continue;
            if (isSameDate(shiftDay(day.StartShift, day.EndShift, shift, in.EventTime), day.FromDate))
                return true;
        }
        return false;
    }

private:
    ScheduleCache &m_cache;
    std::unordered_map<std::string, CheckIns> m_checkIns;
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

void removeDaysNotEndedBy(std::vector<EmployeeShift> *days, const struct tm &now)
{
    requireOut(days);
    const time_t nowSecs = localSeconds(now);
    std::vector<EmployeeShift> kept;
    for (const EmployeeShift &day : *days) {
        const int overMidnight = compareTimeOfDay(day.EndShift, day.StartShift) <= 0 ? 1 : 0;
        if (localSeconds(atTimeOfDay(day.FromDate, day.EndShift, overMidnight)) <= nowSecs)
            kept.push_back(day);
    }
    days->swap(kept);
}
