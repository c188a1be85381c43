/*
 * Tests the simulator through the kit's raw exchanges: a capture that streams frames until it
 * completes, an aborted capture, the gallery list and identify, empty data blocks, and removal of
 * the node on exit. SimulatedCamera starts the simulator with a fixed image size, completion after
 * a fixed number of frames and a 20 ms frame interval, then opens a USB-configured device on its
 * node. A request is built by writing into device.parameters() and calling exchange with the
 * command, the parameter length and the least payload expected. Answers are read from payload(),
 * or for data blocks from the device's buffers.
 */
#include <QTest>

#include <cstring>

#include "camera/kit/kesadevice.h"
#include "camera/kit/kesawire.h"
#include "camerasimulator.h"
#include "simtemplate.h"

using namespace kesawire;

namespace {

// The image size and frame count the simulator is started with; the frame and image lengths
// checked below derive from them.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFramesToComplete = 4;

// The simulator driven through the kit's raw exchanges, the way the capture
// and gallery operations of the kit use it.
class SimulatedCamera
{
public:
    bool start(const QStringList &extra = {})
    {
        if (!simulator.start(QStringList{"--image-size", QString("%1x%2").arg(kWidth).arg(kHeight),
                                         "--complete-after", QString::number(kFramesToComplete),
                                         "--frame-interval", "20"}
                             + extra))
            return false;
        return device.prepare(KesaSdkConfig{KESA_COMM_USB, 0, 115200, 0, 0})
            && device.open(simulator.path().toUtf8().constData()) == KESA_OK;
    }

    // The count takes two bytes through put16, so level lands at offset 3 and the parameters are
    // seven bytes long; no payload is expected back.
    int startCapture()
    {
        uint8_t *p = device.parameters();
        p[0] = 1;          // mode
        put16(p + 1, 3);   // count
        p[3] = 1;          // level
        p[4] = 1;          // operation
        p[5] = 1;          // flag
        p[6] = 0;          // eye subtype
        return device.exchange(0x2009, 7, 0);
    }

    // Asks 0x200E for one status byte. On success the byte is returned; a failed exchange returns
    // its code negated instead.
    int captureStatus()
    {
        int result = device.exchange(0x200E, 0, 1);
        return result == KESA_OK ? device.payload()[0] : -result;
    }

    // KesaData only points at tpl's bytes, so tpl must live until enrollTemplate returns.
    int enrol(const char *id, const std::string &subject, uint8_t eye)
    {
        auto tpl = simtemplate::encode({subject, eye});
        KesaData data{static_cast<int32_t>(tpl.size()), tpl.data()};
        return device.enrollTemplate(id, &data);
    }

    CameraSimulator simulator;
    KesaDevice device;
};

} // namespace

class CameraSimTest : public QObject
{
    Q_OBJECT

private slots:
    void captureStreamsFramesUntilComplete_data();
    void captureStreamsFramesUntilComplete();
    void abortedCaptureHasNoTemplate();
    void galleryAndIdentify();
    void emptyDataBlockIsAnswered_data();
    void emptyDataBlockIsAnswered();
    void exitRemovesNode();
};

// Model numbers for --model, written in hex, with the number of eyes each model images; frame and
// image lengths scale with the eye count.
void CameraSimTest::captureStreamsFramesUntilComplete_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("eyes");
    QTest::newRow("single-eye") << "0xF001" << 1;
    QTest::newRow("dual-eye") << "0xF005" << 2;
}

