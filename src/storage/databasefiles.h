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
