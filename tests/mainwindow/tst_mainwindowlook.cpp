/*
 * Opens the real main window twice under a fresh StationFixture and checks what a user sees first.
 * In the first test it is a stand-alone station holding three employees in one department, and in
 * the second a client station whose server port has nothing listening. The stand-alone window must
 * show the iris check-in frame with a clock that changes, and the client window must show the
 * cannot-connect text in its no-employee frame. initTestCase applies the program look once, so
 * each saved screenshot shows the window in that look.
 */
#include <mutex>

#include <QFrame>
#include <QLabel>
#include <QTcpServer>
#include <QTest>

#include "app/applicationstylesheet.h"
#include "core/settings.h"
#include "mainwindow/timetracking.h"
#include "screenshot.h"
#include "stationfixture.h"
#include "syntheticcompany.h"

// The main window as a user meets it, under X: a stand-alone station with
// employees on its iris view, and a client station that cannot reach its
// server.
class MainWindowLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void standAloneIrisView();
    void clientMainStatus();
};

void MainWindowLookTest::initTestCase()
{
    // Runs before either test builds a window, so both windows and their screenshots carry the
    // application's style sheet.
    applyProgramLook(*qApp);
}

void MainWindowLookTest::standAloneIrisView()
{
    StationFixture station;
    QVERIFY(station.isValid());
    SyntheticCompanyOptions options;
    options.employees = 3;
    options.departments = 1;
    // A single day of events: the first and last day are the same.
    options.lastDay = options.firstDay;
    fillSyntheticCompany(options);

    timetracking window(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.findChild<QFrame *>(QStringLiteral("frameCheckInIris"))->isVisible());
    // The clocks tick.
    auto *clock = window.findChild<QLabel *>(QStringLiteral("lblCurrentTimeOfIrisWidget"));
    const QString first = clock->text();
    QVERIFY(!first.isEmpty());
    // The label must change within ten seconds, so the clock has to tick at least once.
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != first, 10000);
    window.showStatusMessage(QStringLiteral("Log in successfully."), false, false);
    QVERIFY(!saveScreenshot(&window, QStringLiteral("mainwindow-standalone-iris")).isEmpty());
}

void MainWindowLookTest::clientMainStatus()
{
    StationFixture station;
    QVERIFY(station.isValid());
    int port = 0;
    {
        // Binds a free local port and then frees it when the block ends, so nothing is listening
        // there when the client window tries to reach its server.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    {
        // Written under the settings mutex and saved before the window is built. Mode 2 is the
        // client mode, as the mode rows of the pages test name it.
        std::lock_guard lock(settingsMutex());
        appMode = 2;
        serverPort = port;
        saveAppSettings();
    }
    timetracking window(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *status = window.findChild<QLabel *>(QStringLiteral("lblBulletinNoEmployee"));
    // Polls until the failed connection puts this text in the label.
    QTRY_COMPARE(status->text(), QStringLiteral("Cannot connect to server, please check server's IP!"));
    QVERIFY(window.findChild<QFrame *>(QStringLiteral("frameNoEmployee"))->isVisible());
    QVERIFY(!saveScreenshot(&window, QStringLiteral("mainwindow-client-status")).isEmpty());
}

QTEST_MAIN(MainWindowLookTest)
#include "tst_mainwindowlook.moc"