// With a subject in front of it the camera completes after its number of
// frames, however fast they are asked for, and then hands out the result.
void CameraSimTest::captureStreamsFramesUntilComplete()
{
    QFETCH(QString, model);
    QFETCH(int, eyes);
    SimulatedCamera camera;
    QVERIFY2(camera.start({"--model", model}), qPrintable(camera.simulator.errorText()));
    // The quality pair 91 and 42 is set before the capture and read back later from 0x2011, two
    // bytes per eye.
    QCOMPARE(camera.simulator.control("subject ada left"), QString("ok"));
    QCOMPARE(camera.simulator.control("quality 91 42"), QString("ok"));
    QCOMPARE(camera.device.exchange(0x10A0, 0, 4), int(KESA_OK));
    // 0x10A0 carries the model in the 16-bit word at offset 2, which is compared with the --model
    // text read as hex.
    QCOMPARE(get16(camera.device.payload() + 2), model.toUShort(nullptr, 16));
    QCOMPARE(camera.device.exchange(0x2003, 0, 8), int(KESA_OK));
    QCOMPARE(get32(camera.device.payload()), quint32(kWidth));
    QCOMPARE(get32(camera.device.payload() + 4), quint32(kHeight));
    // 0x2003 must come before the capture; abortedCaptureHasNoTemplate shows the capture refused
    // with KESA_SE_NOT_INIT without it.
    QCOMPARE(camera.startCapture(), int(KESA_OK));

    int frames = 0;
    int status = KESA_CAPTURE_CAPTURING;
    // 50 frames is a bound, so a camera that never completes ends the loop with a failed check
    // instead of hanging.
    while (status == KESA_CAPTURE_CAPTURING && frames < 50) {
        uint32_t length = 0;
        QCOMPARE(camera.device.exchangeRead(0x200F, 0, 12, camera.device.frameBuffer(), &length), int(KESA_OK));
        const uint8_t *set = camera.device.frameBuffer().data;
        // Each frame set is a 10-byte head plus one 64x48 image per eye. The head holds a status
        // byte, a byte of 2, and width and height words. That gives 10 + 3072 = 3082 bytes for one
        // eye and 6154 for two.
        QCOMPARE(length, quint32(10 + kWidth * kHeight * eyes));
        QCOMPARE(set[1], quint8(2));
        QCOMPARE(get32(set + 2), quint32(kWidth));
        QCOMPARE(get32(set + 6), quint32(kHeight));
        status = set[0];
        ++frames;
    }
    QCOMPARE(status, int(KESA_CAPTURE_COMPLETE));
    // Exactly kFramesToComplete frames are read: the fourth one carries the complete status.
    QCOMPARE(frames, kFramesToComplete);
    QCOMPARE(camera.captureStatus(), int(KESA_CAPTURE_COMPLETE));

    // Here each eye's image keeps its own 10-byte head, so the length is (10 + 3072) × eyes: 3082
    // for one eye, 6164 for two.
    camera.device.parameters()[0] = 2;
    camera.device.parameters()[1] = 2;
    uint32_t length = 0;
    QCOMPARE(camera.device.exchangeRead(0x200C, 4, 4, camera.device.imageBuffer(0), &length), int(KESA_OK));
    QCOMPARE(length, quint32((10 + kWidth * kHeight) * eyes));
    QCOMPARE(get32(camera.device.imageBuffer(0).data + 2), quint32(kWidth));

    QCOMPARE(camera.device.exchange(0x2011, 1, 2), int(KESA_OK));
    QCOMPARE(camera.device.payloadLength(), quint32(2 * eyes));
    QCOMPARE(camera.device.payload()[0], quint8(91));
    QCOMPARE(camera.device.payload()[1], quint8(42));

    // The template handed out decodes to the subject and eye set by "subject ada left".
    QCOMPARE(camera.device.exchangeRead(0x3005, 0, 4, camera.device.templateBuffer(), &length), int(KESA_OK));
    auto identity = simtemplate::decode(camera.device.templateBuffer().data, length);
    QVERIFY(identity);
    QCOMPARE(QString::fromStdString(identity->subject), QString("ada"));
    QCOMPARE(identity->eye, quint8(simtemplate::Left));
}

void CameraSimTest::abortedCaptureHasNoTemplate()
{
    SimulatedCamera camera;
    QVERIFY2(camera.start(), qPrintable(camera.simulator.errorText()));
    QCOMPARE(camera.startCapture(), int(KESA_SE_NOT_INIT));
    QCOMPARE(camera.device.exchange(0x2003, 0, 8), int(KESA_OK));
    QCOMPARE(camera.startCapture(), int(KESA_OK));
    // With nobody in front of it the capture stays in the capturing state until the abort control.
    QCOMPARE(camera.captureStatus(), int(KESA_CAPTURE_CAPTURING)); // nobody in front of it
    QCOMPARE(camera.simulator.control("abort"), QString("ok"));
    QCOMPARE(camera.captureStatus(), int(KESA_CAPTURE_ABORTED));
    uint32_t length = 0;
    QCOMPARE(camera.device.exchangeRead(0x3005, 0, 4, camera.device.templateBuffer(), &length),
             int(KESA_TPL_UNAVAILABLE));
    QCOMPARE(length, 0u);
}

