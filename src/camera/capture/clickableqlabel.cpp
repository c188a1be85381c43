/*
 * Holds the label's display and hand-over side: the frame callback the kit calls on its thread,
 * the idle pictures, click detection and the GUI-thread handling of each frame. The callback
 * stores the frame in the label's FrameHandover and emits incomingFrame. slotProcessIncomingFrame
 * then takes the newest frame, acts on the capture status and, on completion, hands over to
 * processCaptureResult. A press and a release at the same point, with no double click between
 * them, emit clicked, which starts or stops a capture.
 */
#include "camera/capture/clickableqlabel.h"

#include <cstdlib>
#include <exception>

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "camera/capture/capturesettings.h"
#include "camera/capture/showframe.h"
#include "camera/kesacopy.h"
#include "camera/kesautil.h"
#include "camera/kiterrortext.h"
#include "ui/common/soundsink.h"

namespace {

const char *const kIdleStyle = "background-color: rgb(255, 255, 255);border:4px;border-style:solid;"
                               "border-color:#bbdae9;border-radius:3px;background-color: rgb(255, 255, 255);";
constexpr int kCaptionBaseline = 340;
constexpr int kExistencePollMs = 2000;

// The caption painted across the picture, horizontally centred.
QPixmap withCaption(const QPixmap &picture, const QString &caption, const QFont &font)
{
    QPixmap painted = picture;
    QPainter painter(&painted);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int textWidth = QFontMetrics(font).horizontalAdvance(caption);
    // The x position centres the text: on a 400-wide picture, text 150 wide starts at 125. The
    // baseline is a fixed 340 pixels from the top, whatever the picture's height.
    painter.drawText((painted.width() - textWidth) / 2, kCaptionBaseline, caption);
    return painted;
}

} // namespace

void captureFrameCallback(void *context, const KesaImage *frames, int frameCount, const int *captureStatus,
                          const int *kitResult)
{
    (void)frameCount;
    // A null context leaves no label to hand the frame to; the process ends at once, without
    // running exit handlers.
    if (!context)
        std::_Exit(1);
    auto *label = static_cast<ClickableQLabel *>(context);
    label->storeFrame(frames, captureStatus, kitResult);
    emit label->incomingFrame();
}

ClickableQLabel::ClickableQLabel(QWidget *parent, bool ready, const QString &employeeId)
    : QLabel(parent, Qt::WindowFlags())
    , initiallyNotReady(!ready)
    , cameraReady(ready)
    , labelEmployeeId(employeeId)
{
    buildIdlePixmaps();
    // The pixmaps are built first, because showIdleImage sets one of them.
    showIdleImage(isCameraPresent());
    // Emitted on the capture thread: the slot runs queued in the GUI thread.
    connect(this, &ClickableQLabel::incomingFrame, this, &ClickableQLabel::slotProcessIncomingFrame);
    connect(this, &ClickableQLabel::clicked, this, &ClickableQLabel::slotStartCapture);
    connect(this, &ClickableQLabel::rightClickAction, this, &ClickableQLabel::slotStopCaptureAndClearImage);
    connect(&existenceTimer, &QTimer::timeout, this, &ClickableQLabel::slotCheckExistingCamera);
    qualityMessageTimer.setSingleShot(true);
    connect(&qualityMessageTimer, &QTimer::timeout, this, &ClickableQLabel::slotClearErrorNotEnoughQualify);
}

ClickableQLabel::~ClickableQLabel()
{
    stopCaptureIfRunning();
    // frameImage and capturedTemplate are owned by the label and are freed only after any running
    // capture has been stopped.
    freeKesaImage(frameImage);
    freeKesaData(capturedTemplate);
}

void ClickableQLabel::buildIdlePixmaps()
{
    setStyleSheet(QString::fromLatin1(kIdleStyle));
    QFont font(QStringLiteral("MS Shell Dlg 2"), 23, QFont::Normal, false);
    setFont(font);
    QPixmap available(QStringLiteral(":/timetracking/Resources/icon/device_available_main.png"));
    // Without the main picture neither captioned pixmap is built, so both stay null.
    if (available.isNull())
        return;
    availablePixmap = withCaption(available, tr("Click here to capture"), font);
    QPixmap noDevice(QStringLiteral(":/timetracking/Resources/icon/bg_capture_no_device_main.png"));
    if (!noDevice.isNull())
        noDevicePixmap = withCaption(noDevice, tr("No Lumavisor device found"), font);
}

void ClickableQLabel::releaseTemplate()
{
    freeKesaData(capturedTemplate);
}

void ClickableQLabel::startExistenceTimer()
{
    if (!existenceTimer.isActive())
        existenceTimer.start(kExistencePollMs);
}

