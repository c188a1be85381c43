#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <QElapsedTimer>

#include "network/timermanager.h"
#include "network/trackermessage.h"

// A request's time-out is a promise to wait at least that long for the
// server's answer: it may come late under load, never early.
class TimerManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void timeOutNeverFiresEarly();
};

void TimerManagerTest::timeOutNeverFiresEarly()
{
    // Started at staggered moments, since a coarse timer's early firing
    // depends on where its deadline falls.
    const int intervalMs = 1000;
    const int count = 8;
    std::vector<std::unique_ptr<TimerManager>> timers;
    std::vector<QElapsedTimer> clocks(count);
    std::vector<qint64> firedAfter(count, -1);
    for (int i = 0; i < count; ++i) {
        auto timer = std::make_unique<TimerManager>(nullptr);
        TrackerMessage request;
        request.reference = i;
        timer->setRequest(request);
        timer->setInterval(intervalMs);
        connect(timer.get(), &TimerManager::connectTimeout, this,
                [&](int reference) { firedAfter[reference] = clocks[reference].elapsed(); });
        clocks[i].start();
        timer->start();
        timers.push_back(std::move(timer));
        QTest::qWait(13);
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::none_of(firedAfter.begin(), firedAfter.end(), [](qint64 ms) { return ms < 0; }),
                             10000);
    for (int i = 0; i < count; ++i)
        QVERIFY2(firedAfter[i] >= intervalMs, qPrintable(QStringLiteral("timer %1 fired after %2 ms")
                                                            .arg(i)
                                                            .arg(firedAfter[i])));
}

QTEST_MAIN(TimerManagerTest)
#include "tst_timermanager.moc"
