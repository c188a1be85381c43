#include "ui/reports/tablereportcsv.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

#include "core/timehelpers.h"
#include "services/schedulereport.h"
#include "ui/reports/csvcell.h"
#include "ui/reports/employeeblockcsv.h"
#include "ui/reports/reportkind.h"

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TDPreviewDialog", text);
}

const QString timeFormat = QStringLiteral("hh:mm:ss AP");

QString timeOfDay(const QLocale &locale, const struct tm &t)
{
    return locale.toString(QTime(t.tm_hour, t.tm_min, t.tm_sec), timeFormat);
}

// The cells joined by commas, each followed by one.
QString cells(std::initializer_list<QString> texts)
{
    QString line;
    for (const QString &text : texts)
        line += text + QLatin1Char(',');
    return line;
}

} // namespace

void writeScheduleCsv(QStringList *list, QTextStream &data, const std::vector<ScheduleReport> &reports)
{
    const QLocale locale = reportLocale();
    writeEmployeeBlocksCsv(
        list, data, tr("Day Of Week,Date,Shift,Exception,Shift Start,Shift End"), reports,
        [](const ScheduleReport &report) -> const auto & { return report.Rows; },
        [&locale](const ScheduleRow &row) {
            const QDateTime day = tmToQDateTime(row.Date);
            return cells({locale.toString(day, QStringLiteral("dddd")), locale.toString(day, QStringLiteral("MM/dd/yyyy")),
                          csvStoredCell(row.ShiftName), csvStoredCell(row.ExceptionName),
                          timeOfDay(locale, row.StartShift), timeOfDay(locale, row.EndShift)});
        });
}
