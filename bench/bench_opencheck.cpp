// The integrity check at the opening of a database, on a company of 500
// employees with 3 years of history: the full check alone (every index
// compared with its table), the quick check alone (structure only), the
// opening as the program does it at start (version and full check, the pool
// pointed at the file, the first read that opens the pool's sessions), and
// the same opening without the check as the baseline.
//
//     build/bench/bench_opencheck [--benchmark_filter=...]
//
// The file is read from the system's cache after the first run; a start
// after a reboot reads it from the disk once more, which the file size
// printed in the summary lets one estimate.
//
// Goal, checked in the summary (medians of five interleaved repetitions):
// the opening with the check within 5 seconds of processor time on this
// company of about 210 MB. The full check is what finds an index out of step
// with its table before anything is written; the quick check, ten times
// cheaper, does not. Processor time, because the wall time of a single pass
// over the file swings with the load of a shared machine; both are printed.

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

#include <soci/soci.h>

#include "benchsupport.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/databaseopening.h"
#include "storage/sqlitefile.h"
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

void quickCheck(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(quickCheckDatabaseFile(companyFile));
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

// The summary's reporter, also keeping each run's processor time.
class OpenCheckReporter : public SummaryReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        SummaryReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool timed = run.run_type == Run::RT_Iteration
                || (run.run_type == Run::RT_Aggregate && run.aggregate_unit == benchmark::kTime);
            if (timed && !run.error_occurred)
                m_cpuMilliseconds[run.benchmark_name()] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
        }
    }

    double cpuMilliseconds(const std::string &name) const
    {
        const auto it = m_cpuMilliseconds.find(name);
        return it == m_cpuMilliseconds.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> m_cpuMilliseconds;
};

double medianMilliseconds(const OpenCheckReporter &results, const std::string &name, bool cpu)
{
    const std::string run = name + "/real_time";
    const auto of = [&](const std::string &key) {
        return cpu ? results.cpuMilliseconds(key) : results.milliseconds(key);
    };
    const double median = of(run + "_median");
    return median < 0 ? of(run) : median;
}

void printSummary(const OpenCheckReporter &results)
{
    constexpr double goalMilliseconds = 5000.0;
    const double megabytes = double(QFileInfo(QString::fromStdString(companyFile)).size()) / 1e6;
    const char *const names[] = {"integrity check", "quick check", "opening with the check",
                                 "opening without the check"};

    std::printf("\nOpening a database of %d employees and 3 years (%.1f MB), milliseconds (medians)\n", employees,
                megabytes);
    std::printf("%-28s %12s %12s\n", "", "real time", "processor");
    for (const char *name : names)
        std::printf("%-28s %12s %12s\n", name, cell(medianMilliseconds(results, name, false), "%.1f").c_str(),
                    cell(medianMilliseconds(results, name, true), "%.1f").c_str());
    const double check = medianMilliseconds(results, "integrity check", true);
    if (check > 0)
        std::printf("The check reads %.0f MB per second of processor time.\n", megabytes / check * 1000.0);

    const double withCheck = medianMilliseconds(results, "opening with the check", true);
    std::printf("\nGoal: the opening with the check within %.0f ms of processor time.\n", goalMilliseconds);
    if (withCheck < 0)
        std::printf("Not every goal was measured.\n");
    else if (withCheck <= goalMilliseconds)
        std::printf("Every goal is met.\n");
    else
        std::printf("MISSED: the opening with the check takes %.1f ms of processor time\n", withCheck);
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
    benchmark::RegisterBenchmark("quick check", quickCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("opening with the check", opening, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("opening without the check", opening, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    OpenCheckReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
