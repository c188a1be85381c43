/*
 * Drives a real TrackerServer through a RunningServer on a test database made by ServerPc, with
 * Station objects as the connected clients. startServer wires a ChangeSenders object to each
 * server the thread makes. Emitting one of its signals then stands for a change made in the
 * window, and each station's received command, flags and body are checked. Later tests time stop
 * and restart, close stations that stop reading, and hold the port or the database lock to
 * exercise the start's retry and a stop at any point. cleanup stops the server and restores the
 * mode that one test changes with setMode.
 */
#include <QPointer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QScopeGuard>
#include <QTcpServer>

#include "network/messagevector.h"
#include "network/qmythread.h"
#include "network/recordbodies.h"
#include "network/socketworker.h"
#include "sentbytes.h"
#include "serverfixture.h"
#include "storage/databasemutex.h"
#include "unusedport.h"

// The server's own side: the change signals of the main window, the pages
// and the dialogs, connected as the main window connects them, reach every
// station as commands; where it listens; how it stops and starts again.

namespace {

// The signals the main window, its pages and its dialogs send to the server.
class ChangeSenders : public QObject
{
    Q_OBJECT

public:
    // Several signals share a slot. Both add-event signals go to slotAddAttendaceEvent and both
    // edit-event signals to slotEditAttendaceEvent. deletedAttendanceEvent and deletedEvent both
    // go to slotDeleteAttendaceEvent, so their rows expect the same command.
    void wire(TrackerServer *server)
    {
        connectQueued(this, &ChangeSenders::addAttendanceEvent, server, &TrackerServer::slotAddAttendaceEvent);
        connectQueued(this, &ChangeSenders::windowEditedAttendanceEvent, server, &TrackerServer::slotEditAttendaceEvent);
        connectQueued(this, &ChangeSenders::notifyDBChangeToClients, server, &TrackerServer::slotServerDBChange);
        connectQueued(this, &ChangeSenders::addedDepartment, server, &TrackerServer::slotAddDepartment);
        connectQueued(this, &ChangeSenders::deletedDepartment, server, &TrackerServer::slotDeleteDepartment);
        connectQueued(this, &ChangeSenders::addedAttendanceEvent, server, &TrackerServer::slotAddAttendaceEvent);
        connectQueued(this, &ChangeSenders::editedAttendanceEvent, server, &TrackerServer::slotEditAttendaceEvent);
        connectQueued(this, &ChangeSenders::deletedAttendanceEvent, server, &TrackerServer::slotDeleteAttendaceEvent);
        connectQueued(this, &ChangeSenders::addedEmployee, server, &TrackerServer::slotAddEmployee);
        connectQueued(this, &ChangeSenders::editedEmployee, server, &TrackerServer::slotEditEmployee);
        connectQueued(this, &ChangeSenders::deletedEmployee, server, &TrackerServer::slotDeleteEmployee);
        connectQueued(this, &ChangeSenders::deletedEvent, server, &TrackerServer::slotDeleteAttendaceEvent);
        connectQueued(this, &ChangeSenders::addBulletinForAll, server, &TrackerServer::slotAddBulletinForAll);
        connectQueued(this, &ChangeSenders::editBulletinForAll, server, &TrackerServer::slotEditBulletinForAll);
        connectQueued(this, &ChangeSenders::deleteBulletinForAll, server, &TrackerServer::slotDeleteBulletinForAll);
        connectQueued(this, &ChangeSenders::notifyTimeChangeToClients, server, &TrackerServer::slotServerTimeChange);
    }

signals:
    void addAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE eventType);
    void windowEditedAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE eventType);
    void notifyDBChangeToClients();
    void addedDepartment(std::string name);
    void deletedDepartment(QList<std::string> names);
    void addedAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE eventType);
    void editedAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE eventType);
    void deletedAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE eventType);
    void addedEmployee(std::string employeeId);
    void editedEmployee(std::string employeeId);
    void deletedEmployee(QStringList employeeIds);
    void deletedEvent(std::string employeeId, VKR_EVENT_TYPE eventType);
    void addBulletinForAll(int bulletinId);
    void editBulletinForAll(int bulletinId);
    void deleteBulletinForAll(QList<int> bulletinIds);
    void notifyTimeChangeToClients();
};

