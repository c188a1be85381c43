#include "camera/capture/capturesettings.h"

#include <mutex>

#include "core/settings.h"

CaptureSettings captureSettings()
{
    std::lock_guard lock(settingsMutex());
    CaptureSettings settings;
    settings.cameraAlwaysOn = cameraAlwayOn;
    settings.cameraOnPeriod = cameraOnPeriod;
    settings.stopTimeoutMinutes = cameraStopTimeout;
    settings.periodStart = cameraPeriodStart;
    settings.periodEnd = cameraPeriodEnd;
    return settings;
}

bool isOutsideCameraPeriod(const QTime &now, const QTime &start, const QTime &end)
{
    return now < start || now > end;
}
