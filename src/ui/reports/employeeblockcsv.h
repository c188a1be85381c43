#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "core/eventpump.h"
#include "ui/reports/reportcsvlines.h"

// The CSV table of a per-employee table report (kinds 3 to 8): the header
// line, then per report its department line when it keeps a department
// name, and for a report with rows the employee line, one line per row and,
// when summaryLabel is not empty, the summary line with the row count.
//
//     rowsOf(report) -> the report's rows (a container)
//     rowLine(row) -> the row's line, stored names through the cell encoder
template <class Report, class RowsOf, class RowLine>
void writeEmployeeBlocksCsv(QStringList *list, QTextStream &data, const QString &header,
                            const std::vector<Report> &reports, RowsOf rowsOf, RowLine rowLine,
                            const QString &summaryLabel = QString())
{
    writeCsvLine(list, data, header);
    EventPump pump;
    for (const Report &report : reports) {
        if (!report.DeptName.empty())
            writeCsvLine(list, data, csvDepartmentLine(report.DeptName));
        const auto &rows = rowsOf(report);
        if (rows.empty())
            continue;
        writeCsvLine(list, data, csvEmployeeLine(report.EmployeeName, report.EmployeeID));
        for (const auto &row : rows) {
            writeCsvLine(list, data, rowLine(row));
            pump.processEvents();
        }
        if (!summaryLabel.isEmpty())
            writeCsvLine(list, data, summaryLabel + QString::number(rows.size()) + QLatin1Char(','));
        pump.processEvents();
    }
}
