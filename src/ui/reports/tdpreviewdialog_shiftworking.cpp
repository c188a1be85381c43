// The shift working-hour report's (kind 8) members of the preview dialog.

#include <optional>

#include "core/shift.h"
#include "services/datainterfaces.h"
#include "services/ireporthelper.h"
#include "services/shiftmanager.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/employeeblockscheme.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tablereportcsv.h"
#include "ui/reports/tdpreviewdialog.h"

// Fills shiftWorkingHourReports over fromTime..toTime. Fresh reports are built from the shift
// list, and the last argument tests a report for an employee id.
void TDPreviewDialog::fetchShiftWorkingHourReports()
{
    title = tr("Shift Working Hour Report");
    const struct tm from = fromTime;
    const struct tm to = toTime;
    // Each fresh report lists every shift; the shifts are read once for all
    // chosen employees rather than once per report.
    std::optional<std::vector<Shift>> shifts;
    fetchReportsOfSelection(
        departmentId, employeeIds, shiftWorkingHourReports,
        [&](int deptId, std::vector<ShiftWorkingHourReport> &reports) {
            reportHelper->getShiftWorkingHourReportByDepartment(deptId, &reports, &from, &to);
        },
        [&](const std::string &employeeId, ShiftWorkingHourReport &report) {
            reportHelper->getShiftWorkingHourReportByEmployee(employeeId, &report, &from, &to);
        },
        [&] {
            // The shift list is read on the first fresh report only; if the factory is never
            // called, ShiftManager is never asked.
            if (!shifts) {
                shifts.emplace();
                ShiftManager::getShifts(&*shifts);
            }
            return ShiftWorkingHourReport(*shifts);
        },
        [](const ShiftWorkingHourReport &report) { return !report.EmployeeID.empty(); });
    if (!shiftWorkingHourReports.empty())
        sortShiftWorkingHourReports();
}

void TDPreviewDialog::sortShiftWorkingHourReports()
{
    sortAndGroupByDepartment(shiftWorkingHourReports);
}

void TDPreviewDialog::countShiftWorkingHourLines(int *count)
{
    // blockLayout is still built for the page drawing, but its lineCount is not what gets added to
    // *count.
    blockLayout.build(shiftWorkingHourReports, employeeBlockScheme(REPORT_SHIFT_WORKING_HOUR).shape(),
                      [](const ShiftWorkingHourReport &report) { return report.HoursByShift.size(); });
    if (shiftWorkingHourReports.empty())
        return;
    // The count keeps the department line of a report without shifts, which
    // the pages leave out: the last pages may end with empty lines.
    int lines = departmentId >= 0 ? 1 : 0;
    for (const ShiftWorkingHourReport &report : shiftWorkingHourReports) {
        if (departmentId < 0 && !report.DeptName.empty())
            ++lines;
        if (!report.HoursByShift.empty())
            lines += int(report.HoursByShift.size()) + 2;
    }
    *count += lines;
}

void TDPreviewDialog::drawShiftWorkingHourPage(int firstLine, int page, int endLine)
{
    // The source's callback gives the table model of one report through setShiftWorkingHourReport.
    const EmployeeBlockSource source =
        employeeBlockSourceOf(shiftWorkingHourReports, [this](const ShiftWorkingHourReport &report) {
            return blockModelShowing(report, [](CustomModel &block, const ShiftWorkingHourReport &shown) {
                block.setShiftWorkingHourReport(shown);
            });
        });
    drawEmployeeBlockPage(*this, employeeBlockScheme(REPORT_SHIFT_WORKING_HOUR), blockLayout, source, firstLine,
                          page, endLine);
}

void TDPreviewDialog::generateReportShiftWorking(QStringList *strList, QTextStream &data)
{
    writeShiftWorkingHourCsv(strList, data, shiftWorkingHourReports);
}
