#include <QTest>

#include <memory>

#include <QElapsedTimer>
#include <QMap>
#include <QTcpServer>
#include <QTemporaryDir>

#include "droppingproxy.h"
#include "scriptedserver.h"
#include "serverfixture.h"
#include "stationcaches.h"
#include "stationprocess.h"

// One check-in at a station process, failing at each point where a
// network can fail it. Whatever happens, the employee is told the truth:
// the panel exactly when the event is stored, otherwise a message; and no
// check-in is stored twice.

namespace {

constexpr int REQUEST_TIMEOUT_MS = 1500;
const QString TOLD_NOT_RECORDED = "told not recorded";

int eventCount()
{
    return intOf("select count(*) from Events where EmployeeID = 'E0002'");
}

int lastEventType()
{
    return intOf("select EventType from Events where EmployeeID = 'E0002' order by EventTime desc, ID desc limit 1");
}

// The first check-in outcome the station told from line `from` on, as
// "ack TYPE ID", "refused CODE", "recorded TYPE ID" or "message TITLE";
// empty when none came in time.
QString outcomeOf(DriverProcess &station, qsizetype from = 0)
{
    QString outcome;
    QTest::qWaitFor([&] {
        for (qsizetype i = from; i < station.lines.size() && outcome.isEmpty(); ++i) {
            const QString &line = station.lines.at(i);
            if (line.startsWith("ack") || line.startsWith("refused") || line.startsWith("recorded")
                || line.startsWith("message"))
                outcome = line.section(' ', 0, 2);
        }
        return !outcome.isEmpty();
    }, DriverProcess::WAIT_MS);
    return outcome;
}

} // namespace

class CheckInFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void employeeIsToldTheTruth_data();
    void employeeIsToldTheTruth();
    void stationKilledBeforeTheAnswer_data();
    void stationKilledBeforeTheAnswer();
    void stationsSharingADataFolder_data();
    void stationsSharingADataFolder();
};

void CheckInFaultsTest::employeeIsToldTheTruth_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");

    QTest::newRow("not connected") << "not connected" << "refused 1873" << 0;
    QTest::newRow("write fails") << "write fails" << TOLD_NOT_RECORDED << 0;
    QTest::newRow("no reply, then the time-out") << "no reply" << "message Request timeout" << 0;
    QTest::newRow("reply after the time-out") << "late reply" << "ack 0 E0002" << 0;
    QTest::newRow("dropped after the event was stored") << "dropped after storing" << "message Request timeout" << 1;
    QTest::newRow("server refuses with 1281") << "refused" << "refused 1281" << 0;
    // The event and the employee's IsWorking are one write: neither is kept.
    QTest::newRow("IsWorking update fails on the server") << "IsWorking fails" << "refused 256" << 0;
}

