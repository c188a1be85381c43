// The page and dialog writes that now go over the rows as they are stored,
// old against new, on a company of 1,000 employees with day and night
// shifts, their dated assignments over January 2024 and default weekly rows:
//
//     build/bench/bench_rowasshown [--benchmark_filter=...]
//
// - EditEmployee: the employee editor's OK on one employee without a
//   weekday change. Old: the whole row with the photo, every default row
//   deleted and stored again. New: the changed field over the row as read
//   in the same transaction, nothing else.
// - ActiveToggle: the employees page's Active column. Old: the page's whole
//   copy of the row. New: the flag where it still holds the shown value.
// - DeleteDepartment: a department of 100 employees deleted with its members
//   moved to no department (the copies in their events, the same for both,
//   left out). Old: each member's whole row, then the department. New: one
//   transaction.
// - ApplyDefaultShifts: "clear" over every employee's dated rows of January
//   (5,000 rows deleted and 5,000 stored). Old: the deletes by value. New:
//   the same, each delete required to meet its row.
// - ShiftListRefill: the shifts page's read. Old: the shifts. New: the
//   shifts with each one's digest of its row, its rules and its default
//   weekly rows (5,000 in all), in one read transaction.
// - DeleteShift: a shift with a rule and 100 default rows deleted from the
//   page. Old: the dated rows counted, then the delete by ID. New: the
//   digest checked and the delete in one write transaction.
//
// Measured on the shared 8-core machine (load average 8 to 9), medians of
// 5, real time:
//                          old        new
//   EditEmployee           1.65 ms    0.68 ms
//   ActiveToggle           0.41 ms    0.39 ms
//   DeleteDepartment       54.3 ms    1.36 ms
//   ApplyDefaultShifts     192 ms     167 ms  (run to run spread about 20%)
// and, load average 13:
//   ShiftListRefill        0.03 ms    9.42 ms
//   DeleteShift            1.32 ms    1.66 ms
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <soci/soci.h>

#include <QCoreApplication>

#include "benchsupport.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/employeeedit.h"
#include "core/metatypes.h"
#include "core/timehelpers.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/idepartmentdb.h"
#include "services/iemployeedb.h"
#include "services/shiftmanager.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"

namespace {

constexpr int employees = 1000;
constexpr int departmentMembers = 100;
constexpr unsigned rowMask = 1 | 2;
constexpr unsigned photoMask = 8;

SyntheticCompany company;

Employee readEmployee(const std::string &id)
{
    Employee employee;
    employeeDB->getEmployee(id, &employee);
    return employee;
}

void BM_EditEmployeeOld(benchmark::State &state)
{
    Employee record = readEmployee(company.employeeIds[10]);
    std::vector<EmployeeShift> defaults;
    ShiftManager::getDefaultShifts(record.EmployeeID, &defaults);
    int round = 0;
    for (auto _ : state) {
        record.FirstName = ++round % 2 ? "Ada" : "Bea";
        ShiftManager::deleteDefaultShifts(record.EmployeeID);
        ShiftManager::assignShifts(defaults);
        employeeDB->updateEmployee(&record, rowMask | photoMask);
    }
}

void BM_EditEmployeeNew(benchmark::State &state)
{
    EmployeeEdit edit;
    edit.shown = readEmployee(company.employeeIds[10]);
    edit.updateMask = rowMask;
    int round = 0;
    for (auto _ : state) {
        edit.edited = edit.shown.copyAsHeld();
        edit.edited.FirstName = ++round % 2 ? "Ada" : "Bea";
        employeeDB->updateEditedEmployee(edit);
        edit.shown = edit.stored.copyAsHeld();
    }
}

void BM_ActiveToggleOld(benchmark::State &state)
{
    Employee record = readEmployee(company.employeeIds[20]);
    for (auto _ : state) {
        record.IsActive = record.IsActive ? 0 : 1;
        employeeDB->updateEmployee(&record, 1);
    }
}

void BM_ActiveToggleNew(benchmark::State &state)
{
    Employee shown = readEmployee(company.employeeIds[20]);
    for (auto _ : state) {
        const int flipped = shown.IsActive ? 0 : 1;
        employeeDB->updateEmployeeActive(shown, flipped);
        shown.IsActive = flipped;
    }
}

// A department "Bench" whose members are the first 100 employees.
Department prepareDepartment()
{
    Department department;
    department.DeptName = "Bench";
    departmentDB->addDepartment(&department);
    departmentDB->getDepartmentByName("Bench", &department);
    soci::session sql(getConnectionPool());
    sql << "update Employees set DeptID = :id where AutoID in (select AutoID from Employees order by AutoID limit "
               + std::to_string(departmentMembers) + ")",
        soci::use(department.ID, "id");
    return department;
}

void BM_DeleteDepartmentOld(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const Department department = prepareDepartment();
        state.ResumeTiming();
        std::vector<Employee> members;
        employeeDB->getEmployees(department.ID, &members);
        for (Employee &member : members) {
            member.DeptID = 0;
            employeeDB->updateEmployee(&member, 1);
        }
        departmentDB->deleteDepartment(department.DeptName);
    }
}

void BM_DeleteDepartmentNew(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const Department department = prepareDepartment();
        state.ResumeTiming();
        std::vector<Employee> moved;
        departmentDB->deleteDepartmentMovingEmployees(department, &moved);
        if (int(moved.size()) != departmentMembers)
            state.SkipWithError("not every member moved");
    }
}

