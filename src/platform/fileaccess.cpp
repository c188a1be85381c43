#include "platform/fileaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void grantSharedAccess(const char *utf8Path)
{
    if (utf8Path == nullptr)
        return;
    // Opening with O_NOFOLLOW and changing the mode through the descriptor
    // leaves no window in which the path could be swapped for a symlink.
    const int fd = ::open(utf8Path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            ::fchmod(fd, S_ISGID | S_IRWXU | S_IRWXG);
        else if (S_ISREG(info.st_mode))
            ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
    }
    ::close(fd);
}

void setSharedFileCreationMask()
{
    ::umask(S_IRWXO);
}
