#include "core/settings.h"

#include <atomic>
#include <mutex>

#include <QSettings>
#include <QtGlobal>
#include <QVariant>

#include "core/clockguard.h"
#include "core/settingsinmemory.h"
#include "core/translations.h"
#include "platform/autostart.h"
#include "platform/fileaccess.h"

namespace {

constexpr QTime defaultPeriodStart = QTime::fromMSecsSinceStartOfDay(9 * 3600 * 1000);
constexpr QTime defaultPeriodEnd = QTime::fromMSecsSinceStartOfDay((18 * 3600 + 30 * 60) * 1000);
const QString defaultDailyOvertime = QStringLiteral("8, 8, 8, 8, 8, 8, 8");
const QString defaultLanguage = QStringLiteral("system");

// A numeric setting and the values it may take: the ranges the settings
// editor accepts, or the codes the program knows.
struct NumericSetting
{
    const char *key;
    int minimum;
    int maximum;
    int defaultValue;
};

// Seconds of the welcome and bulletin panels, minutes of the camera's stop
// delay, hours of weekly overtime (0, the default, while none was set), the
// overtime kinds 0-3.
constexpr NumericSetting messageWelcomeTimeoutSetting{"MessageWelcomeTimeout", 1, 60, 5};
constexpr NumericSetting showBulletinTimeoutSetting{"ShowBulletinTimeout", 1, 60, 5};
constexpr NumericSetting cameraStopTimeoutSetting{"CameraStopTimeout", 1, 60, 5};
constexpr NumericSetting weeklyOvertimeSetting{"WeeklyOvertime", 1, 99, 0};
constexpr NumericSetting overtimeTypeSetting{"OvertimeType", 0, 3, 0};

// A value outside its range (a hand edit, a damaged file, a text that is no
// number) reads as the default: a time-out would otherwise end at once, never,
// or at a random time once its milliseconds overflow.
int numericSetting(const QSettings &ini, const NumericSetting &setting)
{
    const QVariant stored = ini.value(setting.key, setting.defaultValue);
    bool isNumber = false;
    const int value = stored.toInt(&isNumber);
    if (isNumber && (value == setting.defaultValue || (value >= setting.minimum && value <= setting.maximum)))
        return value;
    qWarning("settings: %s=%s is outside %d-%d; using %d", setting.key, qPrintable(stored.toString()),
             setting.minimum, setting.maximum, setting.defaultValue);
    return setting.defaultValue;
}

} // namespace

// Start values: the file defaults, except that cameraOnPeriod, weeklyOvertime
// and autoStart start as true, 40 and true until the first load.
constinit bool usingShift = false;
constinit bool showWarningIrisEnroll = true;
constinit bool cameraAlwayOn = true;
constinit bool allowSystemClockChange = false;
constinit bool requireAdminValidSystemTime = false;
constinit bool playSound = true;
constinit bool cameraOnPeriod = true;
constinit int cameraStopTimeout = 5;
constinit int messageWelcomeTimeout = 5;
constinit int showBulletinTimeout = 5;
constinit int resultApp = 0;
constinit int serverPort = 50001;
constinit int appMode = 0;
constinit int overtimeType = 0;
constinit int weeklyOvertime = 40;
std::string databaseFullPath;
std::string hashSave = clockOffsetDigest(0);
QString serverAddress;
QString dailyOvertime = defaultDailyOvertime;
constinit QTime cameraPeriodStart = defaultPeriodStart;
constinit QTime cameraPeriodEnd = defaultPeriodEnd;
QString language = defaultLanguage;
constinit bool autoStart = true;

std::string settingsFilePath;
QList<QLocale> languageList;

