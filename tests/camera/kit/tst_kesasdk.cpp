/*
 * Tests the Kesa SDK's C functions against a camera simulator, checking both the SDK's return
 * codes and the commands the simulator logs. Each test starts with a freshly initialized SDK set
 * to USB (init) and ends with Kesa_Finalize and a stopped simulator (cleanup). The helpers follow
 * the order the SDK needs: scan, open, init camera, then capture. The capture callback writes into
 * a mutex-guarded CaptureRecord because it runs on the SDK's capture thread while the test thread
 * polls the record. Many tests clear the simulator log before a call and then check it is still
 * empty, which proves the call was refused before any command was sent.
 */
#include <QTest>

#include <functional>
#include <mutex>
#include <string>

#include "camera/kit/kesadevice.h"
#include "camera/kit/kesasdk.h"
#include "camera/kit/kesasdkstate.h"
#include "camerasimulator.h"
#include "simtemplate.h"

namespace {

// The simulator is started with this image size, and initCamera requires these dimensions back. A
// frame of 64 × 48 is expected to be 3072 bytes.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// What the capture callback saw, in order.
struct CaptureRecord
{
    // The lock guards every field below, since the callback writes from the capture thread while
    // the test thread reads.
    std::mutex lock;
    QList<int> statuses;   // every status passed, from status changes and frame calls
    // Holds the result codes passed through the callback's result pointer. failedPollEndsCapture
    // expects exactly one non-OK code here.
    QList<int> failures;
    int frameCalls = 0;
    int lastFrameCount = 0;
    int lastFrameSize = 0;
    KesaHandle stopOnFrame = nullptr; // when set, the first frame call stops the capture
    // Stays -1 until the callback has stopped the capture itself. After that it holds
    // Kesa_StopCapture's return code.
    int stopResult = -1;

    // Returns a copy taken under the lock, so QTRY_VERIFY can poll repeatedly without racing the
    // callback.
    QList<int> statusList()
    {
        std::lock_guard guard(lock);
        return statuses;
    }
    int frames()
    {
        std::lock_guard guard(lock);
        return frameCalls;
    }
};

// Records whichever of status, result and frames are non-null, so a single call can log several of
// them. frames[0] is read only when frames is non-null, which assumes such a call carries at least
// one image.
void recordCapture(void *context, const KesaImage *frames, int frameCount, const int *status, const int *result)
{
    auto *record = static_cast<CaptureRecord *>(context);
    KesaHandle stopNow = nullptr;
    {
        std::lock_guard guard(record->lock);
        if (status)
            record->statuses << *status;
        if (result)
            record->failures << *result;
        if (frames) {
            ++record->frameCalls;
            record->lastFrameCount = frameCount;
            record->lastFrameSize = frames[0].size;
            // stopOnFrame is read and cleared in the same locked block, so only the first frame
            // call triggers a stop.
            stopNow = record->stopOnFrame;
            record->stopOnFrame = nullptr;
        }
    }
    // The stop runs after the lock is released, so any status the stop delivers through this
    // callback can take the lock again without deadlocking on the non-recursive mutex.
    if (stopNow) {
        const int stopped = Kesa_StopCapture(stopNow);
        std::lock_guard guard(record->lock);
        record->stopResult = stopped;
    }
}

using KitCall = std::function<int(KesaHandle)>;

} // namespace

// Registers KitCall with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(KitCall)

class KesaSdkTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void argumentChecksSendNothing_data();
    void argumentChecksSendNothing();
    void configurationAndScan();
    void openTableSlots();
    void identicalCamerasAndFullTable();
    void unknownModelCountsAsDualEye();
    void captureReportsStatusChanges();
    void unavailableFramesSwitchToStatusPolling();
    void stopWithoutCaptureSendsNothing();
    void stopFromCallbackReturns();
    void stopWhileStreamingEndsThread();
    void failedPollEndsCapture();
    void resultsOfCapture();
    void galleryListAndIdentify_data();
    void galleryListAndIdentify();
    void identifyAnswerThatDisagrees();
    void codedRecordParameters_data();
    void codedRecordParameters();
    void serialTransportThroughConfiguration();
    void resultNames_data();
    void resultNames();
    void versionText();

private:
    // Returns false instead of failing, so callers can wrap it in QVERIFY2 and show the
    // simulator's error text.
    bool startCamera(const QStringList &extra = {});
    bool initCamera();
    int startCapture(CaptureRecord *record);
    void completeCapture(const QString &subject);

    // There is one simulator per test. cleanup stops it, so the next test starts a fresh one.
    CameraSimulator m_simulator;
    KesaHandle m_handle = nullptr;
};

