#pragma once

#include <QTime>

// The settings that steer the capture, read together under the settings lock.
struct CaptureSettings
{
    bool cameraAlwaysOn = false;
    bool cameraOnPeriod = false;
    int stopTimeoutMinutes = 0;
    QTime periodStart;
    QTime periodEnd;
};

CaptureSettings captureSettings();

// The capture's stop delay in milliseconds for a timer. A hand-edited
// CameraStopTimeout loads as it stands, so a value beyond what a timer holds
// (some 24 days) waits that long instead of wrapping round to another delay.
int cameraStopDelayMs(int stopTimeoutMinutes);

// Outside the camera-on period: strictly before its start or after its end,
// so a click at either bound may start a capture.
bool isOutsideCameraPeriod(const QTime &now, const QTime &start, const QTime &end);
