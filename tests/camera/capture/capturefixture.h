#pragma once

#include <mutex>

#include <QTime>

#include "core/settings.h"

// Capture settings for the capture widget tests.
struct CaptureSettingsValues
{
    bool alwaysOn = false;
    bool sound = true;
    bool onPeriod = false;
    QTime periodStart{0, 0};
    QTime periodEnd{23, 59, 59, 999};
};

inline void applyCaptureSettings(const CaptureSettingsValues &values)
{
    std::lock_guard lock(settingsMutex());
    cameraAlwayOn = values.alwaysOn;
    playSound = values.sound;
    cameraOnPeriod = values.onPeriod;
    cameraPeriodStart = values.periodStart;
    cameraPeriodEnd = values.periodEnd;
    cameraStopTimeout = 60;
}

// Short captures, so a loaded machine still finishes them well inside the waits.
inline const QStringList fastCamera{"--frame-interval", "20", "--complete-after", "3"};
constexpr int kCaptureWaitMs = 20000;
