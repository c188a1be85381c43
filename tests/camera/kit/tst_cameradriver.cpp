/*
 * Tests the USB path of the kit against the simulator's driver node, using either a bare CCommUSB
 * transport or a KesaDevice. Each result is checked against the simulator's driver log of I/O
 * controls, reads and writes. UsbCamera starts a simulator and opens a USB-configured device on
 * its node. The helpers filter or flatten that log so a row can compare exact call sequences.
 * Before the part of a case that is compared, the log is emptied with the simulator's "clearlog"
 * control.
 */
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "camera/kit/cameradriverlink.h"
#include "camera/kit/cameranodes.h"
#include "camera/kit/ccommusb.h"
#include "camera/kit/kesadevice.h"
#include "camerasimulator.h"
#include "lockingprocess.h"

// The USB camera's driver side as the kit uses it, against the simulator's
// driver node.
namespace {

using DriverCall = CameraSimulator::DriverCall;
namespace link = cameradriverlink;

// Packs value with kesawire::put32 into the four bytes the driver log records as a one-word I/O
// control input; word(0) is four zero bytes, the input the firmware read is checked against.
QByteArray word(quint32 value)
{
    QByteArray bytes(4, '\0');
    kesawire::put32(reinterpret_cast<uint8_t *>(bytes.data()), value);
    return bytes;
}

// Keeps only the I/O controls with the given code, in log order, and drops reads, writes and other
// kinds, so the size of the result counts how often that control was issued.
QList<DriverCall> ioctlsOf(const QList<DriverCall> &calls, quint32 code)
{
    QList<DriverCall> found;
    for (const DriverCall &call : calls) {
        if (call.kind == "ioctl" && call.code == code)
            found << call;
    }
    return found;
}

// A compact form of a driver log, "ioctl 5500a01c 01000000", "read 1024", "write 88".
QStringList outline(const QList<DriverCall> &calls)
{
    QStringList lines;
    for (const DriverCall &call : calls) {
        // An ioctl prints its code and its input bytes in hex; an empty input leaves a trailing
        // space, as in the port-reset row "ioctl 5500a010 ". Reads and writes keep only their
        // length, and any other kind prints its name alone.
        if (call.kind == "ioctl")
            lines << QString("ioctl %1 %2").arg(call.code, 0, 16).arg(QString(call.input.toHex()));
        else if (call.kind == "read" || call.kind == "write")
            lines << QString("%1 %2").arg(call.kind).arg(call.length);
        else
            lines << call.kind;
    }
    return lines;
}

// The device is declared after the simulator, so it is destroyed before it. start returns -1 when
// the simulator does not start, -2 when prepare refuses the USB configuration, and otherwise the
// kit's open result; the last config field, reset on open, is 0 here.
struct UsbCamera
{
    CameraSimulator simulator;
    KesaDevice device;

    int start(const QStringList &args = {})
    {
        if (!simulator.start(args))
            return -1;
        if (!device.prepare(KesaSdkConfig{KESA_COMM_USB, 0, 115200, 0, 0}))
            return -2;
        return device.open(simulator.path().toUtf8().constData());
    }
    // The static_cast holds because start prepared the device for KESA_COMM_USB; call it only
    // after a successful start.
    CCommUSB *transport() { return static_cast<CCommUSB *>(device.transport()); }
};

// A socket file that nobody listens on any more.
bool makeStaleNode(const QString &path)
{
    sockaddr_un address;
    int folderFd = -1;
    // False when the path cannot be made into a socket address; otherwise the bind alone decides
    // the result.
    if (!nodeSocketAddress(path.toStdString(), &address, &folderFd))
        return false;
    // Binding creates the socket file. Closing the socket without listening or unlinking leaves
    // the file with nobody behind it, which the "stale" row expects to fail with
    // KESA_DEVICE_OPEN_FAILED.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    // nodeSocketAddress may hand back a folder descriptor along with the address; it is closed
    // only when set, after the bind has used it.
    if (folderFd >= 0)
        ::close(folderFd);
    return bound;
}

} // namespace

class CameraDriverTest : public QObject
{
    Q_OBJECT

private slots:
    void openThroughDriver_data();
    void openThroughDriver();
    void firmwareReadThroughDriver_data();
    void firmwareReadThroughDriver();
    void failedTransferDrainsAndResetsPipes_data();
    void failedTransferDrainsAndResetsPipes();
    void busyCameraWaitedOut_data();
    void busyCameraWaitedOut();
    void controlKinds_data();
    void controlKinds();
    void queryState();
};

