#pragma once

#include <string>

#include <soci/soci.h>

#include "storage/connectionpool.h"

// Plain statements beside the functions under test: to put rows in place and
// to look at what was stored, on the database the pool is on (a test links
// kestravion_testdatabase). Test-written SQL only, never outside input.

inline void execSql(const std::string &statement)
{
    soci::session sql(getConnectionPool());
    sql << statement;
}

// The first column of the first row as text; "<none>" without a row and
// "<null>" for NULL.
inline std::string textOf(const std::string &query)
{
    soci::session sql(getConnectionPool());
    std::string value;
    soci::indicator indicator = soci::i_ok;
    sql << query, soci::into(value, indicator);
    if (!sql.got_data())
        return "<none>";
    return indicator == soci::i_ok ? value : "<null>";
}

inline int intOf(const std::string &query)
{
    soci::session sql(getConnectionPool());
    int value = 0;
    sql << query, soci::into(value);
    return value;
}

// The file a session has open as its main database.
inline std::string mainFileOf(soci::session &sql)
{
    std::string file;
    sql << "select file from pragma_database_list where name = 'main'", soci::into(file);
    return file;
}
