#pragma once

#include <QMutex>

// The one lock that serialises the writes to the database. Not recursive: a
// thread that holds it must not take it again. Lease the session first, then
// lock:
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