// Four rows point the transport at a node other than the simulator's: one locked by a
// LockingProcess, a socket file nobody listens on, a plain file, and no entry at all. Two rows use
// the simulator's node with one driver version refused and one accepted.
void CameraDriverTest::openThroughDriver_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("driverVersion");
    QTest::addColumn<int>("expected");
    QTest::newRow("held by another process") << "held" << "0x30100" << int(KESA_DEVICE_ACCESS_DENIED);
    QTest::newRow("nobody serves the node") << "stale" << "0x30100" << int(KESA_DEVICE_OPEN_FAILED);
    QTest::newRow("not a driver node") << "file" << "0x30100" << int(KESA_DEVICE_OPEN_FAILED);
    QTest::newRow("no such node") << "missing" << "0x30100" << int(KESA_DEVICE_OPEN_FAILED);
    QTest::newRow("driver 0x30000") << "simulator" << "0x30000" << int(KESA_VERSION_INCOMPATIBLE);
    QTest::newRow("driver 0x30001") << "simulator" << "0x30001" << int(KESA_OK);
}

// A refused open leaves the transport closed, and the camera to the next opener.
void CameraDriverTest::openThroughDriver()
{
    QFETCH(QString, node);
    QFETCH(QString, driverVersion);
    QFETCH(int, expected);
    CameraSimulator simulator;
    QVERIFY2(simulator.start({"--driver-version", driverVersion}), qPrintable(simulator.errorText()));
    QString path = simulator.path();
    const QString folder = QFileInfo(path).absolutePath();
    // The other nodes are made in the simulator's folder with names of the same shape, so only
    // what is behind the name differs.
    if (node == "stale") {
        path = folder + "/camera-vid_1f3b-pid_f001-stale";
        QVERIFY(makeStaleNode(path));
    } else if (node == "file") {
        path = folder + "/camera-vid_1f3b-pid_f001-file";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (node == "missing") {
        path = folder + "/camera-vid_1f3b-pid_f001-missing";
    }
    // The holder takes the lock before the transport opens, so the open meets a camera held by
    // another process.
    std::unique_ptr<LockingProcess> holder;
    if (node == "held") {
        holder = std::make_unique<LockingProcess>(path.toUtf8());
        QVERIFY(holder->isLocked());
    }
    CCommUSB transport;
    QVERIFY(transport.init());
    QCOMPARE(transport.open(path.toUtf8().constData(), nullptr), expected);
    QCOMPARE(transport.isOpen(), expected == KESA_OK);
    // Files made here are removed before the early return, so no row leaves them in the folder.
    if (node == "stale" || node == "file")
        QFile::remove(path);
    // Only the refused simulator row goes on, to show that the refused opener let the node go.
    if (expected == KESA_OK || node != "simulator")
        return;
    CCommUSB again;
    QVERIFY(again.init());
    QCOMPARE(again.open(path.toUtf8().constData(), nullptr), expected); // nobody holds it
    const QList<DriverCall> calls = simulator.driverLog();
    // Each open asks the driver for its version once. Two asks show the second open got as far as
    // the version check instead of finding the camera held.
    QCOMPARE(ioctlsOf(calls, link::kDriverVersion).size(), 2);
}

// Firmware words by major version: majors 2 and 4 are accepted and major 5 is refused.
void CameraDriverTest::firmwareReadThroughDriver_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("expected");
    QTest::newRow("major 2") << "0x20005" << int(KESA_OK);
    QTest::newRow("major 4") << "0x40000" << int(KESA_OK);
    QTest::newRow("major 5") << "0x50000" << int(KESA_VERSION_INCOMPATIBLE);
}

// The firmware comes from the driver; the camera is never asked for it (the
// simulated USB camera would not answer the serial line's command).
void CameraDriverTest::firmwareReadThroughDriver()
{
    QFETCH(QString, firmware);
    QFETCH(int, expected);
    UsbCamera camera;
    QCOMPARE(camera.start({"--firmware", firmware}), expected);
    // The firmware word is kept even when the open is refused; toUInt with base 0 reads the
    // "0x..." text as hexadecimal.
    QCOMPARE(camera.device.firmwareVersion(), firmware.toUInt(nullptr, 0));
    // An empty command log shows that no request block reached the camera during the open.
    QVERIFY(camera.simulator.log().isEmpty());
    const QList<DriverCall> reads = ioctlsOf(camera.simulator.driverLog(), link::kFirmwareVersion);
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads[0].input, word(0));
}

