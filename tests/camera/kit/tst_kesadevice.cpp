/*
 * Tests KesaDevice against the simulator over both transports, USB through the driver node and the
 * serial line. What reaches the camera is read from the simulator's request log: magic, command,
 * total length, zeroed tail, data length and answer count. OpenCamera starts a simulator, adds
 * --serial for serial rows, prepares a device for the matching transport with reset on open as
 * asked, and opens it on the simulator's path. Most cases run once per transport. Each checks a
 * command's result and then that the next command still works, which shows the exchange kept in
 * step.
 */
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "camera/kit/cameradriverlink.h"
#include "camera/kit/cameranodes.h"
#include "camera/kit/kesadevice.h"
#include "camera/kit/kesawire.h"
#include "camerasimulator.h"
#include "simtemplate.h"

namespace {

// The magic that begins every request block; requestBlocksOnTheWire checks it on each logged
// request, and answerLeftByAnEndedProgram writes it by hand.
constexpr quint32 kMagic = 0xADDE3201;

// A device opened on a fresh simulator, over the folder entry or the serial line.
struct OpenCamera
{
    CameraSimulator simulator;
    KesaDevice device;

    // Returns -1 if the simulator does not start, -2 if prepare refuses the config, and otherwise
    // the kit's open result. The fifth config field is the reset-on-open flag. args is taken by
    // value so --serial can be appended.
    int start(bool serial, QStringList args = {}, bool resetOnOpen = false)
    {
        if (serial)
            args << "--serial";
        if (!simulator.start(args))
            return -1;
        KesaSdkConfig config{serial ? KESA_COMM_SERIAL : KESA_COMM_USB, 0, 115200, 0,
                             static_cast<uint8_t>(resetOnOpen ? 1 : 0)};
        if (!device.prepare(config))
            return -2;
        return device.open(simulator.path().toUtf8().constData());
    }
};

QByteArray bytesOf(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// KesaData only points at the vector's storage, so the vector must outlive it and must not be
// resized while it is in use.
KesaData dataOf(std::vector<uint8_t> &bytes)
{
    return KesaData{static_cast<int32_t>(bytes.size()), bytes.data()};
}

// Adds a USB row with serial false and a serial row with serial true; the data function must have
// added only the bool "serial" column.
void addTransportRows(const char *name)
{
    QTest::newRow(qPrintable(QString("usb: ") + name)) << false;
    QTest::newRow(qPrintable(QString("serial: ") + name)) << true;
}

} // namespace

class KesaDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void requestBlocksOnTheWire_data();
    void requestBlocksOnTheWire();
    void faults_data();
    void faults();
    void firmwareCheck_data();
    void firmwareCheck();
    void resetOnOpen_data();
    void resetOnOpen();
    void answerLeftByAnEndedProgram_data();
    void answerLeftByAnEndedProgram();
    void informationBlock_data();
    void informationBlock();
    void settingsRoundTrip();
    void answersPerCommandShape_data();
    void answersPerCommandShape();
    void cmd4005GoesOnWhenOutputsRefuse_data();
    void cmd4005GoesOnWhenOutputsRefuse();
    void settingsChecks_data();
    void settingsChecks();
    void templatesMatchAfterGalleryRebuild();
    void argumentsCheckedBeforeSending_data();
    void argumentsCheckedBeforeSending();
};

void KesaDeviceTest::requestBlocksOnTheWire_data()
{
    QTest::addColumn<bool>("serial");
    addTransportRows("blocks");
}

