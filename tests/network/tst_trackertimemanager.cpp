#include <QTest>

#include <ctime>

#include "network/trackertimemanager.h"
#include "scopedtimezone.h"
#include "tmfields.h"

namespace {

// A monotonic counter the test moves by hand.
struct ManualClock
{
    qint64 now = 0;
    qint64 base = 0;

    TrackerTimeManager::ElapsedClock clock()
    {
        return {[this] { base = now; }, [this] { return now - base; }};
    }
};

QDateTime localTime(int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(2026, 3, 9), QTime(hour, minute, second, msec));
}

// Ticks every 500 ms of the manual clock until it reads untilMs; the readings
// at which a request for the server time was emitted.
QList<qint64> tickUntil(TrackerTimeManager &manager, ManualClock &clock, qint64 untilMs)
{
    QList<qint64> requests;
    QObject context;
    QObject::connect(&manager, &TrackerTimeManager::clientGetServerTime, &context,
                     [&] { requests << clock.now; });
    while (clock.now < untilMs) {
        clock.now += TrackerTimeManager::tickIntervalMs;
        manager.update();
    }
    return requests;
}

} // namespace

class TrackerTimeManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void keptTimeAdvancesByTheElapsedTime_data();
    void keptTimeAdvancesByTheElapsedTime();
    void requestComesAfterTenMinutesOfTicks();
    void secondServerTimeKeepsTheCounters();
    void stopHoldsTheTimeUntilTheNextServerTime();
    void theTickTimerDrivesTheKeptTime();
    void nowUtcTmOfEachMode();
};

void TrackerTimeManagerTest::keptTimeAdvancesByTheElapsedTime_data()
{
    QTest::addColumn<QList<qint64>>("tickReadings");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("regular ticks") << QList<qint64>{500, 1000, 1500} << localTime(10, 0, 1, 500);
    QTest::newRow("late and missed ticks") << QList<qint64>{730, 1500} << localTime(10, 0, 1, 500);
    QTest::newRow("one long gap") << QList<qint64>{61234} << localTime(10, 1, 1, 234);
}

// The station's own clock plays no part: only the monotonic counter does.
void TrackerTimeManagerTest::keptTimeAdvancesByTheElapsedTime()
{
    QFETCH(QList<qint64>, tickReadings);
    QFETCH(QDateTime, expected);
    ManualClock clock;
    clock.now = 5000; // the counter was running before
    TrackerTimeManager manager(clock.clock());
    QVERIFY(!manager.serverTime().isValid());
    QVERIFY(!manager.isTicking());

    manager.setServerTime(localTime(10, 0, 0));
    QVERIFY(manager.isTicking());
    for (qint64 reading : tickReadings) {
        clock.now = 5000 + reading;
        manager.update();
    }
    QCOMPARE(manager.serverTime(), expected);
}

void TrackerTimeManagerTest::requestComesAfterTenMinutesOfTicks()
{
    ManualClock clock;
    TrackerTimeManager manager(clock.clock());
    manager.setServerTime(localTime(10, 0, 0));

    const QList<qint64> requests = tickUntil(manager, clock, 1300000);
    QCOMPARE(requests, (QList<qint64>{600500, 1201000}));
}

// A server time arriving while ticking replaces the kept time; the next tick
// advances it from the previous reading, and the request still comes on time.
void TrackerTimeManagerTest::secondServerTimeKeepsTheCounters()
{
    ManualClock clock;
    TrackerTimeManager manager(clock.clock());
    manager.setServerTime(localTime(10, 0, 0));
    tickUntil(manager, clock, 2000);

    manager.setServerTime(localTime(12, 0, 0));
    QCOMPARE(manager.serverTime(), localTime(12, 0, 0));
    clock.now = 2400;
    manager.update();
    QCOMPARE(manager.serverTime(), localTime(12, 0, 0, 400));

    clock.now = 2500;
    manager.update();
    QCOMPARE(tickUntil(manager, clock, 700000), (QList<qint64>{600500}));
}

void TrackerTimeManagerTest::stopHoldsTheTimeUntilTheNextServerTime()
{
    ManualClock clock;
    TrackerTimeManager manager(clock.clock());
    manager.setServerTime(localTime(10, 0, 0));
    tickUntil(manager, clock, 599000);

    manager.stop();
    QVERIFY(!manager.isTicking());
    clock.now += 60000;
    QCoreApplication::processEvents();
    QCOMPARE(manager.serverTime(), localTime(10, 9, 59));

    // Fresh counters: no jump by the stopped minute, and a full period again
    // before the next request.
    manager.setServerTime(localTime(11, 0, 0));
    QVERIFY(manager.isTicking());
    const qint64 restartedAt = clock.now;
    const QList<qint64> requests = tickUntil(manager, clock, restartedAt + 1000);
    QCOMPARE(manager.serverTime(), localTime(11, 0, 1));
    QVERIFY(requests.isEmpty());
    QCOMPARE(tickUntil(manager, clock, restartedAt + 700000), (QList<qint64>{restartedAt + 600500}));
}

// The real timer and counter, as the product runs them.
void TrackerTimeManagerTest::theTickTimerDrivesTheKeptTime()
{
    TrackerTimeManager manager;
    manager.setServerTime(localTime(10, 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(manager.serverTime() > localTime(10, 0, 0), 5000);
    manager.stop();
}

void TrackerTimeManagerTest::nowUtcTmOfEachMode()
{
    ScopedTimeZone zone("Europe/Berlin");
    const auto closeToPcUtc = [](const struct tm &t) {
        const QDateTime fields(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                               QTime(t.tm_hour, t.tm_min, t.tm_sec), Qt::UTC);
        return qAbs(fields.secsTo(QDateTime::currentDateTimeUtc())) <= 5;
    };

    // Before the first server time every mode gives the PC's time.
    for (int appMode : {0, 1, 2})
        QVERIFY2(closeToPcUtc(TrackerTimeManager::nowUtcTm(appMode)), qPrintable(QString::number(appMode)));

    TrackerTimeManager *manager = TrackerTimeManager::getInstance();
    manager->setServerTime(QDateTime(QDate(2026, 3, 9), QTime(10, 0, 0, 900))); // Monday, CET
    manager->stop();

    const struct tm client = TrackerTimeManager::nowUtcTm(2);
    QCOMPARE(tmText(client), QStringLiteral("2026-03-09 09:00:00"));
    QCOMPARE(client.tm_wday, 0); // Monday, as qDateTimeToTm counts
    for (int appMode : {0, 1})
        QVERIFY(closeToPcUtc(TrackerTimeManager::nowUtcTm(appMode)));
}

QTEST_GUILESS_MAIN(TrackerTimeManagerTest)
#include "tst_trackertimemanager.moc"
