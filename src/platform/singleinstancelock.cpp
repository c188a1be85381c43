#include "platform/singleinstancelock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/fileaccess.h"

namespace {

int openLockFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0660);
    if (fd >= 0)
        grantSharedAccess(path.c_str());
    return fd;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(std::string path)
    : m_path(std::move(path))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

void SingleInstanceLock::setPath(const std::string &path)
{
    if (path == m_path)
        return;
    release();
    m_path = path;
}

bool SingleInstanceLock::tryAcquire()
{
    if (isHeld())
        return true;
    m_openFailure.clear();
    const int fd = openLockFile(m_path);
    if (fd < 0) {
        m_openFailure = std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool SingleInstanceLock::isHeldElsewhere() const
{
    if (isHeld())
        return false;
    const int fd = openLockFile(m_path);
    if (fd < 0)
        return false;
    // A shared probe: it fails exactly while somebody holds the exclusive lock.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

void SingleInstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
