/*
 * Treats a SQLite database file and its companions as one set, with each companion named by adding
 * a suffix to the file's path. The set's names are built first. They are then compared with files
 * by device and inode or by the path a write would land on, or the set is copied byte for byte,
 * removed or renamed. Copies and removals go name by name over the set. Renames end by syncing the
 * folder that holds the new name, so the name reaches the disk.
 */
#include "storage/databasefileset.h"

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/sqlitecompanions.h"

namespace {

bool statFile(const QString &path, struct stat *info)
{
    // Follows links, unlike pathExists, so a missing file or a dangling link gives false.
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

// Makes a name given or taken in the folder reach the disk.
void syncFolderOf(const QString &path)
{
    // Syncing the folder, not the file, makes a new or changed name durable; a folder that cannot
    // be opened is passed over without a report.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QStringList databaseFileSet(const QString &path)
{
    // The file is at index 0; removeCompanionFiles and copyDatabaseFiles rely on that to keep or
    // treat it apart.
    QStringList files{path};
    for (const char *suffix : sqliteCompanionSuffixes)
        files.append(path + QLatin1String(suffix));
    return files;
}

bool pathExists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isSameFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return statFile(a, &first) && statFile(b, &second) && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool isPartOfDatabase(const QString &path, const QString &databasePath)
{
    const QStringList files = databaseFileSet(databasePath);
    for (const QString &file : files) {
        // isSameFile needs both files to exist, so a companion that is missing now never matches;
        // landsOnDatabase covers names not made yet.
        if (isSameFile(path, file))
            return true;
    }
    return false;
}

namespace {

// Where a write at path lands: links followed to their end (a dangling one
// to the name it would make), and the folder resolved as the system
// resolves it.
QString landingPath(const QString &path)
{
    QByteArray current = QFile::encodeName(path);
    // At most 40 links are followed; a loop or a longer chain stops there with the name last
    // reached.
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), target, sizeof target);
        // readlink fails on a name that is not a link, which is the chain's end, and fills the
        // whole buffer only when the target may be cut off; both end the walk.
        if (length <= 0 || std::size_t(length) >= sizeof target)
            break;
        const QByteArray pointed(target, qsizetype(length));
        const qsizetype slash = current.lastIndexOf('/');
        // A relative target is read from the link's folder: a link /a/x pointing at db.sqlite
        // gives /a/db.sqlite.
        current = pointed.startsWith('/') || slash < 0 ? pointed : current.left(slash + 1) + pointed;
    }
    const qsizetype slash = current.lastIndexOf('/');
    // Only the folder goes through realpath, since the last name may not exist yet: /a/db.sqlite,
    // with /a a link to /data, gives /data/db.sqlite.
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : current.left(slash);
    char real[PATH_MAX];
    // Where the folder itself cannot be resolved, the unresolved name is compared as it stands.
    if (::realpath(folder.constData(), real) == nullptr)
        return QFile::decodeName(current);
    const QByteArray realFolder(real);
    return QFile::decodeName(realFolder + (realFolder.endsWith('/') ? "" : "/") + current.mid(slash + 1));
}

} // namespace

bool landsOnFile(const QString &path, const QString &name)
{
    // The name comparison catches names that do not exist yet, where device and inode cannot.
    return isSameFile(path, name) || landingPath(path) == landingPath(name);
}

bool landsOnDatabase(const QString &path, const QString &databasePath)
{
    QStringList names;
    // SQLite names the log and journal after the file the path leads to.
    for (const QString &database : {databasePath, landingPath(databasePath)}) {
        names += databaseFileSet(database);
        // The restore's copy and its companions are guarded too, under both spellings of the
        // database path.
        names += databaseFileSet(database + QLatin1String(restoringSuffix));
    }
    return std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return landsOnFile(path, name); });
}

