#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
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
#include "network/trackerserver.h"
#include "network/trackerserverthread.h"
#include "stationfixture.h"
#include "storage/databasemutex.h"
#include "syntheticcompany.h"
#include "unusedport.h"

// Server mode at the window: a server that cannot listen is told once, as
// the only thing the window shows, whichever way server mode began, until it
// listens after all; settings that are no address or port start no server
// and are named, and so are an address or port the listen refuses; a server that starts listens only once it can answer the
// stations; and a stop at any moment of the start ends the server.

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
// answered: the mode of the radio button, on port for server mode.
void switchMode(timetracking &window, ModalDialogDriver &driver, const char *modeButton, int port)
{
    if (!window.isAdminLoggedIn()) {
        driver.answer([](QWidget *dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtPass")),
                             QString::fromLatin1(StationFixture::adminPassword));
            dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
        });
    }
    driver.answer([modeButton, port](QWidget *dialog) {
        dialog->findChild<QRadioButton *>(QLatin1String(modeButton))->setChecked(true);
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

void switchToServer(timetracking &window, ModalDialogDriver &driver, int port)
{
    switchMode(window, driver, "serverRBtn", port);
}

// The settings file as an administrator edits it, read as at a start.
void writeServerSettings(const QString &address, const QString &port)
{
    {
        QSettings ini(QString::fromStdString(settingsFilePath), QSettings::IniFormat);
        ini.setValue(QStringLiteral("AppMode"), 1);
        ini.setValue(QStringLiteral("ServerAddress"), address);
        ini.setValue(QStringLiteral("ServerPort"), port);
    }
    std::lock_guard lock(settingsMutex());
    loadAppSettings();
}

QString storedServerAddress()
{
    QSettings ini(QString::fromStdString(settingsFilePath), QSettings::IniFormat);
    return ini.value(QStringLiteral("ServerAddress")).toString();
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
    void portInUseIsShownUntilListening_data();
    void portInUseIsShownUntilListening();
    void settingsNoAddressOrPort_data();
    void settingsNoAddressOrPort();
    void serverListensOnlyWhenReady();
    void leavingServerModeWhileTheStartReads();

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

void ServerStartTest::portInUseIsShownUntilListening_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("administratorAtWork");
    QTest::addColumn<bool>("leaveServerMode");

    QTest::newRow("started in server mode") << true << false << false;
    QTest::newRow("switched from stand-alone") << false << false << false;
    QTest::newRow("switched while the administrator works") << false << true << false;
    QTest::newRow("switched to stand-alone while waiting") << false << false << true;
}

void ServerStartTest::portInUseIsShownUntilListening()
{
    QFETCH(bool, atStart);
    QFETCH(bool, administratorAtWork);
    QFETCH(bool, leaveServerMode);

    // Every address of the PC, whichever one the server picks.
    QTcpServer occupant;
    QVERIFY(occupant.listen(QHostAddress::Any, 0));
    const int port = occupant.serverPort();
    setServerSettings(atStart ? 1 : 0, port);

    auto window = startWindow();
    auto *thread = window->findChild<TrackerServerThread *>();
    QVERIFY(thread);
    // Counted as this thread receives the signal: a spy would record it on
    // the server's thread, unguarded against the reads here.
    int failures = 0;
    QObject receiver;
    connect(thread, &TrackerServerThread::raiseServerError, &receiver, [&failures] { ++failures; });
    ModalDialogDriver driver;
    if (!atStart) {
        // A server started at once tries again every LISTEN_RETRY_MS.
        thread->setListenRetryInterval(100);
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

    // Told once, however often it tries.
    QTest::qWait(300);
    if (!atStart)
        QCOMPARE(failures, 1);

    if (leaveServerMode) {
        switchMode(*window, driver, "standAloneRBtn", port);
        QVERIFY(driver.allAnswered());
        QVERIFY(!thread->isServing());
        QCOMPARE(window->mainStatus(), VKR_OK);
        occupant.close();
        QTest::qWait(500);
        QVERIFY(!thread->isListening());
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::Any, quint16(port)));
        return;
    }

    // The port comes free: the server listens, the status clears and the
    // check-in is back.
    occupant.close();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isListening(), WAIT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(window->mainStatus(), VKR_OK, WAIT_MS);
    QVERIFY(!shown(*window, "frameNoEmployee"));
    QVERIFY(shown(*window, "tvwEmployee"));
    QVERIFY(!isCheckInPaused());
    if (!atStart)
        QCOMPARE(failures, 1);
    QTcpSocket station;
    station.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(station.waitForConnected(WAIT_MS));
}

void ServerStartTest::settingsNoAddressOrPort_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port"); // "free": a port nothing holds
    QTest::addColumn<QString>("status"); // empty: the server listens
    // "none": no server was started; "ended": its listen failed and it
    // ended; "waiting": it tries again, as for a busy port.
    QTest::addColumn<QString>("server");

    QTest::newRow("address no IP address") << QStringLiteral("not-an-ip!!") << QStringLiteral("free")
        << QStringLiteral("Cannot start server.\n\nServerAddress in settings.ini is not an IP address.") << "none";
    QTest::newRow("port no number") << QStringLiteral("127.0.0.1") << QStringLiteral("abc")
        << QStringLiteral("Cannot start server.\n\nServerPort in settings.ini is not a port from 1 to 65535.")
        << "none";
    QTest::newRow("port above 65535") << QStringLiteral("127.0.0.1") << QStringLiteral("70000")
        << QStringLiteral("Cannot start server.\n\nServerPort in settings.ini is not a port from 1 to 65535.")
        << "none";
    QTest::newRow("port 0") << QStringLiteral("127.0.0.1") << QStringLiteral("0")
        << QStringLiteral("Cannot start server.\n\nServerPort in settings.ini is not a port from 1 to 65535.")
        << "none";
    QTest::newRow("neither") << QStringLiteral("not-an-ip!!") << QStringLiteral("abc")
        << QStringLiteral("Cannot start server.\n\nServerAddress in settings.ini is not an IP address,\nand "
                          "ServerPort is not a port from 1 to 65535.")
        << "none";
    QTest::newRow("IPv4 address in IPv6 form") << QStringLiteral("::ffff:127.0.0.1") << QStringLiteral("free")
        << QStringLiteral("Cannot start server.\n\nServerAddress in settings.ini is an IPv4 address in IPv6 form, "
                          "which cannot be listened on:\nwrite it as an IPv4 address, such as 192.168.1.10.")
        << "ended";
    QTest::newRow("link-local address without its interface") << QStringLiteral("fe80::1")
        << QStringLiteral("free")
        << QStringLiteral("Cannot start server.\n\nServerAddress in settings.ini is an address this PC cannot "
                          "listen on.")
        << "ended";
    // The system binds them, but no station can connect to a group's address.
    const QString notListenable = QStringLiteral(
        "Cannot start server.\n\nServerAddress in settings.ini is an address this PC cannot listen on.");
    QTest::newRow("multicast address") << QStringLiteral("224.0.0.1") << QStringLiteral("free") << notListenable
                                       << "ended";
    QTest::newRow("broadcast address") << QStringLiteral("255.255.255.255") << QStringLiteral("free")
                                       << notListenable << "ended";
    QTest::newRow("IPv6 multicast address") << QStringLiteral("ff02::1") << QStringLiteral("free") << notListenable
                                            << "ended";
    // No PC has it (only ::1 is the loopback), so none is ever reached.
    QTest::newRow("address not of this PC") << QStringLiteral("::2") << QStringLiteral("free")
        << QStringLiteral("Cannot start server.\n\nServerAddress in settings.ini is not an address of this PC.")
        << "waiting";
    QTest::newRow("empty address: every address") << QString() << QStringLiteral("free") << QString() << "none";
}