void CheckInFaultsTest::employeeIsToldTheTruth()
{
    QFETCH(QString, fault);
    QFETCH(QString, shown);
    QFETCH(int, stored);

    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    TrackerServer *server = running.server();
    ScriptedServer scripted;
    const bool scriptedRow = fault == "no reply" || fault == "late reply";
    quint16 port = scriptedRow ? scripted.port() : running.port();
    if (fault == "not connected") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    if (fault == "dropped after storing") {
        // Runs in the connection's thread after the insert, before the reply.
        QObject::connect(MessageHandler::getInstance(), &MessageHandler::addAttendanceCommand, server,
                         [server] { emit server->abortConnections(); }, Qt::DirectConnection);
    }
    if (fault == "IsWorking fails")
        execSql("create trigger RefuseIsWorking before update of IsWorking on Employees "
                "begin select raise(abort, 'refused'); end");
    const int before = eventCount();
    const int typeBefore = lastEventType();

    DriverProcess station(DriverProcess::station(port, REQUEST_TIMEOUT_MS));
    if (scriptedRow) {
        QVERIFY(scripted.waitRequests(2));
    } else if (fault != "not connected") {
        QVERIFY(!station.waitLine("synced").isEmpty());
    }
    if (fault == "write fails") {
        station.send("shutwrite");
        QVERIFY(!station.waitLine("shut").isEmpty());
    }
    // An OUT after an OUT (or an IN after an IN) is refused by the rules.
    const int type = fault == "refused" ? typeBefore : 1 - typeBefore;
    const qsizetype from = station.lines.size();
    station.send(QString("checkin E0002 %1").arg(scriptedRow ? 0 : type));

    if (fault == "late reply") {
        QCOMPARE(station.waitLine("message", from), QString("message Request timeout"));
        // The check-in's request, whatever else the station asked meanwhile
        // (its time, on a slow machine).
        const auto checkIn = [&scripted]() -> const TrackerMessage * {
            for (const auto &request : scripted.requests) {
                if (request->type == ADD_ATTENDANCE_REQUEST)
                    return request.get();
            }
            return nullptr;
        };
        QVERIFY(QTest::qWaitFor([&] { return checkIn() != nullptr; }, DriverProcess::WAIT_MS));
        const qint32 reference = checkIn()->reference;
        scripted.send(frames::frame(ADD_ATTENDANCE_REQUEST_ACK, reference, 1, 0,
                                    station::ackBody("E0002", 0, frames::le32(0))));
    }

    QString outcome;
    QVERIFY(QTest::qWaitFor([&] {
        for (qsizetype i = from; i < station.lines.size(); ++i) {
            const QString &line = station.lines.at(i);
            if (line.startsWith("ack") || line.startsWith("refused") || line == "message Request timeout")
                outcome = line.section(' ', 0, 2);
        }
        return outcome.startsWith("ack") || (!outcome.isEmpty() && fault != "late reply");
    }, DriverProcess::WAIT_MS));
    if (shown == TOLD_NOT_RECORDED)
        QVERIFY2(outcome == "refused 1873" || outcome == "message Request timeout", qPrintable(outcome));
    else
        QCOMPARE(outcome, shown);

    // Nothing is sent again later.
    QTest::qWait(2 * REQUEST_TIMEOUT_MS);
    QCOMPARE(eventCount(), before + stored);
    if (scriptedRow) {
        int checkIns = 0;
        for (const auto &request : scripted.requests)
            checkIns += request->type == ADD_ATTENDANCE_REQUEST ? 1 : 0;
        QCOMPARE(checkIns, 1);
    }
    if (fault == "IsWorking fails")
        QCOMPARE(intOf("select IsWorking from Employees where EmployeeID = 'E0002'"), typeBefore == 1 ? 0 : 1);
    QVERIFY(station.linesStartingWith("ack").size() <= 1);
}

void CheckInFaultsTest::stationKilledBeforeTheAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shownAfterRestart");
    QTest::addColumn<int>("stored");

    // The first check-in may be stored: its repeat asks for the same type,
    // which the server refuses as already recorded.
    QTest::newRow("answer lost") << "lost" << "recorded first" << 1;
    QTest::newRow("answer came") << "ack" << "ack back" << 2;
    QTest::newRow("refused by the server") << "refused" << "ack opposite" << 1;
}

// A station killed with SIGKILL while its check-in is unanswered, then
// started again on the same data folder: the employee's next check-in
// follows what the server may have stored.
void CheckInFaultsTest::stationKilledBeforeTheAnswer()
{
    QFETCH(QString, answer);
    QFETCH(QString, shownAfterRestart);
    QFETCH(int, stored);

    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    DroppingProxy proxy;
    proxy.dropFromServer = [answer](qint32 type) { return answer == "lost" && type == ADD_ATTENDANCE_REQUEST_ACK; };
    QVERIFY(proxy.listen(running.port()));
    QTemporaryDir dataFolder;
    QVERIFY(dataFolder.isValid());
    const QString unansweredFile = dataFolder.filePath("unansweredcheckins.json");
    const int before = eventCount();
    const int typeBefore = lastEventType();
    // The same type as the last event is refused.
    const int firstType = answer == "refused" ? typeBefore : 1 - typeBefore;

    // The request time-out is far away: the station dies before it.
    auto station = std::make_unique<DriverProcess>(DriverProcess::station(proxy.port(), 0, 0, unansweredFile));
    QVERIFY(!station->waitLine("synced").isEmpty());
    station->send(QString("checkin E0002 %1").arg(firstType));
    if (answer == "lost") {
        QVERIFY(QTest::qWaitFor([&] { return proxy.dropped == 1; }, DriverProcess::WAIT_MS));
    } else {
        const QString expected = answer == "ack" ? QString("ack %1 E0002").arg(firstType) : QString("refused 1281");
        QVERIFY(station->waitLine(expected).startsWith(expected));
    }
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    station->process.kill();
    QVERIFY(station->process.waitForFinished(DriverProcess::WAIT_MS));
    station.reset();

    DriverProcess restarted(DriverProcess::station(running.port(), 0, 0, unansweredFile));
    QVERIFY(!restarted.waitLine("synced").isEmpty());
    // The server stamps whole seconds and refuses a check-in in the second
    // of the employee's last event.
    QVERIFY(QTest::qWaitFor([&] { return sinceFirst.elapsed() >= 1100; }, DriverProcess::WAIT_MS));
    restarted.send("checkin E0002");
    const QString outcome = outcomeOf(restarted);
    const QMap<QString, QString> expected{
        {"recorded first", QString("recorded %1 E0002").arg(firstType)},
        {"ack back", QString("ack %1 E0002").arg(typeBefore)},
        {"ack opposite", QString("ack %1 E0002").arg(1 - typeBefore)},
    };
    QCOMPARE(outcome, expected.value(shownAfterRestart));
    QCOMPARE(eventCount(), before + stored);
    QCOMPARE(lastEventType(), stored == 1 ? 1 - typeBefore : typeBefore);
}

