#pragma once

#include <string>

// What a connection string of the sqlite3 sessions asks for.
struct ConnectionSettings
{
    std::string fileName;
    int timeoutSeconds = 0;
    std::string synchronous;
    bool sharedCache = false;
    std::string key;
};

// Reads "key=value" pairs separated by blanks; a value in double quotes may
// hold blanks. Without any "=" the whole text is the file name.
ConnectionSettings parseConnectionString(const std::string &connectString);

// How long a statement waits for a lock that another process holds on the
// database file (another installation on the same file, the sqlite3 shell, a
// backup tool) before it fails: a short foreign write delays a check-in
// instead of refusing it. The pooled sessions never wait on each other this
// way: DatabaseMutex serialises their writes before SQLite sees them.
constexpr int foreignLockWaitSeconds = 3;

// The quoted form every session of the program is opened with:
// dbname="<path>", for pooled sessions shared_cache=true, and the timeout of
// foreignLockWaitSeconds.
std::string quotedConnectionString(const std::string &path, bool sharedCache);

// A path can be quoted safely when it is not empty and holds neither a
// double quote (which would end the value and let the rest of the path add
// connection keys) nor control characters.
bool isUsableDatabasePath(const std::string &path);

// Throws RetExcept 264 when isUsableDatabasePath is false.
void requireUsableDatabasePath(const std::string &path);
