#include <memory>
#include <mutex>
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "../network/stationcaches.h"
#include "app/clockthread.h"
#include "core/clockguard.h"
#include "core/datafolder.h"
#include "core/settings.h"
#include "core/settingsinmemory.h"
#include "exclusivedatabaselock.h"
#include "filedamage.h"
#include "filemodes.h"
#include "lockingprocess.h"
#include "mainwindow/closedecision.h"
#include "mainwindow/statusmessage.h"
#include "mainwindow/timetracking.h"
#include "network/messagebytes.h"
#include "network/messagetypes.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "platform/singleinstancelock.h"
#include "rawsql.h"
#include "recoveryanswers.h"
#include "stationfixture.h"
#include "whenready.h"
#include "storage/adminpassword.h"
#include "storage/connectionstring.h"
#include "storage/databaseopening.h"
#include "storage/sqlitebackend.h"
#include "unusedport.h"

// The main window started as the program starts it: a real database file in
// a private data folder, dialogs answered by the driver, boxes recorded, and
// quitProcess thrown as QuitRequested.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // First, before any start opens a database: one opened once counts as
    // open for the rest of the process.
    void brokenDatabaseEndsWithOne();
    void refusedSwitchKeepsTheServer_data();
    void refusedSwitchKeepsTheServer();
    void switchedBackStationChecksItsFile_data();
    void switchedBackStationChecksItsFile();
    void serverAddressAsWrittenSurvivesCancel_data();
    void serverAddressAsWrittenSurvivesCancel();
    void startUp_data();
    void startUp();
    void secondInstance_data();
    void secondInstance();
    void unwritableDataFolderIsNoOtherInstance_data();
    void unwritableDataFolderIsNoOtherInstance();
    void titlePerMode_data();
    void titlePerMode();
    void clientConnectsAndRetries();
    void overLimitStationRetriesQuietly();
    void clientMessageKeepsCachesWhileConnected_data();
    void clientMessageKeepsCachesWhileConnected();
    void switchingServerToClientStopsServer();
    void modeButtonAsksForAdministrator_data();
    void modeButtonAsksForAdministrator();
    void stationModeButtonWritesNothing_data();
    void stationModeButtonWritesNothing();
    void modeButtonChecksTheOpenDatabase_data();
    void modeButtonChecksTheOpenDatabase();
    void stationRefusesWhileItsFileIsLocked_data();
    void stationRefusesWhileItsFileIsLocked();
    void stationExitReadsItsOwnFile_data();
    void stationExitReadsItsOwnFile();
    void statusMessages_data();
    void statusMessages();
    void statusStampAndClear();
    void missingCameraKeepsStatusBar();
    void clockChangeBox_data();
    void clockChangeBox();
    void clockChangeBoxHoldsTheTrayMenu();
    void powerCallbacksStopAndStartClockWatch();
    void closeDecisions_data();
    void closeDecisions();
    void closeWithoutTray_data();
    void closeWithoutTray();
    void quitWithoutAdministrator_data();
    void quitWithoutAdministrator();
    void destructorWritesSettings();
    void secondInstanceLeavesTheSettingsFile();

private:
    // The window, or null with quitCode set when it ended the process.
    std::unique_ptr<timetracking> start(bool restartedWithAdmin = false);
    static void setSetting(const std::function<void()> &change);

    std::unique_ptr<StationFixture> m_station;
    int m_quitCode = -1;
};

void MainWindowTest::init()
{
    m_station = std::make_unique<StationFixture>();
    QVERIFY(m_station->isValid());
    m_quitCode = -1;
}

void MainWindowTest::cleanup()
{
    keepSettingsInMemory(false);
    m_station.reset();
}

std::unique_ptr<timetracking> MainWindowTest::start(bool restartedWithAdmin)
{
    try {
        return std::make_unique<timetracking>(restartedWithAdmin);
    } catch (const QuitRequested &quit) {
        m_quitCode = quit.exitCode;
        return nullptr;
    }
}

void MainWindowTest::setSetting(const std::function<void()> &change)
{
    std::lock_guard lock(settingsMutex());
    change();
    saveAppSettings();
}


namespace {

void type(QWidget *dialog, const char *field, const QString &text)
{
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QLatin1String(field)), text);
}

void click(QWidget *dialog, const char *button)
{
    QPushButton *found = dialog->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY2(found, button);
    found->click();
}

// The answers the start-up tests give, by name.
ModalDialogDriver::Answer answerNamed(const QString &name)
{
    return [name](QWidget *dialog) {
        if (name == QLatin1String("firstrun-ok")) {
            type(dialog, "txtPass", QStringLiteral("s3cret1"));
            type(dialog, "txtRetypePass", QStringLiteral("s3cret1"));
            click(dialog, "btOk");
        } else if (name == QLatin1String("firstrun-cancel")) {
            click(dialog, "btCancel");
        } else if (name == QLatin1String("time-exit")) {
            click(dialog, "btExit");
        } else if (name == QLatin1String("time-confirm") || name == QLatin1String("time-confirm-firstrun")) {
            type(dialog, "txtPass",
                 name == QLatin1String("time-confirm") ? QString::fromLatin1(StationFixture::adminPassword)
                                                       : QStringLiteral("s3cret1"));
            click(dialog, "btConfirm");
            // A refused password leaves it open: Exit, so the start ends.
            if (dialog->isVisible())
                click(dialog, "btExit");
        } else if (name == QLatin1String("time-switch")) {
            click(dialog, "btSwitchMode");
        } else if (name == QLatin1String("mode-cancel")) {
            click(dialog, "cancelBtn");
        } else if (name == QLatin1String("login-wrong")) {
            type(dialog, "txtPass", QStringLiteral("wrong99"));
            click(dialog, "btOk");
            click(dialog, "btCancel");
        } else if (name == QLatin1String("login-right")) {
            type(dialog, "txtPass", QString::fromLatin1(StationFixture::adminPassword));
            click(dialog, "btOk");
        } else {
            QFAIL(qPrintable(QStringLiteral("no answer named ") + name));
        }
    };
}

// The tray menu of the main window (being built) while a dialog of its
// start runs: "attached", "detached", or "no window".
QString trayMenuOfTheWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<timetracking *>(widget))
            return window->systemTrayIcon() && window->systemTrayIcon()->contextMenu() ? QStringLiteral("attached")
                                                                                      : QStringLiteral("detached");
    }
    return QStringLiteral("no window");
}

// Notes the tray menu's state, then gives the answer.
ModalDialogDriver::Answer notingTrayMenu(const ModalDialogDriver::Answer &answer, QStringList *trayMenus)
{
    return [answer, trayMenus](QWidget *dialog) {
        trayMenus->append(trayMenuOfTheWindow());
        answer(dialog);
    };
}

// The answer for a dialog titled title; any other dialog is cancelled (the
// test sees its title among those shown).
ModalDialogDriver::Answer ifTitled(const QString &title, const ModalDialogDriver::Answer &answer)
{
    return [title, answer](QWidget *dialog) {
        if (dialog->windowTitle() == title)
            answer(dialog);
        else if (auto *other = qobject_cast<QDialog *>(dialog))
            other->reject();
    };
}

