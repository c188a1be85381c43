#include "core/settingssave.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "core/regularfile.h"
#include "core/settings.h"
#include "platform/memoryfile.h"
#include "platform/wholefile.h"

namespace {

constexpr mode_t sharedFileModes = 0660;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void setValues(QSettings &ini)
{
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
}

// True when bytes, read as an INI file, hold every key of ini with its
// value and nothing QSettings cannot read: QSettings reports no failure of
// its last write to disk (a full disk leaves its file empty), so what it
// wrote is read back. A line it cannot read it never writes; one there
// means the file is still the one that was read.
bool holdsValues(const QByteArray &bytes, const QSettings &ini)
{
    const MemoryFile copy(bytes);
    if (copy.path().isEmpty())
        return false;
    const QSettings written(copy.path(), QSettings::IniFormat);
    if (written.status() != QSettings::NoError)
        return false;
    QStringList expectedKeys = ini.allKeys();
    QStringList writtenKeys = written.allKeys();
    std::sort(expectedKeys.begin(), expectedKeys.end());
    std::sort(writtenKeys.begin(), writtenKeys.end());
    if (expectedKeys != writtenKeys)
        return false;
    for (const QString &key : expectedKeys) {
        const QVariant expected = ini.value(key);
        const QVariant read = written.value(key);
        // A value set as a bool or an int reads back as its text.
        if (expected != read && (expected.toString() != read.toString() || expected.toString().isEmpty()))
            return false;
    }
    return true;
}

// Why the disk holding folder took less than was written.
QString shortWriteReason(const QString &folder)
{
    struct statvfs disk = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_bavail == 0)
        return systemReason(ENOSPC);
    return QCoreApplication::translate("Settings", "not all of it could be written");
}

// The new content: the file's other keys as read (content, already in the
// scratch file at scratchPath) with every key from its global, as QSettings
// formats them. Empty, with *reason, when it could not be formatted.
QByteArray formatValues(const QString &scratchPath, QString *reason)
{
    QSettings ini(scratchPath, QSettings::IniFormat);
    setValues(ini);
    ini.sync();
    // A FormatError comes from reading the file as it was (a line edited by
    // hand without "="): QSettings leaves that line out and still writes,
    // so it is no failure of this write. As the first error is the one kept,
    // it may hide a failed write too: what was written is checked instead.
    const RegularFileRead read = readRegularFile(scratchPath, settingsFileLimit);
    if (ini.status() == QSettings::AccessError || read.outcome != RegularFileRead::Read
        || !holdsValues(read.bytes, ini)) {
        *reason = read.outcome == RegularFileRead::Refused ? read.reason
                                                            : shortWriteReason(QFileInfo(scratchPath).absolutePath());
        return QByteArray();
    }
    return read.bytes;
}

// A private file beside target holding content, for QSettings to format in.
// Empty, with *reason, when none can be made.
QString makeScratchBeside(const QString &target, const QByteArray &content, QString *reason)
{
    // Marked as the program's own, so a save killed meanwhile leaves nothing
    // that the next one cannot tell from a person's copy.
    QTemporaryFile file(ownFileTemplate(target));
    file.setAutoRemove(false);
    if (!file.open()) {
        *reason = file.errorString();
        return QString();
    }
    if (file.write(content) != content.size() || !file.flush()) {
        *reason = file.errorString();
        file.remove();
        return QString();
    }
    file.close();
    return file.fileName();
}