void CameraDriverTest::failedTransferDrainsAndResetsPipes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expected");
    QTest::newRow("read times out: stalled pipe") << "halt" << int(KESA_DEVICE_IO_TIMEOUT);
    QTest::newRow("answer for another command") << "echo 0x1005" << int(KESA_DEVICE_IO_DATA_INVALID);
    QTest::newRow("short answer") << "short" << int(KESA_DEVICE_IO_DATA_INVALID);
}

// After a failed transfer the next write first takes what is left with 1-ms
// reads and resets both bulk pipes with 3; the command after it then works,
// even when the camera's pipe had stalled. A stalled read ends within the
// time-out that was set, not the driver's default.
void CameraDriverTest::failedTransferDrainsAndResetsPipes()
{
    QFETCH(QString, fault);
    QFETCH(int, expected);
    // 200 ms lies below link::kDefaultTimeoutMs, so the elapsed check can tell the set time-out
    // from the driver's default.
    constexpr quint32 kTimeoutMs = 200;
    UsbCamera camera;
    QCOMPARE(camera.start(), int(KESA_OK));
    camera.device.setCommandTimeout(kTimeoutMs);
    // The fault is armed for the next command, which is getSettings.
    QCOMPARE(camera.simulator.control(fault), QString("ok"));
    KesaDeviceSettings settings{};
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(camera.device.getSettings(&settings), expected);
    QVERIFY(clock.elapsed() < link::kDefaultTimeoutMs);
    // The transport keeps the failed transfer's code, and it matches what getSettings returned.
    QCOMPARE(camera.transport()->lastTransferResult(), expected);

    // From here on the log holds only what deviceInfo causes, so it starts with the recovery
    // steps.
    QCOMPARE(camera.simulator.control("clearlog"), QString("ok"));
    KesaDeviceInfo info{};
    QCOMPARE(camera.device.deviceInfo(&info), int(KESA_OK));
    QStringList calls = outline(camera.simulator.driverLog());
    const QString timeout = QString("ioctl 5500a01c %1").arg(QString(word(kTimeoutMs).toHex()));
    QCOMPARE(calls.takeFirst(), timeout); // the command's time-out, set before its request
    QCOMPARE(calls.takeFirst(), QString("ioctl 5500a01c 01000000"));
    // The drain is made of 1024-byte reads. Their number depends on what was left, so they are
    // skipped, but at least one is required.
    QVERIFY(calls.first() == "read 1024");
    while (calls.first() == "read 1024")
        calls.removeFirst();
    // After the drain, the command's time-out is set again and both bulk pipes are reset with 3;
    // only then is the 88-byte request block written.
    QCOMPARE(calls.mid(0, 4), (QStringList{timeout, "ioctl 5500a020 03000000", "ioctl 5500a024 03000000",
                                           "write 88"}));

    // A transfer that went well resets nothing.
    QCOMPARE(camera.simulator.control("clearlog"), QString("ok"));
    QCOMPARE(camera.device.deviceInfo(&info), int(KESA_OK));
    QVERIFY(ioctlsOf(camera.simulator.driverLog(), link::kPipeControl).isEmpty());
}

// busyRounds is how many queries the simulator answers as busy, and queries is how many vendor
// requests the kit should send. With 4 busy rounds that is 4 busy queries plus 1 ready one, 5
// queries, and the command succeeds. With 6 rounds the kit stops after 5 queries that are all busy
// and returns KESA_DEV_BUSY. Below 0x40000 nothing is asked, and the busy camera fails the command
// itself.
void CameraDriverTest::busyCameraWaitedOut_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("busyRounds");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("queries");
    QTest::newRow("0x40000: ready") << "0x40000" << 0 << int(KESA_OK) << 1;
    QTest::newRow("0x40000: busy for 4 queries") << "0x40000" << 4 << int(KESA_OK) << 5;
    QTest::newRow("0x40000: busy longer than 5 queries") << "0x40000" << 6 << int(KESA_DEV_BUSY) << 5;
    QTest::newRow("0x3FFFF: no busy check") << "0x3FFFF" << 1 << int(KESA_DEV_BUSY) << 0;
}

