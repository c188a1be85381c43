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

// A new database that was not made, naming the chosen file and why. A file
// that was at that name stays as it was.
class NewDatabaseNotMade : public RetExcept
{
public:
    NewDatabaseNotMade(unsigned code, const std::string &path, const QString &reason);
};

// A backup written over an older one that another program holds in a read
// transaction: the new one is committed, but lies in the log beside the
// file, not in the file at its name alone. VKR_DB_IN_USE.
class BackupNotWhole : public RetExcept
{
public:
    explicit BackupNotWhole(const std::string &target);
};

// Copies the database in use, as SQLite reads it at one moment, to target.
// An older backup there is written over through SQLite in one transaction
// under its own locks, so a program that has it open goes on with the new
// one; a target that is missing, or in which SQLite reads no database, is
// replaced by a copy made beside it only once that is whole. What a
// stopped backup or new database left beside target goes first, whichever
// way the backup is then written (see removeLeftoverFiles). Either way the
// backup is left in rollback-journal mode where no other program has it
// open, so a backup called done is whole in the file at its name alone;
// BackupNotWhole where another program's read transaction keeps the new
// content in the log beside an older backup. RetExcept
// VKR_DB_IN_USE (265) when target is the database in use (or one of its
// companion files); BackupNotWritten with VKR_DB_IN_USE when target is one
// of the program's own files (see heldFileAt), a folder or another thing
// than a regular file, a file that may not be written (see
// writeRefusalReason: read-only, for root too), cannot be replaced, or is
// held by another program beyond the usual wait, with VKR_FILE_EXISTS (11)
// when the copy cannot be made (a full disk). Every refusal comes before
// anything is written.
void backupDatabase(const std::string &target);

// Replaces the database in use by the backup at backupPath as SQLite reads
// it (its log's commits in, a crashed writer's journal rolled back, the
// backup itself left unwritten), and keeps the administrator password in
// use. The copy is made and checked beside the database, then written into
// the database in use through SQLite, in one transaction under its locks:
// the file at the path is never replaced, a program that has it open (with
// a lock or without) sees the restore as a commit, and a crash leaves the
// old company or the restored one. Returns 0 on success, else a code, the
// database in use unchanged: VKR_DB_IN_USE (265) when the backup is the
// database in use, 256 when the password cannot be read or written, 261
// when the copy cannot be made, another server has the database open
// (looked for before the copy is made), another program's restore holds
// the copy's name, or SQLite cannot take the database for the write within
// the usual wait. A database that cannot take the write (a full disk)
// throws std::runtime_error naming it and the reason. A backup that cannot be
// read, or fails checkDatabaseFile, throws naming the backup
// (DamagedDatabase, ForeignDatabase, or the runtime error of a file that
// cannot be opened or read, with the reason).
int restoreDatabase(const std::string &backupPath);

// Switches the program to the database at path: opens the pool on it as
// the start does, copies the administrator password into it, and points the
// settings file at it. A settings file that cannot be written throws the
// reason, the program and its settings staying on the database in use.
// Returns 0; VKR_DB_PATH_INVALID (264) for a path
// refused as by setDatabasePath, before anything is read; 256 when the
// password cannot be read or copied (the program stays on its database).
// The exceptions of checkDatabaseFileForUse propagate, and so does the
// runtime error of a file the pool cannot open (one beside which SQLite
// cannot write), naming it and the reason; the program then stays on its
// database.
int changeDatabase(const std::string &path);

// Makes a new database at path holding only the default rows, with the
// schema and version of the database in use. It is made beside path under
// a name with the program's mark (what stopped runs left there goes first)
// and takes the name only once whole, so a stop at any moment leaves at
// path nothing new or the whole new database. Returns 0;
// VKR_DB_PATH_INVALID (264) for a path refused as by setDatabasePath, and
// nothing is made; 1 when a file is at path already, also one another
// program made there meanwhile (it is left untouched); 256 when the new
// file cannot be emptied. Where the file cannot be made or written (a full
// disk), NewDatabaseNotMade names it and the reason (code 1, or 256 for a
// full disk met while it is emptied). Nothing new is left on any failure.
// With replaceExisting, which the administrator confirmed, a file at path
// is replaced, and stays as it was until then and on any failure. One that
// may not be written (read-only, for root too), a folder or another thing
// than a regular file is refused first with NewDatabaseNotMade
// VKR_DB_IN_USE (265), as is a file that cannot be replaced.
int createNewDatabase(const std::string &path, bool replaceExisting = false);

// Puts the backup at backupPath, as SQLite reads it and checked as by
// restoreDatabase, in place of the database file at damagedPath, which the
// program refused (damaged, or not its own). A copy of that file, with its
// log or journal, is kept as damagedPath + ".damaged", or where a set is
// kept there already as the first free ".damaged.1", ".damaged.2" ..., for
// whatever may still be read from it. The backup is then written into the
// file through SQLite as by restoreDatabase; a file in which SQLite reads no
// database (which no program can commit into) is replaced by the restored
// one in one rename instead. The backup's refusals throw before anything is
// made. RetExcept VKR_DB_IN_USE (265) when the backup is that file,
// VKR_DB_RESTORE_FAILED (261) when another server has the file open (looked
// for before anything is copied) or holds it beyond the usual wait, or the
// restored copy cannot be made; std::runtime_error naming the file and the
// reason when the copy kept aside cannot be written (a full disk), the file
// cannot be written in, or the restored file cannot be put in place (the
// refused file then stays as it was). Opening the restored file is the caller's next
// step.
void replaceDamagedDatabase(const std::string &damagedPath, const std::string &backupPath);
