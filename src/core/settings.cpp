#include "core/settings.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QFile>
#include <QtGlobal>
#include <QVariant>

#include "core/clockguard.h"
#include "core/regularfile.h"
#include "core/settingsinmemory.h"
#include "core/settingssave.h"
#include "core/translations.h"
#include "platform/autostart.h"
#include "platform/fileaccess.h"
#include "platform/memoryfile.h"

namespace {

constexpr QTime defaultPeriodStart = QTime::fromMSecsSinceStartOfDay(9 * 3600 * 1000);
constexpr QTime defaultPeriodEnd = QTime::fromMSecsSinceStartOfDay((18 * 3600 + 30 * 60) * 1000);
const QString defaultDailyOvertime = QStringLiteral("8, 8, 8, 8, 8, 8, 8");
const QString defaultLanguage = QStringLiteral("system");

// A numeric setting and the values it may take: the values that break
// nothing (a time-out its timer can hold, no negative hours), or the codes
// the program knows.
struct NumericSetting
{
    const char *key;
    int minimum;
    int maximum;
    int defaultValue;
};

// The longest time-outs the timers hold, in their units.
constexpr int maximumTimerSeconds = std::numeric_limits<int>::max() / 1000;
constexpr int maximumTimerMinutes = std::numeric_limits<int>::max() / 60000;

// Seconds of the welcome and bulletin panels, minutes of the camera's stop
// delay, hours of weekly overtime, the overtime kinds 0-3.
constexpr NumericSetting messageWelcomeTimeoutSetting{"MessageWelcomeTimeout", 1, maximumTimerSeconds, 5};
constexpr NumericSetting showBulletinTimeoutSetting{"ShowBulletinTimeout", 1, maximumTimerSeconds, 5};
constexpr NumericSetting cameraStopTimeoutSetting{"CameraStopTimeout", 1, maximumTimerMinutes, 5};
constexpr NumericSetting weeklyOvertimeSetting{"WeeklyOvertime", 0, std::numeric_limits<int>::max(), 0};
constexpr NumericSetting overtimeTypeSetting{"OvertimeType", 0, 3, 0};

// The stored whole number, when it is one that an int holds: a larger one
// must not wrap round to another value.
std::optional<int> storedInt(const QSettings &ini, const char *key)
{
    bool isNumber = false;
    const qlonglong value = ini.value(key).toLongLong(&isNumber);
    if (!isNumber || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// A value that would break something (a time-out that ends at once or
// never, a text that is no number) reads as the default, with a warning.
int numericSetting(const QSettings &ini, const NumericSetting &setting)
{
    if (!ini.contains(setting.key))
        return setting.defaultValue;
    const std::optional<int> value = storedInt(ini, setting.key);
    if (value && *value >= setting.minimum && *value <= setting.maximum)
        return *value;
    qWarning("settings: %s=%s is outside %d-%d; using %d", setting.key, qPrintable(ini.value(setting.key).toString()),
             setting.minimum, setting.maximum, setting.defaultValue);
    return setting.defaultValue;
}

// The port as stored; one that is no number an int holds reads as 0, which
// the server names as a port it cannot use.
int serverPortSetting(const QSettings &ini)
{
    if (!ini.contains("ServerPort"))
        return 50001;
    const std::optional<int> port = storedInt(ini, "ServerPort");
    if (port)
        return *port;
    qWarning("settings: ServerPort=%s is no port number", qPrintable(ini.value("ServerPort").toString()));
    return 0;
}

// Seven hours of daily overtime; a negative hour or a text that is no
// number would count time as overtime that is none. Empty entries stay.
QString dailyOvertimeSetting(const QSettings &ini)
{
    const QString stored = ini.value("DailyOvertime", defaultDailyOvertime).toString();
    const QStringList hours = stored.split(QStringLiteral(", "), Qt::KeepEmptyParts);
    for (const QString &entry : hours) {
        if (entry.trimmed().isEmpty())
            continue;
        bool isNumber = false;
        const double value = entry.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(value) || value < 0) {
            qWarning("settings: DailyOvertime=%s holds no hours in \"%s\"; using %s", qPrintable(stored),
                     qPrintable(entry), qPrintable(defaultDailyOvertime));
            return defaultDailyOvertime;
        }
    }
    return stored;
}

QTime timeSetting(const QSettings &ini, const char *key, QTime defaultValue)
{
    if (!ini.contains(key))
        return defaultValue;
    const QTime value = ini.value(key).toTime();
    if (value.isValid())
        return value;
    qWarning("settings: %s=%s is no time of day; using %s", key, qPrintable(ini.value(key).toString()),
             qPrintable(defaultValue.toString(Qt::ISODate)));
    return defaultValue;
}

// The settings file's content where it is a regular file: anything else at
// its name (a pipe, a device, a folder) reads as a missing file.
QByteArray settingsFileContent(const QString &path)
{
    const RegularFileRead read = readRegularFile(path, settingsFileLimit);
    if (read.outcome == RegularFileRead::Refused)
        qWarning("settings: %s cannot be read (%s); reading it as missing", qPrintable(path), qPrintable(read.reason));
    return read.bytes;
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
    // QSettings opens the file by its name, and with it whatever lies there;
    // it reads a copy held in memory instead.
    const MemoryFile copy(settingsFileContent(QString::fromStdString(iniPath)));
    if (copy.path().isEmpty())
        qWarning("settings: %s cannot be read (no copy in memory: %s); reading it as missing", iniPath.c_str(),
                 qPrintable(copy.reason()));
    const QSettings ini(copy.path(), QSettings::IniFormat);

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
    serverPort = serverPortSetting(ini);
    appMode = ini.contains("AppMode") ? storedInt(ini, "AppMode").value_or(-1) : 0;
    if (appMode < 0 || appMode > 2) {
        // A hand edit or a damaged file: without a known mode no data
        // service would be set up at all.
        qWarning("settings: AppMode=%s is no known mode (0, 1 or 2); running stand-alone (0)",
                 qPrintable(ini.value("AppMode").toString()));
        appMode = 0;
    }
    overtimeType = numericSetting(ini, overtimeTypeSetting);
    weeklyOvertime = numericSetting(ini, weeklyOvertimeSetting);
    databaseFullPath = ini.value("DatabaseFullPath", QString()).toString().toStdString();
    hashSave = ini.value("HashSave", QString::fromStdString(clockOffsetDigest(0))).toString().toStdString();
    serverAddress = ini.value("ServerAddress", QString()).toString();
    dailyOvertime = dailyOvertimeSetting(ini);
    cameraPeriodStart = timeSetting(ini, "CameraPeriodStart", defaultPeriodStart);
    cameraPeriodEnd = timeSetting(ini, "CameraPeriodEnd", defaultPeriodEnd);
    autoStart = queryAutoStartEntry();
    language = ini.value("Language", defaultLanguage).toString();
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

PreparedAppSettingsSave::PreparedAppSettingsSave()
{
    if (!settingsInMemoryOnly)
        m_save = std::make_unique<PreparedSettingsSave>(settingsFilePath);
}

PreparedAppSettingsSave::~PreparedAppSettingsSave() = default;

QString PreparedAppSettingsSave::failure() const
{
    return m_save ? m_save->failure() : QString();
}

QString PreparedAppSettingsSave::commit()
{
    if (!m_save)
        return QString();
    const QString failure = m_save->commit();
    if (failure.isEmpty())
        grantSharedAccess(settingsFilePath.c_str());
    return failure;
}

QString saveAppSettings()
{
    PreparedAppSettingsSave save;
    return save.commit();
}
