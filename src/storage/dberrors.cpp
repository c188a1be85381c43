#include "storage/dberrors.h"

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>

#include <soci/sqlite3/soci-sqlite3.h>

#include "core/errorhelper.h"

namespace {

int sqliteCodeOf(const std::exception &cause)
{
    const auto *sqliteError = dynamic_cast<const soci::sqlite3_soci_error *>(&cause);
    return sqliteError ? sqliteError->result() : 0;
}

// The primary code sits in the low byte of an extended one.
int primaryCode(int sqliteCode)
{
    return sqliteCode & 0xff;
}

bool isBusyCode(int sqliteCode)
{
    return primaryCode(sqliteCode) == SQLITE_BUSY;
}

} // namespace

QString sqliteCauseText(int sqliteCode)
{
    switch (primaryCode(sqliteCode)) {
    case SQLITE_BUSY:
        return QCoreApplication::translate("DbFailure",
                                           "The database is busy: another program is writing to it. "
                                           "Please try again.");
    case SQLITE_FULL:
        return QCoreApplication::translate("DbFailure",
                                           "The disk holding the database is full. Nothing was saved: please "
                                           "free some space and try again.");
    case SQLITE_READONLY:
        return QCoreApplication::translate("DbFailure",
                                           "The database file is read-only. Nothing was saved: please make the "
                                           "file and its folder writable.");
    default:
        return QString();
    }
}

namespace {

// Below this much room SQLite cannot grow the index of a log (32 KB at a
// time) nor add a page of the largest size.
constexpr unsigned long long fullDiskRoom = 64 * 1024;

// SQLite reports an index of a log it cannot grow, and some other writes
// that found no room, as a disk I/O error: on a disk without room for them
// the full disk is the cause.
bool isFullDiskBehind(const std::string &path, int sqliteCode)
{
    if (primaryCode(sqliteCode) != SQLITE_IOERR)
        return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    struct statvfs disk = {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0)
        return false;
    // Root may use the blocks kept back for it.
    const unsigned long long blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return blocks * disk.f_frsize < fullDiskRoom;
}

// SQLite says "read-only" also for a writable file in a folder in which it
// cannot make its journal or log.
bool onlyTheFolderIsReadOnly(const std::string &path, int sqliteCode)
{
    return primaryCode(sqliteCode) == SQLITE_READONLY && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace

int causeOnDisk(const std::string &path, int sqliteCode)
{
    return isFullDiskBehind(path, sqliteCode) ? SQLITE_FULL : sqliteCode;
}

QString reasonOnDisk(const std::string &path, int sqliteCode, const QString &reason)
{
    const int cause = causeOnDisk(path, sqliteCode);
    return cause == sqliteCode ? reason : QString::fromUtf8(sqlite_api::sqlite3_errstr(cause));
}

QString fullDiskReason(const std::string &path, int sqliteCode)
{
    const int cause = causeOnDisk(path, sqliteCode);
    return primaryCode(cause) == SQLITE_FULL ? QString::fromUtf8(sqlite_api::sqlite3_errstr(cause)) : QString();
}

std::string databaseOpeningFailureText(const std::string &path, int sqliteCode, const QString &reason)
{
    QString text = QCoreApplication::translate("ConnectionPool", "The database file \"%1\" cannot be opened: %2.")
                       .arg(QString::fromStdString(path), reasonOnDisk(path, sqliteCode, reason));
    sqliteCode = causeOnDisk(path, sqliteCode);
    const QString remedy = onlyTheFolderIsReadOnly(path, sqliteCode)
        ? QCoreApplication::translate("DbFailure",
                                      "The folder holding the database file is read-only. Nothing was saved: "
                                      "please make the folder writable.")
        : sqliteCauseText(sqliteCode);
    if (!remedy.isEmpty())
        text += QLatin1Char(' ') + remedy;
    return text.toStdString();
}

namespace {

std::string failureText(unsigned code, int sqliteCode)
{
    QString text = ErrorHelper::getErrorMessage(code);
    const QString cause = sqliteCauseText(sqliteCode);
    if (!cause.isEmpty())
        text += QLatin1Char(' ') + cause;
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
