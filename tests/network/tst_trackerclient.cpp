/*
 * Runs the station's TrackerClient against a ScriptedServer on the local host and checks the
 * requests it sends, written as type#reference. The tests also cover which replies end which
 * pending requests, time-outs, the keep-alive socket options, and how unexpected or malformed
 * bytes are handled. init fills the shared caches, starts the server, aims a client at its port
 * and records the titles of showMessage. cleanup destroys the client before the server, stops the
 * shared time manager and clears the caches. connectClient opens most tests: every connection
 * sends types 1 and 22, and request references keep counting up across reconnections.
 */
#include <QTest>

#include <memory>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "core/attendanceevent.h"
#include "core/resultcode.h"
#include "fakecameragallery.h"
#include "handlersignals.h"
#include "network/connectionlimits.h"
#include "network/messagetypes.h"
#include "network/trackerclient.h"
#include "network/trackertimemanager.h"
#include "scriptedserver.h"
#include "stationcaches.h"

// The station's client against a scripted server: the requests it sends,
// which replies end which time-outs, and what hostile input does to it.

using namespace station;
using frames::frame;
using frames::le32;

class TrackerClientTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyConnectionStartsWithTheTwoRequests();
    void repliesEndOnlyTheirOwnRequest_data();
    void repliesEndOnlyTheirOwnRequest();
    void timedOutRequestsAreToldOnceAndLateRepliesStillHandled();
    void tooManyConnectionsCountsAsALostConnection();
    void keepAliveWatchesTheServer();
    void checkInGoesOutWithItsOwnReference();
    void requestWhileUnconnectedSendsNothing();
    void checkInWhileUnconnectedIsRefusedAndNotKept();
    void twoMessagesInOneReadAreHandledInOrder();
    void hostileInputChangesNothing_data();
    void hostileInputChangesNothing();
    void unreadableStreamClosesAndTheNextConnectionWorks_data();
    void unreadableStreamClosesAndTheNextConnectionWorks();

private:
    // Connects the client and waits for its first two requests.
    bool connectClient();
    QStringList requestTypes() const;

    // Lets tests check that unexpected input never enrols a face.
    std::unique_ptr<FakeCameraGallery> m_gallery;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<TrackerClient> m_client;
    std::unique_ptr<HandlerSignals> m_signals;
    // The titles of every showMessage, in order. The message bodies are ignored.
    QStringList m_messages;
};

void TrackerClientTest::init()
{
    m_gallery = std::make_unique<FakeCameraGallery>();
    fillCaches();
    m_server = std::make_unique<ScriptedServer>();
    // Aimed at the loopback address and the port the scripted server chose.
    m_client = std::make_unique<TrackerClient>(QHostAddress(QHostAddress::LocalHost), m_server->port(), nullptr);
    m_signals = std::make_unique<HandlerSignals>();
    m_messages.clear();
    connect(m_client.get(), &TrackerClient::showMessage, this,
            [this](const QString &title, const QString &) { m_messages << title; });
}

void TrackerClientTest::cleanup()
{
    // The client goes first, so the server is still there while the client lets its connection go.
    m_client.reset();
    m_server.reset();
    m_signals.reset();
    m_gallery.reset();
    // The shared clock may have been started by a server-time reply. Stopping it keeps that out of
    // the next test.
    TrackerTimeManager::getInstance()->stop();
    clearClientCaches();
}

bool TrackerClientTest::connectClient()
{
    // The server keeps every request it has ever received, across reconnections, so the count
    // starts from what is already there.
    const size_t before = m_server->requests.size();
    m_client->connectToServer();
    // Succeeds only once two more requests have arrived and the client reports itself connected.
    return m_server->waitRequests(before + 2) && m_client->isConnected();
}

// Each request is written as type#reference. For example, the first database request reads "1#1".
QStringList TrackerClientTest::requestTypes() const
{
    QStringList out;
    for (const auto &request : m_server->requests)
        out << QString("%1#%2").arg(request->type).arg(request->reference);
    return out;
}

