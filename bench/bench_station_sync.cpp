// A station's sync at full size: the company data (GET_DB_REQUEST and its
// reply) of 250, 500 and 1,000 employees, each with two iris templates and a
// 300,000-byte photo (the largest the product keeps), from our server in a
// process of its own, on loopback.
//
//     build/bench/bench_station_sync [--benchmark_filter=...]
//
// Runs, per size:
// - Baseline: the same number of bytes as the reply, written by a plain
//   sender thread into a loopback socket and read off it by a plain reader
//   in this thread's event loop.
// - StationSync: one station client (TrackerClient, in this thread's event
//   loop) from its connect to the last employee in its caches. Also the
//   longest gap between the ticks of a 10 ms GUI heartbeat during the push
//   (goal: under 100 ms) and this process's peak memory above its start,
//   against the bytes it keeps (goal: at most twice).
// - Stations/S: S plain readers asking at once (S = 1, 5, 20; at 20, the
//   server's connection limit, the checking-in station takes the place of
//   one reader), each taking the whole reply, while one more station checks
//   in (one request at a time) for the length of the push: the push time,
//   the check-in answer times (p50, p99; a station gives up after 10 s) and
//   the server's peak memory above its idle size.
// The summary compares them: one station within 3x the baseline, linear in
// employees; S stations within 1.5x the one-station time per station's
// bytes; the server at most one reply plus 64 MB above idle, whatever S.
// A goal not met is printed as a MISSED line with the figures behind it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <soci/soci.h>

#include "benchsupport.h"
#include "core/attendanceevent.h"
#include "core/employee.h"
#include "core/timehelpers.h"
#include "fakecameragallery.h"
#include "guiheartbeat.h"
#include "iristemplates.h"
#include "irisphotocompany.h"
#include "network/messagebytes.h"
#include "network/messagehandler.h"
#include "network/messagestream.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "network/trackerclient.h"
#include "network/trackerserver.h"
#include "services/applicationmode.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"

namespace {

constexpr int WAIT_MS = 300000;
constexpr int PHOTO_BYTES = 300000;
constexpr int TEMPLATE_BYTES = 1024;
constexpr int CHECK_IN_TIMEOUT_MS = TrackerClient::REQUEST_TIMEOUT_MS;
constexpr double MB = 1024.0 * 1024.0;

BenchEnvironment *environment = nullptr;

// "VmRSS" or "VmHWM" of a process, in bytes; -1 when unreadable.
double memoryOf(qint64 pid, const char *field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::atof(line.c_str() + prefix.size()) * 1024.0;
    }
    return -1;
}

// Page faults this process has taken so far (first touches of memory).
double pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// Starts a new peak (VmHWM) at the current size.
void resetPeak(qint64 pid)
{
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

struct Site
{
    std::unique_ptr<QProcess> server;
    quint16 port = 0;
    qint64 replyBytes = 0;
    double idleServerBytes = 0;
    std::vector<std::string> employeeIds;
    std::map<std::string, int> lastType; // of the check-ins sent, per employee
};

quint16 startServer(QProcess &server, const QString &file)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(NETDRIVER_PATH), {"server", file});
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // A server opening a large database on a busy machine may be silent
    // for a while.
    while (!output.contains('\n') && waited.elapsed() < WAIT_MS && server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(1000);
        output += server.readAllStandardOutput();
    }
    if (!output.startsWith("port ")) {
        std::fprintf(stderr, "the server did not start: %s\n", output.constData());
        std::exit(1);
    }
    return quint16(output.mid(5).trimmed().toInt());
}

