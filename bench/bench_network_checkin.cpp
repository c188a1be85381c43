// Check-ins over the network, from station processes to our server process
// on loopback, over one database file.
//
//     build/bench/bench_network_checkin [--benchmark_filter=...]
//
// - Round trip: one station checks in 200 employees one after the other;
//   each check-in is timed at the station from sending the request to the
//   handled ACK. Beside it the local check-in (addEventCheckingLast of
//   stand-alone mode on the same file). Goal: the round trip within 3 times
//   the local check-in.
// - 19 stations x 100 check-ins at once, distinct employees (the server
//   stamps whole seconds). Every check-in ACKed once, 1,900 new rows with
//   distinct Hashes; check-ins per second and the 50th/99th percentile round
//   trip. The 20th station, of this process, only listens meanwhile and
//   counts the check-in notices it is told: each ACKed check-in once
//   (notices_beyond_acks 0).
// - The worked-hour totals the ACK carries (three periods), timed on the
//   same file, as a share of the round trip.
// Figures only; nothing is asserted.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <soci/soci.h>

#include "benchsupport.h"
#include "driverprocess.h"
#include "core/attendanceevent.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "network/messagebytes.h"
#include "network/messagestream.h"
#include "network/messagetypes.h"
#include "network/trackermessage.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"

namespace {

constexpr int ROUND_TRIP_CHECKINS = 200;
constexpr int STATIONS = 20;
// The twentieth station is the NoticeCounter of this process, so only nineteen Driver stations
// send check-ins.
constexpr int CHECKING_STATIONS = STATIONS - 1;
constexpr int CHECKINS_PER_STATION = 100;
constexpr int LOCAL_CHECKINS = 200;

// Set by main before any benchmark runs, since site() asks it for the database path.
BenchEnvironment *environment = nullptr;

// Takes the vector by value and sorts the copy; the index p*n is clamped to n-1. With 200 values,
// p 0.5 picks index 100 and p 0.99 picks index 198. An empty vector gives -1, which main tests
// with > 0 before printing.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// ids.at throws when from+count runs past the list. For example, from 200 and count 100 joins ids
// 200 to 299 with commas.
QString idList(const std::vector<std::string> &ids, size_t from, size_t count)
{
    QStringList out;
    for (size_t i = from; i < from + count; ++i)
        out << QString::fromStdString(ids.at(i));
    return out.join(',');
}

// A station on a thread of its own that takes the company, then only
// counts the check-in notices (ADD_ATTENDANCE_CMD, EDIT_ATTENDANCE_CMD) the
// server sends every station until stopped.
class NoticeCounter
{
public:
    // The thread starts in the initializer list. m_thread is declared after the three atomics, so
    // they are already initialized when listen begins.
    explicit NoticeCounter(quint16 port)
        : m_thread([this, port] { listen(port); })
    {
    }
    // Joining here keeps a joinable std::thread from being destroyed, which would terminate the
    // process.
    ~NoticeCounter() { stop(); }

