#pragma once

#include <vector>

class ReportBlockLayout;
class ReportPages;
class WorkingHourReport;

// The lines of the working-hour report (kind 2): every report is a block of
// the employee line, the column header line, the two worked-hours items,
// one line per absence kind and the legend lines (4 with overtime on, else
// 2), after its department line when it has one.
void layoutWorkingHourBlocks(ReportBlockLayout &layout, const std::vector<WorkingHourReport> &reports,
                             bool overtimeOn);

// Draws the lines firstLine .. endLine - 1 of the report onto the pages'
// scene: department and employee lines, the "Description" / "Total Hours"
// headers and the label and value cells, shaded every other line from the
// first value line. Only the lines inside the page get items. On the last
// page also the "Printed on" line. An empty report list draws nothing.
void drawWorkingHourPage(ReportPages &pages, const std::vector<WorkingHourReport> &reports,
                         const ReportBlockLayout &layout, bool overtimeOn, int firstLine, int page, int endLine);
