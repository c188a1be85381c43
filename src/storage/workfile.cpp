#include "storage/workfile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/wholefile.h"
#include "storage/databasefileset.h"

namespace {

// Opens and locks the file at name: true when another run holds it. Else
// *fd is the file, left locked, or -1 when nothing is there.
bool heldByAnotherRun(const QString &name, int *fd)
{
    *fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return false;
    if (::flock(*fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(*fd);
        *fd = -1;
        return true;
    }
    return false;
}

} // namespace

bool removeStoppedWorkFile(const QString &name)
{
    int fd = -1;
    if (heldByAnotherRun(name, &fd))
        return false;
    const bool removed = removeDatabaseFiles(name);
    if (fd >= 0)
        ::close(fd);
    return removed;
}

WorkFile::WorkFile(const QString &name, const QString &source)
{
    QString file = name;
    if (isPartOfDatabase(source, file)) {
        file = unusedDatabaseName(file);
    } else if (!removeStoppedWorkFile(file)) {
        m_heldElsewhere = pathExists(file);
        return;
    }
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0660);
    if (fd < 0) {
        m_makeError = errno;
        return;
    }
    // Locked at once: another program's removal that took it first has it
    // as a stopped run's, so this run does not use it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        m_heldElsewhere = true;
        return;
    }
    m_lockFd = fd;
    m_path = file;
}

WorkFile::~WorkFile()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

WorkFile workFileBeside(const QString &chosen, const QString &source)
{
    removeLeftoverFiles(chosen);
    return WorkFile(ownFileName(chosen), source);
}
