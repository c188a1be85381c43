#include "storage/connectionpool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <QMutexLocker>

#include <soci/connection-pool.h>
#include <soci/into.h>
#include <soci/row.h>
#include <soci/row-exchange.h>
#include <soci/session.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include "storage/connectionstring.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/sqlitebackend.h"

namespace {

soci::connection_pool &connectionPool()
{
    static soci::connection_pool pool(connectionPoolSize);
    return pool;
}

soci::session &secondarySession()
{
    static soci::session session;
    return session;
}

// Guards databasePath and the opening and closing of the pooled sessions, so
// that threads meeting an unopened pool open it once.
std::mutex &poolStateMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string databasePath;

// A session of the pool's shared cache that never writes: its data_version
// grows by one with each commit of a pooled session and by one each time
// the cache finds the file changed by a connection outside it.
soci::session &watchingSession()
{
    static soci::session session;
    return session;
}

std::uint64_t poolOpenings = 0;
std::atomic<std::uint64_t> poolCommits{0};

// SQLite's own check-point after a commit, which a commit hook of our own
// replaces: the log is folded back once it holds this many pages.
constexpr int autoCheckpointPages = 1000;

// A pooled connection whose commit was counted and whose committing
// statement has not ended yet: a commit that fails after its hook is rolled
// back within that statement, and the count is taken back then. A later
// rollback (of another transaction) takes back nothing.
thread_local const sqlite_api::sqlite3 *countedCommit = nullptr;

// Called by SQLite as each write transaction of a pooled session commits,
// inside the writer's DatabaseMutex. Every such commit raises data_version
// by one, whether it changed a page or not (an update to the same values).
int countPoolCommit(void *connection)
{
    // The same commit tried again after it met a lock.
    if (countedCommit == connection)
        return 0;
    ++poolCommits;
    countedCommit = static_cast<const sqlite_api::sqlite3 *>(connection);
    return 0;
}

void takeBackFailedCommit(void *connection)
{
    if (countedCommit != connection)
        return;
    countedCommit = nullptr;
    --poolCommits;
}

// Called by SQLite as a statement starts on a pooled connection: a commit
// counted before on this thread has ended, whether it wrote a page or not,
// unless its transaction is still open (a commit that met a lock, which a
// rollback may still end).
int endCountedCommit(unsigned, void *connection, void *, void *)
{
    if (countedCommit == connection
        && sqlite_api::sqlite3_get_autocommit(static_cast<sqlite_api::sqlite3 *>(connection)) == 0)
        return 0;
    countedCommit = nullptr;
    return 0;
}

// Called by SQLite after a commit that wrote pages.
int checkpointIfLong(void *, sqlite_api::sqlite3 *connection, const char *database, int logPages)
{
    countedCommit = nullptr;
    if (logPages >= autoCheckpointPages)
        sqlite_api::sqlite3_wal_checkpoint(connection, database);
    return 0;
}

void countCommitsOf(soci::session &session)
{
    sqlite_api::sqlite3 *connection = static_cast<SqliteSessionBackend *>(session.get_backend())->conn_;
    sqlite_api::sqlite3_commit_hook(connection, &countPoolCommit, connection);
    sqlite_api::sqlite3_rollback_hook(connection, &takeBackFailedCommit, connection);
    sqlite_api::sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &endCountedCommit, connection);
    sqlite_api::sqlite3_wal_hook(connection, &checkpointIfLong, nullptr);
}

void closePooledSessions(std::size_t count)
{
    soci::connection_pool &pool = connectionPool();
    for (std::size_t i = 0; i < count; ++i)
        pool.at(i).close();
    // Shared caches are found by the file's name: one left open would keep
    // the file it opened for sessions that reopen after it was replaced.
    watchingSession().close();
}

void openPool()
{
    if (databasePath.empty())
        throw soci::soci_error("No database file is set.");

    {
        soci::session opening(sqliteBackend(), quotedConnectionString(databasePath, false));
        opening << " PRAGMA journal_mode=WAL;";
        // SOCI's SQLite backend fills a table of column types shared by all
        // sessions on first use, without a lock. Fill it here, under the
        // pool's lock, before two threads can read rows at once.
        soci::row columns;
        opening << "select * from sqlite_master limit 1", soci::into(columns);
    }

    soci::connection_pool &pool = connectionPool();
    const std::string connectString = quotedConnectionString(databasePath, true);
    std::size_t opened = 0;
    try {
        for (; opened < connectionPoolSize; ++opened) {
            soci::session &session = pool.at(opened);
            session.open(sqliteBackend(), connectString);
            session << " PRAGMA read_uncommitted=true;";
            session << " PRAGMA foreign_keys = ON;";
            countCommitsOf(session);
        }
        watchingSession().open(sqliteBackend(), connectString);
        ++poolOpenings;
    } catch (...) {
        // A half-open pool would serve some callers and fail others; close it
        // all so the failure shows at once and the next call retries. The
        // session that failed is closed too, unless the watching one failed
        // after every pooled session opened.
        closePooledSessions(std::min(opened + 1, connectionPoolSize));
        throw;
    }
}