using Change = std::function<void(ChangeSenders &)>;
// The body, or its start where the record goes on; made when the database is
// there.
using Body = std::function<QByteArray()>;

// Name of the department with the lowest ID, read when the row runs so it matches the database
// made in init.
std::string firstDepartment()
{
    return textOf("select DeptName from Departments order by ID limit 1");
}

// ID of that same lowest-ID department, which goes ahead of its name in the body.
int firstDepartmentId()
{
    return intOf("select ID from Departments order by ID limit 1");
}

// Lowest-ID bulletin whose Target is 0, the kind the bulletin signals are emitted with.
int bulletinForAll()
{
    return intOf("select ID from Bulletins where Target = 0 order by ID limit 1");
}

// Calls the protected incomingConnection as QTcpServer would.
struct ConnectionAccess : TrackerServer
{
    using TrackerServer::incomingConnection;
};

} // namespace

// Lets the QTest data columns hold the two std::function types.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Body)

class TrackerServerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changesReachEveryStation_data();
    void changesReachEveryStation();
    void clockSyncPushesTimeThenCompany();
    void relayGoesToEveryStation();
    void failedChangesSendNothing_data();
    void failedChangesSendNothing();
    void listensWhereConfigured();
    void stopReturnsInTime_data();
    void stopReturnsInTime();
    void stalledStationIsClosed();
    void restartsWithNewServer();
    void stopAtAnyMomentOfTheStart_data();
    void stopAtAnyMomentOfTheStart();
    void portInUseIsTriedAgain_data();
    void portInUseIsTriedAgain();
    void laggingStationIsClosed_data();
    void laggingStationIsClosed();

private:
    void startServer(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    // A station whose worker already serves.
    std::unique_ptr<Station> connectStation();
    int connectionCount();
    void giveBigPhoto();

    // Made for each test in init and dropped last in cleanup.
    std::unique_ptr<ServerPc> m_pc;
    // Null until startServer; listensWhereConfigured stops it and starts another.
    std::unique_ptr<RunningServer> m_server;
    std::unique_ptr<ChangeSenders> m_senders;
};

// Each test gets its own ServerPc, and so its own database, before any server starts.
void TrackerServerTest::init()
{
    m_pc = std::make_unique<ServerPc>();
    QVERIFY(m_pc->db.isValid());
}

// A stop that fails marks the test before the reset. Senders go after the server they are wired
// to, and the mode that failedChangesSendNothing sets to -1 is put back before the ServerPc goes.
void TrackerServerTest::cleanup()
{
    if (m_server)
        QVERIFY(m_server->stop());
    m_server.reset();
    m_senders.reset();
    setMode(APP_MODE_SERVER);
    m_pc.reset();
}

void TrackerServerTest::startServer(const QHostAddress &address)
{
    m_server = std::make_unique<RunningServer>(address);
    m_senders = std::make_unique<ChangeSenders>();
    // Wired as the main window wires each new server.
    connect(&m_server->thread, &TrackerServerThread::connectTrackerServer, m_senders.get(),
            [this] { m_senders->wire(m_server->thread.getServer()); }, Qt::BlockingQueuedConnection);
    // The connection exists before start, so the first server is wired too. Being blocking-queued,
    // it makes the emitting thread wait while wire runs here, so no change is emitted before the
    // slots are connected. A restart emits again and rewires the senders to the new server.
    QVERIFY(m_server->start());
}

std::unique_ptr<Station> TrackerServerTest::connectStation()
{
    // Returns null rather than failing, so each caller's QVERIFY marks the step. The company-data
    // answer is cleared, so message counts start at zero for the test.
    auto station = std::make_unique<Station>(m_server->port());
    if (!station->waitConnected())
        return nullptr;
    // Only stations, from their first company-data request, are sent the
    // changes.
    station->send(request(GET_DB_REQUEST, 1));
    if (!station->waitForMessages(1) || station->last().type != GET_DB_REQUEST_ACK)
        return nullptr;
    station->messages.clear();
    return station;
}

