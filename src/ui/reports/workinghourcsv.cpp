/*
 * Turns the working-hour reports into CSV lines through writeCsvLine. valueLine builds each
 * "label,value," line from a label cell and a value in hundredths. writeLegendItem asks
 * paidHoursLegendItem for the value, and for items 2 to 5 the label, before writing. The pump is
 * called once after each report.
 */
#include "ui/reports/workinghourcsv.h"

#include <cmath>

#include "core/eventpump.h"
#include "services/workinghourreport.h"
#include "ui/reports/csvcell.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportcsvlines.h"
#include "ui/reports/workinghourlegend.h"

namespace {

using previewtext::tr;

QString valueLine(const QString &labelCell, double hundredths)
{
    return labelCell + QLatin1Char(',') + legendValueText(hundredths) + QLatin1Char(',');
}

void writeLegendItem(QStringList *list, QTextStream &data, const WorkingHourReport &report, int item,
                     QString label)
{
    double value = 0;
    paidHoursLegendItem(item, &value, report, &label);
    writeCsvLine(list, data, valueLine(label, value));
}

} // namespace

void writeWorkingHourCsv(QStringList *list, QTextStream &data, const std::vector<WorkingHourReport> &reports,
                         bool overtimeOn)
{
    writeCsvLine(list, data, tr("Description,Total Hours,"));
    const int legendLines = legendLineCount(overtimeOn);
    EventPump pump;
    for (const WorkingHourReport &report : reports) {
        if (!report.DeptName.empty())
            writeCsvLine(list, data, csvDepartmentLine(report.DeptName));
        writeCsvLine(list, data, csvEmployeeLine(report.EmployeeName, report.EmployeeID));
        writeLegendItem(list, data, report, LEGEND_WORKING_HOURS, tr("Working Hours (1)"));
        writeLegendItem(list, data, report, LEGEND_EXCEPTION_WORKING_HOURS, tr("Exception Working Hours (2)"));
        for (const auto &[name, hours] : report.ExceptionHours)
            writeCsvLine(list, data, valueLine(csvStoredCell(name), std::trunc(hours)));
        // Without overtime j is 2 and 3, mapped to items 2 and 5; with it j runs 2 to 5 and is
        // used as is.
        for (int j = 2; j < 2 + legendLines; ++j)
            writeLegendItem(list, data, report, legendItemOfLine(j, overtimeOn), tr("Working Hours (1)"));
        pump.processEvents();
    }
}
