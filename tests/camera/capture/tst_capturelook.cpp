/*
 * Shows three capture views and saves each as a screenshot: the check-in widget with a live frame
 * from the camera simulator, the enrolment panel at rest, and the check-in widget with no camera.
 * checkInViewWithLiveFrame unpauses check-in, enables its camera and turns on always-on capture
 * without sound before the widget is built. The other two views run with check-in paused. The live
 * test stops its capture and closes the camera, so later tests start with the device closed.
 */
#include <QTest>

#include "camera/capture/clickableqlabel.h"
#include "camera/capture/iriscapturecontrol.h"
#include "camera/capture/singleiriswidget.h"
#include "camera/kesautil.h"
#include "camerasimulator.h"
#include "capturefixture.h"
#include "screenshot.h"

// Pictures of the capture widgets as a user sees them, to be looked at.
class CaptureLookTest : public QObject
{
    Q_OBJECT

private slots:
    void checkInViewWithLiveFrame();
    void enrolmentPanelIdle();
    void checkInViewWithoutCamera();
};

void CaptureLookTest::checkInViewWithLiveFrame()
{
    // An eye in front of a camera that does not finish the capture.
    CameraSimulator simulator;
    // A large --complete-after keeps the capture running, so a live frame is still on the label
    // when the picture is taken.
    QVERIFY2(simulator.start({"--frame-interval", "20", "--complete-after", "100000"}),
             qPrintable(simulator.errorText()));
    // Puts an eye in front of the camera; the simulator answers "ok" to each command it accepts.
    QCOMPARE(simulator.control("subject S1"), QString("ok"));
    CaptureSettingsValues settings;
    settings.alwaysOn = true;
    settings.sound = false;
    applyCaptureSettings(settings);
    setCheckInPaused(false);
    setCheckInCameraEnabled(true);
    SingleIrisWidget widget;
    widget.resize(520, 400);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.startCheckInCapture();
    ClickableQLabel *label = widget.captureLabel();
    QVERIFY(label->isCapturing());
    // A live frame is a 640 x 480 grey picture.
    QTRY_VERIFY_WITH_TIMEOUT(label->pixmap().size() == QSize(640, 480)
                                 && label->pixmap().toImage().isGrayscale(),
                             kCaptureWaitMs);
    // Width over height as an integer percent: a 4:3 label gives 133, and 134 allows for a rounded
    // pixel, for example 536 by 400 gives 134.
    QVERIFY(label->geometry().width() * 100 / label->geometry().height() == 134
            || label->geometry().width() * 100 / label->geometry().height() == 133);
    QVERIFY(!saveScreenshot(&widget, QStringLiteral("capture_checkin_live")).isEmpty());
    widget.stopCheckInCapture();
    // Stopping finishes later, so the test waits for the label to report it before closing the
    // camera.
    QTRY_VERIFY_WITH_TIMEOUT(!label->isCapturing(), kCaptureWaitMs);
    closeCamera();
}

void CaptureLookTest::enrolmentPanelIdle()
{
    CameraSimulator simulator;
    QVERIFY2(simulator.start(fastCamera), qPrintable(simulator.errorText()));
    setCheckInPaused(true);
    IrisCaptureControl panel(nullptr, QString());
    panel.resize(700, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The panel already shows a picture in its right-eye label while it is idle.
    QVERIFY(!panel.rightEyeLabel()->pixmap().isNull());
    QVERIFY(!saveScreenshot(&panel, QStringLiteral("capture_enrolment_panel")).isEmpty());
}

void CaptureLookTest::checkInViewWithoutCamera()
{
    setCheckInPaused(true);
    SingleIrisWidget widget;
    widget.resize(520, 400);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.showIdleImage(false);
    // The widget must hold an idle picture even with no camera.
    QVERIFY(!widget.captureLabel()->pixmap().isNull());
    QVERIFY(!saveScreenshot(&widget, QStringLiteral("capture_checkin_no_camera")).isEmpty());
}

QTEST_MAIN(CaptureLookTest)
#include "tst_capturelook.moc"