void ServerStartTest::settingsNoAddressOrPort()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, status);
    QFETCH(QString, server);
    const int freePort = unusedLocalPort();
    QVERIFY(freePort > 0);
    writeServerSettings(address, port == QStringLiteral("free") ? QString::number(freePort) : port);

    auto window = startWindow();
    auto *thread = window->findChild<TrackerServerThread *>();
    QVERIFY(thread);
    auto *text = window->findChild<QLabel *>(QStringLiteral("lblBulletinNoEmployee"));
    if (status.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(thread->isListening(), WAIT_MS);
        QCOMPARE(window->mainStatus(), VKR_OK);
        QTcpSocket station;
        station.connectToHost(QHostAddress::LocalHost, quint16(freePort));
        QVERIFY(station.waitForConnected(WAIT_MS));
        return;
    }

    QTRY_COMPARE_WITH_TIMEOUT(text->text(), status, WAIT_MS);
    QVERIFY(shown(*window, "frameNoEmployee"));
    QVERIFY(!shown(*window, "tvwEmployee"));
    // Only a cause that may go away is waited out; the status stays.
    QTest::qWait(300);
    QCOMPARE(thread->isRunning(), server == "waiting");
    QCOMPARE(thread->isServing(), server == "waiting");
    QVERIFY(!thread->isListening());
    QCOMPARE(thread->getServer() != nullptr, server != "none");
    QCOMPARE(text->text(), status);

    // The window saves its mode settings on closing: the address as written.
    window.reset();
    QCOMPARE(storedServerAddress(), address);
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

