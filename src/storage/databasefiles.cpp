#include "storage/databasefiles.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QString>

#include <soci/soci.h>

#include "camera/gallery.h"
#include "core/datafolder.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "core/settingssave.h"
#include "platform/fileaccess.h"
#include "platform/systemreason.h"
#include "platform/wholefile.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/connectionstring.h"
#include "storage/databasefileset.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/databaseopening.h"
#include "storage/heldfiles.h"
#include "storage/newlogfiles.h"
#include "storage/programtables.h"
#include "storage/restoresteps.h"
#include "storage/sqlitefile.h"
#include "storage/workfile.h"

namespace {

const int adminRowId = 1;

QString toQPath(const std::string &utf8Path)
{
    return QString::fromUtf8(utf8Path.data(), qsizetype(utf8Path.size()));
}

// Names the file that could not be written, why, and what to do about it.
[[noreturn]] void throwWriteFailure(const std::string &path, const DatabaseFileError &failure)
{
    QString text = QCoreApplication::translate("DatabaseFiles", "The database file \"%1\" cannot be written: %2.")
                       .arg(toQPath(path), QString::fromStdString(failure.reason()));
    const QString remedy = sqliteCauseText(failure.code());
    if (!remedy.isEmpty())
        text += QLatin1Char(' ') + remedy;
    throw std::runtime_error(text.toStdString());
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

// The password in the Admin row on sql, as stored; none without the row.
std::optional<std::string> readAdminRow(soci::session &sql)
{
    std::string password;
    soci::indicator state = soci::i_ok;
    sql << "select Password from Admin where ID = :ID", soci::use(adminRowId, "ID"), soci::into(password, state);
    if (!sql.got_data())
        return std::nullopt;
    return state == soci::i_null ? std::string() : password;
}

// Puts the Admin row read by readAdminRow back into the database of the
// pool, as well as it can: a failure here leaves the password in use there.
void putAdminRowBack(const std::optional<std::string> &password)
{
    try {
        {
            soci::session sql(getConnectionPool());
            QMutexLocker lock(DatabaseMutex::instance().mutex());
            if (password)
                writeAdminPassword(sql, *password);
            else
                sql << "delete from Admin where ID = :ID", soci::use(adminRowId, "ID");
        }
        closeAllSessions();
    } catch (const std::exception &failure) {
        qWarning("database files: the chosen file's own password could not be put back: %s", failure.what());
    }
}

// Whether another server has the database at path open, where that can be
// told; a file that cannot be opened for the look is told about by the
// steps after, which open it again.
bool isOpenElsewhereAsFarAsKnown(const std::string &path)
{
    try {
        return isOpenElsewhere(path);
    } catch (const DatabaseFileError &) {
        return false;
    }
}

// Why a backup target cannot take a new file's place; empty when it can: a
// regular file, or a link to one, that may be written, or nothing.
QString unreplaceableTargetReason(const QString &target)
{
    const QFileInfo info(target);
    if (info.isDir())
        return QCoreApplication::translate("DatabaseFiles", "it is a folder");
    if (info.exists() && !info.isFile())
        return QCoreApplication::translate("DatabaseFiles", "it is not a regular file");
    // Written over or replaced, it would lose what its modes keep.
    return writeRefusalReason(target);
}

// A new file beside databasePath holding the backup as SQLite reads it,
// checked as a database file is before use, and held by this run; none when
// no file can be made there (another program's restore holds the name). A
// backup that cannot be read, or whose content is refused, throws as
// checkDatabaseFile does, naming the backup; nothing is left beside the
// database then.
std::unique_ptr<WorkFile> stageRestoredFile(const std::string &databasePath, const std::string &backupPath)
{
    // A pipe or a folder is refused at once, and a file that cannot be
    // opened with the reason, before anything is made.
    int headerVersion = 0;
    readSchemaVersion(backupPath, &headerVersion);

    // What a restore stopped by a crash left under the name is of no use:
    // it never took the database's place. Unless it is the backup chosen.
    // Another program's restore at work keeps its file (and the database).
    auto work = std::make_unique<WorkFile>(toQPath(databasePath + restoringSuffix), toQPath(backupPath));
    const QString restoredFile = work->path();
    if (restoredFile.isEmpty())
        return nullptr;
    const std::string restored = restoredFile.toUtf8().toStdString();
    try {
        try {
            copyDatabaseAsRead(backupPath, restored);
        } catch (const DatabaseFileContentError &) {
            throw DamagedDatabase(backupPath);
        } catch (const DatabaseCopyNotWritten &failure) {
            // The backup is whole; the disk of the database is full.
            throwWriteFailure(restored, failure);
        } catch (const std::runtime_error &failure) {
            throwReadFailure(backupPath, failure);
        }
        passRestoreStep(RestoreStep::BackupCopied);
        try {
            checkDatabaseFile(restored);
        } catch (const DamagedDatabase &) {
            throw DamagedDatabase(backupPath);
        } catch (const ForeignDatabase &) {
            throw ForeignDatabase(backupPath);
        }
    } catch (...) {
        removeDatabaseFiles(restoredFile);
        throw;
    }
    return work;
}

// Fills made, an empty file made for the new database named path, with the
// database in use emptied down to the default rows. On failure made is
// removed; a full disk (or another cause the copy names) throws
// NewDatabaseNotMade naming path, else the code is returned.
int fillNewDatabase(const std::string &made, const std::string &path)
{
    const QString madeFile = toQPath(made);
    // Through SQLite, not as bytes: the database stays in use meanwhile, and
    // a byte copy could catch a page half written or miss what is still in
    // the log.
    try {
        snapshotDatabaseFile(databaseFullPath, made);
    } catch (const DatabaseFileError &failure) {
        removeDatabaseFiles(madeFile);
        // A full disk above all, which a bare failure would hide.
        throw NewDatabaseNotMade(VKR_FAILED, path,
                                 reasonOnDisk(made, failure.code(), QString::fromStdString(failure.reason())));
    } catch (const std::exception &) {
        removeDatabaseFiles(madeFile);
        return VKR_FAILED;
    }

    soci::session *fresh = nullptr;
    try {
        fresh = &openSecondaryDatabase(made);
        for (const char *table : programTableNames)
            *fresh << "delete from " + std::string(table);
        insertDefaultRows(*fresh);
        // The deleted rows (templates, photos, password digests) would
        // otherwise stay readable in the file's free pages.
        *fresh << "VACUUM";
        fresh->close();
    } catch (const std::exception &failure) {
        if (fresh != nullptr)
            fresh->close();
        removeDatabaseFiles(madeFile);
        // The deletes and VACUUM need room too.
        const QString fullDisk = fullDiskReason(made, DbFailure(VKR_DB_FAILED, failure).sqliteCode());
        if (!fullDisk.isEmpty())
            throw NewDatabaseNotMade(VKR_DB_FAILED, path, fullDisk);
        return VKR_DB_FAILED;
    }
    return VKR_OK;
}

// Gives the whole new database at made the chosen name. A log or journal
// at that name would be replayed into it when it is opened: the replaced
// file's, or with no file there, one that SQLite would have removed when
// making the file itself. Without replaceExisting a file made at the name
// meanwhile, by another program, stays: VKR_FAILED. A failure throws
// NewDatabaseNotMade; made is the caller's to remove.
int putNewDatabaseInPlace(const QString &made, const QString &chosen, bool replaceExisting)
{
    const std::string path = chosen.toUtf8().toStdString();
    const auto notReplaced = [&path] {
        return NewDatabaseNotMade(VKR_DB_IN_USE, path,
                                  QCoreApplication::translate("DatabaseFiles", "it cannot be replaced"));
    };
    if (!replaceExisting && pathExists(chosen))
        return VKR_FAILED;
    if (!removeCompanionFiles(chosen))
        throw notReplaced();
    if (replaceExisting) {
        if (!renameOver(made, chosen))
            throw notReplaced();
        return VKR_OK;
    }
    const int error = renameToFreeName(made, chosen);
    if (error == EEXIST)
        return VKR_FAILED;
    if (error != 0)
        throw NewDatabaseNotMade(VKR_FAILED, path, systemReason(error));
    return VKR_OK;
}

QString olderBackupHeldText()
{
    return QCoreApplication::translate("DatabaseFiles", "another program holds the older backup open in a transaction");
}

QString closeThatProgramText()
{
    return QCoreApplication::translate("DatabaseFiles", "Close that program and back up again");
}

} // namespace

BackupNotWritten::BackupNotWritten(unsigned code, const std::string &target, const QString &reason)
    : RetExcept(code, QCoreApplication::translate("DatabaseFiles", "The backup \"%1\" was not written: %2.")
                          .arg(toQPath(target), reason)
                          .toStdString())
{
}

NewDatabaseNotMade::NewDatabaseNotMade(unsigned code, const std::string &path, const QString &reason)
    : RetExcept(code, QCoreApplication::translate("DatabaseFiles", "The database could not be created as \"%1\": %2.")
                          .arg(toQPath(path), reason)
                          .toStdString())
{
}

BackupNotWhole::BackupNotWhole(const std::string &target)
    : RetExcept(VKR_DB_IN_USE,
                QCoreApplication::translate("DatabaseFiles",
                                            "The backup \"%1\" is not whole in its file: %2, so the new one waits in "
                                            "\"%1-wal\" beside it until that program ends. %3.")
                    .arg(toQPath(target), olderBackupHeldText(), closeThatProgramText())
                    .toStdString())
{
}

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

