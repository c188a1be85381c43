#pragma once

#include <QString>

// Makes the relative path in the environment variable absolute against the
// working folder. main calls it first thing for each variable that names a
// folder, before any thread and before the program moves to its own
// folder, so a relative path names the folder under the one the program
// was started in for every reader, as it does for the programs beside it.
// An absolute, empty or unset value stays. Empty when done; when the
// working folder cannot be read (deleted), the variable is set empty, as
// the path it held names no folder now, and the result says why.
QString anchorToStartFolder(const char *variable);
