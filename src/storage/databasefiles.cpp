#include "storage/databasefiles.h"

#include <exception>
#include <mutex>

#include <QFile>
#include <QMutexLocker>
#include <QString>

#include <soci/soci.h>

#include "camera/gallery.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "platform/fileaccess.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/connectionstring.h"
#include "storage/databasefileset.h"
#include "storage/databasemutex.h"
#include "storage/databaseopening.h"
#include "storage/programtables.h"
#include "storage/sqlitefile.h"

namespace {

const int adminRowId = 1;

QString toQPath(const std::string &utf8Path)
{
    return QString::fromUtf8(utf8Path.data(), qsizetype(utf8Path.size()));
}

std::string readAdminPassword()
{
    soci::session sql(getConnectionPool());
    return readStoredAdminPassword(sql);
}

// Writes the kept password into the Admin row of the database on sql. The
// row is made when the file has none (a database never prepared holds no
// rows); an update alone would leave such a file without a password, and
// the next start would let anyone set one.
void writeAdminPassword(soci::session &sql, const std::string &password)
{
    sql << "insert into Admin(ID, Password) values(:ID, :Password) "
           "on conflict(ID) do update set Password = excluded.Password",
        soci::use(adminRowId, "ID"), soci::use(password, "Password");
}

// Puts the database moved aside back at its path, with its companions.
void rollBackRestore(const QString &databasePath, const QString &asidePath)
{
    closeAllSessions();
    moveDatabaseFiles(asidePath, databasePath);
}

} // namespace

void copyDatabaseFile(const std::string &source, const std::string &target)
{
    if (!QFile::copy(toQPath(source), toQPath(target)))
        throw RetExcept(VKR_FILE_EXISTS);
}

void backupDatabase(const std::string &target)
{
    closeAllSessions();
    const std::string databasePath = getDatabasePath();
    const QString targetPath = toQPath(target);

    // Compared as files, not as texts: a symlink, a hard link or another
    // spelling of the database's path must not get it removed below.
    if (isPartOfDatabase(targetPath, toQPath(databasePath)))
        throw RetExcept(VKR_DB_IN_USE);

    // Only the main file is copied, so it must first hold every committed
    // transaction that still sits in the log.
    try {
        checkpointDatabaseFile(databasePath);
    } catch (const std::exception &) {
        throw RetExcept(VKR_DB_FAILED);
    }

    // A log or journal left beside the old target would be replayed into
    // the new copy when it is opened.
    if (!removeDatabaseFiles(targetPath))
        throw RetExcept(VKR_DB_IN_USE);
    copyDatabaseFile(databasePath, target);
}

int restoreDatabase(const std::string &backupPath)
{
    // Thrown rather than returned: its text names the backup, where the
    // bare code would read as if the database in use were at fault.
    checkDatabaseFile(backupPath);

    const std::string dbPath = databaseFullPath;
    const QString databaseFile = toQPath(dbPath);
    const QString asideFile = toQPath(dbPath + ".bak");
    const QString backupFile = toQPath(backupPath);

    // The database is moved to ".bak" over an older one: a backup that is
    // either file would be gone before it is copied.
    if (isPartOfDatabase(backupFile, databaseFile) || isPartOfDatabase(backupFile, asideFile)
        || isPartOfDatabase(backupFile, toQPath(getDatabasePath())))
        return VKR_DB_IN_USE;

    std::string password;
    try {
        password = readAdminPassword();
        closeAllSessions();
        // Fails while another connection still reads the file, which must
        // not be moved under it; afterwards the main file alone is whole.
        checkpointDatabaseFile(dbPath);
    } catch (const std::exception &) {
        return VKR_DB_FAILED;
    }

    // The log and its index go with the file: left behind, the old log
    // would be replayed into the restored file.
    if (!moveDatabaseFiles(databaseFile, asideFile))
        return VKR_DB_RESTORE_FAILED;

    try {
        copyDatabaseFile(backupPath, dbPath);
    } catch (const std::exception &) {
        rollBackRestore(databaseFile, asideFile);
        return VKR_FAILED;
    }
    // Granted before the password is written: the copy takes the backup's
    // modes, and a backup kept read-only would refuse the write.
    grantSharedAccess(dbPath.c_str());

    try {
        {
            soci::session sql(getConnectionPool());
            QMutexLocker lock(DatabaseMutex::instance().mutex());
            writeAdminPassword(sql, password);
        }
        closeAllSessions();
    } catch (const std::exception &) {
        rollBackRestore(databaseFile, asideFile);
        return VKR_DB_FAILED;
    }

    setGalleryOutdated(true);
    // A ".bak" that cannot be removed is harmless: the next restore removes
    // it before it moves the database there.
    removeDatabaseFiles(asideFile);
    return VKR_OK;
}