    // Compared as files and as names in their real folder: a symlink, a
    // hard link or another spelling of the database's path must not get it
    // replaced below, nor a log SQLite is yet to make beside it, nor one of
    // the program's own files.
    const HeldFile held = heldFileAt(targetPath);
    if (held == HeldFile::Database)
        throw RetExcept(VKR_DB_IN_USE);
    if (held != HeldFile::None)
        throw BackupNotWritten(VKR_DB_IN_USE, target, heldFileReason(held));
    const QString refusal = unreplaceableTargetReason(targetPath);
    if (!refusal.isEmpty())
        throw BackupNotWritten(VKR_DB_IN_USE, target, refusal);

    // What a stopped backup or new database left beside the name goes,
    // whichever way this one writes.
    removeLeftoverFiles(targetPath);

    // An older backup is written over through SQLite, under its own locks:
    // a program that has it open (the sqlite3 shell, say) sees the new
    // content as a commit and writes on into the file at the name.
    if (QFileInfo(targetPath).isFile()) {
        try {
            writeBackupOver(databasePath, target);
            return;
        } catch (const BackupLogNotFolded &) {
            throw BackupNotWhole(target);
        } catch (const DatabaseFileContentError &) {
            // No database SQLite reads, which no program commits into: it
            // is replaced below.
        } catch (const DatabaseFileError &failure) {
            // In rollback-journal mode a reader's lock keeps the write from
            // the file for the usual wait (in WAL mode, from being folded).
            if (failure.isBusy())
                throw BackupNotWritten(VKR_DB_IN_USE, target,
                                       olderBackupHeldText() + QLatin1String(". ") + closeThatProgramText());
            throw BackupNotWritten(VKR_FILE_EXISTS, target, QString::fromStdString(failure.reason()));
        }
    }
    // Written beside the target, which it replaces only once whole: an
    // older backup there stays until then.
    const WorkFile work(ownFileName(targetPath), toQPath(databasePath));
    const QString writtenFile = work.path();
    if (writtenFile.isEmpty())
        throw BackupNotWritten(VKR_FILE_EXISTS, target,
                               QCoreApplication::translate("DatabaseFiles", "no file can be made beside it"));
    // As SQLite reads the database at one moment: other servers on the file
    // may commit and fold their log into it meanwhile.
    try {
        copyDatabaseAsRead(databasePath, writtenFile.toUtf8().toStdString());
        // In rollback-journal mode, so that a backup written over it later
        // lies in the file at its name alone as well.
        leaveLog(writtenFile.toUtf8().toStdString());
    } catch (const std::runtime_error &failure) {
        removeDatabaseFiles(writtenFile);
        const auto *fileError = dynamic_cast<const DatabaseFileError *>(&failure);
        throw BackupNotWritten(VKR_FILE_EXISTS, target,
                               QString::fromStdString(fileError ? fileError->reason() : std::string(failure.what())));
    }
    // A log or journal left beside the old target would be replayed into
    // the new copy when it is opened.
    if (!removeCompanionFiles(targetPath) || !renameOver(writtenFile, targetPath)) {
        removeDatabaseFiles(writtenFile);
        throw BackupNotWritten(VKR_DB_IN_USE, target,
                               QCoreApplication::translate("DatabaseFiles", "it cannot be replaced"));
    }
}

