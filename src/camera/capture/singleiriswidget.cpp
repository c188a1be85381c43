/*
 * Drives the check-in capture label. The constructor builds one matching-graded ClickableQLabel
 * and forwards its signals. startCheckInCapture starts a 2-second reopenTimer, and each tick runs
 * reOpenCapture, which first updates the camera's presence and then starts or stops the capture.
 * stopCheckInCapture stops the capture and the timer only while the timer runs. A process-wide
 * atomic flag, set from outside the widget, lets the main window keep the camera off.
 */
#include "camera/capture/singleiriswidget.h"

#include <atomic>
#include <exception>

#include "camera/capture/capturelabelgeometry.h"
#include "camera/capture/capturesettings.h"
#include "camera/capture/clickableqlabel.h"
#include "camera/kesautil.h"
#include "camera/kit/kesatypes.h"
#include "camera/kiterrortext.h"

#include "ui_singleiriswidget.h"

namespace {

constexpr int kWatchIntervalMs = 2000;
// Starts true: the camera may run until setCheckInCameraEnabled(false) is called.
std::atomic<bool> checkInCameraEnabled{true};

} // namespace

SingleIrisWidget::SingleIrisWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CaptureSingle)
{
    m_ui->setupUi(this);
    cameraPresent = true;
    createCaptureLabel();
    m_captureLabel->setGradingMode(ClickableQLabel::MatchingGrading);
    stopIssued = false;
    // The timer is only connected here; startCheckInCapture starts it.
    connect(&reopenTimer, &QTimer::timeout, this, &SingleIrisWidget::reOpenCapture);
}

SingleIrisWidget::~SingleIrisWidget()
{
    delete m_ui;
}

void SingleIrisWidget::createCaptureLabel()
{
    m_captureLabel = new ClickableQLabel(this, false, QString());
    placeOverPlaceholder(m_captureLabel, m_ui->lblCapture);
    connect(m_captureLabel, &ClickableQLabel::captureFinished, this, &SingleIrisWidget::captureFinished);
    connect(m_captureLabel, &ClickableQLabel::errorDev, this, &SingleIrisWidget::errorDev);
    connect(m_captureLabel, &ClickableQLabel::errorHappened, this, &SingleIrisWidget::errorHappened);
    connect(m_captureLabel, &ClickableQLabel::noEyeSeen, this, &SingleIrisWidget::noEyeSeen);
    connect(this, &SingleIrisWidget::imgNotEnoughQuality, m_captureLabel,
            &ClickableQLabel::slotProcessImageNotEnoughQuality);
}

void SingleIrisWidget::startCheckInCapture()
{
    // With CameraAlwayOn the capture starts at once instead of at the first watch tick two seconds
    // later.
    if (captureSettings().cameraAlwaysOn && !isCheckInPaused())
        m_captureLabel->startCaptureIfIdle();
    if (!reopenTimer.isActive())
        reopenTimer.start(kWatchIntervalMs);
    m_captureLabel->startExistenceTimer();
}

void SingleIrisWidget::stopCheckInCapture()
{
    // Only a running watch has a capture to stop; a repeated call stops just the existence timer.
    if (reopenTimer.isActive()) {
        stopCapture();
        reopenTimer.stop();
    }
    m_captureLabel->stopExistenceTimer();
}

void SingleIrisWidget::stopCapture()
{
    m_captureLabel->slotStopCaptureAndClearImage();
}

void SingleIrisWidget::showIdleImage(bool deviceAvailable)
{
    m_captureLabel->showIdleImage(deviceAvailable);
}

void SingleIrisWidget::reOpenCapture()
{
    try {
        watchCamera();
        steerCapture();
    } catch (const std::exception &) {
        emit errorDev(QStringLiteral("Failed to restart camera."));
    }
}

// A camera that went away is reported once; one that is back shows again.
void SingleIrisWidget::watchCamera()
{
    // A running capture already shows the camera is there, so no device scan is made.
    if (m_captureLabel->isCapturing()) {
        m_captureLabel->showIdleImage(true);
        cameraPresent = true;
    } else if (!cameraPresent && isCameraPresent()) {
        m_captureLabel->showIdleImage(true);
        cameraPresent = true;
    } else if (cameraPresent && !isCameraPresent()) {
        emit errorDev(QString::fromLatin1(kitErrorText(KESA_DEVICE_NOT_FOUND)));
        cameraPresent = false;
    }
}

void SingleIrisWidget::steerCapture()
{
    // A disabled camera or a check-in in progress stops the capture at every tick, whatever
    // CameraAlwayOn says.
    if (!isCheckInCameraEnabled() || processingCheckIn) {
        stopCapture();
        return;
    }
    if (captureSettings().cameraAlwaysOn) {
        // Clearing the flag lets a later switch to off mode issue its single stop again.
        stopIssued = false;
        m_captureLabel->startCaptureIfIdle();
    } else if (!stopIssued) {
        // Once: a capture the user starts by a click afterwards ends by its
        // own stop timeout.
        stopIssued = true;
        stopCapture();
    }
}

void SingleIrisWidget::resizeEvent(QResizeEvent *event)
{
    const QLabel *placeholder = m_ui->lblCapture;
    // The label follows the placeholder at each resize, and the placeholder's own look is hidden
    // under it.
    m_captureLabel->setGeometry(captureLabelRect(placeholder->pos(), placeholder->size(), 0));
    hidePlaceholderLook(m_ui->lblCapture);
    QWidget::resizeEvent(event);
}

void setCheckInCameraEnabled(bool enabled)
{
    checkInCameraEnabled = enabled;
}

bool isCheckInCameraEnabled()
{
    return checkInCameraEnabled;
}
