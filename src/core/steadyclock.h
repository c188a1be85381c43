#pragma once

#include <functional>

#include <QtGlobal>

// Milliseconds of a steady clock (not the wall clock users can set), for
// bounds of a few seconds or minutes measured in the program. Tests move it
// on instead of waiting; null gives the real clock back.
qint64 steadyClockMs();
void setSteadyClock(std::function<qint64()> clock);
