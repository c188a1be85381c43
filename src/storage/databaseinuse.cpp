/*
 * Asks whether a write at a path would hit either database that could be in use: the pool's file
 * or the one the settings name.
 */
#include "storage/databaseinuse.h"

#include <mutex>
#include <string>

#include <QString>

#include "core/settings.h"
#include "storage/connectionpool.h"
#include "storage/databasefileset.h"

bool landsOnDatabaseInUse(const QString &path)
{
    std::string configured;
    {
        // The lock is held only while the configured path is copied; an empty path is skipped.
        std::lock_guard lock(settingsMutex());
        configured = databaseFullPath;
    }
    for (const std::string &database : {getDatabasePath(), configured}) {
        if (!database.empty() && landsOnDatabase(path, QString::fromUtf8(database.c_str())))
            return true;
    }
    return false;
}