// Every request is a whole 88-byte block with the magic, 12 + its parameter
// length and zeroed unused bytes; a data-out command is answered twice.
void KesaDeviceTest::requestBlocksOnTheWire()
{
    QFETCH(bool, serial);
    OpenCamera camera;
    QCOMPARE(camera.start(serial), int(KESA_OK));
    KesaDevice &device = camera.device;

    KesaDeviceInfo info{};
    QCOMPARE(device.deviceInfo(&info), int(KESA_OK));
    // The simulator's serial number and value3 as the information block reports them.
    QCOMPARE(QByteArray(info.serialNumber), QByteArray("SIM0000000000001"));
    QCOMPARE(info.value3, 0x33);
    auto tpl = simtemplate::encode({"ada", simtemplate::Right});
    KesaData data = dataOf(tpl);
    QCOMPARE(device.enrollTemplate("E1", &data), int(KESA_OK));
    QCOMPARE(device.removeEnrollee("E1"), int(KESA_OK));
    QCOMPARE(device.outputChannelPeriodic(6, 1, 100, 2000), int(KESA_OK));
    QCOMPARE(device.close(), int(KESA_OK));

    // Over serial the log opens with the firmware query 0x10A1 sent by the open. It is taken off
    // so both transports compare the same list.
    QList<CameraSimulator::Request> log = camera.simulator.log();
    // A serial camera is asked for its firmware; over USB its driver says it.
    if (serial)
        QCOMPARE(log.takeFirst().command, quint16(0x10A1));
    struct Expected
    {
        quint16 command;
        quint32 parameterLength;
        quint32 dataLength;
        int answers;
    };
    // The log should hold, in order: deviceInfo 0x1005, then enrollTemplate 0x3018 with 4 + 3
    // parameter bytes and the template as data, answered twice. Then removeEnrollee 0x8014 with
    // "E1" and its terminator, outputChannelPeriodic 0x5002 with 10 bytes, and the 0x5001 sent by
    // close.
    const QList<Expected> expected{
        {0x1005, 0, 0, 1},  {0x3018, 4 + 3, quint32(tpl.size()), 2},
        {0x8014, 3, 0, 1}, {0x5002, 10, 0, 1}, {0x5001, 6, 0, 1},
    };
    QCOMPARE(log.size(), expected.size());
    for (int i = 0; i < log.size(); ++i) {
        QCOMPARE(log[i].magic, kMagic);
        QCOMPARE(log[i].command, expected[i].command);
        // The total length is the 12-byte head plus the parameters, so 0x3018 gives 12 + 7 = 19.
        QCOMPARE(log[i].totalLength, 12 + expected[i].parameterLength);
        QVERIFY2(log[i].restZero, qPrintable(QString::number(log[i].command, 16)));
        QCOMPARE(log[i].dataLength, expected[i].dataLength);
        QCOMPARE(log[i].answers, expected[i].answers);
    }
    // The identifier and its terminator follow the first four parameter bytes.
    QCOMPARE(log[1].parameters.mid(4), QByteArray("E1", 3));
    // Ten parameter bytes: two single bytes, then 100 and 2000 as 32-bit words in the order the
    // hex shows, 64000000 and d0070000.
    QCOMPARE(log[3].parameters.toHex(), QByteArray("040164000000d0070000"));
    // Closing turns the output channel off: mask 2, state 0, 1,000 ms.
    QCOMPARE(log[4].parameters.toHex(), QByteArray("0200e8030000"));
}

// Each fault is set with a simulator control and meets the next command. A failure status the
// camera sends comes back as the matching kit code, and broken or missing answers become I/O
// codes.
void KesaDeviceTest::faults_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expected");
    const struct
    {
        const char *name;
        const char *fault;
        int expected;
    } rows[] = {
        {"another command echoed", "echo 0x10C1", KESA_DEVICE_IO_DATA_INVALID},
        {"silence", "silent", KESA_DEVICE_IO_TIMEOUT},
        {"short answer", "short", KESA_DEVICE_IO_DATA_INVALID},
        {"device status passed through", "fail 0x1009", KESA_DEV_FUNCTION_DISABLED},
        {"gallery status passed through", "fail 0x4005", KESA_GAL_ID_NOT_EXIST},
        {"payload shorter than needed", "truncate 2", KESA_DEVICE_IO_DATA_INVALID},
        {"oversized length", "oversize", KESA_DEVICE_IO_DATA_INVALID},
        // Would wait minutes for the rest without the idle limit of a read.
        {"stalls mid-transfer", "stall", KESA_DEVICE_IO_DATA_INVALID},
    };
    for (const auto &row : rows) {
        QTest::newRow(qPrintable(QString("usb: ") + row.name)) << false << row.fault << row.expected;
        QTest::newRow(qPrintable(QString("serial: ") + row.name)) << true << row.fault << row.expected;
    }
}

