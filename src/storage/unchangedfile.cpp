/*
 * Reads files that another program may write meanwhile by comparing each file's stat stamp before
 * and after the reading work. settledStamps waits until every file's latest change is at least
 * settledAge old and only then takes the first stamps. whileUnchanged runs the work, stamps again,
 * and repeats up to tries times. readUnchangedBytes supplies work that opens, checks and reads one
 * file into an sqlite3_malloc64 buffer. A failed read throws DatabaseFileError at once and is not
 * retried.
 */
#include "storage/unchangedfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "storage/sqlitefile.h"

namespace {

constexpr int tries = 3;
// Longer than the steps of the clock that stamps file times.
constexpr auto settledAge = std::chrono::milliseconds(50);

struct FileStamp
{
    // False for a file that could not be stat'ed; every other field then stays zero, so two
    // missing files compare equal.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};
    timespec changed = {};

    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp stampOf(const struct stat &info)
{
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

FileStamp stampOf(const std::string &file)
{
    struct stat info;
    if (::stat(file.c_str(), &info) != 0)
        return {};
    return stampOf(info);
}

std::chrono::nanoseconds sinceLastChange(const FileStamp &stamp)
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto at = [](const timespec &t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    // The later of the content and status change times counts, since a change of metadata alone
    // moves only the latter; a negative result means the file times are ahead of the real-time
    // clock.
    const auto last = std::max(at(stamp.modified), at(stamp.changed));
    return at(now) - last;
}

// The files' stamps once the latest change is settledAge old.
std::vector<FileStamp> settledStamps(const std::vector<std::string> &files)
{
    for (;;) {
        std::vector<FileStamp> stamps;
        auto youngest = settledAge;
        for (const std::string &file : files) {
            stamps.push_back(stampOf(file));
            if (stamps.back().exists)
                youngest = std::min(youngest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  sinceLastChange(stamps.back())));
        }
        // For example, a change 20 ms ago leaves youngest at 20 ms, so the loop sleeps 30 ms and
        // stamps again; a change 60 ms ago returns at once.
        if (youngest >= settledAge)
            return stamps;
        // A clock set back leaves the times ahead: waited for once.
        std::this_thread::sleep_for(youngest < std::chrono::milliseconds(0) ? settledAge : settledAge - youngest);
        // Times still ahead after that one wait are accepted, and the stamps returned are those
        // taken before the sleep.
        if (youngest < std::chrono::milliseconds(0))
            return stamps;
    }
}

[[noreturn]] void failRead(const std::string &path, int code, const std::string &reason)
{
    throw DatabaseFileError("Cannot read database \"" + path + "\": " + reason, code, reason);
}

// Reads the whole file at fd into a new buffer.
FileBytes readAll(const std::string &path, int fd, off_t size)
{
    FileBytes bytes;
    bytes.size = size;
    // At least one byte is asked for, so a null result means out of memory even for an empty file.
    bytes.data = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(size > 0 ? size : 1)));
    if (bytes.data == nullptr)
        failRead(path, SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
    off_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes.data + done, size_t(size - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero bytes before size means the file ended early; the buffer is freed before the throw,
        // since the caller never receives it.
        if (got <= 0) {
            const int error = got < 0 ? errno : 0;
            sqlite3_free(bytes.data);
            failRead(path, SQLITE_IOERR_READ, error != 0 ? std::strerror(error) : "the file became shorter");
        }
        done += got;
    }
    return bytes;
}

} // namespace

void whileUnchanged(const std::string &path, const std::vector<std::string> &files, const std::function<void()> &work)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        const std::vector<FileStamp> before = settledStamps(files);
        work();
        std::vector<FileStamp> after;
        for (const std::string &file : files)
            after.push_back(stampOf(file));
        // Equal means every file kept its existence, device, inode, size and both times to the
        // nanosecond, so a replaced or rewritten file makes the work run again.
        if (after == before)
            return;
    }
    failRead(path, SQLITE_BUSY, "another program kept writing to it while it was read");
}

FileBytes readUnchangedBytes(const std::string &path, const std::string &file)
{
    FileBytes result;
    try {
        whileUnchanged(path, {file}, [&] {
        // A later try first drops the previous try's buffer; the reset also leaves nothing for the
        // outer catch to free twice if this try throws.
        sqlite3_free(result.data);
        result = {};
        // Not blocking: a pipe put in the file's place meanwhile is refused
        // at once instead of waiting for a writer.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            failRead(path, SQLITE_CANTOPEN, std::strerror(error));
        }
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            failRead(path, SQLITE_CANTOPEN, "it is not a regular file");
        }
        try {
            result = readAll(path, fd, info.st_size);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        });
    } catch (...) {
        // After the last try ends in SQLITE_BUSY, result still holds that try's buffer, which is
        // freed here.
        sqlite3_free(result.data);
        throw;
    }
    return result;
}