void CheckInFaultsTest::stationsSharingADataFolder_data()
{
    QTest::addColumn<bool>("otherStartedAfter");
    QTest::newRow("other started after the lost answer") << true;
    QTest::newRow("other running already") << false;
}

// Two station programs on one PC share the data folder. The answer to a
// check-in at the first is lost; the employee tries again at the other,
// which repeats it and finds it recorded. Back at the first, the next
// check-in is the opposite one: the repeat the other settled is not sent
// again.
void CheckInFaultsTest::stationsSharingADataFolder()
{
    QFETCH(bool, otherStartedAfter);

    ServerPc pc;
    // A server process: it tells every station of each stored check-in.
    DriverProcess server({"server", pc.db.filePath()});
    const quint16 port = quint16(server.waitLine("port ").section(' ', 1).toUInt());
    QVERIFY(port != 0);
    int answers = 0;
    DroppingProxy proxy;
    proxy.dropFromServer = [&answers](qint32 type) { return type == ADD_ATTENDANCE_REQUEST_ACK && answers++ == 0; };
    QVERIFY(proxy.listen(port));
    QTemporaryDir dataFolder;
    QVERIFY(dataFolder.isValid());
    const QString unansweredFile = dataFolder.filePath("unansweredcheckins.json");
    const int before = eventCount();
    const int firstType = 1 - lastEventType();
    const auto startOther = [&] {
        auto other = std::make_unique<DriverProcess>(DriverProcess::station(port, 0, 0, unansweredFile));
        return other->waitLine("synced").isEmpty() ? nullptr : std::move(other);
    };

    std::unique_ptr<DriverProcess> other;
    if (!otherStartedAfter) {
        other = startOther();
        QVERIFY(other);
    }
    DriverProcess first(DriverProcess::station(proxy.port(), REQUEST_TIMEOUT_MS, 0, unansweredFile));
    QVERIFY(!first.waitLine("synced").isEmpty());
    first.send("checkin E0002");
    QVERIFY(!first.waitLine("message Request timeout").isEmpty());
    QCOMPARE(proxy.dropped, 1);
    QCOMPARE(eventCount(), before + 1);
    QElapsedTimer sinceStored;
    sinceStored.start();
    if (otherStartedAfter) {
        other = startOther();
        QVERIFY(other);
    }

    // The server refuses a check-in in the second of the employee's last event.
    QVERIFY(QTest::qWaitFor([&] { return sinceStored.elapsed() >= 1100; }, DriverProcess::WAIT_MS));
    other->send("checkin E0002");
    QCOMPARE(outcomeOf(*other), QString("recorded %1 E0002").arg(firstType));

    const qsizetype seen = first.lines.size();
    first.send("checkin E0002");
    QCOMPARE(outcomeOf(first, seen), QString("ack %1 E0002").arg(1 - firstType));
    QCOMPARE(eventCount(), before + 2);
    QCOMPARE(lastEventType(), 1 - firstType);
}

QTEST_GUILESS_MAIN(CheckInFaultsTest)
#include "tst_checkinfaults.moc"
