#include <QTest>

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "network/qmythread.h"
#include "storage/databasemutex.h"
#include "serverfixture.h"
#include "stationprocess.h"

// The twenty station slots stay free for stations: connections that never
// ask for the company data, stations beyond the limit and peers that vanish
// without a word all give their slot back, a flood of connections cannot
// keep a station out, and a real station then gets in. Time limits are
// shortened through the server's connection limits.

namespace {

constexpr int COMPANY_REQUEST_MS = 500;
constexpr int RECONNECT_MS = 200;

// A peer whose end of the connection disappears in silence, as when its PC
// loses power: the kernel forgets the socket without telling the server.
// Repair mode lets a socket close without FIN or RST; it needs
// CAP_NET_ADMIN.
class VanishingPeer
{
public:
    explicit VanishingPeer(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~VanishingPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isConnected() const { return m_connected; }
    bool send(const QByteArray &bytes) { return ::send(m_fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size(); }
    // Waits for some reply bytes.
    bool receive()
    {
        timeval wait{WAIT_MS / 1000, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        return ::recv(m_fd, buffer, sizeof buffer, 0) > 0;
    }
    // False when the system does not allow it.
    bool vanish()
    {
        int on = 1;
        if (::setsockopt(m_fd, IPPROTO_TCP, TCP_REPAIR, &on, sizeof on) != 0)
            return false;
        ::close(m_fd);
        m_fd = -1;
        return true;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// What the kernel holds of the loopback connection from localPort to
// remotePort: bytes sent but not yet acknowledged, and bytes received but
// not yet read. -1 each when the connection is not listed.
struct TcpQueues
{
    qint64 unacknowledged = -1;
    qint64 unread = -1;
};

TcpQueues tcpQueues(quint16 localPort, quint16 remotePort)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // sl local_address rem_address st tx_queue:rx_queue ...; ports in hex.
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        bool ok = false;
        if (fields[1].split(':').value(1).toUInt(&ok, 16) != localPort || !ok
            || fields[2].split(':').value(1).toUInt(&ok, 16) != remotePort || !ok)
            continue;
        const QList<QByteArray> queues = fields[4].split(':');
        return {queues.value(0).toLongLong(nullptr, 16), queues.value(1).toLongLong(nullptr, 16)};
    }
    return {};
}

// True once everything the station sent has reached the server's side and
// the server has read it off the socket.
bool serverHasRead(quint16 serverPort, quint16 stationPort)
{
    return tcpQueues(stationPort, serverPort).unacknowledged == 0 && tcpQueues(serverPort, stationPort).unread == 0;
}

// Keeps every warning Qt prints while it lives, from any thread.
class WarningCapture
{
public:
    WarningCapture() { m_previous = qInstallMessageHandler(&WarningCapture::keep); }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }

    static QStringList warnings()
    {
        const std::lock_guard lock(mutex());
        return kept();
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        const std::lock_guard lock(mutex());
        kept() << text;
    }
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList &kept()
    {
        static QStringList list;
        return list;
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace

class ServerSlotsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void silentConnectionsAreClosed();
    void connectionsThatNeverAskHoldNoSlot();
    void floodOfConnectionsKeepsNoStationOut();
    void stationBeyondTheLimitGetsInOnceASlotFrees();
    void silentStationGivesItsSlotToANewcomer();
    void onlyStationsReceiveBroadcasts();
    void vanishedPeerIsDroppedByKeepAlive();
    void loadedServerEnds();
    void handlerOutlastingTheStopEndsBeforeTheServerGoes();
    void stopRightAfterAConnectionEndedWarnsOfNothing();

private:
    void setLimits(const ConnectionLimits &limits);
    // A raw station that the server serves.
    std::unique_ptr<Station> servedStation();
    // A new connection's first company-data request: the type of the
    // answer, -1 for none. The connection is kept when it is served.
    int askForCompany(std::vector<std::unique_ptr<Station>> &served);
    int connectionCount();

    std::unique_ptr<ServerPc> m_pc;
    std::unique_ptr<RunningServer> m_server;
};

void ServerSlotsTest::init()
{
    m_pc = std::make_unique<ServerPc>();
    QVERIFY(m_pc->db.isValid());
    m_server = std::make_unique<RunningServer>();
    QVERIFY(m_server->start());
}

void ServerSlotsTest::cleanup()
{
    if (m_server)
        QVERIFY(m_server->stop());
    m_server.reset();
    m_pc.reset();
}

void ServerSlotsTest::setLimits(const ConnectionLimits &limits)
{
    TrackerServer *server = m_server->server();
    inServerThread(server, [&] { server->setConnectionLimits(limits); });
}

std::unique_ptr<Station> ServerSlotsTest::servedStation()
{
    auto station = std::make_unique<Station>(m_server->port());
    if (!station->waitConnected())
        return nullptr;
    // A station holds its slot from its first company-data request.
    station->send(request(GET_DB_REQUEST, 1));
    if (!station->waitForMessages(1) || station->last().type != GET_DB_REQUEST_ACK)
        return nullptr;
    return station;
}

int ServerSlotsTest::askForCompany(std::vector<std::unique_ptr<Station>> &served)
{
    auto station = std::make_unique<Station>(m_server->port());
    if (!station->waitConnected())
        return -1;
    station->send(request(GET_DB_REQUEST, 1));
    if (!station->waitForMessages(1))
        return -1;
    const int type = station->last().type;
    if (type == GET_DB_REQUEST_ACK)
        served.push_back(std::move(station));
    return type;
}

int ServerSlotsTest::connectionCount()
{
    TrackerServer *server = m_server->server();
    int count = -1;
    inServerThread(server, [&] { count = server->connectionCount(); });
    return count;
}

void ServerSlotsTest::silentConnectionsAreClosed()
{
    ConnectionLimits limits;
    limits.companyRequestTimeoutMs = COMPANY_REQUEST_MS;
    setLimits(limits);
    std::unique_ptr<Station> served = servedStation();
    QVERIFY(served);

    // More silent connections than there are slots, and one that sends only
    // half a message.
    std::vector<std::unique_ptr<Station>> silent;
    for (int i = 0; i < TrackerServer::MAX_CONNECTIONS + 5; ++i) {
        silent.push_back(std::make_unique<Station>(m_server->port()));
        QVERIFY(silent.back()->waitConnected());
    }
    silent.front()->send(request(GET_DB_REQUEST, 1).left(30));
    for (auto &station : silent)
        QVERIFY(station->waitDisconnected());
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), 1, WAIT_MS);

    // The station served all along is not disturbed.
    QCOMPARE(served->socket.state(), QAbstractSocket::ConnectedState);
    served->send(request(GET_SERVER_TIME_REQUEST, 2));
    QVERIFY(served->waitForMessages(2));
    QCOMPARE(served->last().type, GET_SERVER_TIME_ACK);

    DriverProcess station(DriverProcess::station(m_server->port()));
    QVERIFY(!station.waitLine("synced").isEmpty());
}

void ServerSlotsTest::connectionsThatNeverAskHoldNoSlot()
{
    // As many peers as there are slots, each answered once and then idle:
    // alive, but none ever asks for the company data.
    ConnectionLimits limits;
    limits.companyRequestTimeoutMs = 2000;
    setLimits(limits);
    QElapsedTimer sinceAccepted;
    sinceAccepted.start();
    std::vector<std::unique_ptr<Station>> idle;
    for (int i = 0; i < TrackerServer::MAX_CONNECTIONS; ++i) {
        idle.push_back(std::make_unique<Station>(m_server->port()));
        QVERIFY(idle.back()->waitConnected());
        idle.back()->send(request(NO_OPERATION, 1));
        QVERIFY(idle.back()->waitForMessages(1));
        QCOMPARE(idle.back()->last().type, NO_OPERATION);
    }

    DriverProcess station(DriverProcess::station(m_server->port(), 0, RECONNECT_MS));
    QVERIFY(!station.waitLine("synced").isEmpty());
    QVERIFY(station.linesStartingWith("status").isEmpty());

    // Their answer did not stop the clock: each is closed once its time
    // since the accept is up.
    for (auto &peer : idle)
        QVERIFY(peer->waitDisconnected());
    QVERIFY(sinceAccepted.elapsed() >= limits.companyRequestTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), 1, WAIT_MS);
}

void ServerSlotsTest::floodOfConnectionsKeepsNoStationOut()
{
    // Silent connections up to the cap of those that wait, each opened again
    // as soon as the server closes it.
    ConnectionLimits limits;
    limits.companyRequestTimeoutMs = 5000;
    setLimits(limits);
    bool flooding = true;
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    const quint16 port = m_server->port();
    for (int i = 0; i < TrackerServer::HARD_CONNECTION_CAP; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        connect(raw, &QTcpSocket::disconnected, raw, [raw, port, &flooding] {
            if (flooding)
                raw->connectToHost(QHostAddress::LocalHost, port);
        }, Qt::QueuedConnection);
        raw->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(raw->waitForConnected(WAIT_MS));
        flood.push_back(std::move(socket));
    }
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), TrackerServer::HARD_CONNECTION_CAP, WAIT_MS);

    // The station gets in before the first of them has used up its time.
    QElapsedTimer clock;
    clock.start();
    DriverProcess station(DriverProcess::station(m_server->port(), 0, RECONNECT_MS));
    const QString synced = station.waitLine("synced", 0, 3 * limits.companyRequestTimeoutMs);
    const qint64 waited = clock.elapsed();
    flooding = false;
    QVERIFY2(!synced.isEmpty(), "the station never got in");
    QVERIFY2(waited < limits.companyRequestTimeoutMs, qPrintable(QString("in after %1 ms").arg(waited)));
    TrackerServer *server = m_server->server();
    int served = -1;
    inServerThread(server, [&] { served = server->servedCount(); });
    QCOMPARE(served, 1);
    for (auto &socket : flood)
        socket->abort();
}

