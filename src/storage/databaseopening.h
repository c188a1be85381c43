#pragma once

#include <string>

#include "core/retexcept.h"

// The default rows and the administrator password belong to the opening of
// a database; their functions are declared beside it.
#include "storage/adminpassword.h"
#include "storage/defaultrows.h"

// Which database file the program uses, and the proof that a file is a
// database of the supported schema version before the pool uses it.

// The data folder with its trailing separator, and the default database in
// it; empty until resolveDatabasePath.
extern std::string dataFolder;
extern std::string defaultDatabasePath;

// The schema version this program reads and writes.
constexpr int supportedSchemaVersion = 5;

// Sets dataFolder, defaultDatabasePath and settingsFilePath, loads the
// settings, and falls back to the default database (saving the settings)
// when the configured database file does not exist. The failures of
// dataFolderPath propagate.
void resolveDatabasePath();

// out = the configured database path, loading the settings file first when
// none is known yet. A null out throws RetExcept VKR_INVALID_PARAMETER.
void readDatabasePathSetting(std::string *out);

// The file's user_version: the big-endian 32-bit value at byte 60 of its
// header. A path that names no regular file (a pipe, a socket, a device, a
// folder) throws std::runtime_error naming it, at once; a file that cannot be
// opened throws std::runtime_error (the text of VKR_DB_OPEN_FAILED with
// " Location: ", the path, and why in brackets: "it does not exist",
// "permission denied", ...); a header shorter than 100 bytes, or one that
// is not a database's, throws DamagedDatabase.
void readSchemaVersion(const std::string &path, int *version);

// Returns, with *needsUpgrade false, only for a file of the supported
// version; any other version throws ForeignDatabase (VKR_DB_VERSION_NOT_SUPPORTED).
// No upgrade exists. The failures of readSchemaVersion propagate.
void checkSchemaVersion(const std::string &path, bool *needsUpgrade);

// A database file the program refuses to use, with a text that names it.
class UnusableDatabase : public RetExcept
{
public:
    const std::string &path() const { return m_path; }

protected:
    UnusableDatabase(unsigned code, const std::string &text, const std::string &path);

private:
    std::string m_path;
};

// A database file whose content is broken: code VKR_DB_CORRUPTED.
class DamagedDatabase : public UnusableDatabase
{
public:
    explicit DamagedDatabase(const std::string &path);
};

// A sound database file that is not one of this program's: another schema
// version, or tables without the program's columns. Code VKR_DB_VERSION_NOT_SUPPORTED.
class ForeignDatabase : public UnusableDatabase
{
public:
    explicit ForeignDatabase(const std::string &path);
};

// Throws the std::runtime_error of a file that SQLite could not open or
// read: the file named, and SQLite's reason.
[[noreturn]] void throwReadFailure(const std::string &path, const std::runtime_error &failure);

// Reads the whole file with SQLite's full integrity check, indexes against
// their tables included, without writing to it. Throws DamagedDatabase when
// the file is damaged; a file that cannot be read throws std::runtime_error
// naming the file and SQLite's reason.
void checkDatabaseIntegrity(const std::string &path);

// Everything a file must pass before the program writes to it, read without
// writing: the schema version, the integrity check, then the columns of the
// program's tables (ForeignDatabase when a table or one of its columns is
// missing, or a column is declared with another type; further columns are
// allowed). The failures of checkSchemaVersion and checkDatabaseIntegrity
// propagate.
void checkDatabaseFile(const std::string &path);

// checkDatabaseFile for a file the program is about to write to: after the
// schema version, prepareDatabaseFileForUse refuses a file this process may
// not write (std::runtime_error naming the file and the reason) before the
// checks read it, and rolls back what a crashed writer left in a journal.
void checkDatabaseFileForUse(const std::string &path);

// Checks the path (RetExcept VKR_DB_PATH_INVALID), then the file with
// checkDatabaseFileForUse, then makes the file the pool's database and opens the
// pool on it (a failure there throws std::runtime_error naming the file and
// the reason, as openPoolOnFile). On failure the pool keeps its file,
// isDatabaseOpen its value, and the file is untouched.
void openDatabase(const std::string &path);

// Closes the pooled sessions; they reopen on the same file at the next use.
int closeDatabase();

// True once a database has passed openDatabase; stays true for the process.
bool isDatabaseOpen();