int TrackerServerTest::connectionCount()
{
    TrackerServer *server = m_server->server();
    int count = -1;
    // The server is asked for its connection count inside its own thread.
    inServerThread(server, [&] { count = server->connectionCount(); });
    return count;
}

void TrackerServerTest::giveBigPhoto()
{
    // Gives E0100 a 300000-byte photo, so every company-data answer grows large; the tests use it
    // with stations that stop reading.
    Employee employee;
    employeeDB->getEmployee("E0100", &employee);
    const QByteArray photo(300000, 'p');
    employee.setAvatarBytes(photo.constData(), int(photo.size()));
    employeeDB->updateEmployee(&employee, 8);
}

// Each row pairs a signal with the command every station must get and the start of its body; le32
// is a little-endian int32 and text a length-prefixed string. The rows show VKR_EVENT_IN going out
// as 0 and VKR_EVENT_OUT as 1, and lists as a count then each item, so an empty list is only
// le32(0).
void TrackerServerTest::changesReachEveryStation_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("command");
    QTest::addColumn<Body>("body");

    using frames::le32;
    using frames::text;

    QTest::newRow("window check-in") << Change([](ChangeSenders &s) { emit s.addAttendanceEvent("E0001", VKR_EVENT_IN); })
                                     << int(ADD_ATTENDANCE_CMD) << Body([] { return QByteArray(text("E0001") + le32(0)); });
    QTest::newRow("window edited event")
        << Change([](ChangeSenders &s) { emit s.windowEditedAttendanceEvent("E0001", VKR_EVENT_OUT); })
        << int(EDIT_ATTENDANCE_CMD) << Body([] { return QByteArray(text("E0001") + le32(1)); });
    QTest::newRow("events page added") << Change([](ChangeSenders &s) { emit s.addedAttendanceEvent("E0002", VKR_EVENT_OUT); })
                                       << int(ADD_ATTENDANCE_CMD) << Body([] { return QByteArray(text("E0002") + le32(1)); });
    QTest::newRow("events page edited") << Change([](ChangeSenders &s) { emit s.editedAttendanceEvent("E0002", VKR_EVENT_IN); })
                                        << int(EDIT_ATTENDANCE_CMD) << Body([] { return QByteArray(text("E0002") + le32(0)); });
    QTest::newRow("events page deleted")
        << Change([](ChangeSenders &s) { emit s.deletedAttendanceEvent("E0002", VKR_EVENT_OUT); })
        << int(DELETE_ATTENDANCE_CMD) << Body([] { return QByteArray(text("E0002") + le32(1)); });
    QTest::newRow("employee added") << Change([](ChangeSenders &s) { emit s.addedEmployee("E0003"); })
                                    << int(ADD_EMPLOYEE_CMD) << Body([] { return QByteArray(text("E0003")); });
    QTest::newRow("employee edited") << Change([](ChangeSenders &s) { emit s.editedEmployee("E0100"); })
                                     << int(EDIT_EMPLOYEE_CMD) << Body([] { return QByteArray(text("E0100")); });
    QTest::newRow("employees deleted") << Change([](ChangeSenders &s) { emit s.deletedEmployee({"E0004", "E0005"}); })
                                       << int(DELETE_EMPLOYEE_CMD) << Body([] { return QByteArray(le32(2) + text("E0004") + text("E0005")); });
    QTest::newRow("no employees deleted") << Change([](ChangeSenders &s) { emit s.deletedEmployee({}); })
                                          << int(DELETE_EMPLOYEE_CMD) << Body([] { return QByteArray(le32(0)); });
    QTest::newRow("employee's event deleted") << Change([](ChangeSenders &s) { emit s.deletedEvent("E0006", VKR_EVENT_IN); })
                                              << int(DELETE_ATTENDANCE_CMD) << Body([] { return QByteArray(text("E0006") + le32(0)); });
    // A department goes out as its ID, then its name.
    QTest::newRow("department added")
        << Change([](ChangeSenders &s) { emit s.addedDepartment(firstDepartment()); }) << int(ADD_DEPARTMENT_CMD)
        << Body([] { return QByteArray(le32(firstDepartmentId()) + text(firstDepartment().c_str())); });
    QTest::newRow("departments deleted") << Change([](ChangeSenders &s) { emit s.deletedDepartment({"Gone", "Ünder"}); })
                                         << int(DELETE_DEPARTMENT_CMD) << Body([] { return QByteArray(le32(2) + text("Gone") + text("Ünder")); });
    // The body goes on past the ID and For all, so only its start is given.
    QTest::newRow("bulletin added") << Change([](ChangeSenders &s) { emit s.addBulletinForAll(bulletinForAll()); })
                                    << int(ADD_BULLETIN_CMD) << Body([] { return QByteArray(le32(bulletinForAll()) + text("For all")); });
    QTest::newRow("bulletin edited") << Change([](ChangeSenders &s) { emit s.editBulletinForAll(bulletinForAll()); })
                                     << int(EDIT_BULLETIN_CMD) << Body([] { return QByteArray(le32(bulletinForAll()) + text("For all")); });
    QTest::newRow("bulletins deleted") << Change([](ChangeSenders &s) { emit s.deleteBulletinForAll({3, 8}); })
                                       << int(DELETE_BULLETIN_CMD) << Body([] { return QByteArray(le32(2) + le32(3) + le32(8)); });
    // An empty prefix matches any body, so this row checks only the header fields.
    QTest::newRow("database changed") << Change([](ChangeSenders &s) { emit s.notifyDBChangeToClients(); })
                                      << int(CHANGE_SERVER_DB_CMD) << Body([] { return QByteArray(QByteArray()); });
}