// From firmware 0x40000 on every request first asks the driver for the busy
// word (vendor request 0xE0) and waits, up to five queries, while it is 1.
void CameraDriverTest::busyCameraWaitedOut()
{
    QFETCH(QString, firmware);
    QFETCH(int, busyRounds);
    QFETCH(int, expected);
    QFETCH(int, queries);
    UsbCamera camera;
    QCOMPARE(camera.start({"--firmware", firmware}), int(KESA_OK));
    QCOMPARE(camera.simulator.control(QString("busy %1").arg(busyRounds)), QString("ok"));
    QCOMPARE(camera.simulator.control("clearlog"), QString("ok"));
    KesaDeviceInfo info{};
    QCOMPARE(camera.device.deviceInfo(&info), expected);
    const QList<DriverCall> asked = ioctlsOf(camera.simulator.driverLog(), link::kVendorRequest);
    QCOMPARE(asked.size(), queries);
    // Every busy query is the same vendor request, byte for byte.
    for (const DriverCall &call : asked)
        QCOMPARE(call.input.toHex(), QByteArray("0202e000000000"));
}

// Kind 0 sets a 1 ms time-out, reads 700416 bytes, puts the time-out back to 0 and resets pipe 0.
// Kinds 1 to 3 reset one pipe each, and kind 4 issues a control with no input. Kind 5 is refused
// before anything reaches the driver, so its log is empty.
void CameraDriverTest::controlKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("ioctls");
    QTest::newRow("0: pipe 0, input drained")
        << 0 << int(KESA_OK)
        << QStringList{"ioctl 5500a01c 01000000", "read 700416", "ioctl 5500a01c 00000000",
                       "ioctl 5500a020 03000000"};
    QTest::newRow("1: pipe 1") << 1 << int(KESA_OK) << QStringList{"ioctl 5500a024 03000000"};
    QTest::newRow("2: pipe 2") << 2 << int(KESA_OK) << QStringList{"ioctl 5500a028 03000000"};
    QTest::newRow("3: pipe 3") << 3 << int(KESA_OK) << QStringList{"ioctl 5500a02c 03000000"};
    QTest::newRow("4: port reset") << 4 << int(KESA_OK) << QStringList{"ioctl 5500a010 "};
    QTest::newRow("5: unknown") << 5 << int(KESA_INVALID_PARAMETER) << QStringList{};
}

// Each control kind reaches the driver as its own I/O control; the device's
// reset passes the value 3 and, for kind 0, its bulk buffer to drain into.
void CameraDriverTest::controlKinds()
{
    QFETCH(int, kind);
    QFETCH(int, expected);
    QFETCH(QStringList, ioctls);
    UsbCamera camera;
    QCOMPARE(camera.start(), int(KESA_OK));
    QCOMPARE(camera.simulator.control("clearlog"), QString("ok"));
    QCOMPARE(camera.device.reset(kind), expected);
    // The whole log is compared, so no other driver call may come with the reset.
    QCOMPARE(outline(camera.simulator.driverLog()), ioctls);
    // The camera still answers afterwards.
    KesaDeviceInfo info{};
    QCOMPARE(camera.device.deviceInfo(&info), int(KESA_OK));
}

// queryState gives KESA_OK through one driver query while the camera is there. It gives
// KESA_DEVICE_IO_FAILED after the "unplug" control, and KESA_DEVICE_NOT_OPEN once the transport is
// closed.
void CameraDriverTest::queryState()
{
    UsbCamera camera;
    QCOMPARE(camera.start(), int(KESA_OK));
    QCOMPARE(camera.transport()->queryState(), int(KESA_OK));
    QCOMPARE(ioctlsOf(camera.simulator.driverLog(), link::kQueryState).size(), 1);
    QCOMPARE(camera.simulator.control("unplug"), QString("ok"));
    QCOMPARE(camera.transport()->queryState(), int(KESA_DEVICE_IO_FAILED));
    QCOMPARE(camera.transport()->close(), int(KESA_OK));
    QCOMPARE(camera.transport()->queryState(), int(KESA_DEVICE_NOT_OPEN));
}

QTEST_GUILESS_MAIN(CameraDriverTest)
#include "tst_cameradriver.moc"
