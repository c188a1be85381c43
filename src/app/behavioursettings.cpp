/*
 * Copies the sixteen behaviour settings between the globals of core/settings.h and a
 * BehaviourSettings value, with one assignment per field in each direction. Neither function takes
 * settingsMutex itself.
 */
#include "app/behavioursettings.h"

#include "core/settings.h"

// A field added to BehaviourSettings needs a line here and one in storeBehaviourSettings. Without
// them, reading leaves the struct default and storing drops the value.
BehaviourSettings currentBehaviourSettings()
{
    // Every member is overwritten below, so none of the struct's defaults shows through.
    BehaviourSettings values;
    values.cameraAlwayOn = cameraAlwayOn;
    values.cameraOnPeriod = cameraOnPeriod;
    values.allowSystemClockChange = allowSystemClockChange;
    values.requireAdminValidSystemTime = requireAdminValidSystemTime;
    values.playSound = playSound;
    values.autoStart = autoStart;
    values.usingShift = usingShift;
    values.showWarningIrisEnroll = showWarningIrisEnroll;
    values.cameraStopTimeout = cameraStopTimeout;
    values.messageWelcomeTimeout = messageWelcomeTimeout;
    values.showBulletinTimeout = showBulletinTimeout;
    values.overtimeType = overtimeType;
    values.weeklyOvertime = weeklyOvertime;
    values.dailyOvertime = dailyOvertime;
    values.cameraPeriodStart = cameraPeriodStart;
    values.cameraPeriodEnd = cameraPeriodEnd;
    return values;
}

// Only assigns the globals in memory; writing them out is left to the caller.
void storeBehaviourSettings(const BehaviourSettings &values)
{
    cameraAlwayOn = values.cameraAlwayOn;
    cameraOnPeriod = values.cameraOnPeriod;
    allowSystemClockChange = values.allowSystemClockChange;
    requireAdminValidSystemTime = values.requireAdminValidSystemTime;
    playSound = values.playSound;
    autoStart = values.autoStart;
    usingShift = values.usingShift;
    showWarningIrisEnroll = values.showWarningIrisEnroll;
    cameraStopTimeout = values.cameraStopTimeout;
    messageWelcomeTimeout = values.messageWelcomeTimeout;
    showBulletinTimeout = values.showBulletinTimeout;
    overtimeType = values.overtimeType;
    weeklyOvertime = values.weeklyOvertime;
    dailyOvertime = values.dailyOvertime;
    cameraPeriodStart = values.cameraPeriodStart;
    cameraPeriodEnd = values.cameraPeriodEnd;
}