void TrackerClientTest::everyConnectionStartsWithTheTwoRequests()
{
    QVERIFY(connectClient());
    // A first connection sends 1 with reference 1 and then 22 with reference 2, and both stay
    // pending.
    QCOMPARE(requestTypes(), QStringList({"1#1", "22#2"}));
    QCOMPARE(m_client->pendingRequestCount(), 2);

    // Already connected: nothing happens.
    m_client->connectToServer();
    QTest::qWait(50);
    // A second connect while connected opens no new connection.
    QCOMPARE(m_server->connections, 1);

    m_server->drop();
    QTRY_VERIFY_WITH_TIMEOUT(!m_client->isConnected(), ScriptedServer::WAIT_MS);
    // Losing the connection drops every pending request.
    QCOMPARE(m_client->pendingRequestCount(), 0);
    QVERIFY(connectClient());
    // The references carry on at 3 and 4 after the reconnection rather than starting again.
    QCOMPARE(requestTypes(), QStringList({"1#1", "22#2", "1#3", "22#4"}));
    QVERIFY(!m_client->hasPendingRequest(1) && !m_client->hasPendingRequest(2));
    QVERIFY(m_client->hasPendingRequest(3) && m_client->hasPendingRequest(4));
    // No check-in was pending: the drop is only the connection error.
    QVERIFY(!m_messages.contains("Request timeout"));
}

void TrackerClientTest::repliesEndOnlyTheirOwnRequest_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("stillPending");

    // A reply with flag 0 ends the request with its reference (2 here) and leaves 1 pending.
    QTest::newRow("flag 0 ends its reference")
        << frame(GET_SERVER_TIME_ACK, 2, 1, 0, frames::le64(1399365000000LL)) << QList<int>{1};
    QTest::newRow("flag 0, a NACK ends it too") << frame(GET_DB_REQUEST_NACK, 1, 1, 0, le32(1792)) << QList<int>{2};
    // Flag 1 marks a broadcast, so a matching reference still ends nothing.
    QTest::newRow("flag 1 ends none")
        << frame(CHANGE_SERVER_TIME_CMD, 2, 1, 1, frames::le64(1399365000000LL)) << QList<int>{1, 2};
    // A request type coming from the server is not a reply, so nothing ends.
    QTest::newRow("a type the station does not take") << frame(GET_SERVER_TIME_REQUEST, 2, 1, 0, {})
                                                      << QList<int>{1, 2};
    // Type 77 has no handler, so nothing ends.
    QTest::newRow("a type without a handler") << frame(77, 1, 1, 0, {}) << QList<int>{1, 2};
    // Reference 9 was never sent, so nothing ends.
    QTest::newRow("another reference") << frame(GET_SERVER_TIME_ACK, 9, 1, 0, frames::le64(1399365000000LL))
                                       << QList<int>{1, 2};
}

void TrackerClientTest::repliesEndOnlyTheirOwnRequest()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, stillPending);

    QVERIFY(connectClient());
    const int lines = int(m_signals->lines.size());
    m_server->send(reply);
    // Processed when something was reported, or after a bounded wait.
    QTest::qWaitFor([&] { return m_signals->lines.size() > lines; }, 300);
    QList<int> pending;
    for (int reference : {1, 2}) {
        if (m_client->hasPendingRequest(reference))
            pending << reference;
    }
    QCOMPARE(pending, stillPending);
}

// Both frames arrive in one write. The refusal has to drop the connection before the time ACK
// behind it is handled, which is why "bulletins" must be missing.
void TrackerClientTest::tooManyConnectionsCountsAsALostConnection()
{
    QVERIFY(connectClient());
    // The server has no slot: the station shows so and lets the connection
    // go, whatever the server does with it, so that its reconnect tick can
    // get in once a slot is free.
    m_server->send(frame(TOO_MANY_CONNECTIONS_NACK, 1, 1, 0, {}) + frame(GET_SERVER_TIME_ACK, 2, 1, 0,
                                                                         frames::le64(1399365000000LL)));
    QTRY_VERIFY_WITH_TIMEOUT(!m_client->isConnected(), ScriptedServer::WAIT_MS);
    QVERIFY(m_signals->lines.contains("main 1874"));
    // Dropping the connection also drops both pending requests.
    QCOMPARE(m_client->pendingRequestCount(), 0);
    QVERIFY(!m_signals->lines.contains("bulletins"));

    QVERIFY(connectClient());
    // The next connection is made normally, and its references go on from 3.
    QCOMPARE(requestTypes(), QStringList({"1#1", "22#2", "1#3", "22#4"}));
}

