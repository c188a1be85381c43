/*
 * Tells whether a path the user names for writing resolves to a file the program holds. It checks
 * the database the pool uses and the one named in the settings, then the settings file and the
 * program's data files. heldFileReason gives the matching translatable text for a message.
 */
#include "storage/heldfiles.h"

#include <mutex>
#include <string>

#include <QCoreApplication>
#include <QStringList>

#include "core/datafolder.h"
#include "core/settings.h"
#include "storage/connectionpool.h"
#include "storage/databasefileset.h"

HeldFile heldFileAt(const QString &path)
{
    std::string configured;
    QStringList ownFiles = ownDataFiles();
    {
        // Both settings values are copied under settingsMutex, and the file-system checks run
        // after the lock is released.
        std::lock_guard lock(settingsMutex());
        configured = databaseFullPath;
        if (!settingsFilePath.empty())
            ownFiles.append(QString::fromStdString(settingsFilePath));
    }
    // An empty path is skipped, and the pool's file is checked first. A database match wins over
    // an own-file match.
    for (const std::string &database : {getDatabasePath(), configured}) {
        if (!database.empty() && landsOnDatabase(path, QString::fromUtf8(database.c_str())))
            return HeldFile::Database;
    }
    for (const QString &file : ownFiles) {
        if (landsOnFile(path, file))
            return HeldFile::OwnFile;
    }
    return HeldFile::None;
}

QString heldFileReason(HeldFile held)
{
    switch (held) {
    case HeldFile::Database:
        return QCoreApplication::translate("HeldFiles", "it belongs to the company database in use");
    case HeldFile::OwnFile:
        return QCoreApplication::translate("HeldFiles", "it is one of the program's own files");
    case HeldFile::None:
        break;
    }
    return QString();
}
