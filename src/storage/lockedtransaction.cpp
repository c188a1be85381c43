#include "storage/lockedtransaction.h"

#include <soci/soci.h>

#include "storage/databasemutex.h"
#include "storage/sqlitebackend.h"

WriteTransaction::WriteTransaction(soci::session &sql)
    : m_sql(sql)
{
    if (auto *backend = dynamic_cast<SqliteSessionBackend *>(m_sql.get_backend()))
        backend->beginImmediate();
    else
        m_sql << "BEGIN IMMEDIATE";
}

WriteTransaction::~WriteTransaction()
{
    if (m_committed)
        return;
    try {
        m_sql.rollback();
    } catch (const soci::soci_error &) {
        // SQLite has already rolled back after some failures (a full disk,
        // an I/O error); then no transaction is left to end.
    }
}

void WriteTransaction::commit()
{
    m_sql.commit();
    m_committed = true;
}

LockedTransaction::LockedTransaction(soci::session &sql)
    : m_lock(DatabaseMutex::instance().mutex())
    , m_transaction(sql)
{
}

void LockedTransaction::commit()
{
    m_transaction.commit();
}