// A fault fails the command it meets with its code; the next command finds
// the stream in step and works.
void KesaDeviceTest::faults()
{
    QFETCH(bool, serial);
    QFETCH(QString, fault);
    QFETCH(int, expected);
    OpenCamera camera;
    QCOMPARE(camera.start(serial), int(KESA_OK));
    QCOMPARE(camera.simulator.control(fault), QString("ok"));

    KesaDeviceSettings settings{};
    QCOMPARE(camera.device.getSettings(&settings), expected);
    // The structure is cleared so that the values checked next come from the second read alone.
    std::memset(&settings, 0, sizeof settings);
    QCOMPARE(camera.device.getSettings(&settings), int(KESA_OK));
    QCOMPARE(settings.percent, quint8(50));
    KesaDeviceInfo info{};
    QCOMPARE(camera.device.deviceInfo(&info), int(KESA_OK));
    QCOMPARE(QByteArray(info.serialNumber), QByteArray("SIM0000000000001"));
}

// Majors 2 to 4 are accepted on both transports. A value above 0xFFFF carries its major in the
// upper bits, so 0x2001B is major 2. Over serial a small value such as 3 is the major itself.
void KesaDeviceTest::firmwareCheck_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("expected");
    QTest::newRow("usb: major 1") << false << "0x10005" << int(KESA_VERSION_INCOMPATIBLE);
    QTest::newRow("usb: major 5") << false << "0x50000" << int(KESA_VERSION_INCOMPATIBLE);
    QTest::newRow("serial: major 1") << true << "0x10000" << int(KESA_VERSION_INCOMPATIBLE);
    QTest::newRow("serial: major 5") << true << "0x50001" << int(KESA_VERSION_INCOMPATIBLE);
    QTest::newRow("usb: major 2") << false << "0x2001B" << int(KESA_OK);
    QTest::newRow("usb: major 4") << false << "0x4FFFF" << int(KESA_OK);
    QTest::newRow("serial: small value is the major") << true << "3" << int(KESA_OK);
    QTest::newRow("serial: small value 5") << true << "5" << int(KESA_VERSION_INCOMPATIBLE);
}

// A refused firmware leaves the transport closed, so another opener gets it.
void KesaDeviceTest::firmwareCheck()
{
    QFETCH(bool, serial);
    QFETCH(QString, firmware);
    QFETCH(int, expected);
    OpenCamera camera;
    QCOMPARE(camera.start(serial, {"--firmware", firmware}), expected);
    QCOMPARE(camera.device.isOpen(), expected == KESA_OK);
    // firmwareVersion keeps the raw value even after a refusal; toUInt with base 0 reads both
    // "0x..." and "3".
    QCOMPARE(camera.device.firmwareVersion(), firmware.toUInt(nullptr, 0));
    if (expected == KESA_OK)
        return;
    // With an acceptable firmware set, a second device with the same config opens. That could not
    // happen if the refused open had kept the transport.
    QCOMPARE(camera.simulator.control("firmware 0x30000"), QString("ok"));
    KesaDevice other;
    QVERIFY(other.prepare(camera.device.config()));
    QCOMPARE(other.open(camera.simulator.path().toUtf8().constData()), int(KESA_OK));
}

// ignored lists commands the simulator leaves unanswered: all three reset steps over USB, one over
// serial. An empty list leaves everything answered.
void KesaDeviceTest::resetOnOpen_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("ignored");
    QTest::newRow("usb: answered") << false << "";
    QTest::newRow("usb: unanswered") << false << "0x200A 0x200B 0x9005";
    QTest::newRow("serial: answered") << true << "";
    QTest::newRow("serial: one unanswered") << true << "0x200B";
}

