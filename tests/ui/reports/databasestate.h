#pragma once

#include <exception>
#include <optional>
#include <string>

#include <QString>

#include "storage/sqlitefile.h"

// What the database file at path holds, read through a connection of the
// test's own as the next start would open it: "whole, N employees" when it
// passes SQLite's full check, else what is wrong.
inline QString databaseState(const QString &path)
{
    try {
        const std::string file = path.toStdString();
        const std::string problem = integrityCheckDatabaseFile(file);
        if (!problem.empty())
            return QString::fromStdString(problem);
        const std::optional<std::string> count = readTextOfDatabaseFile(file, "select count(*) from Employees");
        return QStringLiteral("whole, %1 employees").arg(QString::fromStdString(count.value_or("no")));
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    }
}
