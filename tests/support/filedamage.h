#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

#include <soci/soci.h>

#include "storage/connectionstring.h"
#include "storage/sqlitebackend.h"

// Bytes that no page of a database holds, the same on every run.
inline QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

// Writes bytes over the file's own at offset, leaving the rest as it is.
inline bool overwrite(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
}

// Writes noise over the root page of the table in the database at path,
// whose pages must all be in the file itself (no log beside it): the other
// tables read as before, and only reading the whole file finds the damage.
inline bool damageTablePage(const QString &path, const std::string &table)
{
    int rootPage = 0;
    int pageSize = 0;
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
        sql << "select rootpage from sqlite_master where type = 'table' and name = :name", soci::use(table),
            soci::into(rootPage);
        sql << "pragma page_size", soci::into(pageSize);
    }
    if (rootPage < 2 || QFile::exists(path + QStringLiteral("-wal")))
        return false;
    return overwrite(path, qint64(rootPage - 1) * pageSize, noise(pageSize));
}

// Gives the index EventsHash of the database at path another column while its
// entries stay as they are: every page is sound, and only a check that
// compares each index with its table finds the entries that belong to
// another column.
inline void putIndexOutOfStep(const QString &path)
{
    soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
    sql << "pragma writable_schema = on";
    sql << "update sqlite_master set sql = 'CREATE INDEX EventsHash ON Events(EmployeeID)' where name = 'EventsHash'";
}

// Sets the schema version number of the database at path.
inline void setSchemaVersion(const QString &path, int version)
{
    soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
    sql << "pragma user_version = " + std::to_string(version);
}

// Makes at path a sound database of this program's version number whose
// tables are another program's.
inline void makeFileOfAnotherProgram(const QString &path)
{
    soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
    sql << "create table Hours(Name text, Worked real)";
    sql << "pragma user_version = 5";
}

// Rebuilds Events in the database at path with columns of another program:
// every table name of this program is there, the columns of one are not.
inline void rebuildEventsWithOtherColumns(const QString &path)
{
    soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
    sql << "drop table Events";
    sql << "create table Events(ID INTEGER PRIMARY KEY, Stamp TEXT, Who TEXT, Kind INTEGER)";
}
