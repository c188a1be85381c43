/*
 * Reads and checks files through POSIX calls rather than QFile, so that the kind of file is known
 * before any read. readRegularFile opens without blocking, checks the opened descriptor with fstat
 * and reads it whole; the two checks look at the path with stat and lstat.
 */
#include "core/regularfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

RegularFileRead readRegularFile(const QString &path, qint64 limit)
{
    RegularFileRead result;
    // O_NONBLOCK lets an open of a pipe without a writer return at once; O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A missing file or folder returns the default outcome Missing, with no reason.
        if (error == ENOENT || error == ENOTDIR)
            return result;
        result.outcome = RegularFileRead::Refused;
        result.reason = QString::fromLocal8Bit(std::strerror(error));
        return result;
    }
    struct stat info;
    // Refused is set in advance and each failing branch only fills the reason; only a complete
    // read turns it into Read.
    result.outcome = RegularFileRead::Refused;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.reason = QStringLiteral("it is not a regular file");
    } else if (info.st_size > limit) {
        result.reason = QStringLiteral("it is larger than %1 bytes").arg(limit);
    } else {
        // The buffer is sized by st_size; a file that shrinks meanwhile ends with got == 0. For
        // example, st_size 100 and reads of 60 then 0 leave 60 bytes and Read.
        result.bytes.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < result.bytes.size()) {
            const ssize_t got = ::read(fd, result.bytes.data() + done, std::size_t(result.bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.reason = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            if (got == 0)
                break;
            done += got;
        }
        result.bytes.truncate(done);
        // A read error after part of the data discards the partial bytes.
        if (result.reason.isEmpty())
            result.outcome = RegularFileRead::Read;
        else
            result.bytes.clear();
    }
    ::close(fd);
    return result;
}

bool isRegularOrMissing(const QString &path)
{
    struct stat info;
    // stat follows links, so a link to a regular file counts as regular.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(info.st_mode);
}

bool isLinkToNonRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link;
    struct stat target;
    // lstat sees the link itself, stat its target; a link whose target is missing fails stat and
    // gives false.
    return ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(name.constData(), &target) == 0
        && !S_ISREG(target.st_mode);
}
