#include <QTest>

#include <memory>
#include <vector>

#include <QFile>
#include <QRandomGenerator>

#include "serverfixture.h"
#include "stationprocess.h"

// The server process under hostile peers, its resident memory read from
// /proc: held connections, messages cut off, random frames, slow senders
// and peers that ask and never read. What the server holds for them is
// bounded and goes back when they end, so later rounds of the same neither
// raise the peak of the first nor leave more behind.

// AddressSanitizer and ThreadSanitizer bring allocators of their own, which
// keep freed memory in quarantine and shadow every byte: resident sizes then
// tell about them, not about the server.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

constexpr int PHOTO_BYTES = 256 * 1024;
constexpr int ROUNDS = 5;
// Equal rounds leave resident sizes up to about 6 MB apart on a busy
// machine (allocator arenas, cached thread stacks, how many connections
// overlap). What a round kept would add up over the rounds after the first.
constexpr qint64 DRIFT_KIB = 16 * 1024;
// What the peers of a round may make the server hold at once: its peak is
// some 20 MB above idle, a copy of the company per unsent reply hundreds.
constexpr qint64 HOLD_KIB = 96 * 1024;

// A field of /proc/PID/status in KiB, or -1.
qint64 statusKiB(qint64 pid, const QByteArray &field)
{
    QFile file(QString("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

quint16 portOf(DriverProcess &server)
{
    return quint16(server.waitLine("port ").section(' ', 1).toUInt());
}

// Connections that come and go while the round runs.
class HostileRound
{
public:
    explicit HostileRound(quint16 port) : m_port(port), m_random(47) {}

    void run()
    {
        // Peers that ask for the company over and over and never read.
        for (int i = 0; i < 4; ++i) {
            Station &greedy = open();
            greedy.stopReading();
            QByteArray requests;
            for (int r = 0; r < 20000; ++r)
                requests += request(GET_DB_REQUEST, r + 1);
            greedy.send(requests);
        }
        // Slow senders of a large message.
        std::vector<Station *> slow;
        for (int i = 0; i < 4; ++i)
            slow.push_back(&open());
        const QByteArray big = request(GET_DB_REQUEST, 1, QByteArray(900 * 1024, 'x'));
        // Messages cut off mid-way and random frames, each on a connection
        // of its own that ends at once.
        for (int i = 0; i < 40; ++i) {
            Station &cut = open();
            cut.send(request(ADD_ATTENDANCE_REQUEST, 1, checkInBody("E0001", 0, 0)).left(60 + i));
            Station &noise = open();
            QByteArray bytes = request(m_random.bounded(40), 1, randomBytes(200));
            bytes += randomBytes(int(m_random.bounded(4000)));
            noise.send(bytes);
            QTest::qWait(5);
            closeAll(2);
        }
        // Held connections that never speak, up to the server's cap.
        for (int i = 0; i < TrackerServer::HARD_CONNECTION_CAP; ++i)
            open();
        for (int step = 0; step < 40; ++step) {
            for (Station *station : slow)
                station->send(big.mid(step * 20000, 20000));
            QTest::qWait(25);
        }
        closeAll(int(m_stations.size()));
    }

private:
    Station &open()
    {
        m_stations.push_back(std::make_unique<Station>(m_port));
        m_stations.back()->waitConnected();
        return *m_stations.back();
    }
    void closeAll(int last)
    {
        for (int i = 0; i < last && !m_stations.empty(); ++i) {
            m_stations.back()->socket.abort();
            m_stations.pop_back();
        }
    }
    QByteArray randomBytes(int count)
    {
        QByteArray bytes(count, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(m_random.bounded(256));
        return bytes;
    }

    quint16 m_port;
    QRandomGenerator m_random;
    std::vector<std::unique_ptr<Station>> m_stations;
};

} // namespace

class ServerMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void repeatedRoundsStayBounded();
};

void ServerMemoryTest::repeatedRoundsStayBounded()
{
#ifdef SANITIZER_ALLOCATOR
    QSKIP("Built with a sanitizer, whose allocator decides the resident sizes compared here");
#endif
    ServerPc pc;
    QVERIFY(pc.db.isValid());
    Employee employee;
    employeeDB->getEmployee("E0100", &employee);
    const QByteArray photo(PHOTO_BYTES, 'p');
    employee.setAvatarBytes(photo.constData(), int(photo.size()));
    employeeDB->updateEmployee(&employee, 8);

    DriverProcess server({"server", pc.db.filePath()});
    const quint16 port = portOf(server);
    QVERIFY(port != 0);
    const qint64 pid = server.process.processId();

    const qint64 idle = statusKiB(pid, "VmRSS");
    QVERIFY(idle > 0);
    qInfo("idle: resident %lld KiB", idle);
    std::vector<qint64> peaks;
    std::vector<qint64> residents;
    for (int round = 0; round < ROUNDS; ++round) {
        HostileRound(port).run();
        // Whatever the server still holds of the round is released.
        QTest::qWait(2 * TrackerServer::RELEASE_MEMORY_MS);
        peaks.push_back(statusKiB(pid, "VmHWM"));
        residents.push_back(statusKiB(pid, "VmRSS"));
        qInfo("round %d: peak %lld KiB, resident after %lld KiB", round + 1, peaks.back(), residents.back());
    }
    QVERIFY(peaks.front() > 0 && residents.front() > 0);
    QVERIFY2(peaks.back() <= idle + HOLD_KIB,
             qPrintable(QString("idle %1 KiB, peak %2 KiB").arg(idle).arg(peaks.back())));
    QVERIFY2(peaks.back() <= peaks.front() + DRIFT_KIB,
             qPrintable(QString("peak %1 KiB, then %2 KiB").arg(peaks.front()).arg(peaks.back())));
    QVERIFY2(residents.back() <= residents.front() + DRIFT_KIB,
             qPrintable(QString("resident %1 KiB, then %2 KiB").arg(residents.front()).arg(residents.back())));

    // A station is served after it all.
    DriverProcess station(DriverProcess::station(port));
    QVERIFY(!station.waitLine("synced").isEmpty());
}

QTEST_GUILESS_MAIN(ServerMemoryTest)
#include "tst_servermemory.moc"
