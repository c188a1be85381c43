/*
 * Tests the application's handling of suspend and resume. A private dbus-daemon is started once,
 * and its address is given to the application as the system bus. A second connection claims the
 * login1 name and sends PrepareForSleep true and then false. Each data row checks that both
 * SleepEvents signals fire once and, if callbacks were registered, that they ran in order with the
 * registered context. A bus address that cannot be reached must leave the application with no
 * power source.
 */
#include <QSignalSpy>
#include <QTest>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

#include "app/application.h"
#include "platform/sleepevents.h"

// Suspend and resume through a private bus standing in for the system bus,
// with a fake systemd-logind announcing PrepareForSleep.

namespace {

// Collects the calls in the order they arrive, with the context each one received.
struct CallLog {
    QList<QPair<QString, void *>> calls;
};

void onSuspend(void *context)
{
    // The context itself is stored, so the test can check that the callback got back the pointer
    // it registered.
    static_cast<CallLog *>(context)->calls.append({QStringLiteral("suspend"), context});
}

void onResume(void *context)
{
    static_cast<CallLog *>(context)->calls.append({QStringLiteral("resume"), context});
}

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sleepCallsTheCallbacks_data();
    void sleepCallsTheCallbacks();
    void noSystemBusNoPowerSource();

private:
    bool announce(bool sleeping);

    QProcess m_bus;
    QString m_address;
};

void ApplicationTest::initTestCase()
{
    // --print-address=1 writes the bus address as the first line on standard output, which is read
    // next.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(5000), "dbus-daemon is missing");
    QVERIFY(m_bus.waitForReadyRead(5000));
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
}

void ApplicationTest::cleanupTestCase()
{
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

// Sends PrepareForSleep from a connection that owns logind's name.
bool ApplicationTest::announce(bool sleeping)
{
    // A named connection is reused while it stays open, so the second announce in a row sends from
    // the connection that already owns the name.
    QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-logind"));
    if (!logind.isConnected())
        return false;
    // The name is registered only if no one holds it yet, so a repeat announce on the same
    // connection does not fail.
    if (!logind.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"))
        && !logind.registerService(QStringLiteral("org.freedesktop.login1")))
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    // true announces going to sleep, false announces waking up.
    signal << sleeping;
    return logind.send(signal);
}

void ApplicationTest::sleepCallsTheCallbacks_data()
{
    QTest::addColumn<bool>("registered");
    QTest::newRow("callbacks registered") << true;
    QTest::newRow("none registered") << false;
}

void ApplicationTest::sleepCallsTheCallbacks()
{
    QFETCH(bool, registered);

    // Set before the Application is built, so its system bus connection goes to the private
    // daemon.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    int argc = 1;
    char name[] = "tst_application";
    char *argv[] = {name, nullptr};
    Application application(argc, argv);
    QVERIFY(application.hasPowerSource());

    CallLog log;
    if (registered)
        application.setPowerCallbacks(onSuspend, onResume, &log);

    // Both spies watch the same SleepEvents child the application created.
    QSignalSpy suspending(application.findChild<SleepEvents *>(), &SleepEvents::suspending);
    QSignalSpy resuming(application.findChild<SleepEvents *>(), &SleepEvents::resuming);
    QVERIFY(announce(true));
    QVERIFY(announce(false));
    // Delivery over the bus is asynchronous: QTRY waits for the later signal, and once it has
    // arrived the earlier one is checked directly.
    QTRY_COMPARE(resuming.size(), 1);
    QCOMPARE(suspending.size(), 1);
    if (registered) {
        QCOMPARE(log.calls.size(), 2);
        QCOMPARE(log.calls[0], (QPair<QString, void *>{QStringLiteral("suspend"), &log}));
        QCOMPARE(log.calls[1], (QPair<QString, void *>{QStringLiteral("resume"), &log}));
    } else {
        QVERIFY(log.calls.isEmpty());
    }
    // Dropped so the next data row opens a fresh connection and claims the name again.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
}

void ApplicationTest::noSystemBusNoPowerSource()
{
    // The path cannot be reached, so the application must start without a power source rather than
    // fail.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kestravion-test-bus");
    int argc = 1;
    char name[] = "tst_application";
    char *argv[] = {name, nullptr};
    Application application(argc, argv);
    QVERIFY(!application.hasPowerSource());
}

int main(int argc, char **argv)
{
    // No QApplication here: each test builds the program's own.
    ApplicationTest test;
    // Runs every slot of the test object, passing on the command line for QTest's own options.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
