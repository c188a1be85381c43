// Starting, stopping and finishing a capture of the label.
#include "camera/capture/clickableqlabel.h"

#include <exception>

#include <QMessageBox>

#include "camera/capture/capturesettings.h"
#include "camera/capture/gallerysync.h"
#include "camera/capture/showframe.h"
#include "camera/kesacopy.h"
#include "camera/kesaexcept.h"
#include "camera/kesautil.h"
#include "camera/kit/kesasdk.h"
#include "camera/kiterrortext.h"
#include "core/employee.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "ui/common/messagebox.h"
#include "ui/common/programlocale.h"
#include "ui/common/scopeguards.h"
#include "ui/common/soundsink.h"

namespace {

// Opening, initialising and starting are tried twice; only the second failure is reported.
constexpr int kStartAttempts = 2;
constexpr int kQualityMessageMs = 5000;
// Enrolment accepts when both scores are above 70, asks when both are above 50, and refuses
// otherwise; matching refuses when either score is 30 or less.
constexpr int kEnrolAccept = 70;
constexpr int kEnrolAsk = 50;
constexpr int kMatchAccept = 30;

} // namespace

void ClickableQLabel::slotStartCapture()
{
    // Any template from the previous capture is dropped before the click decides anything.
    releaseTemplate();
    // The splash and the wait cursor last until the slot returns, on error paths too.
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(Qt::WaitCursor);

    const CaptureSettings settings = captureSettings();
    // The period applies only when it is set, always-on is off and isCheckInPaused() is false;
    // example: a period from 08:00 to 18:00 refuses a click at 18:00:01.
    if (settings.cameraOnPeriod && !settings.cameraAlwaysOn && !isCheckInPaused()
        && isOutsideCameraPeriod(QTime::currentTime(), settings.periodStart, settings.periodEnd)) {
        const QLocale locale = programLocale();
        emit errorHappened(tr("Camera on period from %1 to %2")
                               .arg(locale.toString(settings.periodStart, QStringLiteral("hh:mm:ss AP ")),
                                    locale.toString(settings.periodEnd, QStringLiteral("hh:mm:ss AP."))));
        return;
    }
    emit clearError();
    // Each start schedules its own stop; an earlier one is not cancelled.
    if (!settings.cameraAlwaysOn)
        QTimer::singleShot(cameraStopDelayMs(settings.stopTimeoutMinutes), this,
                           &ClickableQLabel::slotStopCaptureAndClearImage);
    try {
        // A click on a running capture stops it; otherwise a start is attempted.
        if (capturing)
            stopCaptureIfRunning();
        else
            beginCapture();
    } catch (const KesaExcept &failure) {
        // KESA_DEVICE_NOT_FOUND raises no message; every other kit code is reported as text.
        if (failure.getCode() != KESA_DEVICE_NOT_FOUND)
            emit errorDev(QString::fromLatin1(kitErrorText(failure.getCode())));
    } catch (const std::exception &) {
        emit errorDev(QStringLiteral("Failed to start camera."));
    }
}

void ClickableQLabel::beginCapture()
{
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        // attempt equals kStartAttempts only on the last pass, so the first failure retries
        // without a message.
        if (tryBeginCapture(attempt == kStartAttempts))
            return;
    }
}

// One attempt; only the last one reports its failure.
bool ClickableQLabel::tryBeginCapture(bool reportFailure)
{
    try {
        lastResult = openCamera();
        if (lastResult != KESA_OK) {
            // A failed open marks the camera not ready and, while isCheckInPaused() holds, shows
            // the no-device picture before the failure is thrown to the catch below.
            cameraReady = false;
            if (isCheckInPaused())
                showIdleImage(false);
            setText(QString());
            throw KesaExcept(lastResult, QString());
        }
        lastResult = initCamera();
        if (lastResult != KESA_OK)
            throw KesaExcept(lastResult, QString());
        // After a successful init the available picture is requested, unless a capture or live
        // frame keeps the current one, before the kit starts.
        cameraReady = true;
        showIdleImage(true);
        lastResult = startKitCapture();
        if (lastResult != KESA_OK)
            throw KesaExcept(lastResult, QString());
        playSettingSound(tr("move_eye_peloran.wav"), QStringLiteral("move_eye_peloran.wav"));
        markCaptureStarted();
        return true;
    } catch (const std::exception &failure) {
        if (reportFailure)
            reportStartFailure(tr(failure.what()));
    } catch (...) {
        if (reportFailure)
            emit errorDev(tr("Failed to start camera."));
    }
    return false;
}

