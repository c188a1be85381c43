#pragma once

// Access to the data files is shared through their group: everybody who may
// run the station is in the data folder's group, nobody else gets any right.

// Gives utf8Path the shared modes: a folder 2770 (setgid, so files made in it
// take the folder's group), a regular file 0660. World bits are always
// cleared. Symlinks and special files are left alone, so a link planted in
// the folder cannot widen access to a file elsewhere. Every failure, a
// missing path included, is silent: callers grant on files that may not
// exist yet.
void grantSharedAccess(const char *utf8Path);

// Sets the process umask to 007, so every file the process creates (the
// database's -wal and -shm files among them) gets no world bits. The
// program's main calls it first thing.
void setSharedFileCreationMask();