void KesaSdkTest::init()
{
    QVERIFY(Kesa_Initialize());
    // The configuration outlives the tables; every test starts on USB.
    const KesaSdkConfig usb{KESA_COMM_USB, 0, 115200, 0, 0};
    QCOMPARE(Kesa_SetSdkConfig(&usb), int(KESA_OK));
}

// m_handle is cleared after finalizing so that no later test reuses a handle from the old tables.
void KesaSdkTest::cleanup()
{
    Kesa_Finalize();
    m_handle = nullptr;
    m_simulator.stop();
}

bool KesaSdkTest::startCamera(const QStringList &extra)
{
    // Options in extra are appended after the defaults, for example a model code.
    if (!m_simulator.start(QStringList{"--image-size", QString("%1x%2").arg(kWidth).arg(kHeight), "--complete-after",
                                       "3", "--frame-interval", "20"}
                           + extra))
        return false;
    char **names = nullptr;
    int count = 0;
    // Requires the scan to find exactly one device and opens it by its first scanned name. It
    // therefore fails if another simulator is still running.
    return Kesa_ScanDevices(&names, &count) == KESA_OK && count == 1
        && Kesa_OpenDevice(names[0], &m_handle) == KESA_OK;
}

bool KesaSdkTest::initCamera()
{
    int width = 0;
    int height = 0;
    // True only when InitCamera succeeds and reports the simulator's image size.
    return Kesa_InitCamera(m_handle, &width, &height) == KESA_OK && width == kWidth && height == kHeight;
}

int KesaSdkTest::startCapture(CaptureRecord *record)
{
    // Following the argument order probed in argumentChecksSendNothing_data, this uses mode 1,
    // count 3, level 1, operation 1 and eye 0, with recordCapture writing into record.
    return Kesa_StartCapture(m_handle, 1, 3, 1, 1, 0, 1, &recordCapture, record);
}

// Runs one capture of subject to its end.
void KesaSdkTest::completeCapture(const QString &subject)
{
    // The subject is set before capturing, so the result template later decodes to this name.
    QCOMPARE(m_simulator.control("subject " + subject), QString("ok"));
    CaptureRecord record;
    QCOMPARE(startCapture(&record), int(KESA_OK));
    QTRY_VERIFY(record.statusList().contains(KESA_CAPTURE_COMPLETE));
    // record lives on this stack frame. The stop joins the capture thread, so the callback no
    // longer touches record once this returns.
    QCOMPARE(Kesa_StopCapture(m_handle), int(KESA_OK));
}

