#pragma once

#include <functional>

// The main window's one way to end the process from inside (start-up
// refusals, a failed construction). It takes the settings lock first, so a
// settings save running in another thread is never cut off, then ends the
// process at once with exitCode, or with 0 once a termination signal or the
// session's end came.
[[noreturn]] void quitProcess(int exitCode);

// Test seam: while set, quitProcess calls the function instead of ending the
// process; the function must not return (tests throw QuitRequested). An
// empty function restores the real exit.
using QuitProcessFunction = std::function<void(int exitCode)>;
void setQuitProcessFunction(QuitProcessFunction function);

// What test seams throw in place of ending the process. Not a
// std::exception, so the window's own failure handling lets it pass.
struct QuitRequested
{
    int exitCode = 0;
};