// A station's own database file in folder: a copy of the installed template
// (which has no Admin row) as it stands, with the password set, with the
// unset value, or damaged; "missing" names a path without a file. The file
// stays in rollback-journal mode, as installed.
QString stationFile(const QString &kind, const QString &folder)
{
    if (kind == QLatin1String("missing"))
        return folder + QStringLiteral("/gone/station.sqlite");
    const QString path = folder + QStringLiteral("/station.sqlite");
    QFile::remove(path);
    if (!QFile::copy(TestDatabase::templatePath(), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    std::string row;
    if (kind == QLatin1String("password")) {
        std::string digest;
        hashAdminPassword(StationFixture::adminPassword, &digest);
        row = "insert into Admin(ID, Password) values(1, '" + digest + "')";
    } else if (kind == QLatin1String("unset")) {
        row = "insert into Admin(ID, Password) values(1, 'default')";
    }
    if (!row.empty()) {
        soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
        sql << row;
    }
    if (kind == QLatin1String("no admin table")) {
        soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
        sql << "drop table Admin";
    }
    if (kind == QLatin1String("damaged") && !overwrite(path, 0, noise(100)))
        return QString();
    if (kind == QLatin1String("cut") && !QFile::resize(path, 50))
        return QString();
    if (kind == QLatin1String("empty") && !QFile::resize(path, 0))
        return QString();
    return path;
}

// The files SQLite would make beside path once it opened it for writing.
QStringList filesBeside(const QString &path)
{
    QStringList found;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        if (QFile::exists(path + QLatin1String(suffix)))
            found << path + QLatin1String(suffix);
    }
    return found;
}

QString noEmployeeText(timetracking &window)
{
    return window.findChild<QLabel *>(QStringLiteral("lblBulletinNoEmployee"))->text();
}

QByteArray settingsFileBytes()
{
    QFile file(QString::fromStdString(settingsFilePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The mode dialog as its user leaves it: the choice and the two entries.
struct ShownMode {
    bool client = false;
    QString address;
    QString port;
};

// A second instance's client-only mode dialog: the server at address and
// port, then OK.
ModalDialogDriver::Answer answerClientOnly(const QString &address, const QString &port)
{
    return [address, port](QWidget *dialog) {
        type(dialog, "serverIPEdit", address);
        dialog->findChild<QLineEdit *>(QStringLiteral("serverPortEdit"))->clear();
        type(dialog, "serverPortEdit", port);
        click(dialog, "okBtn");
    };
}

// Clicks the mode's radio button, then OK, as the administrator does.
void chooseMode(QWidget *dialog, const QString &radio)
{
    QTest::mouseClick(dialog->findChild<QRadioButton *>(radio), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okBtn")), Qt::LeftButton);
}

// What a refused switch must leave as it was, taken before it: the settings
// file, and the company file at path (or that there is none).
struct StationBeforeSwitch {
    QString path;
    QByteArray settings = settingsFileBytes();
    QByteArray file = fileBytes(path);
    bool fileThere = QFile::exists(path);
};

// After a refused switch the window goes on as the station it was: connected
// to its server again, the two files as they were, nothing made beside the
// company file.
void checkStationWentOn(const timetracking &window, const QSignalSpy &connections, int connectionsBefore,
                        const StationBeforeSwitch &before)
{
    QCOMPARE(window.applicationMode(), 2);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestravion Client - Time And Attendance Management System"));
    QTRY_VERIFY_WITH_TIMEOUT(connections.count() > connectionsBefore, 8000);
    QCOMPARE(settingsFileBytes(), before.settings);
    QCOMPARE(fileBytes(before.path), before.file);
    QCOMPARE(QFile::exists(before.path), before.fileThere);
    QCOMPARE(filesBeside(before.path), QStringList());
}

ModalDialogDriver::Answer notingModeAndCancelling(ShownMode *shown)
{
    return [shown](QWidget *dialog) {
        shown->client = dialog->findChild<QRadioButton *>(QStringLiteral("clientRBtn"))->isChecked();
        shown->address = dialog->findChild<QLineEdit *>(QStringLiteral("serverIPEdit"))->text();
        shown->port = dialog->findChild<QLineEdit *>(QStringLiteral("serverPortEdit"))->text();
        click(dialog, "cancelBtn");
    };
}

} // namespace

void MainWindowTest::brokenDatabaseEndsWithOne()
{
    const QString broken = m_station->database().folder() + QStringLiteral("/broken.sqlite");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    setSetting([&] { databaseFullPath = broken.toStdString(); });

    // Offered for repair as a damaged database, naming it; Quit ends the start.
    QStringList texts;
    QStringList trayMenus;
    ModalDialogDriver driver;
    driver.answer(notingTrayMenu(choose(QStringLiteral("&Quit"), &texts), &trayMenus));
    QVERIFY(!start());
    QVERIFY(driver.allAnswered());
    QCOMPARE(m_quitCode, 1);
    // The tray icon is shown already; its menu stays away during the offer.
    QCOMPARE(trayMenus, QStringList{"detached"});
    QCOMPARE(texts, QStringList{"Damaged Database: The database file \"" + broken + "\" is damaged." + recoveryOffer});
    // The lock of a failed start is released at once.
    SingleInstanceLock other(singleInstanceLockPath().toStdString());
    QVERIFY(other.tryAcquire());
}

void MainWindowTest::startUp_data()
{
    QTest::addColumn<bool>("passwordSet");
    QTest::addColumn<bool>("confirmTime");
    QTest::addColumn<bool>("restartedWithAdmin");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("quitCode");

    QTest::newRow("fresh database, first-run password") << false << false << false << QStringList{"firstrun-ok"} << -1;
    QTest::newRow("fresh database, first-run cancelled") << false << false << false << QStringList{"firstrun-cancel"}
                                                         << 0;
    QTest::newRow("fresh database, time confirmation, first-run password, confirmation again")
        << false << true << false << QStringList{"time-confirm", "firstrun-ok", "time-confirm-firstrun"} << -1;
    QTest::newRow("time confirmation Exit") << true << true << false << QStringList{"time-exit"} << 0;
    QTest::newRow("time confirmation Confirm") << true << true << false << QStringList{"time-confirm"} << -1;
    QTest::newRow("time confirmation Switch Mode, client dialog cancelled")
        << true << true << false << QStringList{"time-switch", "mode-cancel"} << 0;
    QTest::newRow("restart after administrator skips confirmation") << true << true << true << QStringList{} << -1;
    QTest::newRow("plain start") << true << false << false << QStringList{} << -1;
}

void MainWindowTest::startUp()
{
    QFETCH(bool, passwordSet);
    QFETCH(bool, confirmTime);
    QFETCH(bool, restartedWithAdmin);
    QFETCH(QStringList, answers);
    QFETCH(int, quitCode);

    if (!passwordSet) {
        m_station.reset();
        m_station = std::make_unique<StationFixture>(false);
        QVERIFY(isAdminPasswordUnset());
    }
    // A noted clock shift, which a confirmed time clears.
    setSetting([&] {
        requireAdminValidSystemTime = confirmTime;
        resultApp = 60000;
        hashSave = clockOffsetDigest(60000);
    });

    // The tray icon is shown before these dialogs: its Open would show the
    // half-built window and its Exit start a login on top of them.
    QStringList trayMenus;
    ModalDialogDriver driver;
    for (const QString &answer : answers)
        driver.answer(notingTrayMenu(answerNamed(answer), &trayMenus));
    auto window = start(restartedWithAdmin);

    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(trayMenus, QStringList(answers.size(), QStringLiteral("detached")));
    if (window)
        QVERIFY(window->systemTrayIcon()->contextMenu());
    QCOMPARE(m_quitCode, quitCode);
    QCOMPARE(bool(window), quitCode < 0);
    if (!window)
        return;
    QCOMPARE(window->applicationMode(), 0);
    QVERIFY(!isAdminPasswordUnset());
    QVERIFY(window->clockWatch()->isRunning());
    std::lock_guard lock(settingsMutex());
    const bool confirmed = answers.contains(QStringLiteral("time-confirm"));
    QCOMPARE(resultApp, confirmed ? 0 : 60000);
    QCOMPARE(hashSave, clockOffsetDigest(resultApp));
}

void MainWindowTest::secondInstance_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");

    QTest::newRow("stand-alone, No") << 0 << false << true;
    QTest::newRow("server, Yes, client dialog cancelled") << 1 << true << true;
    QTest::newRow("client never takes the lock") << 2 << false << false;
}

void MainWindowTest::secondInstance()
{
    QFETCH(int, mode);
    QFETCH(bool, yes);
    QFETCH(bool, asked);

    setSetting([&] {
        appMode = mode;
        serverPort = unusedLocalPort();
    });
    SingleInstanceLock first(singleInstanceLockPath().toStdString());
    QVERIFY(first.tryAcquire());

    MessageBoxRecorder boxes;
    boxes.answerQuestions(yes);
    ModalDialogDriver driver;
    if (yes)
        driver.answer([](QWidget *dialog) {
            QVERIFY(!dialog->findChild<QRadioButton *>(QStringLiteral("standAloneRBtn"))->isEnabled());
            click(dialog, "cancelBtn");
        });
    auto window = start();

    QVERIFY(driver.allAnswered());
    const bool questioned = !boxes.requests().isEmpty() && boxes.requests().first().isQuestion;
    QCOMPARE(questioned, asked);
    if (asked) {
        QCOMPARE(boxes.requests().first().title, QStringLiteral("Confirm Run Only A Single Instance"));
        QCOMPARE(boxes.requests().first().defaultButton, QMessageBox::No);
        QCOMPARE(boxes.requests().first().parent, nullptr);
        QCOMPARE(m_quitCode, 0);
        return;
    }
    QVERIFY(window);
    QCOMPARE(window->applicationMode(), 2);
    first.release();
    // The client left the lock alone for the next stand-alone instance.
    QVERIFY(first.tryAcquire());
}

void MainWindowTest::unwritableDataFolderIsNoOtherInstance_data()
{
    QTest::addColumn<bool>("lockFileLeft");
    QTest::newRow("no lock file") << false;
    QTest::newRow("lock file left from an earlier run") << true;
}

// A data folder that cannot be written to is said as such, also when a lock
// file from an earlier run still opens: no question about another instance,
// and the start ends.
void MainWindowTest::unwritableDataFolderIsNoOtherInstance()
{
    QFETCH(bool, lockFileLeft);
    const QString folder = QFileInfo(singleInstanceLockPath()).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    const mode_t mode = modeOf(folder);
    if (lockFileLeft) {
        SingleInstanceLock earlier(singleInstanceLockPath().toStdString());
        QVERIFY(earlier.tryAcquire());
    } else {
        QFile::remove(singleInstanceLockPath());
    }
    QCOMPARE(::chmod(folderName.constData(), 0555), 0);
    MessageBoxRecorder boxes;
    {
        FileModesEnforced asAnyUser;
        QVERIFY(!start());
    }
    QCOMPARE(::chmod(folderName.constData(), mode), 0);

    QCOMPARE(m_quitCode, 1);
    QCOMPARE(boxes.requests().size(), 1);
    QVERIFY(!boxes.requests().first().isQuestion);
    QCOMPARE(boxes.requests().first().title, QStringLiteral("Error"));
    QCOMPARE(boxes.requests().first().text,
             QStringLiteral("The data folder \"%1\" cannot be written to (Permission denied). Kestravion needs it "
                            "to run stand-alone or as a server: please make the folder writable.")
                 .arg(folder));
}

void MainWindowTest::titlePerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("logInButton");

    QTest::newRow("stand-alone") << 0 << "Kestravion  - Time And Attendance Management System" << true;
    QTest::newRow("server") << 1 << "Kestravion Server - Time And Attendance Management System" << true;
    QTest::newRow("client") << 2 << "Kestravion Client - Time And Attendance Management System" << false;
}

void MainWindowTest::titlePerMode()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(bool, logInButton);

    setSetting([&] {
        appMode = mode;
        serverPort = unusedLocalPort();
    });
    auto window = start();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->findChild<QToolButton *>(QStringLiteral("toolButtonLogInOut"))->isVisibleTo(window.get()),
             logInButton);
    // Stand-alone and server hold the lock; a client does not.
    SingleInstanceLock other(singleInstanceLockPath().toStdString());
    QCOMPARE(other.isHeldElsewhere(), mode != 2);
}