void KesaSdkTest::argumentChecksSendNothing_data()
{
    using Call = KitCall;
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("result");
    // The template is static because the captureless lambdas below refer to it, and it must
    // outlive this function until the rows run.
    static KesaData tpl{4, reinterpret_cast<uint8_t *>(const_cast<char *>("KST1"))};
    // Builds a StartCapture call whose arguments run in the order mode, count, level, operation,
    // eye. Callback and context are null because the call is expected to be refused before capture
    // starts.
    auto capture = [](int mode, int count, int level, int operation, int eye) {
        return Call([=](KesaHandle h) { return Kesa_StartCapture(h, mode, count, level, operation, eye, 1, nullptr, nullptr); });
    };
    // A 32-character identifier is refused, whereas five-character ids such as "emp01" pass the
    // length check.
    QTest::newRow("identifier of 32") << Call([](KesaHandle h) {
        return Kesa_EnrollTemplate(h, std::string(32, 'a').c_str(), &tpl);
    }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("identifier with hyphen")
        << Call([](KesaHandle h) { return Kesa_EnrollTemplate(h, "emp-01", &tpl); }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("empty identifier")
        << Call([](KesaHandle h) { return Kesa_RemoveEnrollee(h, ""); }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("no template")
        << Call([](KesaHandle h) { return Kesa_EnrollTemplate(h, "emp01", nullptr); }) << int(KESA_INVALID_PARAMETER);
    // Counts 0 and 60001 are both refused, while startCapture's count of 3 is accepted.
    QTest::newRow("capture count 0") << capture(1, 0, 1, 1, 0) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("capture count 60001") << capture(1, 60001, 1, 1, 0) << int(KESA_INVALID_PARAMETER);
    // The default simulator reports itself as single-eye (configurationAndScan reads dual as 0),
    // so eye value 1 is refused.
    QTest::newRow("eye subtype on single eye") << capture(1, 3, 1, 1, 1) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("level 4") << capture(1, 3, 4, 1, 0) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("operation 3") << capture(1, 3, 1, 3, 0) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("mode 0") << capture(0, 3, 1, 1, 0) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("image kind 4") << Call([](KesaHandle h) {
        KesaImage *images = nullptr;
        int count = 0;
        return Kesa_GetResultImage(h, 4, 2, 0, &images, &count);
    }) << int(KESA_INVALID_PARAMETER);
    // Format 10 with compression 0 is refused, whereas format 2 with compression 0 succeeds in
    // resultsOfCapture.
    QTest::newRow("compression 0 for coded format") << Call([](KesaHandle h) {
        KesaImage *images = nullptr;
        int count = 0;
        return Kesa_GetResultImage(h, 2, 10, 0, &images, &count);
    }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("identify without count") << Call([](KesaHandle h) {
        KesaMatch *matches = nullptr;
        return Kesa_Identify(h, 1.1f, &matches, nullptr);
    }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("gallery list without count") << Call([](KesaHandle h) {
        char **ids = nullptr;
        return Kesa_GetGalleryInfo(h, &ids, nullptr, nullptr, nullptr);
    }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("list kind 0") << Call([](KesaHandle h) {
        int count = 0;
        return Kesa_Cmd8004Kind(h, 0, nullptr, &count, nullptr, nullptr);
    }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("capture option on single eye")
        << Call([](KesaHandle h) { return Kesa_SetCaptureOption(h, 1); }) << int(KESA_INVALID_PARAMETER);
    // 55999 is refused here, while configurationAndScan sets 56000 successfully.
    QTest::newRow("baud below minimum") << Call([](KesaHandle) {
        KesaSdkConfig config{KESA_COMM_SERIAL, 0, 55999, 0, 0};
        return Kesa_SetSdkConfig(&config);
    }) << int(KESA_INVALID_PARAMETER);
    QTest::newRow("unknown handle") << Call([](KesaHandle) {
        // The address of a static int is a pointer the SDK never handed out.
        static int other;
        return Kesa_InitCamera(&other, nullptr, nullptr);
    }) << int(KESA_INVALID_HANDLE);
    QTest::newRow("all-ones handle") << Call([](KesaHandle) {
        return Kesa_RemoveEnrollee(reinterpret_cast<KesaHandle>(~uintptr_t(0)), nullptr);
    }) << int(KESA_INVALID_HANDLE);
    QTest::newRow("null handle")
        << Call([](KesaHandle) { return Kesa_CloseDevice(nullptr); }) << int(KESA_INVALID_HANDLE);
}

// The camera is opened and initialized before the log is cleared. An empty log after the call
// therefore means the argument check sent no command.
void KesaSdkTest::argumentChecksSendNothing()
{
    using Call = KitCall;
    QFETCH(Call, call);
    QFETCH(int, result);
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    QCOMPARE(m_simulator.control("clearlog"), QString("ok"));
    QCOMPARE(call(m_handle), result);
    QVERIFY(m_simulator.log().isEmpty());
}

void KesaSdkTest::configurationAndScan()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    // Reads back the configuration init set: USB at 115200.
    KesaSdkConfig config{};
    QCOMPARE(Kesa_GetSdkConfig(&config), int(KESA_OK));
    QCOMPARE(config.commStandard, int(KESA_COMM_USB));
    QCOMPARE(config.baudRate, 115200);

    // The same USB configuration keeps the open device.
    config.resetOnOpen = 1;
    QCOMPARE(Kesa_SetSdkConfig(&config), int(KESA_OK));
    // 9 is a sentinel, so the check proves the SDK overwrote dual.
    uint8_t dual = 9;
    QCOMPARE(Kesa_IsDualEyeDevice(m_handle, &dual), int(KESA_OK));
    QCOMPARE(dual, uint8_t(0));

    // Switching to serial closes it; a scan is then refused.
    KesaSdkConfig serial{KESA_COMM_SERIAL, 0, 56000, 0, 0};
    QCOMPARE(Kesa_SetSdkConfig(&serial), int(KESA_OK));
    QCOMPARE(Kesa_IsDualEyeDevice(m_handle, &dual), int(KESA_INVALID_HANDLE));
    char **names = nullptr;
    int count = 0;
    QCOMPARE(Kesa_ScanDevices(&names, &count), int(KESA_UNSUPPORTED_COMMAND));
    QVERIFY(names == nullptr);
}

void KesaSdkTest::openTableSlots()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    KesaDeviceInfo info{};
    QCOMPARE(Kesa_GetDeviceInfo(m_handle, &info), int(KESA_OK));
    QCOMPARE(QString(info.modelName), QString("Lumavisor Q7780"));

    // The bare model name opens the same camera again: the open handle comes back.
    KesaHandle again = nullptr;
    // The bare model name matches in any letter case. Opening an open device returns
    // DEVICE_ALREADY_OPEN together with the existing handle.
    QCOMPARE(Kesa_OpenDevice("lumavisor q7780", &again), int(KESA_DEVICE_ALREADY_OPEN));
    QCOMPARE(again, m_handle);
    KesaHandle none = nullptr;
    // With only one camera present, a "#2" suffix finds nothing.
    QCOMPARE(Kesa_OpenDevice("Lumavisor Q7780 #2", &none), int(KESA_DEVICE_NOT_FOUND));

    QCOMPARE(Kesa_CloseDevice(m_handle), int(KESA_OK));
    // A second close of the same handle fails, as does any other use of it.
    QCOMPARE(Kesa_CloseDevice(m_handle), int(KESA_INVALID_HANDLE));
    QCOMPARE(Kesa_InitCamera(m_handle, nullptr, nullptr), int(KESA_INVALID_HANDLE));
}

void KesaSdkTest::identicalCamerasAndFullTable()
{
    // Three identical simulators are named with suffixes "#1" to "#3" in scan order.
    CameraSimulator second;
    CameraSimulator third;
    QVERIFY2(m_simulator.start(), qPrintable(m_simulator.errorText()));
    QVERIFY2(second.start(), qPrintable(second.errorText()));
    QVERIFY2(third.start(), qPrintable(third.errorText()));
    char **names = nullptr;
    int count = 0;
    QCOMPARE(Kesa_ScanDevices(&names, &count), int(KESA_OK));
    QCOMPARE(count, 3);
    QCOMPARE(QString(names[0]), QString("Lumavisor Q7780 #1"));
    QCOMPARE(QString(names[2]), QString("Lumavisor Q7780 #3"));

    KesaHandle first = nullptr;
    KesaHandle other = nullptr;
    QCOMPARE(Kesa_OpenDevice("Lumavisor Q7780 #1", &first), int(KESA_OK));
    QCOMPARE(Kesa_OpenDevice("Lumavisor Q7780 #2", &other), int(KESA_OK));
    QVERIFY(first != other);
    KesaHandle refused = nullptr;
    // The table takes two open devices. The third open is refused and leaves the out pointer null.
    QCOMPARE(Kesa_OpenDevice("Lumavisor Q7780 #3", &refused), int(KESA_TOO_MANY_OPEN_DEVICES));
    QVERIFY(refused == nullptr);
    // A closed slot takes the bare model name, which means the last camera.
    QCOMPARE(Kesa_CloseDevice(first), int(KESA_OK));
    // With a slot free, the bare model name opens the last scanned camera, which is checked
    // through third.wasOpened().
    QCOMPARE(Kesa_OpenDevice("Lumavisor Q7780", &refused), int(KESA_OK));
    QVERIFY(third.wasOpened());

    // A camera that is gone leaves the table at the next scan.
    QCOMPARE(second.control("unplug"), QString("ok"));
    QCOMPARE(Kesa_ScanDevices(&names, &count), int(KESA_OK));
    QCOMPARE(count, 2);
    QCOMPARE(Kesa_InitCamera(other, nullptr, nullptr), int(KESA_INVALID_HANDLE));
    QCOMPARE(Kesa_InitCamera(refused, nullptr, nullptr), int(KESA_OK));
}

void KesaSdkTest::unknownModelCountsAsDualEye()
{
    // The simulator reports a model code the SDK does not know.
    QVERIFY2(startCamera({"--model", "0xF014"}), qPrintable(m_simulator.errorText()));
    KesaDeviceInfo info{};
    // The call returns UNKNOWN_DEVICE yet still fills info with a placeholder name and kindFlags
    // of -1.
    QCOMPARE(Kesa_GetDeviceInfo(m_handle, &info), int(KESA_UNKNOWN_DEVICE));
    QCOMPARE(QString(info.modelName), QString("Undefined Device"));
    QCOMPARE(info.kindFlags, -1);
    uint8_t dual = 0;
    QCOMPARE(Kesa_IsDualEyeDevice(m_handle, &dual), int(KESA_OK));
    // An unknown model is reported as dual-eye.
    QCOMPARE(dual, uint8_t(1));
}

void KesaSdkTest::captureReportsStatusChanges()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    QCOMPARE(m_simulator.control("subject alice"), QString("ok"));
    CaptureRecord record;
    QCOMPARE(startCapture(&record), int(KESA_OK));
    QTRY_VERIFY(record.statusList().contains(KESA_CAPTURE_COMPLETE));
    // The capture has ended by itself; the stop still tells the camera.
    QCOMPARE(Kesa_StopCapture(m_handle), int(KESA_OK));
    // Comparing the whole list checks that each status arrives exactly once and in this order. The
    // frame count uses >= because how many frames arrive depends on timing.
    QCOMPARE(record.statusList(), (QList<int>{KESA_CAPTURE_CAPTURING, KESA_CAPTURE_COMPLETE}));
    QVERIFY(record.failures.isEmpty());
    QVERIFY(record.frames() >= 1);
    QCOMPARE(record.lastFrameCount, 1);
    QCOMPARE(record.lastFrameSize, kWidth * kHeight);
}

void KesaSdkTest::unavailableFramesSwitchToStatusPolling()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    CaptureRecord record;
    QCOMPARE(startCapture(&record), int(KESA_OK));
    QTRY_VERIFY(record.frames() >= 2);
    // After at least two frames, the simulator starts refusing the command given in the fail
    // control.
    QCOMPARE(m_simulator.control("fail 0x1009"), QString("ok"));
    // From the refused frame poll on the thread asks for the status only.
    QTRY_VERIFY(m_simulator.commands().contains(0x200E));
    QCOMPARE(m_simulator.control("complete"), QString("ok"));
    QTRY_VERIFY(record.statusList().contains(KESA_CAPTURE_COMPLETE));
    QCOMPARE(Kesa_StopCapture(m_handle), int(KESA_OK));
    const QList<quint16> commands = m_simulator.commands();
    const qsizetype firstStatusPoll = commands.indexOf(0x200E);
    // Once 0x200E first appears in the command log, 0x200F never follows, so the thread does not
    // go back to frame polling.
    QVERIFY(!commands.mid(firstStatusPoll).contains(0x200F));
    // Refused frames end neither the capture nor the status sequence: no failure is reported, and
    // the capture still completes.
    QVERIFY(record.failures.isEmpty());
    QCOMPARE(record.statusList(), (QList<int>{KESA_CAPTURE_CAPTURING, KESA_CAPTURE_COMPLETE}));
}

void KesaSdkTest::stopWithoutCaptureSendsNothing()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    // Before InitCamera, a stop returns SE_NOT_INIT. After init but without a capture, it returns
    // STARTSTOP_CAPTURE_FAILED and sends nothing.
    QCOMPARE(Kesa_StopCapture(m_handle), int(KESA_SE_NOT_INIT));
    QVERIFY(initCamera());
    QCOMPARE(m_simulator.control("clearlog"), QString("ok"));
    QCOMPARE(Kesa_StopCapture(m_handle), int(KESA_SE_STARTSTOP_CAPTURE_FAILED));
    QVERIFY(m_simulator.log().isEmpty());
}

void KesaSdkTest::stopFromCallbackReturns()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    CaptureRecord record;
    // The callback stops the capture from inside the capture thread on its first frame. The stop
    // must return rather than wait on its own thread.
    record.stopOnFrame = m_handle;
    QCOMPARE(startCapture(&record), int(KESA_OK));
    // Index 1 of the status list is polled, with -1 meaning "not yet", until the aborted status
    // follows CAPTURING.
    QTRY_COMPARE(record.statusList().value(1, -1), int(KESA_CAPTURE_ABORTED));
    QCOMPARE(record.stopResult, int(KESA_OK));
    // The thread is gone: no capture runs any more.
    QCOMPARE(Kesa_StopCapture(m_handle), int(KESA_SE_STARTSTOP_CAPTURE_FAILED));
    QCOMPARE(record.statusList(), (QList<int>{KESA_CAPTURE_CAPTURING, KESA_CAPTURE_ABORTED}));
}

void KesaSdkTest::stopWhileStreamingEndsThread()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    CaptureRecord record;
    QCOMPARE(startCapture(&record), int(KESA_OK));
    // The stop is sent only after three frames, while frames are still streaming.
    QTRY_VERIFY(record.frames() >= 3);
    QCOMPARE(Kesa_StopCapture(m_handle), int(KESA_OK));
    // Joined: the final status is in before the stop returned, and no frame follows.
    QCOMPARE(record.statusList(), (QList<int>{KESA_CAPTURE_CAPTURING, KESA_CAPTURE_ABORTED}));
    QCOMPARE(m_simulator.commands().last(), quint16(0x200A));
}