    // Polls every 5 ms. It returns false on timeout, including when listen never connected.
    bool waitSynced(int ms) const
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_synced && waited.elapsed() < ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_synced;
    }
    // Stops once the server's notices sent before now have arrived.
    int stop()
    {
        // A second call, such as the destructor's after an explicit stop, finds the thread joined
        // and just returns the count.
        if (m_thread.joinable()) {
            // The three seconds cover the server's check for writes by other programs, which runs
            // every 2 s, so late notices are still counted.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            m_stop = true;
            m_thread.join();
        }
        return m_notices;
    }

private:
    void listen(quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // On a failed connect the thread ends without setting m_synced, so waitSynced times out.
        if (!socket.waitForConnected(10000))
            return;
        // The ACK to this request is the only thing that marks the listener as synced.
        TrackerMessage request;
        request.type = GET_DB_REQUEST;
        request.reference = 1;
        socket.write(messageBytes(request));
        MessageStream stream(MessageStream::SERVER_MESSAGE_CAP);
        while (!m_stop) {
            // The 20 ms bound means m_stop is looked at even when the server sends nothing.
            socket.waitForReadyRead(20);
            stream.append(socket.readAll());
            // Drains every complete message in the buffer. A partial message stays in the stream
            // until more bytes are appended.
            while (const std::unique_ptr<TrackerMessage> message = stream.takeMessage()) {
                if (message->type == GET_DB_REQUEST_ACK)
                    m_synced = true;
                else if (message->type == ADD_ATTENDANCE_CMD || message->type == EDIT_ATTENDANCE_CMD)
                    ++m_notices;
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_synced{false};
    std::atomic<int> m_notices{0};
    std::thread m_thread;
};

// State shared by the benchmarks and main. The -1 medians mean "not measured", and main skips the
// ratios that use them.
struct Site
{
    QString file;
    std::vector<std::string> ids;
    int eventsBefore = 0;
    std::unique_ptr<Driver> server;
    quint16 port = 0;
    std::vector<double> roundTrips;
    double localMedianUs = -1;
    double totalsMedianUs = -1;
};

// Builds everything on the first call only; later calls return early because server is set. Any
// failure exits the process.
Site &site()
{
    static Site made;
    if (made.server)
        return made;
    made.file = environment->filePath("checkins.sqlite");
    if (!createDatabaseFromDefault(made.file)) {
        std::fprintf(stderr, "Cannot create the database\n");
        std::exit(1);
    }
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    SyntheticCompanyOptions options;
    // 200 + 20*100 + 200 = 2400 employees. Ids 0-199 are for the round trip, 200-2099 for the
    // nineteen stations, and 2200-2399 for the local check-ins. No benchmark checks in ids
    // 2100-2199.
    options.employees = ROUND_TRIP_CHECKINS + STATIONS * CHECKINS_PER_STATION + LOCAL_CHECKINS;
    options.departments = 10;
    options.firstDay = QDate(2024, 6, 3);
    options.lastDay = QDate(2024, 6, 7);
    made.ids = fillSyntheticCompany(options).employeeIds;
    {
        soci::session sql(getConnectionPool());
        // Folds the WAL into the main file before the server process opens it. eventsBefore then
        // counts the rows that exist before any check-in.
        sql << "PRAGMA wal_checkpoint(TRUNCATE)";
        sql << "select count(*) from Events", soci::into(made.eventsBefore);
    }
    made.server = std::make_unique<Driver>(QStringList{"server", made.file});
    if (!waitAll({made.server.get()}, "port")) {
        std::fprintf(stderr, "the server did not start\n");
        std::exit(1);
    }
    // Takes the second space-separated word of the server's first "port" line; "port 40123" gives
    // 40123.
    made.port = quint16(made.server->first("port").section(' ', 1).toInt());
    return made;
}

void BM_RoundTrip(benchmark::State &state)
{
    Site &s = site();
    for (auto _ : state) {
        // A fresh station process is started for each iteration and waits for its own sync first.
        Driver station({"station", QString::number(s.port)});
        if (!waitAll({&station}, "synced")) {
            state.SkipWithError("no sync");
            return;
        }
        station.send(QString("burst %1 1").arg(idList(s.ids, 0, ROUND_TRIP_CHECKINS)));
        if (!waitAll({&station}, "done")) {
            state.SkipWithError("the burst did not finish");
            return;
        }
        s.roundTrips = station.roundTrips();
        // The manual iteration time is the median round trip, converted from microseconds to
        // seconds.
        state.SetIterationTime(percentile(s.roundTrips, 0.5) / 1e6);
    }
    state.counters["acked"] = double(s.roundTrips.size());
    state.counters["p50_us"] = percentile(s.roundTrips, 0.5);
    state.counters["p99_us"] = percentile(s.roundTrips, 0.99);
}

void BM_LocalCheckIn(benchmark::State &state)
{
    Site &s = site();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    std::vector<double> times;
    // Starts at id 2200, past the ids used by the round trip and the stations.
    size_t next = ROUND_TRIP_CHECKINS + STATIONS * CHECKINS_PER_STATION;
    for (auto _ : state) {
        if (next >= s.ids.size()) {
            state.SkipWithError("out of employees");
            return;
        }
        AttendanceEvent event;
        event.EmployeeID = s.ids[next++];
        // If getLastEventType does not set last, it stays 1 and the event type becomes 0;
        // otherwise the type alternates with the last event.
        int last = 1;
        employeeDB->getLastEventType(event.EmployeeID, &last);
        event.EventType = 1 - last;
        event.EventTime = currentLocalTm();
        // Only addEventCheckingLast is timed; reading the last event type is left out.
        QElapsedTimer timer;
        timer.start();
        eventDB->addEventCheckingLast(&event);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        times.push_back(seconds * 1e6);
        state.SetIterationTime(seconds);
    }
    s.localMedianUs = percentile(times, 0.5);
    state.counters["p50_us"] = s.localMedianUs;
}

void BM_WorkingHourTotals(benchmark::State &state)
{
    Site &s = site();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    std::vector<double> times;
    size_t next = 0;
    for (auto _ : state) {
        // Cycles through the 200 employees the round trip checked in, so their totals include
        // fresh events.
        const std::string &id = s.ids[next++ % ROUND_TRIP_CHECKINS];
        QElapsedTimer timer;
        timer.start();
        float total = 0;
        for (int period : {0, 1, 2})
            total += reportHelper->getWorkingHoursTotal(id, period);
        // Keeps the summed totals from being optimized away.
        benchmark::DoNotOptimize(total);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        times.push_back(seconds * 1e6);
        state.SetIterationTime(seconds);
    }
    s.totalsMedianUs = percentile(times, 0.5);
    state.counters["p50_us"] = s.totalsMedianUs;
}

void BM_TwentyStations(benchmark::State &state)
{
    Site &s = site();
    for (auto _ : state) {
        std::vector<std::unique_ptr<Driver>> stations;
        std::vector<Driver *> all;
        // The server serves 20 stations; the last one only listens.
        for (int i = 0; i < CHECKING_STATIONS; ++i) {
            stations.push_back(std::make_unique<Driver>(QStringList{"station", QString::number(s.port)}));
            all.push_back(stations.back().get());
        }
        // Created after the nineteen stations are spawned; its thread connects at once.
        NoticeCounter listening(s.port);
        if (!waitAll(all, "synced") || !listening.waitSynced(120000)) {
            state.SkipWithError("not every station synced");
            return;
        }
        // The wall clock starts only after every station has synced, so syncing is not part of the
        // rate.
        QElapsedTimer wall;
        wall.start();
        // Station i gets ids 200+100i onward; for example, station 18 gets ids 2000 to 2099.
        for (int i = 0; i < CHECKING_STATIONS; ++i)
            stations[size_t(i)]->send(QString("burst %1 1").arg(idList(
                s.ids, size_t(ROUND_TRIP_CHECKINS + i * CHECKINS_PER_STATION), CHECKINS_PER_STATION)));
        if (!waitAll(all, "done")) {
            state.SkipWithError("not every burst finished");
            return;
        }
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        // After a check for other programs' writes (every 2 s) has passed.
        const int notices = listening.stop();

        std::vector<double> trips;
        int refused = 0;
        bool eachOnce = true;
        for (Driver *station : all) {
            const std::vector<double> own = station->roundTrips();
            // Holds only if every station recorded exactly 100 round trips.
            eachOnce = eachOnce && int(own.size()) == CHECKINS_PER_STATION;
            trips.insert(trips.end(), own.begin(), own.end());
            // Counts each station output line that contains "refused" or "message".
            refused += int(station->lines.filter("refused").size() + station->lines.filter("message").size());
        }
        int rows = 0;
        int distinctHashes = 0;
        {
            soci::session sql(getConnectionPool());
            // Counts the whole Events table, so the round-trip and local rows are included.
            // count(distinct Hash) skips NULL hashes.
            sql << "select count(*), count(distinct Hash) from Events", soci::into(rows), soci::into(distinctHashes);
        }
        state.counters["acked"] = double(trips.size());
        state.counters["each_acked_once"] = eachOnce ? 1 : 0;
        state.counters["refused_or_lost"] = refused;
        state.counters["all_rows_distinct"] = rows == distinctHashes ? 1 : 0;
        // Gives 0 when the listener heard exactly one notice per ACK.
        state.counters["notices_beyond_acks"] = notices - double(trips.size());
        state.counters["checkins_per_s"] = double(trips.size()) / seconds;
        state.counters["p50_us"] = percentile(trips, 0.5);
        state.counters["p99_us"] = percentile(trips, 0.99);
        std::fprintf(stderr, "19 stations: %zu ACKs, %d new rows after the round-trip and local runs\n",
                     trips.size(), rows - s.eventsBefore);
    }
}

// Runs in registration order, so the twenty-station run follows the round trip. All four
// benchmarks report manual time.
BENCHMARK(BM_RoundTrip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyStations)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalCheckIn)->Iterations(LOCAL_CHECKINS)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorkingHourTotals)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment bench("Europe/Berlin");
    // Must be set before any benchmark calls site().
    environment = &bench;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // If the filter skipped every benchmark, this call still creates the company and starts the
    // server. The medians then stay -1 and nothing is printed.
    Site &s = site();
    const double roundTrip = percentile(s.roundTrips, 0.5);
    if (roundTrip > 0 && s.localMedianUs > 0)
        std::printf("\nround trip %.0f us, local check-in %.0f us: %.2fx (goal at most 3x)\n", roundTrip,
                    s.localMedianUs, roundTrip / s.localMedianUs);
    if (roundTrip > 0 && s.totalsMedianUs > 0)
        std::printf("worked-hour totals %.0f us: %.0f%% of the round trip\n", s.totalsMedianUs,
                    100.0 * s.totalsMedianUs / roundTrip);
    // Releases the server Driver here, before app and bench go out of scope, instead of at static
    // destruction after main.
    s.server.reset();
    return 0;
}
