#include <QtTest>

#include <thread>

#include "core/eventpump.h"

class EventPumpTest : public QObject
{
    Q_OBJECT

private slots:
    void processesOncePerInterval();
};

void EventPumpTest::processesOncePerInterval()
{
    int delivered = 0;
    EventPump pump(300);
    QMetaObject::invokeMethod(this, [&delivered] { ++delivered; }, Qt::QueuedConnection);

    // Within the interval pending events wait: a loop over many rows costs
    // no event round per row.
    for (int row = 0; row < 1000; ++row)
        QVERIFY(!pump.processEvents());
    QCOMPARE(delivered, 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(320));
    QVERIFY(pump.processEvents());
    QCOMPARE(delivered, 1);

    // The interval starts again after each round.
    QMetaObject::invokeMethod(this, [&delivered] { ++delivered; }, Qt::QueuedConnection);
    QVERIFY(!pump.processEvents());
    QCOMPARE(delivered, 1);
}

QTEST_GUILESS_MAIN(EventPumpTest)
#include "tst_eventpump.moc"
