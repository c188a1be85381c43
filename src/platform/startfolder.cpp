#include "platform/startfolder.h"

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

#include <QByteArray>

#include "platform/systemreason.h"

QString anchorToStartFolder(const char *variable)
{
    const QByteArray path = qgetenv(variable);
    if (path.isEmpty() || path.front() == '/')
        return QString();
    // The kernel's working folder, not $PWD: the path was relative to it.
    // The two are joined, not cleaned, so ".." after a link still leads
    // where it led from the start folder.
    char *startFolder = ::getcwd(nullptr, 0);
    if (startFolder == nullptr) {
        const int error = errno;
        qputenv(variable, QByteArray());
        return QStringLiteral("The folder the program was started in cannot be read (%1), so the relative %2 "
                              "\"%3\" is not used.")
            .arg(systemReason(error), QLatin1String(variable), QString::fromLocal8Bit(path));
    }
    const QByteArray absolute = QByteArray(startFolder) + '/' + path;
    std::free(startFolder);
    qputenv(variable, absolute);
    return QString();
}
