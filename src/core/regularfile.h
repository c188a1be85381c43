#pragma once

#include <QByteArray>
#include <QString>

// Reads of the program's own small files in its shared data folder, where
// anybody of the folder's group may put something else at the name: a pipe
// would keep an open waiting for a writer for good, a device would never
// end. The file is opened without waiting and read only when it is a
// regular file.

struct RegularFileRead
{
    enum Outcome { Read, Missing, Refused };

    Outcome outcome = Missing;
    QByteArray bytes;  // when Read
    QString reason;    // when Refused: why, in a few words
};

// The whole file at path when it is a regular file of at most limit bytes.
RegularFileRead readRegularFile(const QString &path, qint64 limit);

// True unless something other than a regular file (or a link to one) lies
// at path. For names that a library opens itself.
bool isRegularOrMissing(const QString &path);

// True when path is a symbolic link to something that exists and is not a
// regular file. A save that replaces the file at path whole writes at the
// link's end, and would put a file in place of that pipe, device or socket.
bool isLinkToNonRegularFile(const QString &path);
