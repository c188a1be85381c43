#pragma once

#include <QString>

// What every report file written at a chosen name shares: the message when
// it could not be saved, and the names that are no regular file.

// "The report could not be saved as "path": reason." (the reason without
// its closing full stop).
QString reportNotSavedText(const QString &path, const QString &reason);

// Opening a pipe for writing waits until another program opens it for
// reading, which may never happen; a socket is not opened as a file at all.
bool isPipeOrSocket(const QString &path);
// The reason such a name is refused.
QString pipeOrSocketReason();

// A device (/dev/null, a printer) is written in place: replacing it with a
// regular file would take it away.
bool isSpecialFile(const QString &path);
