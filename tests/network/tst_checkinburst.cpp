/*
 * Tests that a server process killed by SIGKILL during a check-in burst loses nothing it
 * confirmed. The test seeds a test database with a synthetic company and records each employee's
 * last event and the highest event ID. It then starts a server process and four station processes,
 * each bursting its own employees. After a set number of acks it kills the server, lets every
 * station finish its list, and counts the confirmed check-ins. Finally it restarts the server on
 * the same file and checks the database against those counts.
 */
#include <QTest>

#include <map>
#include <memory>
#include <vector>

#include "rawsql.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "stationprocess.h"
#include "syntheticcompany.h"
#include "testdatabase.h"

// The server process killed with SIGKILL in the middle of a burst of
// check-ins from several station processes. After a restart the database is
// sound, holds every check-in a station confirmed, and each employee's
// events still alternate IN and OUT with no Hash twice.

namespace {

// The four counts give 4 * 6 * 3 = 72 check-ins in all. Killing after 20 acks lets the check below
// the kill show that the burst was cut short.
constexpr int STATIONS = 4;
constexpr int EMPLOYEES_PER_STATION = 6;
constexpr int ROUNDS = 3;
constexpr int ACKS_BEFORE_KILL = 20;

quint16 portOf(DriverProcess &server)
{
    // The server prints "port N", and section 1 is N. If no line comes, the empty string gives 0,
    // which callers reject.
    const QString line = server.waitLine("port");
    return quint16(line.section(' ', 1).toInt());
}

} // namespace

class CheckInBurstTest : public QObject
{
    Q_OBJECT

private slots:
    void serverKilledDuringABurst();
};

void CheckInBurstTest::serverKilledDuringABurst()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    SyntheticCompanyOptions options;
    options.employees = STATIONS * EMPLOYEES_PER_STATION;
    options.departments = 2;
    options.firstDay = QDate(2024, 1, 1);
    options.lastDay = QDate(2024, 1, 5);
    const SyntheticCompany company = fillSyntheticCompany(options);
    // Any event with a larger ID was written during this test.
    const int lastIdBefore = intOf("select max(ID) from Events");
    std::map<std::string, int> typeBefore;
    for (const std::string &id : company.employeeIds)
        typeBefore[id] = intOf("select EventType from Events where EmployeeID = '" + id
                               + "' order by EventTime desc, ID desc limit 1");

    auto server = std::make_unique<DriverProcess>(QStringList{"server", db.filePath()});
    const quint16 port = portOf(*server);
    QVERIFY(port != 0);

    std::vector<std::unique_ptr<DriverProcess>> stations;
    for (int s = 0; s < STATIONS; ++s) {
        // The 3000 ms request time-out makes a check-in sent to the dead server end in "message
        // Request timeout" rather than wait forever.
        stations.push_back(std::make_unique<DriverProcess>(DriverProcess::station(port, 3000)));
        QVERIFY(!stations.back()->waitLine("synced").isEmpty());
    }
    for (int s = 0; s < STATIONS; ++s) {
        QStringList ids;
        for (int e = 0; e < EMPLOYEES_PER_STATION; ++e)
            ids << QString::fromStdString(company.employeeIds.at(size_t(s * EMPLOYEES_PER_STATION + e)));
        stations[size_t(s)]->send(QString("burst %1 %2").arg(ids.join(',')).arg(ROUNDS));
    }
    auto ackCount = [&] {
        qsizetype acks = 0;
        for (auto &station : stations)
            acks += station->linesStartingWith("ack").size();
        return acks;
    };
    QVERIFY(QTest::qWaitFor([&] { return ackCount() >= ACKS_BEFORE_KILL; }, DriverProcess::WAIT_MS));
    server->process.kill();
    QVERIFY(server->process.waitForFinished(5000));
    server.reset();
    // Fewer than 72 acks shows the kill came before the burst ended.
    QVERIFY(ackCount() < STATIONS * EMPLOYEES_PER_STATION * ROUNDS);

    // Every station finishes its list: each check-in after the kill is told.
    std::map<std::string, int> confirmed;
    for (auto &station : stations) {
        QVERIFY(!station->waitLine("done").isEmpty());
        for (const QString &ack : station->linesStartingWith("ack"))
            ++confirmed[ack.section(' ', 2, 2).toStdString()];
        const qsizetype told = station->linesStartingWith("ack").size() + station->linesStartingWith("refused").size()
            + station->lines.filter("message Request timeout").size();
        // Each of a station's 18 check-ins ends in exactly one ack, refusal or time-out line.
        QCOMPARE(told, qsizetype(EMPLOYEES_PER_STATION * ROUNDS));
    }

    // The restarted server opens the file again.
    server = std::make_unique<DriverProcess>(QStringList{"server", db.filePath()});
    // A nonzero port shows the server reopened the file and listened. The reset stops it before
    // the queries read the file.
    QVERIFY(portOf(*server) != 0);
    server.reset();

    QCOMPARE(textOf("pragma integrity_check"), std::string("ok"));
    // A count above the distinct count would mean some Hash was stored twice.
    QCOMPARE(intOf("select count(*) - count(distinct Hash) from Events"), 0);
    for (const std::string &id : company.employeeIds) {
        const std::string newEvents =
            "from Events where EmployeeID = '" + id + "' and ID > " + std::to_string(lastIdBefore);
        const int stored = intOf("select count(*) " + newEvents);
        // Every confirmed check-in is there; at most the one in flight at the
        // kill is there unconfirmed.
        QVERIFY2(stored >= confirmed[id] && stored <= confirmed[id] + 1, id.c_str());
        // New events must alternate starting from the opposite of the last old type; after a 0
        // they run 1, 0, 1 and so on.
        int expected = 1 - typeBefore[id];
        for (int i = 0; i < stored; ++i) {
            const int type = intOf("select EventType " + newEvents + " order by EventTime, ID limit 1 offset "
                                   + std::to_string(i));
            QCOMPARE(type, expected);
            expected = 1 - expected;
        }
    }
}

QTEST_GUILESS_MAIN(CheckInBurstTest)
#include "tst_checkinburst.moc"
