// The absence computation and the matching over a department: cost per day
// row and per event should stay flat as the department grows.
//
//     build/bench/bench_attendeddays

#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>

#include "core/attendanceevent.h"
#include "core/employee.h"
#include "core/employeeshift.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/attendancecomputation.h"
#include "services/attendeddays.h"
#include "services/schedulecache.h"
#include "storage/connectionpool.h"
#include "storage/employeestorage.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"
#include "syntheticcompany.h"

namespace {

const QDate firstDay(2023, 1, 2); // a Monday
const int periodDays = 91;

struct tm at(const QDate &d, int hour, int minute = 0, int second = 0)
{
    return qDateTimeToTm(QDateTime(d, QTime(hour, minute, second)));
}

struct tm timeOfDay(int hour)
{
    return at(QDate(2020, 1, 15), hour);
}

// A database with one day shift, in a folder that lives as long as the
// program.
const Shift &dayShift()
{
    // The function statics are set up once, on the first call, and both benchmarks share them. The
    // folder is declared before the shift, so the database file exists when the lambda calls
    // createDatabaseFromDefault and insertShift.
    static QTemporaryDir folder;
    static Shift shift = [] {
        createDatabaseFromDefault(folder.filePath("bench.sqlite"));
        Shift s;
        s.Name = "Day";
        s.Start = timeOfDay(8);
        s.End = timeOfDay(17);
        s.Min = timeOfDay(7);
        s.Max = timeOfDay(18);
        s.RoundTo = 15;
        s.RoundDownIn = 5;
        s.RoundDownOut = 5;
        insertShift(&s);
        return s;
    }();
    return shift;
}

EmployeeShift assignmentRow(const std::string &employeeId, const Shift &shift, const QDate &from,
                            const QDate &to, int weekday)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = shift.ID;
    row.FromDate = at(from, 0);
    row.ToDate = at(to, 23, 59, 59);
    row.DayOfWeek = weekday;
    row.Enabled = 1;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    row.ShiftName = shift.Name;
    return row;
}

// Day rows Monday to Friday for every employee, and an IN and an OUT on most
// of those days, ordered by employee and time as the report reads them.
void makeDepartment(int employees, std::vector<EmployeeShift> &days, std::vector<AttendanceEvent> &events)
{
    const Shift &shift = dayShift();
    // The seed is fixed, so the same size always yields the same rows and events, and runs can be
    // compared with each other.
    std::mt19937 random(7);
    const QDate lastDay = firstDay.addDays(periodDays - 1);
    for (int e = 0; e < employees; ++e) {
        const std::string id = "E" + std::to_string(10000 + e);
        for (QDate d = firstDay; d <= lastDay; d = d.addDays(1)) {
            // QDate counts Monday as 1 and Sunday as 7, so this skips Saturday and Sunday.
            if (d.dayOfWeek() > 5)
                continue;
            // Each weekday gets its own row running from that day to the period's end. 91 days
            // from Monday 2 January make exactly 13 weeks, so each employee gets 65 rows.
            days.push_back(assignmentRow(id, shift, d, lastDay, d.dayOfWeek()));
            // About one weekday in twenty keeps its day row but gets no events.
            if (random() % 20 == 0)
                continue;
            AttendanceEvent in;
            in.ID = int(events.size()) + 1;
            in.EmployeeID = id;
            in.Hash = "h" + std::to_string(in.ID);
            in.EventTime = at(d, 7, 30 + int(random() % 40));
            events.push_back(in);
            // The OUT copies the IN's employee, then takes the next ID, its own hash and EventType
            // 1. IDs come from events.size(), so they stay consecutive and unique across the whole
            // department.
            AttendanceEvent out = in;
            out.ID += 1;
            out.Hash = "h" + std::to_string(out.ID);
            out.EventType = 1;
            out.EventTime = at(d, 16, 30 + int(random() % 60));
            events.push_back(out);
        }
    }
}

void removeAttendedDaysOfDepartment(benchmark::State &state)
{
    std::vector<EmployeeShift> days;
    std::vector<AttendanceEvent> events;
    makeDepartment(int(state.range(0)), days, events);
    for (auto _ : state) {
        // removeAttendedDays edits the vector in place. Each iteration works on a fresh copy, so
        // every iteration starts from all the rows.
        std::vector<EmployeeShift> left = days;
        removeAttendedDays(&left, events);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["day rows"] = double(days.size());
    // The iteration-invariant rate divides the count by the time, and kInvert flips it, so this
    // counter reads as time per day row.
    state.counters["per day row"] =
        benchmark::Counter(double(days.size()), benchmark::Counter::kIsIterationInvariantRate
                                                    | benchmark::Counter::kInvert);
}

void matchEmployeesForReport(benchmark::State &state)
{
    const int employees = int(state.range(0));
    std::vector<EmployeeShift> days;
    std::vector<AttendanceEvent> events;
    makeDepartment(employees, days, events);
    // Employees and their rows stay stored between calls, and this count survives with them. A
    // larger argument only inserts the employees not yet stored: after the call with 10, the call
    // with 50 inserts E10010 through E10049.
    static int stored = 0;
    const QDate lastDay = firstDay.addDays(periodDays - 1);
    for (; stored < employees; ++stored) {
        Employee employee;
        employee.EmployeeID = "E" + std::to_string(10000 + stored);
        employee.FirstName = "F";
        employee.LastName = "L";
        employee.Birthday = at(QDate(1990, 1, 1), 0);
        employee.StartedDay = at(QDate(2020, 1, 1), 0);
        insertEmployee(employee);
        std::vector<EmployeeShift> rows;
        for (int weekday = 1; weekday <= 5; ++weekday)
            rows.push_back(assignmentRow(employee.EmployeeID, dayShift(), firstDay, lastDay, weekday));
        insertEmployeeShifts(rows);
    }
    // One group of events per employee, as the department report cuts them.
    std::vector<std::vector<AttendanceEvent>> groups;
    // Grouping only compares neighbouring events, which works because makeDepartment appends every
    // event of one employee before the next.
    for (const AttendanceEvent &event : events) {
        // groups.back() is never empty here, because each new group gets an event pushed right
        // after it is made.
        if (groups.empty() || groups.back().front().EmployeeID != event.EmployeeID)
            groups.emplace_back();
        groups.back().push_back(event);
    }
    tm from = at(firstDay, 0);
    tm to = at(lastDay, 23, 59, 59);
    usingShift = true;
    for (auto _ : state) {
        // A fresh cache each iteration means every iteration starts cold, while the employees
        // within one iteration share the cache.
        ScheduleCache cache;
        for (const std::vector<AttendanceEvent> &group : groups) {
            std::vector<MatchedEvent> matched;
            // from and to cover the whole period, the same span as the stored weekday rows.
            matchEventsForReport(cache, &matched, group, group.front().EmployeeID, &from, &to);
            benchmark::DoNotOptimize(matched.data());
        }
    }
    state.counters["per event"] = benchmark::Counter(double(events.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}

} // namespace

// The sizes show whether the cost per day row stays flat as the department grows.
BENCHMARK(removeAttendedDaysOfDepartment)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
// The largest size must not exceed what the stored-employee count assumes. Only employees below it
// are inserted, and the groups are built for all of them.
BENCHMARK(matchEmployeesForReport)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
