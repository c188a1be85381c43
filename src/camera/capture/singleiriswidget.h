#pragma once

#include <QTimer>
#include <QWidget>

class ClickableQLabel;

namespace Ui {
class CaptureSingle;
}

// The iris check-in view: one capture label graded for matching. While the
// view is shown a 2-second watch reports a camera that went away, shows it
// again when it is back, and starts or stops the capture by the window's
// flags and the CameraAlwayOn setting. The label's results go to the main
// window as this widget's signals.
class SingleIrisWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SingleIrisWidget(QWidget *parent = nullptr);
    ~SingleIrisWidget() override;

    // The main window shows the check-in view / a management frame.
    void startCheckInCapture();
    void stopCheckInCapture();
    void stopCapture();
    // Puts the label's idle picture up, unless it captures or shows a frame.
    void showIdleImage(bool deviceAvailable);

    ClickableQLabel *captureLabel() const { return m_captureLabel; }
    bool isWatching() const { return reopenTimer.isActive(); }

    // Set while the main window handles a check-in: the watch keeps the
    // capture stopped meanwhile.
    bool processingCheckIn = false;

signals:
    void captureFinished();
    void errorDev(const QString &text);
    void foundCapture();
    void errorHappened(const QString &text);
    void imgNotEnoughQuality();
    // Relayed from the label: a capture ran without finding an eye.
    void noEyeSeen();

public slots:
    void reOpenCapture();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createCaptureLabel();
    void watchCamera();
    void steerCapture();

    Ui::CaptureSingle *m_ui;
    QTimer reopenTimer;
    bool stopIssued = false;
    bool cameraPresent = true;
    ClickableQLabel *m_captureLabel = nullptr;
};

// Whether the main window lets the check-in camera run. It is always set
// together with setCheckInPaused of the opposite value.
void setCheckInCameraEnabled(bool enabled);
bool isCheckInCameraEnabled();