std::recursive_mutex &settingsMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void loadSettings(const std::string &iniPath)
{
    std::lock_guard lock(settingsMutex());
    const QSettings ini(QString::fromStdString(iniPath), QSettings::IniFormat);

    usingShift = ini.value("UsingShift", false).toBool();
    showWarningIrisEnroll = ini.value("ShowWarningIrisEnroll", true).toBool();
    cameraAlwayOn = ini.value("CameraAlwayOn", true).toBool();
    allowSystemClockChange = ini.value("AllowSystemClockChange", false).toBool();
    requireAdminValidSystemTime = ini.value("RequireAdminValidSystemTime", false).toBool();
    playSound = ini.value("PlaySound", true).toBool();
    cameraOnPeriod = ini.value("CameraOnPeriod", false).toBool();
    cameraStopTimeout = numericSetting(ini, cameraStopTimeoutSetting);
    messageWelcomeTimeout = numericSetting(ini, messageWelcomeTimeoutSetting);
    showBulletinTimeout = numericSetting(ini, showBulletinTimeoutSetting);
    resultApp = ini.value("ResultApp", 0).toInt();
    serverPort = ini.value("ServerPort", 50001).toInt();
    appMode = ini.value("AppMode", 0).toInt();
    if (appMode < 0 || appMode > 2) {
        // A hand edit or a damaged file: without a known mode no data
        // service would be set up at all.
        qWarning("settings: AppMode=%d is no known mode (0, 1 or 2); running stand-alone (0)", appMode);
        appMode = 0;
    }
    overtimeType = numericSetting(ini, overtimeTypeSetting);
    weeklyOvertime = numericSetting(ini, weeklyOvertimeSetting);
    databaseFullPath = ini.value("DatabaseFullPath", QString()).toString().toStdString();
    hashSave = ini.value("HashSave", QString::fromStdString(clockOffsetDigest(0))).toString().toStdString();
    serverAddress = ini.value("ServerAddress", QString()).toString();
    dailyOvertime = ini.value("DailyOvertime", defaultDailyOvertime).toString();
    cameraPeriodStart = ini.value("CameraPeriodStart", defaultPeriodStart).toTime();
    cameraPeriodEnd = ini.value("CameraPeriodEnd", defaultPeriodEnd).toTime();
    autoStart = queryAutoStartEntry();
    language = ini.value("Language", defaultLanguage).toString();
}

void saveSettings(const std::string &iniPath)
{
    // The lock is taken first and released last, so the values and the file
    // write form one step: a save on another thread cannot slip in between
    // and leave older values in the file.
    std::lock_guard lock(settingsMutex());
    QSettings ini(QString::fromStdString(iniPath), QSettings::IniFormat);

    ini.setValue("UsingShift", usingShift);
    ini.setValue("ShowWarningIrisEnroll", showWarningIrisEnroll);
    ini.setValue("CameraAlwayOn", cameraAlwayOn);
    ini.setValue("AllowSystemClockChange", allowSystemClockChange);
    ini.setValue("RequireAdminValidSystemTime", requireAdminValidSystemTime);
    ini.setValue("PlaySound", playSound);
    ini.setValue("CameraOnPeriod", cameraOnPeriod);
    ini.setValue("CameraStopTimeout", cameraStopTimeout);
    ini.setValue("MessageWelcomeTimeout", messageWelcomeTimeout);
    ini.setValue("ShowBulletinTimeout", showBulletinTimeout);
    ini.setValue("ResultApp", resultApp);
    ini.setValue("ServerPort", serverPort);
    ini.setValue("AppMode", appMode);
    ini.setValue("OvertimeType", overtimeType);
    ini.setValue("WeeklyOvertime", weeklyOvertime);
    ini.setValue("DatabaseFullPath", QString::fromStdString(databaseFullPath));
    ini.setValue("HashSave", QString::fromStdString(hashSave));
    ini.setValue("ServerAddress", serverAddress);
    ini.setValue("DailyOvertime", dailyOvertime);
    ini.setValue("CameraPeriodStart", cameraPeriodStart);
    ini.setValue("CameraPeriodEnd", cameraPeriodEnd);
    ini.setValue("Language", language);
    ini.sync();
}

int loadAppSettings()
{
    std::lock_guard lock(settingsMutex());
    loadSettings(settingsFilePath);
    if (languageList.isEmpty())
        languageList = listTranslations();
    return 0;
}

namespace {

std::atomic<bool> settingsInMemoryOnly{false};

} // namespace

void keepSettingsInMemory(bool inMemory)
{
    settingsInMemoryOnly = inMemory;
}

void saveAppSettings()
{
    if (settingsInMemoryOnly)
        return;
    std::lock_guard lock(settingsMutex());
    saveSettings(settingsFilePath);
    grantSharedAccess(settingsFilePath.c_str());
}
