#include "ui/reports/reportcsvlines.h"

#include <QCoreApplication>

#include "ui/reports/csvcell.h"

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TDPreviewDialog", text);
}

} // namespace

void writeCsvLine(QStringList *list, QTextStream &data, const QString &line)
{
    list->clear();
    list->append(line);
    data << list->join(QLatin1Char(';')) << '\n';
}

QString csvDepartmentLine(const std::string &departmentName)
{
    const QString name = departmentName == "Other" ? tr("Others") : QString::fromStdString(departmentName);
    return QStringLiteral("\n") + csvQuotedCell(tr(" Department: ") + name) + QLatin1Char(',');
}

QString csvEmployeeLine(const std::string &name, const std::string &employeeId)
{
    const QString text = tr(" Employee: ") + QString::fromStdString(name) + QStringLiteral(" (")
        + QString::fromStdString(employeeId) + QLatin1Char(')');
    return QStringLiteral("\n") + csvQuotedCell(text) + QLatin1Char(',');
}
