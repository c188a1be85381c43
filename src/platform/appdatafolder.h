#pragma once

#include <optional>
#include <string>

// The variable that moves the machine-wide data folder elsewhere.
inline constexpr char dataRootVariable[] = "KESTRAVION_DATA_ROOT";

// The variable's value as set (possibly empty), UTF-8; nullopt when unset.
std::optional<std::string> dataRootOverride();

// The machine-wide application-data folder: $KESTRAVION_DATA_ROOT when set
// (even when set empty, which callers treat as "cannot be determined"; a
// relative one is made absolute at start, see anchorToStartFolder),
// otherwise /var/lib. UTF-8, without a trailing separator.
std::string commonAppDataFolder();

// True when utf8Path names an existing folder (a symlink to a folder counts).
bool directoryExists(const char *utf8Path);
