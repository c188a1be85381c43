#pragma once

#include <string>

#include <QString>

#include "core/retexcept.h"

// Whole-file operations on the database: backup, restore, change and new.
// Callers first run warmUpConnectionPool with the server-busy flag set; the
// operations close the pooled sessions themselves before a file is copied
// or moved. Paths are UTF-8.

// Copies source to target byte for byte; never overwrites. RetExcept
// VKR_FILE_EXISTS (11) when the copy fails.
void copyDatabaseFile(const std::string &source, const std::string &target);

// A backup that was not written, naming the chosen file and why. A file
// that was at that name stays as it was.
class BackupNotWritten : public RetExcept
{
public:
    BackupNotWritten(unsigned code, const std::string &target, const QString &reason);
};

// Copies the database in use, as SQLite reads it at one moment, to target,
// replacing a file there only once the copy is whole. RetExcept
// VKR_DB_IN_USE (265) when target is the database in use (or one of its
// companion files); BackupNotWritten with VKR_DB_IN_USE when target is a
// folder or another thing than a regular file or cannot be replaced, with
// VKR_FILE_EXISTS (11) when the copy cannot be made.
void backupDatabase(const std::string &target);

// Replaces the database in use by the backup at backupPath as SQLite reads
// it (its log's commits in, a crashed writer's journal rolled back, the
// backup itself left unwritten), and keeps the administrator password in
// use. The new file is made and checked beside the database and takes its
// name in one rename, so until then the database in use stays whole at its
// path, and at every moment a file the program can open is there. Returns 0
// on success, else a code, the database in use unchanged: VKR_DB_IN_USE
// (265) when the backup is the database in use, 256 when the password
// cannot be read or written or the database cannot be closed cleanly, 261
// when the new file cannot be made or put in place. A backup that cannot be
// read, or fails checkDatabaseFile, throws naming the backup
// (DamagedDatabase, ForeignDatabase, or the runtime error of a file that
// cannot be opened or read, with the reason).
int restoreDatabase(const std::string &backupPath);

// Switches the program to the database at path: opens the pool on it as
// the start does, copies the administrator password into it, and points the
// settings file at it. Returns 0; VKR_DB_PATH_INVALID (264) for a path
// refused as by setDatabasePath, before anything is read; 256 when the
// password cannot be read or copied (the program stays on its database).
// The exceptions of checkDatabaseFileForUse propagate, and so does the
// runtime error of a file the pool cannot open (one beside which SQLite
// cannot write), naming it and the reason; the program then stays on its
// database.
int changeDatabase(const std::string &path);

// Makes a new database at path holding only the default rows, with the
// schema and version of the database in use. Returns 0; VKR_DB_PATH_INVALID
// (264) for a path refused as by setDatabasePath, and nothing is made; 1 when
// the file cannot be made (an existing file is left untouched); 256 when it
// cannot be emptied, in which case it is removed again.
int createNewDatabase(const std::string &path);

// Puts the backup at backupPath, as SQLite reads it and checked as by
// restoreDatabase, in place of the database file at damagedPath, which the
// program refused (damaged, or not its own). That file is not removed: it
// is kept, with its companions, as damagedPath + ".damaged", or where a set
// is kept there already as the first free ".damaged.1", ".damaged.2" ...,
// for whatever may still be read from it; it keeps its own name too until
// the restored file takes it in one rename. The backup's refusals throw
// before anything is moved. RetExcept VKR_DB_IN_USE (265) when the backup is
// that file, VKR_DB_RESTORE_FAILED (261) when the new file cannot be made or
// put in place (the refused file then stays as it was). Opening the restored
// file is the caller's next step.
void replaceDamagedDatabase(const std::string &damagedPath, const std::string &backupPath);
