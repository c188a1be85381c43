#include "storage/databasefiles.h"

#include <exception>

#include <QFile>
#include <QString>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/connectionpool.h"
#include "storage/databasefileset.h"
#include "storage/sqlitefile.h"

namespace {

QString toQPath(const std::string &utf8Path)
{
    return QString::fromUtf8(utf8Path.data(), qsizetype(utf8Path.size()));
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
