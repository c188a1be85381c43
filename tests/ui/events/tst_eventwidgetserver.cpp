/*
 * Checks that adding, editing, checking out and deleting attendance on the events page each send
 * one command to a connected station in server mode. The test stores an employee with one IN and
 * one OUT, starts a server, and connects a raw Station that requests company data. It then routes
 * the page's three attendance signals into the TrackerServer slots. After each action,
 * expectCommand reads the station's newest message, and each dialog is answered by a
 * ModalDialogDriver answer registered before the click that opens it.
 */
#include <QTest>

#include <QSignalSpy>

#include "../../network/handwrittenframes.h"
#include "../../network/stationfixture.h"
#include "eventwidgetfixture.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"

// In server mode the page's three attendance signals reach a real server,
// which sends each change to a raw station on the loopback address.
class EventWidgetServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void changesReachTheStation();
};

void EventWidgetServerTest::initTestCase()
{
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
    registerNetworkMetaTypes();
}

void EventWidgetServerTest::changesReachTheStation()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    setLanguage(QStringLiteral("default"));
    flagClockChange(false);
    storeEmployee();
    storeEvents("IN 3 08:00, OUT 3 17:00");

    RunningServer server;
    QVERIFY(server.start());
    Station station(server.port());
    QVERIFY(station.waitConnected());
    // A station from its first company-data request: only stations are sent
    // the changes.
    station.send(frames::frame(GET_DB_REQUEST, 1, 1, 0, {}));
    QVERIFY(station.waitForMessages(1));
    // The reply to the request is dropped so it is not read as the first command.
    station.messages.clear();

    EventPage page;
    TrackerServer *trackerServer = server.server();
    connectQueued(page.page.get(), &EventWidget::addedAttendanceEvent, trackerServer,
                     &TrackerServer::slotAddAttendaceEvent);
    connectQueued(page.page.get(), &EventWidget::editedAttendanceEvent, trackerServer,
                     &TrackerServer::slotEditAttendaceEvent);
    connectQueued(page.page.get(), &EventWidget::deletedAttendanceEvent, trackerServer,
                     &TrackerServer::slotDeleteAttendaceEvent);
    page.viewAllEvents();
    page.chooseEmployee();

    ModalDialogDriver driver;
    MessageBoxRecorder boxes;
    struct Expected {
        int type;
        int state;
    };
    // Waits for one message, then reads its employee string and int32 state and formats type,
    // broadcast flag, employee and state. It returns an empty string on a match and the seen text
    // otherwise, so QCOMPARE against QString() prints what actually arrived. Messages are cleared
    // whenever one arrived.
    auto expectCommand = [&station](const Expected &expected) {
        if (!station.waitForMessages(1))
            return QString("no command");
        TrackerMessage &message = station.last();
        std::string employee;
        qint32 state = -1;
        message.readString(employee);
        message.readInt32(&state);
        const QString seen = QString("%1 %2 %3 %4").arg(message.type).arg(message.broadcast)
                                 .arg(QString::fromStdString(employee)).arg(state);
        station.messages.clear();
        return seen == QString("%1 1 E1 %2").arg(expected.type).arg(expected.state) ? QString() : seen;
    };

    // Add a lone IN: the employee is IN afterwards.
    const QDateTime in = QDateTime::currentDateTime().addSecs(-2 * 3600);
    // The answer picks IN and sets the date and time to two hours before now, and it is queued
    // before the click because the click opens the dialog.
    driver.answer([in](QWidget *dialog) {
        child<QRadioButton>(dialog, "radIn")->setChecked(true);
        setRow(child<QDateTimeEdit>(dialog, "detCheckIn"), child<QTimeEdit>(dialog, "timeCheckIn"), in);
        child<QPushButton>(dialog, "btOk")->click();
    });
    QTest::mouseClick(page.button("btAdd"), Qt::LeftButton);
    QCOMPARE(expectCommand({ADD_ATTENDANCE_CMD, VKR_EVENT_IN}), QString());

    // Edit that IN an hour earlier.
    page.selectRows({2});
    driver.answer([in](QWidget *dialog) {
        // The new time is three hours before now, one hour before the added IN.
        setRow(child<QDateTimeEdit>(dialog, "detCheckIn"), child<QTimeEdit>(dialog, "timeCheckIn"), in.addSecs(-3600));
        child<QPushButton>(dialog, "btOk")->click();
    });
    QTest::mouseClick(page.button("btEdit"), Qt::LeftButton);
    QCOMPARE(expectCommand({EDIT_ATTENDANCE_CMD, VKR_EVENT_IN}), QString());

    // Check out: OUT.
    QTest::mouseClick(page.button("btCheckOut"), Qt::LeftButton);
    // Checking out registers no dialog answer, so it runs without one.
    QCOMPARE(expectCommand({ADD_ATTENDANCE_CMD, VKR_EVENT_OUT}), QString());

    // Delete the first pair: the employee stays OUT.
    page.selectRows({1});
    driver.answer([](QWidget *dialog) { child<QPushButton>(dialog, "btOk")->click(); });
    QTest::mouseClick(page.button("btDelete"), Qt::LeftButton);
    QCOMPARE(expectCommand({DELETE_ATTENDANCE_CMD, VKR_EVENT_OUT}), QString());

    QVERIFY(driver.allAnswered());
    // Two stored events plus the added IN and OUT make four, and deleting the first pair leaves 2.
    QCOMPARE(eventCount(), 2);
}

QTEST_MAIN(EventWidgetServerTest)
#include "tst_eventwidgetserver.moc"