void MainWindowTest::clientConnectsAndRetries()
{
    const int port = unusedLocalPort();
    QVERIFY(port > 0);
    setSetting([&] {
        appMode = 2;
        serverPort = port;
    });
    auto window = start();
    QVERIFY(window);
    QCOMPARE(noEmployeeText(*window), QStringLiteral("Connecting to server ..."));
    QTRY_COMPARE(noEmployeeText(*window), QStringLiteral("Cannot connect to server, please check server's IP!"));
    QCOMPARE(window->mainStatus(), VKR_CANNOT_CONNECT);
    QVERIFY(window->statusBar()->currentMessage().endsWith(
        QStringLiteral("Cannot connect to server, please check server's IP!")));
    QCOMPARE(window->statusBar()->styleSheet(), statusErrorStyleSheet);

    // The station tries again on the clock tick, 5.5 s apart.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, quint16(port)));
    QSignalSpy connections(&server, &QTcpServer::newConnection);
    QVERIFY(connections.wait(8000));
}

// A server without a free slot answers every connection "too many
// connections" and closes it. The station keeps that in view while it tries
// again on its tick; the address message comes only once the server cannot
// be reached at all.
void MainWindowTest::overLimitStationRetriesQuietly()
{
    const QString tooMany = QStringLiteral("Server is too many connections.");
    const QString unreachable = QStringLiteral("Cannot connect to server, please check server's IP!");
    const int port = unusedLocalPort();
    QVERIFY(port > 0);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, quint16(port)));
    timetracking *shown = nullptr;
    QStringList textsAtRetry;
    QStringList statusAtRetry;
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *peer = server.nextPendingConnection()) {
            // Reached only from the event loop: what the reconnect tick left.
            if (++connections > 1 && shown) {
                textsAtRetry << noEmployeeText(*shown);
                statusAtRetry << shown->statusBar()->currentMessage();
            }
            connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                peer->readAll();
                if (peer->property("refused").toBool())
                    return;
                peer->setProperty("refused", true);
                TrackerMessage refusal;
                refusal.type = TOO_MANY_CONNECTIONS_NACK;
                refusal.reference = 1;
                peer->write(messageBytes(refusal));
                peer->disconnectFromHost();
            });
        }
    });
    setSetting([&] {
        appMode = 2;
        serverAddress = QStringLiteral("127.0.0.1");
        serverPort = port;
    });
    auto window = start();
    QVERIFY(window);
    shown = window.get();
    QTRY_COMPARE(noEmployeeText(*window), tooMany);
    QCOMPARE(window->mainStatus(), VKR_TOO_MANY_CONNECTIONS);

    // Two retries on the tick, 5.5 s apart, each refused again.
    QTRY_VERIFY_WITH_TIMEOUT(connections >= 3, 14000);
    QCOMPARE(textsAtRetry.mid(0, 2), QStringList({tooMany, tooMany}));
    for (const QString &status : std::as_const(statusAtRetry))
        QVERIFY2(!status.contains(unreachable), qPrintable(status));
    QTRY_COMPARE(window->mainStatus(), VKR_TOO_MANY_CONNECTIONS);
    QCOMPARE(noEmployeeText(*window), tooMany);

    // The server goes away: now the address is worth checking.
    server.close();
    QTRY_COMPARE_WITH_TIMEOUT(noEmployeeText(*window), unreachable, 8000);
    QCOMPARE(window->mainStatus(), VKR_CANNOT_CONNECT);
    QVERIFY(window->statusBar()->currentMessage().endsWith(unreachable));
}

