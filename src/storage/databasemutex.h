#pragma once

#include <QMutex>

// The one lock that serialises this process's writes to the database, so
// its pooled sessions (one shared cache) never meet in SQLite's write lock.
// Writers of other processes are met by SQLite's own lock, which the sessions
// wait for (foreignLockWaitSeconds). Not recursive: a thread that holds it
// must not take it again. Lease the session first, then lock:
//     soci::session sql(getConnectionPool());
//     QMutexLocker lock(DatabaseMutex::instance().mutex());
class DatabaseMutex
{
public:
    static DatabaseMutex &instance();

    QMutex *mutex();

    DatabaseMutex(const DatabaseMutex &) = delete;
    DatabaseMutex &operator=(const DatabaseMutex &) = delete;

private:
    DatabaseMutex() = default;

    QMutex m_mutex;
};