// With reset on open the three steps follow the firmware check in order,
// whether the camera answers them or not, and the open succeeds.
void KesaDeviceTest::resetOnOpen()
{
    QFETCH(bool, serial);
    QFETCH(QString, ignored);
    OpenCamera camera;
    QVERIFY(camera.simulator.start(serial ? QStringList{"--serial"} : QStringList{}));
    QCOMPARE(camera.simulator.control("ignore " + ignored), QString("ok"));
    QVERIFY(camera.device.prepare(KesaSdkConfig{serial ? KESA_COMM_SERIAL : KESA_COMM_USB, 0, 115200, 0, 1}));
    QCOMPARE(camera.device.open(camera.simulator.path().toUtf8().constData()), int(KESA_OK));
    QCOMPARE(camera.device.commandTimeout(), 10000u);

    QList<CameraSimulator::Request> log = camera.simulator.log();
    if (serial)
        QCOMPARE(log.takeFirst().command, quint16(0x10A1));
    QList<quint16> commands;
    for (const auto &request : log)
        commands << request.command;
    // Exactly the three steps, in this order, and over USB nothing else from the open.
    QCOMPARE(commands, (QList<quint16>{0x200A, 0x200B, 0x9005}));
    // The second step, 0x200B, carries one parameter byte (12 + 1 = 13), and that byte is zero.
    QCOMPARE(log[1].totalLength, 13u);
    QCOMPARE(log[1].parameters, QByteArray(1, '\0'));
    // "ignore" with no list has the simulator answer everything again, so the next command shows
    // the device is usable after the open.
    QCOMPARE(camera.simulator.control("ignore"), QString("ok"));
    KesaDeviceInfo info{};
    QCOMPARE(camera.device.deviceInfo(&info), int(KESA_OK));
}

void KesaDeviceTest::answerLeftByAnEndedProgram_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("resetOnOpen");
    QTest::newRow("usb") << false << false;
    QTest::newRow("usb: reset on open") << false << true;
    QTest::newRow("serial") << true << false;
    QTest::newRow("serial: reset on open") << true << true;
}

// A program that sent a command and ended (was killed) before reading the
// answer leaves the answer with the camera. The next program to open the
// camera must get the answers to its own commands, at every open: taking the
// old answer for its first one would put every later answer one behind. The
// serial line is flushed before each command; the driver node hands a new
// connection empty pipes (without that the "usb" row fails).
void KesaDeviceTest::answerLeftByAnEndedProgram()
{
    QFETCH(bool, serial);
    QFETCH(bool, resetOnOpen);
    OpenCamera camera;
    QVERIFY(camera.simulator.start(serial ? QStringList{"--serial"} : QStringList{}));
    const QByteArray path = camera.simulator.path().toUtf8();

    // A bare 0x1005 block: the magic, a total length of 12 with no parameters, and the command;
    // every other byte stays zero.
    uint8_t request[KESA_BLOCK_SIZE] = {};
    kesawire::put32(request, kMagic);
    kesawire::put32(request + 4, 12);
    kesawire::put16(request + 8, 0x1005); // the information block: a data block follows
    if (serial) {
        // Serial: the line is opened raw and the block written directly, and nobody reads the
        // answer before the descriptor is closed.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const auto ended = qScopeGuard([fd] { ::close(fd); });
        termios line{};
        QVERIFY(::tcgetattr(fd, &line) == 0);
        ::cfmakeraw(&line);
        QVERIFY(::tcsetattr(fd, TCSANOW, &line) == 0);
        QCOMPARE(::write(fd, request, sizeof request), ssize_t(sizeof request));
        QTest::qWait(300); // the answer is on the line by now
    } else {
        // The driver link by hand: the block goes down to the camera, and the
        // connection ends without asking for the answer.
        using namespace cameradriverlink;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(fd >= 0);
        const auto ended = qScopeGuard([fd] { ::close(fd); });
        sockaddr_un address;
        int folderFd = -1;
        QVERIFY(nodeSocketAddress(path.toStdString(), &address, &folderFd));
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (folderFd >= 0)
            ::close(folderFd);
        QVERIFY(connected);
        uint8_t reply[kHeaderSize + 4];
        // The driver first sends a header whose result 0 grants the camera to this connection.
        QCOMPARE(::recv(fd, reply, kHeaderSize, MSG_WAITALL), ssize_t(kHeaderSize));
        QCOMPARE(getHeader(reply).result, 0u); // the camera is ours
        uint8_t write[kHeaderSize + KESA_BLOCK_SIZE];
        // A write header for one block, followed by the block itself. The driver's reply is read
        // as a header plus four more bytes.
        putHeader(write, {kWrite, 1, 0, KESA_BLOCK_SIZE});
        std::memcpy(write + kHeaderSize, request, KESA_BLOCK_SIZE);
        QCOMPARE(::send(fd, write, sizeof write, MSG_NOSIGNAL), ssize_t(sizeof write));
        QCOMPARE(::recv(fd, reply, sizeof reply, MSG_WAITALL), ssize_t(sizeof reply));
        QCOMPARE(getHeader(reply).result, 0u);
        QTest::qWait(300); // the camera has answered by now
    }
    // The camera got the 0x1005 block, so its answer is waiting unread.
    QCOMPARE(camera.simulator.commands().last(), quint16(0x1005));

    QVERIFY(camera.device.prepare(
        KesaSdkConfig{serial ? KESA_COMM_SERIAL : KESA_COMM_USB, 0, 115200, 0, uint8_t(resetOnOpen ? 1 : 0)}));
    // Three open, use and close rounds: every open must start in step, not only the first one
    // after the ended program.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QCOMPARE(camera.device.open(path.constData()), int(KESA_OK));
        KesaDeviceInfo info{};
        QCOMPARE(camera.device.deviceInfo(&info), int(KESA_OK));
        QCOMPARE(QByteArray(info.serialNumber), QByteArray("SIM0000000000001"));
        KesaDeviceSettings settings{};
        QCOMPARE(camera.device.getSettings(&settings), int(KESA_OK));
        QCOMPARE(camera.device.close(), int(KESA_OK));
    }
}