void MainWindowTest::clientMessageKeepsCachesWhileConnected_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cachesKept");

    const QString timeoutTitle = QStringLiteral("Request timeout");
    const QString timeout = QStringLiteral("Cannot connect to server, request timeout!");
    const QString socketTitle = QStringLiteral("Failed to connect to the server");
    const QString socketError = QStringLiteral("Cannot connect to server, please check server's IP!");
    QTest::newRow("connected, slow reply") << "up" << timeoutTitle << timeout << true;
    QTest::newRow("dropped by the server, socket error") << "dropped" << socketTitle << socketError << false;
    QTest::newRow("dropped by the server, slow reply") << "dropped" << timeoutTitle << timeout << false;
    QTest::newRow("never connected, socket error") << "refused" << socketTitle << socketError << false;
}

// A time-out of one request while the station stays connected keeps the
// company it has; once the connection is gone the caches go with it.
void MainWindowTest::clientMessageKeepsCachesWhileConnected()
{
    QFETCH(QString, link);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, cachesKept);

    QTcpServer server;
    if (link != QLatin1String("refused"))
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const int port = link == QLatin1String("refused") ? unusedLocalPort() : server.serverPort();
    QVERIFY(port > 0);
    setSetting([&] {
        appMode = 2;
        serverAddress = QStringLiteral("127.0.0.1");
        serverPort = port;
    });
    auto window = start();
    QVERIFY(window);
    const QString socketError = QStringLiteral("Cannot connect to server, please check server's IP!");
    if (link == QLatin1String("refused")) {
        QTRY_COMPARE(window->mainStatus(), VKR_CANNOT_CONNECT);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 8000);
        QTcpSocket *peer = server.nextPendingConnection();
        // The station's first requests arrive once it counts itself connected.
        QTRY_VERIFY(peer->bytesAvailable() > 0);
        if (link == QLatin1String("dropped")) {
            peer->close();
            QTRY_VERIFY(window->statusBar()->currentMessage().endsWith(socketError));
        }
    }

    station::fillCaches();
    window->slotRefreshGUI();
    auto *tree = window->findChild<QTreeView *>(QStringLiteral("tvwEmployee"));
    QVERIFY(tree && tree->model());
    const int treeRows = tree->model()->rowCount();
    QVERIFY(treeRows > 0);
    window->slotClearStatusBarMessage();

    window->slotProcessConnectToServerError(title, message);

    QCOMPARE(employeeCache.size(), cachesKept ? 3u : 0u);
    QCOMPARE(departmentCache.size(), cachesKept ? 2u : 0u);
    if (cachesKept)
        QCOMPARE(tree->model()->rowCount(), treeRows);
    QVERIFY2(window->statusBar()->currentMessage().endsWith(message),
             qPrintable(window->statusBar()->currentMessage()));
    QCOMPARE(window->statusBar()->styleSheet(), statusErrorStyleSheet);
}

void MainWindowTest::switchingServerToClientStopsServer()
{
    const int serverPortUsed = unusedLocalPort();
    setSetting([&] {
        appMode = 1;
        serverPort = serverPortUsed;
    });
    auto window = start();
    QVERIFY(window);
    window->restoreAdminLogin();
    QVERIFY(window->isAdminLoggedIn());
    const auto portTaken = [serverPortUsed] { return !QTcpServer().listen(QHostAddress::Any, quint16(serverPortUsed)); };
    QTRY_VERIFY(portTaken());

    QTcpServer remote;
    QVERIFY(remote.listen(QHostAddress::LocalHost));
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        dialog->findChild<QRadioButton *>(QStringLiteral("clientRBtn"))->setChecked(true);
        auto *address = dialog->findChild<QLineEdit *>(QStringLiteral("serverIPEdit"));
        address->setText(QStringLiteral("127.0.0.1"));
        auto *port = dialog->findChild<QLineEdit *>(QStringLiteral("serverPortEdit"));
        port->setText(QString::number(remote.serverPort()));
        QMetaObject::invokeMethod(dialog, "on_okBtn_clicked");
        if (dialog->isVisible()) {
            QTest::qFail(qPrintable(dialog->findChild<QLabel *>(QStringLiteral("lblError"))->text()), __FILE__,
                         __LINE__);
            click(dialog, "cancelBtn");
        }
    });
    window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();

    QVERIFY(driver.allAnswered());
    QCOMPARE(window->applicationMode(), 2);
    QVERIFY(!window->isAdminLoggedIn());
    // The server's port is free again: it stopped before the client started.
    QVERIFY(!portTaken());
    QCOMPARE(window->windowTitle(), QStringLiteral("Kestravion Client - Time And Attendance Management System"));
    // In the file at once, while the window still runs: a crash now keeps it.
    QSettings ini(QString::fromStdString(settingsFilePath), QSettings::IniFormat);
    QCOMPARE(ini.value("AppMode").toInt(), 2);
    QCOMPARE(ini.value("ServerAddress").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(ini.value("ServerPort").toInt(), int(remote.serverPort()));
}

void MainWindowTest::modeButtonAsksForAdministrator_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("wrong password") << "login-wrong" << QStringList{"Input Administrator Password"};
    QTest::newRow("right password") << "login-right"
                                    << QStringList{"Input Administrator Password", "Application Mode Setting"};
}

void MainWindowTest::modeButtonAsksForAdministrator()
{
    QFETCH(QString, login);
    QFETCH(QStringList, titles);

    auto window = start();
    QVERIFY(window);
    auto *tray = window->findChild<QSystemTrayIcon *>();
    QVERIFY(tray && tray->contextMenu());
    // The tray's Exit would start a second login beside this one.
    bool trayMenuDuringLogin = true;
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        trayMenuDuringLogin = tray->contextMenu() != nullptr;
        answerNamed(login)(dialog);
    });
    if (titles.size() > 1)
        driver.answer(answerNamed(QStringLiteral("mode-cancel")));
    window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();

    QVERIFY(driver.allAnswered());
    QVERIFY(!trayMenuDuringLogin);
    QVERIFY(tray->contextMenu());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(driver.seenTitles().size(), titles.size());
    QCOMPARE(driver.seenTitles().first(), titles.first());
    QCOMPARE(window->applicationMode(), 0);
    // The password only opened the dialog; nobody is logged in.
    QVERIFY(!window->isAdminLoggedIn());
}

void MainWindowTest::stationModeButtonWritesNothing_data()
{
    QTest::addColumn<QString>("localFile");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("titles");

    const QString loginTitle = QStringLiteral("Input Administrator Password");
    const QString modeTitle = QStringLiteral("Application Mode Settings");
    QTest::newRow("password set, wrong one typed") << "password" << "login-wrong" << QStringList{loginTitle};
    QTest::newRow("password set, right one typed") << "password" << "login-right"
                                                   << QStringList{loginTitle, modeTitle};
    QTest::newRow("no password set") << "unset" << "" << QStringList{modeTitle};
    QTest::newRow("no Admin row") << "no-admin-row" << "" << QStringList{modeTitle};
    QTest::newRow("no local file") << "missing" << "" << QStringList{modeTitle};
    // A file that may hold a password but cannot be read: refused, no dialog.
    QTest::newRow("damaged local file") << "damaged" << "" << QStringList();
}

