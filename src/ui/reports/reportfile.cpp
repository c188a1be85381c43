#include "ui/reports/reportfile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui/reports/previewtext.h"

QString reportNotSavedText(const QString &path, const QString &reason)
{
    return previewtext::tr("The report could not be saved as \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason);
}

bool isPipeOrSocket(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

QString pipeOrSocketReason()
{
    return previewtext::tr("it is a pipe or a socket, not a file");
}

bool isSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}
