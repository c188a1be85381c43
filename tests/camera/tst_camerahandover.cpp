#include <QTest>

#include <semaphore.h>
#include <unistd.h>

#include <stdexcept>

#include "camera/camerahandover.h"
#include "camera/kesautil.h"
#include "camerasimulator.h"
#include "platform/namedevent.h"

namespace {

// Event names of this test run only, so that parallel runs never meet.
std::string eventName(const char *what)
{
    return "Global\\" + std::string(what) + "-" + std::to_string(::getpid());
}

void removeEvent(const std::string &name)
{
    ::sem_unlink(NamedEvent::semaphoreName(name).c_str());
}

} // namespace

class CameraHandoverTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void openOrCreate_data();
    void openOrCreate();
    void resetKinds_data();
    void resetKinds();
    void handsOverOpenCamera();
    void requestWithoutCameraStaysSet();
};

void CameraHandoverTest::cleanup()
{
    closeCamera();
    for (const char *what : {"open", "kind", "close", "done"})
        removeEvent(eventName(what));
}

void CameraHandoverTest::openOrCreate_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("opened");
    QTest::newRow("missing, opened only") << false << false << false;
    QTest::newRow("missing, created") << false << true << true;
    QTest::newRow("existing, opened") << true << false << true;
    QTest::newRow("existing, create asked") << true << true << true;
}

// An event that is there is opened (the same one: a set is seen through the
// other handle); a missing one is created only when asked, else the open throws.
void CameraHandoverTest::openOrCreate()
{
    QFETCH(bool, exists);
    QFETCH(bool, create);
    QFETCH(bool, opened);
    const std::string name = eventName("open");
    std::unique_ptr<NamedEvent> first;
    if (exists)
        first = openOrCreateEvent(name, true, false, true);
    try {
        std::unique_ptr<NamedEvent> event = openOrCreateEvent(name, true, false, create);
        QVERIFY(opened);
        QVERIFY(event);
        QVERIFY(!event->tryWait());
        if (first) {
            first->set();
            QVERIFY(event->tryWait());
        }
    } catch (const std::runtime_error &error) {
        QVERIFY(!opened);
        QCOMPARE(QString(error.what()), QString("\nFailed to create event for communication. Reason: "));
    }
}

void CameraHandoverTest::resetKinds_data()
{
    QTest::addColumn<bool>("manualReset");
    QTest::addColumn<bool>("initialState");
    QTest::addColumn<QList<bool>>("waits");
    QTest::newRow("manual, set at creation") << true << true << QList<bool>{true, true};
    QTest::newRow("auto, set at creation") << false << true << QList<bool>{true, false};
    QTest::newRow("auto, not set") << false << false << QList<bool>{false, false};
}

// A manual-reset event stays set through waits; an auto-reset one is reset
// by the wait that finds it set. Setting twice sets once.
void CameraHandoverTest::resetKinds()
{
    QFETCH(bool, manualReset);
    QFETCH(bool, initialState);
    QFETCH(QList<bool>, waits);
    std::unique_ptr<NamedEvent> event = openOrCreateEvent(eventName("kind"), manualReset, initialState, true);
    for (bool expected : waits)
        QCOMPARE(event->tryWait(), expected);
    event->set();
    event->set();
    QVERIFY(event->tryWait());
    event->reset();
    QVERIFY(!event->tryWait());
}

// Another process sets the close event: the open camera is stopped and
// closed, the close event reset and the done event set once.
void CameraHandoverTest::handsOverOpenCamera()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    QCOMPARE(openCamera(), int(KESA_OK));
    CameraHandover handover(nullptr, eventName("close"), eventName("done"));
    std::unique_ptr<NamedEvent> close = openOrCreateEvent(eventName("close"), true, false, false);
    std::unique_ptr<NamedEvent> done = openOrCreateEvent(eventName("done"), false, false, false);
    QVERIFY(getCameraHandle() != nullptr);
    close->set();
    QTRY_VERIFY_WITH_TIMEOUT(getCameraHandle() == nullptr, 10000);
    QVERIFY(!close->tryWait());
    QVERIFY(done->tryWait());
    QVERIFY(!done->tryWait());
    // The camera is free for the other process now.
    QCOMPARE(simulator.commands().last(), quint16(0x5001));
    QCOMPARE(openCamera(), int(KESA_OK));
}

// Without an open camera the request waits, still set, for one to close.
void CameraHandoverTest::requestWithoutCameraStaysSet()
{
    CameraHandover handover(nullptr, eventName("close"), eventName("done"));
    std::unique_ptr<NamedEvent> close = openOrCreateEvent(eventName("close"), true, false, false);
    std::unique_ptr<NamedEvent> done = openOrCreateEvent(eventName("done"), false, false, false);
    close->set();
    handover.onTimerHandoverCamera();
    QVERIFY(close->tryWait());
    QVERIFY(!done->tryWait());
}

QTEST_GUILESS_MAIN(CameraHandoverTest)
#include "tst_camerahandover.moc"
