#pragma once

#include <QWidget>

// PLACEHOLDER until the capture widgets are built: the iris check-in view
// with the signals and calls the main window uses. It shows nothing and
// captures nothing; the enabled flag is only stored.
class SingleIrisWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SingleIrisWidget(QWidget *parent = nullptr);

    void stopCapture();
    // Puts the capture label back to its idle picture.
    void showIdleImage(bool withFrame);
    // Set while a check-in is being processed.
    bool processingCheckIn = false;

signals:
    void captureFinished();
    void errorDev(const QString &text);
    void errorHappened(const QString &text);
    void imgNotEnoughQuality();
};

// The check-in camera runs only while it is enabled and not paused
// (setCheckInPaused of the camera access); the main window always sets both
// together, with opposite values.
void setCheckInCameraEnabled(bool enabled);
bool isCheckInCameraEnabled();
