#pragma once

#include <QFile>
#include <QString>

#include "rawsql.h"
#include "storage/connectionpool.h"
#include "storage/databaseopening.h"
#include "testdatabase.h"

// A prepared database file at path, apart from db (the one in use), holding
// the employee employeeId; extraStatement (test-written SQL) runs on it
// last. Empty when the file cannot be made. The pool is back on db after.
inline QString makeOtherDatabase(const TestDatabase &db, const QString &path, const std::string &employeeId,
                                 const std::string &extraStatement = std::string())
{
    if (!QFile::copy(TestDatabase::templatePath(), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    setDatabasePath(path.toStdString());
    initDefaultRows();
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('" + employeeId
            + "', 'Other', 'Employee', 1)");
    if (!extraStatement.empty())
        execSql(extraStatement);
    closeAllSessions();
    setDatabasePath(db.path());
    return path;
}
