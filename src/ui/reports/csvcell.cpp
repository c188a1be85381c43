/*
 * Encodes CSV cells. csvQuotedCell wraps text in double quotes when it holds a separator, a quote
 * or a line break. csvStoredCell first puts an apostrophe before text that a spreadsheet would
 * read as a formula.
 */
#include "ui/reports/csvcell.h"

#include <string>

QString csvQuotedCell(const QString &text)
{
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the wrapping: a"b becomes "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvStoredCell(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return csvQuotedCell(QLatin1Char('\'') + text);
    return csvQuotedCell(text);
}

QString csvStoredCell(const std::string &utf8)
{
    return csvStoredCell(QString::fromStdString(utf8));
}
