// The pages' deletes and saves that act on the row they showed, against the
// writes by ID alone they replace, on a company of 500 employees with 3 years
// of events and 200 bulletins:
//   - Delete Event of one pair: deleteShownEvents against deleteEvent twice;
//   - a bulletin's end date saved by the editor: updateShownBulletin against
//     updateBulletin of the whole record;
//   - the Active box: setShownBulletinActive against updateBulletin.
//
//     build/bench/bench_shownrows [--benchmark_filter=...]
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
#include <QDateTime>

#include <soci/soci.h>

#include "benchsupport.h"
#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "storage/bulletinstorage.h"
#include "storage/connectionpool.h"
#include "storage/eventstorage.h"
#include "storage/shownbulletinwrites.h"
#include "syntheticcompany.h"

namespace {

constexpr int employees = 500;
constexpr int bulletinCount = 200;
const QDate lastDay(2024, 6, 28);

BenchEnvironment *environment = nullptr;

struct Company
{
    std::vector<std::string> employeeIds;
    std::vector<int> bulletinIds;
    std::size_t nextEmployee = 0;
};

Company makeCompany()
{
    const QString file = environment->filePath("shownrows.sqlite");
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    setDatabasePath(file.toStdString());
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.firstDay = lastDay.addYears(-3).addDays(1);
    options.lastDay = lastDay;
    const SyntheticCompany made = fillSyntheticCompany(options);
    Company company;
    company.employeeIds = made.employeeIds;
    for (int i = 0; i < bulletinCount; ++i) {
        Bulletin bulletin;
        bulletin.Title = "Notice " + std::to_string(i);
        bulletin.Content = std::string(400, 'x');
        bulletin.IsActive = 1;
        // Each bulletin's creation time is offset by its index in seconds, so all 200 differ:
        // bulletin 0 is made at 08:00:00 and bulletin 199 at 08:03:19.
        bulletin.CreatedDate = qDateTimeToTm(QDateTime(lastDay, QTime(8, 0)).addSecs(i));
        bulletin.StartDate = qDateTimeToTm(QDateTime(lastDay, QTime(0, 0)));
        bulletin.EndDate = qDateTimeToTm(QDateTime(lastDay.addDays(30), QTime(23, 59, 59)));
        insertNewBulletin(&bulletin);
        // The ID read back after the insert is the one shownBulletin later looks up.
        company.bulletinIds.push_back(bulletin.ID);
    }
    soci::session sql(getConnectionPool());
    // Folds the fill's write-ahead log into the database file and truncates it, so the first timed
    // writes do not inherit a large pending log.
    sql << "PRAGMA wal_checkpoint(TRUNCATE)";
    std::fprintf(stderr, "%d employees, %lld events, %d bulletins\n", employees, made.eventCount, bulletinCount);
    return company;
}

Company &company()
{
    // Made on the first call, which comes from whichever benchmark runs first but before its timed
    // loop, and shared by all three benchmarks and both of their arguments.
    static Company made = makeCompany();
    return made;
}

// The first pair of the next employee's history, read as the events page
// reads it.
std::vector<AttendanceEvent> nextPair(Company &c)
{
    // The cursor wraps modulo the employee count: the 600 calls of the two arguments take employee
    // 0 at calls 0 and 500, and the second time it gets the pair that follows the deleted one.
    const std::string &id = c.employeeIds[c.nextEmployee++ % c.employeeIds.size()];
    std::vector<AttendanceEvent> events;
    selectEventsOfEmployee(id, &events, 0, 2, nullptr, nullptr);
    return events;
}

void BM_DeleteEventPair(benchmark::State &state)
{
    Company &c = company();
    // Argument 1 picks the writes that act on the shown rows, argument 0 the writes by ID; the
    // other two benchmarks read it the same way.
    const bool shown = state.range(0) != 0;
    for (auto _ : state) {
        // Only the deletes are timed; reading the pair as the page would is not.
        state.PauseTiming();
        const std::vector<AttendanceEvent> pair = nextPair(c);
        state.ResumeTiming();
        if (shown) {
            deleteShownEvents(pair);
        } else {
            for (const AttendanceEvent &event : pair)
                deleteEvent(&event);
        }
    }
    state.SetLabel(shown ? "as shown, one transaction" : "by ID, two statements");
}

Bulletin shownBulletin(const Company &c, std::size_t i)
{
    Bulletin bulletin;
    selectBulletinById(c.bulletinIds[i % c.bulletinIds.size()], bulletin);
    return bulletin;
}

void BM_SaveBulletinEndDate(benchmark::State &state)
{
    Company &c = company();
    const bool shown = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The bulletin is read again on each iteration, so before always matches the stored row,
        // which the shown-row save writes its changes over.
        Bulletin before = shownBulletin(c, i++);
        Bulletin edited = before;
        // Each save moves the end date one more day; the database is kept across runs, so the
        // by-ID run (argument 0) leaves bulletins 0 to 99 two days later and bulletins 100 to 199
        // one day later, and the shown-row run starts from there.
        edited.EndDate = addDaysToTm(before.EndDate, 1);
        state.ResumeTiming();
        if (shown)
            updateShownBulletin(before, edited, std::string());
        else
            updateBulletin(edited);
    }
    state.SetLabel(shown ? "changed fields over the stored row" : "whole record by ID");
}

void BM_BulletinActiveBox(benchmark::State &state)
{
    Company &c = company();
    const bool shown = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Bulletin before = shownBulletin(c, i++);
        state.ResumeTiming();
        if (shown) {
            // The flag is flipped against the value just read, so repeated visits to the same
            // bulletin toggle it back and forth.
            setShownBulletinActive(before, before.IsActive != 0 ? 0 : 1);
        } else {
            before.IsActive = before.IsActive != 0 ? 0 : 1;
            updateBulletin(before);
        }
    }
    state.SetLabel(shown ? "the flag alone" : "whole record by ID");
}

// A fixed iteration count bounds how many employees' pairs and bulletins each run takes.
BENCHMARK(BM_DeleteEventPair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_SaveBulletinEndDate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_BulletinActiveBox)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(300);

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
    // The mode is set before the benchmarks run, and so before company() first builds the
    // database.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The pooled sessions are closed before the temporary folder is removed at the end of main.
    closeAllSessions();
    return 0;
}
