#pragma once

#include <chrono>

#include <soci/soci-backend.h>
#include <soci/sqlite3/soci-sqlite3.h>

// The sqlite3 session backend the program opens every session with. It reuses
// SOCI's sqlite3 statements, rowids and blobs, and opens the connection itself
// so that the connection string keys and the messages are the program's own.
//
// Connection string keys: "dbname" or "db" (file name), "timeout" (busy
// timeout in seconds), "synchronous", "shared_cache=true" and "dbpassword".
// This SQLite has no encryption, so a non-empty "dbpassword" fails with
// "Database password is invalid. ".
class SqliteSessionBackend : public soci::sqlite3_session_backend
{
public:
    explicit SqliteSessionBackend(const soci::connection_parameters &parameters);

    void begin() override;
    void commit() override;
    void rollback() override;

    // The row ID of the connection's last insert; the table is not consulted.
    bool get_last_insert_id(soci::session &, const std::string &table, long long &value) override;

    // BEGIN IMMEDIATE, waiting for another program's write lock as long as
    // every statement does. SQLite calls no busy handler when the begin meets
    // that lock while another session of this process's shared cache is in a
    // read (nor when the read's snapshot is older than the other program's
    // last commit): the begin is then tried again here every few milliseconds
    // until the busy timeout has passed.
    void beginImmediate();

private:
    // The busy wait of a "timeout": tries again every few milliseconds until
    // the timeout has passed since the lock was first met.
    static int waitWhileBusy(void *backend, int priorTries);

    std::chrono::milliseconds m_busyTimeout{0};
    std::chrono::steady_clock::time_point m_busySince;
};

class SqliteBackendFactory : public soci::backend_factory
{
public:
    SqliteSessionBackend *make_session(const soci::connection_parameters &parameters) const override;
};

// The factory to hand to soci::session::open.
const soci::backend_factory &sqliteBackend();
