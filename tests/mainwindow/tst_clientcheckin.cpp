#include <QSignalSpy>
#include <QTest>

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QStandardItemModel>

#include "../network/droppingproxy.h"
#include "../network/stationprocess.h"
#include "checkinfixture.h"
#include "core/datafolder.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/steadyclock.h"
#include "network/messagetypes.h"
#include "rawsql.h"

// A client station's check-in through a real server in a process of its
// own: the event goes out by its Hash, a second check-in while the first is
// unanswered is refused, and the server's answer finishes the check-in.
class ClientCheckInTest : public QObject
{
    Q_OBJECT

private slots:
    void pendingRequestRefusesTheNextCheckIn();
    void lostAnswerIsNotTurnedIntoTheOpposite();
    void lostAnswerIsForgottenMinutesLater();
    void lostAnswerOutlivesARestart();
};

namespace {

int storedEvents(const std::string &employeeId, int type)
{
    return intOf("select count(*) from Events where EmployeeID = '" + employeeId
                 + "' and EventType = " + std::to_string(type));
}

// A client station for the server on port; the company comes from the server.
std::unique_ptr<timetracking> startClientStation(quint16 port)
{
    {
        std::lock_guard lock(settingsMutex());
        appMode = 2;
        serverAddress = QStringLiteral("127.0.0.1");
        serverPort = port;
        playSound = false;
        messageWelcomeTimeout = 60;
        saveAppSettings();
    }
    auto window = std::make_unique<timetracking>(false);
    window->resize(1100, 760);
    window->show();
    return window;
}

// The company comes from the server: three groups in the tree.
bool companyArrived(timetracking &window)
{
    auto *tree = childNamed<QTreeView>(&window, "tvwEmployee");
    return QTest::qWaitFor([&] { return tree->model() && tree->model()->rowCount() == 3; }, 15000);
}

void pressCheckIn(timetracking &window, const QString &name, const QString &password)
{
    window.slotShowPasswordCheckInWidget();
    childNamed<QComboBox>(&window, "cbName")->setEditText(name);
    childNamed<QLineEdit>(&window, "txtPass")->setText(password);
    window.slotProcessResultCheckInUsePass();
}

// What an earlier test's station kept goes with it.
bool forgetUnansweredCheckIns()
{
    const QString path = dataFolderPath() + QStringLiteral("unansweredcheckins.json");
    return !QFile::exists(path) || QFile::remove(path);
}

// Waits out the employee's check-in that times out at the station.
bool timedOut(timetracking &window)
{
    return QTest::qWaitFor(
        [&] { return statusText(window).endsWith("Cannot connect to server, request timeout!"); }, 40000);
}

// The stored company served by a server in a process of its own, reached
// through a proxy that loses the server's first answer to a check-in.
struct FirstAnswerLost
{
    bool start()
    {
        if (!station.isValid() || !forgetUnansweredCheckIns())
            return false;
        storeCheckInCompany();
        server = std::make_unique<DriverProcess>(QStringList{"server", station.database().filePath()});
        const QString portLine = server->waitLine("port ");
        if (portLine.isEmpty())
            return false;
        proxy.dropFromServer = [this](qint32 type) { return type == ADD_ATTENDANCE_REQUEST_ACK && answers++ == 0; };
        return proxy.listen(quint16(portLine.mid(5).toInt()));
    }

    StationFixture station;
    std::unique_ptr<DriverProcess> server;
    int answers = 0;
    DroppingProxy proxy;
};

} // namespace