// On a station the Mode button checks the password of the station's own
// database file when it holds one, and writes into no database. Without a
// password to check against the mode dialog opens at once; a file that
// cannot be read is refused with an error box.
void MainWindowTest::stationModeButtonWritesNothing()
{
    QFETCH(QString, localFile);
    QFETCH(QString, login);
    QFETCH(QStringList, titles);

    m_station.reset();
    m_station = std::make_unique<StationFixture>(localFile != QLatin1String("unset"));
    QVERIFY(m_station->isValid());
    QString path = m_station->database().filePath();
    if (localFile == QLatin1String("no-admin-row"))
        execSql("delete from Admin");
    if (localFile == QLatin1String("missing"))
        path = m_station->database().folder() + QStringLiteral("/gone/default.sqlite");
    setSetting([&] {
        appMode = 2;
        serverPort = unusedLocalPort();
        databaseFullPath = path.toStdString();
    });
    auto window = start();
    QVERIFY(window);
    if (localFile == QLatin1String("damaged"))
        QVERIFY(overwrite(path, 0, noise(100)));
    QByteArray before;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            before = file.readAll();
    }

    MessageBoxRecorder boxes;
    ModalDialogDriver driver;
    if (!login.isEmpty())
        driver.answer(whenReady(answerNamed(login)));
    if (!titles.isEmpty() && titles.last() == QLatin1String("Application Mode Settings"))
        driver.answer(whenReady(answerNamed(QStringLiteral("mode-cancel"))));
    window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();

    QCOMPARE(boxes.requests().size(), titles.isEmpty() ? 1 : 0);
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(driver.seenTitles(), titles);
    QCOMPARE(window->applicationMode(), 2);
    QVERIFY(!window->isAdminLoggedIn());
    QFile after(path);
    if (localFile == QLatin1String("missing")) {
        QVERIFY(!after.exists());
        QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));
    } else {
        QVERIFY(after.open(QIODevice::ReadOnly));
        QVERIFY2(after.readAll() == before, "the station's database file changed");
    }
}

void MainWindowTest::refusedSwitchKeepsTheServer_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("besideServer");
    QTest::addColumn<QString>("refusal");

    const QString cannotOpen = QStringLiteral("Failed to open the database file. Location: <path> (it does not exist)");
    QTest::newRow("stand-alone") << "standAloneRBtn" << "missing" << false << cannotOpen;
    QTest::newRow("server") << "serverRBtn" << "missing" << false << cannotOpen;
    // The start's recovery offer would end the station at Quit: at a switch
    // such a file is refused like any other.
    QTest::newRow("stand-alone, damaged file")
        << "standAloneRBtn" << "damaged" << false << "The database file \"<path>\" is damaged.";
    QTest::newRow("server, file of another version")
        << "serverRBtn" << "another version" << false
        << "The database file \"<path>\" is not a database of this version of Kestravion.";
    // The station runs beside the server instance of this PC, with its own
    // address and port; the settings hold the server's.
    QTest::newRow("stand-alone, another instance started meanwhile")
        << "standAloneRBtn" << "missing" << true
        << "There is another instance of Kestravion running. Cannot change mode of this instance.";
}

// A station told to run stand-alone or as a server on a company file it
// cannot open or use, or while another instance takes the data folder, says
// why and goes on as it was: connected again at once to its server, the
// settings file and the company file untouched also after the window ends,
// and the mode dialog showing the station's server at its next opening.
void MainWindowTest::refusedSwitchKeepsTheServer()
{
    QFETCH(QString, choice);
    QFETCH(QString, file);
    QFETCH(bool, besideServer);
    QFETCH(QString, refusal);

    QTcpServer remote;
    QVERIFY(remote.listen(QHostAddress::LocalHost));
    QSignalSpy connections(&remote, &QTcpServer::newConnection);
    const QString port = QString::number(remote.serverPort());
    // No file, or one without a password, so no password is asked for the
    // Mode button.
    const QString folder = m_station->database().folder();
    const QString path = file == QLatin1String("missing") ? folder + QStringLiteral("/gone/default.sqlite")
                                                          : stationFile(QStringLiteral("unset"), folder);
    QVERIFY(!path.isEmpty());
    if (file == QLatin1String("damaged"))
        QVERIFY(damageTablePage(path, "Events"));
    if (file == QLatin1String("another version"))
        setSchemaVersion(path, 4);
    setSetting([&] {
        appMode = besideServer ? 1 : 2;
        serverAddress = QStringLiteral("127.0.0.1");
        serverPort = besideServer ? unusedLocalPort() : int(remote.serverPort());
        databaseFullPath = path.toStdString();
    });
    const StationBeforeSwitch before{path};

    std::optional<LockingProcess> serverInstance;
    MessageBoxRecorder boxes;
    ModalDialogDriver driver;
    if (besideServer) {
        QFile lockFile(singleInstanceLockPath());
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        lockFile.close();
        serverInstance.emplace(singleInstanceLockPath().toLocal8Bit());
        QVERIFY(serverInstance->isLocked());
        driver.answer(answerClientOnly(QStringLiteral("127.0.0.1"), port));
    }
    auto window = start();
    QVERIFY(window);
    QVERIFY(driver.allAnswered());
    QCOMPARE(window->applicationMode(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(connections.count() > 0, 8000);
    // The server instance ends, so the dialog offers every mode.
    serverInstance.reset();

    std::optional<LockingProcess> otherInstance;
    driver.answer(whenReady([&](QWidget *dialog) {
        if (besideServer) {
            otherInstance.emplace(singleInstanceLockPath().toLocal8Bit());
            QVERIFY(otherInstance->isLocked());
        }
        chooseMode(dialog, choice);
    }));
    QVERIFY2(!isDatabaseOpen(), "this station must not have opened a database earlier in the run");
    const qsizetype boxesBefore = boxes.requests().size();
    const int connectionsBefore = int(connections.count());
    window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();

    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(boxes.requests().size(), boxesBefore + 1);
    QCOMPARE(boxes.requests().last().title, QStringLiteral("Error"));
    QCOMPARE(boxes.requests().last().text, QString(refusal).replace(QStringLiteral("<path>"), path));
    checkStationWentOn(*window, connections, connectionsBefore, before);
    if (QTest::currentTestFailed())
        return;

    otherInstance.reset();
    ShownMode shown;
    driver.answer(whenReady(notingModeAndCancelling(&shown)));
    window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();
    QVERIFY(driver.allAnswered());
    QVERIFY(shown.client);
    QCOMPARE(shown.address, QStringLiteral("127.0.0.1"));
    QCOMPARE(shown.port, port);

    window.reset();
    QCOMPARE(settingsFileBytes(), before.settings);
}

void MainWindowTest::switchedBackStationChecksItsFile_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal");

    const QString removed = QStringLiteral("Failed to open the database file. Location: <path> (it does not exist)");
    QTest::newRow("stand-alone, file removed") << "standAloneRBtn" << "removed" << removed;
    QTest::newRow("server, file removed") << "serverRBtn" << "removed" << removed;
    QTest::newRow("stand-alone, file damaged")
        << "standAloneRBtn" << "damaged" << "The database file \"<path>\" is damaged.";
    QTest::newRow("stand-alone, file read-only")
        << "standAloneRBtn" << "read-only"
        << "The database file \"<path>\" cannot be opened: attempt to write a readonly database. The database "
           "file is read-only. Nothing was saved: please make the file and its folder writable.";
    QTest::newRow("stand-alone, file as it was") << "standAloneRBtn" << "none" << QString();
}

// A station that ran stand-alone earlier in the run is switched back: its
// company file passes the checks of a start again, whatever happened to it
// while the station ran. A refusal leaves the station connected to its
// server, and the files as they were; a sound file is taken back.
void MainWindowTest::switchedBackStationChecksItsFile()
{
    QFETCH(QString, choice);
    QFETCH(QString, change);
    QFETCH(QString, refusal);

    QTcpServer remote;
    QVERIFY(remote.listen(QHostAddress::LocalHost));
    QSignalSpy connections(&remote, &QTcpServer::newConnection);
    const QString port = QString::number(remote.serverPort());
    setSetting([&] { serverPort = unusedLocalPort(); });
    auto window = start();
    QVERIFY(window);
    QCOMPARE(window->applicationMode(), 0);

    // Mode -> Client on the server, as the administrator does.
    auto *modeButton = window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"));
    ModalDialogDriver driver;
    driver.answer(whenReady(answerNamed(QStringLiteral("login-right"))));
    driver.answer(whenReady([&](QWidget *dialog) {
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("clientRBtn")), Qt::LeftButton);
        dialog->findChild<QLineEdit *>(QStringLiteral("serverIPEdit"))->clear();
        answerClientOnly(QStringLiteral("127.0.0.1"), port)(dialog);
    }));
    modeButton->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(window->applicationMode(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(connections.count() > 0, 8000);

    const QString path = m_station->database().filePath();
    if (change == QLatin1String("removed"))
        QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
    if (change == QLatin1String("damaged"))
        QVERIFY(damageTablePage(path, "Events"));
    if (change == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const StationBeforeSwitch before{path};

    // A file that is there holds the password the Mode button asks for.
    if (change != QLatin1String("removed"))
        driver.answer(whenReady(answerNamed(QStringLiteral("login-right"))));
    driver.answer(whenReady([&](QWidget *dialog) { chooseMode(dialog, choice); }));
    MessageBoxRecorder boxes;
    const int connectionsBefore = int(connections.count());
    {
        std::optional<FileModesEnforced> asAnyUser;
        if (change == QLatin1String("read-only"))
            asAnyUser.emplace();
        modeButton->click();
    }
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());

    if (refusal.isEmpty()) {
        QCOMPARE(boxes.requests().size(), 0);
        QCOMPARE(window->applicationMode(), 0);
        driver.answer(whenReady(answerNamed(QStringLiteral("login-right"))));
        window->findChild<QToolButton *>(QStringLiteral("toolButtonLogInOut"))->click();
        QVERIFY(driver.allAnswered());
        QVERIFY(window->isAdminLoggedIn());
        return;
    }
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().title, QStringLiteral("Error"));
    QCOMPARE(boxes.requests().first().text, QString(refusal).replace(QStringLiteral("<path>"), path));
    checkStationWentOn(*window, connections, connectionsBefore, before);
    if (QTest::currentTestFailed())
        return;

    ShownMode shown;
    if (change != QLatin1String("removed"))
        driver.answer(whenReady(answerNamed(QStringLiteral("login-right"))));
    driver.answer(whenReady(notingModeAndCancelling(&shown)));
    modeButton->click();
    QVERIFY(driver.allAnswered());
    QVERIFY(shown.client);
    QCOMPARE(shown.address, QStringLiteral("127.0.0.1"));
    QCOMPARE(shown.port, port);
}