void KesaDeviceTest::informationBlock_data()
{
    QTest::addColumn<bool>("broken");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole") << false << int(KESA_OK);
    QTest::newRow("serial number past its end") << true << int(KESA_DEVICE_IO_DATA_INVALID);
}

void KesaDeviceTest::informationBlock()
{
    QFETCH(bool, broken);
    QFETCH(int, expected);
    OpenCamera camera;
    // Nineteen characters are given and the kit keeps 16. With "badinfo on" the serial number runs
    // past the block's end, and the kit refuses the block.
    QCOMPARE(camera.start(false, {"--serial-number", "ABCDEFGHIJKLMNOPQRS"}), int(KESA_OK));
    QCOMPARE(camera.simulator.control(broken ? "badinfo on" : "badinfo off"), QString("ok"));
    KesaDeviceInfo info{};
    QCOMPARE(camera.device.deviceInfo(&info), expected);
    if (!broken) {
        QCOMPARE(QByteArray(info.serialNumber), QByteArray("ABCDEFGHIJKLMNOP")); // 16 kept
        QCOMPARE(info.value1, 0x11);
        QCOMPARE(info.value2, 0x22);
    }
}

// What is written is read back, in the layout of the camera's firmware.
void KesaDeviceTest::settingsRoundTrip()
{
    // A fresh simulator for each firmware, since the settings layout follows it.
    for (const char *firmware : {"0x20000", "0x30000", "0x40000"}) {
        OpenCamera camera;
        QCOMPARE(camera.start(false, {"--firmware", firmware}), int(KESA_OK));
        KesaDeviceSettings settings{};
        QCOMPARE(camera.device.getSettings(&settings), int(KESA_OK));
        settings.setting3 = 1.25f;
        settings.percent = 77;
        settings.word1 = 0xA1B2C3D4;
        settings.extEnable = 1;
        settings.extValue1 = 0.75f;
        settings.extValue2 = 1.0f;
        settings.ext2Word = 0x1234;
        QCOMPARE(camera.device.setSettings(&settings), int(KESA_OK));
        KesaDeviceSettings back{};
        QCOMPARE(camera.device.getSettings(&back), int(KESA_OK));
        QCOMPARE(back.setting3, 1.25f);
        QCOMPARE(back.percent, quint8(77));
        QCOMPARE(back.word1, 0xA1B2C3D4u);
        // Extension values are written back only on firmware the kit counts as newer, and ext2Word
        // only from 0x40000; otherwise they read back as zero.
        const bool newer = camera.device.hasNewerFirmware();
        QCOMPARE(back.extValue1, newer ? 0.75f : 0.0f);
        QCOMPARE(back.ext2Word, quint16(camera.device.firmwareVersion() >= 0x40000 ? 0x1234 : 0));
        const auto log = camera.simulator.log();
        // The last request is the getSettings read-back, so the 0x10C1 write is second to last.
        // Its block is 46 bytes on newer firmware and 20 otherwise.
        QCOMPARE(log[log.size() - 2].command, quint16(0x10C1));
        QCOMPARE(log[log.size() - 2].dataLength, newer ? 46u : 20u);
    }
}