// Every employee's dated rows of January, and the default rows made dated
// over the month as Apply Default Shifts makes them.
struct DefaultJob
{
    std::vector<EmployeeShift> dated;
    std::vector<EmployeeShift> defaults;
};

DefaultJob readDefaultJob()
{
    DefaultJob job;
    const struct tm from = qDateTimeToTm(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    const struct tm to = qDateTimeToTm(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
    for (const std::string &id : company.employeeIds) {
        std::vector<EmployeeShift> own;
        ShiftManager::getDatedShiftAssignments(id, &own, from, to, false);
        job.dated.insert(job.dated.end(), own.begin(), own.end());
        std::vector<EmployeeShift> defaults;
        ShiftManager::getDefaultShiftRows(&defaults, id);
        for (EmployeeShift &row : defaults) {
            row.FromDate = from;
            row.ToDate = to;
            row.Enabled = 1;
            job.defaults.push_back(row);
        }
    }
    return job;
}

// Each iteration clears what the one before stored and stores it back, in
// turns, so both sets stay of the same size.
template <class Replace>
void runDefaultJob(benchmark::State &state, Replace replace)
{
    const DefaultJob job = readDefaultJob();
    bool forth = true;
    for (auto _ : state) {
        if (forth)
            replace(job.dated, job.defaults);
        else
            replace(job.defaults, job.dated);
        forth = !forth;
    }
    state.counters["rows_deleted"] = double(job.dated.size());
    if (!forth) {
        state.PauseTiming();
        ShiftManager::replaceShiftAssignments(job.defaults, job.dated);
        state.ResumeTiming();
    }
}

void BM_ApplyDefaultShiftsOld(benchmark::State &state)
{
    runDefaultJob(state, ShiftManager::replaceShiftAssignments);
}

void BM_ApplyDefaultShiftsNew(benchmark::State &state)
{
    runDefaultJob(state, ShiftManager::replaceShiftAssignmentsAsShown);
}

void BM_ShiftListRefillOld(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<Shift> shifts;
        ShiftManager::getShifts(&shifts);
        benchmark::DoNotOptimize(shifts);
    }
}

void BM_ShiftListRefillNew(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<Shift> shifts;
        std::map<int, std::string> digests;
        ShiftManager::getListedShifts(&shifts, &digests);
        benchmark::DoNotOptimize(digests);
    }
}

// A shift "Bench" with a rule, the Monday default of the first 100
// employees, and its digest as the list reads it.
std::pair<int, std::string> prepareListedShift()
{
    Shift shift;
    shift.Name = "Bench";
    shift.Start = qDateTimeToTm(QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
    shift.End = qDateTimeToTm(QDateTime(QDate(2024, 1, 1), QTime(18, 0)));
    shift.Min = shift.Start;
    shift.Max = shift.End;
    RoundingRule rule;
    rule.FromTime = rule.ToTime = rule.Rounded = shift.Start;
    shift.addRoundingRules({rule});
    ShiftManager::addShift(&shift);
    std::vector<EmployeeShift> defaults;
    for (int member = 0; member < departmentMembers; ++member) {
        EmployeeShift row;
        row.EmployeeID = company.employeeIds[std::size_t(member)];
        row.ShiftID = shift.ID;
        row.FromDate = row.ToDate = shift.Start;
        row.DayOfWeek = 1;
        row.IsDefault = 1;
        row.ShiftName = shift.Name;
        row.StartShift = shift.Start;
        row.EndShift = shift.End;
        defaults.push_back(row);
    }
    ShiftManager::assignShifts(defaults);
    std::vector<Shift> shifts;
    std::map<int, std::string> digests;
    ShiftManager::getListedShifts(&shifts, &digests);
    return {shift.ID, digests[shift.ID]};
}

// As the page deleted before: the dated rows counted, then the shift with
// its rules and default rows, by ID.
void BM_DeleteShiftOld(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const int id = prepareListedShift().first;
        state.ResumeTiming();
        if (!ShiftManager::isShiftAssigned(id))
            ShiftManager::deleteShift(id);
    }
}

void BM_DeleteShiftNew(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto [id, digest] = prepareListedShift();
        state.ResumeTiming();
        if (!ShiftManager::deleteListedShift(id, digest))
            state.SkipWithError("the shift was taken as assigned");
    }
}

} // namespace

BENCHMARK(BM_EditEmployeeOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditEmployeeNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActiveToggleOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActiveToggleNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDepartmentOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDepartmentNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyDefaultShiftsOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyDefaultShiftsNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftListRefillOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftListRefillNew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteShiftOld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteShiftNew)->Unit(benchmark::kMillisecond);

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
    options.firstDay = QDate(2024, 1, 1);
    options.lastDay = QDate(2024, 1, 31);
    options.shifts = true;
    company = fillSyntheticCompany(options);

    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d employees with shifts over January 2024, medians of 5, ms\n", employees);
    for (const char *name :
         {"EditEmployee", "ActiveToggle", "DeleteDepartment", "ApplyDefaultShifts", "ShiftListRefill", "DeleteShift"}) {
        const std::string base = std::string("BM_") + name;
        std::printf("  %-20s old %10s   new %10s\n", name,
                    cell(reporter.milliseconds(base + "Old_median"), "%.2f").c_str(),
                    cell(reporter.milliseconds(base + "New_median"), "%.2f").c_str());
    }
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
