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
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtGlobal>
#include <QVariant>

#include "core/clockguard.h"
#include "core/regularfile.h"
#include "core/settingsinmemory.h"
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

// Settings files are a few kilobytes; more is no settings file.
constexpr qint64 settingsFileLimit = 1024 * 1024;

// The settings file's content where it is a regular file: anything else at
// its name (a pipe, a device, a folder) reads as a missing file.
QByteArray settingsFileContent(const QString &path)
{
    const RegularFileRead read = readRegularFile(path, settingsFileLimit);
    if (read.outcome == RegularFileRead::Refused)
        qWarning("settings: %s cannot be read (%s); reading it as missing", qPrintable(path), qPrintable(read.reason));
    return read.bytes;
}

// A new file beside target, made exclusively with target's modes (0660 for
// a new one), holding content, for QSettings to write in before it takes
// target's name. Empty, with the reason, when none can be made.
QString makeFileBeside(const QString &target, const QByteArray &content, QString *reason)
{
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        *reason = file.errorString();
        return QString();
    }
    const QFileInfo existing(target);
    const QFile::Permissions modes = existing.isFile()
        ? existing.permissions()
        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    if (!file.setPermissions(modes) || file.write(content) != content.size() || !file.flush()) {
        *reason = file.errorString();
        file.remove();
        return QString();
    }
    file.close();
    return file.fileName();
}

// A private copy in the temporary folder, for a settings folder in which
// nothing can be made. Empty when no copy can be made.
QString copyToScratch(const QByteArray &content, const QTemporaryDir &scratch)
{
    const QString path = scratch.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    if (!scratch.isValid() || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

// Writes every key from its global into the INI file at path (a private
// copy). Empty when written, else why not.
QString writeValues(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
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
    if (ini.status() != QSettings::NoError)
        return QCoreApplication::translate("Settings", "the settings cannot be formatted in %1").arg(path);
    return QString();
}

// Where the settings folder lets nothing be made: the values are formatted
// in the temporary folder and the file itself is written, as a regular file
// allows; never a pipe or a device put at its name.
QString writeInPlace(const QString &path, const QByteArray &content, const QString &whyNotBeside)
{
    const QTemporaryDir scratch;
    const QString scratchPath = copyToScratch(content, scratch);
    if (scratchPath.isEmpty())
        return whyNotBeside;
    const QString formatFailure = writeValues(scratchPath);
    QFile written(scratchPath);
    if (!formatFailure.isEmpty() || !written.open(QIODevice::ReadOnly))
        return whyNotBeside;
    QSaveFile file(path);
    file.setDirectWriteFallback(isRegularOrMissing(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(written.readAll()) < 0 || !file.commit())
        return file.errorString();
    return QString();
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

QString saveSettings(const std::string &iniPath)
{
    // The lock is taken first and released last, so the values and the file
    // write form one step: a save on another thread cannot slip in between
    // and leave older values in the file.
    std::lock_guard lock(settingsMutex());
    const QString path = QString::fromStdString(iniPath);
    const auto message = [&path](const QString &reason) {
        return QCoreApplication::translate("Settings", "The settings file \"%1\" cannot be written: %2.")
            .arg(path, reason);
    };
    const auto notWritten = [&path, &message](const QString &reason) {
        qWarning("settings: %s cannot be written (%s)", qPrintable(path), qPrintable(reason));
        return message(reason);
    };
    if (isLinkToNonRegularFile(path)) {
        qWarning("settings: %s is a link to something that is not a regular file; not written", qPrintable(path));
        return message(QCoreApplication::translate("Settings", "it is a link to something that is not a regular file"));
    }
    // A settings file that cannot be read is left as it is: written over,
    // its values would be lost. Anything else at its name holds none.
    const RegularFileRead read = readRegularFile(path, settingsFileLimit);
    if (read.outcome == RegularFileRead::Refused && isRegularOrMissing(path)) {
        qWarning("settings: %s cannot be read (%s); not written", qPrintable(path), qPrintable(read.reason));
        return message(QCoreApplication::translate("Settings", "it cannot be read (%1)").arg(read.reason));
    }

    // Written in a new file beside it, which keeps keys of others and takes
    // the name whole: the name is never opened for reading or locked, so
    // nothing put there can make the save wait. A link to a regular file
    // keeps pointing at the file written.
    const QFileInfo info(path);
    const QString target =
        !info.isSymLink() ? path : (info.exists() ? info.canonicalFilePath() : info.symLinkTarget());
    QString whyNotBeside;
    const QString beside = makeFileBeside(target, read.bytes, &whyNotBeside);
    if (beside.isEmpty()) {
        const QString failure = writeInPlace(path, read.bytes, whyNotBeside);
        return failure.isEmpty() ? QString() : notWritten(failure);
    }
    QString failure = writeValues(beside);
    if (failure.isEmpty() && std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) != 0)
        failure = QString::fromLocal8Bit(std::strerror(errno));
    if (failure.isEmpty())
        return QString();
    QFile::remove(beside);
    return notWritten(failure);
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

QString saveAppSettings()
{
    if (settingsInMemoryOnly)
        return QString();
    std::lock_guard lock(settingsMutex());
    const QString failure = saveSettings(settingsFilePath);
    if (failure.isEmpty())
        grantSharedAccess(settingsFilePath.c_str());
    return failure;
}