// The gallery lists its enrollees; identify finds the enrollee whose
// templates hold the captured subject's eye, at the set distance.
void CameraSimTest::galleryAndIdentify()
{
    SimulatedCamera camera;
    QVERIFY2(camera.start(), qPrintable(camera.simulator.errorText()));
    camera.device.parameters()[0] = 1;
    // An empty gallery answers KESA_GAL_EMPTY with an enrollee count of 0.
    QCOMPARE(camera.device.exchange(0x8003, 1, 16), int(KESA_GAL_EMPTY));
    QCOMPARE(get32(camera.device.payload()), 0u);

    // A1 gets two templates and B2 one, which makes two enrollees and three templates.
    QCOMPARE(camera.enrol("A1", "ada", simtemplate::Right), int(KESA_OK));
    QCOMPARE(camera.enrol("A1", "ada", simtemplate::Left), int(KESA_OK));
    QCOMPARE(camera.enrol("B2", "bob", simtemplate::Right), int(KESA_OK));
    camera.device.parameters()[0] = 1;
    QCOMPARE(camera.device.exchange(0x8003, 1, 16), int(KESA_OK));
    QCOMPARE(get32(camera.device.payload()), 2u);      // enrollees
    QCOMPARE(get32(camera.device.payload() + 4), 3u);  // templates
    // The list's byte length at offset 12 of the 0x8003 answer tells readDataBlock how much to
    // read; "A1\0B2\0" is 6 bytes.
    const uint32_t listLength = get32(camera.device.payload() + 12);
    QCOMPARE(camera.device.readDataBlock(camera.device.listBuffer(), listLength), int(KESA_OK));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(camera.device.listBuffer().data), listLength),
             QByteArray("A1\0B2\0", 6));

    QCOMPARE(camera.simulator.control("subject ada left"), QString("ok"));
    QCOMPARE(camera.simulator.control("complete"), QString("ok"));
    const struct
    {
        const char *distance;
        float maxDistance;
        uint32_t matches;
    } rounds[] = {{"0.6", 1.1f, 1}, {"1.05", 1.1f, 1}, {"1.2", 1.1f, 0}, {"0.6", 0.5f, 0}};
    for (const auto &round : rounds) {
        QCOMPARE(camera.simulator.control(QString("distance ") + round.distance), QString("ok"));
        putFloat(camera.device.parameters(), round.maxDistance);
        QCOMPARE(camera.device.exchange(0x3017, 4, 8), int(KESA_OK));
        QCOMPARE(get32(camera.device.payload()), round.matches);
        const uint32_t length = get32(camera.device.payload() + 4);
        // Each match is 36 bytes: the identifier as a terminated string from offset 0 and the
        // distance as a float at offset 32.
        QCOMPARE(length, round.matches * 36);
        if (round.matches == 0)
            continue;
        QCOMPARE(camera.device.readDataBlock(camera.device.bulkBuffer(), length), int(KESA_OK));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(camera.device.bulkBuffer().data)), QByteArray("A1"));
        QCOMPARE(getFloat(camera.device.bulkBuffer().data + 32), QString(round.distance).toFloat());
    }
}

// minPayload is the least answer payload the exchange expects. Both template commands reject an
// empty block with KESA_TPL_CORRUPTED; the settings block and 0x100D accept it.
void CameraSimTest::emptyDataBlockIsAnswered_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("parameterLength");
    QTest::addColumn<int>("minPayload");
    QTest::addColumn<int>("status");
    QTest::newRow("enrol an empty template") << 0x3018 << 7 << 4 << int(KESA_TPL_CORRUPTED);
    QTest::newRow("compare with an empty template") << 0x301B << 4 << 4 << int(KESA_TPL_CORRUPTED);
    QTest::newRow("empty settings block") << 0x10C1 << 4 << 0 << int(KESA_OK);
    QTest::newRow("empty block of 0x100D") << 0x100D << 4 << 0 << int(KESA_OK);
}

// A data block of zero bytes is announced, the first answer comes, nothing
// follows on the line: the camera answers the command as it finds the
// (empty) block and goes on serving.
void CameraSimTest::emptyDataBlockIsAnswered()
{
    QFETCH(int, command);
    QFETCH(int, parameterLength);
    QFETCH(int, minPayload);
    QFETCH(int, status);
    SimulatedCamera camera;
    QVERIFY2(camera.start(), qPrintable(camera.simulator.errorText()));
    const QString node = camera.simulator.path();

    if (command == 0x3018) {
        // Through the kit's own call, which takes a template of no bytes.
        uint8_t nothing = 0;
        KesaData empty{0, &nothing};
        QCOMPARE(camera.device.enrollTemplate("A1", &empty), status);
    } else {
        uint8_t *p = camera.device.parameters();
        // Unused parameter bytes are zeroed. The data pointer points at a real byte, though the
        // length sent is 0.
        std::memset(p, 0, std::size_t(parameterLength));
        const uint8_t nothing = 0;
        QCOMPARE(camera.device.exchangeWithData(uint16_t(command), uint32_t(parameterLength), uint32_t(minPayload),
                                                &nothing, 0),
                 status);
    }
    const QList<CameraSimulator::Request> log = camera.simulator.log();
    QVERIFY(!log.isEmpty());
    QCOMPARE(int(log.last().command), command);
    QCOMPARE(log.last().dataLength, 0u);
    // Two answers are logged: one before the empty block and one after it.
    QCOMPARE(log.last().answers, 2);

    // Still there and in step: the next command is answered.
    QCOMPARE(camera.device.exchange(0x10A0, 0, 4), int(KESA_OK));
    // Stopping the simulator also checks that it ended by itself and removed its node after
    // handling the empty block.
    camera.simulator.stop();
    QVERIFY(camera.simulator.endedByItself());
    QVERIFY(!QFileInfo::exists(node));
}

void CameraSimTest::exitRemovesNode()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    const QString node = simulator.path();
    // The node exists while the simulator runs and is gone once stop returns.
    QVERIFY(QFileInfo::exists(node));
    simulator.stop();
    QVERIFY(simulator.endedByItself());
    QVERIFY(!QFileInfo::exists(node));
}

QTEST_GUILESS_MAIN(CameraSimTest)
#include "tst_camerasim.moc"