void KesaSdkTest::failedPollEndsCapture()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    CaptureRecord record;
    QCOMPARE(startCapture(&record), int(KESA_OK));
    QTRY_VERIFY(record.frames() >= 1);
    // Unplugging mid-capture makes a poll fail. The capture then ends with ABORTED and exactly one
    // non-OK result code.
    QCOMPARE(m_simulator.control("unplug"), QString("ok"));
    QTRY_COMPARE(record.statusList().value(1, -1), int(KESA_CAPTURE_ABORTED));
    // The lock is taken directly because failures has no locking accessor.
    std::lock_guard guard(record.lock);
    QCOMPARE(record.failures.size(), 1);
    QVERIFY(record.failures.first() != KESA_OK);
}

void KesaSdkTest::resultsOfCapture()
{
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    // Sets the quality scores the simulator reports for the next capture: 91 and 72.
    QCOMPARE(m_simulator.control("quality 91 72"), QString("ok"));
    completeCapture("alice");

    KesaImage *images = nullptr;
    int count = 0;
    // Image kind 2, format 2 and compression 0 return one image of width × height bytes, the same
    // size as the streamed frames.
    QCOMPARE(Kesa_GetResultImage(m_handle, 2, 2, 0, &images, &count), int(KESA_OK));
    QCOMPARE(count, 1);
    QCOMPARE(images[0].width, kWidth);
    QCOMPARE(images[0].height, kHeight);
    QCOMPARE(images[0].size, kWidth * kHeight);
    QCOMPARE(int(images[0].imageKind), 2);

    KesaQuality *quality = nullptr;
    QCOMPARE(Kesa_GetResultQuality(m_handle, &quality, &count), int(KESA_OK));
    QCOMPARE(count, 1);
    QCOMPARE(int(quality[0].score1), 91);
    QCOMPARE(int(quality[0].score2), 72);

    KesaData tpl{};
    QCOMPARE(Kesa_GetResultTemplate(m_handle, &tpl), int(KESA_OK));
    // The template bytes decode to the subject that was set before capturing.
    const auto identity = simtemplate::decode(tpl.data, static_cast<std::size_t>(tpl.size));
    QVERIFY(identity.has_value());
    QCOMPARE(QString::fromStdString(identity->subject), QString("alice"));
}