// A plain station: asks for the company and counts the reply's bytes off
// the socket without keeping them (broadcasts around it are skipped).
// Driven by this thread's event loop.
class PlainReader
{
public:
    explicit PlainReader(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { take(); });
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] {
            TrackerMessage request;
            request.type = GET_DB_REQUEST;
            request.reference = 1;
            m_socket.write(messageBytes(request));
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    bool done() const { return m_replyBytes > 0; }
    qint64 replyBytes() const { return m_replyBytes; }

private:
    void take()
    {
        qint64 read;
        while ((read = m_socket.read(m_buffer.data(), qint64(m_buffer.size()))) > 0) {
            const char *bytes = m_buffer.data();
            while (read > 0) {
                if (m_header.size() < TrackerMessage::HEADER_SIZE) {
                    const qint64 part = std::min<qint64>(read, TrackerMessage::HEADER_SIZE - m_header.size());
                    m_header.append(bytes, part);
                    bytes += part;
                    read -= part;
                    if (m_header.size() < TrackerMessage::HEADER_SIZE)
                        break;
                    TrackerMessage header;
                    int error = 0;
                    header.parseHeader(m_header.constData(), TrackerMessage::HEADER_SIZE, &error);
                    m_type = header.type;
                    m_total = header.totalLength;
                    m_bodyLeft = m_total - TrackerMessage::HEADER_SIZE;
                }
                const qint64 part = std::min(read, m_bodyLeft);
                bytes += part;
                read -= part;
                m_bodyLeft -= part;
                if (m_bodyLeft == 0) {
                    if (m_type == GET_DB_REQUEST_ACK)
                        m_replyBytes = m_total;
                    m_header.clear();
                }
            }
        }
    }

    QTcpSocket m_socket;
    std::vector<char> m_buffer = std::vector<char>(1 << 20);
    QByteArray m_header;
    int m_type = 0;
    qint64 m_total = 0;
    qint64 m_bodyLeft = 0;
    qint64 m_replyBytes = 0;
};

// Another station checking in, one request at a time, each timed from its
// send to its answer (ACK or NACK) or counted as lost after the time-out.
class CheckInProbe
{
public:
    explicit CheckInProbe(Site &site)
        : m_site(site)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { take(); });
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] { sendNext(); });
        m_socket.connectToHost(QHostAddress::LocalHost, site.port);
    }

    void stop() { m_stopped = true; }
    bool idle() const { return !m_waiting; }
    const std::vector<double> &answerMs() const { return m_answerMs; }
    int lost() const { return m_lost + (m_waiting && m_sent.elapsed() > CHECK_IN_TIMEOUT_MS ? 1 : 0); }

    void poll()
    {
        if (m_waiting && m_sent.elapsed() > CHECK_IN_TIMEOUT_MS) {
            ++m_lost;
            m_waiting = false;
            sendNext();
        }
    }

private:
    void sendNext()
    {
        if (m_stopped || m_waiting || m_socket.state() != QAbstractSocket::ConnectedState)
            return;
        const std::string &employeeId = m_site.employeeIds[m_next++ % m_site.employeeIds.size()];
        // The synthetic days end with an OUT.
        const auto last = m_site.lastType.find(employeeId);
        const bool in = last != m_site.lastType.end() && last->second == 0;
        AttendanceEvent event;
        event.EmployeeID = employeeId;
        event.EventType = in ? 1 : 0;
        event.EventTime = currentLocalTm();
        event.Hash = "probe";
        TrackerMessage request;
        request.type = ADD_ATTENDANCE_REQUEST;
        request.reference = ++m_reference;
        writeAttendanceEvent(request, event);
        m_pendingType = event.EventType;
        m_pendingEmployee = employeeId;
        m_waiting = true;
        m_sent.start();
        m_socket.write(messageBytes(request));
    }

    void take()
    {
        m_stream.append(m_socket.readAll());
        while (const std::unique_ptr<TrackerMessage> message = m_stream.takeMessage()) {
            if (message->broadcast != 0 || message->reference != m_reference || !m_waiting)
                continue;
            m_answerMs.push_back(double(m_sent.nsecsElapsed()) / 1e6);
            if (message->type == ADD_ATTENDANCE_REQUEST_ACK)
                m_site.lastType[m_pendingEmployee] = m_pendingType;
            m_waiting = false;
            sendNext();
        }
    }

    Site &m_site;
    QTcpSocket m_socket;
    MessageStream m_stream{MessageStream::SERVER_MESSAGE_CAP};
    QElapsedTimer m_sent;
    std::vector<double> m_answerMs;
    std::string m_pendingEmployee;
    int m_pendingType = 0;
    std::int32_t m_reference = 0;
    size_t m_next = 0;
    int m_lost = 0;
    bool m_waiting = false;
    bool m_stopped = false;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[index];
}

