#include "storage/adminpassword.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <QMutexLocker>

#include <soci/soci.h>

#include "core/hash.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/sqlitefile.h"

namespace {

constexpr int adminId = 1;
// The row's value while no password is set.
const std::string unsetPassword = "default";

void storePassword(soci::session &sql, const std::string &digest)
{
    soci::statement update = (sql.prepare << "update Admin set Password = :Password where ID = :ID",
                              soci::use(digest, "Password"), soci::use(adminId, "ID"));
    update.execute(true);
    // Without the row the password would be dropped while reported as set.
    if (update.get_affected_rows() < 1)
        throw RetExcept(VKR_DB_FAILED);
}

std::string digestOf(const std::string &password)
{
    std::string digest;
    hashAdminPassword(password, &digest);
    return digest;
}

} // namespace

std::string readStoredAdminPassword(soci::session &sql)
{
    std::string stored;
    soci::indicator ind = soci::i_ok;
    sql << "select Password from Admin where ID = :ID", soci::use(adminId), soci::into(stored, ind);
    return ind == soci::i_ok ? stored : std::string();
}

void hashAdminPassword(const std::string &password, std::string *out)
{
    if (out)
        hashString(password, std::string(), *out);
}

bool isAdminPasswordUnset()
{
    try {
        soci::session sql(getConnectionPool());
        const std::string stored = readStoredAdminPassword(sql);
        return stored.empty() || stored == unsetPassword;
    } catch (const std::exception &) {
        // An unreadable database counts as having a password: the first-run
        // prompt must not offer to set one over it.
        return false;
    }
}

void checkAdminPassword(const std::string &password)
{
    const std::string stored = withDbErrors(VKR_DB_FAILED, [] {
        soci::session sql(getConnectionPool());
        return readStoredAdminPassword(sql);
    });
    checkAdminPasswordAgainst(password, stored);
}

void checkAdminPasswordAgainst(const std::string &password, const std::string &stored)
{
    if (digestOf(password) != stored)
        throw RetExcept(VKR_PASSWORD_WRONG);
}

std::string readSetAdminPasswordOfFile(const std::string &path)
{
    if (path.empty())
        return {};
    // Only a file that is not there holds no password; one that cannot be
    // looked at may hold one, and the read below says why it failed.
    std::error_code statusError;
    const auto type = std::filesystem::status(path, statusError).type();
    if (type == std::filesystem::file_type::not_found)
        return {};
    if (!statusError && type != std::filesystem::file_type::regular)
        throw DatabaseFileContentError("Cannot read database \"" + path + "\": it is not a regular file");
    // SQLite reads an empty file as an empty database, which holds no
    // password, as no file does; a log beside it may hold its pages.
    std::error_code sizeError;
    std::error_code logError;
    if (std::filesystem::file_size(path, sizeError) == 0 && !sizeError
        && !std::filesystem::exists(std::filesystem::symlink_status(path + "-wal", logError)))
        return {};
    const std::optional<std::string> stored = readTextOfDatabaseFile(path, "select Password from Admin where ID = 1");
    if (!stored || *stored == unsetPassword)
        return {};
    return *stored;
}

void setFirstAdminPassword(const std::string &password)
{
    const std::string digest = digestOf(password);
    withDbErrors(VKR_DB_FAILED, [&digest] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        const std::string stored = readStoredAdminPassword(sql);
        if (!stored.empty() && stored != unsetPassword)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        storePassword(sql, digest);
        transaction.commit();
    });
}

void setAdminPassword(const std::string &password)
{
    const std::string digest = digestOf(password);
    withDbErrors(VKR_DB_FAILED, [&digest] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        storePassword(sql, digest);
    });
}

void changeAdminPassword(const std::string &oldPassword, const std::string &newPassword)
{
    const std::string oldDigest = digestOf(oldPassword);
    const std::string newDigest = digestOf(newPassword);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        if (readStoredAdminPassword(sql) != oldDigest)
            throw RetExcept(VKR_PASSWORD_WRONG);
        storePassword(sql, newDigest);
    });
}
