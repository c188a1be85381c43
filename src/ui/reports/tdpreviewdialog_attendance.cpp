// The attendance report's (kind 1) members of the preview dialog.

#include <QCoreApplication>

#include "services/datainterfaces.h"
#include "services/ireporthelper.h"
#include "ui/reports/attendancecsv.h"
#include "ui/reports/attendancepage.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/tdpreviewdialog.h"

// Fills attendanceReports for the chosen department or employees over fromTime..toTime. When any
// came back, it sorts them and copies the first into seed; with none, seed stays as the caller
// passed it.
void TDPreviewDialog::fetchAttendanceReports(AttendanceReport &seed)
{
    title = tr("Employee Attendance Report");
    // Const copies of the period: the readers capture them by reference and hand their addresses
    // to the report helper.
    const struct tm from = fromTime;
    const struct tm to = toTime;
    fetchReportsOfSelection(
        departmentId, employeeIds, attendanceReports,
        [&](int deptId, std::vector<AttendanceReport> &reports) {
            reportHelper->getAttendanceReportByDepartment(deptId, &reports, &from, &to);
        },
        [&](const std::string &employeeId, AttendanceReport &report) {
            reportHelper->getAttendanceReportByEmployee(employeeId, &report, &from, &to);
        },
        [] { return AttendanceReport(); });
    if (attendanceReports.empty())
        return;
    // Sorting comes before the copy, so seed is the first report in department order, not the
    // first one fetched.
    sortAttendanceReports();
    seed = attendanceReports.front();
}

void TDPreviewDialog::sortAttendanceReports()
{
    sortAndGroupByDepartment(attendanceReports);
}

// linesPerPage drops by one on every call, so this count is taken once per pagination. The
// layout's line total is added to *count, which keeps whatever the caller had in it.
void TDPreviewDialog::countAttendanceLines(int *count)
{
    // The freed line at every page's foot takes the first column headers of
    // a block whose captions are the page's last line.
    --linesPerPage;
    attendanceLayout.build(attendanceReports);
    *count += attendanceLayout.lineCount();
}

void TDPreviewDialog::drawAttendancePage(int firstLine, int page, int endLine)
{
    // The block's table reads its report in the list.
    ::drawAttendancePage(*this, attendanceReports, attendanceLayout, firstLine, page, endLine,
                         [this](const AttendanceReport &report) -> const QAbstractItemModel * {
                             // Each block's table comes from blockModelShowing, filled by
                             // showAttendanceReport with that block's report.
                             return blockModelShowing(report, [](CustomModel &block, const AttendanceReport &shown) {
                                 block.showAttendanceReport(shown);
                             });
                         });
}

void TDPreviewDialog::generateReportEmployeeTracking(QStringList *strList, QTextStream &data)
{
    writeAttendanceCsv(strList, data, attendanceReports);
}
