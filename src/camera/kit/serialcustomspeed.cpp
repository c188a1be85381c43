// Kept apart: the kernel's termios2 header clashes with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <cstdint>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

bool setCustomSpeed(int fd, uint32_t speed)
{
    struct termios2 line {};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    line.c_cflag &= ~CBAUD;
    line.c_cflag |= BOTHER;
    line.c_ispeed = speed;
    line.c_ospeed = speed;
    return ioctl(fd, TCSETS2, &line) == 0;
}
