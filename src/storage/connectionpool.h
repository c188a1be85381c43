#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace soci {
class connection_pool;
class session;
}

// One process-wide pool of sessions on the database file in use.
//
// Every table-access function leases one session for the call:
//     soci::session sql(getConnectionPool());
// and a writer then locks DatabaseMutex (lease before lock, always).

constexpr std::size_t connectionPoolSize = 50;

// The pool, opened on databasePath first if it is not open. An opening that
// fails closes what it opened and throws soci::soci_error, so the next call
// tries again.
soci::connection_pool &getConnectionPool();

// Stores the path and closes the pooled sessions; they reopen on the new file
// at the next getConnectionPool. An empty path, or one holding a double quote
// or a control character, throws RetExcept 264 and changes nothing.
int setDatabasePath(const std::string &path);

std::string getDatabasePath();

// Makes path the pool's file, as setDatabasePath, and opens the pool on it at
// once, so that a file the pool cannot use (one on a read-only disk, say) is
// refused now instead of failing every table access later. On failure the
// pool keeps its previous path, closed, and std::runtime_error names the
// file and SQLite's reason. An unusable path throws as setDatabasePath.
void openPoolOnFile(const std::string &path);

// Closes the pooled sessions; returns how many were closed.
int closeAllSessions();

// Returns once every session of the pool has been given back: call it, with
// the server-busy flag set, before the file is copied, replaced or switched.
void warmUpConnectionPool();

// Reopens the one session kept on a file other than the one in use. An
// opening failure leaves the session unopened; a path refused as by
// setDatabasePath throws RetExcept 264.
soci::session &openSecondaryDatabase(const std::string &path);

// Where the pool's file stands, to tell whether a connection outside the pool
// (another installation, the sqlite3 shell, a backup tool) has committed to
// it since. Take it while holding DatabaseMutex, so that no commit of the
// pool is half way through.
struct PoolFileVersion
{
    std::uint64_t opening = 0; // which opening of the pool
    std::int64_t dataVersion = -1; // SQLite's data_version, -1 when unread
    std::uint64_t poolCommits = 0; // commits of the pool's own sessions
};

// Opens the pool first if it is not open; a pool that cannot be opened
// gives a version that counts as changed.
PoolFileVersion poolFileVersion();
// poolFileVersion(), taken while holding DatabaseMutex.
PoolFileVersion settledPoolFileVersion();

// True when something outside the pool may have committed to the file
// between from and to, or the pool was opened anew. A version that could
// not be read counts as changed.
bool changedOutsidePool(const PoolFileVersion &from, const PoolFileVersion &to);