qint64 measureReply(quint16 port)
{
    PlainReader reader(port);
    QElapsedTimer waited;
    waited.start();
    while (!reader.done() && waited.elapsed() < WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return reader.done() ? reader.replyBytes() : -1;
}

std::map<int, Site> sites;

Site &siteOf(int employees)
{
    auto found = sites.find(employees);
    if (found != sites.end())
        return found->second;

    const QString file = environment->filePath(QString("sync-%1.sqlite").arg(employees));
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    const SyntheticCompany company = fillIrisPhotoCompany(employees, TEMPLATE_BYTES, PHOTO_BYTES);
    {
        soci::session sql(getConnectionPool());
        sql << "PRAGMA wal_checkpoint(TRUNCATE)";
    }

    Site &site = sites[employees];
    site.employeeIds = company.employeeIds;
    site.server = std::make_unique<QProcess>();
    site.port = startServer(*site.server, file);
    site.idleServerBytes = memoryOf(site.server->processId(), "VmRSS");
    resetPeak(site.server->processId());
    QElapsedTimer first;
    first.start();
    site.replyBytes = measureReply(site.port);
    std::printf("%d employees: server idle at %.0f MB; the first push (every photo read from the database) took "
                "%lld ms for a reply of %lld bytes\n",
                employees, site.idleServerBytes / MB, first.elapsed(), site.replyBytes);
    std::fflush(stdout);
    return site;
}

// Writes count bytes into a loopback connection from a thread of its own.
class PlainSender
{
public:
    explicit PlainSender(qint64 count)
    {
        m_server.listen(QHostAddress::LocalHost);
        const int port = m_server.serverPort();
        m_thread = std::thread([port, count] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                ::close(fd);
                return;
            }
            std::vector<char> block(1 << 20, 'b');
            qint64 left = count;
            while (left > 0) {
                const ssize_t written = ::write(fd, block.data(), size_t(std::min<qint64>(left, qint64(block.size()))));
                if (written <= 0)
                    break;
                left -= written;
            }
            ::close(fd);
        });
    }
    ~PlainSender() { m_thread.join(); }

    // The sender's connection, as this end accepts it; null when it never
    // comes.
    std::unique_ptr<QTcpSocket> accept(const QElapsedTimer &waited)
    {
        while (!m_server.hasPendingConnections() && waited.elapsed() < WAIT_MS)
            m_server.waitForNewConnection(100);
        return std::unique_ptr<QTcpSocket>(m_server.nextPendingConnection());
    }

private:
    QTcpServer m_server;
    std::thread m_thread;
};