int restoreDatabase(const std::string &backupPath)
{
    const std::string dbPath = databaseFullPath;
    const QString databaseFile = toQPath(dbPath);
    const QString backupFile = toQPath(backupPath);
    if (isPartOfDatabase(backupFile, databaseFile) || isPartOfDatabase(backupFile, toQPath(getDatabasePath())))
        return VKR_DB_IN_USE;

    // A server that has the database open refuses the restore at the end:
    // it is told before the whole copy is made. The pool's own sessions go
    // first, as they hold the file open too.
    closeAllSessions();
    if (isOpenElsewhereAsFarAsKnown(dbPath))
        return VKR_DB_RESTORE_FAILED;

    // Read before anything is made: a backup that cannot be used is refused
    // with its own text, naming it.
    const std::unique_ptr<WorkFile> work = stageRestoredFile(dbPath, backupPath);
    if (work == nullptr)
        return VKR_DB_RESTORE_FAILED;
    const QString restoredFile = work->path();
    const std::string restored = restoredFile.toUtf8().toStdString();
    passRestoreStep(RestoreStep::CopyChecked);

    soci::session *copy = nullptr;
    try {
        const std::string password = readAdminPassword();
        copy = &openSecondaryDatabase(restored);
        writeAdminPassword(*copy, password);
        copy->close();
    } catch (const std::exception &failure) {
        if (copy != nullptr)
            copy->close();
        removeDatabaseFiles(restoredFile);
        // Another program writing the database holds the read of the
        // password as it would hold the restore's write.
        return DbFailure(VKR_DB_FAILED, failure).isBusy() ? VKR_DB_RESTORE_FAILED : VKR_DB_FAILED;
    }
    passRestoreStep(RestoreStep::PasswordWritten);

    int code = VKR_OK;
    try {
        closeAllSessions();
        // A server that has the file open keeps what it read of the old
        // company: it is left to end first.
        if (isOpenElsewhere(dbPath))
            code = VKR_DB_RESTORE_FAILED;
        else
            writeDatabaseOver(restored, dbPath, true);
    } catch (const DatabaseFileError &failure) {
        if (!failure.isBusy()) {
            // A full disk, a read-only file: named, with the reason.
            removeDatabaseFiles(restoredFile);
            throwWriteFailure(dbPath, failure);
        }
        code = VKR_DB_RESTORE_FAILED;
    } catch (const std::exception &) {
        code = VKR_DB_FAILED;
    }
    removeDatabaseFiles(restoredFile);
    if (code != VKR_OK)
        return code;
    passRestoreStep(RestoreStep::PutInPlace);
    setGalleryOutdated(true);
    return VKR_OK;
}

