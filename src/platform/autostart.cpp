#include "platform/autostart.h"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/appdatafolder.h"
#include "platform/systemreason.h"
#include "platform/wholefile.h"

namespace {

// One quoted argument of an Exec value. Inside the quotes ", `, $ and \ take
// a backslash; then the whole value gets the escapes of a string value, which
// doubles every backslash; a literal % is written %% so it is no field code.
QByteArray quotedExecArgument(const QString &argument)
{
    QByteArray quoted;
    for (const char c : argument.toUtf8()) {
        switch (c) {
        case '"': case '`': case '$': quoted += "\\\\"; quoted += c; break;
        case '\\': quoted += "\\\\\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        case '%': quoted += "%%"; break;
        default: quoted += c;
        }
    }
    return '"' + quoted + '"';
}

// The entry's Exec value. A data root set for this process goes with it:
// started at login without it, the program would open another data folder.
// A relative root was made absolute at start, as the session starts the
// program in another folder.
QByteArray execValue(const QString &executablePath)
{
    const QByteArray program = quotedExecArgument(executablePath);
    const std::optional<std::string> dataRoot = dataRootOverride();
    if (!dataRoot)
        return program;
    const QString setting = QLatin1String(dataRootVariable) + QLatin1Char('=') + QString::fromStdString(*dataRoot);
    return "env " + quotedExecArgument(setting) + ' ' + program;
}

// Creates every missing folder of path with mode 0700, as the XDG base
// directory rules ask for folders made under the user's configuration.
bool makeUserFolders(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(path));
    for (qsizetype slash = encoded.indexOf('/', 1);; slash = encoded.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? encoded : encoded.left(slash);
        if (::mkdir(part.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    return QFileInfo(path).isDir();
}

// The value of key in the [Desktop Entry] group; the last one counts, as
// the desktop's own reader takes it. Empty when the key is not there.
QByteArray desktopEntryValue(const QByteArray &entry, const QByteArray &key)
{
    QByteArray value;
    bool inEntryGroup = false;
    for (const QByteArray &rawLine : entry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inEntryGroup || line.startsWith('#') || equals < 0)
            continue;
        if (line.left(equals).trimmed() == key)
            value = line.mid(equals + 1).trimmed();
    }
    return value;
}

// Whether the desktop left the entry on: a boolean reads "true" or "1",
// "false" or "0".
bool turnedOnByDesktop(const QByteArray &entry)
{
    const QByteArray hidden = desktopEntryValue(entry, "Hidden");
    const QByteArray enabled = desktopEntryValue(entry, "X-GNOME-Autostart-enabled");
    return hidden != "true" && hidden != "1" && enabled != "false" && enabled != "0";
}

// The file at path as opened: openError is errno when it could not be
// opened. Only a regular file's bytes and modes are read. Opened without
// waiting, so a pipe at its name never holds up the start.
struct EntryFile
{
    int openError = 0;
    bool regular = false;
    QByteArray bytes;
    mode_t modes = 0;
};

EntryFile openEntry(const QString &path)
{
    EntryFile entry;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        entry.openError = errno;
        return entry;
    }
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly)) {
            entry.bytes = file.readAll();
            entry.regular = file.error() == QFileDevice::NoError;
        }
        entry.modes = info.st_mode & 0777;
    }
    ::close(fd);
    return entry;
}

} // namespace

QString autoStartEntryPath()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/autostart/kestravion.desktop");
}

bool queryAutoStartEntry()
{
    const EntryFile entry = openEntry(autoStartEntryPath());
    return entry.openError == 0 && turnedOnByDesktop(entry.bytes);
}

bool setAutoStartEntry(const QString &executablePath)
{
    const QByteArray exec = execValue(executablePath);
    const QString path = autoStartEntryPath();
    if (!makeUserFolders(QFileInfo(path).path()))
        return false;

    const QByteArray entry = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Kestravion\n"
                             "Exec=" + exec + "\n"
                             "Terminal=false\n";
    // The process umask leaves group write on; a file that starts programs at
    // login stays writable by its owner only.
    return writeWholeFile(path, entry, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH).isEmpty();
}

QString removeAutoStartEntry()
{
    if (::unlink(QFile::encodeName(autoStartEntryPath()).constData()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return QString();
    return systemReason(errno);
}

AutoStartEntryCopy copyAutoStartEntry()
{
    const QString path = autoStartEntryPath();
    AutoStartEntryCopy copy;
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return copy;
        copy.unreadable = systemReason(errno);
    }
    copy.exists = true;
    if (!copy.unreadable.isEmpty())
        return copy;
    const EntryFile entry = openEntry(path);
    if (entry.openError != 0)
        copy.unreadable = systemReason(entry.openError);
    else if (!entry.regular)
        copy.unreadable = QStringLiteral("it is not a regular file");
    else {
        copy.bytes = entry.bytes;
        copy.modes = entry.modes;
    }
    return copy;
}

QString restoreAutoStartEntry(const AutoStartEntryCopy &copy)
{
    if (!copy.exists)
        return removeAutoStartEntry();
    if (!copy.bytes)
        return copy.unreadable;
    return writeWholeFile(autoStartEntryPath(), *copy.bytes, copy.modes);
}
