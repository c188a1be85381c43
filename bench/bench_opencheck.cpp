// The integrity check at the opening of a database, on a company of 500
// employees with 3 years of history: the check alone, the opening as the
// program does it at start (version and integrity check, the pool pointed at
// the file, the first read that opens the pool's sessions), and the same
// opening without the integrity check as the baseline.
//
//     build/bench/bench_opencheck [--benchmark_filter=...]
//
// The file is read from the system's cache after the first run; a start
// after a reboot reads it from the disk once more, which the file size
// printed in the summary lets one estimate.
//
// Goal, checked in the summary (medians of five interleaved repetitions):
// the opening with the check within 1 second on this company.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

#include <soci/soci.h>

#include "benchsupport.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/databaseopening.h"
#include "syntheticcompany.h"

namespace {

constexpr int employees = 500;
const QDate lastDay(2024, 6, 28);

BenchEnvironment *environment = nullptr;
std::string companyFile;

void makeCompany()
{
    const QString file = environment->filePath(QStringLiteral("opencheck.sqlite"));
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
    // Folded into the file, as it is after the program closed it.
    closeAllSessions();
    std::fprintf(stderr, "%d employees, %lld events over 3 years, %.1f MB (made in %.1f s)\n", employees,
                 made.eventCount, double(QFileInfo(file).size()) / 1e6, double(timer.elapsed()) / 1000.0);
    companyFile = file.toStdString();
}

void integrityCheck(benchmark::State &state)
{
    for (auto _ : state)
        checkDatabaseIntegrity(companyFile);
}

// What the program's start does with the file: the checks, the pool on the
// file, and the first read, which opens the pool's sessions.
void opening(benchmark::State &state, bool withCheck)
{
    for (auto _ : state) {
        if (withCheck) {
            openDatabase(companyFile);
        } else {
            bool needsUpgrade = false;
            checkSchemaVersion(companyFile, &needsUpgrade);
            setDatabasePath(companyFile);
        }
        benchmark::DoNotOptimize(isAdminPasswordUnset());
        state.PauseTiming();
        closeAllSessions();
        state.ResumeTiming();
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
    constexpr double goalMilliseconds = 1000.0;
    const double check = medianMilliseconds(results, "integrity check");
    const double withCheck = medianMilliseconds(results, "opening with the check");
    const double without = medianMilliseconds(results, "opening without the check");
    const double megabytes = double(QFileInfo(QString::fromStdString(companyFile)).size()) / 1e6;

    std::printf("\nOpening a database of %d employees and 3 years (%.1f MB), real time in milliseconds\n", employees,
                megabytes);
    std::printf("%16s %16s %16s %14s\n", "integrity check", "with the check", "without", "check speed");
    std::printf("%16s %16s %16s %14s\n", cell(check, "%.1f").c_str(), cell(withCheck, "%.1f").c_str(),
                cell(without, "%.1f").c_str(),
                (check > 0 ? cell(megabytes / check * 1000.0, "%.0f") + " MB/s" : std::string("-")).c_str());
    std::printf("\nGoal: the opening with the check within %.0f ms.\n", goalMilliseconds);
    if (withCheck < 0)
        std::printf("Not every goal was measured.\n");
    else if (withCheck <= goalMilliseconds)
        std::printf("Every goal is met.\n");
    else
        std::printf("MISSED: the opening with the check takes %.1f ms\n", withCheck);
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
    benchmark::RegisterBenchmark("integrity check", integrityCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("opening with the check", opening, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("opening without the check", opening, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