void TrackerServerTest::changesReachEveryStation()
{
    QFETCH(Change, change);
    QFETCH(int, command);
    QFETCH(Body, body);
    startServer();
    std::unique_ptr<Station> first = connectStation();
    std::unique_ptr<Station> second = connectStation();
    QVERIFY(first && second);

    // Both stations are connected before the change, and each must then get exactly one message
    // for it.
    change(*m_senders);
    for (Station *station : {first.get(), second.get()}) {
        QVERIFY(station->waitForMessages(1));
        QCOMPARE(station->messages.size(), size_t(1));
        TrackerMessage &message = station->last();
        QCOMPARE(message.type, command);
        QCOMPARE(message.broadcast, quint8(1));
        QVERIFY(message.reference > 0);
        // Broadcast flag set, a positive reference and a body starting with the row's bytes. On
        // failure the first 64 body bytes are printed in hex.
        QVERIFY2(sentBytes(message).mid(40).startsWith(body()), sentBytes(message).mid(40, 64).toHex().constData());
    }
}

void TrackerServerTest::clockSyncPushesTimeThenCompany()
{
    startServer();
    std::unique_ptr<Station> first = connectStation();
    std::unique_ptr<Station> second = connectStation();
    QVERIFY(first && second);
    // The server is marked busy first, and the push must leave that flag cleared.
    setServerBusy(true);

    emit m_senders->notifyTimeChangeToClients();
    for (Station *station : {first.get(), second.get()}) {
        QVERIFY(station->waitForMessages(2));
        // The time goes first, in milliseconds since the epoch and within 2 seconds of this clock.
        // The company data follows, and its department list must hold every row of Departments.
        QCOMPARE(station->messages[0]->type, CHANGE_SERVER_TIME_CMD);
        qint64 serverMsecs = 0;
        station->messages[0]->readInt64(&serverMsecs);
        QVERIFY(qAbs(serverMsecs - QDateTime::currentMSecsSinceEpoch()) < 2000);
        QCOMPARE(station->messages[1]->type, CHANGE_SERVER_DB_CMD);
        QCOMPARE(station->messages[1]->broadcast, quint8(1));
        std::vector<Department> departments;
        readVector(*station->messages[1], departments, readDepartment);
        QCOMPARE(int(departments.size()), intOf("select count(*) from Departments"));
    }
    QVERIFY(!isServerBusy());
}

