#include "storage/databasefileset.h"

#include <algorithm>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {

const char *const companionSuffixes[] = {"-wal", "-shm", "-journal"};

bool statFile(const QString &path, struct stat *info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

// Renames the companions, and the file first where withMainFile says so,
// from `from` to `to`. The file must exist; missing companions are skipped.
// On failure every rename done is undone and false is returned.
bool renameSet(const QString &from, const QString &to, bool withMainFile)
{
    const QStringList sources = databaseFileSet(from);
    const QStringList targets = databaseFileSet(to);
    QList<int> moved;
    for (int i = withMainFile ? 0 : 1; i < sources.size(); ++i) {
        const bool isMainFile = i == 0;
        if (!isMainFile && !pathExists(sources[i]))
            continue;
        if (!QFile::rename(sources[i], targets[i])) {
            for (auto it = moved.crbegin(); it != moved.crend(); ++it)
                QFile::rename(targets[*it], sources[*it]);
            return false;
        }
        moved.append(i);
    }
    return true;
}

} // namespace

QStringList databaseFileSet(const QString &path)
{
    QStringList files{path};
    for (const char *suffix : companionSuffixes)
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
        if (isSameFile(path, file))
            return true;
    }
    return false;
}

QString unusedDatabaseName(const QString &path)
{
    const auto isUsed = [](const QString &candidate) {
        const QStringList files = databaseFileSet(candidate);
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
        if (pathExists(file) && !QFile::remove(file))
            allGone = false;
    }
    return allGone;
}

bool moveDatabaseFiles(const QString &from, const QString &to)
{
    return removeDatabaseFiles(to) && renameSet(from, to, true);
}

bool setAsideKeepingFile(const QString &from, const QString &to)
{
    if (!removeDatabaseFiles(to))
        return false;
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    if (!renameSet(from, to, false)) {
        QFile::remove(to);
        return false;
    }
    return true;
}

void undoSetAside(const QString &from, const QString &to)
{
    renameSet(to, from, false);
    QFile::remove(to);
}

bool removeCompanionFiles(const QString &path)
{
    bool allGone = true;
    const QStringList files = databaseFileSet(path);
    for (int i = 1; i < files.size(); ++i) {
        if (pathExists(files[i]) && !QFile::remove(files[i]))
            allGone = false;
    }
    return allGone;
}

bool renameOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}
