#include <climits>
#include <cstdint>

#include <QTest>

#include <QMutex>
#include <QQueue>
#include <QTemporaryDir>

#include "app/clockthread.h"
#include "core/clockguard.h"
#include "core/settings.h"
#include "rawsettings.h"

namespace {

constexpr std::int64_t hour = 3600 * 1000;
constexpr std::int64_t day = 24 * hour;

// How far the wall clock and the elapsed-time clock move until a reading.
struct Advance
{
    std::int64_t wall = 0;
    std::int64_t elapsed = 0;
};
using Advances = QList<Advance>;

// Clocks the test moves. Each reading of the elapsed time (the first reading
// of a cycle) moves both clocks together by the next scripted advance, or by
// the usual tick when the script is used up; the wall clock read after it
// then agrees with it.
class FakeClocks
{
public:
    ClockSources sources()
    {
        return {[this] { return wallClock(); }, [this] { return elapsedMsecs(); }, std::chrono::milliseconds(1)};
    }

    void script(const Advances &advances)
    {
        QMutexLocker lock(&m_mutex);
        for (const Advance &advance : advances)
            m_script.enqueue(advance);
    }
    void setTick(Advance tick)
    {
        QMutexLocker lock(&m_mutex);
        m_tick = tick;
    }
    int readings()
    {
        QMutexLocker lock(&m_mutex);
        return m_readings;
    }
    bool scriptDone()
    {
        QMutexLocker lock(&m_mutex);
        return m_script.isEmpty();
    }

private:
    QDateTime wallClock()
    {
        QMutexLocker lock(&m_mutex);
        return m_wall;
    }
    std::int64_t elapsedMsecs()
    {
        QMutexLocker lock(&m_mutex);
        const Advance advance = m_script.isEmpty() ? m_tick : m_script.dequeue();
        m_wall = m_wall.addMSecs(advance.wall);
        m_elapsed += advance.elapsed;
        ++m_readings;
        return m_elapsed;
    }

    QMutex m_mutex;
    QDateTime m_wall{QDate(2024, 3, 10), QTime(12, 0), Qt::UTC};
    std::int64_t m_elapsed = 1000000;
    Advance m_tick{5000, 5000};
    QQueue<Advance> m_script;
    int m_readings = 0;
};

// Waits until the cycles using the script so far have finished: the
// readings of the next cycle have begun.
void waitForScript(FakeClocks &clocks)
{
    QTRY_VERIFY(clocks.scriptDone());
    const int reached = clocks.readings();
    QTRY_VERIFY(clocks.readings() > reached + 2);
}

// Starts the watch and waits until it has taken its reference, so that a
// script given afterwards moves the clocks of its cycles.
void startWatch(ClockThread &watch, FakeClocks &clocks)
{
    const int before = clocks.readings();
    watch.start();
    QTRY_VERIFY(clocks.readings() > before);
}

int storedOffset()
{
    QMutexLocker lock(&settingsMutex());
    return resultApp;
}

} // namespace

Q_DECLARE_METATYPE(Advances)

class ClockThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsChanges_data();
    void recordsChanges();
    void secondChange_data();
    void secondChange();
    void stopWakesTheWatch();
    void savesWithTheGuiThread();

private:
    QString settingsPath() const { return QString::fromStdString(settingsFilePath); }

    QTemporaryDir m_dir;
    int m_fileNumber = 0;
};

void ClockThreadTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void ClockThreadTest::init()
{
    loadSettings(m_dir.filePath(QStringLiteral("never-written.ini")).toStdString());
    settingsFilePath = m_dir.filePath(QStringLiteral("settings%1.ini").arg(++m_fileNumber)).toStdString();
}

void ClockThreadTest::cleanup()
{
    QMutexLocker lock(&settingsMutex());
    allowSystemClockChange = false;
}

void ClockThreadTest::recordsChanges_data()
{
    QTest::addColumn<int>("storedBefore");
    QTest::addColumn<bool>("allowChange");
    QTest::addColumn<Advances>("advances");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<int>("signalCount");

    const Advance tick{5000, 5000};
    QTest::newRow("forward 1 hour") << 0 << false << Advances{tick, {hour + 5000, 5000}, tick}
                                    << int(-hour) << 1;
    QTest::newRow("forward 1 hour adds to the stored change")
        << 1000 << false << Advances{{hour + 5000, 5000}} << int(1000 - hour) << 1;
    QTest::newRow("back 1 hour") << 0 << false << Advances{{5000 - hour, 5000}} << int(hour) << 1;
    QTest::newRow("drift of 25 s") << 0 << false << Advances{{30000, 5000}} << 0 << 0;
    QTest::newRow("exactly 30 s is no change") << 0 << false << Advances{{35000, 5000}, {-25000, 5000}} << 0 << 0;
    QTest::newRow("just over 30 s") << 0 << false << Advances{{35001, 5000}} << -30001 << 1;
    // The clock shows as much before the reference as really passed since.
    QTest::newRow("set back by twice the elapsed time")
        << 0 << false << Advances{{-40000, 40000}} << 80000 << 1;
    QTest::newRow("suspend: both clocks run on") << 0 << false << Advances{{8 * hour, 8 * hour}} << 0 << 0;
    QTest::newRow("two changes, one signal")
        << 0 << false << Advances{{hour + 5000, 5000}, tick, {5000 - 2 * hour, 5000}} << int(hour) << 1;
    QTest::newRow("allowed changes are recorded, not signalled")
        << 0 << true << Advances{{hour + 5000, 5000}} << int(-hour) << 0;
    QTest::newRow("months forward saturate") << 0 << false << Advances{{90 * day, 5000}} << INT_MIN << 1;
    QTest::newRow("months back saturate") << 0 << false << Advances{{-90 * day, 5000}} << INT_MAX << 1;
    // Without saturation the sum would wrap round to a positive value.
    QTest::newRow("sum saturates") << -2000000000 << false << Advances{{5 * day, 5000}} << INT_MIN << 1;
    // 4 s of drift an hour reaches 32 s after 8 hours, but the reference is
    // renewed once more than 6 hours of wall clock have passed.
    QTest::newRow("slow drift: reference renewed after 6 hours")
        << 0 << false << Advances(12, Advance{hour, hour - 4000}) << 0 << 0;
}