void ServerSlotsTest::stationBeyondTheLimitGetsInOnceASlotFrees()
{
    std::vector<std::unique_ptr<Station>> served;
    for (int i = 0; i < TrackerServer::MAX_CONNECTIONS; ++i) {
        served.push_back(servedStation());
        QVERIFY(served.back());
    }

    DriverProcess station(DriverProcess::station(m_server->port(), 0, RECONNECT_MS));
    QCOMPARE(station.waitLine("status"), QString("status %1").arg(int(VKR_TOO_MANY_CONNECTIONS)));
    // Still refused while every slot is taken; it keeps trying.
    QTest::qWait(3 * RECONNECT_MS);
    QVERIFY(station.linesStartingWith("status").size() >= 2);
    QVERIFY(station.linesStartingWith("synced").isEmpty());

    served.front()->socket.disconnectFromHost();
    QVERIFY(!station.waitLine("synced").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), TrackerServer::MAX_CONNECTIONS, WAIT_MS);
}

void ServerSlotsTest::silentStationGivesItsSlotToANewcomer()
{
    // Every slot held: the first station asks the server's time all along,
    // as a running station does, the others say nothing after their
    // company data.
    ConnectionLimits limits;
    limits.stationSlots = 4;
    limits.silentStationMs = 3000;
    setLimits(limits);
    QElapsedTimer sinceSilentAsked;
    sinceSilentAsked.start();
    std::vector<std::unique_ptr<Station>> stations;
    for (int i = 0; i < limits.stationSlots; ++i) {
        stations.push_back(servedStation());
        QVERIFY(stations.back());
    }
    Station &asking = *stations.front();
    qint32 reference = 100;
    QTimer timeRequests;
    connect(&timeRequests, &QTimer::timeout, this, [&] { asking.send(request(GET_SERVER_TIME_REQUEST, ++reference)); });
    timeRequests.start(limits.silentStationMs / 10);

    // While none has been silent that long, a newcomer is refused.
    std::vector<std::unique_ptr<Station>> newcomers;
    QCOMPARE(askForCompany(newcomers), int(TOO_MANY_CONNECTIONS_NACK));
    QVERIFY(sinceSilentAsked.elapsed() < limits.silentStationMs);

    // Then each newcomer takes the slot of the station silent longest; the
    // asking one, longest a station of all, stays.
    for (int i = 1; i < limits.stationSlots; ++i) {
        QVERIFY(QTest::qWaitFor([&] { return askForCompany(newcomers) == GET_DB_REQUEST_ACK; }, 3 * limits.silentStationMs));
        QVERIFY(sinceSilentAsked.elapsed() > limits.silentStationMs);
        QVERIFY2(stations[size_t(i)]->waitDisconnected(), qPrintable(QString("station %1").arg(i)));
        for (size_t later = size_t(i) + 1; later < stations.size(); ++later)
            QCOMPARE(stations[later]->socket.state(), QAbstractSocket::ConnectedState);
    }
    QCOMPARE(asking.socket.state(), QAbstractSocket::ConnectedState);
    const qint32 lastAsked = reference;
    QVERIFY(asking.waitForReply(lastAsked));
    QCOMPARE(asking.waitForReply(lastAsked)->type, GET_SERVER_TIME_ACK);
    // The newcomers have just spoken: the next one is refused.
    QCOMPARE(askForCompany(newcomers), int(TOO_MANY_CONNECTIONS_NACK));
    TrackerServer *server = m_server->server();
    int served = -1;
    inServerThread(server, [&] { served = server->servedCount(); });
    QCOMPARE(served, limits.stationSlots);
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), limits.stationSlots, WAIT_MS);
}

