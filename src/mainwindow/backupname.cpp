/*
 * Builds backup file names: it completes a chosen name and proposes a default in the documents
 * folder.
 */
#include "mainwindow/backupname.h"

#include <QStandardPaths>

QString completeBackupName(const QString &chosen)
{
    QString name = chosen;
    // The test uses contains, not endsWith, so "a.sqlite.old" keeps its name.
    if (!name.contains(QStringLiteral(".sqlite"), Qt::CaseInsensitive))
        name += QStringLiteral(".sqlite");
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QString proposedBackupName()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/kestravion.sqlite");
}