void TrackerClientTest::keepAliveWatchesTheServer()
{
    QVERIFY(connectClient());
    // Option values are read through getsockopt on the client's own socket descriptor. The helper
    // gives -1 if the call fails.
    const auto *socket = m_client->findChild<QTcpSocket *>();
    QVERIFY(socket);
    const int fd = int(socket->socketDescriptor());
    auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        return getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
    };
    QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPIDLE), KEEPALIVE_IDLE_S);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPINTVL), KEEPALIVE_INTERVAL_S);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPCNT), KEEPALIVE_PROBES);
    // Data the server never acknowledges ends the connection as soon.
    QCOMPARE(option(IPPROTO_TCP, TCP_USER_TIMEOUT),
             (KEEPALIVE_IDLE_S + KEEPALIVE_INTERVAL_S * KEEPALIVE_PROBES) * 1000);
}

void TrackerClientTest::timedOutRequestsAreToldOnceAndLateRepliesStillHandled()
{
    // Set before connecting, so the two first requests already use 100 ms.
    m_client->setRequestTimeout(100);
    QVERIFY(connectClient());
    // Both requests time out and leave the pending set, with no reply needed.
    QTRY_COMPARE_WITH_TIMEOUT(m_client->pendingRequestCount(), 0, ScriptedServer::WAIT_MS);
    QTest::qWait(200);
    // The extra 200 ms shows that each time-out is reported exactly once.
    QCOMPARE(m_messages, QStringList({"Request timeout", "Request timeout"}));

    // A company copy with no departments, one employee and no bulletins.
    const QByteArray company = le32(0) + le32(1) + frames::employeeBody() + le32(0);
    // Reference 1 already timed out. Its late reply is still handled, and the connection stays up.
    m_server->send(frame(GET_DB_REQUEST_ACK, 1, 1, 0, company));
    QTRY_COMPARE_WITH_TIMEOUT(employeeSummary(), QStringList({"E001@4"}), ScriptedServer::WAIT_MS);
    QCOMPARE(m_signals->lines, QStringList({"bulletins", "clear", "refresh"}));
    QVERIFY(m_client->isConnected());
}

void TrackerClientTest::checkInGoesOutWithItsOwnReference()
{
    QVERIFY(connectClient());
    AttendanceEvent queued;
    queued.EmployeeID = "E2";
    queued.Hash = "h-1";
    pendingEvents.push_back(queued);
    // The Hash picks the queued event, which leaves the queue and is sent as type 12 with the next
    // reference, 3.
    m_client->slotAddEvent("h-1");
    QVERIFY(m_server->waitRequests(3));
    QCOMPARE(requestTypes().last(), QString("12#3"));
    QVERIFY(m_client->isAddEventPending());
    QVERIFY(pendingEvents.empty());

    // A broadcast does not answer it; the ACK of its reference does.
    m_server->send(frame(ADD_ATTENDANCE_CMD, 3, 1, 1, frames::text("E2") + le32(0)));
    m_server->send(frame(ADD_ATTENDANCE_REQUEST_ACK, 3, 1, 0, ackBody("E2", 0, le32(0))));
    QTRY_VERIFY_WITH_TIMEOUT(m_signals->lines.contains("status 0 E2"), ScriptedServer::WAIT_MS);
    // Both lines appear, broadcast first, and only the ACK clears isAddEventPending.
    QCOMPARE(m_signals->lines, QStringList({"tree E2 1", "status 0 E2"}));
    QVERIFY(!m_client->isAddEventPending());

    // A Hash no longer queued: nothing is sent, nothing is pending.
    m_client->slotAddEvent("h-1");
    QTest::qWait(50);
    // No third check-in request went out.
    QCOMPARE(m_server->requests.size(), size_t(3));
    QVERIFY(!m_client->isAddEventPending());
}

