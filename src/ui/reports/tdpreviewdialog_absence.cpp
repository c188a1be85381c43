// The absence report's (kind 5) members of the preview dialog.

#include "services/datainterfaces.h"
#include "services/ireporthelper.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/employeeblockscheme.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tablereportcsv.h"
#include "ui/reports/tdpreviewdialog.h"

// Sets the title, then fetches either the department's reports or each chosen employee's; the last
// lambda tests that a report has rows.
void TDPreviewDialog::fetchAbsenceReports()
{
    title = tr("Absence Report");
    // The period is copied into locals so the lambdas can pass their addresses to the report
    // helper.
    const struct tm from = fromTime;
    const struct tm to = toTime;
    fetchReportsOfSelection(
        departmentId, employeeIds, absenceReports,
        [&](int deptId, std::vector<AbsenceReport> &reports) {
            reportHelper->getAbsenceReportByDepartment(deptId, &reports, &from, &to);
        },
        [&](const std::string &employeeId, AbsenceReport &report) {
            reportHelper->getAbsenceReportByEmployee(employeeId, &report, &from, &to);
        },
        [] { return AbsenceReport(); }, [](const AbsenceReport &report) { return !report.Rows.empty(); });
    // Empty lists are left unsorted.
    if (!absenceReports.empty())
        sortAbsenceReports();
}

void TDPreviewDialog::sortAbsenceReports()
{
    sortAndGroupByDepartment(absenceReports);
}

void TDPreviewDialog::countAbsenceLines(int *count)
{
    // Each report's block is sized by its row count under the absence scheme. The result is added
    // to *count, not assigned.
    blockLayout.build(absenceReports, employeeBlockScheme(REPORT_ABSENCE).shape(),
                      [](const AbsenceReport &report) { return report.Rows.size(); });
    *count += blockLayout.lineCount();
}

void TDPreviewDialog::drawAbsencePage(int firstLine, int page, int endLine)
{
    // For each report, the source gives the block table. It is filled with that report only when
    // the table does not show it already.
    const EmployeeBlockSource source = employeeBlockSourceOf(absenceReports, [this](const AbsenceReport &report) {
        return blockModelShowing(report, [](CustomModel &block, const AbsenceReport &shown) {
            block.setAbsenceReport(shown);
        });
    });
    drawEmployeeBlockPage(*this, employeeBlockScheme(REPORT_ABSENCE), blockLayout, source, firstLine, page,
                          endLine);
}

// Writes absenceReports as they were sorted and grouped by the fetch.
void TDPreviewDialog::generateReportAbsence(QStringList *strList, QTextStream &data)
{
    writeAbsenceCsv(strList, data, absenceReports);
}
