#pragma once

#include <QString>
#include <QTime>

// The settings that the settings dialog edits, taken together: what OK
// writes, what Reset puts back, and what a failed save restores.
struct BehaviourSettings
{
    bool cameraAlwayOn = true;
    bool cameraOnPeriod = true;
    bool allowSystemClockChange = false;
    bool requireAdminValidSystemTime = false;
    bool playSound = true;
    bool autoStart = true;
    bool usingShift = false;
    bool showWarningIrisEnroll = true;
    int cameraStopTimeout = 5;
    int messageWelcomeTimeout = 5;
    int showBulletinTimeout = 5;
    int overtimeType = 0;
    int weeklyOvertime = 40;
    QString dailyOvertime = QStringLiteral("8, 8, 8, 8, 8, 8, 8");
    QTime cameraPeriodStart = QTime(9, 0);
    QTime cameraPeriodEnd = QTime(18, 30);
};

// The values Reset writes. They differ from the file loader's defaults in
// two places: a file without the keys gives CameraOnPeriod false and
// WeeklyOvertime 0.
inline BehaviourSettings defaultBehaviourSettings()
{
    return BehaviourSettings();
}

// The settings globals now. The caller holds settingsMutex() when another
// thread may write them.
BehaviourSettings currentBehaviourSettings();

// Writes the globals, autoStart included; the caller holds settingsMutex()
// across this and the save that follows.
void storeBehaviourSettings(const BehaviourSettings &values);
