#include "storage/sqlitebackend.h"

#include <algorithm>
#include <string>
#include <thread>

#include <soci/connection-parameters.h>
#include <soci/soci.h>

#include "storage/connectionstring.h"

using namespace sqlite_api;

namespace {

[[noreturn]] void throwSqliteError(sqlite3 *connection, int result, const std::string &message)
{
    throw soci::sqlite3_soci_error(message + sqlite3_errmsg(connection), result);
}

void executeOrThrow(sqlite3 *connection, const char *statement, const std::string &message)
{
    char *error = nullptr;
    const int result = sqlite3_exec(connection, statement, nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        std::string text = message + " " + (error ? error : sqlite3_errstr(result));
        sqlite3_free(error);
        throw soci::sqlite3_soci_error(text, result);
    }
}

// SOCI's backend opens its connection in its constructor; it is handed an
// in-memory database, which the constructor below replaces at once.
soci::connection_parameters placeholderParameters(const soci::connection_parameters &parameters)
{
    soci::connection_parameters placeholder(parameters);
    placeholder.set_connect_string(":memory:");
    return placeholder;
}

// The pause before the next try at a lock another connection holds. SQLite's
// own timeout backs off to 100 ms between tries: a writer in another process
// that takes the lock again right after each commit could keep it from this
// connection for the whole wait. Tries start 20 microseconds apart, which
// finds the gap right after a check-in's commit in another process, and slow
// to 2 ms for a lock held long (a backup), where faster tries would only cost
// processor time.
std::chrono::microseconds retryDelay(int priorTries)
{
    constexpr std::chrono::microseconds first(20);
    constexpr std::chrono::microseconds longest(2000);
    return priorTries >= 7 ? longest : std::min(longest, first * (1 << priorTries));
}

} // namespace

SqliteSessionBackend::SqliteSessionBackend(const soci::connection_parameters &parameters)
    : soci::sqlite3_session_backend(placeholderParameters(parameters))
{
    clean_up();

    const ConnectionSettings settings = parseConnectionString(parameters.get_connect_string());
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (settings.sharedCache)
        flags |= SQLITE_OPEN_SHAREDCACHE;

    // On a failed opening conn_ keeps the handle SQLite gives back, and the
    // base destructor closes it.
    int result = sqlite3_open_v2(settings.fileName.c_str(), &conn_, flags, nullptr);
    if (result != SQLITE_OK)
        throwSqliteError(conn_, result, "Cannot establish connection to the database. ");
    // Failures then carry the extended code (SQLITE_BUSY_SNAPSHOT rather
    // than SQLITE_BUSY), which the storage functions keep beside their own.
    sqlite3_extended_result_codes(conn_, 1);

    if (!settings.key.empty()) {
        throw soci::sqlite3_soci_error(
            "Database password is invalid. This SQLite build does not support encrypted databases.",
            SQLITE_MISUSE);
    }

    if (!settings.synchronous.empty()) {
        const std::string statement = "pragma synchronous=" + settings.synchronous;
        executeOrThrow(conn_, statement.c_str(), "Query failed: " + statement);
    }

    m_busyTimeout = std::chrono::seconds(std::max(settings.timeoutSeconds, 0));
    result = m_busyTimeout.count() > 0 ? sqlite3_busy_handler(conn_, &waitWhileBusy, this)
                                       : sqlite3_busy_timeout(conn_, 0);
    if (result != SQLITE_OK)
        throwSqliteError(conn_, result, "Failed to set busy timeout for connection. ");
}

int SqliteSessionBackend::waitWhileBusy(void *backend, int priorTries)
{
    auto &self = *static_cast<SqliteSessionBackend *>(backend);
    const auto now = std::chrono::steady_clock::now();
    if (priorTries == 0)
        self.m_busySince = now;
    if (now - self.m_busySince >= self.m_busyTimeout)
        return 0;
    std::this_thread::sleep_for(retryDelay(priorTries));
    return 1;
}

void SqliteSessionBackend::begin()
{
    executeOrThrow(conn_, "BEGIN", "Cannot begin transaction.");
}

void SqliteSessionBackend::beginImmediate()
{
    const auto start = std::chrono::steady_clock::now();
    for (int tries = 0;; ++tries) {
        const int result = sqlite3_exec(conn_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            return;
        if ((result & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() - start >= m_busyTimeout)
            throwSqliteError(conn_, result, "Cannot begin transaction. ");
        std::this_thread::sleep_for(retryDelay(tries));
    }
}

void SqliteSessionBackend::commit()
{
    executeOrThrow(conn_, "COMMIT", "Cannot commit transaction.");
}

void SqliteSessionBackend::rollback()
{
    executeOrThrow(conn_, "ROLLBACK", "Cannot rollback transaction.");
}

bool SqliteSessionBackend::get_last_insert_id(soci::session &, const std::string &, long long &value)
{
    value = static_cast<long long>(sqlite3_last_insert_rowid(conn_));
    return true;
}

SqliteSessionBackend *SqliteBackendFactory::make_session(const soci::connection_parameters &parameters) const
{
    return new SqliteSessionBackend(parameters);
}

const soci::backend_factory &sqliteBackend()
{
    static const SqliteBackendFactory factory;
    return factory;
}
