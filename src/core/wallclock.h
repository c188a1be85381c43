#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

// Seconds since the epoch of the wall clock, the time the system and its
// users set: what check-ins are stamped with. Tests set their own clock to
// walk through a daylight-saving change; null gives the real clock back.
std::time_t wallClockSecs();
// The same clock in milliseconds since the epoch.
std::int64_t wallClockMsecs();
void setWallClock(std::function<std::time_t()> clock);