// Runs the event loop until a reader has received count bytes; false when
// they do not come in time.
bool receiveAll(const qint64 &received, qint64 count, const QElapsedTimer &waited)
{
    while (received < count && waited.elapsed() < WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return received >= count;
}

void BM_Baseline(benchmark::State &state)
{
    const Site &site = siteOf(int(state.range(0)));
    double longestStall = 0.0;
    for (auto _ : state) {
        GuiHeartbeat heartbeat(10);
        PlainSender sender(site.replyBytes);
        QElapsedTimer waited;
        waited.start();
        const std::unique_ptr<QTcpSocket> socket = sender.accept(waited);
        qint64 received = 0;
        std::vector<char> buffer(1 << 20);
        QObject::connect(socket.get(), &QTcpSocket::readyRead, [&] {
            qint64 read;
            while ((read = socket->read(buffer.data(), qint64(buffer.size()))) > 0)
                received += read;
        });
        if (!receiveAll(received, site.replyBytes, waited)) {
            state.SkipWithError("the plain reader did not get every byte");
            return;
        }
        longestStall = std::max(longestStall, heartbeat.longestGapMs());
    }
    state.counters["bytes"] = double(site.replyBytes);
    // What the machine alone holds the thread up: the station's stall is
    // read against it.
    state.counters["longest_stall_ms"] = longestStall;
}

// The plain reader again, but keeping every byte as the station keeps its
// photos: read straight into new blocks of a photo's size, freed only after
// the push. What the machine takes to hand out and touch that much new memory
// is in this figure and not in the plain baseline.
void BM_KeepingBaseline(benchmark::State &state)
{
    const Site &site = siteOf(int(state.range(0)));
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double faultsBefore = pageFaults();
        state.ResumeTiming();
        PlainSender sender(site.replyBytes);
        QElapsedTimer waited;
        waited.start();
        const std::unique_ptr<QTcpSocket> socket = sender.accept(waited);
        std::vector<std::unique_ptr<char[]>> kept;
        qint64 received = 0;
        qint64 blockFill = PHOTO_BYTES;
        QObject::connect(socket.get(), &QTcpSocket::readyRead, [&] {
            for (;;) {
                if (blockFill == PHOTO_BYTES) {
                    kept.emplace_back(new char[PHOTO_BYTES]);
                    blockFill = 0;
                }
                const qint64 read = socket->read(kept.back().get() + blockFill, PHOTO_BYTES - blockFill);
                if (read <= 0)
                    break;
                blockFill += read;
                received += read;
            }
        });
        if (!receiveAll(received, site.replyBytes, waited)) {
            state.SkipWithError("the keeping reader did not get every byte");
            return;
        }
        state.PauseTiming();
        faults = std::max(faults, pageFaults() - faultsBefore);
        kept.clear();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(site.replyBytes);
    state.counters["page_faults"] = faults;
}

// The bytes a station keeps of its cached employees.
double keptBytes()
{
    double bytes = 0;
    for (Employee &employee : employeeCache) {
        bytes += employee.getAvatar(false)->getLength();
        std::vector<IrisTemplate> templates;
        employee.getTemplates(&templates);
        for (const IrisTemplate &irisTemplate : templates)
            bytes += irisTemplate.data.length;
    }
    return bytes;
}

void BM_StationSync(benchmark::State &state)
{
    const int employees = int(state.range(0));
    Site &site = siteOf(employees);
    setModeHelper(APP_MODE_CLIENT);
    setMode(APP_MODE_CLIENT);
    FakeCameraGallery gallery;

    double longestStall = 0.0;
    double peakRatio = 0.0;
    double peakGrowth = 0.0;
    double faults = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        clearClientCaches();
        malloc_trim(0);
        const double before = memoryOf(QCoreApplication::applicationPid(), "VmRSS");
        resetPeak(QCoreApplication::applicationPid());
        const double faultsBefore = pageFaults();
        state.ResumeTiming();

        TrackerClient client(QHostAddress(QHostAddress::LocalHost), site.port, nullptr);
        bool synced = false;
        QMetaObject::Connection done = QObject::connect(MessageHandler::getInstance(),
                                                        &MessageHandler::clearLastStatusError,
                                                        [&synced] { synced = true; });
        GuiHeartbeat heartbeat(10);
        QElapsedTimer waited;
        waited.start();
        client.connectToServer();
        while (!synced && waited.elapsed() < WAIT_MS)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double stall = heartbeat.longestGapMs();
        QObject::disconnect(done);
        if (!synced || int(employeeCache.size()) != employees) {
            const std::string why = "the station did not get the company: " + std::to_string(employeeCache.size())
                + " employees, synced " + std::to_string(synced) + ", reply " + std::to_string(site.replyBytes);
            state.SkipWithError(why.c_str());
            return;
        }
        state.PauseTiming();
        longestStall = std::max(longestStall, stall);
        const double growth = memoryOf(QCoreApplication::applicationPid(), "VmHWM") - before;
        peakGrowth = std::max(peakGrowth, growth);
        faults = std::max(faults, pageFaults() - faultsBefore);
        peakRatio = std::max(peakRatio, growth / keptBytes());
        client.abortConnection();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(site.replyBytes);
    state.counters["bytes_per_employee"] = double(site.replyBytes) / employees;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["station_peak_MB"] = peakGrowth / MB;
    state.counters["page_faults"] = faults;
    state.counters["station_peak_per_kept"] = peakRatio;
}

void BM_Stations(benchmark::State &state)
{
    const int employees = int(state.range(0));
    const int stations = int(state.range(1));
    Site &site = siteOf(employees);
    const qint64 pid = site.server->processId();

    std::vector<double> answers;
    int lost = 0;
    double serverPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CheckInProbe probe(site);
        QElapsedTimer waited;
        waited.start();
        // The check-ins run before the push starts and all through it.
        while (probe.answerMs().size() < 3 && waited.elapsed() < WAIT_MS) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            probe.poll();
        }
        const size_t before = probe.answerMs().size();
        state.ResumeTiming();

        // The checking-in station is one of the server's connections too:
        // at the connection limit it takes the place of one reader.
        const int readerCount = std::min(stations, TrackerServer::MAX_CONNECTIONS - 1);
        std::vector<std::unique_ptr<PlainReader>> readers;
        for (int i = 0; i < readerCount; ++i)
            readers.push_back(std::make_unique<PlainReader>(site.port));
        const auto allDone = [&] {
            return std::all_of(readers.begin(), readers.end(), [](const auto &r) { return r->done(); });
        };
        while (!allDone() && waited.elapsed() < WAIT_MS) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            probe.poll();
        }

        state.PauseTiming();
        probe.stop();
        while (!probe.idle() && waited.elapsed() < WAIT_MS) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            probe.poll();
        }
        if (!allDone()) {
            state.SkipWithError("a station did not get the whole company");
            return;
        }
        answers.insert(answers.end(), probe.answerMs().begin() + qsizetype(before), probe.answerMs().end());
        lost += probe.lost();
        serverPeak = std::max(serverPeak, memoryOf(pid, "VmHWM") - site.idleServerBytes);
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(site.replyBytes);
    state.counters["readers"] = std::min(stations, TrackerServer::MAX_CONNECTIONS - 1);
    state.counters["checkins"] = double(answers.size());
    state.counters["checkin_p50_ms"] = percentile(answers, 0.50);
    state.counters["checkin_p99_ms"] = percentile(answers, 0.99);
    state.counters["checkins_lost"] = lost;
    state.counters["server_peak_MB"] = serverPeak / MB;
}

