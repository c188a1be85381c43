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

// Outside the camera-on period: strictly before its start or after its end,
// so a click at either bound may start a capture.
bool isOutsideCameraPeriod(const QTime &now, const QTime &start, const QTime &end);
