/*
 * Reads the data-root variable, falls back to /var/lib, and tests folders with stat, which follows
 * symlinks.
 */
#include "platform/appdatafolder.h"

#include <sys/stat.h>

#include <QByteArray>

std::optional<std::string> dataRootOverride()
{
    if (!qEnvironmentVariableIsSet(dataRootVariable))
        return std::nullopt;
    return qgetenv(dataRootVariable).toStdString();
}

std::string commonAppDataFolder()
{
    return dataRootOverride().value_or("/var/lib");
}

bool directoryExists(const char *utf8Path)
{
    struct stat info;
    // A null path reads as no folder.
    return utf8Path != nullptr && ::stat(utf8Path, &info) == 0 && S_ISDIR(info.st_mode);
}
