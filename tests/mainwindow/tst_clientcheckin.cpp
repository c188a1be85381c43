#include <QtTest>

#include <QStandardItemModel>

#include "../network/stationprocess.h"
#include "checkinfixture.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"

// A client station's check-in through a real server in a process of its
// own: the event goes out by its Hash, a second check-in while the first is
// unanswered is refused, and the server's answer finishes the check-in.
class ClientCheckInTest : public QObject
{
    Q_OBJECT

private slots:
    void pendingRequestRefusesTheNextCheckIn();
};

void ClientCheckInTest::pendingRequestRefusesTheNextCheckIn()
{
    StationFixture station;
    QVERIFY(station.isValid());
    storeCheckInCompany();
    DriverProcess server({"server", station.database().filePath()});
    const QString portLine = server.waitLine("port ");
    QVERIFY2(!portLine.isEmpty(), "the server did not start");
    {
        std::lock_guard lock(settingsMutex());
        appMode = 2;
        serverAddress = QStringLiteral("127.0.0.1");
        serverPort = portLine.mid(5).toInt();
        playSound = false;
        messageWelcomeTimeout = 60;
        saveAppSettings();
    }
    auto window = std::make_unique<timetracking>(false);
    window->resize(1100, 760);
    window->show();
    // The company arrives from the server.
    QTRY_VERIFY_WITH_TIMEOUT(childNamed<QTreeView>(window.get(), "tvwEmployee")->model()
                                 && childNamed<QTreeView>(window.get(), "tvwEmployee")->model()->rowCount() == 3,
                             15000);

    QSignalSpy handedOn(window.get(), &timetracking::addNewEvent);
    window->slotShowPasswordCheckInWidget();
    childNamed<QComboBox>(window.get(), "cbName")->setEditText("Anna Adler (P1)");
    childNamed<QLineEdit>(window.get(), "txtPass")->setText("pw1");
    window->slotProcessResultCheckInUsePass();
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

QTEST_MAIN(ClientCheckInTest)
#include "tst_clientcheckin.moc"
