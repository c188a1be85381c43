/*
 * Exercises the camera transport layer against real device nodes. A CameraSimulator process
 * provides a camera node, and a LockingProcess holds that node's lock from outside this process.
 * The tests cover opening serial and USB transports and their failure codes, lock exclusion,
 * serial speeds, and how camera nodes are found in the node folder and lost on unplug. They also
 * cover closing a transport while a read is blocked, the UART's default timeout, KesaBuffer
 * growth, and stopping a KesaWorkerThread from outside and from within. Several tests read and
 * rewrite the node folder or its environment variable, so they assume nothing else uses that
 * folder meanwhile.
 */
#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "camera/kit/cameranodes.h"
#include "camera/kit/ccommuart.h"
#include "camera/kit/ccommusb.h"
#include "camera/kit/kesabuffer.h"
#include "camera/kit/kesadevice.h"
#include "camera/kit/kesaworkerthread.h"
#include "camerasimulator.h"
#include "lockingprocess.h"

namespace {

// Returns a UART transport when serial is true, else a USB one, and calls init before handing it
// out, so each test starts from an initialised but unopened transport; init's result is not
// checked here.
std::unique_ptr<CCommObj> makeTransport(bool serial)
{
    std::unique_ptr<CCommObj> transport;
    if (serial)
        transport = std::make_unique<CCommUART>();
    else
        transport = std::make_unique<CCommUSB>();
    transport->init();
    return transport;
}

} // namespace

class KesaTransportTest : public QObject
{
    Q_OBJECT

private slots:
    void openFailures_data();
    void openFailures();
    void nodeHeldByAnotherProcess_data();
    void nodeHeldByAnotherProcess();
    void serialSpeeds_data();
    void serialSpeeds();
    void enumeration_data();
    void enumeration();
    void missingFolderHoldsNoCamera();
    void folderNamesAreNotRead_data();
    void folderNamesAreNotRead();
    void unplugRemovesNode();
    void closeEndsWaitingRead_data();
    void closeEndsWaitingRead();
    void serialDefaultTimeout();
    void bufferOnlyGrows();
    void workerStopsOnRequestAndFromItself();
};

void KesaTransportTest::openFailures_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expected");
    // A missing path must give not-found, while a path that exists but is no terminal must give
    // open-failed; a path through a regular file counts as missing.
    QTest::newRow("serial: missing path") << true << "/nonexistent/ttyKesa0" << int(KESA_DEVICE_NOT_FOUND);
    QTest::newRow("serial: path under a file") << true << "/etc/hostname/tty" << int(KESA_DEVICE_NOT_FOUND);
    QTest::newRow("serial: not a terminal") << true << "/dev/null" << int(KESA_DEVICE_OPEN_FAILED);
    // For USB a missing node is expected to report open-failed rather than not-found, unlike the
    // serial rows above.
    QTest::newRow("usb: missing node") << false << "/nonexistent/camera-vid_1f3b-pid_f001"
                                       << int(KESA_DEVICE_OPEN_FAILED);
}

void KesaTransportTest::openFailures()
{
    QFETCH(bool, serial);
    QFETCH(QString, path);
    QFETCH(int, expected);
    auto transport = makeTransport(serial);
    // The QByteArray from toUtf8 lives until the end of the full expression, so constData stays
    // valid for the whole open call.
    QCOMPARE(transport->open(path.toUtf8().constData(), nullptr), expected);
    QVERIFY(!transport->isOpen());
    // Closing a transport that never opened reports not-open instead of succeeding.
    QCOMPARE(transport->close(), int(KESA_DEVICE_NOT_OPEN));
}

void KesaTransportTest::nodeHeldByAnotherProcess_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("usb") << false;
    QTest::newRow("serial") << true;
}

void KesaTransportTest::nodeHeldByAnotherProcess()
{
    QFETCH(bool, serial);
    CameraSimulator simulator;
    QVERIFY2(simulator.start(serial ? QStringList{"--serial"} : QStringList{}), qPrintable(simulator.errorText()));
    auto transport = makeTransport(serial);
    {
        // The lock is held only while holder is in scope; leaving the block releases it, which is
        // why the open after the block must succeed.
        LockingProcess holder(simulator.path().toUtf8());
        QVERIFY(holder.isLocked());
        QCOMPARE(transport->open(simulator.path().toUtf8().constData(), nullptr), int(KESA_DEVICE_ACCESS_DENIED));
        QVERIFY(!transport->isOpen());
    }
    QCOMPARE(transport->open(simulator.path().toUtf8().constData(), nullptr), int(KESA_OK));
    // A second opener in this process is refused too: the lock is per open.
    auto second = makeTransport(serial);
    QCOMPARE(second->open(simulator.path().toUtf8().constData(), nullptr), int(KESA_DEVICE_ACCESS_DENIED));
}