void TrackerServerTest::relayGoesToEveryStation()
{
    startServer();
    std::unique_ptr<Station> first = connectStation();
    std::unique_ptr<Station> second = connectStation();
    QVERIFY(first && second);

    // Built with the default broadcast flag of 0 and reference 12. Each station must receive it
    // with the flag set to 1 and the reference and body kept.
    auto *message = new TrackerMessage;
    message->type = NO_OPERATION;
    message->reference = 12;
    message->writeString("relayed");
    TrackerServer *server = m_server->server();
    queueCall(server, [server, message] { server->slotBroadCastResponse(ALL_CLIENTS_ID, message); });
    for (Station *station : {first.get(), second.get()}) {
        QVERIFY(station->waitForMessages(1));
        QCOMPARE(station->last().broadcast, quint8(1));
        QCOMPARE(station->last().reference, 12);
        QCOMPARE(sentBytes(station->last()).mid(40), frames::text("relayed"));
    }
}

// The first four rows name records that do not exist; the last makes the database unreadable by
// setting mode -1 before the change.
void TrackerServerTest::failedChangesSendNothing_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("databaseUnreadable");

    QTest::newRow("unknown employee added") << Change([](ChangeSenders &s) { emit s.addedEmployee("E9999"); }) << false;
    QTest::newRow("unknown employee edited") << Change([](ChangeSenders &s) { emit s.editedEmployee("E9999"); }) << false;
    QTest::newRow("unknown department") << Change([](ChangeSenders &s) { emit s.addedDepartment("Nowhere"); }) << false;
    QTest::newRow("unknown bulletin") << Change([](ChangeSenders &s) { emit s.addBulletinForAll(4242); }) << false;
    QTest::newRow("company unreadable") << Change([](ChangeSenders &s) { emit s.notifyDBChangeToClients(); }) << true;
}

void TrackerServerTest::failedChangesSendNothing()
{
    QFETCH(Change, change);
    QFETCH(bool, databaseUnreadable);
    startServer();
    // A change while no station is connected reaches no one and harms none.
    inServerThread(m_server->server(), [server = m_server->server()] { server->slotAddEmployee("E0001"); });
    std::unique_ptr<Station> station = connectStation();
    QVERIFY(station);
    if (databaseUnreadable)
        setMode(-1);

    change(*m_senders);
    // The marker goes out after the change, so when it arrives alone, as a DELETE_BULLETIN_CMD,
    // the change sent nothing.
    sendMarker(m_server->server());
    QVERIFY(station->waitForMessages(1));
    QCOMPARE(station->messages.size(), size_t(1));
    QCOMPARE(station->last().type, DELETE_BULLETIN_CMD);
}

void TrackerServerTest::listensWhereConfigured()
{
    startServer(QHostAddress("127.0.0.1"));
    Station elsewhere(m_server->port(), QHostAddress("127.0.0.2"));
    QVERIFY(!elsewhere.waitConnected());
    QCOMPARE(elsewhere.socket.error(), QAbstractSocket::ConnectionRefusedError);
    QVERIFY(m_server->stop());

    // With a null address the server is reachable over IPv4 and over the IPv6 loopback. The probe
    // skips the IPv6 part where that loopback cannot be bound.
    startServer(QHostAddress());
    QVERIFY(connectStation());
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0))
        QSKIP("No IPv6 loopback on this machine");
    Station overIpv6(m_server->port(), QHostAddress::LocalHostIPv6);
    QVERIFY(overIpv6.waitConnected());
    overIpv6.send(request(GET_SERVER_TIME_REQUEST, 2));
    QVERIFY(overIpv6.waitForMessages(1));
    QCOMPARE(overIpv6.last().type, GET_SERVER_TIME_ACK);
}

void TrackerServerTest::stopReturnsInTime_data()
{
    QTest::addColumn<int>("stations");
    QTest::addColumn<bool>("oneNeverReads");
    QTest::addColumn<bool>("failedTakeover");

    // Rows give the stations connected, whether the first stops reading with large answers
    // pending, and whether a takeover with descriptor -1 failed first.
    QTest::newRow("no station") << 0 << false << false;
    QTest::newRow("stations connected") << 3 << false << false;
    QTest::newRow("one never reads") << 2 << true << false;
    QTest::newRow("after a failed takeover") << 1 << false << true;
}

