#include "storage/newlogfiles.h"

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// SQLite's lock bytes in a database file: the pending byte, the reserved
// byte and the range of shared locks that follows them.
constexpr off_t lockBytesStart = 0x40000000;
constexpr off_t lockBytesLength = 2 + 510;

bool existsBeside(const std::string &file, const char *suffix)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(file + suffix, error));
}

// The file SQLite opens for path: links resolved, as it names the log after.
std::string fileSqliteOpens(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

} // namespace

NewLogFiles::NewLogFiles(const std::string &path)
    : m_file(fileSqliteOpens(path))
    , m_hadLog(existsBeside(m_file, "-wal"))
    , m_hadIndex(existsBeside(m_file, "-shm"))
{
}

void NewLogFiles::removeMadeSince() const
{
    const bool newLog = !m_hadLog && existsBeside(m_file, "-wal");
    const bool newIndex = !m_hadIndex && existsBeside(m_file, "-shm");
    if (!newLog && !newIndex)
        return;
    const int fd = ::open(m_file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // An open file description's lock, which also meets the locks of this
    // process's own connections. A connection opening meanwhile waits for
    // it as for a writer's.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockBytesStart;
    lock.l_len = lockBytesLength;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        if (newLog)
            ::unlink((m_file + "-wal").c_str());
        if (newIndex)
            ::unlink((m_file + "-shm").c_str());
    }
    // Closing the description drops its lock.
    ::close(fd);
}
