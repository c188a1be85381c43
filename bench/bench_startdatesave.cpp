// The employee editor's OK on a start date moved a year later, on a company
// of 500 employees with 3 years of events, day and night shifts and
// absences: the employee's first year of events, dated shift rows and
// absence rows go.
//
//     build/bench/bench_startdatesave [--benchmark_filter=...]
//
// Both runs read what the questions read. Old: the rows trimmed and each
// event deleted on its own at once, then the row, then the copies in the
// events, each its own write. New: everything in the one transaction of the
// row, each event and row deleted only where still as read.
//
// Measured on the shared 8-core machine (load average 8 to 11), medians of
// 5, real time, 472 events deleted, two runs:
//                          old                 new
//   StartDateSave          86.5 ms, 1137 ms    37.6 ms, 49.4 ms
// Old commits once per event, so it follows the disk's other load.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>

#include "benchsupport.h"
#include "core/attendanceevent.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/employeeedit.h"
#include "core/eventtype.h"
#include "core/metatypes.h"
#include "core/timehelpers.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"
#include "storage/connectionpool.h"
#include "storage/eventstorage.h"
#include "syntheticcompany.h"
#include "ui/people/assignmenttrim.h"

namespace {

constexpr int employees = 500;
constexpr unsigned rowMask = 1 | 2;

SyntheticCompany company;
QDate firstDay;
std::string editedId;

struct tm localDay(const QDate &date)
{
    return qDateTimeToTm(QDateTime(date, QTime(0, 0)));
}

Employee readEmployee()
{
    Employee employee;
    employeeDB->getEmployee(editedId, &employee);
    return employee;
}

// What the two questions read and agree to, as the editor gathers it.
StartDateCleanup readCleanup(const struct tm &oldStart, const struct tm &newStart)
{
    StartDateCleanup cleanup;
    const struct tm dayBefore = addDaysToTm(newStart, -1);
    ShiftManager::getDatedShiftAssignments(editedId, &cleanup.removedShiftRows, oldStart, dayBefore, true);
    ExceptionManager::getExceptionAssignments(editedId, &cleanup.removedAbsenceRows, oldStart, dayBefore);
    cleanup.trimmedShiftRows = trimmedAssignments(cleanup.removedShiftRows, newStart);
    cleanup.trimmedAbsenceRows = trimmedAssignments(cleanup.removedAbsenceRows, newStart);
    const struct tm lastSecondBefore = addSecsToTm(newStart, -1);
    eventDB->getEvents(editedId, &cleanup.removedEvents, 0, -1, nullptr, &lastSecondBefore);
    if (!cleanup.removedEvents.empty() && cleanup.removedEvents.back().EventType == VKR_EVENT_IN) {
        AttendanceEvent next;
        eventDB->getNextEvent(editedId, &next, addSecsToTm(cleanup.removedEvents.back().EventTime, 1));
        if (!next.EmployeeID.empty() && next.EventType == VKR_EVENT_OUT)
            cleanup.removedEvents.push_back(next);
        else
            cleanup.eventAfterRemovedId = next.ID;
    }
    return cleanup;
}

// Puts back what a save removed and the start date it moved.
void restore(const StartDateCleanup &cleanup, const struct tm &oldStart)
{
    ShiftManager::replaceShiftAssignments(cleanup.trimmedShiftRows, cleanup.removedShiftRows);
    ExceptionManager::replaceExceptionAssignments(cleanup.trimmedAbsenceRows, cleanup.removedAbsenceRows);
    for (AttendanceEvent event : cleanup.removedEvents) {
        event.ID = 0;
        insertEventWithLock(&event);
    }
    EmployeeEdit back;
    back.shown = readEmployee();
    back.edited = back.shown.copyAsHeld();
    back.edited.StartedDay = oldStart;
    back.updateMask = rowMask;
    employeeDB->updateEditedEmployee(back);
}

template <class Save>
void runSave(benchmark::State &state, Save save)
{
    const struct tm oldStart = localDay(firstDay);
    const struct tm newStart = localDay(firstDay.addYears(1));
    long long events = 0;
    for (auto _ : state) {
        const Employee shown = readEmployee();
        const StartDateCleanup cleanup = readCleanup(oldStart, newStart);
        events = (long long)cleanup.removedEvents.size();
        save(shown, cleanup, newStart);
        state.PauseTiming();
        restore(cleanup, oldStart);
        state.ResumeTiming();
    }
    state.counters["events_deleted"] = double(events);
}

EmployeeEdit editMovingStart(const Employee &shown, const struct tm &newStart)
{
    EmployeeEdit edit;
    edit.shown = shown.copyAsHeld();
    edit.edited = shown.copyAsHeld();
    edit.edited.StartedDay = newStart;
    edit.updateMask = rowMask;
    return edit;
}

void BM_StartDateSaveOld(benchmark::State &state)
{
    runSave(state, [](const Employee &shown, const StartDateCleanup &cleanup, const struct tm &newStart) {
        ShiftManager::replaceShiftAssignments(cleanup.removedShiftRows, cleanup.trimmedShiftRows);
        ExceptionManager::replaceExceptionAssignments(cleanup.removedAbsenceRows, cleanup.trimmedAbsenceRows);
        for (const AttendanceEvent &event : cleanup.removedEvents)
            eventDB->deleteEvent(&event);
        EmployeeEdit edit = editMovingStart(shown, newStart);
        employeeDB->updateEditedEmployee(edit);
        Department department;
        departmentDB->getDepartmentById(edit.stored.DeptID, &department);
        eventDB->updateEmployeeInEvents(editedId, edit.stored.FirstName + " " + edit.stored.LastName,
                                        department.DeptName.empty() ? "Other" : department.DeptName,
                                        edit.stored.IsActive);
    });
}

void BM_StartDateSaveNew(benchmark::State &state)
{
    runSave(state, [](const Employee &shown, const StartDateCleanup &cleanup, const struct tm &newStart) {
        EmployeeEdit edit = editMovingStart(shown, newStart);
        edit.beforeStart = cleanup;
        employeeDB->updateEditedEmployee(edit);
    });
}

} // namespace

BENCHMARK(BM_StartDateSaveOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartDateSaveNew)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "No temporary folder\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (!initializeRepeatedRuns(argc, argv, 5))
        return 1;
    if (!createDatabaseFromDefault(temporary.filePath("company.sqlite"))) {
        std::fprintf(stderr, "Cannot create the database\n");
        return 1;
    }
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.lastDay = QDate::currentDate().addDays(-1);
    options.firstDay = options.lastDay.addYears(-3).addDays(1);
    options.shifts = true;
    options.absences = true;
    firstDay = options.firstDay;
    company = fillSyntheticCompany(options);
    editedId = company.employeeIds.at(10);

    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d employees over 3 years, start date moved one year later, medians of 5, ms\n", employees);
    std::printf("  %-20s old %10s   new %10s\n", "StartDateSave",
                cell(reporter.milliseconds("BM_StartDateSaveOld_median"), "%.2f").c_str(),
                cell(reporter.milliseconds("BM_StartDateSaveNew_median"), "%.2f").c_str());
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