int changeDatabase(const std::string &path)
{
    // The pool and the secondary session would refuse the path only after
    // the check, with a code that hides why; say it plainly before any use.
    if (!isUsableDatabasePath(path))
        return VKR_DB_PATH_INVALID;

    // A refused file keeps nothing new beside it.
    const NewLogFiles logFiles(path);
    try {
        // Before the password is written into it: a damaged or foreign file
        // is left as it is.
        checkDatabaseFileForUse(path);
    } catch (const std::exception &) {
        logFiles.removeMadeSince();
        throw;
    } catch (...) {
        logFiles.removeMadeSince();
        // The caller handles standard exceptions only; anything else the
        // check may raise is reported as a plain failure.
        return VKR_FAILED;
    }

    std::string password;
    try {
        password = readAdminPassword();
    } catch (const std::exception &) {
        return VKR_DB_FAILED;
    }
    // Opened as at the start, before anything is written: a file beside
    // which SQLite cannot write its journal or log (a folder without write
    // permission, a full disk) is refused with the reason, and the pool
    // stays on the database in use.
    const std::string previous = getDatabasePath();
    try {
        openPoolOnFile(path);
    } catch (...) {
        logFiles.removeMadeSince();
        throw;
    }

    // The settings that point at the chosen file are on disk beside
    // "settings.ini" before anything is written into that file: settings
    // that cannot be saved leave it as it was.
    std::lock_guard settingsLock(settingsMutex());
    const std::string configured = databaseFullPath;
    databaseFullPath = path;
    PreparedSettingsSave save(dataFolder + settingsFileName);
    databaseFullPath = configured;
    if (!save.failure().isEmpty()) {
        setDatabasePath(previous);
        throw std::runtime_error(save.failure().toStdString());
    }
    std::optional<std::string> ownPassword;
    try {
        {
            soci::session sql(getConnectionPool());
            QMutexLocker lock(DatabaseMutex::instance().mutex());
            ownPassword = readAdminRow(sql);
            writeAdminPassword(sql, password);
        }
        closeAllSessions();
    } catch (const std::exception &) {
        setDatabasePath(previous);
        return VKR_DB_FAILED;
    }
    const QString failure = save.commit();
    if (!failure.isEmpty()) {
        // The next start would open the old file: the program stays on it
        // now as well, and the chosen file gets its own password back.
        putAdminRowBack(ownPassword);
        setDatabasePath(previous);
        throw std::runtime_error(failure.toStdString());
    }
    databaseFullPath = path;
    setGalleryOutdated(true);
    return VKR_OK;
}