void ClickableQLabel::reportStartFailure(const QString &text)
{
    // The busy-cameras case is recognised by its message text and goes to errorHappened; every
    // other text goes to errorDev.
    if (text == ErrorHelper::getErrorMessage(VKR_ALL_CAMERAS_BUSY))
        emit errorHappened(text);
    else
        emit errorDev(text);
}

int ClickableQLabel::startKitCapture()
{
    // The hand-over is emptied so that the new capture's first take cannot return anything stored
    // by an earlier capture.
    handover.reset();
    // The label itself is the context that captureFrameCallback casts back.
    return Kesa_StartCapture(getCameraHandle(), 1, 3, 1, 1, 0, 1, &captureFrameCallback, this);
}

void ClickableQLabel::markCaptureStarted()
{
    capturing = true;
    startSoundPlayed = false;
    captureSoundPlayed = false;
    // The serial ties the timer to this capture: if it is stopped and another started within 1500
    // ms, the old timer sees a newer serial and stays silent.
    const unsigned serial = ++captureSerial;
    QTimer::singleShot(kNoEyeSeenMs, this, [this, serial] {
        if (capturing && serial == captureSerial)
            emit noEyeSeen();
    });
}

void ClickableQLabel::startCaptureIfIdle()
{
    releaseTemplate();
    if (capturing)
        return;
    try {
        // Unlike a click, this makes one attempt and keeps open or init failures silent; the
        // camera is opened and initialised even without always-on, and only the capture is
        // skipped.
        lastResult = openCamera();
        if (lastResult != KESA_OK) {
            cameraReady = false;
            return;
        }
        lastResult = initCamera();
        if (lastResult != KESA_OK)
            return;
        cameraReady = true;
        if (!captureSettings().cameraAlwaysOn)
            return;
        lastResult = startKitCapture();
        if (lastResult != KESA_OK)
            return;
        markCaptureStarted();
    } catch (const std::exception &failure) {
        reportStartFailure(tr(failure.what()));
    } catch (...) {
        emit errorDev(tr("Failed to start camera."));
    }
}

void ClickableQLabel::stopCaptureIfRunning()
{
    // capturing itself goes false when the kit reports the abort.
    if (capturing)
        ::stopCapture();
}

void ClickableQLabel::slotRestartCapture()
{
    if (captureSettings().cameraAlwaysOn && !isCheckInPaused())
        return; // the check-in view restarts the capture itself
    // A running capture is left alone; only its template is dropped.
    releaseTemplate();
    if (capturing)
        return;
    try {
        beginCapture();
    } catch (const std::exception &) {
        if (lastResult != KESA_DEVICE_NOT_FOUND)
            emit errorDev(QString::fromLatin1(kitErrorText(lastResult)));
    }
    // The timer starts whether or not the restart succeeded; after 5 s it emits clearError, unless
    // processCaptureResult stops it first.
    qualityMessageTimer.start(kQualityMessageMs);
}