void MainWindowTest::serverAddressAsWrittenSurvivesCancel_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("address");

    QTest::newRow("server, a name") << 1 << "server-pc";
    QTest::newRow("server, a part above 255") << 1 << "192.168.1.300";
    QTest::newRow("station, a name") << 2 << "server-pc";
    QTest::newRow("server, empty") << 1 << "";
    QTest::newRow("station, empty") << 2 << "";
}

// The mode dialog opened only to look: the address in the settings file is
// written back as it stood, also where it is no address.
void MainWindowTest::serverAddressAsWrittenSurvivesCancel()
{
    QFETCH(int, mode);
    QFETCH(QString, address);

    setSetting([&] {
        appMode = mode;
        serverAddress = address;
        serverPort = unusedLocalPort();
    });
    auto window = start();
    QVERIFY(window);
    QCOMPARE(window->applicationMode(), mode);

    ModalDialogDriver driver;
    driver.answer(whenReady(answerNamed(QStringLiteral("login-right"))));
    driver.answer(whenReady(answerNamed(QStringLiteral("mode-cancel"))));
    window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    window.reset();

    QSettings ini(QString::fromStdString(settingsFilePath), QSettings::IniFormat);
    QCOMPARE(ini.value("ServerAddress").toString(), address);
    QCOMPARE(ini.value("AppMode").toInt(), mode);
}

void MainWindowTest::modeButtonChecksTheOpenDatabase_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("damagedFileInItsPlace");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("titles");

    const QString loginTitle = QStringLiteral("Input Administrator Password");
    const QString modeTitle = QStringLiteral("Application Mode Settings");
    QTest::newRow("stand-alone, right password") << 0 << false << "login-right" << QStringList{loginTitle, modeTitle};
    QTest::newRow("stand-alone, wrong password") << 0 << false << "login-wrong" << QStringList{loginTitle};
    QTest::newRow("stand-alone, damaged file in its place") << 0 << true << "login-wrong" << QStringList{loginTitle};
    QTest::newRow("server, wrong password") << 1 << false << "login-wrong" << QStringList{loginTitle};
}

// The database file is renamed while the program runs (another one may take
// its name): the Mode button still asks for the password of the database
// that is open, and a wrong one opens nothing.
void MainWindowTest::modeButtonChecksTheOpenDatabase()
{
    QFETCH(int, mode);
    QFETCH(bool, damagedFileInItsPlace);
    QFETCH(QString, login);
    QFETCH(QStringList, titles);

    setSetting([&] {
        appMode = mode;
        serverPort = unusedLocalPort();
    });
    auto window = start();
    QVERIFY(window);
    const QString path = m_station->database().filePath();
    QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
    if (damagedFileInItsPlace) {
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(noise(4096));
    }

    ModalDialogDriver driver;
    driver.answer(ifTitled(titles.first(), answerNamed(login)));
    if (titles.size() > 1)
        driver.answer(ifTitled(titles.last(), answerNamed(QStringLiteral("mode-cancel"))));
    window->findChild<QToolButton *>(QStringLiteral("toolButtonMode"))->click();

    QCOMPARE(driver.seenTitles(), titles);
    QVERIFY(driver.allAnswered());
    QCOMPARE(window->applicationMode(), mode);
    QVERIFY(!window->isAdminLoggedIn());
}

void MainWindowTest::stationRefusesWhileItsFileIsLocked_data()
{
    QTest::addColumn<QString>("button");

    QTest::newRow("Mode") << "toolButtonMode";
    QTest::newRow("Exit") << "toolButtonExit";
}

