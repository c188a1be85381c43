#include "storage/poolsnapshot.h"

#include <QMutexLocker>

#include <soci/into.h>

#include "storage/databasemutex.h"

PoolSnapshot::PoolSnapshot()
    : m_sql(getConnectionPool())
{
    // Taken between the program's own writes, and its version with it: no
    // own commit is then half counted, and none is in the snapshot unseen.
    // Reading never waits for a writer, so the lock is held only briefly.
    QMutexLocker writes(DatabaseMutex::instance().mutex());
    m_sql.begin();
    try {
        // A deferred transaction starts reading at its first statement.
        int tables = 0;
        m_sql << "select count(*) from sqlite_master", soci::into(tables);
        m_version = poolFileVersion();
    } catch (...) {
        m_sql.rollback();
        throw;
    }
}

PoolSnapshot::~PoolSnapshot()
{
    // Nothing was written: a failed end loses nothing, and the session's
    // next begin reports a transaction still open.
    try {
        m_sql.commit();
    } catch (const soci::soci_error &) {
    }
}
