#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Creates a file holding bytes (none by default) with exactly these bits,
// whatever the umask.
inline bool makeFile(const QString &path, mode_t mode, const QByteArray &bytes = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// True when the calling thread can open the file at path for writing.
inline bool canOpenForWriting(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// While it lives, the calling thread meets file modes as any user does:
// root's capabilities to write and search whatever the modes say are left
// out of its effective set (and put back at the end), so a read-only file or
// folder is read-only to a test run as root too. Nothing changes for others.
class FileModesEnforced
{
public:
    FileModesEnforced() { m_changed = setOverride(false); }
    ~FileModesEnforced()
    {
        if (m_changed)
            setOverride(true);
    }
    FileModesEnforced(const FileModesEnforced &) = delete;
    FileModesEnforced &operator=(const FileModesEnforced &) = delete;

private:
    static bool setOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        if (on)
            data[0].effective |= bits & data[0].permitted;
        else
            data[0].effective &= ~bits;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    bool m_changed = false;
};
