/*
 * Exercises SingleIrisWidget and IrisCaptureControl against a camera simulator that captures
 * quickly. It covers the periodic reOpenCapture tick that stops, keeps or restarts a capture, and
 * the single report of an unplugged camera and resumption after replug. It also checks where
 * capture labels are placed inside their placeholders and the order of templates collected by the
 * panel. The check-in paused and enabled flags and the capture settings are process-wide, so init
 * and cleanup reset them around every test.
 */
#include <QSignalSpy>
#include <QTest>

#include <QLabel>

#include "camera/capture/capturelabelgeometry.h"
#include "camera/capture/clickableqlabel.h"
#include "camera/capture/iriscapturecontrol.h"
#include "camera/capture/singleiriswidget.h"
#include "camera/kesautil.h"
#include "camerasimulator.h"
#include "capturefixture.h"
#include "recordingsoundsink.h"

namespace {

// The sound the tests look for in the recording sink to see whether a capture prompt was played.
const QString kPrompt = QStringLiteral("move_eye_peloran.wav");

QImage shownImage(const QLabel *label)
{
    return label->pixmap().toImage();
}

} // namespace

class SingleIrisWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void watchTickStopsOrKeeps_data();
    void watchTickStopsOrKeeps();
    void alwaysOnRestartsWithoutPrompt();
    void clickedCaptureOutlivesLaterTicks();
    void unplugReportedOnceAndReplugResumes();
    void labelRatio_data();
    void labelRatio();
    void labelsFollowTheirPlaceholders();
    void panelTemplatesLeftFirst();

private:
    CameraSimulator *m_simulator = nullptr;
};

void SingleIrisWidgetTest::init()
{
    // With the hook cleared, opening the camera does not trigger a gallery rebuild.
    cameraOpenedCallback = nullptr;
    setCheckInPaused(false);
    setCheckInCameraEnabled(true);
    // Empty settings start each test from the defaults; tests that need alwaysOn apply it
    // themselves.
    applyCaptureSettings({});
    m_simulator = new CameraSimulator;
    QVERIFY2(m_simulator->start(fastCamera), qPrintable(m_simulator->errorText()));
    // Nobody in front of the camera: captures run until stopped.
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
}

void SingleIrisWidgetTest::cleanup()
{
    closeCamera();
    delete m_simulator;
    m_simulator = nullptr;
    setCheckInPaused(false);
    setCheckInCameraEnabled(true);
}

void SingleIrisWidgetTest::watchTickStopsOrKeeps_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("processing");
    QTest::addColumn<bool>("alwaysOn");
    QTest::addColumn<bool>("keepsCapturing");
    QTest::newRow("check-in view, always on") << true << false << true << true;
    QTest::newRow("check-in view, first tick without always on") << true << false << false << false;
    QTest::newRow("administrator dialog") << false << false << true << false;
    // A running capture survives the tick only in the check-in view, with always on set and no
    // check-in being handled.
    QTest::newRow("check-in being handled") << true << true << true << false;
}

void SingleIrisWidgetTest::watchTickStopsOrKeeps()
{
    QFETCH(bool, enabled);
    QFETCH(bool, processing);
    QFETCH(bool, alwaysOn);
    QFETCH(bool, keepsCapturing);
    CaptureSettingsValues settings;
    settings.alwaysOn = alwaysOn;
    applyCaptureSettings(settings);
    RecordingSoundSink sink;
    SingleIrisWidget widget;
    ClickableQLabel *label = widget.captureLabel();
    label->slotStartCapture();
    QVERIFY(label->isCapturing());

    setCheckInCameraEnabled(enabled);
    setCheckInPaused(!enabled);
    widget.processingCheckIn = processing;
    widget.reOpenCapture();
    if (keepsCapturing) {
        // The 200 ms wait gives a wrongful stop time to show; a stop is instead polled for, up to
        // the capture wait.
        QTest::qWait(200);
        QVERIFY(label->isCapturing());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!label->isCapturing(), kCaptureWaitMs);
    }
    // A later tick with the flags as before changes nothing either way.
    widget.reOpenCapture();
    QTest::qWait(100);
    QCOMPARE(label->isCapturing(), keepsCapturing);
    // The prompt is counted once across both ticks in every row.
    QCOMPARE(sink.played.count(kPrompt), 1);
    widget.stopCapture();
}

