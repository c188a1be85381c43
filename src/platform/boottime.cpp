#include "platform/boottime.h"

#include <time.h>

std::int64_t bootTimeMsecs()
{
    timespec now{};
    // CLOCK_BOOTTIME cannot fail on a Linux kernel with it (2.6.39 and later).
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