bool ClickableQLabel::processCaptureResult()
{
    if (qualityMessageTimer.isActive())
        qualityMessageTimer.stop();
    bool rejected = false;
    KesaHandle handle = getCameraHandle();
    KesaImage *images = nullptr;
    int imageCount = 0;
    // Only the first result image is copied into frameImage.
    lastResult = Kesa_GetResultImage(handle, 2, 2, 0, &images, &imageCount);
    if (lastResult == KESA_OK && images && imageCount > 0) {
        copyKesaImage(&images[0], frameImage);
        if (frameImage)
            showFrame(this, frameImage->width, frameImage->height, frameImage->data);
        else
            slotClearCapturedImage();
        // While isCheckInPaused() holds, the iris is first checked against other employees, and a
        // match elsewhere rejects it without grading.
        if (isCheckInPaused() && !checkNotAnotherEmployee()) {
            rejected = true;
        } else {
            KesaQuality *quality = nullptr;
            int qualityCount = 0;
            lastResult = Kesa_GetResultQuality(handle, &quality, &qualityCount);
            // acceptCapture runs only after an accepting grade; a failed quality call leaves
            // lastResult set for the error report below.
            if (lastResult == KESA_OK && quality && qualityCount > 0 && gradeQuality(quality[0], &rejected))
                acceptCapture();
        }
    }
    // On a kit failure or a refusal, the frame and any template are freed; only a refusal
    // restarts, and it does so after this call returns.
    if (lastResult != KESA_OK || rejected) {
        if (lastResult != KESA_OK)
            reportKitError();
        freeKesaImage(frameImage);
        freeKesaData(capturedTemplate);
        if (rejected)
            QTimer::singleShot(0, this, &ClickableQLabel::slotRestartCapture);
    }
    // True means the kit calls succeeded, not that the capture was accepted.
    return lastResult == KESA_OK;
}

// Enrolment: the iris must not be another employee's. False (and reported)
// when the gallery knows it under someone else.
bool ClickableQLabel::checkNotAnotherEmployee()
{
    Employee found;
    bool weakMatch = false;
    // When the gallery finds no one, the capture is acceptable.
    if (!identifyEmployee(&found, &weakMatch))
        return true;
    const QString foundId = QString::fromUtf8(found.EmployeeID.c_str());
    // A match is tolerated when it is the employee being edited (not a new one) or the label's own
    // employee; example: editing E7 and matching E7 returns true, while matching E9 emits
    // checkIrisExisted.
    const bool otherThanEdited = enrollingIsNew || foundId != QString::fromUtf8(enrollingEmployeeId.c_str());
    const bool otherThanLabel = labelEmployeeId.isEmpty() || labelEmployeeId != foundId;
    if (!otherThanEdited || !otherThanLabel)
        return true;
    emit checkIrisExisted(tr("Iris was matched with another employee's iris."));
    return false;
}

// True when the capture is accepted; *rejected tells a refusal that restarts.
bool ClickableQLabel::gradeQuality(const KesaQuality &quality, bool *rejected)
{
    const int first = quality.score1;
    const int second = quality.score2;
    if (gradingMode == EnrolmentGrading) {
        if (first > kEnrolAccept && second > kEnrolAccept)
            return true;
        if (first > kEnrolAsk && second > kEnrolAsk) {
            // Yes means recapture: the capture is refused and restarted, while No keeps it.
            // Example: scores 65 and 80 ask, 75 and 80 accept, and 45 and 90 refuse.
            const bool recapture = showQuestionBox(this, tr("Confirmation"),
                                                   ErrorHelper::getErrorMessage(VKR_IMAGE_ENROLLABLE_LOW_QUALITY),
                                                   true, QMessageBox::Yes);
            *rejected = recapture;
            return !recapture;
        }
        *rejected = true;
        emit errorHappened(ErrorHelper::getErrorMessage(VKR_IMAGE_NOT_ENROLLABLE));
        return false;
    }
    // A grading mode other than the two known ones accepts every score.
    if (gradingMode == MatchingGrading && (first <= kMatchAccept || second <= kMatchAccept)) {
        *rejected = true;
        emit errorHappened(ErrorHelper::getErrorMessage(VKR_IMAGE_QUALITY_NOT_MATCHABLE));
        return false;
    }
    return true;
}

void ClickableQLabel::acceptCapture()
{
    KesaData tpl{};
    lastResult = Kesa_GetResultTemplate(getCameraHandle(), &tpl);
    if (lastResult != KESA_OK)
        return;
    // The kit's template is copied into capturedTemplate, which the label owns until
    // releaseTemplate.
    copyKesaData(&tpl, capturedTemplate);
    const bool keepsCamera = captureSettings().cameraAlwaysOn;
    // The clear is queued, and it releases the template, so receivers of captureFinished below can
    // still read it.
    if (!isCheckInPaused() && !keepsCamera)
        QTimer::singleShot(0, this, &ClickableQLabel::slotClearCapturedImage);
    emit captureFinished();
}

void ClickableQLabel::reportKitError()
{
    emit errorDev(QString::fromLatin1(kitErrorText(lastResult)));
}