// Another program holds the station's own file, which has a password: the
// Mode button and Exit refuse and say why, instead of taking the unread
// password for none. Once the file can be read the password is asked.
void MainWindowTest::stationRefusesWhileItsFileIsLocked()
{
    QFETCH(QString, button);

    const QString path = stationFile(QStringLiteral("password"), m_station->database().folder());
    QVERIFY(!path.isEmpty());
    setSetting([&] {
        appMode = 2;
        serverPort = unusedLocalPort();
        databaseFullPath = path.toStdString();
    });
    auto window = start();
    QVERIFY(window);
    const QString loginTitle = QStringLiteral("Input Administrator Password");
    {
        ExclusiveDatabaseLock otherProgram(path.toLocal8Bit());
        QVERIFY(otherProgram.isLocked());
        MessageBoxRecorder boxes;
        ModalDialogDriver driver;
        driver.answer(ifTitled(loginTitle, whenReady(answerNamed(QStringLiteral("login-wrong")))));
        window->findChild<QToolButton *>(button)->click();

        QCOMPARE(driver.seenTitles(), QStringList());
        QCOMPARE(boxes.requests().size(), 1);
        const MessageBoxRequest &box = boxes.requests().first();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY2(box.text.startsWith(QStringLiteral("The administrator password cannot be checked: "))
                     && box.text.contains(path) && box.text.contains(QStringLiteral("locked"))
                     && box.text.endsWith(QStringLiteral("Please try again.")),
                 qPrintable(box.text));
    }

    ModalDialogDriver driver;
    driver.answer(ifTitled(loginTitle, whenReady(answerNamed(QStringLiteral("login-wrong")))));
    window->findChild<QToolButton *>(button)->click();
    QCOMPARE(driver.seenTitles(), QStringList{loginTitle});
    QVERIFY(driver.allAnswered());
    QCOMPARE(window->applicationMode(), 2);
}

void MainWindowTest::stationExitReadsItsOwnFile_data()
{
    QTest::addColumn<QString>("localFile");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("quits");

    const QStringList question{QStringLiteral("Quit Kestravion")};
    QTest::newRow("no local file, Yes") << "missing" << "" << true << question << true;
    QTest::newRow("no local file, No") << "missing" << "" << false << question << false;
    QTest::newRow("installed template, Yes") << "template" << "" << true << question << true;
    QTest::newRow("no password set, No") << "unset" << "" << false << question << false;
    QTest::newRow("empty file, Yes") << "empty" << "" << true << question << true;
    // A file that could not be read whole may hold a password: refused.
    const QStringList refused{QStringLiteral("Error")};
    QTest::newRow("garbage header") << "damaged" << "" << true << refused << false;
    QTest::newRow("cut to 50 bytes") << "cut" << "" << true << refused << false;
    QTest::newRow("without the Admin table") << "no admin table" << "" << true << refused << false;
    QTest::newRow("password set, right one typed") << "password" << "login-right" << true << QStringList() << true;
    QTest::newRow("password set, wrong one typed") << "password" << "login-wrong" << true << QStringList() << false;
}

// Exit on a station reads the password from the station's own file without
// opening it for the pool: with a password the administrator types it and
// the station ends; only without a file, or with one read whole that holds
// no password, the quit question alone decides; a file that cannot be read
// is refused with the reason. The file is
// neither made, nor written, nor switched to another journal.
void MainWindowTest::stationExitReadsItsOwnFile()
{
    QFETCH(QString, localFile);
    QFETCH(QString, login);
    QFETCH(bool, yes);
    QFETCH(QStringList, questions);
    QFETCH(bool, quits);

    const QString path = stationFile(localFile, m_station->database().folder());
    QVERIFY(!path.isEmpty());
    setSetting([&] {
        appMode = 2;
        serverPort = unusedLocalPort();
        databaseFullPath = path.toStdString();
    });
    auto window = start();
    QVERIFY(window);
    const QByteArray before = fileBytes(path);

    MessageBoxRecorder boxes;
    boxes.answerQuestions(yes);
    ModalDialogDriver driver;
    const QString loginTitle = QStringLiteral("Input Administrator Password");
    if (!login.isEmpty())
        driver.answer(ifTitled(loginTitle, whenReady(answerNamed(login))));
    window->findChild<QToolButton *>(QStringLiteral("toolButtonExit"))->click();

    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(driver.seenTitles(), login.isEmpty() ? QStringList() : QStringList{loginTitle});
    QVERIFY(driver.allAnswered());
    QStringList titles;
    for (const MessageBoxRequest &box : boxes.requests())
        titles << box.title;
    QCOMPARE(titles, questions);
    // No event loop runs here for the quit to end; a window told to quit
    // lets itself be closed, which a station's window otherwise refuses.
    QCOMPARE(window->close(), quits);
    if (localFile == QLatin1String("missing")) {
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));
    } else {
        QVERIFY2(fileBytes(path) == before, "the station's database file changed");
        QCOMPARE(filesBeside(path), QStringList());
    }
}

void MainWindowTest::statusMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<bool>("persistent");
    QTest::addColumn<QString>("style");

    QTest::newRow("error") << "Failed.\n " << true << false << statusErrorStyleSheet;
    QTest::newRow("success") << "Log in successfully." << false << false << statusSuccessStyleSheet;
    QTest::newRow("waiting") << "Waiting for loading..." << false << true << statusSuccessStyleSheet;
    QTest::newRow("blank text") << " \n" << true << false << statusErrorStyleSheet;
}

void MainWindowTest::statusMessages()
{
    QFETCH(QString, text);
    QFETCH(bool, isError);
    QFETCH(bool, persistent);
    QFETCH(QString, style);

    auto window = start();
    QVERIFY(window);
    QStatusBar *bar = window->statusBar();
    window->showStatusMessage(QStringLiteral("earlier"), false, false);
    window->showStatusMessage(text, isError, persistent);

    QVERIFY(bar->isVisibleTo(window.get()));
    QCOMPARE(bar->styleSheet(), style);
    const QString shown = bar->currentMessage();
    if (text.trimmed().isEmpty())
        QVERIFY(shown.isEmpty());
    else
        QVERIFY2(shown.startsWith(QLatin1Char('[')) && shown.endsWith(QStringLiteral("]  ") + text), qPrintable(shown));
    if (!persistent) {
        QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().isEmpty(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->styleSheet(), statusClearedStyleSheet, 15000);
    } else {
        QTest::qWait(5500);
        QCOMPARE(bar->currentMessage(), shown);
        QCOMPARE(bar->styleSheet(), style);
    }
}

void MainWindowTest::statusStampAndClear()
{
    const QDateTime afternoon(QDate(2014, 3, 3), QTime(14, 5, 9));
    QCOMPARE(statusMessageText(afternoon, QLocale::c(), QStringLiteral("Log in successfully.")),
             QStringLiteral("[2014-03-03 02:05:09 PM]  Log in successfully."));
    QCOMPARE(statusMessageText(afternoon, QLocale::c(), QStringLiteral(" x \n")),
             QStringLiteral("[2014-03-03 02:05:09 PM]   x \n"));
    QCOMPARE(statusMessageText(afternoon, QLocale::c(), QStringLiteral(" \t")), QString());

    auto window = start();
    QVERIFY(window);
    window->showStatusMessage(QStringLiteral("Waiting for loading..."), false, true);
    window->slotClearStatusBarMessage();
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    QCOMPARE(window->statusBar()->styleSheet(), statusClearedStyleSheet);
    QVERIFY(window->statusBar()->isVisibleTo(window.get()));
}

void MainWindowTest::missingCameraKeepsStatusBar()
{
    auto window = start();
    QVERIFY(window);
    window->slotClearStatusBarMessage();
    window->slotProcessErrorDevice(QStringLiteral("Device was not found.\n"));
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    window->slotProcessErrorDevice(QStringLiteral("Device was not found."));
    QVERIFY(window->statusBar()->currentMessage().endsWith(QStringLiteral("Device was not found.")));
}

void MainWindowTest::clockChangeBox_data()
{
    QTest::addColumn<bool>("allowChange");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("shown");

    QTest::newRow("noted shift") << false << 60000 << true;
    QTest::newRow("changes allowed") << true << 60000 << false;
    QTest::newRow("no shift") << false << 0 << false;
}

