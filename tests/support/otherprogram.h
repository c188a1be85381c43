#pragma once

#include <string>

#include <soci/soci.h>

#include "storage/connectionstring.h"
#include "storage/sqlitebackend.h"

// Another program on the same database file, in this process: its own
// connection, outside the pool and its cache, that writes between what a page
// read and what the page then writes (otherprocess.h runs one as a child
// process). Test-written SQL only.
//
//     OtherProgram other(db.path());
//     other.exec("delete from Events where ID = 3");
class OtherProgram
{
public:
    explicit OtherProgram(const std::string &path)
        : m_sql(sqliteBackend(), quotedConnectionString(path, false))
    {
    }

    void exec(const std::string &statement) { m_sql << statement; }

    // The new row's ID of an insert just run.
    long long lastId()
    {
        long long id = 0;
        m_sql << "select last_insert_rowid()", soci::into(id);
        return id;
    }

private:
    soci::session m_sql;
};
