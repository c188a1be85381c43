/*
 * Exercises the camera helper layer against one or more simulated cameras: opening and reopening,
 * missing and busy cameras, the hook run after an open, the kit error texts and the owning copy
 * helpers. Each test starts CameraSimulator instances, calls the global helpers (openCamera,
 * initCamera, stopCapture, closeCamera) and then compares results with the commands each simulator
 * logged. The helpers keep global state, namely the open handle, lastKitResult and
 * cameraOpenedCallback. cleanup resets all of it after every test, and each test relies on that to
 * start from a closed camera with no hook.
 */
#include <QTest>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "camera/kesacopy.h"
#include "camera/kesaexcept.h"
#include "camera/kesautil.h"
#include "camera/kiterrortext.h"
#include "camera/kit/kesasdk.h"
#include "camerasimulator.h"
#include "lockingprocess.h"

namespace {

// Command codes as the simulator logs them; a camera that was opened and then closed again ends
// its log with kCmdChannel, which several tests check.
constexpr quint16 kCmdInformation = 0x1005;
constexpr quint16 kCmdChannel = 0x5001;

// Written by the hooks below, so a test can see how often cameraOpenedCallback ran and which
// handle was current while it ran; cleanup zeroes both.
int hookCalls = 0;
KesaHandle handleSeenByHook = nullptr;

void countingHook()
{
    ++hookCalls;
    // Reading the handle inside the hook shows whether openCamera has stored the handle before it
    // calls back.
    handleSeenByHook = getCameraHandle();
}

void failingHook()
{
    ++hookCalls;
    // Throws out of the hook so the test can check that openCamera passes the failure on and
    // leaves no handle behind.
    throw std::runtime_error("gallery failed");
}

int completeCalls = 0;
// Capture callback with the kit's signature; only the status pointer is read, and only a non-null
// status equal to KESA_CAPTURE_COMPLETE is counted, so other notifications leave completeCalls
// alone.
void noteCapture(void *, const KesaImage *, int, const int *status, const int *)
{
    if (status && *status == KESA_CAPTURE_COMPLETE)
        ++completeCalls;
}

} // namespace

class KesaUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void noCamera();
    void firstSingleEyeCameraIsOpened();
    void onlyDualEyeCannotBeInitialised();
    void cameraHeldElsewhereIsBusy();
    void openedHookRunsAndItsFailureCloses();
    void openCameraKeepsOrReopens_data();
    void openCameraKeepsOrReopens();
    void reopensAfterReplug();
    void stopWithoutCaptureKeepsCamera();
    void wireSequenceOfOneCameraUse();
    void kitErrorTexts_data();
    void kitErrorTexts();
    void kesaExceptText();
    void copiesOwnTheirBytes();
};

// Runs after every test: closes any open camera and restores the helper globals, so a leftover
// handle, hook or lastKitResult cannot make the next test's openCamera keep a camera or run an old
// hook.
void KesaUtilTest::cleanup()
{
    closeCamera();
    cameraOpenedCallback = nullptr;
    lastKitResult = KESA_OK;
    hookCalls = 0;
    handleSeenByHook = nullptr;
}

// With no simulator running, the helpers report absence through result codes rather than
// exceptions, and lastKitResult ends up holding KESA_DEVICE_NOT_OPEN.
void KesaUtilTest::noCamera()
{
    QVERIFY(!isCameraPresent());
    QCOMPARE(openCamera(), int(KESA_DEVICE_NOT_FOUND));
    QVERIFY(getCameraHandle() == nullptr);
    QCOMPARE(stopCapture(), int(KESA_DEVICE_NOT_OPEN));
    clearCameraState();
    QCOMPARE(lastKitResult, int(KESA_DEVICE_NOT_OPEN));
}

// Two cameras are present and the dual-eye one is found first; openCamera must skip it and keep
// the single-eye camera, whose model name the device info then reports.
void KesaUtilTest::firstSingleEyeCameraIsOpened()
{
    // The dual-eye model's node sorts first in the camera folder.
    CameraSimulator dual;
    CameraSimulator single;
    QVERIFY2(dual.start({"--model", "0xB018"}), qPrintable(dual.errorText()));
    QVERIFY2(single.start({"--model", "0xF001"}), qPrintable(single.errorText()));
    QVERIFY(isCameraPresent());

    QCOMPARE(openCamera(), int(KESA_OK));
    QVERIFY(getCameraHandle() != nullptr);
    KesaDeviceInfo info{};
    QCOMPARE(Kesa_GetDeviceInfo(getCameraHandle(), &info), int(KESA_OK));
    QCOMPARE(QString(info.modelName), QString("Lumavisor Q7780"));
    // The dual-eye camera was opened, asked and closed again.
    const QList<quint16> dualCommands = dual.commands();
    QVERIFY(dualCommands.contains(kCmdInformation));
    QCOMPARE(dualCommands.last(), kCmdChannel);
    QVERIFY(single.commands().contains(0x2003));
}

