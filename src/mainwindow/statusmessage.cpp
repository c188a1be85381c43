/*
 * Formats a status-bar line: the local time as the locale renders it, in brackets, then two spaces
 * and the text unchanged. White-space-only text gives an empty string.
 */
#include "mainwindow/statusmessage.h"

#include <QCoreApplication>

QString statusMessageText(const QDateTime &localNow, const QLocale &locale, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    const QString stamp = locale.toString(localNow, QStringLiteral("yyyy-MM-dd hh:mm:ss AP"));
    return QCoreApplication::translate("timetracking", "[") + stamp
           + QCoreApplication::translate("timetracking", "]") + QStringLiteral("  ") + text;
}
