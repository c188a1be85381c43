// Each employee's state (the type of the latest event not later than now),
// as the window reads it at start on a company of 500 employees with 3 years
// of history: all employees in one statement (selectEmployeeStates) and every
// employee by itself (selectEmployeeState, 500 calls).
//
//     build/bench/bench_employeestates [--benchmark_filter=...]
//
// Goal, checked in the summary (medians of five interleaved repetitions):
// each of the two within 100 ms. Both read the latest event from the end of
// the employee's run in the (EmployeeID, EventTime) index, so they do not
// grow with the years of history.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

#include "benchsupport.h"
#include "storage/connectionpool.h"
#include "storage/employeestorage.h"
#include "syntheticcompany.h"

namespace {

constexpr int employees = 500;
const QDate lastDay(2024, 6, 28);

BenchEnvironment *environment = nullptr;
std::vector<std::string> employeeIds;

void makeCompany()
{
    const QString file = environment->filePath(QStringLiteral("employeestates.sqlite"));
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.firstDay = lastDay.addYears(-3).addDays(1);
    options.lastDay = lastDay;
    QElapsedTimer timer;
    timer.start();
    const SyntheticCompany made = fillSyntheticCompany(options);
    std::fprintf(stderr, "%d employees, %lld events over 3 years, %.1f MB (made in %.1f s)\n", employees,
                 made.eventCount, double(QFileInfo(file).size()) / 1e6, double(timer.elapsed()) / 1000.0);
    std::map<std::string, int> states;
    selectEmployeeStates(&states);
    for (const auto &entry : states)
        employeeIds.push_back(entry.first);
}

void allStates(benchmark::State &state)
{
    for (auto _ : state) {
        std::map<std::string, int> states;
        selectEmployeeStates(&states);
        benchmark::DoNotOptimize(states);
    }
}

void eachState(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &id : employeeIds) {
            int eventType = -1;
            selectEmployeeState(id, eventType);
            benchmark::DoNotOptimize(eventType);
        }
    }
}

double medianMilliseconds(const SummaryReporter &results, const std::string &name)
{
    const std::string run = name + "/real_time";
    const double median = results.milliseconds(run + "_median");
    return median < 0 ? results.milliseconds(run) : median;
}

void printSummary(const SummaryReporter &results)
{
    constexpr double goalMilliseconds = 100.0;
    const char *const names[] = {"states of all employees", "state of each employee"};

    std::printf("\nStates of %d employees with 3 years of events, milliseconds (medians)\n", employees);
    bool measured = true;
    bool met = true;
    for (const char *name : names) {
        const double value = medianMilliseconds(results, name);
        std::printf("%-28s %12s\n", name, cell(value, "%.1f").c_str());
        measured = measured && value >= 0;
        if (value > goalMilliseconds) {
            met = false;
            std::printf("MISSED: %s takes %.1f ms\n", name, value);
        }
    }
    std::printf("\nGoal: each within %.0f ms.\n", goalMilliseconds);
    if (!measured)
        std::printf("Not every goal was measured.\n");
    else if (met)
        std::printf("Every goal is met.\n");
}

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
    if (!initializeRepeatedRuns(argc, argv, 5))
        return 1;

    makeCompany();
    benchmark::RegisterBenchmark("states of all employees", allStates)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("state of each employee", eachState)->Unit(benchmark::kMillisecond)->UseRealTime();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
