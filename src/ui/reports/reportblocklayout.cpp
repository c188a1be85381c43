/*
 * Numbers the lines of a report list block by block, and finds the first block of a line range by
 * binary search over the block ends.
 */
#include "ui/reports/reportblocklayout.h"

#include <algorithm>

void ReportBlockLayout::build(std::size_t reports, Shape shape,
                              const std::function<std::string(std::size_t)> &departmentOf,
                              const std::function<int(std::size_t)> &bodyLinesOf)
{
    m_blocks.clear();
    m_lineCount = 0;
    std::string pendingHeading;
    // A heading waits across reports without lines until a report with lines takes it. Example: A
    // has department X and 0 lines and B has no department and 5 lines, so B's block carries X.
    for (std::size_t i = 0; i < reports; ++i) {
        std::string department = departmentOf(i);
        if (!department.empty())
            pendingHeading = std::move(department);
        const int bodyLines = bodyLinesOf(i);
        if (bodyLines <= 0)
            continue;
        ReportBlock block;
        block.report = i;
        block.firstLine = m_lineCount;
        block.department = std::move(pendingHeading);
        pendingHeading.clear();
        block.employeeLine = block.firstLine + (block.department.empty() ? 0 : 1);
        block.bodyLines = bodyLines;
        block.leadLines = shape.leadLines;
        block.trailLines = shape.trailLines;
        m_lineCount = block.endLine();
        m_blocks.push_back(std::move(block));
    }
}

std::size_t ReportBlockLayout::firstBlockEndingAfter(int line) const
{
    const auto found = std::upper_bound(m_blocks.begin(), m_blocks.end(), line,
                                        [](int l, const ReportBlock &block) { return l < block.endLine(); });
    return std::size_t(found - m_blocks.begin());
}
