#include "platform/appdatafolder.h"

#include <sys/stat.h>

#include <QByteArray>

std::string commonAppDataFolder()
{
    if (qEnvironmentVariableIsSet("KESTRAVION_DATA_ROOT"))
        return qgetenv("KESTRAVION_DATA_ROOT").toStdString();
    return "/var/lib";
}

bool directoryExists(const char *utf8Path)
{
    struct stat info;
    return utf8Path != nullptr && ::stat(utf8Path, &info) == 0 && S_ISDIR(info.st_mode);
}
