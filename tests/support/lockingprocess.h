/*
 * Forks a child that takes hold of path, sends one byte over a pipe saying whether it succeeded,
 * then sleeps in pause() with its descriptors open until the destructor kills and reaps it. A
 * socket node is held by connecting and reading the driver's greeting. Any other path is held by
 * opening it and taking a non-blocking exclusive flock.
 */
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>

#include "camera/kit/cameradriverlink.h"
#include "camera/kit/cameranodes.h"

// A child process that holds path until killed: a serial port open with an
// exclusive lock, or a USB camera's driver node connected to as its holder.
class LockingProcess
{
public:
    explicit LockingProcess(const QByteArray &path)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            struct stat node{};
            const bool socket = ::stat(path.constData(), &node) == 0 && S_ISSOCK(node.st_mode);
            char result = (socket ? holdsDriverNode(path) : holdsLock(path)) ? 'y' : 'n';
            [[maybe_unused]] ssize_t written = ::write(ready[1], &result, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char result = 'n';
        // No m_pid test is needed: after a failed fork, closing ready[1] leaves no writer, so the
        // read meets end of file.
        m_locked = ::read(ready[0], &result, 1) == 1 && result == 'y';
        ::close(ready[0]);
    }
    ~LockingProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool isLocked() const { return m_locked; }

private:
    static bool holdsLock(const QByteArray &path)
    {
        int fd = ::open(path.constData(), O_RDWR | O_NOCTTY);
        // LOCK_NB makes a lock held elsewhere fail at once rather than block. The descriptor stays
        // open, and the lock with it, until the child is killed.
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    // Connected, and the driver's greeting says the camera is ours.
    static bool holdsDriverNode(const QByteArray &path)
    {
        sockaddr_un address;
        int folderFd = -1;
        if (!nodeSocketAddress(path.toStdString(), &address, &folderFd))
            return false;
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return false;
        // MSG_WAITALL waits for the whole header. A short read or a nonzero result counts as not
        // held.
        uint8_t greeting[cameradriverlink::kHeaderSize];
        return ::recv(fd, greeting, sizeof greeting, MSG_WAITALL) == sizeof greeting
            && cameradriverlink::getHeader(greeting).result == 0;
    }

    pid_t m_pid = -1;
    bool m_locked = false;
};

