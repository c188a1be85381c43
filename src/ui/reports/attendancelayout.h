#pragma once

#include <cstddef>
#include <string>
#include <vector>

class AttendanceReport;

// The lines of the attendance report (kind 1), numbered from 0 across all
// pages. Every report with rows is one block: an optional department line,
// the employee line, the caption line, the column header line, one line per
// row and the total line. A report without rows takes no lines.
struct AttendanceBlock
{
    std::size_t report = 0; // index in the report list
    int firstLine = 0;      // the department line, or the employee line
    int employeeLine = 0;
    int rows = 0;
    // The heading over the block; empty for none.
    std::string department;

    int captionLine() const { return employeeLine + 1; }
    int headerLine() const { return employeeLine + 2; }
    int rowLine(int row) const { return employeeLine + 3 + row; }
    int totalLine() const { return employeeLine + 3 + rows; }
    int endLine() const { return totalLine() + 1; }
};

// The blocks of one report list, computed once per page layout. A
// department's heading goes to its first report that has rows: after the
// grouping only the department's first report keeps the name, and when that
// one has no rows its heading would otherwise be lost.
class AttendanceLayout
{
public:
    void build(const std::vector<AttendanceReport> &reports);

    const std::vector<AttendanceBlock> &blocks() const { return m_blocks; }
    // Lines of all blocks.
    int lineCount() const { return m_lineCount; }
    // The first block that ends after line (blocks().size() when none).
    std::size_t firstBlockEndingAfter(int line) const;

private:
    std::vector<AttendanceBlock> m_blocks;
    int m_lineCount = 0;
};
