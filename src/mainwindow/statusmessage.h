#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The status bar's looks: white on red for failures, white on green for the
// rest, the window's blue once cleared.
inline const QString statusErrorStyleSheet =
    QStringLiteral("color: rgb(255, 255, 255);background-color:#a32a2a;border-image: none;");
inline const QString statusSuccessStyleSheet =
    QStringLiteral("color: rgb(255, 255, 255);background-color:green;border-image: none;");
inline const QString statusClearedStyleSheet = QStringLiteral("border-image:none;background-color:#86a8cf;");

// How long a message that is not persistent stays.
constexpr int statusMessageTimeoutMs = 5000;

// "[yyyy-MM-dd hh:mm:ss AP]  text" with the stamp formatted in locale; empty
// when text is only white space. text itself is kept as given.
QString statusMessageText(const QDateTime &localNow, const QLocale &locale, const QString &text);
