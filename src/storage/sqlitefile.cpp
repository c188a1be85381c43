#include "storage/sqlitefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <system_error>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <sqlite3.h>

#include "storage/connectionstring.h"
#include "storage/unchangedfile.h"

namespace {

// The most of a file the checks read through a memory map.
constexpr long long checkMapBytes = 1LL << 30;

struct ConnectionCloser
{
    void operator()(sqlite3 *connection) const { sqlite3_close(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// This SQLite reads "file:" names as URIs, whose query can pick a VFS or
// options; a relative path is anchored so it always names a plain file.
std::string plainFileName(const std::string &path)
{
    if (!path.empty() && path.front() != '/')
        return "./" + path;
    return path;
}

[[noreturn]] void fail(const std::string &what, const std::string &path, sqlite3 *connection, int rc)
{
    const std::string reason = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(rc);
    throw DatabaseFileError(what + " \"" + path + "\": " + reason, rc, reason);
}

Connection openExisting(const std::string &path)
{
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(plainFileName(path).c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(handle);
    if (rc != SQLITE_OK)
        fail("Cannot open database", path, connection.get(), rc);
    return connection;
}

// name: what SQLite is given, path: the file as the caller named it.
Connection openNamed(const std::string &name, const std::string &path, int flags)
{
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    Connection connection(handle);
    if (rc != SQLITE_OK)
        fail("Cannot open database", path, connection.get(), rc);
    sqlite3_extended_result_codes(connection.get(), 1);
    sqlite3_busy_timeout(connection.get(), foreignLockWaitSeconds * 1000);
    return connection;
}

Connection openWith(const std::string &path, int flags)
{
    return openNamed(plainFileName(path), path, flags);
}

std::string fileNameOf(sqlite3 *connection)
{
    return sqlite3_db_filename(connection, "main");
}

// True when one of the files named by the suffixes sits beside the
// connection's file, under the name SQLite gives it (links resolved).
bool hasFileBeside(sqlite3 *connection, std::initializer_list<const char *> suffixes)
{
    const std::string file = fileNameOf(connection);
    for (const char *suffix : suffixes) {
        std::error_code error;
        const auto status = std::filesystem::symlink_status(file + suffix, error);
        if (error && error != std::errc::no_such_file_or_directory)
            return true;
        if (std::filesystem::exists(status))
            return true;
    }
    return false;
}

bool pathExistsBeside(const std::string &file, const char *suffix)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(file + suffix, error));
}

// True when a log, its index or a journal sits beside the connection's file.
bool hasCompanionFiles(sqlite3 *connection)
{
    return hasFileBeside(connection, {"-wal", "-shm", "-journal"});
}

// True unless the log beside the connection's file is there and empty.
bool logMayHoldFrames(sqlite3 *connection)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(fileNameOf(connection) + "-wal", error);
    return error || size > 0;
}

// A reader's close folds no log into the file: the reader wrote nothing, so
// any frame in the log is another connection's commit, left for it. An
// empty log is closed as usual, which removes it and its index. (A commit
// that lands between the look and the close is still folded in.)
struct ReaderCloser
{
    void operator()(sqlite3 *connection) const
    {
        if (logMayHoldFrames(connection))
            sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(connection);
    }
};
using Reader = std::unique_ptr<sqlite3, ReaderCloser>;

bool isOnReadOnlyDisk(const std::string &file)
{
    struct statvfs disk = {};
    return ::statvfs(file.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}

// The file as a URI that tells SQLite it cannot change while it is read.
std::string immutableFileUri(const std::string &file)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : file) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hexDigits[c >> 4];
            uri += hexDigits[c & 0x0f];
        }
    }
    return uri + "?immutable=1";
}

// True when the file's header says it is in WAL mode (read and write
// versions 2).
bool isInWalMode(const std::string &file)
{
    std::FILE *stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr)
        return false;
    unsigned char header[20] = {};
    const bool read = std::fread(header, 1, sizeof header, stream) == sizeof header;
    std::fclose(stream);
    return read && header[18] == 2 && header[19] == 2;
}