// Server mode is left while the server's start still waits for the
// program's write lock (a long write elsewhere): its socket already
// listens, the server does not count as listening yet. The switch ends it
// all the same.
void ServerStartTest::leavingServerModeWhileTheStartReads()
{
    const int port = unusedLocalPort();
    QVERIFY(port > 0);
    setServerSettings(0, port);
    auto window = startWindow();
    auto *thread = window->findChild<TrackerServerThread *>();
    QVERIFY(thread);

    // Another thread holds the write lock from just before the server
    // listens until a while after the switch has begun.
    std::atomic<bool> holdLock{false};
    std::atomic<bool> lockHeld{false};
    std::atomic<bool> switchBegun{false};
    std::thread writer([&] {
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!holdLock && std::chrono::steady_clock::now() < patience)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QMutexLocker writing(DatabaseMutex::instance().mutex());
        lockHeld = true;
        while (!switchBegun && std::chrono::steady_clock::now() < patience)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    const auto finishWriter = [&] {
        holdLock = switchBegun = true;
        if (writer.joinable())
            writer.join();
    };
    auto atEnd = qScopeGuard(finishWriter);
    // On the server's thread, just before its start.
    connect(thread, &TrackerServerThread::connectTrackerServer, thread, [&] {
        holdLock = true;
        const auto patience = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (!lockHeld && std::chrono::steady_clock::now() < patience)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, Qt::DirectConnection);

    ModalDialogDriver driver;
    switchToServer(*window, driver, port);
    QVERIFY(driver.allAnswered());
    QVERIFY(QTest::qWaitFor([&] { return thread->getServer() && thread->getServer()->boundPort() == port; },
                            WAIT_MS));
    QVERIFY(!thread->isListening());

    // Stand-alone: the switch to a station stops the server the same way,
    // but its dialog first tries a connection to the server.
    switchBegun = true;
    switchMode(*window, driver, "standAloneRBtn", port);
    QVERIFY(driver.allAnswered());
    finishWriter();
    // The start is over: nothing serves on the port.
    QTest::qWait(500);
    QVERIFY(!thread->isRunning());
    QVERIFY(!thread->isListening());
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::Any, quint16(port)));
}

QTEST_MAIN(ServerStartTest)
#include "tst_serverstart.moc"
