/*
 * Holds the I/O machinery the kit's transports share: a non-blocking descriptor, a mutex that
 * serialises transfers, and a wake pipe that every poll watches. readStream and writeStream loop
 * over poll and read or write under the mutex until the whole length has moved or a deadline
 * passes. close() writes the wake pipe before taking the mutex, so a waiting transfer returns
 * first. Subclasses create the wake pipe in init and take a handle through openNode or adoptHandle
 * in open.
 */
#include "camera/kit/ccommobj.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int msUntil(Clock::time_point when)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    // Clamped so poll never gets a negative time-out, which would wait for ever, and the count
    // fits an int.
    return static_cast<int>(std::clamp<long long>(left, 0, 1LL << 30));
}

// Per-byte allowances added to a transfer's constant: a 16-byte read with a 5000-ms constant may
// take 5048 ms in all.
constexpr uint32_t kReadMsPerByte = 3;
constexpr uint32_t kWriteMsPerByte = 1;

} // namespace

CCommObj::~CCommObj()
{
    releaseHandle();
    closeWakePipe();
}

int CCommObj::vendorRequest(int, uint8_t, int *)
{
    return KESA_UNSUPPORTED_COMMAND;
}

int CCommObj::close()
{
    if (!isOpen())
        return KESA_DEVICE_NOT_OPEN;
    // Wake before locking: a transfer blocked in poll holds m_ioMutex, and only the wake byte
    // makes it return so the lock can be taken.
    wake();
    {
        std::lock_guard lock(m_ioMutex);
        releaseHandle();
        // The wake byte is drained so it cannot end the next transfer on a later handle.
        clearWake();
    }
    return KESA_OK;
}

bool CCommObj::setCommandTimeout(uint32_t ms)
{
    m_timeoutMs = ms;
    return setTimeout(ms);
}

void CCommObj::releaseHandle()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    m_name.clear();
}

int CCommObj::openNode(const char *path, int notFoundResult)
{
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return notFoundResult;
        if (errno == EACCES || errno == EPERM)
            return KESA_DEVICE_ACCESS_DENIED;
        return KESA_DEVICE_OPEN_FAILED;
    }
    // The non-blocking exclusive lock keeps a second opener of the same node out; EWOULDBLOCK
    // means another holder has it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int lockError = errno;
        ::close(fd);
        return lockError == EWOULDBLOCK ? KESA_DEVICE_ACCESS_DENIED : KESA_DEVICE_OPEN_FAILED;
    }
    adoptHandle(fd, path, false);
    return KESA_OK;
}

void CCommObj::adoptHandle(int fd, const char *path, bool isSocket)
{
    std::lock_guard lock(m_ioMutex);
    m_handle = fd;
    m_isSocket = isSocket;
    m_name = path;
    // A wake byte left from an earlier close would otherwise fail the first transfer on this
    // handle.
    clearWake();
}

bool CCommObj::createWakePipe()
{
    if (m_wakeRead >= 0)
        return true;
    int fds[2];
    // Both ends are non-blocking, so wake() never blocks on a full pipe and clearWake's loop stops
    // at EAGAIN.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    return true;
}

void CCommObj::closeWakePipe()
{
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
    m_wakeRead = m_wakeWrite = -1;
}

void CCommObj::wake()
{
    if (m_wakeWrite < 0)
        return;
    const char byte = 1;
    // A failed write is ignored: a full pipe already holds wake bytes.
    [[maybe_unused]] ssize_t written = ::write(m_wakeWrite, &byte, 1);
}

void CCommObj::clearWake()
{
    if (m_wakeRead < 0)
        return;
    char bytes[64];
    while (::read(m_wakeRead, bytes, sizeof bytes) > 0) {
    }
}

