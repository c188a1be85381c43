#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QString>

// Permission bits for the tests of the data folder and its files.

// The permission bits of the path itself (a link is not followed);
// mode_t(-1) when it does not exist.
inline mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

// Creates an empty file with exactly these bits, whatever the umask.
inline bool makeFile(const QString &path, mode_t mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
