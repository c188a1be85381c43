#include <QTest>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "core/queuedcall.h"

class QueuedCallTest : public QObject
{
    Q_OBJECT

private slots:
    void runsLaterOnTheReceiversThread();
    void callSeesWhatTheCallerWroteBefore();
    void callOfGoneReceiverIsDropped();
};

void QueuedCallTest::runsLaterOnTheReceiversThread()
{
    QThread thread;
    QObject receiver;
    receiver.moveToThread(&thread);
    thread.start();

    std::mutex mutex;
    std::condition_variable ran;
    QThread *ranOn = nullptr;
    queueCall(&receiver, [&] {
        std::lock_guard lock(mutex);
        ranOn = QThread::currentThread();
        ran.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        QVERIFY(ran.wait_for(lock, std::chrono::seconds(10), [&] { return ranOn != nullptr; }));
        QCOMPARE(ranOn, &thread);
    }
    thread.quit();
    QVERIFY(thread.wait(10000));

    // Queued on this thread too: not in the middle of the caller.
    QObject here;
    bool runHere = false;
    queueCall(&here, [&runHere] { runHere = true; });
    QVERIFY(!runHere);
    QTRY_VERIFY(runHere);
}

// The caller's thread goes on to wait until the call has run, so nothing
// but the hand-over itself orders its write before the call's read; under
// the thread sanitizer an unmarked hand-over is reported as a race.
void QueuedCallTest::callSeesWhatTheCallerWroteBefore()
{
    QObject receiver;
    std::string handed;
    std::string seen;
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    std::thread caller([&] {
        handed = "written by the caller";
        queueCall(&receiver, [&] {
            seen = handed;
            std::lock_guard lock(mutex);
            done = true;
            ran.notify_all();
        });
        std::unique_lock lock(mutex);
        ran.wait_for(lock, std::chrono::seconds(10), [&done] { return done; });
    });
    QTRY_COMPARE(QString::fromStdString(seen), QStringLiteral("written by the caller"));
    caller.join();
}

void QueuedCallTest::callOfGoneReceiverIsDropped()
{
    bool ran = false;
    auto *receiver = new QObject;
    queueCall(receiver, [&ran] { ran = true; });
    delete receiver;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ran);
}

QTEST_GUILESS_MAIN(QueuedCallTest)
#include "tst_queuedcall.moc"