void TrackerServerTest::stopReturnsInTime()
{
    QFETCH(int, stations);
    QFETCH(bool, oneNeverReads);
    QFETCH(bool, failedTakeover);
    startServer();
    std::vector<std::unique_ptr<Station>> connected;
    for (int i = 0; i < stations; ++i) {
        connected.push_back(connectStation());
        QVERIFY(connected.back());
    }
    if (oneNeverReads) {
        giveBigPhoto();
        Station &stalled = *connected.front();
        stalled.stopReading();
        // Forty company requests go unread, and 300 ms give the server time to start writing the
        // large answers.
        for (int i = 0; i < 40; ++i)
            stalled.send(request(GET_DB_REQUEST, 100 + i));
        QTest::qWait(300);
    }
    if (failedTakeover) {
        TrackerServer *server = m_server->server();
        // incomingConnection is protected, so it is reached by a member pointer through
        // ConnectionAccess and called in the server thread with -1, a descriptor that belongs to
        // no socket.
        void (TrackerServer::*accept)(qintptr) = &ConnectionAccess::incomingConnection;
        inServerThread(server, [&] { (server->*accept)(-1); });
    }

    QElapsedTimer clock;
    clock.start();
    // stop gets three times STOP_WAIT_MS and must return inside it. Afterwards nothing listens and
    // the server has no QMyThread child left.
    QVERIFY(m_server->stop(3 * TrackerServer::STOP_WAIT_MS));
    QVERIFY(clock.elapsed() < 3 * TrackerServer::STOP_WAIT_MS);
    QVERIFY(!m_server->thread.isListening());
    QCOMPARE(m_server->server()->findChildren<QMyThread *>().size(), 0);
    // With a stalled station the disconnect check is skipped for every station, since the
    // condition is already true.
    for (auto &station : connected)
        QVERIFY(oneNeverReads || station->waitDisconnected());
}

void TrackerServerTest::stalledStationIsClosed()
{
    giveBigPhoto();
    startServer();
    TrackerServer *server = m_server->server();
    // A 300 ms write time-out closes a station whose answers cannot be written.
    inServerThread(server, [server] { server->setWriteTimeout(300); });
    std::unique_ptr<Station> reading = connectStation();
    std::unique_ptr<Station> stalled = connectStation();
    QVERIFY(reading && stalled);
    QCOMPARE(connectionCount(), 2);

    stalled->stopReading();
    for (int i = 0; i < 40; ++i)
        stalled->send(request(GET_DB_REQUEST, 100 + i));
    // Only the stalled connection goes, and the reading station is still answered afterwards.
    QVERIFY(QTest::qWaitFor([&] { return connectionCount() == 1; }, WAIT_MS));

    reading->send(request(GET_SERVER_TIME_REQUEST, 3));
    QVERIFY(reading->waitForMessages(1));
    QCOMPARE(reading->last().type, GET_SERVER_TIME_ACK);
}

void TrackerServerTest::laggingStationIsClosed_data()
{
    QTest::addColumn<bool>("reads");
    QTest::newRow("reads each push before the next") << true;
    QTest::newRow("reads nothing more") << false;
}

