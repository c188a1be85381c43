#include <QTest>

#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "network/qmythread.h"
#include "serverfixture.h"

// The server's connection threads: however fast connections come, the
// threads alive at once stay under their bound and a connection beyond it
// is closed without one; a thread that cannot start closes its connection.
// Nothing the server accepted stays open after its peer has gone. Thread
// and descriptor counts are read from this process, which runs the server.

namespace {

constexpr int THREAD_BOUND = 8;
constexpr int FLOOD_CONNECTIONS = 300;
// Qt's threads are detached: one whose QThread is gone may still be leaving
// the system for a moment, longer under a sanitizer, whose runtime tidies up
// each ending thread.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int LEAVING_THREADS = 4;
#else
constexpr int LEAVING_THREADS = 2;
#endif

int processThreads()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

class ConnectionThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void threadsStayUnderTheirBound();
    void threadThatCannotStartClosesItsConnection();

private:
    void setLimits(const ConnectionLimits &limits);
    int connectionCount();
    int connectionThreadCount();

    std::unique_ptr<ServerPc> m_pc;
    std::unique_ptr<RunningServer> m_server;
};

void ConnectionThreadsTest::init()
{
    m_pc = std::make_unique<ServerPc>();
    QVERIFY(m_pc->db.isValid());
    m_server = std::make_unique<RunningServer>();
    QVERIFY(m_server->start());
}

void ConnectionThreadsTest::cleanup()
{
    if (m_server)
        QVERIFY(m_server->stop());
    m_server.reset();
    m_pc.reset();
}

void ConnectionThreadsTest::setLimits(const ConnectionLimits &limits)
{
    TrackerServer *server = m_server->server();
    inServerThread(server, [&] { server->setConnectionLimits(limits); });
}

int ConnectionThreadsTest::connectionCount()
{
    TrackerServer *server = m_server->server();
    int count = -1;
    inServerThread(server, [&] { count = server->connectionCount(); });
    return count;
}

int ConnectionThreadsTest::connectionThreadCount()
{
    TrackerServer *server = m_server->server();
    int count = -1;
    inServerThread(server, [&] { count = server->connectionThreadCount(); });
    return count;
}

void ConnectionThreadsTest::threadsStayUnderTheirBound()
{
    ConnectionLimits limits;
    limits.connectionThreads = THREAD_BOUND;
    setLimits(limits);
    const int threadsBefore = processThreads();
    const int descriptorsBefore = openDescriptors();
    QVERIFY(threadsBefore > 0 && descriptorsBefore > 0);

    // Silent connections held open, three times the bound: each beyond it
    // is closed at once.
    std::vector<std::unique_ptr<Station>> held;
    for (int i = 0; i < 3 * THREAD_BOUND; ++i) {
        held.push_back(std::make_unique<Station>(m_server->port()));
        QVERIFY(held.back()->waitConnected());
    }
    const auto closedCount = [&] {
        return std::count_if(held.begin(), held.end(), [](const auto &station) {
            return station->socket.state() == QAbstractSocket::UnconnectedState;
        });
    };
    QTRY_COMPARE_WITH_TIMEOUT(closedCount(), 2 * THREAD_BOUND, WAIT_MS);
    QCOMPARE(connectionCount(), THREAD_BOUND);
    QVERIFY2(processThreads() <= threadsBefore + THREAD_BOUND + LEAVING_THREADS,
             qPrintable(QString::number(processThreads())));
    held.clear();

    // Short connections one after the other, each dropped at once: their
    // threads end while the next ones come.
    // The server's own count is the bound; the system's count is only
    // reported here, as threads whose QThread is gone leave it at the
    // system's pace, slower the busier the machine.
    int peak = 0;
    int peakCounted = 0;
    for (int i = 0; i < FLOOD_CONNECTIONS; ++i) {
        Station shortLived(m_server->port());
        QVERIFY(shortLived.waitConnected());
        shortLived.socket.abort();
        peak = std::max(peak, processThreads());
        peakCounted = std::max(peakCounted, connectionThreadCount());
    }
    qInfo("threads: %d before, at most %d in the flood, %d of them counted by the server", threadsBefore, peak,
          peakCounted);
    QVERIFY2(peakCounted <= THREAD_BOUND, qPrintable(QString::number(peakCounted)));

    // Every thread has ended and every accepted socket is closed.
    QTRY_COMPARE_WITH_TIMEOUT(connectionThreadCount(), 0, WAIT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(processThreads(), threadsBefore, WAIT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), descriptorsBefore, WAIT_MS);
    QCOMPARE(connectionCount(), 0);

    Station station(m_server->port());
    QVERIFY(station.waitConnected());
    station.send(request(GET_DB_REQUEST, 1));
    QVERIFY(station.waitForMessages(1));
    QCOMPARE(station.last().type, GET_DB_REQUEST_ACK);
}

void ConnectionThreadsTest::threadThatCannotStartClosesItsConnection()
{
    // No thread can have a stack of one byte: every start fails.
    ConnectionLimits limits;
    limits.threadStackBytes = 1;
    setLimits(limits);
    const int descriptorsBefore = openDescriptors();
    constexpr int attempts = 3;
    for (int i = 0; i < attempts; ++i)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^QThread::start: "));
    for (int i = 0; i < attempts; ++i) {
        Station refused(m_server->port());
        QVERIFY(refused.waitConnected());
        refused.send(request(GET_DB_REQUEST, 1));
        QVERIFY(refused.waitDisconnected());
        QCOMPARE(refused.messages.size(), size_t(0));
    }
    QCOMPARE(connectionCount(), 0);
    QCOMPARE(connectionThreadCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), descriptorsBefore, WAIT_MS);

    // Threads that can start serve again, every slot free.
    setLimits(ConnectionLimits());
    Station station(m_server->port());
    QVERIFY(station.waitConnected());
    station.send(request(GET_DB_REQUEST, 1));
    QVERIFY(station.waitForMessages(1));
    QCOMPARE(station.last().type, GET_DB_REQUEST_ACK);
    TrackerServer *server = m_server->server();
    int served = -1;
    inServerThread(server, [&] { served = server->servedCount(); });
    QCOMPARE(served, 1);
}

QTEST_GUILESS_MAIN(ConnectionThreadsTest)
#include "tst_connectionthreads.moc"