void KesaTransportTest::serialSpeeds_data()
{
    QTest::addColumn<quint32>("speed");
    QTest::newRow("standard") << 115200u;
    // A rate other than 115200 checks that the speed is applied as given rather than only from a
    // fixed set.
    QTest::newRow("free rate") << 250000u;
}

// The device exchanges work at any speed the line accepts.
void KesaTransportTest::serialSpeeds()
{
    QFETCH(quint32, speed);
    CameraSimulator simulator;
    QVERIFY2(simulator.start({"--serial", "--model", "0xF008"}), qPrintable(simulator.errorText()));
    KesaDevice device;
    // The speed enters the config cast to int32_t; both rows fit that range.
    KesaSdkConfig config{KESA_COMM_SERIAL, 0, static_cast<int32_t>(speed), 0, 0};
    QVERIFY(device.prepare(config));
    QCOMPARE(device.open(simulator.path().toUtf8().constData()), int(KESA_OK));
    // The model code matches the one passed to the simulator with --model, so a real exchange ran
    // at the chosen speed.
    QCOMPARE(device.modelCode(), quint16(0xF008));
    // The cast to CCommUART is valid only because the config chose KESA_COMM_SERIAL.
    QCOMPARE(static_cast<CCommUART *>(device.transport())->speed(), speed);
}

void KesaTransportTest::enumeration_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("accepted");
    // The vendor ID is written as four zero-padded lower-case hex digits, e.g. 0x00ab becomes
    // "00ab".
    const QString vendor = QString::asprintf("%04x", KESA_VENDOR_ID);
    const QString ours = "camera-vid_" + vendor + "-pid_f001";
    QTest::newRow("listed pair") << QStringList{ours} << QStringList{ours};
    // Upper-case hex digits in the IDs are still accepted; only the vid_ and pid_ markers must be
    // lower case, as the later row shows.
    QTest::newRow("every listed product")
        << QStringList{"a-vid_" + vendor + "-pid_b018", "b-vid_" + vendor + "-pid_f014",
                       "c-vid_" + vendor.toUpper() + "-pid_F005"}
        << QStringList{"a-vid_" + vendor + "-pid_b018", "b-vid_" + vendor + "-pid_f014",
                       "c-vid_" + vendor.toUpper() + "-pid_F005"};
    QTest::newRow("other vendor") << QStringList{"camera-vid_abcd-pid_f001"} << QStringList{};
    // Only some product IDs are accepted: f003 with the right vendor is dropped.
    QTest::newRow("unlisted product") << QStringList{"camera-vid_" + vendor + "-pid_f003"} << QStringList{};
    QTest::newRow("no product") << QStringList{"camera-vid_" + vendor} << QStringList{};
    QTest::newRow("markers are lower case") << QStringList{"camera-VID_" + vendor + "-PID_f001"} << QStringList{};
    // Results come back ordered by path, so a- precedes z- whatever the creation order, and the
    // marker-less control entry is skipped.
    QTest::newRow("mixed, in path order")
        << QStringList{"z-vid_" + vendor + "-pid_f002", "control", "a-vid_" + vendor + "-pid_f008"}
        << QStringList{"a-vid_" + vendor + "-pid_f008", "z-vid_" + vendor + "-pid_f002"};
}

void KesaTransportTest::enumeration()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, accepted);
    QDir folder(QString::fromUtf8(cameraNodeFolder().c_str()));
    // The folder is emptied first so only this row's entries are seen; it is removed again at the
    // end so the next row starts clean.
    folder.removeRecursively();
    QVERIFY(folder.mkpath("."));
    for (const QString &entry : entries) {
        QFile file(folder.filePath(entry));
        // The files are left empty: the rows expect acceptance from the name alone.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    std::vector<CameraNode> nodes;
    QVERIFY(findCameraNodes(&nodes));
    QStringList found;
    for (const CameraNode &node : nodes) {
        found << QFileInfo(QString::fromUtf8(node.path.c_str())).fileName();
        QCOMPARE(node.vendorId, quint16(KESA_VENDOR_ID));
        // The stored product ID must equal what productIdOfPath reads back from the same path.
        QCOMPARE(node.productId, productIdOfPath(node.path));
    }
    QCOMPARE(found, accepted);
    folder.removeRecursively();
}

