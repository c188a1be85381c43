#include "platform/appdatafolder.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include "platform/systemreason.h"

std::optional<std::string> dataRootOverride()
{
    if (!qEnvironmentVariableIsSet(dataRootVariable))
        return std::nullopt;
    return qgetenv(dataRootVariable).toStdString();
}

QString anchorDataRoot()
{
    const std::optional<std::string> root = dataRootOverride();
    if (!root || root->empty() || root->front() == '/')
        return QString();
    // The kernel's working folder, not $PWD: the root was relative to it. The
    // two are joined, not cleaned, so ".." after a link still leads where it
    // led from the start folder.
    char *startFolder = ::getcwd(nullptr, 0);
    if (startFolder == nullptr) {
        const int error = errno;
        qputenv(dataRootVariable, QByteArray());
        return QStringLiteral("The folder the program was started in cannot be read (%1), so the relative %2 "
                              "\"%3\" names no folder.")
            .arg(systemReason(error), QLatin1String(dataRootVariable), QString::fromLocal8Bit(*root));
    }
    const QByteArray absolute = QByteArray(startFolder) + '/' + QByteArray::fromStdString(*root);
    std::free(startFolder);
    qputenv(dataRootVariable, absolute);
    return QString();
}

std::string commonAppDataFolder()
{
    return dataRootOverride().value_or("/var/lib");
}

bool directoryExists(const char *utf8Path)
{
    struct stat info;
    return utf8Path != nullptr && ::stat(utf8Path, &info) == 0 && S_ISDIR(info.st_mode);
}