void ServerSlotsTest::onlyStationsReceiveBroadcasts()
{
    // A station, a connection that was answered but never asked for the
    // company data, and one that has said nothing yet.
    std::unique_ptr<Station> station = servedStation();
    QVERIFY(station);
    Station answered(m_server->port());
    Station unheard(m_server->port());
    QVERIFY(answered.waitConnected() && unheard.waitConnected());
    answered.send(request(NO_OPERATION, 1));
    QVERIFY(answered.waitForMessages(1));
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), 3, WAIT_MS);

    // An employee with a password, templates and a photo is pushed.
    TrackerServer *server = m_server->server();
    queueCall(server, [server] { server->slotEditEmployee("E0100"); });
    sendMarker(server);
    QVERIFY(station->waitForMessages(3));
    QCOMPARE(station->messages[1]->type, EDIT_EMPLOYEE_CMD);
    QCOMPARE(station->messages[2]->type, DELETE_BULLETIN_CMD);

    // The pushes were queued to every connection before these requests
    // arrive, so each answer comes after whatever of them was sent.
    answered.send(request(NO_OPERATION, 2));
    unheard.send(request(NO_OPERATION, 3));
    QVERIFY(answered.waitForReply(2) && unheard.waitForReply(3));
    QCOMPARE(answered.messages.size(), size_t(2));
    QCOMPARE(unheard.messages.size(), size_t(1));
    for (Station *peer : {&answered, &unheard}) {
        for (const auto &message : peer->messages)
            QCOMPARE(message->type, NO_OPERATION);
    }
}

