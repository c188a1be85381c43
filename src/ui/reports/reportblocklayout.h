#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The lines of a per-employee report (kinds 1 to 8), numbered from 0 across
// all pages. Every report that has body lines is one block: an optional
// department line, the employee line, leadLines lines of captions and
// column headers, the body lines and trailLines lines of totals or summary.
// Blocks follow each other without empty lines.
struct ReportBlock
{
    std::size_t report = 0; // index in the report list
    int firstLine = 0;      // the department line, or the employee line
    int employeeLine = 0;
    int bodyLines = 0;
    int leadLines = 1;
    int trailLines = 0;
    // The heading over the block; empty for none.
    std::string department;

    // The column header line sits right above the body.
    int headerLine() const { return employeeLine + leadLines; }
    int bodyLine(int row) const { return employeeLine + 1 + leadLines + row; }
    // The first line after the body: the total or summary line, if any.
    int trailLine() const { return bodyLine(bodyLines); }
    int endLine() const { return trailLine() + trailLines; }
};

// The blocks of one report list, computed once per page layout. A
// department's heading goes to its first report that has body lines: after
// the grouping only the department's first report keeps the name, and when
// that one has no lines its heading would otherwise be lost.
class ReportBlockLayout
{
public:
    struct Shape
    {
        int leadLines = 1;
        int trailLines = 0;
    };
    // departmentOf(i): the report's department name after grouping (empty
    // for none); bodyLinesOf(i): its body lines, 0 for a report that takes
    // no lines.
    void build(std::size_t reports, Shape shape, const std::function<std::string(std::size_t)> &departmentOf,
               const std::function<int(std::size_t)> &bodyLinesOf);
    // The same for any list of report objects with a DeptName.
    template <class Report, class BodyLines>
    void build(const std::vector<Report> &reports, Shape shape, BodyLines bodyLinesOf)
    {
        build(
            reports.size(), shape, [&](std::size_t i) { return reports[i].DeptName; },
            [&](std::size_t i) { return int(bodyLinesOf(reports[i])); });
    }

    const std::vector<ReportBlock> &blocks() const { return m_blocks; }
    // Lines of all blocks.
    int lineCount() const { return m_lineCount; }
    // The first block that ends after line (blocks().size() when none).
    std::size_t firstBlockEndingAfter(int line) const;
    // Calls draw(block) for each block with a line in firstLine .. endLine - 1,
    // in order, until it returns false.
    template <class Draw>
    void forEachBlockIn(int firstLine, int endLine, Draw draw) const
    {
        for (std::size_t b = firstBlockEndingAfter(firstLine); b < m_blocks.size(); ++b) {
            if (m_blocks[b].firstLine >= endLine || !draw(m_blocks[b]))
                return;
        }
    }

private:
    std::vector<ReportBlock> m_blocks;
    int m_lineCount = 0;
};