void SingleIrisWidgetTest::alwaysOnRestartsWithoutPrompt()
{
    CaptureSettingsValues settings;
    settings.alwaysOn = true;
    applyCaptureSettings(settings);
    RecordingSoundSink sink;
    SingleIrisWidget widget;
    QSignalSpy finished(&widget, &SingleIrisWidget::captureFinished);
    widget.startCheckInCapture();
    QVERIFY(widget.isWatching());
    QVERIFY(widget.captureLabel()->isCapturing());

    QCOMPARE(m_simulator->control("subject S1"), QString("ok"));
    // The spy may already hold the signal before wait is entered, so a count of one also passes.
    QVERIFY(finished.wait(kCaptureWaitMs) || finished.size() == 1);
    // Removing the subject first keeps the restarted capture from completing at once.
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    QVERIFY(!widget.captureLabel()->isCapturing());
    widget.reOpenCapture();
    QVERIFY(widget.captureLabel()->isCapturing());
    // Under always on, the restart after a finished capture plays no prompt.
    QVERIFY(!sink.played.contains(kPrompt));
    widget.stopCheckInCapture();
    QVERIFY(!widget.isWatching());
    QTRY_VERIFY_WITH_TIMEOUT(!widget.captureLabel()->isCapturing(), kCaptureWaitMs);
}

void SingleIrisWidgetTest::clickedCaptureOutlivesLaterTicks()
{
    SingleIrisWidget widget;
    ClickableQLabel *label = widget.captureLabel();
    widget.reOpenCapture(); // the one stop without CameraAlwayOn
    label->slotStartCapture();
    QVERIFY(label->isCapturing());
    // Three further ticks do not stop a capture started by a click.
    for (int tick = 0; tick < 3; ++tick)
        widget.reOpenCapture();
    QTest::qWait(200);
    QVERIFY(label->isCapturing());
    widget.stopCapture();
}

