#pragma once

#include <exception>
#include <string>
#include <utility>

#include <QString>

#include "core/retexcept.h"

// A failed statement reported as the storage function's own code. It keeps
// the SQLite result code behind the failure (extended form, 0 when the
// cause was not SQLite's), so logs and tests can tell a lock held by another
// process from a broken file; the caller sees the usual code.
class DbFailure : public RetExcept
{
public:
    DbFailure(unsigned code, const std::exception &cause);

    int sqliteCode() const { return m_sqliteCode; }

    // Another connection held the lock for longer than the sessions wait.
    bool isBusy() const;

private:
    DbFailure(unsigned code, int sqliteCode);

    int m_sqliteCode;
};

// What the user can do about a SQLite failure of the given (extended) code:
// a busy database, a full disk, a read-only file; empty for other causes.
QString sqliteCauseText(int sqliteCode);

// The code of a failure on the file at path as the user should hear of it:
// SQLITE_FULL for a disk I/O error on a disk without room (SQLite's words
// for an index of a log it cannot grow), else sqliteCode.
int causeOnDisk(const std::string &path, int sqliteCode);

// The words for a failure of the given code on the file at path: SQLite's
// for a full disk behind a disk I/O error (causeOnDisk), else reason.
QString reasonOnDisk(const std::string &path, int sqliteCode, const QString &reason);

// SQLite's words for a full disk where a failure of the given code on the
// file at path came of one (also behind a disk I/O error); empty otherwise.
QString fullDiskReason(const std::string &path, int sqliteCode);

// "The database file "<path>" cannot be opened: <reason>.", followed by
// sqliteCauseText of the code where it says something; a full disk behind
// a disk I/O error is named as one (causeOnDisk).
std::string databaseOpeningFailureText(const std::string &path, int sqliteCode, const QString &reason);

// Runs body and reports its failures as RetExcept: a RetExcept passes
// unchanged (an argument check or a function's own code), any other exception
// (soci::soci_error above all) becomes DbFailure(failCode). Returns what body
// returns.
//
//     void deleteThing(int id)
//     {
//         withDbErrors(VKR_DB_REMOVE_FAILED, [&] {
//             soci::session sql(getConnectionPool());
//             QMutexLocker lock(DatabaseMutex::instance().mutex());
//             sql << "delete from Things where ID = :ID", soci::use(id);
//         });
//     }
template <class Body>
decltype(auto) withDbErrors(unsigned failCode, Body &&body)
{
    try {
        return std::forward<Body>(body)();
    } catch (const RetExcept &) {
        throw;
    } catch (const std::exception &cause) {
        throw DbFailure(failCode, cause);
    }
}