void TrackerClientTest::requestWhileUnconnectedSendsNothing()
{
    // Without a connection nothing is sent, nothing becomes pending and no message is shown.
    m_client->slotGetServerTime();
    QCOMPARE(m_client->pendingRequestCount(), 0);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_client->requestCounter(), 1);
}

void TrackerClientTest::checkInWhileUnconnectedIsRefusedAndNotKept()
{
    AttendanceEvent queued;
    queued.EmployeeID = "E2";
    queued.Hash = "h-offline";
    pendingEvents.push_back(queued);
    // The event leaves the queue even though it cannot be sent.
    m_client->slotAddEvent("h-offline");
    // Nothing waits to be sent later, and the refusal comes after the
    // caller's own status.
    QVERIFY(pendingEvents.empty());
    QVERIFY(!m_client->isAddEventPending());
    // The refusal is not emitted during the call. It arrives later from the event loop, so
    // whatever the caller does right after the call comes first.
    QCOMPARE(m_signals->lines, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(m_signals->lines, QStringList({"checkin error 1873 1"}), ScriptedServer::WAIT_MS);

    QVERIFY(connectClient());
    QTest::qWait(50);
    // The connection's references start at 2, because the refused check-in used 1.
    QCOMPARE(requestTypes(), QStringList({"1#2", "22#3"}));
}

void TrackerClientTest::twoMessagesInOneReadAreHandledInOrder()
{
    QVERIFY(connectClient());
    // Both frames arrive in one write. 60 has to be added before the delete that names it is
    // handled.
    m_server->send(frame(ADD_BULLETIN_CMD, 0, 1, 1, station::bulletinBody(60, AllTarget))
                   + frame(DELETE_BULLETIN_CMD, 0, 2, 1, ints({60, 10})));
    QTRY_COMPARE_WITH_TIMEOUT(m_signals->lines.size(), qsizetype(2), ScriptedServer::WAIT_MS);
    // The result 11, 12 shows both 60 and 10 removed, so the frames ran in the order they were
    // sent.
    QCOMPARE(bulletinSummary(), QList<int>({11, 12}));
}

// Frames the station must not act on: requests and events meant for the server, unknown and
// negative types, and bodies that are short, claim more than they hold, or are never finished.
void TrackerClientTest::hostileInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");

    using namespace frames;
    QTest::newRow("1 a station's request") << frame(GET_DB_REQUEST, 1, 1, 0, {});
    QTest::newRow("5 the server's own event") << frame(ADD_EMPLOYEE_EVENT, 0, 1, 1, text("E1"));
    QTest::newRow("6") << frame(EDIT_EMPLOYEE_EVENT, 0, 1, 1, text("E1"));
    // The Hash matches the event queued in the test, so acting on this would send it.
    QTest::newRow("11 with the queued Hash") << frame(ADD_ATTENDANCE_EVENT, 0, 1, 1, text("queued"));
    QTest::newRow("12 a check-in request") << frame(ADD_ATTENDANCE_REQUEST, 0, 1, 1, eventBody());
    QTest::newRow("16") << frame(ADD_DEPARTMENT_EVENT, 0, 1, 1, text("Sales"));
    QTest::newRow("22") << frame(GET_SERVER_TIME_REQUEST, 0, 1, 1, {});
    QTest::newRow("24") << frame(ADD_BULLETIN_EVENT, 0, 1, 1, le32(10));
    QTest::newRow("25") << frame(EDIT_BULLETIN_EVENT, 0, 1, 1, le32(10));
    QTest::newRow("30") << frame(CHANGE_SERVER_TIME_EVENT, 0, 1, 1, {});
    QTest::newRow("33") << frame(TOO_MANY_CONNECTIONS_REQUEST, 0, 1, 1, {});
    QTest::newRow("unknown type") << frame(99, 0, 1, 1, text("E1"));
    QTest::newRow("negative type") << frame(-3, 0, 1, 1, {});
    QTest::newRow("8 with a body cut short") << frame(ADD_EMPLOYEE_CMD, 0, 1, 1, employeeFields());
    QTest::newRow("32 with counts beyond the body") << frame(CHANGE_SERVER_DB_CMD, 0, 1, 1, le32(1000000));
    QTest::newRow("10 with a negative string length") << frame(DELETE_EMPLOYEE_CMD, 0, 1, 1, le32(1) + le32(-5));
    // The header promises a 400-byte body but only the first 100 bytes of the frame are sent.
    QTest::newRow("frame cut short, never finished") << frame(CHANGE_SERVER_DB_CMD, 0, 1, 1, QByteArray(400, 'x')).left(100);
}

