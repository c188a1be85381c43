#include "services/tailevents.h"

#include <map>

#include "core/employeeshift.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/daywindows.h"
#include "services/reportfailure.h"
#include "services/schedulecache.h"
#include "services/shiftwindows.h"
#include "storage/nightshiftwidening.h"
#include "storage/reportqueries.h"
#include "storage/shiftdayqueries.h"

namespace {

struct PlacedDay
{
    const EmployeeShift *day;
    EmployeeShift window;
    Shift shift;
};

// The period after to that a night shift of the period can reach into.
void tailPeriod(const tm &to, tm &start, tm &end)
{
    end = to;
    widenPeriodEndForNightShifts(&end);
    start = addSecsToTm(to, 1);
}

bool belongsToDay(PlacedDay &placed, const AttendanceEvent &event)
{
    const EmployeeShift &day = *placed.day;
    return shiftDayWeekday(day.StartShift, day.EndShift, placed.shift, event.EventTime) == day.DayOfWeek
        && isEventInDayWindow(&placed.shift, placed.window, event.EventTime);
}

// Takes over each tail event that a day of its employee (or any day, when
// byEmployee is off) holds; every day's window is placed once. A day's
// window runs to its assignment's last day in the period, so of one
// assignment's days the first holds whatever a later one would: days holds
// only the first day of each assignment.
void takeOver(ScheduleCache &cache, const std::vector<AttendanceEvent> &tail,
              const std::vector<EmployeeShift> &days, bool byEmployee, std::vector<AttendanceEvent> *events)
{
    std::map<std::string, std::vector<PlacedDay>> placedDays;
    for (const EmployeeShift &day : days) {
        PlacedDay placed{&day, day, Shift()};
        placeShiftWindowOnDay(cache, &placed.window, &placed.shift);
        placedDays[byEmployee ? day.EmployeeID : std::string()].push_back(placed);
    }
    for (const AttendanceEvent &event : tail) {
        auto found = placedDays.find(byEmployee ? event.EmployeeID : std::string());
        if (found == placedDays.end())
            continue;
        for (PlacedDay &placed : found->second) {
            if (belongsToDay(placed, event)) {
                events->push_back(event);
                break;
            }
        }
    }
}

} // namespace

void appendTailEventsOfEmployee(tm *from, tm *to, std::string employeeId, std::vector<AttendanceEvent> *events)
{
    ScheduleCache cache;
    appendTailEventsOfEmployee(cache, from, to, employeeId, events);
}

void appendTailEventsOfEmployee(ScheduleCache &cache, tm *from, tm *to, std::string employeeId,
                                std::vector<AttendanceEvent> *events)
{
    requireReportArguments(events, from, to);
    tm start;
    tm end;
    tailPeriod(*to, start, end);
    std::vector<AttendanceEvent> tail;
    selectEventsOfEmployeeInPeriod(employeeId, &start, &end, &tail);
    if (tail.empty())
        return;
    std::vector<EmployeeShift> days;
    selectFirstShiftDaysOfEmployee(employeeId, from, to, &days);
    takeOver(cache, tail, days, false, events);
}

void appendTailEventsOfDepartment(tm *from, tm *to, int deptId, std::vector<AttendanceEvent> *events)
{
    ScheduleCache cache;
    appendTailEventsOfDepartment(cache, from, to, deptId, events);
}

void appendTailEventsOfDepartment(ScheduleCache &cache, tm *from, tm *to, int deptId,
                                  std::vector<AttendanceEvent> *events)
{
    requireReportArguments(events, from, to);
    tm start;
    tm end;
    tailPeriod(*to, start, end);
    std::vector<AttendanceEvent> tail;
    selectEventsOfDepartmentInPeriod(deptId, &start, &end, &tail);
    if (tail.empty())
        return;
    std::vector<EmployeeShift> days;
    selectFirstShiftDaysOfDepartment(deptId, from, to, &days);
    takeOver(cache, tail, days, true, events);
}
