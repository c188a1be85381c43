// The schedule report's (kind 3) members of the preview dialog.

#include "services/datainterfaces.h"
#include "services/ireporthelper.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/employeeblockscheme.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tablereportcsv.h"
#include "ui/reports/tdpreviewdialog.h"

// Fills scheduleReports for the chosen department or employees over fromTime..toTime. The last
// argument tests a report for rows, and sorting runs only when the list is not empty.
void TDPreviewDialog::fetchScheduleReports()
{
    title = tr("Employee Schedule Report");
    const struct tm from = fromTime;
    const struct tm to = toTime;
    fetchReportsOfSelection(
        departmentId, employeeIds, scheduleReports,
        [&](int deptId, std::vector<ScheduleReport> &reports) {
            // The period locals are captured by reference and passed by address to the report
            // helper.
            reportHelper->getScheduleReportByDepartment(deptId, &reports, &from, &to);
        },
        [&](const std::string &employeeId, ScheduleReport &report) {
            reportHelper->getScheduleReportByEmployee(employeeId, &report, &from, &to);
        },
        [] { return ScheduleReport(); }, [](const ScheduleReport &report) { return !report.Rows.empty(); });
    if (!scheduleReports.empty())
        sortScheduleReports();
}

void TDPreviewDialog::sortScheduleReports()
{
    sortAndGroupByDepartment(scheduleReports);
}

void TDPreviewDialog::countScheduleLines(int *count)
{
    // Each report's block gets one body line per schedule row, in the kind 3 scheme's shape.
    // drawSchedulePage reads this blockLayout afterwards.
    blockLayout.build(scheduleReports, employeeBlockScheme(REPORT_EMPLOYEE_SCHEDULE).shape(),
                      [](const ScheduleReport &report) { return report.Rows.size(); });
    *count += blockLayout.lineCount();
}

void TDPreviewDialog::drawSchedulePage(int firstLine, int page, int endLine)
{
    // The source's callback gives the table model of one report through setScheduleReport.
    const EmployeeBlockSource source = employeeBlockSourceOf(scheduleReports, [this](const ScheduleReport &report) {
        return blockModelShowing(report, [](CustomModel &block, const ScheduleReport &shown) {
            block.setScheduleReport(shown);
        });
    });
    // Uses the same kind 3 scheme as the count, so drawn lines line up with counted ones.
    drawEmployeeBlockPage(*this, employeeBlockScheme(REPORT_EMPLOYEE_SCHEDULE), blockLayout, source, firstLine,
                          page, endLine);
}

void TDPreviewDialog::generateReportEmployeeSchedule(QStringList *strList, QTextStream &data)
{
    writeScheduleCsv(strList, data, scheduleReports);
}