// When the only camera is dual-eye, openCamera throws a runtime_error instead of returning a code,
// and no handle is left.
void KesaUtilTest::onlyDualEyeCannotBeInitialised()
{
    CameraSimulator dual;
    QVERIFY2(dual.start({"--model", "0xF005"}), qPrintable(dual.errorText()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, openCamera());
    // The open is repeated here to read the message text of the exception.
    try {
        openCamera();
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString(error.what()), QString("Cannot initialize camera."));
    }
    QVERIFY(getCameraHandle() == nullptr);
}

void KesaUtilTest::cameraHeldElsewhereIsBusy()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    // holder locks the simulator's device path from another process, as isLocked confirms, so
    // every camera openCamera finds is held elsewhere.
    LockingProcess holder(simulator.path().toLocal8Bit());
    QVERIFY(holder.isLocked());
    try {
        openCamera();
        QFAIL("a held camera was opened");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QString(error.what()), QString("All cameras are busied."));
    }
    QVERIFY(getCameraHandle() == nullptr);
}

void KesaUtilTest::openedHookRunsAndItsFailureCloses()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    // The hook runs once per successful open, and at that point getCameraHandle already returns
    // the new handle.
    cameraOpenedCallback = &countingHook;
    QCOMPARE(openCamera(), int(KESA_OK));
    QCOMPARE(hookCalls, 1);
    QVERIFY(handleSeenByHook != nullptr);
    QCOMPARE(handleSeenByHook, getCameraHandle());

    // A time-out result makes the next openCamera open afresh instead of keeping the handle, so
    // the hook runs a second time.
    lastKitResult = KESA_DEVICE_IO_TIMEOUT; // force a fresh open
    cameraOpenedCallback = &failingHook;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, openCamera());
    QCOMPARE(hookCalls, 2);
    QVERIFY(getCameraHandle() == nullptr);
    // A throwing hook still leads to the camera being closed: the last command sent is kCmdChannel
    // and the handle is null.
    QCOMPARE(simulator.commands().last(), kCmdChannel);
}

// Each row pairs a previous kit result with whether openCamera must reopen: success and the
// start/stop failure keep the open camera, while time-outs, stale handles and invalid data force a
// fresh open.
void KesaUtilTest::openCameraKeepsOrReopens_data()
{
    QTest::addColumn<int>("lastResult");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("no capture running") << int(KESA_SE_STARTSTOP_CAPTURE_FAILED) << false;
    QTest::newRow("ok") << int(KESA_OK) << false;
    QTest::newRow("time-out") << int(KESA_DEVICE_IO_TIMEOUT) << true;
    QTest::newRow("stale handle") << int(KESA_INVALID_HANDLE) << true;
    QTest::newRow("data invalid") << int(KESA_DEVICE_IO_DATA_INVALID) << true;
}

void KesaUtilTest::openCameraKeepsOrReopens()
{
    QFETCH(int, lastResult);
    QFETCH(bool, reopened);
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    QCOMPARE(openCamera(), int(KESA_OK));
    // Clearing the log means wasOpened reports only an open made after this point.
    QCOMPARE(simulator.control("clearlog"), QString("ok"));
    // openCamera decides from lastKitResult whether the current handle can be kept.
    lastKitResult = lastResult;
    QCOMPARE(openCamera(), int(KESA_OK));
    QCOMPARE(simulator.wasOpened(), reopened);
    QVERIFY(getCameraHandle() != nullptr);
}

void KesaUtilTest::reopensAfterReplug()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    QCOMPARE(openCamera(), int(KESA_OK));
    // Once the device is gone, initCamera fails on the handle still held; after the replug,
    // openCamera opens again and initCamera succeeds.
    QCOMPARE(simulator.control("unplug"), QString("ok"));
    QVERIFY(!isCameraPresent());
    QVERIFY(initCamera() != KESA_OK);
    QVERIFY(simulator.control("replug").startsWith("ok"));
    QVERIFY(isCameraPresent());
    QCOMPARE(openCamera(), int(KESA_OK));
    QCOMPARE(initCamera(), int(KESA_OK));
}

void KesaUtilTest::stopWithoutCaptureKeepsCamera()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    QCOMPARE(openCamera(), int(KESA_OK));
    // Stopping when no capture runs gives KESA_SE_STARTSTOP_CAPTURE_FAILED, and that result must
    // not cost the camera its initialisation.
    QCOMPARE(stopCapture(), int(KESA_SE_STARTSTOP_CAPTURE_FAILED));
    // Still initialised: a deinitialised camera would answer "not initialised".
    QCOMPARE(Kesa_StopCapture(getCameraHandle()), int(KESA_SE_STARTSTOP_CAPTURE_FAILED));
    // That result, left in lastKitResult, keeps the handle on the next openCamera, as in the first
    // keep row.
    QCOMPARE(openCamera(), int(KESA_OK));
}