// 0x3021 takes an identifier and 0x3007 a data block. 0x100E, 0x3006 and 0x301E run with and
// without data, and are answered twice exactly when a block is sent.
void KesaDeviceTest::answersPerCommandShape_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("withData");
    const struct
    {
        const char *call;
        int answers;
        bool withData;
    } rows[] = {
        {"0x3021", 1, false},
        {"0x3007", 2, true},
        {"0x100E", 1, false},
        {"0x100E", 2, true},
        {"0x3006", 1, false},
        {"0x3006", 2, true},
        {"0x301E", 1, false},
        {"0x301E", 2, true},
    };
    for (const auto &row : rows) {
        const QString name = QString(row.call) + (row.withData ? " with data" : " without data");
        QTest::newRow(qPrintable("usb: " + name)) << false << row.call << row.answers << row.withData;
        QTest::newRow(qPrintable("serial: " + name)) << true << row.call << row.answers << row.withData;
    }
}

// The camera answers a command once, or twice when a data block follows its
// first answer; the kit waits for exactly those answers, so the next
// command reads its own.
void KesaDeviceTest::answersPerCommandShape()
{
    QFETCH(bool, serial);
    QFETCH(QString, call);
    QFETCH(int, answers);
    QFETCH(bool, withData);
    OpenCamera camera;
    QCOMPARE(camera.start(serial), int(KESA_OK));
    QCOMPARE(camera.simulator.control("clearlog"), QString("ok"));
    KesaDevice &device = camera.device;
    std::vector<uint8_t> bytes(24, 0x42);
    KesaData in = dataOf(bytes);
    // A null data pointer sends the command with no data block.
    const KesaData *data = withData ? &in : nullptr;
    KesaRecord24 record{};
    KesaData out{};
    int result = -1;
    if (call == "0x3021")
        result = device.cmd3021("E1", &record);
    else if (call == "0x3007")
        result = device.cmd3007(data, &record);
    else if (call == "0x100E")
        result = device.cmd100E(data);
    else if (call == "0x3006")
        result = device.cmd3006(data, &out);
    else if (call == "0x301E")
        result = device.cmd301E(data, "E1", &out);
    QCOMPARE(result, int(KESA_OK));
    if (call == "0x3021" || call == "0x3007") {
        QCOMPARE(record.word1, 1u);
        QCOMPARE(record.word2, 2u);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.bytes), 4).toHex(), QByteArray("01020304"));
    }
    if (call == "0x3006" || call == "0x301E")
        QCOMPARE(out.size, 64);

    const QList<CameraSimulator::Request> log = camera.simulator.log();
    // Exactly one request: the call sends nothing besides its own command.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].command, quint16(call.toUShort(nullptr, 16)));
    QCOMPARE(log[0].answers, answers);
    QCOMPARE(log[0].dataLength, withData ? quint32(bytes.size()) : 0u);
    KesaDeviceInfo info{};
    // This command is answered correctly only if the kit read exactly as many answers as the last
    // command got.
    QCOMPARE(device.deviceInfo(&info), int(KESA_OK));
}

