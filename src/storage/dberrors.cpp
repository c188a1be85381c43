#include "storage/dberrors.h"

#include <string>

#include <QCoreApplication>

#include <soci/sqlite3/soci-sqlite3.h>

#include "core/errorhelper.h"

namespace {

int sqliteCodeOf(const std::exception &cause)
{
    const auto *sqliteError = dynamic_cast<const soci::sqlite3_soci_error *>(&cause);
    return sqliteError ? sqliteError->result() : 0;
}

bool isBusyCode(int sqliteCode)
{
    // The primary code sits in the low byte of an extended one.
    return (sqliteCode & 0xff) == SQLITE_BUSY;
}

std::string failureText(unsigned code, int sqliteCode)
{
    QString text = ErrorHelper::getErrorMessage(code);
    if (isBusyCode(sqliteCode))
        text += QLatin1Char(' ')
            + QCoreApplication::translate("DbFailure",
                                          "The database is busy: another program is writing to it. "
                                          "Please try again.");
    return text.toStdString();
}

} // namespace

DbFailure::DbFailure(unsigned code, const std::exception &cause)
    : DbFailure(code, sqliteCodeOf(cause))
{
}

DbFailure::DbFailure(unsigned code, int sqliteCode)
    : RetExcept(code, failureText(code, sqliteCode))
    , m_sqliteCode(sqliteCode)
{
}

bool DbFailure::isBusy() const
{
    return isBusyCode(m_sqliteCode);
}
