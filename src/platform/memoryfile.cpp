#include "platform/memoryfile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

MemoryFile::MemoryFile(const QByteArray &bytes)
{
    m_fd = ::memfd_create("kestravion", MFD_CLOEXEC);
    if (m_fd < 0 || !writeAll(m_fd, bytes)) {
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // A reader that keeps what it read of a name, and takes it again while
    // the size and time of the file agree (QSettings does), must never take
    // an earlier copy under the same reused number: each copy gets a time
    // of its own.
    static std::atomic<long> copies{0};
    const timespec times[2] = {{0, UTIME_OMIT}, {++copies, 0}};
    ::futimens(m_fd, times);
    m_path = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

MemoryFile::~MemoryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