// Writes bytes over the regular file at path, where nothing can be made
// beside it. previous, the file as read, is put back when that fails.
QString writeOver(const QString &path, const QByteArray &bytes, const QByteArray &previous)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemReason(errno);
    const auto writeAt = [fd](QByteArray content) {
        // Shorter content is padded with empty lines to the file's length
        // until it is cut: a kill before the cut leaves no piece of a longer
        // line of the old file behind the new one, only lines that read as
        // nothing. The padding needs no new room on the disk.
        struct stat now;
        const qsizetype length = content.size();
        if (::fstat(fd, &now) == 0 && now.st_size > length && now.st_size <= settingsFileLimit)
            content.append(QByteArray(qsizetype(now.st_size) - length, '\n'));
        qsizetype done = 0;
        while (done < content.size()) {
            const ssize_t written =
                ::pwrite(fd, content.constData() + done, std::size_t(content.size() - done), off_t(done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return written < 0 ? errno : ENOSPC;
            done += written;
        }
        if (::ftruncate(fd, off_t(length)) != 0 || ::fsync(fd) != 0)
            return errno;
        return 0;
    };
    struct stat info;
    int error = ::fstat(fd, &info) != 0 ? errno : (S_ISREG(info.st_mode) ? 0 : EINVAL);
    if (error == 0)
        error = writeAt(bytes);
    if (error != 0 && S_ISREG(info.st_mode))
        writeAt(previous);
    ::close(fd);
    return error == 0 ? QString() : systemReason(error);
}

// The new content, formatted where there is room: in the temporary folder,
// else beside the file (the temporary folder may be full, read-only or no
// folder). Empty, with *reason, when neither place takes it.
QByteArray formatBytes(const QString &target, const QByteArray &content, QString *reason)
{
    {
        const QTemporaryDir scratchFolder;
        const QString scratchPath = scratchFolder.filePath(QStringLiteral("settings.ini"));
        QFile copy(scratchPath);
        if (scratchFolder.isValid() && copy.open(QIODevice::WriteOnly) && copy.write(content) == content.size()
            && copy.flush()) {
            copy.close();
            QString ignored;
            const QByteArray bytes = formatValues(scratchPath, &ignored);
            if (!bytes.isEmpty())
                return bytes;
        }
    }
    const QString scratch = makeScratchBeside(target, content, reason);
    if (scratch.isEmpty())
        return QByteArray();
    const QByteArray bytes = formatValues(scratch, reason);
    QFile::remove(scratch);
    return bytes;
}

} // namespace

PreparedSettingsSave::PreparedSettingsSave(const std::string &iniPath)
    // Taken first and released last, so the values and the file write form
    // one step: a save on another thread cannot slip in between and leave
    // older values in the file.
    : m_lock(settingsMutex()), m_path(QString::fromStdString(iniPath))
{
    prepare();
}

PreparedSettingsSave::~PreparedSettingsSave() = default;

QString PreparedSettingsSave::notWritten(const QString &reason)
{
    qWarning("settings: %s cannot be written (%s)", qPrintable(m_path), qPrintable(reason));
    m_failure = QCoreApplication::translate("Settings", "The settings file \"%1\" cannot be written: %2.")
                    .arg(m_path, reason);
    return m_failure;
}

void PreparedSettingsSave::prepare()
{
    if (isLinkToNonRegularFile(m_path)) {
        qWarning("settings: %s is a link to something that is not a regular file; not written", qPrintable(m_path));
        notWritten(QCoreApplication::translate("Settings", "it is a link to something that is not a regular file"));
        return;
    }
    // A settings file that cannot be read is left as it is: written over,
    // its values would be lost. Anything else at its name holds none.
    const RegularFileRead read = readRegularFile(m_path, settingsFileLimit);
    if (read.outcome == RegularFileRead::Refused && isRegularOrMissing(m_path)) {
        qWarning("settings: %s cannot be read (%s); not written", qPrintable(m_path), qPrintable(read.reason));
        notWritten(QCoreApplication::translate("Settings", "it cannot be read (%1)").arg(read.reason));
        return;
    }
    // A read-only settings file is kept as it is, for root too: whoever made
    // it so wants it to stay.
    if (read.outcome == RegularFileRead::Read) {
        const int error = writeRefusalOf(m_path);
        if (error != 0) {
            notWritten(systemReason(error));
            return;
        }
    }

    // Formatted and written beside the file, which the new one replaces
    // whole: the name is never opened for reading or locked, so nothing put
    // there can make the save wait. A link to a regular file keeps pointing
    // at the file written. Strays of saves that were stopped go first.
    const QString target = writtenPath(m_path);
    removeLeftoverFiles(target);
    QString reason;
    const QByteArray bytes = formatBytes(target, read.bytes, &reason);
    if (bytes.isEmpty()) {
        notWritten(reason);
        return;
    }
    // The file keeps its own modes; a new one gets the data files' shared ones.
    m_beside = std::make_unique<WholeFileWrite>(target, bytes, modesOf(target, sharedFileModes));
    if (m_beside->failure().isEmpty())
        return;
    // Where nothing can be made beside it, a regular file there is written
    // in place at commit; never a pipe or a device put at its name.
    if (!m_beside->madeFile() && read.outcome == RegularFileRead::Read) {
        m_beside.reset();
        m_inPlaceBytes = bytes;
        m_previousBytes = read.bytes;
        return;
    }
    notWritten(m_beside->failure());
}

QString PreparedSettingsSave::commit()
{
    if (!m_failure.isEmpty())
        return m_failure;
    const QString failure = m_beside ? m_beside->commit() : writeOver(m_path, m_inPlaceBytes, m_previousBytes);
    m_beside.reset();
    if (!failure.isEmpty())
        return notWritten(failure);
    return QString();
}

QString saveSettings(const std::string &iniPath)
{
    PreparedSettingsSave save(iniPath);
    return save.commit();
}
