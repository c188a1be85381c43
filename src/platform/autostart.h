#pragma once

#include <optional>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

// The current user's autostart entry, an XDG desktop entry that the desktop
// session starts at login: $XDG_CONFIG_HOME/autostart/kestravion.desktop,
// with ~/.config in place of an unset, empty or relative XDG_CONFIG_HOME.
QString autoStartEntryPath();

// True when the entry exists, can be read, and the desktop has not turned it
// off: "Hidden=true" (the entry then counts as absent) or, as GNOME's startup
// tool writes it, "X-GNOME-Autostart-enabled=false" in its [Desktop Entry].
bool queryAutoStartEntry();

// Writes the entry so that the session starts executablePath (absolute), on
// this process's data root when KESTRAVION_DATA_ROOT is set (anchored at
// start, see anchorToStartFolder). Creates missing folders with mode 0700. False
// when anything fails.
bool setAutoStartEntry(const QString &executablePath);

// Removes the entry: empty when none is left (a missing one is no failure),
// else the reason. Only the entry's own name goes, never a folder there.
QString removeAutoStartEntry();

// What stands at the entry's name, kept so that a change can be undone.
struct AutoStartEntryCopy
{
    bool exists = false;
    std::optional<QByteArray> bytes; // none when it exists but cannot be read
    mode_t modes = 0644;
    QString unreadable; // why there are no bytes
};
AutoStartEntryCopy copyAutoStartEntry();

// Puts the copy back: the same bytes and modes, or no entry. Empty when
// done, else the reason.
QString restoreAutoStartEntry(const AutoStartEntryCopy &copy);
