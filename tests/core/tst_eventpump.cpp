#include <QTest>

#include <thread>

#include "core/eventpump.h"

class EventPumpTest : public QObject
{
    Q_OBJECT

private slots:
    void processesOncePerInterval();
    void otherThreadsDoNotPump();
};

void EventPumpTest::processesOncePerInterval()
{
    int delivered = 0;
    // The calls are queued on an object of this function: one still queued
    // when the function returns goes with it, instead of running later on a
    // counter that is gone.
    QObject receiver;
    EventPump pump(300);
    QMetaObject::invokeMethod(&receiver, [&delivered] { ++delivered; }, Qt::QueuedConnection);

    // Within the interval pending events wait: a loop over many rows costs
    // no event round per row.
    for (int row = 0; row < 1000; ++row)
        QVERIFY(!pump.processEvents());
    QCOMPARE(delivered, 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(320));
    QVERIFY(pump.processEvents());
    QCOMPARE(delivered, 1);

    // The interval starts again after each round.
    QMetaObject::invokeMethod(&receiver, [&delivered] { ++delivered; }, Qt::QueuedConnection);
    QVERIFY(!pump.processEvents());
    QCOMPARE(delivered, 1);
}

void EventPumpTest::otherThreadsDoNotPump()
{
    // A report built for a network station runs on its connection thread:
    // that thread's own events must wait until the call is over.
    bool pumped = true;
    std::thread worker([&pumped] {
        EventPump pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pumped = pump.processEvents();
    });
    worker.join();
    QVERIFY(!pumped);

    EventPump pump(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QVERIFY(pump.processEvents());
}

QTEST_GUILESS_MAIN(EventPumpTest)
#include "tst_eventpump.moc"
