#pragma once

#include <functional>

// The steps of a restore, in their order. Tests stop a restore between two
// of them, as a crash would, and look at what is left.
enum class RestoreStep {
    BackupCopied,      // the backup, as SQLite reads it, is in a new file beside the database
    CopyChecked,       // that file passed the checks
    PasswordWritten,   // the password in use is in it
    OldFilesSetAside,  // a refused file is kept aside, under a name of its own
    PutInPlace,        // the database at its path holds the backup's content
};

// Called at each step as it is done; empty calls nothing.
void setRestoreStepObserver(std::function<void(RestoreStep)> observer);

void passRestoreStep(RestoreStep step);
