#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QString>

#include "core/reportheader.h"
#include "ui/reports/reportblocklayout.h"

class QAbstractItemModel;
class ReportPages;

// The page layout of the per-employee table reports (kinds 3 to 8): per
// report an optional department line, the employee line, the column header
// line, one line per table row and, for some kinds, a boxed summary line
// with the row count. Columns are base width x widthFactor wide; a row's
// last cell reaches the right edge.
struct EmployeeBlockScheme
{
    // Lines of a block besides its rows and department line: 2, or 3 with
    // the summary line.
    int blockHeaderLines = 2;
    double widthFactor = 1;
    int columns = 1;
    // The summary line's text before the row count, on the page and in the
    // CSV; empty for none.
    QString summaryLabel;
    // Column header texts start half their own width right of the column.
    bool headerTextShifted = false;

    ReportBlockLayout::Shape shape() const { return {1, blockHeaderLines - 2}; }
    int columnWidth(int baseWidth) const { return int(baseWidth * widthFactor); }
    int lastCellWidth(int bodyWidth, int columnWidth) const { return bodyWidth - (columns - 1) * columnWidth; }
};

// The constants of a kind (3 to 8); kinds 6 and 7 differ by their summary.
EmployeeBlockScheme employeeBlockScheme(int kind);

// What the page drawing reads of report i of the list.
struct EmployeeBlockSource
{
    std::size_t reports = 0;
    std::function<const ReportHeader &(std::size_t)> headerOf;
    // The table of the report; the preview installs it as its current model.
    std::function<const QAbstractItemModel *(std::size_t)> modelFor;
};

// The source of a report list; model(report) makes and installs its table.
template <class Report, class Model>
EmployeeBlockSource employeeBlockSourceOf(const std::vector<Report> &reports, Model model)
{
    EmployeeBlockSource source;
    source.reports = reports.size();
    source.headerOf = [&reports](std::size_t i) -> const ReportHeader & { return reports[i]; };
    source.modelFor = [&reports, model](std::size_t i) -> const QAbstractItemModel * { return model(reports[i]); };
    return source;
}

// Draws the lines firstLine .. endLine - 1 of the report onto the pages'
// scene. Only the blocks reaching the page are visited, and only the lines
// inside it get items; a block cut by the page's end continues on the next
// page without repeated headings. The "Printed on" line stands one empty
// line below the last block, on the page that holds that line. An empty
// report list draws nothing.
void drawEmployeeBlockPage(ReportPages &pages, const EmployeeBlockScheme &scheme, const ReportBlockLayout &layout,
                           const EmployeeBlockSource &source, int firstLine, int page, int endLine);