void KesaDeviceTest::cmd4005GoesOnWhenOutputsRefuse_data()
{
    QTest::addColumn<bool>("serial");
    addTransportRows("0x5001 refused");
}

// 0x4005 turns the outputs off first and goes on whatever the camera says.
void KesaDeviceTest::cmd4005GoesOnWhenOutputsRefuse()
{
    QFETCH(bool, serial);
    OpenCamera camera;
    QCOMPARE(camera.start(serial), int(KESA_OK));
    QCOMPARE(camera.simulator.control("clearlog"), QString("ok"));
    // The armed failure is meant to make the 0x5001 that turns the outputs off fail. cmd4005 still
    // sends 0x4005 and returns KESA_OK.
    QCOMPARE(camera.simulator.control("fail 0x1009"), QString("ok"));
    QCOMPARE(camera.device.cmd4005(1, 2), int(KESA_OK));
    const QList<CameraSimulator::Request> log = camera.simulator.log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].command, quint16(0x5001));
    // The same output-off parameters as on close: mask 2, state 0, 1000 ms.
    QCOMPARE(log[0].parameters.toHex(), QByteArray("0200e8030000"));
    QCOMPARE(log[1].command, quint16(0x4005));
    // The two arguments of cmd4005 go out as one byte each.
    QCOMPARE(log[1].parameters.toHex(), QByteArray("0102"));
}

// Each row breaks one field of settings read from the camera. A broken field must be refused
// before anything is sent.
void KesaDeviceTest::settingsChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    QTest::newRow("valid") << "" << int(KESA_OK);
    QTest::newRow("flag above 1") << "setting1" << int(KESA_INVALID_PARAMETER);
    QTest::newRow("float at 2") << "setting3" << int(KESA_INVALID_PARAMETER);
    QTest::newRow("selector not a power of two") << "selector" << int(KESA_INVALID_PARAMETER);
    QTest::newRow("serial interface kind on usb") << "interfaceKind" << int(KESA_INVALID_PARAMETER);
    QTest::newRow("percent 0") << "percent" << int(KESA_INVALID_PARAMETER);
    QTest::newRow("extension value above 1") << "extValue1" << int(KESA_INVALID_PARAMETER);
}

void KesaDeviceTest::settingsChecks()
{
    QFETCH(QString, field);
    QFETCH(int, expected);
    OpenCamera camera;
    QCOMPARE(camera.start(false), int(KESA_OK));
    KesaDeviceSettings settings{};
    QCOMPARE(camera.device.getSettings(&settings), int(KESA_OK));
    // The extension is turned on with in-range values, so only the row's field is out of range and
    // the valid row also passes the extension checks.
    settings.extEnable = 1;
    settings.extValue1 = settings.extValue2 = 0.5f;
    if (field == "setting1")
        settings.setting1 = 2;
    else if (field == "setting3")
        settings.setting3 = 2.0f;
    else if (field == "selector")
        settings.selector = 3;
    else if (field == "interfaceKind")
        settings.interfaceKind = 6;
    else if (field == "percent")
        settings.percent = 0;
    else if (field == "extValue1")
        settings.extValue1 = 1.5f;
    const qsizetype before = camera.simulator.log().size();
    QCOMPARE(camera.device.setSettings(&settings), expected);
    // A refused set sends nothing, and a valid one sends exactly one request.
    QCOMPARE(camera.simulator.log().size(), before + (expected == KESA_OK ? 1 : 0));
}

