#pragma once

#include <string>
#include <utility>
#include <vector>

#include <soci/soci.h>

#include "core/resultcode.h"
#include "core/retexcept.h"

// Binding and reading helpers shared by the storage functions.

// An optional text column: an empty text goes as NULL.
inline soci::indicator nullWhenEmpty(const std::string &text)
{
    return text.empty() ? soci::i_null : soci::i_ok;
}

// Runs a prepared statement whose only output is row and appends every row
// read, as read.
template <typename Row>
void fetchRows(soci::statement &st, Row &row, std::vector<Row> &rows)
{
    st.execute();
    while (st.fetch())
        rows.push_back(row);
}

// Appends every row of a rowset, each moved as it is read.
template <typename Row>
void takeRows(soci::rowset<Row> &rows, std::vector<Row> &read)
{
    for (auto it = rows.begin(); it != rows.end(); ++it)
        read.push_back(std::move(*it));
}

// A write or delete that names a row as a page or dialog showed it (its key
// and the values it read) must meet that row: none met means another
// program on the same file changed, removed or replaced it meanwhile, and
// the caller's transaction must write nothing.
inline void requireRowAsShown(soci::statement &st)
{
    if (st.get_affected_rows() < 1)
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

// The row of id (bound as :ID) that query reads, one text column with NULL
// read as empty, must still hold the name a list showed: none, or another
// name, means another program removed or renamed it, and the caller's
// transaction must write nothing.
inline void requireStoredNameOn(soci::session &sql, const char *query, int id, const std::string &shownName)
{
    std::string stored;
    soci::indicator indicator = soci::i_ok;
    sql << query, soci::use(id, "ID"), soci::into(stored, indicator);
    if (!sql.got_data() || (indicator == soci::i_ok ? stored : std::string()) != shownName)
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

// An add of a row whose key (bound as :Key) query counts: a row stored with
// it already is the one failure told as a taken key (VKR_DB_ADD_FAILED); a
// busy file, a full disk or any other failure keeps its own code and text.
inline void requireKeyFreeOn(soci::session &sql, const char *query, const std::string &key)
{
    int taken = 0;
    sql << query, soci::into(taken), soci::use(key, "Key");
    if (taken > 0)
        throw RetExcept(VKR_DB_ADD_FAILED);
}
