// The working-hour report's (kind 2) members of the preview dialog.

#include <algorithm>
#include <optional>

#include "core/exception.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "services/ireporthelper.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/tdpreviewdialog.h"
#include "ui/reports/workinghourcsv.h"
#include "ui/reports/workinghourlegend.h"
#include "ui/reports/workinghourpage.h"

void TDPreviewDialog::fetchWorkingHourReports()
{
    title = tr("Employee Working Hour Report");
    const struct tm from = fromTime;
    const struct tm to = toTime;
    // Each fresh report lists every absence kind; the kinds are read once
    // for all chosen employees rather than once per report.
    std::optional<std::vector<Exception>> kinds;
    fetchReportsOfSelection(
        departmentId, employeeIds, workingHourReports,
        [&](int deptId, std::vector<WorkingHourReport> &reports) {
            reportHelper->getWorkingHourReportByDepartment(deptId, &reports, &from, &to);
        },
        [&](const std::string &employeeId, WorkingHourReport &report) {
            reportHelper->getWorkingHourReportByEmployee(employeeId, &report, &from, &to);
        },
        [&] {
            if (!kinds) {
                kinds.emplace();
                ExceptionManager::getExceptions(&*kinds);
            }
            return WorkingHourReport(*kinds);
        });
    if (!workingHourReports.empty())
        sortWorkingHourReports();
}

void TDPreviewDialog::sortWorkingHourReports()
{
    // A report without an employee: one chosen employee with neither
    // attendance nor paid absence in the period.
    workingHourReports.erase(std::remove_if(workingHourReports.begin(), workingHourReports.end(),
                                            [](const WorkingHourReport &report) { return report.EmployeeID.empty(); }),
                             workingHourReports.end());
    if (!workingHourReports.empty())
        sortAndGroupByDepartment(workingHourReports);
}

void TDPreviewDialog::countWorkingHourLines(int *count)
{
    // This report has no page-foot line of its own: its pages take one more.
    ++linesPerPage;
    layoutWorkingHourBlocks(blockLayout, workingHourReports, overtimeOn);
    *count += blockLayout.lineCount();
}

void TDPreviewDialog::drawWorkingHourPage(int firstLine, int page, int endLine)
{
    ::drawWorkingHourPage(*this, workingHourReports, blockLayout, overtimeOn, firstLine, page, endLine);
}

void TDPreviewDialog::paidHoursLegendItem(int item, double *value, const WorkingHourReport &report,
                                          QString *label) const
{
    ::paidHoursLegendItem(item, value, report, label);
}

double TDPreviewDialog::sumWorkingHourRows(const WorkingHourReport &report, double *accumulator, int item) const
{
    return ::sumWorkingHourRows(report, accumulator, item);
}

void TDPreviewDialog::generateReportEmployeeWorking(QStringList *strList, QTextStream &data)
{
    writeWorkingHourCsv(strList, data, workingHourReports, overtimeOn);
}
