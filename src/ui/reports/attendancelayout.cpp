#include "ui/reports/attendancelayout.h"

#include "services/attendancereport.h"

void AttendanceLayout::build(const std::vector<AttendanceReport> &reports)
{
    // Captions and column headers before the rows, the total line after.
    ReportBlockLayout::build(reports, Shape{2, 1}, [](const AttendanceReport &report) { return report.Rows.size(); });
}
