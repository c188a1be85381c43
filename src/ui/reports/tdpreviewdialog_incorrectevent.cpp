// The late-comer (kind 6) and early-out (kind 7) reports' members of the
// preview dialog: one set of pieces for both, told apart by the kind.

#include "services/datainterfaces.h"
#include "services/ireporthelper.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/employeeblockscheme.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tablereportcsv.h"
#include "ui/reports/tdpreviewdialog.h"

// Fills incorrectEventReports over fromTime..toTime for either kind. reportKind picks both the
// title and the service flag, and the last argument tests a report for events.
void TDPreviewDialog::fetchIncorrectEventReports()
{
    const bool earlyOut = reportKind == REPORT_EARLY_OUT;
    title = earlyOut ? tr("Early Out Report") : tr("Late Comer Report");
    // The report service's flag: 0 late check-ins, 1 early check-outs.
    const int flag = earlyOut ? 1 : 0;
    const struct tm from = fromTime;
    const struct tm to = toTime;
    fetchReportsOfSelection(
        departmentId, employeeIds, incorrectEventReports,
        [&](int deptId, std::vector<IncorrectEventReport> &reports) {
            reportHelper->getIncorrectEventReportByDepartment(deptId, &reports, &from, &to, &flag);
        },
        [&](const std::string &employeeId, IncorrectEventReport &report) {
            reportHelper->getIncorrectEventReportByEmployee(employeeId, &report, &from, &to, &flag);
        },
        [] { return IncorrectEventReport(); },
        [](const IncorrectEventReport &report) { return !report.Events.empty(); });
    if (!incorrectEventReports.empty())
        sortIncorrectEventReports();
}

void TDPreviewDialog::sortIncorrectEventReports()
{
    sortAndGroupByDepartment(incorrectEventReports);
}

void TDPreviewDialog::countIncorrectEventLines(int *count)
{
    // employeeBlockScheme(reportKind) gives late-comer and early-out their own scheme while both
    // share this code; each event takes one body line.
    blockLayout.build(incorrectEventReports, employeeBlockScheme(reportKind).shape(),
                      [](const IncorrectEventReport &report) { return report.Events.size(); });
    *count += blockLayout.lineCount();
}

void TDPreviewDialog::drawIncorrectEventPage(int firstLine, int page, int endLine)
{
    const EmployeeBlockSource source =
        employeeBlockSourceOf(incorrectEventReports, [this](const IncorrectEventReport &report) {
            return blockModelShowing(report, [](CustomModel &block, const IncorrectEventReport &shown) {
                block.setIncorrectEventReport(shown);
            });
        });
    // The same reportKind as the count is used, so the scheme drawn matches the one the lines were
    // counted with.
    drawEmployeeBlockPage(*this, employeeBlockScheme(reportKind), blockLayout, source, firstLine, page, endLine);
}

void TDPreviewDialog::generateReportIncorrectEmpEvent(QStringList *strList, QTextStream &data)
{
    // The last argument tells the CSV writer whether it writes the early-out kind rather than the
    // late-comer kind.
    writeIncorrectEventCsv(strList, data, incorrectEventReports, reportKind == REPORT_EARLY_OUT);
}