int changeDatabase(const std::string &path)
{
    // The pool and the secondary session would refuse the path only after
    // the check, with a code that hides why; say it plainly before any use.
    if (!isUsableDatabasePath(path))
        return VKR_DB_PATH_INVALID;

    try {
        // Before the password is written into it: a damaged or foreign file
        // is left as it is.
        checkDatabaseFileForUse(path);
    } catch (const std::exception &) {
        throw;
    } catch (...) {
        // The caller handles standard exceptions only; anything else the
        // check may raise is reported as a plain failure.
        return VKR_FAILED;
    }

    soci::session *chosen = nullptr;
    try {
        const std::string password = readAdminPassword();
        chosen = &openSecondaryDatabase(path);
        writeAdminPassword(*chosen, password);
        closeAllSessions();
        chosen->close();
    } catch (const std::exception &) {
        if (chosen != nullptr)
            chosen->close();
        return VKR_DB_FAILED;
    }

    setDatabasePath(path);
    setGalleryOutdated(true);
    {
        std::lock_guard lock(settingsMutex());
        databaseFullPath = path;
        saveSettings(dataFolder + "settings.ini");
    }
    return VKR_OK;
}

int createNewDatabase(const std::string &path)
{
    // A file the program could never open as its database is not made.
    if (!isUsableDatabasePath(path))
        return VKR_DB_PATH_INVALID;

    const QString newFile = toQPath(path);
    {
        // Made exclusively, so a file (or a link) already at path is never
        // written to, and the file removed on failure is the one made here.
        QFile file(newFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return VKR_FAILED;
    }

    // Through SQLite, not as bytes: the database stays in use meanwhile, and
    // a byte copy could catch a page half written or miss what is still in
    // the log.
    try {
        snapshotDatabaseFile(databaseFullPath, path);
    } catch (const std::exception &) {
        removeDatabaseFiles(newFile);
        return VKR_FAILED;
    }

    soci::session *fresh = nullptr;
    try {
        fresh = &openSecondaryDatabase(path);
        for (const char *table : programTableNames)
            *fresh << "delete from " + std::string(table);
        insertDefaultRows(*fresh);
        // The deleted rows (templates, photos, password digests) would
        // otherwise stay readable in the file's free pages.
        *fresh << "VACUUM";
        fresh->close();
    } catch (const std::exception &) {
        if (fresh != nullptr)
            fresh->close();
        removeDatabaseFiles(newFile);
        return VKR_DB_FAILED;
    }
    return VKR_OK;
}

void replaceDamagedDatabase(const std::string &damagedPath, const std::string &backupPath)
{
    checkDatabaseFile(backupPath);

    const QString databaseFile = toQPath(damagedPath);
    // Each damaged file keeps its own copy: one kept by an earlier restore
    // may hold what this one lacks.
    const QString asideFile = unusedDatabaseName(toQPath(damagedPath + ".damaged"));
    const QString backupFile = toQPath(backupPath);
    if (isPartOfDatabase(backupFile, databaseFile) || isPartOfDatabase(backupFile, asideFile))
        throw RetExcept(VKR_DB_IN_USE);

    if (!moveDatabaseFiles(databaseFile, asideFile))
        throw RetExcept(VKR_DB_RESTORE_FAILED);
    try {
        copyDatabaseFile(backupPath, damagedPath);
    } catch (const std::exception &) {
        moveDatabaseFiles(asideFile, databaseFile);
        throw RetExcept(VKR_FAILED);
    }
    grantSharedAccess(damagedPath.c_str());
    setGalleryOutdated(true);
}
