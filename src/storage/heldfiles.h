#pragma once

#include <QString>

// The files the program holds while it runs. A file the user names for the
// program to write (a backup, a new database, a report) must never be one
// of them.
enum class HeldFile {
    None,
    // The database in use or a file that goes with it (see
    // landsOnDatabase): the file the pool works on, and the one the
    // settings name for the next start.
    Database,
    // The settings file in use, or one of the files the program keeps in
    // its data folder (see ownDataFiles).
    OwnFile,
};

// Which held file a file written at path would land on: reached by any
// name or link, also where it is not made yet (see landsOnFile).
HeldFile heldFileAt(const QString &path);

// Why a file the user names may not be the held file, without a closing
// full stop: "it belongs to the company database in use", "it is one of
// the program's own files"; empty for HeldFile::None.
QString heldFileReason(HeldFile held);