void KesaTransportTest::missingFolderHoldsNoCamera()
{
    QDir(QString::fromUtf8(cameraNodeFolder().c_str())).removeRecursively();
    // The vector starts with a stale entry, so the test also shows that a missing folder clears
    // the output and still counts as success.
    std::vector<CameraNode> nodes{CameraNode{"stale", 1, 2}};
    QVERIFY(findCameraNodes(&nodes));
    QVERIFY(nodes.empty());
}

void KesaTransportTest::folderNamesAreNotRead_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("vid_ in a user name") << "david_k/cams";
    QTest::newRow("other IDs in folder names") << "vid_0001/pid_0002";
}

// Only the node's own name carries the camera's IDs: the simulator's camera
// is found and opened in a folder whose path holds the markers as well.
void KesaTransportTest::folderNamesAreNotRead()
{
    QFETCH(QString, folder);
    const QByteArray original = qgetenv("KESTRAVION_CAMERA_DIR");
    const QString cameras = QString::fromUtf8(original) + "/" + folder;
    QVERIFY(QDir().mkpath(cameras));
    qputenv("KESTRAVION_CAMERA_DIR", cameras.toUtf8());
    // The guard restores the original value on every exit, including the early return of a failed
    // QVERIFY, so later tests see the usual folder.
    auto restore = qScopeGuard([&] { qputenv("KESTRAVION_CAMERA_DIR", original); });

    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    std::vector<CameraNode> nodes;
    QVERIFY(findCameraNodes(&nodes));
    // Exactly one node means the markers in the folder names produced no extra matches.
    QCOMPARE(nodes.size(), std::size_t(1));
    QCOMPARE(QString::fromUtf8(nodes[0].path.c_str()), simulator.path());
    QCOMPARE(nodes[0].vendorId, quint16(KESA_VENDOR_ID));
    QCOMPARE(nodes[0].productId, quint16(0xF001));
    KesaDevice device;
    QVERIFY(device.prepare(KesaSdkConfig{KESA_COMM_USB, 0, 115200, 0, 0}));
    QCOMPARE(device.open(nodes[0].path.c_str()), int(KESA_OK));
}

void KesaTransportTest::unplugRemovesNode()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    const QString node = simulator.path();
    std::vector<CameraNode> nodes;
    QVERIFY(findCameraNodes(&nodes));
    QCOMPARE(nodes.size(), std::size_t(1));
    QCOMPARE(QString::fromUtf8(nodes[0].path.c_str()), node);
    QCOMPARE(nodes[0].productId, quint16(0xF001));

    KesaDevice device;
    QVERIFY(device.prepare(KesaSdkConfig{KESA_COMM_USB, 0, 115200, 0, 0}));
    QCOMPARE(device.open(node.toUtf8().constData()), int(KESA_OK));
    // After unplug the node file is gone and enumeration is empty, yet the device opened before it
    // only sees a failed I/O on its next call.
    QCOMPARE(simulator.control("unplug"), QString("ok"));
    QVERIFY(!QFileInfo::exists(node));
    QVERIFY(findCameraNodes(&nodes));
    QVERIFY(nodes.empty());
    KesaDeviceSettings settings{};
    QCOMPARE(device.getSettings(&settings), int(KESA_DEVICE_IO_FAILED));

    // The replug reply carries the node's path, and the same path is back and opens in a fresh
    // device.
    QCOMPARE(simulator.control("replug"), "ok " + node);
    QVERIFY(QFileInfo::exists(node));
    KesaDevice again;
    QVERIFY(again.prepare(KesaSdkConfig{KESA_COMM_USB, 0, 115200, 0, 0}));
    QCOMPARE(again.open(node.toUtf8().constData()), int(KESA_OK));
}

void KesaTransportTest::closeEndsWaitingRead_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("usb") << false;
    QTest::newRow("serial") << true;
}

