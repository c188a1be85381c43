#pragma once

// The event loop's exit code that makes main start a new pass (after a
// change of the user-interface language) instead of ending the program.
inline constexpr int RestartExitCode = -123456789;