BENCHMARK(BM_Baseline)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KeepingBaseline)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StationSync)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Stations)
    ->ArgsProduct({{1000}, {1, 5, 20}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

struct Figures
{
    double ms = -1;
    std::map<std::string, double> counters;
};

// Keeps the figures of every run for the summary.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            Figures &figures = m_figures[run.benchmark_name()];
            figures.ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
            for (const auto &[name, counter] : run.counters)
                figures.counters[name] = counter.value;
        }
    }

    const Figures *find(const std::string &name) const
    {
        const auto it = m_figures.find(name);
        return it == m_figures.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Figures> m_figures;
};

void missed(const std::string &goal, const std::string &figures)
{
    std::printf("MISSED %s: %s\n", goal.c_str(), figures.c_str());
}

void printSummary(const FigureReporter &reporter)
{
    char line[512];
    std::printf("\nSummary (times per push; ratios within this run)\n");
    const Figures *smallest = nullptr;
    for (const int employees : {250, 500, 1000}) {
        const Figures *baseline = reporter.find("BM_Baseline/" + std::to_string(employees) + "/iterations:3/real_time");
        const Figures *station = reporter.find("BM_StationSync/" + std::to_string(employees) + "/iterations:3/real_time");
        if (!baseline || !station)
            continue;
        const double ratio = station->ms / baseline->ms;
        std::snprintf(line, sizeof line,
                      "%4d employees: reply %.1f MB, baseline %.0f ms, one station %.0f ms = %.2fx baseline "
                      "(goal <= 3), longest GUI stall %.0f ms (goal <= 100; the plain reader's %.0f ms), station "
                      "peak %.0f MB = %.2fx the data it keeps (goal <= 2)",
                      employees, station->counters.at("bytes") / MB, baseline->ms, station->ms, ratio,
                      station->counters.at("longest_stall_ms"), baseline->counters.at("longest_stall_ms"),
                      station->counters.at("station_peak_MB"),
                      station->counters.at("station_peak_per_kept"));
        std::printf("%s\n", line);
        if (ratio > 3)
            missed("one station within 3x the baseline", line);
        if (station->counters.at("longest_stall_ms") > 100)
            missed("GUI stall under 100 ms", line);
        if (station->counters.at("station_peak_per_kept") > 2)
            missed("station memory within twice its data", line);
        if (!smallest) {
            smallest = station;
        } else {
            const double perEmployeeGrowth = (station->ms / employees) / (smallest->ms / 250);
            std::snprintf(line, sizeof line, "%4d employees: time per employee %.2fx that of 250 (linear: about 1)",
                          employees, perEmployeeGrowth);
            std::printf("%s\n", line);
            if (perEmployeeGrowth > 1.5)
                missed("linear in employees", line);
        }
    }

    const Figures *one = reporter.find("BM_Stations/1000/1/iterations:1/real_time");
    for (const int stations : {1, 5, 20}) {
        const Figures *many = reporter.find("BM_Stations/1000/" + std::to_string(stations) + "/iterations:1/real_time");
        if (!many)
            continue;
        const double replyMB = many->counters.at("bytes") / MB;
        const int readers = int(many->counters.at("readers"));
        const double perStation = one ? (many->ms / readers) / one->ms : -1;
        std::snprintf(line, sizeof line,
                      "%2d stations (%d pushed, one checking in): %.0f ms for %.0f MB (%.2fx the one-station "
                      "time per station's bytes, goal <= 1.5); check-ins during the push: %d, p50 %.1f ms, p99 "
                      "%.1f ms, lost %d (time-out %d ms); server peak %.0f MB above idle (goal <= %.0f)",
                      stations, readers, many->ms, replyMB * readers, perStation, int(many->counters.at("checkins")),
                      many->counters.at("checkin_p50_ms"), many->counters.at("checkin_p99_ms"),
                      int(many->counters.at("checkins_lost")), CHECK_IN_TIMEOUT_MS,
                      many->counters.at("server_peak_MB"), replyMB + 64);
        std::printf("%s\n", line);
        if (perStation > 1.5)
            missed("stations at once within 1.5x per station's bytes", line);
        if (many->counters.at("checkin_p99_ms") > CHECK_IN_TIMEOUT_MS || many->counters.at("checkins_lost") > 0)
            missed("check-ins answered within their time-out", line);
        if (many->counters.at("server_peak_MB") > replyMB + 64)
            missed("server peak at most one reply plus 64 MB", line);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment bench("Europe/Berlin");
    environment = &bench;
    QCoreApplication app(argc, argv);
    registerNetworkMetaTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    // The servers end when their input closes.
    for (auto &[employees, site] : sites) {
        site.server->closeWriteChannel();
        if (!site.server->waitForFinished(10000))
            site.server->kill();
        site.server->waitForFinished(10000);
    }
    return 0;
}