void ServerSlotsTest::vanishedPeerIsDroppedByKeepAlive()
{
    ConnectionLimits limits;
    limits.keepAlive = {1, 1, 2};
    setLimits(limits);
    VanishingPeer peer(m_server->port());
    QVERIFY(peer.isConnected());
    QVERIFY(peer.send(request(GET_DB_REQUEST, 1)));
    QVERIFY(peer.receive());
    QCOMPARE(connectionCount(), 1);

    if (!peer.vanish())
        QSKIP("Closing a socket in silence needs CAP_NET_ADMIN");
    // Nothing was sent towards the peer; only the keepalive probes find out.
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), 0, WAIT_MS);
    std::unique_ptr<Station> next = servedStation();
    QVERIFY(next);
}

void ServerSlotsTest::loadedServerEnds()
{
    // Six stations asking for the company and checking in, and two peers
    // sending noise and half messages, while the server ends. Under
    // ThreadSanitizer this shows the teardown order: every connection thread
    // has ended before anything it used goes.
    std::vector<std::unique_ptr<Station>> stations;
    for (int i = 0; i < 6; ++i) {
        stations.push_back(servedStation());
        QVERIFY(stations.back());
    }
    Station noisy(m_server->port());
    Station halting(m_server->port());
    QVERIFY(noisy.waitConnected() && halting.waitConnected());
    for (int round = 0; round < 5; ++round) {
        for (size_t i = 0; i < stations.size(); ++i) {
            const std::string id = "E000" + std::to_string(i + 1);
            stations[i]->send(request(GET_DB_REQUEST, 10 + round)
                              + request(ADD_ATTENDANCE_REQUEST, 20 + round, checkInBody(id, round % 2, 0)));
        }
        noisy.send(request(GET_SERVER_TIME_REQUEST, round) + QByteArray(97, char(0xa5 + round)));
        halting.send(request(GET_DB_REQUEST, round).left(30));
    }
    QVERIFY(stations.back()->waitForReply(10));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_server->stop());
    QVERIFY(clock.elapsed() < 2 * TrackerServer::STOP_WAIT_MS);
    QCOMPARE(m_server->server()->findChildren<QMyThread *>().size(), 0);
    m_server.reset();
    m_pc.reset();
    for (auto &station : stations)
        QVERIFY(station->waitDisconnected());
}

