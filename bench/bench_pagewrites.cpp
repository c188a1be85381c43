// The events and people pages' writes over the rows they showed, against the
// writes by key they replace, on a company of 500 employees in 20
// departments with 3 years of events:
//   - Edit Event of one pair from the middle of an employee's history: the
//     checks and both writes in one transaction over the shown rows, against
//     the checks and the rewrite of the whole rows by Hash;
//   - Delete Employee: by EmployeeID and the AutoID shown, against by
//     EmployeeID alone;
//   - Delete Department with its 25 employees: one transaction with their
//     events' copies, against the delete and one write per employee's events;
//   - Delete Department as the list showed it (ID and name), against the
//     department read again by its name at the click, on departments without
//     employees, so the click's own cost shows.
//
//     build/bench/bench_pagewrites [--benchmark_filter=...]
//
// The company is made once per run in a temporary folder; the process gets
// its own data folder, settings folder and time zone.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include <soci/soci.h>

#include "benchsupport.h"
#include "core/attendanceevent.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/editedevents.h"
#include "services/ieventdb.h"
#include "storage/connectionpool.h"
#include "storage/departmentstorage.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"
#include "storage/lockedtransaction.h"
#include "storage/typeconversions.h"
#include "syntheticcompany.h"

namespace {

constexpr int employees = 500;
constexpr int departments = 20;
const QDate lastDay(2024, 6, 28);

BenchEnvironment *environment = nullptr;

struct Company
{
    std::vector<std::string> employeeIds;
    std::vector<std::string> departmentNames;
    std::size_t nextEdited = 0;
    std::size_t nextDeleted = 0;
    std::size_t nextDepartment = 0;
};

Company makeCompany()
{
    const QString file = environment->filePath("pagewrites.sqlite");
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    setDatabasePath(file.toStdString());
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = departments;
    options.firstDay = lastDay.addYears(-3).addDays(1);
    options.lastDay = lastDay;
    const SyntheticCompany made = fillSyntheticCompany(options);
    soci::session sql(getConnectionPool());
    sql << "PRAGMA wal_checkpoint(TRUNCATE)";
    std::fprintf(stderr, "%d employees, %lld events\n", employees, made.eventCount);
    Company company;
    company.employeeIds = made.employeeIds;
    company.departmentNames = made.departmentNames;
    return company;
}

Company &company()
{
    static Company made = makeCompany();
    return made;
}

// A pair from the middle of the next employee's history, as the events page
// reads it, moved 20 minutes earlier.
bool nextEdit(Company &c, EditedEvents &edit)
{
    const std::string &id = c.employeeIds[c.nextEdited++ % c.employeeIds.size()];
    std::vector<AttendanceEvent> pair;
    selectEventsOfEmployee(id, &pair, 300, 2, nullptr, nullptr);
    if (pair.size() != 2 || pair[0].EventType != VKR_EVENT_IN || pair[1].EventType != VKR_EVENT_OUT)
        return false;
    edit.single = false;
    edit.oldIn = edit.newIn = pair[0];
    edit.oldOut = edit.newOut = pair[1];
    edit.newIn.EventTime = addSecsToTm(pair[0].EventTime, -20 * 60);
    edit.newOut.EventTime = addSecsToTm(pair[1].EventTime, -20 * 60);
    return true;
}

// The edit as it was written before: the checks, then the IN and the OUT
// rewritten whole by their Hash (the OUT twice, as both times changed).
void writeEditByHash(const std::string &employeeId, EditedEvents &edit)
{
    EventPair stored{&edit.oldIn, &edit.oldOut};
    EventPair edited{&edit.newIn, &edit.newOut};
    eventDB->validateEditedEvents(employeeId, &stored, &edited);
    edit.newIn.IsEdited = 1;
    edit.newOut.IsEdited = 1;
    updateEvent(&edit.newIn);
    updateEvent(&edit.newOut);
    updateEvent(&edit.newOut);
}

void BM_EditEventPair(benchmark::State &state)
{
    Company &c = company();
    const bool shown = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditedEvents edit;
        while (!nextEdit(c, edit)) {
        }
        const std::string employeeId = edit.oldIn.EmployeeID;
        state.ResumeTiming();
        if (shown)
            eventDB->updateEditedEvents(employeeId, edit);
        else
            writeEditByHash(employeeId, edit);
    }
    state.SetLabel(shown ? "over the shown rows, one transaction" : "whole rows by Hash");
}

void BM_DeleteEmployee(benchmark::State &state)
{
    Company &c = company();
    const bool shown = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        Employee employee;
        selectEmployeeById(c.employeeIds[c.nextDeleted++ % c.employeeIds.size()], employee);
        state.ResumeTiming();
        if (shown)
            deleteShownEmployee(employee.EmployeeID, employee.AutoID);
        else
            deleteEmployee(employee.EmployeeID);
    }
    state.SetLabel(shown ? "by ID and the AutoID shown" : "by ID alone");
}

// The delete as it was: the department and the move in one write, then one
// write per employee's events once that had committed.
void deleteDepartmentThenEvents(const Department &shown)
{
    std::vector<Employee> members;
    {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        sql << "delete from Departments where ID = :ID and DeptName = :DeptName", soci::use(shown.ID, "ID"),
            soci::use(shown.DeptName, "DeptName");
        soci::rowset<Employee> rows =
            (sql.prepare << "select * from Employees where DeptID = :DeptID", soci::use(shown.ID, "DeptID"));
        for (const Employee &member : rows)
            members.push_back(member);
        sql << "update Employees set DeptID = 0 where DeptID = :DeptID", soci::use(shown.ID, "DeptID");
        transaction.commit();
    }
    for (const Employee &employee : members)
        updateEventsEmployeeInfo(employee.EmployeeID, employee.FirstName + " " + employee.LastName, "Other",
                                 employee.IsActive);
}

void BM_DeleteDepartment(benchmark::State &state)
{
    Company &c = company();
    const bool oneWrite = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        Department shown;
        selectDepartmentByName(c.departmentNames[c.nextDepartment++ % c.departmentNames.size()], shown);
        state.ResumeTiming();
        if (oneWrite) {
            std::vector<Employee> moved;
            deleteDepartmentMovingEmployees(shown, moved);
        } else {
            deleteDepartmentThenEvents(shown);
        }
    }
    state.SetLabel(oneWrite ? "events' copies in the one write" : "then a write per employee's events");
}

void BM_DeleteDepartmentAsListed(benchmark::State &state)
{
    company();
    const bool asListed = state.range(0) != 0;
    static int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Department listed;
        listed.DeptName = "Listed " + std::to_string(made++);
        insertDepartment(listed);
        selectDepartmentByName(listed.DeptName, listed);
        state.ResumeTiming();
        std::vector<Employee> moved;
        if (asListed) {
            deleteDepartmentMovingEmployees(listed, moved);
        } else {
            Department byName;
            selectDepartmentByName(listed.DeptName, byName);
            deleteDepartmentMovingEmployees(byName, moved);
        }
    }
    state.SetLabel(asListed ? "the row the list showed" : "read by name at the click");
}

BENCHMARK(BM_EditEventPair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_DeleteEmployee)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_DeleteDepartment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_DeleteDepartmentAsListed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(100);

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "No temporary folder\n");
        return 1;
    }
    environment = &temporary;
    QCoreApplication app(argc, argv);
    // Each run deletes for good: two repetitions leave employees and
    // departments to spare.
    if (!initializeRepeatedRuns(argc, argv, 2))
        return 1;
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