void SingleIrisWidgetTest::unplugReportedOnceAndReplugResumes()
{
    CaptureSettingsValues settings;
    settings.alwaysOn = true;
    applyCaptureSettings(settings);
    SingleIrisWidget widget;
    ClickableQLabel *label = widget.captureLabel();
    QSignalSpy deviceErrors(&widget, &SingleIrisWidget::errorDev);
    widget.reOpenCapture();
    QVERIFY(label->isCapturing());

    QCOMPARE(m_simulator->control("unplug"), QString("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!label->isCapturing(), kCaptureWaitMs);
    // A freshly built label's picture serves as the reference for what is shown without a camera.
    const QImage noCamera = shownImage(std::make_unique<ClickableQLabel>(nullptr, true, QString()).get());
    for (int tick = 0; tick < 3; ++tick)
        widget.reOpenCapture();
    // Three ticks against the missing device still produce only one errorDev with this text.
    QCOMPARE(deviceErrors.count(QList<QVariant>{QStringLiteral("Device was not found.\n")}), 1);
    setCheckInPaused(true); // idle pictures are shown outside the live view
    label->slotCheckExistingCamera();
    QCOMPARE(shownImage(label), noCamera);
    setCheckInPaused(false);

    QVERIFY(m_simulator->control("replug").startsWith("ok"));
    // Up to five ticks are allowed for the replugged camera to be reopened.
    for (int tick = 0; tick < 5 && !label->isCapturing(); ++tick)
        widget.reOpenCapture();
    QVERIFY(label->isCapturing());
    QVERIFY(shownImage(label) != noCamera);
    // Resuming after replug emits no new device error.
    QCOMPARE(deviceErrors.count(QList<QVariant>{QStringLiteral("Device was not found.\n")}), 1);
    widget.stopCapture();
}

void SingleIrisWidgetTest::labelRatio_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("inset");
    QTest::addColumn<QRect>("label");
    // In a 400×200 box the label is 268 wide and centred: (400 − 268) / 2 = 66. In a 400×400 box
    // it keeps the full width, is 298 high and sits at the top. An inset of 1 takes one column off
    // in the square box but changes nothing in the wide one.
    QTest::newRow("wide box, check-in") << QSize(400, 200) << 0 << QRect(66, 0, 268, 200);
    QTest::newRow("square box, check-in") << QSize(400, 400) << 0 << QRect(0, 0, 400, 298);
    QTest::newRow("square box, panel") << QSize(400, 400) << 1 << QRect(0, 0, 399, 298);
    QTest::newRow("wide box, panel") << QSize(400, 200) << 1 << QRect(66, 0, 268, 200);
}

void SingleIrisWidgetTest::labelRatio()
{
    QFETCH(QSize, box);
    QFETCH(int, inset);
    QFETCH(QRect, label);
    QCOMPARE(captureLabelRect(QPoint(0, 0), box, inset), label);
    // Moving the box's origin only translates the result.
    QCOMPARE(captureLabelRect(QPoint(7, 9), box, inset), label.translated(7, 9));
}

void SingleIrisWidgetTest::labelsFollowTheirPlaceholders()
{
    SingleIrisWidget widget;
    widget.resize(500, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const auto *placeholder = widget.findChild<QLabel *>(QStringLiteral("lblCapture"));
    QVERIFY(placeholder);
    QCOMPARE(widget.captureLabel()->geometry(), captureLabelRect(placeholder->pos(), placeholder->size(), 0));
    // The placeholder's frame is removed once the capture label takes its place.
    QCOMPARE(placeholder->frameShape(), QFrame::NoFrame);

    IrisCaptureControl panel(nullptr, QString());
    panel.resize(700, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const auto *right = panel.findChild<QLabel *>(QStringLiteral("imageboxirisright"));
    const auto *left = panel.findChild<QLabel *>(QStringLiteral("imageboxirisleft"));
    QCOMPARE(panel.rightEyeLabel()->geometry(), captureLabelRect(right->pos(), right->size(), 1));
    QCOMPARE(panel.leftEyeLabel()->geometry(), captureLabelRect(left->pos(), right->size(), 1));
    // The left-eye label lies entirely to the right of the right-eye label.
    QVERIFY(panel.leftEyeLabel()->geometry().left() > panel.rightEyeLabel()->geometry().right());
}

void SingleIrisWidgetTest::panelTemplatesLeftFirst()
{
    setCheckInPaused(true);
    IrisCaptureControl panel(nullptr, QString());
    QSignalSpy finished(&panel, &IrisCaptureControl::captureFinished);
    // count starts at -1 so the check proves an empty panel writes 0.
    int count = -1;
    QVERIFY(panel.getIrisTemplates(&count).empty());
    QCOMPARE(count, 0);

    QCOMPARE(m_simulator->control("subject S1"), QString("ok"));
    panel.rightEyeLabel()->slotStartCapture();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kCaptureWaitMs);
    std::vector<IrisTemplate> templates = panel.getIrisTemplates(&count);
    QCOMPARE(count, 1);
    QCOMPARE(templates.size(), std::size_t(1));
    // Right-eye captures carry eye side 1.
    QCOMPARE(templates[0].EyeSide, 1);

    QCOMPARE(m_simulator->control("subject S1 left"), QString("ok"));
    panel.leftEyeLabel()->slotStartCapture();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kCaptureWaitMs);
    templates = panel.getIrisTemplates(&count);
    QCOMPARE(count, 2);
    QCOMPARE(templates[0].EyeSide, 2);
    // With both eyes captured, the left template (side 2) comes first, whatever the capture order.
    QCOMPARE(templates[1].EyeSide, 1);
    const KesaData *left = panel.leftEyeLabel()->getCapturedTemplate();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(templates[0].data.data), templates[0].data.length),
             QByteArray(reinterpret_cast<const char *>(left->data), left->size));
    QCOMPARE(templates[0].ID, 0);
    // Panel templates carry no database ID or employee yet; they are filled in only when stored.
    QVERIFY(templates[0].EmployeeID.empty());
    QVERIFY(panel.leftEyeLabel()->getCapturedTemplate()); // the labels keep theirs

    panel.clearCapturedIrises();
    // After clearCapturedIrises the panel reports no templates and a count of 0.
    QVERIFY(panel.getIrisTemplates(&count).empty());
    QCOMPARE(count, 0);
}

QTEST_MAIN(SingleIrisWidgetTest)
#include "tst_singleiriswidget.moc"