// Templates handed out by the camera match the same subject after the
// gallery is cleared and enrolled again from stored copies.
void KesaDeviceTest::templatesMatchAfterGalleryRebuild()
{
    OpenCamera camera;
    QCOMPARE(camera.start(false), int(KESA_OK));
    QCOMPARE(camera.simulator.control("subject ada right"), QString("ok"));
    QCOMPARE(camera.simulator.control("complete"), QString("ok"));
    // The simulator reports 0.3 for templates of the captured subject; bob's compare farther than
    // 1.1.
    QCOMPARE(camera.simulator.control("distance 0.3"), QString("ok"));

    std::vector<uint8_t> stored[2] = {simtemplate::encode({"ada", simtemplate::Left}),
                                      simtemplate::encode({"ada", simtemplate::Right})};
    auto other = simtemplate::encode({"bob", simtemplate::Right});
    for (int round = 0; round < 2; ++round) {
        // A null identifier removes every enrollee, so each round rebuilds the gallery from the
        // stored copies.
        QCOMPARE(camera.device.removeEnrollee(nullptr), int(KESA_OK));
        for (auto &tpl : stored) {
            KesaData data = dataOf(tpl);
            QCOMPARE(camera.device.enrollTemplate("A1", &data), int(KESA_OK));
        }
        KesaData data = dataOf(other);
        QCOMPARE(camera.device.enrollTemplate("B2", &data), int(KESA_OK));
        float distance = 0;
        QCOMPARE(camera.device.verifyEnrollee("A1", &distance), int(KESA_OK));
        QCOMPARE(distance, 0.3f);
        QCOMPARE(camera.device.verifyEnrollee("B2", &distance), int(KESA_OK));
        QVERIFY(distance > 1.1f);
        // data still points at bob's template, which compares far from the captured subject.
        QCOMPARE(camera.device.compareTemplate(&data, &distance, false), int(KESA_OK));
        QVERIFY(distance > 1.1f);
    }
    // An unknown identifier gives KESA_GAL_ID_NOT_EXIST, and 100 bytes of 7 are refused as a
    // corrupted template.
    QCOMPARE(camera.device.removeEnrollee("C3"), int(KESA_GAL_ID_NOT_EXIST));
    auto garbage = std::vector<uint8_t>(100, 7);
    KesaData data = dataOf(garbage);
    QCOMPARE(camera.device.enrollTemplate("C3", &data), int(KESA_TPL_CORRUPTED));
    // A stored copy is exactly simtemplate::kTemplateSize bytes.
    QCOMPARE(bytesOf(stored[0]).size(), qsizetype(simtemplate::kTemplateSize));
}

// Each row makes one argument invalid: a 32-character identifier, a hyphen in one, an empty
// template, channel 5, a period of 19, or a capture option on a single-eye camera.
void KesaDeviceTest::argumentsCheckedBeforeSending_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("identifier of 32 characters") << "enrol-long";
    QTest::newRow("identifier with a hyphen") << "enrol-hyphen";
    QTest::newRow("empty template") << "enrol-empty";
    QTest::newRow("channel 5") << "channel";
    QTest::newRow("period below 20") << "period";
    QTest::newRow("capture option on a single-eye camera") << "option";
}

void KesaDeviceTest::argumentsCheckedBeforeSending()
{
    QFETCH(QString, call);
    OpenCamera camera;
    QCOMPARE(camera.start(false), int(KESA_OK));
    auto tpl = simtemplate::encode({"ada", simtemplate::Right});
    KesaData data = dataOf(tpl);
    int result = KESA_OK;
    if (call == "enrol-long")
        result = camera.device.enrollTemplate(QByteArray(32, 'a').constData(), &data);
    else if (call == "enrol-hyphen")
        result = camera.device.enrollTemplate("ab-1", &data);
    else if (call == "enrol-empty") {
        KesaData empty{0, nullptr};
        result = camera.device.enrollTemplateEx("ab1", &empty);
    } else if (call == "channel")
        result = camera.device.outputChannel(5, 0, 0);
    else if (call == "period")
        result = camera.device.outputChannelPeriodic(3, 1, 19, 100);
    else if (call == "option")
        result = camera.device.setCaptureOption(1);
    // Every call is refused with KESA_INVALID_PARAMETER, and the empty log shows the check ran
    // before anything was sent.
    QCOMPARE(result, int(KESA_INVALID_PARAMETER));
    QVERIFY(camera.simulator.log().isEmpty()); // over USB the open sends no command
}

QTEST_GUILESS_MAIN(KesaDeviceTest)
#include "tst_kesadevice.moc"