// The company is pushed again and again while a station does not read it.
// Its bytes would pile up in the server with every push (the write time-out
// here is far off, as for a station that keeps reading a little); once they
// pass the company plus the margin the connection is closed, and the
// station, connecting anew, is sent the whole company. A station that keeps
// up is never closed.
void TrackerServerTest::laggingStationIsClosed()
{
    QFETCH(bool, reads);
    // A reader gets 5 pushes. A non-reader gets up to 30, and the loop ends as soon as its
    // connection is closed.
    const int pushes = reads ? 5 : 30;
    // A company of some 2 MB: everybody with a full-size photo.
    std::vector<Employee> everybody;
    employeeDB->getEmployees(-1, &everybody);
    const QByteArray photo(AvatarData::maxLength, 'p');
    for (Employee &employee : everybody) {
        employee.setAvatarBytes(photo.constData(), int(photo.size()));
        employeeDB->updateEmployee(&employee, 8);
    }
    startServer();
    TrackerServer *server = m_server->server();
    inServerThread(server, [server] {
        // A ten-minute write time-out keeps that limit out of play, so only the 256 KiB unsent
        // margin can close the station.
        ConnectionLimits limits;
        limits.writeTimeoutMs = 10 * 60 * 1000;
        limits.unsentMarginBytes = 256 * 1024;
        server->setConnectionLimits(limits);
    });
    std::unique_ptr<Station> station = connectStation();
    QVERIFY(station);
    if (!reads)
        station->stopReading();

    bool closed = false;
    for (int push = 0; push < pushes && !closed; ++push) {
        emit m_senders->notifyDBChangeToClients();
        if (reads) {
            QVERIFY(station->waitForMessages(size_t(push + 1)));
            QCOMPARE(station->last().type, CHANGE_SERVER_DB_CMD);
        }
        // Each push allows up to 200 ms for the server to drop the connection.
        closed = QTest::qWaitFor([&] { return connectionCount() == 0; }, 200);
    }
    QCOMPARE(closed, !reads);
    if (reads) {
        station->send(request(GET_SERVER_TIME_REQUEST, 3));
        // After all its pushes the reader still gets its reply.
        QVERIFY(station->waitForReply(3));
        return;
    }
    // The closed station connects anew and is served the company again, and its connection is the
    // only one left.
    std::unique_ptr<Station> again = connectStation();
    QVERIFY(again);
    QCOMPARE(connectionCount(), 1);
}

void TrackerServerTest::restartsWithNewServer()
{
    startServer();
    // The QPointer turns null once the first server is destroyed by the stop and start. The signal
    // after the restart shows the senders were rewired to the new server.
    QPointer<TrackerServer> first = m_server->server();
    QVERIFY(m_server->stop());
    QVERIFY(m_server->start());
    QVERIFY(first.isNull());
    std::unique_ptr<Station> station = connectStation();
    QVERIFY(station);
    emit m_senders->deletedEmployee({"E0001"});
    QVERIFY(station->waitForMessages(1));
    QCOMPARE(station->last().type, DELETE_EMPLOYEE_CMD);
}

void TrackerServerTest::stopAtAnyMomentOfTheStart_data()
{
    QTest::addColumn<bool>("whileReading");
    QTest::newRow("before the server is made") << false;
    // Behind the program's own write lock: the socket listens already.
    QTest::newRow("while the start reads the company") << true;
}

