#include <QTest>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "core/queuedcall.h"

// Emits from whichever thread calls send().
class Sender : public QObject
{
    Q_OBJECT

public:
    void send(const std::string &text, int number) { emit sent(text, number); }

signals:
    void sent(const std::string &text, int number);
};

class Receiver : public QObject
{
public:
    void take(const std::string &text, int number)
    {
        thread = QThread::currentThread();
        taken = text + ' ' + std::to_string(number);
    }

    QThread *thread = nullptr;
    std::string taken;
};

// Records the thread its destructor runs on.
class Job : public QThread
{
public:
    explicit Job(QThread **deletedOn) : m_deletedOn(deletedOn) {}
    ~Job() override
    {
        wait();
        *m_deletedOn = QThread::currentThread();
    }

protected:
    void run() override {}

private:
    QThread **m_deletedOn;
};

class QueuedCallTest : public QObject
{
    Q_OBJECT

private slots:
    void runsLaterOnTheReceiversThread();
    void callSeesWhatTheCallerWroteBefore();
    void callOfGoneReceiverIsDropped();
    void connectedSignalReachesTheSlotOnItsThread();
    void finishedThreadIsDeletedOnItsAffinity();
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
        // Against the system clock: the thread sanitizer follows that wait's
        // lock, not the one of a wait against the steady clock.
        QVERIFY(ran.wait_until(lock, std::chrono::system_clock::now() + std::chrono::seconds(10),
                               [&] { return ranOn != nullptr; }));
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
        ran.wait_until(lock, std::chrono::system_clock::now() + std::chrono::seconds(10), [&done] { return done; });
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

// The arguments are copies made on the emitting thread, which then changes
// its own text at once.
void QueuedCallTest::connectedSignalReachesTheSlotOnItsThread()
{
    Sender sender;
    Receiver receiver;
    connectQueued(&sender, &Sender::sent, &receiver, &Receiver::take);
    std::thread emitter([&sender] {
        std::string text = "from the emitter";
        sender.send(text, 7);
        text = "changed after";
    });
    emitter.join();
    QVERIFY(receiver.taken.empty());
    QTRY_COMPARE(QString::fromStdString(receiver.taken), QStringLiteral("from the emitter 7"));
    QCOMPARE(receiver.thread, QThread::currentThread());
}

void QueuedCallTest::finishedThreadIsDeletedOnItsAffinity()
{
    QThread *deletedOn = nullptr;
    QPointer<Job> job = new Job(&deletedOn);
    deleteWhenFinished(job);
    job->start();
    QTRY_VERIFY(job.isNull());
    QCOMPARE(deletedOn, QThread::currentThread());
}

QTEST_GUILESS_MAIN(QueuedCallTest)
#include "tst_queuedcall.moc"
