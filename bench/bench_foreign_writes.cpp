// What telling the stations of another program's writes adds to the server
// (ForeignWriteWatcher), for companies of 500 and 1,000 employees, each with
// two iris templates and a 300,000-byte photo (the largest the product
// keeps):
//
//     build/bench/bench_foreign_writes [--benchmark_filter=...]
//
// - IdleCheck: the timer's check when nothing was written since the last
//   one (every 2 s while the server runs).
// - Compare: the comparison of every employee's encoding with what the
//   stations were told (by digest), all encoded anew and one of them
//   changed.
// - CheckAfterWrite: a whole check after another connection changed one
//   employee's name: every employee read and encoded anew (which the next
//   company reply would have done too), compared, the change sent.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <soci/soci.h>

#include "benchsupport.h"
#include "irisphotocompany.h"
#include "network/employeewirecache.h"
#include "network/foreignwritewatcher.h"
#include "network/messagehandler.h"
#include "network/serverbusy.h"
#include "network/stationcompany.h"
#include "network/trackermessage.h"
#include "services/applicationmode.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"

namespace {

constexpr int PHOTO_BYTES = 300000;
constexpr int TEMPLATE_BYTES = 1024;

BenchEnvironment *environment = nullptr;
std::map<int, QString> files;

// Puts the pool on a company of that many employees, made on first use.
void useCompany(int employees)
{
    if (const auto found = files.find(employees); found != files.end()) {
        setDatabasePath(found->second.toStdString());
        EmployeeWireCache::instance().forgetAll();
        return;
    }
    const QString file = environment->filePath(QString("company-%1.sqlite").arg(employees));
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    fillIrisPhotoCompany(employees, TEMPLATE_BYTES, PHOTO_BYTES);
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
    files[employees] = file;
    EmployeeWireCache::instance().forgetAll();
}

// Another program's write, on a connection outside the pool: a new first
// name for one employee, another at every call.
void writeElsewhere()
{
    static int round = 0;
    soci::session &other = openSecondaryDatabase(getDatabasePath());
    const std::string name = "Outside" + std::to_string(++round);
    other << "update Employees set FirstName = :n where EmployeeID = 'E0001'", soci::use(name);
}

// The watcher takes the company, and its timer stays off: here it lives in
// the GUI thread, whose events the data services run while they read, and
// the timer's check must not run inside the check being timed (the server
// runs it in a thread of its own).
void startChecksByHand(ForeignWriteWatcher &watcher)
{
    watcher.start();
    watcher.stop();
}

void IdleCheck(benchmark::State &state)
{
    useCompany(int(state.range(0)));
    int sent = 0;
    ForeignWriteWatcher watcher([&](TrackerMessage &) { ++sent; }, nullptr);
    startChecksByHand(watcher);
    for (auto _ : state)
        watcher.check();
    watcher.stop();
    state.counters["sent"] = sent;
}

void Compare(benchmark::State &state)
{
    useCompany(int(state.range(0)));
    StationCompany told = readStationCompany();
    told.keepDigestsOnly();
    EmployeeWireCache::instance().forgetAll();
    writeElsewhere();
    const StationCompany now = readStationCompany();
    size_t changed = 0;
    for (auto _ : state) {
        const CompanyChanges changes = companyChanges(told, now);
        changed = changes.changedEmployees.size();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["changed"] = double(changed);
}

void CheckAfterWrite(benchmark::State &state)
{
    useCompany(int(state.range(0)));
    int sent = 0;
    ForeignWriteWatcher watcher([&](TrackerMessage &) { ++sent; }, nullptr);
    startChecksByHand(watcher);
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeElsewhere();
        ++rounds;
        state.ResumeTiming();
        watcher.check();
    }
    watcher.stop();
    state.counters["sent per check"] = double(sent) / double(rounds);
}

} // namespace

BENCHMARK(IdleCheck)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Compare)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAfterWrite)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char *argv[])
{
    BenchEnvironment bench("Europe/Berlin");
    environment = &bench;
    QCoreApplication app(argc, argv);
    registerNetworkMetaTypes();
    setServerBusy(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