void ClickableQLabel::stopExistenceTimer()
{
    if (existenceTimer.isActive())
        existenceTimer.stop();
}

void ClickableQLabel::showIdleImage(bool deviceAvailable)
{
    // While capturing, or while a live frame is shown and the camera is still present, the current
    // picture stays; liveFrameShown is cleared only when the no-device picture replaces it.
    if (capturing)
        return;
    if (liveFrameShown && isCameraPresent())
        return;
    if (deviceAvailable) {
        setPixmap(availablePixmap);
    } else {
        setPixmap(noDevicePixmap);
        liveFrameShown = false;
    }
    // Scaled contents stretch the idle picture to the label's size.
    setScaledContents(true);
}

void ClickableQLabel::storeFrame(const KesaImage *frame, const int *status, const int *result)
{
    handover.store(frame, status, result);
}

void ClickableQLabel::slotProcessIncomingFrame()
{
    FrameHandover::Taken taken = handover.take();
    // Only the first hand-over result is read, and it is reported as text even when a frame came
    // with it.
    if (!taken.results.empty())
        emit errorDev(QString::fromLatin1(kitErrorText(taken.results.front())));
    const bool finished = !taken.statuses.empty() && taken.statuses.front() == KESA_CAPTURE_COMPLETE;
    if (finished && !capturing) {
        // The capture was stopped meanwhile: its result and frame are not
        // used.
        freeKesaImage(taken.frame);
        return;
    }
    // The label owns one frame at a time: the previous one is freed before the taken one replaces
    // it, even when the taken frame is null.
    freeKesaImage(frameImage);
    frameImage = taken.frame;
    if (!taken.statuses.empty()) {
        switch (taken.statuses.front()) {
        case KESA_CAPTURE_CAPTURING:
            // Each sound plays once per capture; markCaptureStarted clears both flags for the next
            // one.
            if (!startSoundPlayed) {
                playSettingSound(tr("start-F.wav"), QStringLiteral("start-F.wav"));
                startSoundPlayed = true;
            }
            break;
        case KESA_CAPTURE_COMPLETE:
            capturing = false;
            if (!captureSoundPlayed) {
                playSettingSound(QStringLiteral("capture.wav"), QStringLiteral("capture.wav"));
                captureSoundPlayed = true;
            }
            // The clear runs before processCaptureResult, which then shows the result image
            // itself; clearing also drops any earlier template.
            slotClearCapturedImage();
            processCaptureResult();
            break;
        case KESA_CAPTURE_ABORTED:
            // An abort only ends the capturing state; any frame that came with it is still shown
            // below.
            capturing = false;
            break;
        default:
            break;
        }
    }
    if (!frameImage || !frameImage->data) {
        slotClearCapturedImage();
        return;
    }
    liveFrameShown = true;
    showFrame(this, frameImage->width, frameImage->height, frameImage->data);
}

void ClickableQLabel::slotStopCaptureAndClearImage()
{
    // The stop result is kept in lastResult and is not reported here.
    if (capturing)
        lastResult = ::stopCapture();
    slotClearCapturedImage();
}

void ClickableQLabel::slotClearCapturedImage()
{
    liveFrameShown = false;
    releaseTemplate();
    // The check-in view keeps the last frame on the label.
    if (!isCheckInPaused())
        return;
    // With the camera always on, a label that started without a ready camera and has not become
    // ready since keeps its current picture.
    if (!cameraReady && initiallyNotReady && captureSettings().cameraAlwaysOn)
        return;
    showIdleImage(isCameraPresent());
}

void ClickableQLabel::slotClearErrorNotEnoughQualify()
{
    emit clearError();
}

void ClickableQLabel::slotProcessImageNotEnoughQuality()
{
    // A zero-delay single shot runs the restart after the current event has been handled, not from
    // inside it.
    QTimer::singleShot(0, this, &ClickableQLabel::slotRestartCapture);
}

void ClickableQLabel::slotCheckExistingCamera()
{
    try {
        // isCameraPresent may throw; the timer slot turns that into an errorDev signal, so the
        // exception does not leave the slot.
        showIdleImage(isCameraPresent());
    } catch (const std::exception &) {
        emit errorDev(QStringLiteral("Failed to check the camera existence."));
    }
}

void ClickableQLabel::mousePressEvent(QMouseEvent *event)
{
    pressPos = event->position().toPoint();
    pressed = true;
    // A press begins a new click, clearing any double-click flag left from an earlier one.
    doubleClicked = false;
}

void ClickableQLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a release at exactly the press point with no double click in between, so the
    // release that follows a double click emits nothing.
    if (!doubleClicked && pressed && event->position().toPoint() == pressPos)
        emit clicked();
}

void ClickableQLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    (void)event;
    doubleClicked = true;
}