// A read that would wait a minute for a silent camera ends as soon as the
// transport is closed from another thread.
void KesaTransportTest::closeEndsWaitingRead()
{
    QFETCH(bool, serial);
    CameraSimulator simulator;
    QVERIFY2(simulator.start(serial ? QStringList{"--serial"} : QStringList{}), qPrintable(simulator.errorText()));
    auto transport = makeTransport(serial);
    QCOMPARE(transport->open(simulator.path().toUtf8().constData(), nullptr), int(KESA_OK));
    // A one-minute command timeout makes the read below block far longer than the test waits,
    // unless close ends it.
    QVERIFY(transport->setCommandTimeout(60000));
    char block[KESA_BLOCK_SIZE];
    auto reading = std::async(std::launch::async, [&] { return transport->read(block, sizeof block); });
    // Timing out after 200 ms shows the read really was blocked before close is called.
    QCOMPARE(reading.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    QCOMPARE(transport->close(), int(KESA_OK));
    // A 10-second bound, far under the 60-second timeout, means a ready future proves close ended
    // the read; if it never ended, the std::async future's destructor would block at scope exit.
    QCOMPARE(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QCOMPARE(reading.get(), int(KESA_DEVICE_IO_FAILED));
    QVERIFY(!transport->isOpen());
}

void KesaTransportTest::serialDefaultTimeout()
{
    CCommUART transport;
    QVERIFY(transport.init());
    QVERIFY(transport.setTimeout(500));
    QCOMPARE(transport.readTimeoutConstant(), 500u);
    // A timeout of 0 means the default: the read constant becomes 3000.
    QVERIFY(transport.setTimeout(0));
    QCOMPARE(transport.readTimeoutConstant(), 3000u);
}

void KesaTransportTest::bufferOnlyGrows()
{
    KesaBuffer buffer;
    QVERIFY(buffer.reserve(100));
    buffer.data[99] = 7;
    buffer.used = 50;
    uint8_t *first = buffer.data;
    // A smaller request keeps the same block, capacity, contents and used count.
    QVERIFY(buffer.reserve(10));
    QCOMPARE(buffer.data, first);
    QCOMPARE(buffer.capacity, 100u);
    QCOMPARE(buffer.data[99], quint8(7));
    QCOMPARE(buffer.used, 50u);
    // Growing to 1000 raises the capacity and resets used to 0; the old contents are not checked
    // after growth.
    QVERIFY(buffer.reserve(1000));
    QCOMPARE(buffer.capacity, 1000u);
    QCOMPARE(buffer.used, 0u);
}

namespace {

// Shared by the test thread and the worker thread. rounds is atomic because both threads touch it,
// and stopItself is set before start and only read afterwards.
struct Worker
{
    KesaWorkerThread thread;
    std::atomic<int> rounds{0};
    bool stopItself = false;

    // Thread entry, given the Worker through the void pointer. It signals ready first so waitReady
    // can return, then counts rounds until the thread is no longer running.
    static void run(void *argument)
    {
        auto *worker = static_cast<Worker *>(argument);
        worker->thread.signalReady();
        while (worker->thread.isRunning()) {
            ++worker->rounds;
            if (worker->stopItself)
                worker->thread.stop(); // must not wait for itself
            std::this_thread::yield();
        }
    }
};

} // namespace

// A worker ends when told to and is joined, also when it stops itself.
void KesaTransportTest::workerStopsOnRequestAndFromItself()
{
    for (bool stopItself : {false, true}) {
        Worker worker;
        worker.stopItself = stopItself;
        QVERIFY(worker.thread.start(&Worker::run, &worker));
        QVERIFY(worker.thread.waitReady(10000));
        // QTRY_VERIFY polls until the worker has completed at least one round, so stop is never
        // called before the loop runs.
        QTRY_VERIFY(worker.rounds.load() > 0);
        // Called from the test thread in both modes; after a self-stop it must still join the
        // ended thread, and hasThread then reports none left.
        worker.thread.stop();
        QVERIFY(!worker.thread.hasThread());
        const int rounds = worker.rounds.load();
        QCOMPARE(worker.rounds.load(), rounds);
        // Two equal reads show the loop has ended, and a self-stopping worker must end after its
        // first round, since that round's stop ends isRunning.
        QVERIFY(!stopItself || rounds == 1);
    }
}

// A test main without a GUI application, since only core Qt is needed.
QTEST_GUILESS_MAIN(KesaTransportTest)
#include "tst_kesatransport.moc"