void ClientCheckInTest::pendingRequestRefusesTheNextCheckIn()
{
    StationFixture station;
    QVERIFY(station.isValid());
    storeCheckInCompany();
    DriverProcess server({"server", station.database().filePath()});
    const QString portLine = server.waitLine("port ");
    QVERIFY2(!portLine.isEmpty(), "the server did not start");
    auto window = startClientStation(quint16(portLine.mid(5).toInt()));
    QVERIFY(companyArrived(*window));

    QSignalSpy handedOn(window.get(), &timetracking::addNewEvent);
    pressCheckIn(*window, "Anna Adler (P1)", "pw1");
    QCOMPARE(handedOn.size(), 1);
    // Before the answer can arrive: the next check-in waits.
    window->slotClearStatusBarMessage();
    window->slotProcessResultCheckInUseIris();
    QVERIFY2(statusText(*window).endsWith(ErrorHelper::getErrorMessage(VKR_WAIT_SERVER_RESPONSE)),
             qPrintable(statusText(*window)));
    QCOMPARE(handedOn.size(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible(), 15000);
    QVERIFY(statusText(*window).endsWith("Employee checked in successfully."));
    QVERIFY(childNamed<QLabel>(window.get(), "lblGreeting")->text().startsWith("Welcome "));
    QCOMPARE(childNamed<QLabel>(window.get(), "lblId")->text(), QStringLiteral("ID:P1"));
}

// The server stores a check-in and its answer is lost on the way. The
// employee tries again: the station sends the same type, the server refuses
// it as a repeat, and the station shows the first one as recorded. The next
// check-in after that is a normal one, the OUT.
void ClientCheckInTest::lostAnswerIsNotTurnedIntoTheOpposite()
{
    FirstAnswerLost link;
    QVERIFY2(link.start(), "the server did not start");
    DroppingProxy &proxy = link.proxy;
    auto window = startClientStation(proxy.port());
    QVERIFY(companyArrived(*window));

    QSignalSpy handedOn(window.get(), &timetracking::addNewEvent);
    QTest::qWait(1100); // the press debounce, after an earlier test's press
    pressCheckIn(*window, "Anna Adler (P1)", "pw1");
    QCOMPARE(handedOn.size(), 1);
    // The request times out; the server's broadcast of the IN may have come.
    QVERIFY2(QTest::qWaitFor([&] { return statusText(*window).endsWith("Cannot connect to server, request timeout!"); },
                             40000),
             qPrintable(statusText(*window)));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.dropped, 1, 20000);
    QCOMPARE(storedEvents("P1", VKR_EVENT_IN), 1);

    pressCheckIn(*window, "Anna Adler (P1)", "pw1");
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).endsWith("Your check-in was already recorded."), 30000);
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    QCOMPARE(childNamed<QLabel>(window.get(), "lblResult")->text(), QStringLiteral("CHECK IN SUCCESSFULLY"));
    QCOMPARE(storedEvents("P1", VKR_EVENT_IN), 1);
    QCOMPARE(storedEvents("P1", VKR_EVENT_OUT), 0);

    QTest::qWait(1100); // the press debounce
    pressCheckIn(*window, "Anna Adler (P1)", "pw1");
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).endsWith("Employee checked out successfully."), 30000);
    QCOMPARE(storedEvents("P1", VKR_EVENT_IN), 1);
    QCOMPARE(storedEvents("P1", VKR_EVENT_OUT), 1);
}

// The answer to a check-out is lost, and the employee comes back five
// minutes later: that is a new check-in, the IN, not the lost OUT again.
void ClientCheckInTest::lostAnswerIsForgottenMinutesLater()
{
    FirstAnswerLost link;
    QVERIFY2(link.start(), "the server did not start");
    DroppingProxy &proxy = link.proxy;
    auto window = startClientStation(proxy.port());
    QVERIFY(companyArrived(*window));

    // N3's last event is an IN: this is the check-out, stored, its answer lost.
    QTest::qWait(1100); // the press debounce, after an earlier test's press
    pressCheckIn(*window, "Emeka Eriksen (N3)", "pw5");
    QVERIFY2(timedOut(*window), qPrintable(statusText(*window)));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.dropped, 1, 20000);
    QCOMPARE(storedEvents("N3", VKR_EVENT_OUT), 1);

    const qint64 startMs = steadyClockMs();
    QElapsedTimer running;
    running.start();
    setSteadyClock([=] { return startMs + running.elapsed() + 5 * 60 * 1000; });
    auto realClock = qScopeGuard([] { setSteadyClock(nullptr); });
    pressCheckIn(*window, "Emeka Eriksen (N3)", "pw5");
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).endsWith("Employee checked in successfully."), 30000);
    QCOMPARE(storedEvents("N3", VKR_EVENT_IN), 2);
    QCOMPARE(storedEvents("N3", VKR_EVENT_OUT), 1);
}

// The answer to a check-in is lost and the station program restarts (a
// crash, a power cut). The employee tries again within the minute: the
// restarted station still repeats the IN, and the server keeps no OUT.
void ClientCheckInTest::lostAnswerOutlivesARestart()
{
    FirstAnswerLost link;
    QVERIFY2(link.start(), "the server did not start");
    DroppingProxy &proxy = link.proxy;
    auto window = startClientStation(proxy.port());
    QVERIFY(companyArrived(*window));

    QTest::qWait(1100); // the press debounce, after an earlier test's press
    pressCheckIn(*window, "Bao Baptiste (P2)", "pw2");
    QVERIFY2(timedOut(*window), qPrintable(statusText(*window)));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.dropped, 1, 20000);
    QCOMPARE(storedEvents("P2", VKR_EVENT_IN), 1);

    window.reset();
    window = startClientStation(proxy.port());
    QVERIFY(companyArrived(*window));
    pressCheckIn(*window, "Bao Baptiste (P2)", "pw2");
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).endsWith("Your check-in was already recorded."), 30000);
    QCOMPARE(storedEvents("P2", VKR_EVENT_IN), 1);
    QCOMPARE(storedEvents("P2", VKR_EVENT_OUT), 0);
}

QTEST_MAIN(ClientCheckInTest)
#include "tst_clientcheckin.moc"