void TrackerClientTest::hostileInputChangesNothing()
{
    QFETCH(QByteArray, bytes);

    QVERIFY(connectClient());
    AttendanceEvent queued;
    queued.EmployeeID = "E2";
    queued.Hash = "queued";
    // Lets a test tell whether any input caused the queued check-in to be sent.
    pendingEvents.push_back(queued);

    m_server->send(bytes);
    // A marker behind it shows that the hostile bytes have been read; a frame
    // cut short swallows the marker as the rest of its body.
    m_server->send(frame(DELETE_BULLETIN_CMD, 0, 1, 1, le32(0)));
    QTest::qWaitFor([&] { return m_signals->lines.contains("bulletins"); }, 300);

    // Everything is as init left it, still connected. No request beyond the first two went out,
    // and nothing was enrolled.
    QCOMPARE(employeeSummary(), QStringList({"E1@1*", "E2@1", "E3@2"}));
    QCOMPARE(departmentSummary(), QStringList({"Sales", "Ops"}));
    QCOMPARE(bulletinSummary(), QList<int>({10, 11, 12}));
    QCOMPARE(pendingEvents.size(), size_t(1));
    QCOMPARE(m_server->requests.size(), size_t(2));
    QVERIFY(m_client->isConnected());
    QVERIFY(m_gallery->enrolments.empty());
}

void TrackerClientTest::unreadableStreamClosesAndTheNextConnectionWorks_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // A header with an empty body. The eight bytes at offset 32 are then overwritten with a length
    // of 2^31 + 40.
    QByteArray oversized = frames::header(CHANGE_SERVER_DB_CMD, 0, 1, 1, 0);
    const QByteArray hugeLength = frames::le64((qint64(1) << 31) + 40);
    oversized.replace(32, 8, hugeLength);
    QTest::newRow("oversized frame") << oversized;
    QByteArray foreign = frames::frame(GET_SERVER_TIME_ACK, 2, 1, 0, frames::le64(0));
    // The first ten bytes of an otherwise valid frame are overwritten with other text.
    foreign.replace(0, 10, "Nottheapp!");
    QTest::newRow("not our product") << foreign;
    QByteArray shortLength = frames::header(GET_SERVER_TIME_ACK, 2, 1, 0, 0);
    // A length of 12 is shorter than the header itself.
    shortLength.replace(32, 8, frames::le64(12));
    QTest::newRow("length below a header") << shortLength;
}

void TrackerClientTest::unreadableStreamClosesAndTheNextConnectionWorks()
{
    QFETCH(QByteArray, bytes);

    QVERIFY(connectClient());
    m_server->send(bytes);
    // The client closes the connection instead of waiting for more bytes, and leaves the caches as
    // they were.
    QTRY_VERIFY_WITH_TIMEOUT(!m_client->isConnected(), ScriptedServer::WAIT_MS);
    QCOMPARE(employeeSummary(), QStringList({"E1@1*", "E2@1", "E3@2"}));

    QVERIFY(connectClient());
    // The new connection's two requests, with references 3 and 4.
    QCOMPARE(requestTypes().mid(2), QStringList({"1#3", "22#4"}));
    // An empty company copy for reference 3 empties the employees and ends that request, so the
    // new connection is working.
    m_server->send(frames::frame(GET_DB_REQUEST_ACK, 3, 1, 0, le32(0) + le32(0) + le32(0)));
    QTRY_COMPARE_WITH_TIMEOUT(employeeSummary(), QStringList(), ScriptedServer::WAIT_MS);
    QVERIFY(!m_client->hasPendingRequest(3));
}

QTEST_GUILESS_MAIN(TrackerClientTest)
#include "tst_trackerclient.moc"
