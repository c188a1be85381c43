/*
 * Reads the capture settings as one snapshot under the settings lock, and derives a timer delay
 * and a period check from them.
 */
#include "camera/capture/capturesettings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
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

int cameraStopDelayMs(int stopTimeoutMinutes)
{
    // Computed in 64 bits and clamped: 40000 minutes is 2,400,000,000 ms, above int's maximum, so
    // it becomes 2147483647 instead of wrapping negative.
    const std::int64_t delay = std::int64_t(stopTimeoutMinutes) * 60000;
    return int(std::clamp<std::int64_t>(delay, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool isOutsideCameraPeriod(const QTime &now, const QTime &start, const QTime &end)
{
    return now < start || now > end;
}
