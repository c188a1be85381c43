#include "core/datafolder.h"

#include <string>

#include <QCoreApplication>
#include <QFile>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "platform/appdatafolder.h"
#include "platform/fileaccess.h"

namespace {

const char makerFolder[] = "/Brimost";
const char productFolder[] = "/Kestravion";

// Named after the fixed key of the single-instance guard.
const char singleInstanceLockName[] = "{6F3C2A81-5D4E-4B7A-9C12-8E0F4D3B7A65}.lock";
const char unansweredCheckInsName[] = "unansweredcheckins.json";

// The data folder under the application-data folder root, with its
// trailing separator.
QString dataFolderUnder(const std::string &root)
{
    return QString::fromStdString(root + makerFolder + productFolder) + QLatin1Char('/');
}

} // namespace

QString dataFolderPath()
{
    const std::string root = commonAppDataFolder();
    if (root.empty())
        throwRuntimeError(QCoreApplication::translate("DataFolder", "Failed to initialize database."));
    const QString folder = dataFolderUnder(root);
    if (!directoryExists(folder.toUtf8().constData()))
        throw RetExcept(VKR_DB_NOT_FOUND);
    return folder;
}

QString singleInstanceLockPath()
{
    return dataFolderPath() + QLatin1String(singleInstanceLockName);
}

QString unansweredCheckInsPath()
{
    return dataFolderPath() + QLatin1String(unansweredCheckInsName);
}

QString unansweredCheckInsLockPath(const QString &checkInsPath)
{
    return checkInsPath + QStringLiteral(".lock");
}

QStringList ownDataFiles()
{
    const std::string root = commonAppDataFolder();
    // Without a root there is no data folder, and no name under the file
    // system's root stands for one.
    if (root.empty())
        return {};
    const QString folder = dataFolderUnder(root);
    const QString checkIns = folder + QLatin1String(unansweredCheckInsName);
    return {folder + QLatin1String(settingsFileName), folder + QLatin1String(singleInstanceLockName), checkIns,
            unansweredCheckInsLockPath(checkIns)};
}

void grantDataFileAccess()
{
    const std::string root = commonAppDataFolder();
    if (root.empty())
        throw RetExcept(VKR_FAILED);
    const std::string maker = root + makerFolder;
    const std::string folder = maker + productFolder;
    // The folder is named without a trailing separator: with one, a symlink
    // in its place would be followed.
    for (const std::string &path : {maker, folder, folder + "/default.sqlite", folder + "/default.sqlite-wal",
                                    folder + "/default.sqlite-shm", folder + "/" + settingsFileName})
        grantSharedAccess(path.c_str());
}

void removeSettingsFile()
{
    const std::string root = commonAppDataFolder();
    // Without a data root there is no data folder; an empty root must not
    // turn the path into one under the file system's root.
    if (root.empty())
        return;
    QFile::remove(dataFolderUnder(root) + QLatin1String(settingsFileName));
}