// The failure of an opening on path, with SQLite's own words for it where
// SQLite gave them, and what the user can do about it where that is known.
std::string openingFailureText(const std::string &path, const soci::soci_error &failure)
{
    const auto *sqliteFailure = dynamic_cast<const soci::sqlite3_soci_error *>(&failure);
    const int sqliteCode = sqliteFailure ? sqliteFailure->result() : 0;
    const QString reason = sqliteCode != 0 ? QString::fromUtf8(sqlite_api::sqlite3_errstr(sqliteCode))
                                           : QString::fromUtf8(failure.what());
    return databaseOpeningFailureText(path, sqliteCode, reason);
}

} // namespace

soci::connection_pool &getConnectionPool()
{
    std::lock_guard<std::mutex> lock(poolStateMutex());
    soci::connection_pool &pool = connectionPool();
    if (pool.at(0).get_backend() == nullptr)
        openPool();
    return pool;
}

int setDatabasePath(const std::string &path)
{
    requireUsableDatabasePath(path);
    {
        std::lock_guard<std::mutex> lock(poolStateMutex());
        databasePath = path;
    }
    return closeAllSessions();
}

void openPoolOnFile(const std::string &path)
{
    requireUsableDatabasePath(path);
    std::lock_guard<std::mutex> lock(poolStateMutex());
    closePooledSessions(connectionPoolSize);
    const std::string previous = databasePath;
    databasePath = path;
    try {
        openPool();
    } catch (const soci::soci_error &failure) {
        databasePath = previous;
        throw std::runtime_error(openingFailureText(path, failure));
    }
}

std::string getDatabasePath()
{
    std::lock_guard<std::mutex> lock(poolStateMutex());
    return databasePath;
}

int closeAllSessions()
{
    std::lock_guard<std::mutex> lock(poolStateMutex());
    soci::connection_pool &pool = connectionPool();
    int closed = 0;
    try {
        watchingSession().close();
        for (std::size_t i = 0; i < connectionPoolSize; ++i) {
            pool.at(i).close();
            ++closed;
        }
    } catch (const std::exception &) {
        // Stops at the first session that cannot be closed; the count tells.
    }
    return closed;
}

void warmUpConnectionPool()
{
    // Leasing needs no open session: holding every position at once proves
    // that no other thread still uses one.
    soci::connection_pool &pool = connectionPool();
    std::array<std::size_t, connectionPoolSize> leased{};
    std::size_t count = 0;
    try {
        for (; count < connectionPoolSize; ++count) {
            leased[count] = pool.lease();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } catch (const std::exception &) {
        // A failing lease ends the wait early; what was leased goes back.
    }
    for (std::size_t i = 0; i < count; ++i)
        pool.give_back(leased[i]);
}

soci::session &openSecondaryDatabase(const std::string &path)
{
    requireUsableDatabasePath(path);
    soci::session &session = secondarySession();
    session.close();
    try {
        session.open(sqliteBackend(), quotedConnectionString(path, false));
        session << " PRAGMA foreign_keys = ON;";
    } catch (const soci::soci_error &) {
        // An opening failure is not reported: the caller's first statement
        // fails with "Session is not connected." and reports its own code.
        session.close();
    }
    return session;
}

PoolFileVersion poolFileVersion()
{
    PoolFileVersion version;
    try {
        getConnectionPool();
    } catch (const soci::soci_error &) {
        return version;
    }
    std::lock_guard<std::mutex> lock(poolStateMutex());
    version.opening = poolOpenings;
    version.poolCommits = poolCommits.load();
    soci::session &watching = watchingSession();
    if (watching.get_backend() == nullptr)
        return version;
    try {
        long long dataVersion = -1;
        watching << "PRAGMA data_version", soci::into(dataVersion);
        version.dataVersion = dataVersion;
    } catch (const soci::soci_error &) {
        // Unread: taken as changed.
    }
    return version;
}

PoolFileVersion settledPoolFileVersion()
{
    // No commit of the program's own is then half counted.
    QMutexLocker writes(DatabaseMutex::instance().mutex());
    return poolFileVersion();
}

bool changedOutsidePool(const PoolFileVersion &from, const PoolFileVersion &to)
{
    if (from.opening != to.opening || from.dataVersion < 0 || to.dataVersion < 0)
        return true;
    // Counts that went back cannot tell anything apart.
    if (to.poolCommits < from.poolCommits || to.dataVersion < from.dataVersion)
        return true;
    // Every pooled commit counted raised data_version by one; anything more
    // came from outside.
    return std::uint64_t(to.dataVersion - from.dataVersion) > to.poolCommits - from.poolCommits;
}
