#include <QTest>

#include "serverfixture.h"
#include "stationprocess.h"

// Our server in this process and two stations as processes of their own, as
// on a real site: a check-in at one station is stored and shown at the
// other, and the server's changes reach both.

class StationSyncTest : public QObject
{
    Q_OBJECT

private slots:
    void checkInsAndChangesReachEveryStation();
};

void StationSyncTest::checkInsAndChangesReachEveryStation()
{
    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    TrackerServer *server = running.server();
    const int employees = intOf("select count(*) from Employees");

    DriverProcess a(DriverProcess::station(running.port()));
    DriverProcess b(DriverProcess::station(running.port()));
    QCOMPARE(a.waitLine("synced"), QString("synced %1").arg(employees));
    QCOMPARE(b.waitLine("synced"), QString("synced %1").arg(employees));

    // A check-in at A: stored once, A confirms it, B shows the new state.
    const int before = intOf("select count(*) from Events where EmployeeID = 'E0002'");
    b.send("state E0002");
    QCOMPARE(b.waitLine("state E0002"), QString("state E0002 0"));
    a.send("checkin E0002");
    QVERIFY(a.waitLine("ack 0 E0002").startsWith("ack 0 E0002"));
    QCOMPARE(intOf("select count(*) from Events where EmployeeID = 'E0002'"), before + 1);
    QCOMPARE(intOf("select EventType from Events where EmployeeID = 'E0002' order by EventTime desc limit 1"), 0);
    QCOMPARE(b.waitLine("tree E0002 1"), QString("tree E0002 1"));
    const qsizetype afterTree = b.lines.size();
    b.send("state E0002");
    QCOMPARE(b.waitLine("state E0002", afterTree), QString("state E0002 1"));
    // A already knew from its own reply: the broadcast changes nothing there.
    QVERIFY(a.linesStartingWith("tree E0002").isEmpty());

    // An employee added on the server.
    Employee added;
    added.EmployeeID = "E0200";
    added.FirstName = "New";
    added.LastName = "Hire";
    added.StartedDay = currentLocalTm();
    employeeDB->addEmployee(&added);
    inServerThread(server, [server] { server->slotAddEmployee("E0200"); });
    QCOMPARE(a.waitLine("tree E0200"), QString("tree E0200 0"));
    QCOMPARE(b.waitLine("tree E0200"), QString("tree E0200 0"));

    // A bulletin for everybody edited on the server.
    Bulletin forAll;
    bulletinDB->getBulletin(intOf("select ID from Bulletins where Title = 'For all'"), &forAll);
    forAll.Title = "For all, revised";
    bulletinDB->updateBulletin(&forAll);
    const int id = forAll.ID;
    inServerThread(server, [server, id] { server->slotEditBulletinForAll(id); });
    for (DriverProcess *station : {&a, &b}) {
        QVERIFY(QTest::qWaitFor([&] {
            const qsizetype from = station->lines.size();
            station->send("bulletins");
            return station->waitLine("bulletins", from).contains("For all, revised");
        }, DriverProcess::WAIT_MS));
    }
}

QTEST_GUILESS_MAIN(StationSyncTest)
#include "tst_stationsync.moc"
