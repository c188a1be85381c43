#pragma once

#include <compare>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

// Whole-file work on a database through a private connection outside the
// pool. These connections never create the file: a missing database fails
// instead of turning into an empty one.

// The file could not be opened or read: SQLite's result code (extended
// form) and its words for why, besides the whole text of what().
class DatabaseFileError : public std::runtime_error
{
public:
    DatabaseFileError(const std::string &what, int code, std::string reason);

    int code() const { return m_code; }
    const std::string &reason() const { return m_reason; }
    // Another connection held the file longer than the usual wait.
    bool isBusy() const;

private:
    int m_code;
    std::string m_reason;
};

// The copy made at a target could not be written (a full disk); what() names
// the target.
class DatabaseCopyNotWritten : public DatabaseFileError
{
public:
    using DatabaseFileError::DatabaseFileError;
};

// Writes every frame of the write-ahead log into the database file and
// truncates the log, so that the main file alone holds every committed
// transaction. Throws std::runtime_error when the file cannot be opened or
// when another connection keeps the checkpoint from completing.
void checkpointDatabaseFile(const std::string &path);

// True when another process has the database at path open in WAL mode, as
// the program and its other servers keep it: each of their connections
// holds a shared lock on the file for as long as it is open, so the
// exclusive lock tried here (with the usual wait) is refused. A file
// without a log beside it has no such connection. Nothing is written: the
// file's log stays as it is, for whoever folds it in.
bool isOpenElsewhere(const std::string &path);

// Writes a consistent copy of source's committed content, compacted, into
// target, which must not exist or must be empty. The copy is taken in one
// read transaction, so writers on source can go on meanwhile. Throws
// std::runtime_error on failure; the caller removes what was made at target.
void snapshotDatabaseFile(const std::string &source, const std::string &target);

// Writes into target, an empty file the caller made, the database as SQLite
// reads the file at source: with the commits still in its log, and without
// the transaction that a writer which crashed left in a journal beside it.
// source is neither written nor given a file beside it that was not there
// (as the readers below). Throws DatabaseFileContentError when source is no
// database or is damaged as far as the copy reads, DatabaseCopyNotWritten
// when target cannot be written (a full disk), DatabaseFileError when source
// cannot be read; the caller removes what was written at target.
void copyDatabaseAsRead(const std::string &source, const std::string &target);

// Writes the content of the database at source, as SQLite reads it, into
// the existing database at target through SQLite: one write transaction
// under target's own locks and in its own journal mode, so a program that
// has target open (with or without a lock) sees the new content as another
// connection's commit, and a crash leaves the old content or the new one.
// Where target keeps a log and the page sizes differ, source is first
// rebuilt at target's page size when rebuildSource is true (a private copy);
// otherwise target leaves its log for a rollback journal, which needs no
// other connection on it. Throws DatabaseFileContentError when SQLite reads
// no database at target (or source), DatabaseFileError otherwise: with
// SQLITE_BUSY when target cannot be taken for the write within the usual
// wait.
void writeDatabaseOver(const std::string &source, const std::string &target, bool rebuildSource);

// The new content was committed into a backup that another program holds in
// a read transaction in WAL mode: it lies in the log beside the file, not in
// the file alone, until that program ends its transaction.
class BackupLogNotFolded : public DatabaseFileError
{
public:
    using DatabaseFileError::DatabaseFileError;
};

// Writes source over an older backup at target as writeDatabaseOver does,
// and makes sure the file at the name alone holds it: where no other
// connection has the file open it is written, and left, in rollback-journal
// mode; where another program has it open in WAL mode the log is folded into
// the file, and BackupLogNotFolded is thrown when that program's read
// transaction keeps it from being folded. Other failures throw as
// writeDatabaseOver.
void writeBackupOver(const std::string &source, const std::string &target);

// Puts the database at path, which no other connection has open, in
// rollback-journal mode. Throws DatabaseFileError when it cannot.
void leaveLog(const std::string &path);

// Readies a file the program is about to write to. It is opened for
// writing without reading it, so a file this process may only read (on a
// read-only disk, or without write permission) is refused before anything
// is made beside it: DatabaseFileError with SQLITE_READONLY. Where a journal
// lies beside the file, the file is then read once, so that SQLite rolls
// back the transaction a writer that crashed left in it. A file that cannot
// be opened or read for another reason throws DatabaseFileError; one whose
// content is broken is left for the checks to tell.
void prepareDatabaseFileForUse(const std::string &path);

// The readers below never write to the file, and leave no file beside it
// that was not there before: SQLite's log and its index, made for the read,
// go once no other connection has the file open. Another program's commits
// found in the log at the end stay there, for that program to fold in. A
// file in WAL mode with nothing beside it, that this process may not write
// or whose folder it may not write, is read from a copy of its bytes taken
// while nothing changed it; on a read-only disk it is read in place as one
// that cannot change.
// The readers throw DatabaseFileError where they say std::runtime_error.

// Reads the whole file with SQLite's quick_check. Returns an empty text when
// the file is whole, else the first problem found. Throws std::runtime_error
// when the file cannot be opened or read for a reason other than damage (a
// lock held by another process for too long, a read error).
std::string quickCheckDatabaseFile(const std::string &path);

// As quickCheckDatabaseFile, with SQLite's full integrity_check, which also
// compares every index with its table.
std::string integrityCheckDatabaseFile(const std::string &path);

// The file was read, and what it holds cannot answer: it is no database, it
// is damaged, or it lacks the table the statement reads.
class DatabaseFileContentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The first column of the first row of query (a fixed statement without
// parameters); nothing when there is no row or the value is NULL. Throws
// DatabaseFileContentError when the content is the reason, and
// std::runtime_error when the file cannot be opened or read (a lock held by
// another process for too long, a read error).
std::optional<std::string> readTextOfDatabaseFile(const std::string &path, const char *query);

// The names of the file's tables. Throws std::runtime_error when the file
// cannot be read.
std::set<std::string> tableNamesOfDatabaseFile(const std::string &path);

// One column of a table in a database file, with its declared type as
// written in the table's definition.
struct DatabaseColumn
{
    std::string table;
    std::string name;
    std::string type;

    auto operator<=>(const DatabaseColumn &) const = default;
};

// Every column of every table of the file. Throws std::runtime_error when
// the file cannot be read.
std::set<DatabaseColumn> tableColumnsOfDatabaseFile(const std::string &path);
