#pragma once

#include <functional>

// The steps of a restore, in their order. Tests stop a restore between two
// of them, as a crash would, and look at what is left.
enum class RestoreStep {
    BackupCopied,      // the backup, as SQLite reads it, is in a new file beside the database
    CopyChecked,       // that file passed the checks
    PasswordWritten,   // the password in use is in it
    DatabaseFolded,    // the database in use holds all of its log and is closed
    OldFilesSetAside,  // the database's own log is gone (or the refused file is kept aside)
    PutInPlace,        // the new file has taken the database's name
};

// Called at each step as it is done; empty calls nothing.
void setRestoreStepObserver(std::function<void(RestoreStep)> observer);

void passRestoreStep(RestoreStep step);
