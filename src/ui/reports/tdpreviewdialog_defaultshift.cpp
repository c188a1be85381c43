// The default-shift report's (kind 4) members of the preview dialog.

#include "services/datainterfaces.h"
#include "services/ireporthelper.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/employeeblockscheme.h"
#include "ui/reports/reportcells.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tablereportcsv.h"
#include "ui/reports/tdpreviewdialog.h"

// Fills defaultShiftReports for the chosen department or employees with no period. The last
// argument tests a report for shifts, and sorting runs only when the list is not empty.
void TDPreviewDialog::fetchDefaultShiftReports()
{
    title = tr("Default Shift Report");
    // The default weekly rows as they are now: no period.
    fetchReportsOfSelection(
        departmentId, employeeIds, defaultShiftReports,
        [](int deptId, std::vector<DefaultShiftReport> &reports) {
            reportHelper->getDefaultShiftReportByDepartment(deptId, &reports);
        },
        [](const std::string &employeeId, DefaultShiftReport &report) {
            reportHelper->getDefaultShiftReportByEmployee(employeeId, &report);
        },
        [] { return DefaultShiftReport(); }, [](const DefaultShiftReport &report) { return !report.Shifts.empty(); });
    if (!defaultShiftReports.empty())
        sortDefaultShiftReports();
}

void TDPreviewDialog::sortDefaultShiftReports()
{
    sortAndGroupByDepartment(defaultShiftReports);
}

void TDPreviewDialog::countDefaultShiftLines(int *count)
{
    // Each report's block gets one body line per default shift, in the kind 4 scheme's shape.
    // drawDefaultShiftPage reads the blockLayout built here, so this count must run before the
    // pages are drawn.
    blockLayout.build(defaultShiftReports, employeeBlockScheme(REPORT_DEFAULT_SHIFT).shape(),
                      [](const DefaultShiftReport &report) { return report.Shifts.size(); });
    *count += blockLayout.lineCount();
}

void TDPreviewDialog::drawDefaultShiftPage(int firstLine, int page, int endLine)
{
    // The source pairs the report list with a callback that gives the table model of one report
    // through setDefaultShiftReport.
    const EmployeeBlockSource source =
        employeeBlockSourceOf(defaultShiftReports, [this](const DefaultShiftReport &report) {
            return blockModelShowing(report, [](CustomModel &block, const DefaultShiftReport &shown) {
                block.setDefaultShiftReport(shown);
            });
        });
    // Uses the same kind 4 scheme as the count, so the drawn blocks match the counted lines.
    drawEmployeeBlockPage(*this, employeeBlockScheme(REPORT_DEFAULT_SHIFT), blockLayout, source, firstLine, page,
                          endLine);
}

QString TDPreviewDialog::weekdayName(int dayOfWeek)
{
    return ::weekdayName(dayOfWeek);
}

void TDPreviewDialog::generateReportDefaultShift(QStringList *strList, QTextStream &data)
{
    writeDefaultShiftCsv(strList, data, defaultShiftReports);
}
