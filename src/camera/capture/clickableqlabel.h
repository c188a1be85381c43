#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QTimer>

#include "camera/capture/framehandover.h"
#include "camera/kit/kesatypes.h"

// Runs one iris capture and shows it: an idle picture ("Click here to
// capture", or the no-camera picture) or the live eye. A click starts a
// capture or stops the running one. The kit's capture thread hands frames
// over through a locked slot; everything else runs in the GUI thread. At the
// end the result is graded (enrolment or matching), checked against other
// employees' irises while enrolling, and its template kept for the owner.
// Failures never leave a slot as exceptions: they go out as signals with a
// text.
class ClickableQLabel : public QLabel
{
    Q_OBJECT

public:
    enum GradingMode { EnrolmentGrading = 1, MatchingGrading = 2 };
    // An eye at the camera is captured well within this time.
    static constexpr int kNoEyeSeenMs = 1500;

    ClickableQLabel(QWidget *parent, bool cameraReady, const QString &employeeId);
    ~ClickableQLabel() override;

    void setGradingMode(int mode) { gradingMode = mode; }
    int getGradingMode() const { return gradingMode; }
    // The template of the last accepted capture, owned by the label; null when none.
    const KesaData *getCapturedTemplate() const { return capturedTemplate; }
    void releaseTemplate();
    bool isCapturing() const { return capturing; }
    bool isCameraReady() const { return cameraReady; }
    void startExistenceTimer();
    void stopExistenceTimer();
    bool isExistenceTimerRunning() const { return existenceTimer.isActive(); }
    void showIdleImage(bool deviceAvailable);
    // The check-in view's automatic start: silent, and only with the camera
    // always on.
    void startCaptureIfIdle();
    void stopCaptureIfRunning();

    // The kit's capture thread: keeps the newest hand-over.
    void storeFrame(const KesaImage *frame, const int *status, const int *result);

signals:
    void clicked();
    void incomingFrame();
    void rightClickAction();
    void captureFinished();
    void errorDev(const QString &text);
    void errorHappened(const QString &text);
    void checkIrisExisted(const QString &text);
    void clearError();
    // A capture has run kNoEyeSeenMs without a result: the camera sees no
    // eye it can take.
    void noEyeSeen();

public slots:
    void slotStartCapture();
    void slotStopCaptureAndClearImage();
    void slotProcessIncomingFrame();
    void slotClearCapturedImage();
    void slotRestartCapture();
    void slotClearErrorNotEnoughQualify();
    void slotProcessImageNotEnoughQuality();
    void slotCheckExistingCamera();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildIdlePixmaps();
    void beginCapture();
    bool tryBeginCapture(bool reportFailure);
    void reportStartFailure(const QString &text);
    int startKitCapture();
    void markCaptureStarted();
    bool processCaptureResult();
    bool checkNotAnotherEmployee();
    bool gradeQuality(const KesaQuality &quality, bool *rejected);
    void acceptCapture();
    void reportKitError();

    bool capturing = false;
    // Counts the captures started, so a late timer knows its own.
    unsigned captureSerial = 0;
    bool startSoundPlayed = false;
    bool captureSoundPlayed = false;
    const bool initiallyNotReady;
    bool cameraReady;
    bool liveFrameShown = false;
    QString labelEmployeeId;
    QPoint pressPos;
    bool pressed = false;
    bool doubleClicked = false;
    int gradingMode = MatchingGrading;
    QTimer existenceTimer;
    QTimer qualityMessageTimer;
    QPixmap availablePixmap;
    QPixmap noDevicePixmap;
    int lastResult = 0;
    KesaImage *frameImage = nullptr;
    KesaData *capturedTemplate = nullptr;
    FrameHandover handover;
};

// The frame callback given to the kit, with the label as its context.
void captureFrameCallback(void *context, const KesaImage *frames, int frameCount, const int *captureStatus,
                          const int *kitResult);
