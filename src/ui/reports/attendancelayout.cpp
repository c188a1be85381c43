#include "ui/reports/attendancelayout.h"

#include <algorithm>

#include "services/attendancereport.h"

void AttendanceLayout::build(const std::vector<AttendanceReport> &reports)
{
    m_blocks.clear();
    m_lineCount = 0;
    std::string pendingHeading;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const AttendanceReport &report = reports[i];
        if (!report.DeptName.empty())
            pendingHeading = report.DeptName;
        if (report.Rows.empty())
            continue;
        AttendanceBlock block;
        block.report = i;
        block.firstLine = m_lineCount;
        block.department = pendingHeading;
        pendingHeading.clear();
        block.employeeLine = block.firstLine + (block.department.empty() ? 0 : 1);
        block.rows = int(report.Rows.size());
        m_lineCount = block.endLine();
        m_blocks.push_back(std::move(block));
    }
}

std::size_t AttendanceLayout::firstBlockEndingAfter(int line) const
{
    const auto found = std::upper_bound(m_blocks.begin(), m_blocks.end(), line,
                                        [](int l, const AttendanceBlock &block) { return l < block.endLine(); });
    return std::size_t(found - m_blocks.begin());
}