void ServerSlotsTest::handlerOutlastingTheStopEndsBeforeTheServerGoes()
{
    // A check-in still waiting for the database when the stop gives up on
    // its thread: the server is then destroyed on this thread, and that
    // thread must have ended, visibly, before its worker, the sessions and
    // the handler table go. Under ThreadSanitizer this is the teardown a
    // loaded server reaches when a connection is slow to end.
    std::unique_ptr<Station> waiting = servedStation();
    std::unique_ptr<Station> idle = servedStation();
    QVERIFY(waiting && idle);
    {
        QMutexLocker writes(DatabaseMutex::instance().mutex());
        waiting->send(request(ADD_ATTENDANCE_REQUEST, 2, checkInBody("E0001", 0, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(serverHasRead(m_server->port(), waiting->socket.localPort()), WAIT_MS);
        QVERIFY(m_server->stop());
        // Only the waiting connection's thread is left.
        QCOMPARE(m_server->server()->findChildren<QMyThread *>().size(), 1);
        QVERIFY(idle->waitDisconnected());
    }
    m_server.reset();
    QVERIFY(waiting->waitDisconnected());
}

void ServerSlotsTest::stopRightAfterAConnectionEndedWarnsOfNothing()
{
    WarningCapture capture;
    {
        std::unique_ptr<Station> station = servedStation();
        QVERIFY(station);
        station->socket.disconnectFromHost();
        QVERIFY(station->waitDisconnected());
    }
    QTRY_COMPARE_WITH_TIMEOUT(connectionCount(), 0, WAIT_MS);
    // Stopped and deleted on this thread while the memory release that the
    // ended connection armed is still due.
    QVERIFY(m_server->stop());
    m_server.reset();
    QCOMPARE(WarningCapture::warnings(), QStringList());
}

QTEST_GUILESS_MAIN(ServerSlotsTest)
#include "tst_serverslots.moc"
