#pragma once

#include <string>

// Whole-file operations on the database: backup, restore, change and new.
// Callers first run warmUpConnectionPool with the server-busy flag set; the
// operations close the pooled sessions themselves before a file is copied
// or moved. Paths are UTF-8.

// Copies source to target byte for byte; never overwrites. RetExcept
// VKR_FILE_EXISTS (11) when the copy fails.
void copyDatabaseFile(const std::string &source, const std::string &target);

// Copies the database in use to target, replacing a file there. RetExcept
// VKR_DB_IN_USE (265) when target is the database in use (or one of its
// companion files) or an existing target cannot be removed, VKR_DB_FAILED
// (256) when the database's log cannot be written into its file first,
// VKR_FILE_EXISTS (11) when the copy fails.
void backupDatabase(const std::string &target);

// Replaces the database in use by a copy of the backup at backupPath and
// keeps the administrator password in use. Returns 0 on success, else a
// code: VKR_DB_IN_USE (265) when the backup is the database in use or its
// ".bak", 256 when the database cannot be read or closed cleanly, 261 when
// it cannot be moved aside, and, after the database was rolled back to its
// place, 1 when the backup cannot be copied or 256 when the password cannot
// be written. A backup that fails checkDatabaseFile throws its exception
// (DamagedDatabase, ForeignDatabase, or the runtime error of a file that
// cannot be opened) and leaves the database in use untouched.
int restoreDatabase(const std::string &backupPath);

// Switches the program to the database at path: copies the administrator
// password into it, points the pool and the settings file at it. Returns 0;
// VKR_DB_PATH_INVALID (264) for a path refused as by setDatabasePath, before
// anything is read; 256 when the password cannot be copied (the program
// stays on its database). The exceptions of checkDatabaseFileForUse propagate.
int changeDatabase(const std::string &path);

// Makes a new database at path holding only the default rows, with the
// schema and version of the database in use. Returns 0; VKR_DB_PATH_INVALID
// (264) for a path refused as by setDatabasePath, and nothing is made; 1 when
// the file cannot be made (an existing file is left untouched); 256 when it
// cannot be emptied, in which case it is removed again.
int createNewDatabase(const std::string &path);

// Puts a copy of the backup at backupPath in place of the database file at
// damagedPath, which the program refused (damaged, or not its own). That
// file is not removed: it goes aside, with its companions, to damagedPath +
// ".damaged", or where a set is kept there already to the first free
// ".damaged.1", ".damaged.2" ..., for whatever may still be read from it.
// The backup must pass checkDatabaseFile, whose exceptions propagate before
// anything is moved. RetExcept VKR_DB_IN_USE (265) when the backup is that
// file, VKR_DB_RESTORE_FAILED (261) when it cannot be moved aside,
// VKR_FAILED (1) when the copy fails (the refused file is then back
// at its path). Opening the restored file is the caller's next step.
void replaceDamagedDatabase(const std::string &damagedPath, const std::string &backupPath);