void KesaSdkTest::galleryListAndIdentify_data()
{
    // Identify is called with threshold 1.1. A distance of 1.5 exceeds it and gives no match. A
    // distance of 0.4 gives no match when alice is not enrolled. A distance of 1.05 matches every
    // id alice was enrolled under, here e1 and e3.
    QTest::addColumn<QStringList>("aliceIds");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QStringList>("matches");
    QTest::newRow("no match, too far") << QStringList{"e1"} << "1.5" << QStringList{};
    QTest::newRow("no match, not enrolled") << QStringList{} << "0.4" << QStringList{};
    QTest::newRow("one match") << QStringList{"e1"} << "0.4" << QStringList{"e1"};
    QTest::newRow("several matches") << QStringList{"e1", "e3"} << "1.05" << QStringList{"e1", "e3"};
}

void KesaSdkTest::galleryListAndIdentify()
{
    QFETCH(QStringList, aliceIds);
    QFETCH(QString, distance);
    QFETCH(QStringList, matches);
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));

    char **ids = nullptr;
    // The -1 sentinels prove that an empty gallery sets count and value1 to 0 while returning
    // GAL_EMPTY.
    int count = -1;
    int value1 = -1;
    QCOMPARE(Kesa_GetGalleryInfo(m_handle, &ids, &count, &value1, nullptr), int(KESA_GAL_EMPTY));
    QCOMPARE(count, 0);
    QCOMPARE(value1, 0);

    // bob is always enrolled as e2, so the gallery is never empty and no match on bob is expected.
    QStringList enrolled{"e2"};
    std::vector<uint8_t> bob = simtemplate::encode({"bob", simtemplate::Right});
    KesaData bobData{static_cast<int32_t>(bob.size()), bob.data()};
    QCOMPARE(Kesa_EnrollTemplate(m_handle, "e2", &bobData), int(KESA_OK));
    std::vector<uint8_t> alice = simtemplate::encode({"alice", simtemplate::Right});
    KesaData aliceData{static_cast<int32_t>(alice.size()), alice.data()};
    for (const QString &id : aliceIds) {
        QCOMPARE(Kesa_EnrollTemplate(m_handle, id.toLatin1().constData(), &aliceData), int(KESA_OK));
        enrolled << id;
    }
    QCOMPARE(Kesa_GetGalleryInfo(m_handle, &ids, &count, nullptr, nullptr), int(KESA_OK));
    QStringList listed;
    for (int i = 0; i < count; ++i)
        listed << QString(ids[i]);
    // The listing is compared with the sorted ids, so the SDK must list them in order, for example
    // e1, e2, e3.
    enrolled.sort();
    QCOMPARE(listed, enrolled);

    QVERIFY(initCamera());
    QCOMPARE(m_simulator.control("distance " + distance), QString("ok"));
    completeCapture("alice");
    // When nothing matches, found must still point at untouched, so the SDK leaves the output
    // pointer alone on a zero count.
    KesaMatch untouched{};
    KesaMatch *found = &untouched;
    count = -1;
    QCOMPARE(Kesa_Identify(m_handle, 1.1f, &found, &count), int(KESA_OK));
    QCOMPARE(count, int(matches.size()));
    if (matches.isEmpty()) {
        QCOMPARE(found, &untouched);
        return;
    }
    QStringList matched;
    for (int i = 0; i < count; ++i) {
        matched << QString(found[i].enrolleeId);
        // Each match carries the distance the simulator was told to report.
        QCOMPARE(found[i].distance, distance.toFloat());
    }
    QCOMPARE(matched, matches);
}

