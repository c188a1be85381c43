/*
 * Makes the department and employee heading lines of the per-employee CSV tables, each quoted as
 * one cell. It writes any line through the caller's reusable work list.
 */
#include "ui/reports/reportcsvlines.h"

#include "ui/reports/csvcell.h"
#include "ui/reports/previewtext.h"

namespace {

using previewtext::tr;

// The translated label of a heading line without the line break its key
// starts with; the break stays outside the quoted cell.
QString headingLabel(const char *key)
{
    // The translation is looked up with the full key; only then is its leading break cut, and the
    // callers put that break back outside the quotes.
    QString label = tr(key);
    if (label.startsWith(QLatin1Char('\n')))
        label.remove(0, 1);
    return label;
}

} // namespace

void writeCsvLine(QStringList *list, QTextStream &data, const QString &line)
{
    // Cleared first, so items left by a caller never join the line.
    list->clear();
    list->append(line);
    data << list->join(QLatin1Char(';')) << '\n';
}

QString csvDepartmentLine(const std::string &departmentName)
{
    // The stored name "Other" is shown as the translated "Others", as in the page's department
    // list.
    const QString name = departmentName == "Other" ? tr("Others") : QString::fromStdString(departmentName);
    const QString label = headingLabel(QT_TRANSLATE_NOOP("TDPreviewDialog", "\n Department: "));
    return QStringLiteral("\n") + csvQuotedCell(label + name) + QLatin1Char(',');
}

QString csvEmployeeLine(const std::string &name, const std::string &employeeId)
{
    const QString label = headingLabel(QT_TRANSLATE_NOOP("TDPreviewDialog", "\n Employee: "));
    const QString text = label + QString::fromStdString(name) + QStringLiteral(" (")
        + QString::fromStdString(employeeId) + QLatin1Char(')');
    return QStringLiteral("\n") + csvQuotedCell(text) + QLatin1Char(',');
}
