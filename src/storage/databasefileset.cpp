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

bool copyDatabaseFiles(const QString &from, const QString &to)
{
    if (!removeDatabaseFiles(to))
        return false;
    const QStringList sources = databaseFileSet(from);
    const QStringList targets = databaseFileSet(to);
    for (int i = 0; i < sources.size(); ++i) {
        // The log's index is rebuilt from the log by whoever opens the copy.
        if (sources[i].endsWith(QLatin1String("-shm")) || (i > 0 && !pathExists(sources[i])))
            continue;
        if (!QFile::copy(sources[i], targets[i])) {
            removeDatabaseFiles(to);
            return false;
        }
    }
    return true;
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