// A match count that the data length does not cover fails identify; the
// bytes the camera sent with it do not reach the next command.
void KesaSdkTest::identifyAnswerThatDisagrees()
{
    // alice is enrolled as e1 and captured, so a normal identify returns one match.
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    std::vector<uint8_t> alice = simtemplate::encode({"alice", simtemplate::Right});
    KesaData aliceData{static_cast<int32_t>(alice.size()), alice.data()};
    QCOMPARE(Kesa_EnrollTemplate(m_handle, "e1", &aliceData), int(KESA_OK));
    QVERIFY(initCamera());
    completeCapture("alice");

    QCOMPARE(m_simulator.control("miscount"), QString("ok"));
    KesaMatch *found = nullptr;
    int count = -1;
    // The first identify fails because its match count disagrees with the data length. The second
    // succeeds with e1, which shows the leftover bytes were discarded rather than read as the next
    // answer.
    QCOMPARE(Kesa_Identify(m_handle, 1.1f, &found, &count), int(KESA_DEVICE_IO_DATA_INVALID));
    QCOMPARE(Kesa_Identify(m_handle, 1.1f, &found, &count), int(KESA_OK));
    QCOMPARE(count, 1);
    QCOMPARE(QString(found[0].enrolleeId), QString("e1"));
}

void KesaSdkTest::codedRecordParameters_data()
{
    QTest::addColumn<int>("imageKind");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("compression");
    QTest::addColumn<QByteArray>("parameters");
    // record kind, image kind, format, method, value (4), eye, nine 0xFF
    QTest::newRow("raw VGA") << 2 << 2 << 0 << QByteArray::fromHex("020202020000000000ffffffffffffffffff");
    // Image kind, format and compression for this row match the byte layout described above.
    QTest::newRow("coded size 2560") << 0x1008 << 10 << 50
                                     << QByteArray::fromHex("02070a03000a000000ffffffffffffffffff");
}

