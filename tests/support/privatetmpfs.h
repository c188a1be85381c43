#pragma once

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// A full or a read-only disk for a test: a small tmpfs mounted in a user and mount
// namespace of the test process alone, so the machine's mounts stay as they
// are. Enter it from main() while the process has a single thread.

namespace privatetmpfs {

inline bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

} // namespace privatetmpfs

// Mounts a tmpfs of size (as the mount option, e.g. "2m") at folder. Empty
// on success, else why not.
inline QString mountPrivateTmpfs(const QByteArray &folder, const char *size)
{
    using privatetmpfs::writeProcFile;
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return QString("no namespace of its own: %1").arg(std::strerror(errno));
    writeProcFile("/proc/self/setgroups", "deny");
    if (!writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
        || !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
        return QString("no user mapping: %1").arg(std::strerror(errno));
    const QByteArray options = QByteArray("size=") + size;
    if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
        return QString("no tmpfs: %1").arg(std::strerror(errno));
    return QString();
}

// While it lives, the private tmpfs at folder is mounted read-only: a disk
// that nobody may write, root included, as a read-only mount is.
class ReadOnlyTmpfs
{
public:
    explicit ReadOnlyTmpfs(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        m_readOnly = remount(MS_RDONLY);
    }
    ~ReadOnlyTmpfs()
    {
        if (m_readOnly)
            remount(0);
    }
    ReadOnlyTmpfs(const ReadOnlyTmpfs &) = delete;
    ReadOnlyTmpfs &operator=(const ReadOnlyTmpfs &) = delete;

    bool isReadOnly() const { return m_readOnly; }

private:
    bool remount(unsigned long readOnlyFlag)
    {
        return ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV | readOnlyFlag,
                       nullptr)
            == 0;
    }

    QByteArray m_folder;
    bool m_readOnly = false;
};

// Fills the disk holding path with a file at path until no page more fits.
inline bool fillDisk(const QString &path)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

// Bytes free for this process on the disk holding path; -1 when unknown.
inline qint64 freeBytes(const QString &path)
{
    struct statvfs disk = {};
    if (::statvfs(QFile::encodeName(path).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

// Fills the disk holding filler with the file at filler, then gives back
// whole pages until exactly kilobytes are free. False when that cannot be
// reached (the disk's pages are not 4 KB).
inline bool leaveFree(const QString &filler, qint64 kilobytes)
{
    if (!fillDisk(filler))
        return false;
    QFile file(filler);
    qint64 size = file.size() - file.size() % 4096;
    if (!file.resize(size))
        return false;
    while (freeBytes(filler) < kilobytes * 1024 && size >= 4096) {
        size -= 4096;
        if (!file.resize(size))
            return false;
    }
    if (freeBytes(filler) > kilobytes * 1024 && file.open(QIODevice::Append)) {
        const QByteArray page(4096, 'f');
        while (freeBytes(filler) > kilobytes * 1024 && file.write(page) == page.size() && file.flush()) {
        }
    }
    return freeBytes(filler) == kilobytes * 1024;
}

// The main of a test with a private tmpfs: mounts one of size at a new
// folder while the process has a single thread, then runs Test under
// Application. *folder is the folder; *problem is empty, or why there is
// no tmpfs (the tests that need it skip).
template <class Application, class Test>
int execWithPrivateTmpfs(int argc, char *argv[], const char *size, QString *folder, QString *problem)
{
    QTemporaryDir mountPoint;
    *folder = mountPoint.path();
    *problem = mountPoint.isValid() ? mountPrivateTmpfs(QFile::encodeName(*folder), size) : "no folder";
    int result = 0;
    {
        Application application(argc, argv);
        Test test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (problem->isEmpty())
        ::umount(QFile::encodeName(*folder).constData());
    return result;
}
