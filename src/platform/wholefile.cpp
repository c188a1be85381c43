#include "platform/wholefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/sqlitecompanions.h"
#include "platform/systemreason.h"

namespace {

// A stopped write is told from one at work by its lock; a file this young
// may still be taking its place (a library that replaces it by name).
constexpr time_t leftoverAgeSeconds = 60;
constexpr int suffixLength = 6;
// Put between the target's name and a random suffix, it marks a file as the
// program's own: only such files are ever removed as leftovers. A person's
// copy beside the target ("settings.ini.backup", ".orig01") never has it.
constexpr QLatin1StringView ownMark(".kestravion-partial-");

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < suffixLength; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return suffix;
}

bool writeAll(int fd, const QByteArray &bytes, int *error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *error = written < 0 ? errno : ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
}

void syncFolderOf(const QString &file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isSuffix(QStringView text)
{
    if (text.size() != suffixLength)
        return false;
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

bool isCompanionSuffix(QStringView text)
{
    for (const char *suffix : sqliteCompanionSuffixes) {
        if (text == QLatin1StringView(suffix))
            return true;
    }
    return false;
}

enum class Found { Nothing, Kept, Leftover };

// Looks at the file at path for a removal as a leftover: one is a regular
// file (a link is never followed) that nothing changed lately and that no
// process holds, by a lock as this program's runs take or by the record
// locks SQLite takes on a database and on its log's index. A leftover is
// left open and locked in *fd.
Found lookAt(const QString &path, int *fd)
{
    *fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return errno == ENOENT ? Found::Nothing : Found::Kept;
    struct stat opened;
    struct flock held {};
    held.l_type = F_WRLCK;
    held.l_whence = SEEK_SET;
    if (::fstat(*fd, &opened) == 0 && S_ISREG(opened.st_mode)
        && opened.st_mtime + leftoverAgeSeconds < std::time(nullptr) && ::flock(*fd, LOCK_EX | LOCK_NB) == 0
        && ::fcntl(*fd, F_GETLK, &held) == 0 && held.l_type == F_UNLCK)
        return Found::Leftover;
    ::close(*fd);
    *fd = -1;
    return Found::Kept;
}

// Removes the files at paths that are there: all of them, or none where
// one is no leftover. Each name must still be the file locked here, so a
// file made meanwhile under it is left.
void removeLeftovers(const QStringList &paths)
{
    std::vector<std::pair<QByteArray, int>> locked;
    bool oneIsKept = false;
    for (const QString &path : paths) {
        int fd = -1;
        const Found found = lookAt(path, &fd);
        if (found == Found::Kept) {
            oneIsKept = true;
            break;
        }
        if (found == Found::Leftover)
            locked.emplace_back(QFile::encodeName(path), fd);
    }
    // The last first: a stop in between leaves the first, the file of the
    // set, which the next clean-up takes with what is left of the rest.
    for (auto file = locked.rbegin(); file != locked.rend(); ++file) {
        struct stat opened;
        struct stat named;
        if (!oneIsKept && ::fstat(file->second, &opened) == 0
            && ::lstat(file->first.constData(), &named) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino)
            ::unlink(file->first.constData());
        ::close(file->second);
    }
}

// The names in folder that start with prefix, in no order. Read straight
// from the folder: as a name filter, "[" or "?" in the prefix would be
// taken for a pattern, and a sorted listing of a full folder costs more
// than the clean-up's own work.
QStringList namesStartingWith(const QString &folder, const QString &prefix)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr)
        return names;
    const QByteArray encodedPrefix = QFile::encodeName(prefix);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, encodedPrefix.constData(), std::size_t(encodedPrefix.size())) == 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

} // namespace

WholeFileWrite::WholeFileWrite(const QString &target, const QByteArray &bytes, mode_t modes)
    : m_target(writtenPath(target))
{
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_file = ownFileName(m_target);
        m_fd = ::open(QFile::encodeName(m_file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
        error = errno;
        if (m_fd < 0 && error != EEXIST)
            break;
        // Locked at once: a removal of leftovers that took it first is
        // removing it, and another name is taken.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0) {
        m_file.clear();
        m_failure = systemReason(error);
        return;
    }
    m_made = true;
    // Exactly these bits, whatever the process's umask.
    error = 0;
    if (::fchmod(m_fd, modes) != 0)
        error = errno;
    else if (writeAll(m_fd, bytes, &error) && ::fsync(m_fd) != 0)
        error = errno;
    if (error != 0) {
        m_failure = systemReason(error);
        abandon();
    }
}

WholeFileWrite::~WholeFileWrite()
{
    abandon();
}

QString WholeFileWrite::commit()
{
    if (!m_failure.isEmpty())
        return m_failure;
    if (std::rename(QFile::encodeName(m_file).constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_failure = systemReason(errno);
        abandon();
        return m_failure;
    }
    m_file.clear();
    syncFolderOf(m_target);
    ::close(m_fd);
    m_fd = -1;
    return QString();
}

void WholeFileWrite::abandon()
{
    if (!m_file.isEmpty())
        ::unlink(QFile::encodeName(m_file).constData());
    m_file.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString writeWholeFile(const QString &target, const QByteArray &bytes, mode_t modes)
{
    removeLeftoverFiles(target);
    WholeFileWrite write(target, bytes, modes);
    return write.commit();
}

QString writtenPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

mode_t modesOf(const QString &path, mode_t fallback)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return fallback;
    return info.st_mode & 07777;
}

int writeRefusalOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return (info.st_mode & 0222) == 0 ? EACCES : 0;
}

QString writeRefusalReason(const QString &path)
{
    const int error = writeRefusalOf(path);
    if (error == 0)
        return QString();
    if (error == EACCES)
        return QCoreApplication::translate("WholeFile", "it is read-only");
    return systemReason(error);
}

QString ownFileTemplate(const QString &target)
{
    return target + ownMark + QStringLiteral("XXXXXX");
}

QString ownFileName(const QString &target)
{
    return target + ownMark + randomSuffix();
}

void removeLeftoverFiles(const QString &target)
{
    const QFileInfo info(writtenPath(target));
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + ownMark;
    QStringList marked;
    for (const QString &name : namesStartingWith(folder.path(), prefix)) {
        const QStringView rest = QStringView(name).mid(prefix.size());
        if (!isSuffix(rest.left(suffixLength)))
            continue;
        const QStringView after = rest.mid(suffixLength);
        // The marked file or what SQLite keeps beside it, also where the
        // file went first: the set goes, or stays, as one.
        const QString file = folder.filePath(name.left(prefix.size() + suffixLength));
        if ((after.isEmpty() || isCompanionSuffix(after)) && !marked.contains(file))
            marked.append(file);
        // The lock file of a QSettings write into a marked file, or the new
        // file of that write.
        if (after == QLatin1String(".lock") || (after.startsWith(QLatin1Char('.')) && isSuffix(after.mid(1))))
            removeLeftovers({folder.filePath(name)});
    }
    for (const QString &file : marked) {
        QStringList set{file};
        for (const char *suffix : sqliteCompanionSuffixes)
            set.append(file + QLatin1StringView(suffix));
        removeLeftovers(set);
    }
}
