#pragma once

#include <QByteArray>
#include <QString>

// What every report file written at a chosen name shares: the message when
// it could not be saved, the names that are no regular file, the names that
// are refused, and the write itself.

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

// Why no report may be written at path, or empty: a pipe or a socket; a
// file the program holds (see heldFileAt: the company database in use or a
// file that goes with it, the settings file, the single-instance lock, the
// unanswered check-ins or their lock), reached by any name or link; or an
// existing file this process may not write, or whose modes hold no write
// bit (see writeRefusalReason).
QString reportFileRefusal(const QString &path);

// Writes bytes as the report file at path: a device in place; else a new
// file beside it that takes the name only once it is whole, with the modes
// of the file it replaces (a new one: 0666 less the umask), so a full disk
// or any other failure leaves a file of that name as it was. Names that
// reportFileRefusal gives a reason for are refused before anything is
// written. Empty when written, else the message naming the file and the
// system's reason.
QString writeReportBytes(const QString &path, const QByteArray &bytes);