// 1 when the handle is ready, 0 on time-out, -1 when woken or the handle failed.
int CCommObj::waitFor(short events, int timeoutMs)
{
    pollfd fds[2] = {{m_handle, events, 0}, {m_wakeRead, POLLIN, 0}};
    int count = m_wakeRead >= 0 ? 2 : 1;
    int ready = ::poll(fds, count, timeoutMs);
    // An interrupted poll counts as a time-out; callers check their own deadline and wait again.
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    // The wake pipe is checked first, so a close wins even when data is ready.
    if (count == 2 && (fds[1].revents & POLLIN))
        return -1;
    if (fds[0].revents & events)
        return 1;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
        return -1;
    return 0;
}

int CCommObj::readStream(void *data, uint32_t length, uint32_t constantMs)
{
    std::lock_guard lock(m_ioMutex);
    if (m_handle < 0)
        return KESA_DEVICE_NOT_OPEN;
    auto *bytes = static_cast<uint8_t *>(data);
    const auto idle = std::chrono::milliseconds(constantMs);
    const auto deadline = Clock::now() + idle + std::chrono::milliseconds(uint64_t(kReadMsPerByte) * length);
    auto lastByte = Clock::now();
    uint32_t got = 0;
    while (got < length) {
        // Each wait ends at the overall deadline or at constantMs after the last byte, whichever
        // comes sooner.
        int waitMs = std::min(msUntil(deadline), msUntil(lastByte + idle));
        int ready = waitFor(POLLIN, waitMs);
        if (ready < 0)
            return KESA_DEVICE_IO_FAILED;
        if (ready == 0) {
            if (msUntil(deadline) > 0 && msUntil(lastByte + idle) > 0)
                continue; // woken by a signal
            // A time-out after some bytes means a block cut short rather than a silent camera.
            return got == 0 ? KESA_DEVICE_IO_TIMEOUT : KESA_DEVICE_IO_DATA_INVALID;
        }
        // A read of zero bytes is end of file (the peer has gone) and fails the transfer; EAGAIN
        // and EINTR just wait again.
        ssize_t n = ::read(m_handle, bytes + got, length - got);
        if (n > 0) {
            got += static_cast<uint32_t>(n);
            lastByte = Clock::now();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return KESA_DEVICE_IO_FAILED;
        }
    }
    return KESA_OK;
}

int CCommObj::writeStream(const void *data, uint32_t length, uint32_t constantMs)
{
    std::lock_guard lock(m_ioMutex);
    if (m_handle < 0)
        return KESA_DEVICE_NOT_OPEN;
    const auto *bytes = static_cast<const uint8_t *>(data);
    const auto deadline = Clock::now() + std::chrono::milliseconds(constantMs + uint64_t(kWriteMsPerByte) * length);
    uint32_t sent = 0;
    while (sent < length) {
        int ready = waitFor(POLLOUT, msUntil(deadline));
        if (ready < 0)
            return KESA_DEVICE_IO_FAILED;
        if (ready == 0) {
            if (msUntil(deadline) > 0)
                continue;
            return sent == 0 ? KESA_DEVICE_IO_TIMEOUT : KESA_DEVICE_IO_DATA_INVALID;
        }
        ssize_t n = m_isSocket ? ::send(m_handle, bytes + sent, length - sent, MSG_NOSIGNAL)
                               : ::write(m_handle, bytes + sent, length - sent);
        if (n > 0)
            sent += static_cast<uint32_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return KESA_DEVICE_IO_FAILED;
    }
    return KESA_OK;
}

void CCommObj::drainInput(int quietMs, int limitMs)
{
    std::lock_guard lock(m_ioMutex);
    if (m_handle < 0)
        return;
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    uint8_t scratch[4096];
    while (msUntil(limit) > 0) {
        // Ends at the first quiet period of quietMs, on an error or hang-up, or once limitMs has
        // passed.
        if (waitFor(POLLIN, std::min(quietMs, msUntil(limit))) <= 0)
            return;
        ssize_t n = ::read(m_handle, scratch, sizeof scratch);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return;
    }
}
