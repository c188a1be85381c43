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
// - CheckAfterCheckIn: a whole check after another connection wrote a
//   check-in's rows (its event and the IsWorking it sets), as a second
//   server on the file does with each of its check-ins. Goal: a few tens of
//   milliseconds of processor time for 1,000 employees.
// The checks run by hand in this thread and are timed as processor time of
// the process.
// - ServerBesideWriter: the processor time a server process (1,000
//   employees, one station connected) spends in 20 s while another program
//   (this process, on a connection of its own) writes a check-in's rows
//   once a second and renames as many employees as the arg (0 or 3) in
//   those 20 s. Goal: each change told at one read's cost, so not much
//   above the check-ins alone.
// - StationsReconnecting: the peak resident memory of a server process
//   while 20 station processes connect 0.5 s apart and each reads the whole
//   company, beside another program checking in once a second; with arg 1
//   another program renames an employee right before the first station
//   connects. Goal: within one company reply of the server's memory after
//   its start.
// - ServersOnOneFile: check-ins per second through one server process
//   alone, then through each of two server processes on the same file at
//   once (1,000 employees), each server with one station process that
//   checks in 400 employees one after the other. The two set-ups take turns
//   in each of seven iterations, so that both meet the disk alike; the
//   share is the slower of the two servers against the one alone, and its
//   median counts. Goal: each of two servers within 80% of one server's
//   rate.
// - RenamesBesideOwnCheckIns: another program renames ten employees in one
//   commit, and the server tells the stations of its own check-ins of them
//   while its check reads the file; then the next check. Processor time of
//   both checks for 9,999 employees (the most the synthetic company holds)
//   and for 3,000, each with 3,000-byte photos, and the share of the
//   renames told ("renames told", 1 when all reached the stations).
//
// Measured with 1,000 employees on an 8-core machine shared with other
// builds (load average 20 to 30), processor time of the check:
//   check after a check-in   2,943 ms before the digest, 26 ms after
//   check after one change   2,965 ms before, 2,068 ms after (on the
//                            check's own thread now, not the server's)
//   check-ins per second     alone 150, each of two 73 to 77 (49%) before;
//                            alone 153, each of two 88 (57%) after
// The same machine idle (load below 1), after the digest was read in one
// transaction and lock waits were shortened:
//   check after a check-in   19 to 20 ms; after one change 1,313 to 1,378 ms
//   ServersOnOneFile share   45% and 46% before (the slower of two 219 and
//                            226 a second, one alone 517); 67% to 76% in
//                            six runs after (355 to 433 against 455 to 562)
// After the check read the company, its digest and the employees' states in
// one snapshot, and the wire cache kept the encodings of employees whose
// rows had not changed (load average 15 to 20, three iterations each):
//   server processor time in 20 s, check-ins and three renames
//                            7.17 s before (7.57 s in the last run);
//                            1.04 to 1.12 s after, against 0.48 s for the
//                            check-ins alone: some 0.2 s a rename
//   stations reconnecting    after the start 310 MB; peak 697 MB before,
//                            325 MB after (15 MB above the start); with a
//                            rename right before, 761 MB before, 326 MB
//                            after
//   check after a check-in   20 ms (the employee's state told); after one
//                            change 123 ms
// The stations here read at loopback speed; slower stations keep replies
// longer and raised the peak before, not after.
// After the check compared the file with everything the server sent the
// stations (its own check-ins, edits and bulletins taken in as they are
// sent), one run each before and after, on the machine shared with builds
// (load average 4 to 20):
//   server processor time in 20 s, check-ins alone 0.54 to 0.58 s before,
//                            0.45 to 0.55 s after; with three renames
//                            0.74 to 0.80 s before, 0.62 s after
//   check after a check-in   1,000 employees 23.5 ms before, 21.3 ms after;
//                            500 employees 11.5 ms before, 10.6 ms after
//   idle check               7.3 us before, 6.7 us after (1,000 employees)
// What is left is the file's write lock. Each check-in holds it through its
// commit, which waits for the disk's flush (fdatasync, 0.4 ms on average
// here), and after the other server's commit SQLite drops the connection's
// whole page cache, so the check-in reads its pages again (some 20 reads
// against 3 alone). Both servers' check-ins take turns at the lock. A commit
// without the flush (synchronous=NORMAL) would trade away the durability of
// each check-in and was not taken.

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QFile>
#include <QThread>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <soci/soci.h>

