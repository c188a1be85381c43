#pragma once

#include <cstddef>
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

// Closes the pooled sessions; returns how many were closed.
int closeAllSessions();

// Returns once every session of the pool has been given back: call it, with
// the server-busy flag set, before the file is copied, replaced or switched.
void warmUpConnectionPool();

// Reopens the one session kept on a file other than the one in use. An
// opening failure leaves the session unopened; a path refused as by
// setDatabasePath throws RetExcept 264.
soci::session &openSecondaryDatabase(const std::string &path);
