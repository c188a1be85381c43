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

} // namespace

QString dataFolderPath()
{
    const QString root = QString::fromStdString(commonAppDataFolder());
    if (root.isEmpty())
        throwRuntimeError(QCoreApplication::translate("DataFolder", "Failed to initialize database."));
    const QString folder = root + QLatin1String(makerFolder) + QLatin1String(productFolder) + QLatin1Char('/');
    if (!directoryExists(folder.toUtf8().constData()))
        throw RetExcept(VKR_DB_NOT_FOUND);
    return folder;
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
                                    folder + "/default.sqlite-shm", folder + "/settings.ini"})
        grantSharedAccess(path.c_str());
}

void removeSettingsFile()
{
    const std::string root = commonAppDataFolder();
    // Without a data root there is no data folder; an empty root must not
    // turn the path into one under the file system's root.
    if (root.empty())
        return;
    QFile::remove(QString::fromStdString(root + makerFolder + productFolder + "/settings.ini"));
}
