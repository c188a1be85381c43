#pragma once

namespace soci {
class session;
}

// A transaction on a leased session that holds DatabaseMutex from after its
// BEGIN to its end: begin first, then lock (the lease came before both).
// Without a successful commit() it rolls back while the lock is still held,
// so no other writer meets the half-written transaction's locks.
//
//     soci::session sql(getConnectionPool());
//     LockedTransaction transaction(sql);
//     sql << "...";
//     transaction.commit();
class LockedTransaction
{
public:
    explicit LockedTransaction(soci::session &sql);
    ~LockedTransaction();

    void commit();

    LockedTransaction(const LockedTransaction &) = delete;
    LockedTransaction &operator=(const LockedTransaction &) = delete;

private:
    soci::session &m_sql;
    bool m_committed = false;
};