int createNewDatabase(const std::string &path, bool replaceExisting)
{
    // A file the program could never open as its database is not made.
    if (!isUsableDatabasePath(path))
        return VKR_DB_PATH_INVALID;

    const QString newFile = toQPath(path);
    if (replaceExisting) {
        // Asked again: the file may have changed since the administrator
        // chose to replace it.
        const QString refusal = unreplaceableTargetReason(newFile);
        if (!refusal.isEmpty())
            throw NewDatabaseNotMade(VKR_DB_IN_USE, path, refusal);
    } else if (pathExists(newFile)) {
        // A file, or a link, at path is never written to.
        return VKR_FAILED;
    }
    // Made beside the chosen name, which it takes only once whole: a stop
    // or a full disk meanwhile leaves nothing new there, and a file there
    // as it was.
    const WorkFile work = workFileBeside(newFile, toQPath(databaseFullPath));
    const QString madeFile = work.path();
    if (madeFile.isEmpty()) {
        const QString reason = work.makeError() != 0
                                   ? systemReason(work.makeError())
                                   : QCoreApplication::translate("DatabaseFiles", "no file can be made beside it");
        throw NewDatabaseNotMade(VKR_FAILED, path, reason);
    }
    const int result = fillNewDatabase(madeFile.toUtf8().toStdString(), path);
    if (result != VKR_OK)
        return result;
    int placed = VKR_FAILED;
    try {
        placed = putNewDatabaseInPlace(madeFile, newFile, replaceExisting);
    } catch (const NewDatabaseNotMade &) {
        removeDatabaseFiles(madeFile);
        throw;
    }
    if (placed != VKR_OK)
        removeDatabaseFiles(madeFile);
    return placed;
}