// True when this process may make files in the folder that holds file.
bool canWriteBeside(const std::string &file)
{
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Opens the copy of a file's bytes in memory, read-only. SQLite takes the
// buffer over.
Reader openBytes(const std::string &path, FileBytes bytes)
{
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE, nullptr);
    Reader connection(handle);
    if (rc != SQLITE_OK) {
        sqlite3_free(bytes.data);
        fail("Cannot open database", path, connection.get(), rc);
    }
    sqlite3_extended_result_codes(connection.get(), 1);
    // Without its log the file is read as the rollback database it then is.
    if (bytes.size >= 20 && bytes.data[18] == 2 && bytes.data[19] == 2)
        bytes.data[18] = bytes.data[19] = 1;
    rc = sqlite3_deserialize(connection.get(), "main", bytes.data, bytes.size, bytes.size,
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
        fail("Cannot open database", path, connection.get(), rc);
    return connection;
}

// Never creates the file and never writes to it, and leaves nothing new
// beside it. Reading a file in WAL mode makes its log and the log's index
// when they are missing; a read-only connection cannot remove them again.
// So where none is there, the connection may write but refuses every change:
// as it closes, SQLite removes the two files once no other connection, in
// any process, has the file open. Where one is there already it may hold
// another connection's work (a log's committed frames, a hot journal), which
// only a read-only connection is sure to leave exactly as it is.
// A file in WAL mode with nothing beside it that this process may not write,
// or whose folder it may not write, SQLite could read only with a log made
// beside it that would stay, or cannot read at all. Without a log the main
// file holds every commit, so its bytes are read, whole and unchanged while
// read, and SQLite reads the copy. Only on a read-only disk, where nobody
// can change it, is the file itself read as one that cannot change.
Reader openForReading(const std::string &path)
{
    Connection connection = openWith(path, SQLITE_OPEN_READWRITE);
    if (hasCompanionFiles(connection.get())) {
        connection.reset();
        return Reader(openWith(path, SQLITE_OPEN_READONLY).release());
    }
    const std::string file = fileNameOf(connection.get());
    const bool mayWrite = sqlite3_db_readonly(connection.get(), "main") != 1 && canWriteBeside(file);
    if (!mayWrite && isInWalMode(file)) {
        connection.reset();
        if (isOnReadOnlyDisk(file))
            return Reader(openNamed(immutableFileUri(file), path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI).release());
        return openBytes(path, readUnchangedBytes(path, file));
    }
    const int rc = sqlite3_exec(connection.get(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail("Cannot open database", path, connection.get(), rc);
    return Reader(connection.release());
}

// Result codes by which SQLite says that the file's content is broken, as
// opposed to a file it cannot get at.
bool isDamageCode(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Where a journal lies beside the connection's file, reads the file once:
// the first read of a file with a hot journal rolls the journal back into
// it. SQLite's result code of the read.
int rollBackJournal(sqlite3 *connection)
{
    if (!hasFileBeside(connection, {"-journal"}))
        return SQLITE_OK;
    return sqlite3_exec(connection, "select count(*) from sqlite_schema", nullptr, nullptr, nullptr);
}

} // namespace

DatabaseFileError::DatabaseFileError(const std::string &what, int code, std::string reason)
    : std::runtime_error(what)
    , m_code(code)
    , m_reason(std::move(reason))
{
}

bool DatabaseFileError::isBusy() const
{
    return (m_code & 0xff) == SQLITE_BUSY;
}

void prepareDatabaseFileForUse(const std::string &path)
{
    // Opening reads nothing, and SQLite falls back to reading only where
    // the file may not be written.
    Connection connection = openWith(path, SQLITE_OPEN_READWRITE);
    if (sqlite3_db_readonly(connection.get(), "main") == 1) {
        const std::string reason = sqlite3_errstr(SQLITE_READONLY);
        throw DatabaseFileError("Cannot write database \"" + path + "\": " + reason, SQLITE_READONLY, reason);
    }
    const int rc = rollBackJournal(connection.get());
    if (rc != SQLITE_OK && !isDamageCode(rc))
        fail("Cannot read database", path, connection.get(), rc);
}

void checkpointDatabaseFile(const std::string &path)
{
    Connection connection = openExisting(path);
    // Reading the schema first proves the file is a database and opens its
    // log, which a connection that has read nothing may not have found yet.
    int rc = sqlite3_exec(connection.get(), "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail("Cannot read database", path, connection.get(), rc);
    int logFrames = -1;
    int checkpointedFrames = -1;
    rc = sqlite3_wal_checkpoint_v2(connection.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                   &checkpointedFrames);
    // A database outside WAL mode reports -1 frames: its main file is
    // already complete. SQLITE_BUSY means a reader still needs the log.
    if (rc != SQLITE_OK)
        fail("Cannot checkpoint database", path, connection.get(), rc);
    if (logFrames > 0)
        throw std::runtime_error("Cannot checkpoint database \"" + path + "\": the log was not emptied");
}

bool isOpenElsewhere(const std::string &path)
{
    // A connection in WAL mode keeps the log there while it is open. SQLite
    // drops a log beside an empty file as it opens it: such a file is left
    // alone.
    Connection connection = openWith(path, SQLITE_OPEN_READWRITE);
    const std::string file = fileNameOf(connection.get());
    std::error_code error;
    if (!pathExistsBeside(file, "-wal") || std::filesystem::file_size(file, error) == 0 || error)
        return false;
    // Closed without folding the log into the file.
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // In exclusive locking mode the first read takes the file's exclusive
    // lock before it opens the log (which it then keeps in its own memory,
    // away from the others' shared index).
    sqlite3_exec(connection.get(), "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    const int rc = sqlite3_exec(connection.get(), "select count(*) from sqlite_schema", nullptr, nullptr, nullptr);
    return (rc & 0xff) == SQLITE_BUSY;
}

namespace {

// Makes the file's content reach the disk before it is put in place.
void syncFile(const std::string &file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        throw DatabaseCopyNotWritten("Cannot write database \"" + file + "\": " + reason, SQLITE_IOERR_FSYNC, reason);
    }
    ::close(fd);
}

// Byte copy of an unchanging file into target, made here.
void copyBytes(const std::string &source, const std::string &target, bool mustExist)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        if (!mustExist && errno == ENOENT)
            return;
        const std::string reason = std::strerror(errno);
        throw DatabaseFileError("Cannot read database \"" + source + "\": " + reason, SQLITE_CANTOPEN, reason);
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::string reason;
    struct stat info;
    if (out < 0 || ::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = out < 0 ? std::strerror(errno) : "it is not a regular file";
    } else {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            const ssize_t written = got > 0 ? ::write(out, buffer, size_t(got)) : got;
            if (got < 0 || written != got) {
                // A short write sets no error: the disk took no more.
                reason = std::strerror(written >= 0 ? ENOSPC : errno);
                break;
            }
            if (got == 0)
                break;
        }
    }
    ::close(in);
    if (out >= 0)
        ::close(out);
    if (!reason.empty())
        throw DatabaseFileError("Cannot copy database \"" + source + "\": " + reason, SQLITE_IOERR, reason);
}

// A file whose journal holds a transaction that a writer left unfinished:
// the file and its journal are copied as they are, and the copy rolls the
// transaction back, as SQLite does at the first read of such a file.
void copyRollingBackJournal(const std::string &source, const std::string &file, const std::string &target)
{
    whileUnchanged(source, {file, file + "-journal"}, [&] {
        copyBytes(file, target, true);
        copyBytes(file + "-journal", target + "-journal", false);
    });
    Connection copy = openWith(target, SQLITE_OPEN_READWRITE);
    const int rc = sqlite3_exec(copy.get(), "select count(*) from sqlite_schema", nullptr, nullptr, nullptr);
    // A broken content is left for the checks to tell.
    if (rc != SQLITE_OK && !isDamageCode(rc))
        fail("Cannot read database", source, copy.get(), rc);
}

} // namespace

void copyDatabaseAsRead(const std::string &source, const std::string &target)
{
    std::string file;
    int rc = SQLITE_OK;
    std::string reason;
    {
        Reader reader = openForReading(source);
        file = fileNameOf(reader.get());
        Connection copy = openWith(target, SQLITE_OPEN_READWRITE);
        // The copy is checked before it is used and removed on failure: it
        // needs no journal of its own, only to reach the disk at the end.
        sqlite3_exec(copy.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", reader.get(), "main");
        if (backup == nullptr)
            fail("Cannot copy database", source, copy.get(), sqlite3_errcode(copy.get()));
        // One step: the whole file is read in one read transaction.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        // The reader keeps no words for most failures of a copy: the code
        // then says them.
        reason = sqlite3_errcode(reader.get()) != SQLITE_OK ? sqlite3_errmsg(reader.get()) : sqlite3_errstr(rc);
    }
    const bool hotJournal = (rc & 0xff) == SQLITE_READONLY && !file.empty() && pathExistsBeside(file, "-journal");
    if (hotJournal) {
        copyRollingBackJournal(source, file, target);
    } else if ((rc & 0xff) == SQLITE_FULL) {
        // Only the copy is written.
        throw DatabaseCopyNotWritten("Cannot write database \"" + target + "\": " + reason, rc, reason);
    } else if (isDamageCode(rc)) {
        throw DatabaseFileContentError("Cannot read database \"" + source + "\": " + reason);
    } else if (rc != SQLITE_DONE) {
        throw DatabaseFileError("Cannot copy database \"" + source + "\": " + reason, rc, reason);
    }
    syncFile(target);
}

namespace {

// The value of a pragma that answers one number; -1 when it cannot be read.
long long pragmaNumber(sqlite3 *connection, const char *pragma)
{
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(connection, pragma, -1, &prepared, nullptr);
    Statement statement(prepared);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement.get());
    return rc == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : -1;
}

bool keepsLog(sqlite3 *connection)
{
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(connection, "PRAGMA journal_mode", -1, &prepared, nullptr);
    Statement statement(prepared);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW)
        return false;
    const auto *mode = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0));
    return mode != nullptr && std::strcmp(mode, "wal") == 0;
}