void ClockThreadTest::recordsChanges()
{
    QFETCH(int, storedBefore);
    QFETCH(bool, allowChange);
    QFETCH(Advances, advances);
    QFETCH(int, storedAfter);
    QFETCH(int, signalCount);

    if (storedBefore != 0)
        storeClockOffset(storedBefore);
    {
        QMutexLocker lock(&settingsMutex());
        allowSystemClockChange = allowChange;
    }
    const QByteArray fileBefore = readAll(settingsPath());

    FakeClocks clocks;
    ClockThread watch(clocks.sources());
    // Counted as this thread receives the signal: a spy would record it on
    // the watch's thread, unguarded against the reads here.
    int changed = 0;
    QObject receiver;
    connect(&watch, &ClockThread::notifySystemClockChanged, &receiver, [&changed] { ++changed; });
    startWatch(watch, clocks);
    clocks.script(advances);
    waitForScript(clocks);
    watch.stop();
    QVERIFY(watch.wait(5000));
    QCoreApplication::processEvents();

    QCOMPARE(changed, signalCount);
    QCOMPARE(storedOffset(), storedAfter);
    const QByteArray file = readAll(settingsPath());
    if (storedAfter == storedBefore) {
        QCOMPARE(file, fileBefore); // nothing written
    } else {
        QCOMPARE(rawValue(file, "ResultApp"), QByteArray::number(storedAfter));
        QCOMPARE(rawValue(file, "HashSave"), QByteArray::fromStdString(clockOffsetDigest(storedAfter)));
    }
}

void ClockThreadTest::secondChange_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<int>("signalCount");

    // The settings dialog tells the watch, then clears the stored change.
    QTest::newRow("synchronised") << "synchronise" << int(-hour) << 2;
    // The watch keeps its own total and its notice.
    QTest::newRow("cleared from outside only") << "clear" << int(-2 * hour) << 1;
    // A new run reads the stored value and may signal again.
    QTest::newRow("restarted") << "restart" << int(500 - hour) << 2;
}

void ClockThreadTest::secondChange()
{
    QFETCH(QString, between);
    QFETCH(int, storedAfter);
    QFETCH(int, signalCount);

    FakeClocks clocks;
    ClockThread watch(clocks.sources());
    // Counted as this thread receives the signal: a spy would record it on
    // the watch's thread, unguarded against the reads here.
    int changed = 0;
    QObject receiver;
    connect(&watch, &ClockThread::notifySystemClockChanged, &receiver, [&changed] { ++changed; });
    startWatch(watch, clocks);
    clocks.script({{hour + 5000, 5000}});
    QTRY_COMPARE(changed, 1);

    if (between == "synchronise") {
        watch.processSlotSynchnorizedTime();
        storeClockOffset(0);
    } else if (between == "clear") {
        storeClockOffset(0);
    } else {
        watch.stop();
        QVERIFY(watch.wait(5000));
        storeClockOffset(500);
        startWatch(watch, clocks);
    }
    clocks.script({{hour + 5000, 5000}});
    waitForScript(clocks);
    QTRY_COMPARE(storedOffset(), storedAfter);
    QTRY_COMPARE(changed, signalCount);
}

void ClockThreadTest::stopWakesTheWatch()
{
    FakeClocks clocks;
    ClockSources sources = clocks.sources();
    sources.interval = std::chrono::hours(1);
    ClockThread watch(sources);
    startWatch(watch, clocks);
    watch.stop();
    // Well within one cycle of an hour.
    QVERIFY(watch.wait(10000));

    // A stop while no watch runs does not end the next run early.
    watch.stop();
    watch.start();
    QVERIFY(!watch.wait(100));
}

void ClockThreadTest::savesWithTheGuiThread()
{
    // Every cycle of the watch finds a change of 40 s and saves, while the
    // GUI side keeps saving other settings. The file on disk must always be
    // whole and its pair must match.
    FakeClocks clocks;
    clocks.setTick({45000, 5000});
    ClockThread watch(clocks.sources());
    watch.start();

    int torn = 0;
    int recorded = 0;
    for (int port = 1; port <= 80; ++port) {
        {
            QMutexLocker lock(&settingsMutex());
            serverPort = port;
        }
        saveAppSettings();
        const QByteArray file = readAll(settingsPath());
        const QByteArray shift = rawValue(file, "ResultApp");
        if (!file.startsWith("[General]") || rawValue(file, "ServerPort").isEmpty()
            || rawValue(file, "HashSave") != QByteArray::fromStdString(clockOffsetDigest(shift.toInt())))
            ++torn;
        if (shift.toInt() != 0)
            ++recorded;
    }
    watch.stop();
    QVERIFY(watch.wait(5000));

    QCOMPARE(torn, 0);
    QVERIFY(recorded > 0);
    const QByteArray file = readAll(settingsPath());
    QCOMPARE(rawValue(file, "ServerPort"), QByteArray("80"));
    QCOMPARE(rawValue(file, "ResultApp"), QByteArray::number(storedOffset()));
}

QTEST_MAIN(ClockThreadTest)
#include "tst_clockthread.moc"