#include "benchsupport.h"
#include "driverprocess.h"
#include "irisphotocompany.h"
#include "network/employeewirecache.h"
#include "network/foreignwritecheck.h"
#include "network/foreignwritewatcher.h"
#include "network/messagetypes.h"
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
constexpr int SERVER_COMPANY = 1000;
constexpr int STATION_CHECKINS = 400;

BenchEnvironment *environment = nullptr;
std::map<std::pair<int, int>, QString> files;

// Puts the pool on a company of that many employees, with photos of that
// many bytes, made on first use.
void useCompany(int employees, int photoBytes = PHOTO_BYTES)
{
    if (const auto found = files.find({employees, photoBytes}); found != files.end()) {
        setDatabasePath(found->second.toStdString());
        EmployeeWireCache::instance().forgetAll();
        return;
    }
    const QString file = environment->filePath(QString("company-%1-%2.sqlite").arg(employees).arg(photoBytes));
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    fillIrisPhotoCompany(employees, TEMPLATE_BYTES, photoBytes);
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
    files[{employees, photoBytes}] = file;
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

// Another program's check-in: the event and the IsWorking it sets, in one
// transaction, for another employee at every call.
void writeCheckInElsewhere()
{
    static int round = 0;
    soci::session &other = openSecondaryDatabase(getDatabasePath());
    const std::string employeeId = "E" + std::string(4 - std::to_string(round % 100 + 1).size(), '0')
        + std::to_string(round % 100 + 1);
    const std::string hash = "elsewhere-" + std::to_string(++round);
    soci::transaction transaction(other);
    other << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
             "IsActive) values(datetime('now'), 0, :h, :e, 0, 'n', 'd', 1)",
        soci::use(hash), soci::use(employeeId);
    other << "update Employees set IsWorking = 1 - IsWorking where EmployeeID = :e", soci::use(employeeId);
    transaction.commit();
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

// Whole checks, each after a write of another program.
void checksAfter(benchmark::State &state, void (*writeElsewhereOnce)())
{
    useCompany(int(state.range(0)));
    int sent = 0;
    ForeignWriteWatcher watcher([&](TrackerMessage &) { ++sent; }, nullptr);
    startChecksByHand(watcher);
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writeElsewhereOnce();
        ++rounds;
        state.ResumeTiming();
        watcher.check();
    }
    watcher.stop();
    state.counters["sent per check"] = double(sent) / double(rounds);
}

void CheckAfterWrite(benchmark::State &state)
{
    checksAfter(state, &writeElsewhere);
}

void CheckAfterCheckIn(benchmark::State &state)
{
    checksAfter(state, &writeCheckInElsewhere);
}

std::vector<std::string> storedEmployeeIds()
{
    soci::session sql(getConnectionPool());
    soci::rowset<std::string> rows = (sql.prepare << "select EmployeeID from Employees order by AutoID");
    return {rows.begin(), rows.end()};
}

// Check-ins per second of each station, each through a server process of
// its own on the file, all at once; empty when a process failed (told in
// `error`). Takes the next STATION_CHECKINS employees for each station.
std::vector<double> checkInRates(int servers, const QString &file, const std::vector<std::string> &ids,
                                 size_t &nextEmployee, double &seconds, const char *&error)
{
    std::vector<std::unique_ptr<Driver>> processes;
    std::vector<Driver *> serverProcesses;
    for (int i = 0; i < servers; ++i) {
        processes.push_back(std::make_unique<Driver>(QStringList{"server", file}));
        serverProcesses.push_back(processes.back().get());
    }
    if (!waitAll(serverProcesses, "port")) {
        error = "a server did not start";
        return {};
    }
    std::vector<Driver *> stations;
    for (Driver *server : serverProcesses) {
        const QString port = server->first("port").section(' ', 1);
        processes.push_back(std::make_unique<Driver>(QStringList{"station", port}));
        stations.push_back(processes.back().get());
    }
    if (!waitAll(stations, "synced")) {
        error = "a station did not sync";
        return {};
    }
    QElapsedTimer wall;
    wall.start();
    for (Driver *station : stations) {
        QStringList burst;
        for (int i = 0; i < STATION_CHECKINS; ++i)
            burst << QString::fromStdString(ids.at(nextEmployee++ % ids.size()));
        station->send("burst " + burst.join(',') + " 1");
    }
    std::vector<double> finished(stations.size(), 0);
    while (std::count(finished.begin(), finished.end(), 0.0) > 0 && wall.elapsed() < 600000) {
        for (size_t i = 0; i < stations.size(); ++i) {
            stations[i]->process.waitForReadyRead(5);
            stations[i]->collect();
            if (finished[i] == 0 && stations[i]->has("done"))
                finished[i] = double(wall.nsecsElapsed()) / 1e9;
        }
    }
    if (std::count(finished.begin(), finished.end(), 0.0) > 0) {
        error = "a burst did not finish";
        return {};
    }
    seconds = *std::max_element(finished.begin(), finished.end());
    std::vector<double> rates;
    for (size_t i = 0; i < stations.size(); ++i)
        rates.push_back(double(stations[i]->roundTrips().size()) / finished[i]);
    return rates;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One server alone, then two at once, in turn in every iteration, so that
// both see the disk alike (its flushes vary from minute to minute).
void ServersOnOneFile(benchmark::State &state)
{
    useCompany(SERVER_COMPANY);
    const QString file = files[{SERVER_COMPANY, PHOTO_BYTES}];
    const std::vector<std::string> ids = storedEmployeeIds();
    // Other employees at every run: an employee's next check-in must come
    // in a later second.
    size_t nextEmployee = 0;
    std::vector<double> alone;
    std::vector<double> slowerOfTwo;
    std::vector<double> shares;
    for (auto _ : state) {
        double seconds = 0;
        double twoSeconds = 0;
        const char *error = nullptr;
        const std::vector<double> one = checkInRates(1, file, ids, nextEmployee, seconds, error);
        const std::vector<double> two =
            one.empty() ? std::vector<double>{} : checkInRates(2, file, ids, nextEmployee, twoSeconds, error);
        if (two.empty()) {
            state.SkipWithError(error);
            return;
        }
        state.SetIterationTime(seconds + twoSeconds);
        alone.push_back(one.front());
        slowerOfTwo.push_back(*std::min_element(two.begin(), two.end()));
        shares.push_back(slowerOfTwo.back() / alone.back());
    }
    state.counters["alone checkins_per_s"] = median(alone);
    state.counters["slower of two checkins_per_s"] = median(slowerOfTwo);
    state.counters["share of alone"] = median(shares);
    state.counters["lowest share"] = *std::min_element(shares.begin(), shares.end());
}

// Another program's new first name for that employee.
void renameElsewhere(const std::string &employeeId)
{
    static int round = 0;
    soci::session &other = openSecondaryDatabase(getDatabasePath());
    const std::string name = "Renamed" + std::to_string(++round);
    other << "update Employees set FirstName = :n where EmployeeID = :e", soci::use(name), soci::use(employeeId);
}

// Another program renames the employees in one commit.
void renameAllElsewhere(const std::vector<std::string> &employeeIds)
{
    static int round = 0;
    soci::session &other = openSecondaryDatabase(getDatabasePath());
    const std::string name = "Together" + std::to_string(++round);
    soci::transaction transaction(other);
    for (const std::string &employeeId : employeeIds)
        other << "update Employees set FirstName = :n where EmployeeID = :e", soci::use(name), soci::use(employeeId);
    transaction.commit();
}

// The server's own check-ins of the employees: the events stored through the
// pool, and the commands it tells the stations with.
std::vector<TrackerMessage> ownCheckIns(const std::vector<std::string> &employeeIds)
{
    static int round = 0;
    std::vector<TrackerMessage> commands;
    soci::session sql(getConnectionPool());
    for (const std::string &employeeId : employeeIds) {
        const std::int32_t eventType = ++round % 2;
        const std::string hash = "own-" + std::to_string(round);
        sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
               "IsActive) values(datetime('now'), :t, :h, :e, 0, 'n', 'd', 1)",
            soci::use(eventType), soci::use(hash), soci::use(employeeId);
        TrackerMessage command;
        command.type = ADD_ATTENDANCE_CMD;
        command.writeString(employeeId);
        command.writeInt32(&eventType);
        commands.push_back(command);
    }
    return commands;
}

int employeeEdits(const ForeignWriteCheck::Commands &commands)
{
    return int(std::count_if(commands.begin(), commands.end(), [](const std::unique_ptr<TrackerMessage> &command) {
        return command->type == EDIT_EMPLOYEE_CMD;
    }));
}

// Ten employees renamed by another program in one commit, the server's own
// check-ins of them told while the check reads the file, then the next
// check: processor time of both checks, and the share of the renames that
// reached the stations.
void RenamesBesideOwnCheckIns(benchmark::State &state)
{
    useCompany(int(state.range(0)), int(state.range(1)));
    std::vector<std::string> renamed = storedEmployeeIds();
    renamed.resize(10);
    ForeignWriteCheck check;
    check.takeStoredCompany();
    int told = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renameAllElsewhere(renamed);
        ++rounds;
        state.ResumeTiming();
        ForeignWriteCheck::Commands found = check.run();
        state.PauseTiming();
        const std::vector<TrackerMessage> own = ownCheckIns(renamed);
        state.ResumeTiming();
        told += employeeEdits(check.settle(std::move(found), own));
        told += employeeEdits(check.run());
    }
    state.counters["renames told"] = double(told) / double(10 * rounds);
}

// Processor seconds a process has used, user and system.
double processorSeconds(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's closing parenthesis; utime and stime
    // are the 14th and 15th of the line.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// A value of /proc/PID/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(qint64 pid, const QByteArray &key)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Runs the event loops of the drivers for that long.
void collectFor(const std::vector<Driver *> &drivers, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        for (Driver *driver : drivers) {
            driver->process.waitForReadyRead(1);
            driver->collect();
        }
        QThread::msleep(5);
    }
}

// A server process on the company, listening; nullptr when it did not start.
std::unique_ptr<Driver> startServer(const QString &file)
{
    auto server = std::make_unique<Driver>(QStringList{"server", file});
    if (!waitAll({server.get()}, "port"))
        return nullptr;
    return server;
}

void ServerBesideWriter(benchmark::State &state)
{
    useCompany(SERVER_COMPANY);
    const QString file = files[{SERVER_COMPANY, PHOTO_BYTES}];
    const std::vector<std::string> renamed{"E0010", "E0020", "E0030"};
    double lastSeconds = 0;
    for (auto _ : state) {
        std::unique_ptr<Driver> server = startServer(file);
        if (!server) {
            state.SkipWithError("the server did not start");
            return;
        }
        Driver station({"station", server->first("port").section(' ', 1)});
        if (!waitAll({&station}, "synced")) {
            state.SkipWithError("the station did not sync");
            return;
        }
        // The start's reads settle.
        collectFor({server.get(), &station}, 3000);
        const qint64 pid = server->process.processId();
        const double before = processorSeconds(pid);
        for (int second = 0; second < 20; ++second) {
            writeCheckInElsewhere();
            if (second % 7 == 3 && state.range(0) > second / 7)
                renameElsewhere(renamed.at(std::size_t(second / 7)));
            collectFor({server.get(), &station}, 1000);
        }
        lastSeconds = processorSeconds(pid) - before;
        state.SetIterationTime(lastSeconds);
    }
    state.counters["server processor s in 20 s"] = lastSeconds;
}

void StationsReconnecting(benchmark::State &state)
{
    useCompany(SERVER_COMPANY);
    const QString file = files[{SERVER_COMPANY, PHOTO_BYTES}];
    double started = 0;
    double peak = 0;
    for (auto _ : state) {
        std::unique_ptr<Driver> server = startServer(file);
        if (!server) {
            state.SkipWithError("the server did not start");
            return;
        }
        const qint64 pid = server->process.processId();
        // The start has read and encoded the company.
        collectFor({server.get()}, 3000);
        started = statusMegabytes(pid, "VmRSS");
        if (state.range(0) == 1)
            renameElsewhere("E0040");
        std::vector<std::unique_ptr<Driver>> stations;
        std::vector<Driver *> waiting{server.get()};
        const QString port = server->first("port").section(' ', 1);
        for (int i = 0; i < 20; ++i) {
            if (i % 2 == 0)
                writeCheckInElsewhere();
            stations.push_back(std::make_unique<Driver>(QStringList{"station", port}));
            waiting.push_back(stations.back().get());
            collectFor(waiting, 500);
        }
        waiting.erase(waiting.begin());
        if (!waitAll(waiting, "synced", 600000)) {
            state.SkipWithError("a station did not sync");
            return;
        }
        peak = statusMegabytes(pid, "VmHWM");
        state.SetIterationTime(1);
    }
    state.counters["server MB after start"] = started;
    state.counters["server peak MB"] = peak;
    state.counters["peak above start MB"] = peak - started;
}

} // namespace

BENCHMARK(ServerBesideWriter)->Arg(0)->Arg(3)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(StationsReconnecting)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(CheckAfterCheckIn)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->MeasureProcessCPUTime();
BENCHMARK(ServersOnOneFile)->Iterations(7)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(IdleCheck)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Compare)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenamesBesideOwnCheckIns)->Args({9999, 3000})->Args({3000, 3000})->Iterations(5)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(CheckAfterWrite)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->MeasureProcessCPUTime();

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
