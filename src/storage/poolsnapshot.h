#pragma once

#include <soci/session.h>

#include "storage/connectionpool.h"

// Holds a read transaction on one pooled session for its lifetime. The
// pooled sessions share one cache, so every one of them reads the file as it
// stood when the snapshot was taken, however often other programs commit
// meanwhile; the program's own commits stay visible. Keep it short: while
// it lasts the program's own writers wait once another program has written.
// Throws soci::soci_error when the file cannot be read.
class PoolSnapshot
{
public:
    PoolSnapshot();
    ~PoolSnapshot();

    // Where the file stood for the snapshot: commits of other programs
    // after it are not read in it and show as changes after this version.
    const PoolFileVersion &version() const { return m_version; }

    PoolSnapshot(const PoolSnapshot &) = delete;
    PoolSnapshot &operator=(const PoolSnapshot &) = delete;

private:
    soci::session m_sql;
    PoolFileVersion m_version;
};