void KesaSdkTest::codedRecordParameters()
{
    QFETCH(int, imageKind);
    QFETCH(int, format);
    QFETCH(int, compression);
    QFETCH(QByteArray, parameters);
    QVERIFY2(startCamera(), qPrintable(m_simulator.errorText()));
    QVERIFY(initCamera());
    completeCapture("alice");
    // The log is cleared after the capture, so exactly one command, the record request, is
    // expected.
    QCOMPARE(m_simulator.control("clearlog"), QString("ok"));
    KesaData record{};
    QCOMPARE(Kesa_GetResultIsoImage(m_handle, 2, format, imageKind, static_cast<uint8_t>(compression), 0, &record),
             int(KESA_OK));
    QVERIFY(record.size > 0 && record.data != nullptr);
    // Coded records are read into the bulk buffer, not over the result images.
    QCOMPARE(record.data, kesaDeviceOf(m_handle)->bulkBuffer().data);
    const QList<CameraSimulator::Request> log = m_simulator.log();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].command, quint16(0x2014));
    QCOMPARE(log[0].parameters, parameters);

    // Record kind 1 takes uncropped or VGA images only; coded sizes need format 10.
    QCOMPARE(Kesa_GetResultIsoImage(m_handle, 1, 2, 3, 0, 0, &record), int(KESA_INVALID_PARAMETER));
    QCOMPARE(Kesa_GetResultIsoImage(m_handle, 2, 2, 0x1007, 0, 0, &record), int(KESA_INVALID_PARAMETER));
    // An eye value of 3 is refused.
    QCOMPARE(Kesa_GetResultIsoImage(m_handle, 2, 2, 2, 0, 3, &record), int(KESA_INVALID_PARAMETER));
    KesaData *blocks = nullptr;
    int count = 0;
    // A null argument is refused. The log still holding one entry shows that none of these refused
    // calls sent a command.
    QCOMPARE(Kesa_GetResultImageEx(m_handle, 2, 2, 0, nullptr, &blocks, &count), int(KESA_INVALID_PARAMETER));
    QCOMPARE(m_simulator.log().size(), 1);
}

