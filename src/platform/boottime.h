#pragma once

#include <cstdint>

// Milliseconds on CLOCK_BOOTTIME: a clock that nobody can set and that,
// unlike CLOCK_MONOTONIC, keeps running while the machine is suspended.
std::int64_t bootTimeMsecs();