[[noreturn]] void failWrite(const std::string &path, sqlite3 *connection, int rc)
{
    const std::string reason = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(rc);
    if (isDamageCode(rc))
        throw DatabaseFileContentError("Cannot write database \"" + path + "\": " + reason);
    throw DatabaseFileError("Cannot write database \"" + path + "\": " + reason, rc, reason);
}

// SQLite copies into a database that keeps a log only pages of its own size.
void matchPageSize(const std::string &source, sqlite3 *target, const std::string &targetPath, bool rebuildSource)
{
    // Reads the header only (a damaged schema is written over as any page),
    // which also finds the log where the file keeps one.
    const int rc = sqlite3_exec(target, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failWrite(targetPath, target, rc);
    const long long targetPageSize = pragmaNumber(target, "PRAGMA page_size");
    if (!keepsLog(target))
        return;
    Connection copy = openWith(source, SQLITE_OPEN_READWRITE);
    if (pragmaNumber(copy.get(), "PRAGMA page_size") == targetPageSize)
        return;
    if (rebuildSource) {
        const std::string rebuild = "PRAGMA journal_mode = DELETE; PRAGMA page_size = "
            + std::to_string(targetPageSize) + "; VACUUM";
        const int rc = sqlite3_exec(copy.get(), rebuild.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail("Cannot copy database", source, copy.get(), rc);
        return;
    }
    // Only a connection alone on the file may leave the log.
    const int left = sqlite3_exec(target, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (left != SQLITE_OK)
        failWrite(targetPath, target, left);
}

} // namespace

namespace {

// Opens target for a write of another database's content over it.
Connection openForWriteOver(const std::string &target)
{
    Connection written = openWith(target, SQLITE_OPEN_READWRITE);
    if (sqlite3_db_readonly(written.get(), "main") == 1)
        failWrite(target, nullptr, SQLITE_READONLY);
    return written;
}

// Writes source's content over the database on written, in one transaction.
void copyOver(const std::string &source, sqlite3 *written, const std::string &target, bool rebuildSource)
{
    matchPageSize(source, written, target, rebuildSource);
    int rc = SQLITE_OK;
    {
        Reader reader = openForReading(source);
        sqlite3_backup *backup = sqlite3_backup_init(written, "main", reader.get(), "main");
        if (backup == nullptr)
            failWrite(target, written, sqlite3_errcode(written));
        // One step: every page is written in one transaction, which the
        // target's journal or log undoes when a crash stops it.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    if (rc != SQLITE_DONE)
        failWrite(target, written, rc);
}

// Leaves the log for a rollback journal where no other connection has the
// file open, without waiting for one: then every commit is in the file at
// its name alone. True when the file is in rollback-journal mode after.
bool leaveLogIfAlone(sqlite3 *connection)
{
    sqlite3_busy_timeout(connection, 0);
    // The header is read first: a file in WAL mode is known as one only then.
    sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_exec(connection, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(connection, foreignLockWaitSeconds * 1000);
    return !keepsLog(connection);
}

} // namespace

void writeDatabaseOver(const std::string &source, const std::string &target, bool rebuildSource)
{
    Connection written = openForWriteOver(target);
    copyOver(source, written.get(), target, rebuildSource);
    // The log of the whole copy goes back into the file where no other
    // connection reads it; otherwise its owner folds it in later.
    sqlite3_exec(written.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void writeBackupOver(const std::string &source, const std::string &target)
{
    Connection written = openForWriteOver(target);
    const bool alone = leaveLogIfAlone(written.get());
    try {
        copyOver(source, written.get(), target, false);
    } catch (const std::runtime_error &) {
        // A write that ran out of room (or met a read error) leaves the older
        // backup whole only together with its journal; a copy of the file
        // alone, as backups are carried away, would be damaged. A connection
        // of its own plays the journal back into the file before the failure
        // is told; one that cannot (another program now reads the file, and
        // so rolls it back itself) leaves it to SQLite's next reader.
        written.reset();
        try {
            Connection again = openWith(target, SQLITE_OPEN_READWRITE);
            rollBackJournal(again.get());
        } catch (const DatabaseFileError &) {
        }
        throw;
    }
    if (keepsLog(written.get())) {
        // Where another program has the older backup open in WAL mode, the
        // new one is whole in the file alone only once its log is folded
        // in, which a read transaction of that program keeps from happening.
        int logFrames = -1;
        int foldedFrames = -1;
        const int rc = sqlite3_wal_checkpoint_v2(written.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                                 &foldedFrames);
        if ((rc & 0xff) == SQLITE_BUSY && logFrames != foldedFrames)
            throw BackupLogNotFolded("Cannot write database \"" + target
                                         + "\": another program holds the older backup in a read transaction",
                                     SQLITE_BUSY, "another program holds the older backup in a read transaction");
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
            failWrite(target, written.get(), rc);
    }
    if (alone) {
        // The copied header names the source's log mode: the file is put
        // back in rollback-journal mode (by a connection that reads it anew),
        // so the next backup over it is written in the file itself too.
        written.reset();
        Connection reread = openWith(target, SQLITE_OPEN_READWRITE);
        leaveLogIfAlone(reread.get());
    }
}

void leaveLog(const std::string &path)
{
    Connection connection = openWith(path, SQLITE_OPEN_READWRITE);
    if (!leaveLogIfAlone(connection.get()))
        failWrite(path, connection.get(), sqlite3_errcode(connection.get()));
}

void snapshotDatabaseFile(const std::string &source, const std::string &target)
{
    Connection connection = openExisting(source);
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(connection.get(), "VACUUM INTO ?1", -1, &prepared, nullptr);
    Statement statement(prepared);
    if (rc != SQLITE_OK)
        fail("Cannot copy database", source, connection.get(), rc);
    const std::string targetName = plainFileName(target);
    rc = sqlite3_bind_text(statement.get(), 1, targetName.c_str(), int(targetName.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE)
        fail("Cannot copy database", source, connection.get(), rc);
}

namespace {

// pragma: "quick_check" or "integrity_check".
std::string checkDatabaseFile(const std::string &path, const char *pragma)
{
    Reader connection = openForReading(path);
    // The index comparison looks up every row in every index: pages read
    // through the system's cache instead of copied into SQLite's own.
    const std::string mapSize = "PRAGMA mmap_size = " + std::to_string(checkMapBytes);
    sqlite3_exec(connection.get(), mapSize.c_str(), nullptr, nullptr, nullptr);

    // One problem is enough to refuse the file; the limit spares reading the
    // rest of a badly damaged one.
    const std::string statementText = std::string("PRAGMA ") + pragma + "(1)";
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(connection.get(), statementText.c_str(), -1, &prepared, nullptr);
    Statement statement(prepared);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0));
        const std::string result = text != nullptr ? text : "";
        return result == "ok" ? std::string() : result;
    }
    // A damaged schema or page header stops the check itself.
    if (isDamageCode(rc))
        return sqlite3_errmsg(connection.get());
    fail("Cannot check database", path, connection.get(), rc);
}

} // namespace

std::string quickCheckDatabaseFile(const std::string &path)
{
    return checkDatabaseFile(path, "quick_check");
}

std::string integrityCheckDatabaseFile(const std::string &path)
{
    return checkDatabaseFile(path, "integrity_check");
}

std::optional<std::string> readTextOfDatabaseFile(const std::string &path, const char *query)
{
    Reader connection = openForReading(path);
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(connection.get(), query, -1, &prepared, nullptr);
    Statement statement(prepared);
    // A statement that does not compile on a schema that was read names a
    // table or a column the file lacks.
    const bool schemaLacksIt = (rc & 0xff) == SQLITE_ERROR;
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (schemaLacksIt || isDamageCode(rc))
        throw DatabaseFileContentError("Cannot read database \"" + path + "\": " + sqlite3_errmsg(connection.get()));
    if (rc != SQLITE_ROW)
        fail("Cannot read database", path, connection.get(), rc);
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0));
    if (text == nullptr)
        return std::nullopt;
    return std::string(text, std::size_t(sqlite3_column_bytes(statement.get(), 0)));
}

namespace {

std::string columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text != nullptr ? std::string(text) : std::string();
}

// Every row of query (a fixed statement), each made into a value by
// valueOfRow.
template <typename Value, typename ValueOfRow>
std::set<Value> readRows(const std::string &path, const char *query, ValueOfRow valueOfRow)
{
    Reader connection = openForReading(path);
    sqlite3_stmt *prepared = nullptr;
    int rc = sqlite3_prepare_v2(connection.get(), query, -1, &prepared, nullptr);
    Statement statement(prepared);
    std::set<Value> values;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW)
            values.insert(valueOfRow(statement.get()));
    }
    if (rc != SQLITE_DONE)
        fail("Cannot read database", path, connection.get(), rc);
    return values;
}

} // namespace

std::set<std::string> tableNamesOfDatabaseFile(const std::string &path)
{
    return readRows<std::string>(path, "select name from sqlite_master where type = 'table'",
                                 [](sqlite3_stmt *row) { return columnText(row, 0); });
}

std::set<DatabaseColumn> tableColumnsOfDatabaseFile(const std::string &path)
{
    return readRows<DatabaseColumn>(
        path, "select m.name, c.name, c.type from sqlite_schema m, pragma_table_info(m.name) c where m.type = 'table'",
        [](sqlite3_stmt *row) {
            return DatabaseColumn{columnText(row, 0), columnText(row, 1), columnText(row, 2)};
        });
}
