#include "ui/reports/reportfile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/wholefile.h"
#include "storage/heldfiles.h"
#include "ui/reports/previewtext.h"

namespace {

// The permission bits a program's new file gets: 0666 less the umask, read
// without changing it.
mode_t newFileModes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            bool read = false;
            const uint mask = line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&read, 8) : 0;
            if (read)
                return 0666 & ~mode_t(mask);
        }
    }
    return 0600;
}

// Writes bytes into the device at path; empty when done, else the reason.
QString writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile device(path);
    if (!device.open(QIODevice::WriteOnly) || device.write(bytes) != bytes.size() || !device.flush())
        return device.errorString();
    return QString();
}

} // namespace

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

QString reportFileRefusal(const QString &path)
{
    if (isPipeOrSocket(path))
        return pipeOrSocketReason();
    const HeldFile held = heldFileAt(path);
    if (held != HeldFile::None)
        return heldFileReason(held);
    // The new file would take its place whatever its modes say.
    return writeRefusalReason(path);
}

QString writeReportBytes(const QString &path, const QByteArray &bytes)
{
    // Asked again: the report took a while to make, serving events.
    QString failure = reportFileRefusal(path);
    if (failure.isEmpty())
        failure = isSpecialFile(path) ? writeInPlace(path, bytes)
                                      : writeWholeFile(path, bytes, modesOf(path, newFileModes()));
    return failure.isEmpty() ? QString() : reportNotSavedText(path, failure);
}