void MainWindowTest::clockChangeBox()
{
    QFETCH(bool, allowChange);
    QFETCH(int, shift);
    QFETCH(bool, shown);

    auto window = start();
    QVERIFY(window);
    setSetting([&] {
        allowSystemClockChange = allowChange;
        resultApp = shift;
    });
    MessageBoxRecorder boxes;
    window->slotProcessSystemClockChanged();
    QCOMPARE(boxes.requests().size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(boxes.requests().first().title, QStringLiteral("System Clock Changed"));
        QCOMPARE(boxes.requests().first().icon, QMessageBox::Information);
        QCOMPARE(boxes.requests().first().parent, window.get());
    }
}

// Like every modal dialog of the window the box takes the tray menu away,
// so the tray's Exit cannot start the quit login on top of it, and a close
// request while it is shown leaves the window as it is.
void MainWindowTest::clockChangeBoxHoldsTheTrayMenu()
{
    auto window = start();
    QVERIFY(window);
    window->show();
    // Logged in and without a tray, a close would otherwise end the window.
    window->restoreAdminLogin();
    setSetting([] {
        allowSystemClockChange = false;
        resultApp = 60000;
    });
    auto *tray = window->findChild<QSystemTrayIcon *>();
    QVERIFY(tray && tray->contextMenu());
    int shown = 0;
    bool trayMenuWhileShown = true;
    bool closedWhileShown = true;
    setMessageBoxAnswerFunction([&](const MessageBoxRequest &) {
        ++shown;
        trayMenuWhileShown = tray->contextMenu() != nullptr;
        closedWhileShown = window->close();
        return true;
    });
    window->slotProcessSystemClockChanged();
    setMessageBoxAnswerFunction({});
    QCOMPARE(shown, 1);
    QVERIFY(!trayMenuWhileShown);
    QVERIFY(!closedWhileShown);
    QVERIFY(window->isVisible());
    QVERIFY(tray->contextMenu());
}

void MainWindowTest::powerCallbacksStopAndStartClockWatch()
{
    auto window = start();
    QVERIFY(window);
    QVERIFY(window->clockWatch()->isRunning());
    onPowerSuspend(nullptr);
    onPowerResume(nullptr);
    QVERIFY(window->clockWatch()->isRunning());
    onPowerSuspend(window.get());
    QTRY_VERIFY(!window->clockWatch()->isRunning());
    onPowerResume(window.get());
    QVERIFY(window->clockWatch()->isRunning());
}

void MainWindowTest::closeDecisions_data()
{
    QTest::addColumn<bool>("modalOpen");
    QTest::addColumn<bool>("trayVisible");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("quitting");
    QTest::addColumn<int>("decision");

    const int ignore = int(CloseDecision::Ignore);
    const int hide = int(CloseDecision::HideToTray);
    const int close = int(CloseDecision::Close);
    QTest::newRow("modal, tray, admin") << true << true << true << false << ignore;
    QTest::newRow("modal, no tray, admin") << true << false << true << false << ignore;
    QTest::newRow("tray, nobody") << false << true << false << false << hide;
    QTest::newRow("tray, admin") << false << true << true << false << hide;
    QTest::newRow("no tray, nobody") << false << false << false << false << ignore;
    QTest::newRow("no tray, admin") << false << false << true << false << close;
    // The quit closes the window as the program ends; no tray balloon.
    QTest::newRow("quit, tray, admin") << false << true << true << true << close;
    QTest::newRow("quit, tray, nobody") << false << true << false << true << close;
}

void MainWindowTest::closeDecisions()
{
    QFETCH(bool, modalOpen);
    QFETCH(bool, trayVisible);
    QFETCH(bool, admin);
    QFETCH(bool, quitting);
    QFETCH(int, decision);
    QCOMPARE(int(decideClose(modalOpen, trayVisible, admin, quitting)), decision);
}

void MainWindowTest::closeWithoutTray_data()
{
    QTest::addColumn<bool>("modalOpen");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("closes");

    QTest::newRow("nobody logged in") << false << false << false;
    QTest::newRow("administrator") << false << true << true;
    QTest::newRow("administrator, modal dialog open") << true << true << false;
}

// Offscreen has no tray: the window never hides where nothing brings it back.
void MainWindowTest::closeWithoutTray()
{
    QFETCH(bool, modalOpen);
    QFETCH(bool, admin);
    QFETCH(bool, closes);

    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    auto window = start();
    QVERIFY(window);
    window->show();
    if (admin)
        window->restoreAdminLogin();
    if (modalOpen)
        window->slotDisabledMenuSystemTray();
    QCOMPARE(window->close(), closes);
    QCOMPARE(window->isVisible(), !closes);
}

void MainWindowTest::quitWithoutAdministrator_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("quits");

    QTest::newRow("right password") << "login-right" << true;
    QTest::newRow("wrong password") << "login-wrong" << false;
}

void MainWindowTest::quitWithoutAdministrator()
{
    QFETCH(QString, login);
    QFETCH(bool, quits);

    auto window = start();
    QVERIFY(window);
    window->hide();
    ModalDialogDriver driver;
    driver.answer(answerNamed(login));
    window->slotConfirmQuitKestravion();

    QVERIFY(driver.allAnswered());
    // The window came back for the password, which asked for nothing more.
    QCOMPARE(driver.seenTitles(), QStringList{"Input Administrator Password"});
    QCOMPARE(window->isAdminLoggedIn(), quits);
    if (!quits)
        QVERIFY(window->isVisible());
}

void MainWindowTest::destructorWritesSettings()
{
    auto window = start();
    QVERIFY(window);
    setSetting([] {
        serverPort = 50123;
        serverAddress = QStringLiteral("10.1.2.3");
        appMode = 1;
        language = QStringLiteral("changed");
    });
    window.reset();

    std::lock_guard lock(settingsMutex());
    loadSettings(settingsFilePath);
    QCOMPARE(serverPort, 50123);
    QCOMPARE(serverAddress, QStringLiteral("10.1.2.3"));
    QCOMPARE(appMode, 0);
    QCOMPARE(language, QStringLiteral("default"));
}

// Another process holds the data folder's lock (the server runs there). A
// second instance that runs as a client for this session leaves the
// server's settings file as it was, also when it quits.
void MainWindowTest::secondInstanceLeavesTheSettingsFile()
{
    setSetting([&] {
        appMode = 1;
        serverPort = unusedLocalPort();
    });
    const QByteArray before = settingsFileBytes();
    QVERIFY(!before.isEmpty());
    QFile lockFile(singleInstanceLockPath());
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    lockFile.close();
    LockingProcess server(singleInstanceLockPath().toLocal8Bit());
    QVERIFY(server.isLocked());

    QTcpServer remote;
    QVERIFY(remote.listen(QHostAddress::LocalHost));
    MessageBoxRecorder boxes;
    boxes.answerQuestions(true);
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("serverIPEdit"))->setText(QStringLiteral("127.0.0.1"));
        dialog->findChild<QLineEdit *>(QStringLiteral("serverPortEdit"))->setText(QString::number(remote.serverPort()));
        QMetaObject::invokeMethod(dialog, "on_okBtn_clicked");
        if (dialog->isVisible()) {
            QTest::qFail(qPrintable(dialog->findChild<QLabel *>(QStringLiteral("lblError"))->text()), __FILE__,
                         __LINE__);
            click(dialog, "cancelBtn");
        }
    });
    auto window = start();
    QVERIFY(driver.allAnswered());
    QVERIFY(window);
    QCOMPARE(window->applicationMode(), 2);
    window.reset();
    QCOMPARE(settingsFileBytes(), before);
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
