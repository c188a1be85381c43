#pragma once

#include <QMutex>
#include <QMutexLocker>

namespace soci {
class session;
}

// A write transaction on a session: BEGIN IMMEDIATE takes SQLite's write
// lock at its start, so what the transaction reads before it writes cannot
// change under it, neither from this process nor from another one on the
// same file. A lock held by another process is waited for as long as the
// session's busy timeout allows; then the begin fails and nothing is written.
// Without a successful commit() it rolls back.
//
// On a pooled session use LockedTransaction: pooled sessions share one
// cache and must not meet in SQLite's write lock.
class WriteTransaction
{
public:
    explicit WriteTransaction(soci::session &sql);
    ~WriteTransaction();

    void commit();

    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

private:
    soci::session &m_sql;
    bool m_committed = false;
};

// A WriteTransaction under DatabaseMutex: lease, lock, then begin. The lock
// comes first, so the pooled sessions of this process take SQLite's write
// lock one at a time and only ever wait for another process. Without a
// successful commit() it rolls back while the lock is still held, so no
// other writer meets the half-written transaction.
//
//     soci::session sql(getConnectionPool());
//     LockedTransaction transaction(sql);
//     sql << "...";
//     transaction.commit();
class LockedTransaction
{
public:
    explicit LockedTransaction(soci::session &sql);

    void commit();

private:
    // In this order: locked before the begin, unlocked after the rollback.
    QMutexLocker<QMutex> m_lock;
    WriteTransaction m_transaction;
};
