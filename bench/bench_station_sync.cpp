// A station's sync: the company data (GET_DB_REQUEST and its reply) of 250,
// 500 and 1,000 employees, each with two iris templates and a generated PNG
// photo of about 50 KB, from our server in a process of its own to a
// TrackerClient in this process's event loop, on loopback.
//
//     build/bench/bench_station_sync [--benchmark_filter=...]
//
// Reported per size: the time of a sync (connect to the last cache swapped)
// and the bytes of the reply, in all and per employee, which should grow
// linearly; and the longest gap between the ticks of a 10 ms heartbeat timer
// in the same thread during the sync, the longest the GUI would freeze
// (goal: under 100 ms). Figures only; nothing is asserted.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTcpSocket>

#include <soci/soci.h>

#include "benchsupport.h"
#include "core/employee.h"
#include "fakecameragallery.h"
#include "guiheartbeat.h"
#include "iristemplates.h"
#include "network/messagebytes.h"
#include "network/messagehandler.h"
#include "network/messagestream.h"
#include "network/messagetypes.h"
#include "network/trackerclient.h"
#include "services/applicationmode.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"

namespace {

constexpr int WAIT_MS = 120000;
BenchEnvironment *environment = nullptr;

// Noise does not compress: 128 x 128 RGB comes to about 50 KB of PNG.
QByteArray generatedPhoto(std::mt19937 &random)
{
    QImage image(128, 128, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            line[x] = uchar(random());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

struct Site
{
    std::unique_ptr<QProcess> server;
    quint16 port = 0;
    qint64 replyBytes = 0;
};

quint16 startServer(QProcess &server, const QString &file)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(NETDRIVER_PATH), {"server", file});
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains('\n') && waited.elapsed() < WAIT_MS && server.waitForReadyRead(1000))
        output += server.readAllStandardOutput();
    if (!output.startsWith("port ")) {
        std::fprintf(stderr, "the server did not start: %s\n", output.constData());
        std::exit(1);
    }
    return quint16(output.mid(5).trimmed().toInt());
}

// The size of the reply, read raw off a socket of its own.
qint64 measureReply(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(WAIT_MS))
        return -1;
    TrackerMessage request;
    request.type = GET_DB_REQUEST;
    request.reference = 1;
    socket.write(messageBytes(request));
    MessageStream stream(MessageStream::SERVER_MESSAGE_CAP);
    while (!stream.hasMessage() && !stream.isBroken() && socket.waitForReadyRead(WAIT_MS))
        stream.append(socket.readAll());
    const std::unique_ptr<TrackerMessage> reply = stream.takeMessage();
    return reply ? reply->totalLength : -1;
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
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.firstDay = QDate(2024, 6, 3);
    options.lastDay = QDate(2024, 6, 7);
    const SyntheticCompany company = fillSyntheticCompany(options);
    {
        FakeCameraGallery gallery;
        std::mt19937 random{unsigned(employees)};
        for (const std::string &employeeId : company.employeeIds) {
            Employee employee;
            employeeDB->getEmployee(employeeId, &employee);
            employee.setTemplates({filledTemplate(0, uchar(random()), 1024), filledTemplate(1, uchar(random()), 1024)});
            const QByteArray photo = generatedPhoto(random);
            employee.setAvatarBytes(photo.constData(), int(photo.size()));
            employeeDB->updateEmployee(&employee, 4 | 8);
        }
        soci::session sql(getConnectionPool());
        sql << "PRAGMA wal_checkpoint(TRUNCATE)";
    }

    Site &site = sites[employees];
    site.server = std::make_unique<QProcess>();
    site.port = startServer(*site.server, file);
    site.replyBytes = measureReply(site.port);
    std::fprintf(stderr, "%d employees: server on port %d, reply of %lld bytes\n", employees, int(site.port),
                 site.replyBytes);
    return site;
}

void BM_StationSync(benchmark::State &state)
{
    const int employees = int(state.range(0));
    Site &site = siteOf(employees);
    setModeHelper(APP_MODE_CLIENT);
    setMode(APP_MODE_CLIENT);

    double longestStall = 0.0;
    for (auto _ : state) {
        clearClientCaches();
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
        longestStall = std::max(longestStall, stall);
        client.abortConnection();
    }
    state.counters["bytes"] = double(site.replyBytes);
    state.counters["bytes_per_employee"] = double(site.replyBytes) / employees;
    state.counters["ms_per_employee"] =
        benchmark::Counter(double(employees), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["longest_stall_ms"] = longestStall;
}

BENCHMARK(BM_StationSync)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
    benchmark::RunSpecifiedBenchmarks();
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
