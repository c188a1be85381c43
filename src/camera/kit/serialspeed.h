#pragma once

#include <cstdint>

#include <termios.h>

// The termios code of a standard line speed, or 0 when speed has none.
speed_t standardSpeedCode(uint32_t speed);

// Sets any other speed through the kernel's free-rate interface.
bool setCustomSpeed(int fd, uint32_t speed);