void KesaSdkTest::serialTransportThroughConfiguration()
{
    // The simulator is started in serial mode.
    QVERIFY2(m_simulator.start({"--serial", "--image-size", "64x48"}), qPrintable(m_simulator.errorText()));
    const KesaSdkConfig serial{KESA_COMM_SERIAL, 0, 115200, 0, 0};
    QCOMPARE(Kesa_SetSdkConfig(&serial), int(KESA_OK));
    // Under serial the scan is unsupported, so the device is opened by its path.
    QCOMPARE(Kesa_OpenDevice(m_simulator.path().toLocal8Bit().constData(), &m_handle), int(KESA_OK));
    KesaDeviceInfo info{};
    QCOMPARE(Kesa_GetDeviceInfo(m_handle, &info), int(KESA_OK));
    QCOMPARE(QString(info.modelName), QString("Lumavisor Q7780"));
    QVERIFY(initCamera());
    // A different speed closes the device.
    const KesaSdkConfig faster{KESA_COMM_SERIAL, 0, 230400, 0, 0};
    // Changing only the baud rate is enough to close the open device.
    QCOMPARE(Kesa_SetSdkConfig(&faster), int(KESA_OK));
    QCOMPARE(Kesa_InitCamera(m_handle, nullptr, nullptr), int(KESA_INVALID_HANDLE));
}

void KesaSdkTest::resultNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("ok") << 0 << "KESA_OK";
    QTest::newRow("invalid handle") << 14 << "KESA_INVALID_HANDLE";
    QTest::newRow("unexpected") << 255 << "KESA_UNEXPECTED_ERROR";
    QTest::newRow("right frame") << 0x3007 << "KESA_SE_RIGHT_FRAME_UNQUALIFIED";
    QTest::newRow("id not in gallery") << 0x4005 << "KESA_GAL_ID_NOT_EXIST";
    QTest::newRow("algorithm not init") << 0x6003 << "KESA_ALG_NOT_INIT";
    // Codes outside the table are formatted in hexadecimal, for example 24 becomes "Error Code:
    // 0x18".
    QTest::newRow("unlisted") << 0x1234 << "Error Code: 0x1234";
    QTest::newRow("unlisted between") << 24 << "Error Code: 0x18";
}

void KesaSdkTest::resultNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(QString(Kesa_GetResultName(code)), name);
}

void KesaSdkTest::versionText()
{
    char small[10];
    int size = sizeof small;
    // A 10-byte buffer is too small. The SDK reports the size it needs, which is over 10.
    QCOMPARE(Kesa_GetSdkVersion(small, &size), int(KESA_NOT_ENOUGH_BUFFER));
    QVERIFY(size > 10);
    std::vector<char> text(static_cast<std::size_t>(size));
    const int needed = size;
    QCOMPARE(Kesa_GetSdkVersion(text.data(), &size), int(KESA_OK));
    // Given exactly the needed size, the call succeeds and sets size one lower: the text length
    // without its terminator.
    QCOMPARE(size, needed - 1);
    QVERIFY(QString(text.data()).startsWith("Lumavisor SDK version 3.2.8.\n"));
    QCOMPARE(Kesa_GetSdkVersionNumber(), 0x03020008);
}

QTEST_GUILESS_MAIN(KesaSdkTest)
#include "tst_kesasdk.moc"
