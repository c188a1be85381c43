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

// A lock file left from an earlier run opens even where the folder itself
// refuses this user: the folder's own write access is what the data files
// need. The effective IDs and capabilities decide, as they do for open().
int folderWriteError(const std::string &lockPath)
{
    const std::string::size_type slash = lockPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : lockPath.substr(0, slash);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return 0;
    return errno;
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
    if (const int error = folderWriteError(m_path)) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        m_openFailure = std::strerror(error);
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
