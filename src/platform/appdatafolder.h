#pragma once

#include <optional>
#include <string>

#include <QString>

// The variable that moves the machine-wide data folder elsewhere.
inline constexpr char dataRootVariable[] = "KESTRAVION_DATA_ROOT";

// The variable's value as set (possibly empty), UTF-8; nullopt when unset.
std::optional<std::string> dataRootOverride();

// Makes a relative root absolute against the working folder. main calls it
// first thing, before any thread and before it moves to its own folder, so
// a relative root names the folder under the one the program was started
// in for every reader. An absolute or empty root stays. Empty when done;
// when the working folder cannot be read (deleted), the root is set empty,
// so no data folder is found rather than another one, and the result says
// why.
QString anchorDataRoot();

// The machine-wide application-data folder: $KESTRAVION_DATA_ROOT when set
// (even when set empty, which callers treat as "cannot be determined"),
// otherwise /var/lib. UTF-8, without a trailing separator.
std::string commonAppDataFolder();

// True when utf8Path names an existing folder (a symlink to a folder counts).
bool directoryExists(const char *utf8Path);