// Runs one whole use of the camera (open, capture until complete, fetch image, quality and
// template, identify) and checks the commands the simulator received, in order.
void KesaUtilTest::wireSequenceOfOneCameraUse()
{
    CameraSimulator simulator;
    // Small images plus the --complete-after and --frame-interval options keep the capture short
    // enough to finish within QTRY_COMPARE's wait.
    QVERIFY2(simulator.start({"--image-size", "64x48", "--complete-after", "2", "--frame-interval", "20"}),
             qPrintable(simulator.errorText()));
    QCOMPARE(simulator.control("subject alice"), QString("ok"));
    QCOMPARE(openCamera(), int(KESA_OK));
    completeCalls = 0;
    QCOMPARE(Kesa_StartCapture(getCameraHandle(), 1, 3, 1, 1, 0, 1, &noteCapture, nullptr), int(KESA_OK));
    // QTRY_COMPARE keeps processing events until the callback has counted one completion or the
    // default timeout runs out.
    QTRY_COMPARE(completeCalls, 1);
    KesaImage *images = nullptr;
    KesaQuality *quality = nullptr;
    int count = 0;
    KesaData tpl{};
    KesaMatch *matches = nullptr;
    QCOMPARE(Kesa_GetResultImage(getCameraHandle(), 2, 2, 0, &images, &count), int(KESA_OK));
    QCOMPARE(Kesa_GetResultQuality(getCameraHandle(), &quality, &count), int(KESA_OK));
    QCOMPARE(Kesa_GetResultTemplate(getCameraHandle(), &tpl), int(KESA_OK));
    QCOMPARE(Kesa_Identify(getCameraHandle(), 1.1f, &matches, &count), int(KESA_OK));

    QList<quint16> commands = simulator.commands();
    // std::unique drops only adjacent repeats, so a command sent several times in a row counts
    // once, while one sent again after other commands stays in the list.
    commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
    // Open with the reset steps (the driver reports the firmware), information,
    // initialise, capture, results, identify.
    const QList<quint16> expected{0x200A, 0x200B, 0x9005, kCmdInformation, 0x2003, 0x2009,
                                  0x200F, 0x200C, 0x2011, 0x3005,          0x3017};
    QCOMPARE(commands, expected);
}

// Kit texts end in a newline, several codes share one text (8 and 0x1005, for example), and any
// unlisted code, zero included, gives the hex form with no newline.
void KesaUtilTest::kitErrorTexts_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("not found") << 2 << "Device was not found.\n";
    QTest::newRow("io failed") << 8 << "Device IO failed.\n";
    QTest::newRow("device io failed") << 0x1005 << "Device IO failed.\n";
    QTest::newRow("unexpected") << 255 << "Unexpected error.\n";
    QTest::newRow("security range") << 0x2005 << "Device security failed.\n";
    QTest::newRow("privilege") << 0x2010 << "Device security: privilege restricted.\n";
    QTest::newRow("start/stop") << 0x3003 << "Device SE start/stop capture failed.\n";
    QTest::newRow("not in gallery") << 0x4005 << "ID not exist in gallery.\n";
    QTest::newRow("algorithm") << 0x6003 << "Algorithm not initialized.\n";
    QTest::newRow("unlisted") << 0x1234 << "Unlisted device error 0x1234";
    QTest::newRow("ok is unlisted") << 0 << "Unlisted device error 0x0";
}

void KesaUtilTest::kitErrorTexts()
{
    QFETCH(int, result);
    QFETCH(QString, text);
    QCOMPARE(QString(kitErrorText(result)), text);
}

void KesaUtilTest::kesaExceptText()
{
    // what() is the prefix followed by the kit text; an empty prefix leaves the kit text alone,
    // and getCode returns the code it was given.
    const KesaExcept bare(KESA_DEVICE_NOT_FOUND, QString());
    QCOMPARE(QString(bare.what()), QString("Device was not found.\n"));
    QCOMPARE(bare.getCode(), KESA_DEVICE_NOT_FOUND);
    const KesaExcept prefixed(KESA_GAL_FULL, QString("Enrol: "));
    QCOMPARE(QString(prefixed.what()), QString("Enrol: Device gallery full.\n"));
}

// copyKesaImage gives the copy its own buffer: changing the source pixels afterwards leaves the
// copy's first byte at 1, and copying from null sets the target pointer to null.
void KesaUtilTest::copiesOwnTheirBytes()
{
    uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    // The width check below shows the third initialiser is the width.
    const KesaImage source{2, 2, 3, 2, pixels, 6};
    KesaImage *image = nullptr;
    copyKesaImage(&source, image);
    pixels[0] = 9;
    QVERIFY(image && image->data != pixels);
    QCOMPARE(image->width, 3);
    QCOMPARE(int(image->data[0]), 1);
    copyKesaImage(nullptr, image);
    QVERIFY(image == nullptr);

    // copyKesaData copies size and bytes the same way, and freeKesaData sets the pointer it
    // releases to null.
    const KesaData block{6, pixels};
    KesaData *data = nullptr;
    copyKesaData(&block, data);
    QCOMPARE(data->size, 6);
    QCOMPARE(std::memcmp(data->data, pixels, 6), 0);
    freeKesaData(data);
    QVERIFY(data == nullptr);
}

QTEST_GUILESS_MAIN(KesaUtilTest)
#include "tst_kesautil.moc"