void replaceDamagedDatabase(const std::string &damagedPath, const std::string &backupPath)
{
    const QString databaseFile = toQPath(damagedPath);
    // A server that has the refused file open refuses the restore below: it
    // is told before the whole copy is made.
    if (isOpenElsewhereAsFarAsKnown(damagedPath))
        throw RetExcept(VKR_DB_RESTORE_FAILED);
    // The backup's own refusal comes first: the refused file chosen again
    // is refused as what it is.
    const std::unique_ptr<WorkFile> work = stageRestoredFile(damagedPath, backupPath);
    if (work == nullptr)
        throw RetExcept(VKR_DB_RESTORE_FAILED);
    const QString restoredFile = work->path();
    const std::string restored = restoredFile.toUtf8().toStdString();
    if (isPartOfDatabase(toQPath(backupPath), databaseFile)) {
        removeDatabaseFiles(restoredFile);
        throw RetExcept(VKR_DB_IN_USE);
    }
    grantSharedAccess(restored.c_str());
    passRestoreStep(RestoreStep::CopyChecked);

    // A server that has the refused file open keeps what it read of it: it
    // is left to end first.
    bool openElsewhere = false;
    try {
        openElsewhere = isOpenElsewhere(damagedPath);
    } catch (const std::exception &) {
        removeDatabaseFiles(restoredFile);
        throw;
    }
    if (openElsewhere) {
        removeDatabaseFiles(restoredFile);
        throw RetExcept(VKR_DB_RESTORE_FAILED);
    }

    // Each damaged file keeps its own copy: one kept by an earlier restore
    // may hold what this one lacks.
    const QString asideFile = unusedDatabaseName(toQPath(damagedPath + ".damaged"));
    QString asideFailure;
    if (!copyDatabaseFiles(databaseFile, asideFile, &asideFailure)) {
        removeDatabaseFiles(restoredFile);
        throw std::runtime_error(QCoreApplication::translate("DatabaseFiles",
                                                             "The copy \"%1\" of the refused database file cannot "
                                                             "be written: %2. Nothing was changed.")
                                     .arg(asideFile, asideFailure)
                                     .toStdString());
    }
    passRestoreStep(RestoreStep::OldFilesSetAside);
    // Through SQLite where it still reads a database in the file: a program
    // that has it open without a lock sees the restore as a commit.
    try {
        writeDatabaseOver(restored, damagedPath, true);
        removeDatabaseFiles(restoredFile);
    } catch (const DatabaseFileContentError &) {
        // No database SQLite reads, so no program commits into the file:
        // the restored one takes its name.
        if (!removeCompanionFiles(databaseFile) || !renameOver(restoredFile, databaseFile)) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            removeDatabaseFiles(restoredFile);
            removeDatabaseFiles(asideFile);
            throw std::runtime_error(QCoreApplication::translate("DatabaseFiles",
                                                                 "The database file \"%1\" cannot be replaced: %2.")
                                         .arg(databaseFile, reason)
                                         .toStdString());
        }
    } catch (const DatabaseFileError &failure) {
        removeDatabaseFiles(restoredFile);
        removeDatabaseFiles(asideFile);
        if (!failure.isBusy())
            throwWriteFailure(damagedPath, failure);
        throw RetExcept(VKR_DB_RESTORE_FAILED);
    } catch (const std::exception &) {
        removeDatabaseFiles(restoredFile);
        removeDatabaseFiles(asideFile);
        throw;
    }
    passRestoreStep(RestoreStep::PutInPlace);
    setGalleryOutdated(true);
}
