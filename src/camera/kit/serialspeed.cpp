/*
 * Maps a line speed in bits per second to its termios constant by a linear search of a fixed table
 * of eighteen standard rates.
 */
#include "camera/kit/serialspeed.h"

#include <iterator>
#include <utility>

speed_t standardSpeedCode(uint32_t speed)
{
    static constexpr std::pair<uint32_t, speed_t> codes[] = {
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
        {230400, B230400}, {460800, B460800}, {500000, B500000}, {576000, B576000},
        {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
        {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000},
        {4000000, B4000000},
    };
    for (const auto &[rate, code] : codes) {
        if (rate == speed)
            return code;
    }
    // No table entry matches, so the caller must set the speed another way; 14400, for example,
    // ends here.
    return 0;
}
