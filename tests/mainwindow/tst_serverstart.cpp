#include <atomic>
#include <memory>
#include <mutex>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "../network/handwrittenframes.h"
#include "camera/capture/singleiriswidget.h"
#include "camera/kesautil.h"
#include "core/settings.h"
#include "mainwindow/timetracking.h"
#include "modaldialogdriver.h"
#include "network/messagestream.h"
#include "network/messagetypes.h"
#include "network/serverbusy.h"
#include "network/trackerserverthread.h"
#include "stationfixture.h"
#include "syntheticcompany.h"
#include "unusedport.h"

// Server mode at the window: a server that cannot listen is told once, as
// the only thing the window shows, whichever way server mode began; and a
// server that starts listens only once it can answer the stations.

namespace {

constexpr int WAIT_MS = 10000;

void setServerSettings(int mode, int port)
{
    std::lock_guard lock(settingsMutex());
    appMode = mode;
    serverPort = port;
    saveAppSettings();
}

// The mode button with the administrator's password and the mode dialog
// answered: server mode on port.
void switchToServer(timetracking &window, ModalDialogDriver &driver, int port)
{
    if (!window.isAdminLoggedIn()) {
        driver.answer([](QWidget *dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtPass")),
                             QString::fromLatin1(StationFixture::adminPassword));
            dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
        });
    }
    driver.answer([port](QWidget *dialog) {
        dialog->findChild<QRadioButton *>(QStringLiteral("serverRBtn"))->setChecked(true);
        // 127.0.0.1 when the dialog offers it, else no address: every one.
        auto *address = dialog->findChild<QComboBox *>(QStringLiteral("serverIPCombo"));
        address->setCurrentIndex(address->findText(QStringLiteral("127.0.0.1")));
        auto *portEdit = dialog->findChild<QLineEdit *>(QStringLiteral("serverPortEdit"));
        portEdit->clear();
        QTest::keyClicks(portEdit, QString::number(port));
        QMetaObject::invokeMethod(dialog, "on_okBtn_clicked");
    });
    window.findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();
}

bool shown(timetracking &window, const char *name)
{
    auto *widget = window.findChild<QWidget *>(QLatin1String(name));
    return widget && widget->isVisible();
}

} // namespace

class ServerStartTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void portInUseIsShownOnce_data();
    void portInUseIsShownOnce();
    void serverListensOnlyWhenReady();

private:
    std::unique_ptr<timetracking> startWindow();

    std::unique_ptr<StationFixture> m_station;
};

void ServerStartTest::init()
{
    m_station = std::make_unique<StationFixture>();
    QVERIFY(m_station->isValid());
    SyntheticCompanyOptions options;
    options.employees = 3;
    options.departments = 1;
    options.lastDay = options.firstDay.addDays(2);
    fillSyntheticCompany(options);
}

void ServerStartTest::cleanup()
{
    m_station.reset();
    setServerBusy(false);
}

std::unique_ptr<timetracking> ServerStartTest::startWindow()
{
    auto window = std::make_unique<timetracking>(false);
    window->resize(1100, 760);
    window->show();
    return window;
}

void ServerStartTest::portInUseIsShownOnce_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("administratorAtWork");

    QTest::newRow("started in server mode") << true << false;
    QTest::newRow("switched from stand-alone") << false << false;
    QTest::newRow("switched while the administrator works") << false << true;
}

void ServerStartTest::portInUseIsShownOnce()
{
    QFETCH(bool, atStart);
    QFETCH(bool, administratorAtWork);

    // Every address of the PC, whichever one the server picks.
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::Any, 0));
    const int port = occupant.serverPort();
    setServerSettings(atStart ? 1 : 0, port);

    auto window = startWindow();
    auto *thread = window->findChild<TrackerServerThread *>();
    QVERIFY(thread);
    QSignalSpy failures(thread, &TrackerServerThread::raiseServerError);
    ModalDialogDriver driver;
    if (!atStart) {
        QCOMPARE(window->mainStatus(), VKR_OK);
        if (administratorAtWork) {
            window->restoreAdminLogin();
            window->findChild<QToolButton *>(QStringLiteral("toolEmployees"))->click();
            QVERIFY(shown(*window, "frameEmployeeManagement"));
        }
        switchToServer(*window, driver, port);
        QVERIFY(driver.allAnswered());
    }

    auto *text = window->findChild<QLabel *>(QStringLiteral("lblBulletinNoEmployee"));
    QTRY_COMPARE_WITH_TIMEOUT(text->text(), QStringLiteral("Cannot start server."), WAIT_MS);
    QCOMPARE(window->mainStatus(), VKR_SERVER_START_FAILED);
    QVERIFY(!thread->isListening());
    QVERIFY(!window->isAdminLoggedIn());
    // The status alone, the camera at rest.
    QVERIFY(shown(*window, "frameNoEmployee"));
    for (const char *name : {"tvwEmployee", "toolButtonBack", "frameCheckInIris", "frameCheckInPass",
                             "frameMainAdminManagement", "frameEmployeeManagement", "toolButtonBulletin"})
        QVERIFY2(!shown(*window, name), name);
    QVERIFY(isCheckInPaused());
    QVERIFY(!isCheckInCameraEnabled());

    // Back (a key press may still reach it) keeps the status in view.
    QMetaObject::invokeMethod(window.get(), "slotGoBack");
    QVERIFY(shown(*window, "frameNoEmployee"));
    QCOMPARE(text->text(), QStringLiteral("Cannot start server."));

    QTest::qWait(300);
    if (!atStart)
        QCOMPARE(failures.size(), 1);
}

void ServerStartTest::serverListensOnlyWhenReady()
{
    const int port = unusedLocalPort();
    QVERIFY(port > 0);
    setServerSettings(0, port);

    auto window = startWindow();
    auto *thread = window->findChild<TrackerServerThread *>();
    QVERIFY(thread);
    // The server thread announces its server just before it listens.
    std::atomic<int> busyWhenAnnounced{-1};
    connect(thread, &TrackerServerThread::connectTrackerServer, thread,
            [&] { busyWhenAnnounced = isServerBusy() ? 1 : 0; }, Qt::DirectConnection);
    ModalDialogDriver driver;
    switchToServer(*window, driver, port);
    QVERIFY(driver.allAnswered());
    QTRY_VERIFY_WITH_TIMEOUT(thread->isListening(), WAIT_MS);
    QCOMPARE(busyWhenAnnounced.load(), 0);

    // A station that connects at once gets the company.
    QTcpSocket station;
    station.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(station.waitForConnected(WAIT_MS));
    station.write(frames::frame(GET_DB_REQUEST, 1, 1, 0, {}));
    MessageStream stream(MessageStream::SERVER_MESSAGE_CAP);
    std::unique_ptr<TrackerMessage> reply;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        stream.append(station.readAll());
        if (!reply)
            reply = stream.takeMessage();
        return reply != nullptr;
    }(), WAIT_MS);
    QCOMPARE(reply->type, GET_DB_REQUEST_ACK);
}

QTEST_MAIN(ServerStartTest)
#include "tst_serverstart.moc"