QString unusedDatabaseName(const QString &path)
{
    const auto isUsed = [](const QString &candidate) {
        const QStringList files = databaseFileSet(candidate);
        // A companion alone makes a name used: with db-wal left over, db gives db.1.
        return std::any_of(files.cbegin(), files.cend(), pathExists);
    };
    QString candidate = path;
    for (int number = 1; isUsed(candidate); ++number)
        candidate = path + QLatin1Char('.') + QString::number(number);
    return candidate;
}

bool removeDatabaseFiles(const QString &path)
{
    bool allGone = true;
    const QStringList files = databaseFileSet(path);
    for (const QString &file : files) {
        // A name that is already gone counts as removed, so a set that is wholly missing returns
        // true.
        if (pathExists(file) && !QFile::remove(file))
            allGone = false;
    }
    return allGone;
}

namespace {

// A byte copy of the regular file from into a new file to, synced to disk.
// Empty when done, else the system's reason.
QString copyFileBytes(const QString &from, const QString &to)
{
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer; the fstat check below then
    // refuses anything that is not a regular file.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // O_EXCL and O_NOFOLLOW make the open fail on anything already at to, a link included, so
    // nothing is written through an existing name.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0660);
    int error = out < 0 ? errno : 0;
    struct stat info;
    if (error == 0 && (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)))
        error = EINVAL;
    char buffer[1 << 16];
    while (error == 0) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; error == 0 && done < got;) {
            const ssize_t written = ::write(out, buffer + done, size_t(got - done));
            if (written < 0 && errno == EINTR)
                continue;
            // A write of zero bytes makes no progress and is reported as ENOSPC.
            if (written <= 0)
                error = written < 0 ? errno : ENOSPC;
            else
                done += written;
        }
    }
    // The copy counts as done only once its bytes are synced.
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    ::close(in);
    if (out >= 0)
        ::close(out);
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool copyDatabaseFiles(const QString &from, const QString &to, QString *reason)
{
    QString failure;
    // A set left at to must go first, since each target is opened with O_EXCL.
    if (!removeDatabaseFiles(to))
        failure = QStringLiteral("a file at its name cannot be removed");
    const QStringList sources = databaseFileSet(from);
    const QStringList targets = databaseFileSet(to);
    for (int i = 0; failure.isEmpty() && i < sources.size(); ++i) {
        // The log's index is rebuilt from the log by whoever opens the copy.
        if (sources[i].endsWith(QLatin1String("-shm")) || (i > 0 && !pathExists(sources[i])))
            continue;
        // The file at index 0 is always tried, so a missing source file fails the copy with the
        // open's reason; the partial set at to is then removed.
        failure = copyFileBytes(sources[i], targets[i]);
        if (!failure.isEmpty())
            removeDatabaseFiles(to);
    }
    if (reason != nullptr)
        *reason = failure;
    return failure.isEmpty();
}

bool removeCompanionFiles(const QString &path)
{
    bool allGone = true;
    const QStringList files = databaseFileSet(path);
    // Starts at 1, so the file at index 0 stays.
    for (int i = 1; i < files.size(); ++i) {
        if (pathExists(files[i]) && !QFile::remove(files[i]))
            allGone = false;
    }
    return allGone;
}

bool renameOver(const QString &from, const QString &to)
{
    // std::rename replaces a file at to in one step.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncFolderOf(to);
    return true;
}

int renameToFreeName(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int error = 0;
    // With RENAME_NOREPLACE the call fails with EEXIST where to already exists.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0)
        error = errno;
    // A file system without that flag: a second name never replaces a file
    // either, and the first name goes once the second is there.
    if (error == EINVAL || error == ENOSYS) {
        error = ::link(source.constData(), target.constData()) == 0 ? 0 : errno;
        if (error == 0)
            ::unlink(source.constData());
    }
    // One without hard links (FAT): looked at just before the rename.
    if (error == EPERM || error == EOPNOTSUPP) {
        // A link that failed with EPERM or EOPNOTSUPP also ends up here; the look and the rename
        // are two steps, so the check covers only what exists at the look.
        if (pathExists(to))
            error = EEXIST;
        else
            error = std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    }
    // The folder is synced only after a successful rename.
    if (error == 0)
        syncFolderOf(to);
    return error;
}
