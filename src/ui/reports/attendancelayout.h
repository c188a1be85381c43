#pragma once

#include <vector>

#include "ui/reports/reportblocklayout.h"

class AttendanceReport;

// A block of the attendance report (kind 1): the employee line, the caption
// line, the column header line, one line per row and the total line.
using AttendanceBlock = ReportBlock;

// The lines of the attendance report. A report without rows takes no lines.
class AttendanceLayout : public ReportBlockLayout
{
public:
    void build(const std::vector<AttendanceReport> &reports);

    static int captionLine(const AttendanceBlock &block) { return block.employeeLine + 1; }
};
