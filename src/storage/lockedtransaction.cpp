#include "storage/lockedtransaction.h"

#include <soci/session.h>
#include <soci/soci-backend.h>

#include "storage/databasemutex.h"

LockedTransaction::LockedTransaction(soci::session &sql)
    : m_sql(sql)
{
    m_sql.begin();
    DatabaseMutex::instance().mutex()->lock();
}

LockedTransaction::~LockedTransaction()
{
    if (!m_committed) {
        try {
            m_sql.rollback();
        } catch (const soci::soci_error &) {
            // SQLite has already rolled back after some failures (a full
            // disk, an I/O error); then no transaction is left to end.
        }
    }
    DatabaseMutex::instance().mutex()->unlock();
}

void LockedTransaction::commit()
{
    m_sql.commit();
    m_committed = true;
}