// However early the stop comes, the run ends and nothing is left listening,
// also once the start has got what it waited for.
void TrackerServerTest::stopAtAnyMomentOfTheStart()
{
    // Uses the thread alone, without RunningServer, on a loopback port found free.
    QFETCH(bool, whileReading);
    const int port = unusedLocalPort();
    QVERIFY(port > 0);
    TrackerServerThread thread;
    thread.setAddress(QHostAddress(QHostAddress::LocalHost));
    thread.setPort(port);

    using Clock = std::chrono::steady_clock;
    // The writer holds the program's database mutex so the start blocks while reading the company.
    // releaseAt caps how long it holds, at WAIT_MS at first.
    std::atomic<bool> locked{false};
    std::atomic<bool> release{false};
    // Until then, but also long after, while the stop waits.
    std::atomic<Clock::time_point> releaseAt{Clock::now() + std::chrono::milliseconds(WAIT_MS)};
    std::thread writer;
    if (whileReading) {
        writer = std::thread([&] {
            QMutexLocker writing(DatabaseMutex::instance().mutex());
            locked = true;
            while (!release && Clock::now() < releaseAt.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QVERIFY(QTest::qWaitFor([&] { return locked.load(); }, WAIT_MS));
    }
    // The guard releases the writer and joins it on every exit, a failed QVERIFY included.
    auto joinWriter = qScopeGuard([&] {
        release = true;
        if (writer.joinable())
            writer.join();
    });
    thread.start();
    if (whileReading) {
        // While the lock is held the server exists and has bound the port but does not listen.
        // Setting the release 300 ms ahead makes it fall while stopServing waits.
        QVERIFY(QTest::qWaitFor([&] { return thread.getServer() && thread.getServer()->boundPort() == port; },
                                WAIT_MS));
        QVERIFY(!thread.isListening());
        releaseAt = Clock::now() + std::chrono::milliseconds(300);
    }
    // stopServing must return with the thread finished, nothing listening and the port free for
    // the probe to bind.
    thread.stopServing();
    QVERIFY(thread.isFinished());
    QVERIFY(!thread.isListening());
    QVERIFY(!thread.isServing());
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, quint16(port)));
}

void TrackerServerTest::portInUseIsTriedAgain_data()
{
    QTest::addColumn<bool>("portFreed");

    QTest::newRow("port freed: listens") << true;
    QTest::newRow("stopped while waiting") << false;
}

void TrackerServerTest::portInUseIsTriedAgain()
{
    QFETCH(bool, portFreed);
    constexpr int retryMs = 50;

    // A QTcpServer holds a system-chosen port, the server thread is pointed at that port, and it
    // retries every 50 ms.
    auto occupant = std::make_unique<QTcpServer>();
    QVERIFY(occupant->listen(QHostAddress::LocalHost, 0));
    const quint16 port = occupant->serverPort();
    RunningServer refused;
    refused.thread.setPort(port);
    refused.thread.setListenRetryInterval(retryMs);
    std::atomic<int> errors{0};
    std::atomic<unsigned> code{0};
    // Each server the thread makes gets a direct connection that counts raiseServerError and keeps
    // its code. The counters are atomics because direct connections run in whichever thread emits.
    connect(&refused.thread, &TrackerServerThread::connectTrackerServer, &refused.thread, [&] {
        connect(refused.thread.getServer(), &TrackerServer::raiseServerError, refused.server(),
                [&](VKR_RESULT_CODE result) {
                    ++errors;
                    code = result;
                }, Qt::DirectConnection);
    }, Qt::DirectConnection);
    std::atomic<int> listening{0};
    connect(&refused.thread, &TrackerServerThread::serverListening, &refused.thread, [&] { ++listening; },
            Qt::DirectConnection);
    // start reports false while the port is taken.
    QVERIFY(!refused.start());

    // Several tries later: told once, still not listening, still serving.
    QTest::qWait(6 * retryMs);
    // Six retry intervals later a single error has been raised, with VKR_SERVER_START_FAILED, and
    // the thread keeps running and serving.
    QCOMPARE(errors.load(), 1);
    QCOMPARE(code.load(), unsigned(VKR_SERVER_START_FAILED));
    QVERIFY(!refused.thread.isListening());
    QVERIFY(refused.thread.isServing());
    QVERIFY(refused.thread.isRunning());

    if (!portFreed) {
        // Stopped while retrying, the server never takes the freed port. 300 ms later it still
        // does not listen, the probe can bind the port and serverListening was never emitted.
        QVERIFY(refused.stop());
        QVERIFY(!refused.thread.isServing());
        occupant.reset();
        QTest::qWait(6 * retryMs);
        QVERIFY(!refused.thread.isListening());
        // Nobody took the port back.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, port));
        QCOMPARE(listening.load(), 0);
        return;
    }

    // Once the port is freed, a retry listens on that same port and emits serverListening once. It
    // raises no further error and answers a time request.
    occupant.reset();
    QVERIFY(QTest::qWaitFor([&] { return refused.thread.isListening(); }, WAIT_MS));
    QCOMPARE(refused.port(), port);
    QVERIFY(QTest::qWaitFor([&] { return listening.load() == 1; }, WAIT_MS));
    QCOMPARE(errors.load(), 1);
    Station station(port);
    QVERIFY(station.waitConnected());
    station.send(request(GET_SERVER_TIME_REQUEST, 2));
    QVERIFY(station.waitForMessages(1));
    QCOMPARE(station.last().type, GET_SERVER_TIME_ACK);
    QVERIFY(refused.stop());
    QVERIFY(!refused.thread.isServing());
}

// Runs the slots with a core application object and no GUI.
QTEST_GUILESS_MAIN(TrackerServerTest)
#include "tst_trackerserver.moc"
