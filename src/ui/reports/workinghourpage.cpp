/*
 * Draws the working-hour report's blocks onto report pages. layoutWorkingHourBlocks sizes each
 * block's body from its report. drawWorkingHourPage walks the blocks overlapping
 * firstLine..endLine and draws each through drawBlock, with a geometry that splits the width into
 * a label column and a value column. Body indexes run over the two worked items, then the absence
 * kinds in map order, then the legend items, so the layout must have been built with the same
 * reports and overtimeOn as the draw.
 */
#include "ui/reports/workinghourpage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "services/workinghourreport.h"
#include "ui/reports/pagewindow.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportblocklayout.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/reportpages.h"
#include "ui/reports/workinghourlegend.h"

namespace {

using previewtext::tr;

// The worked-hours items before the absence kinds.
constexpr int workedItems = 2;

// The label column is five base columns wide; the value column starts right after it and takes
// what remains of W.
struct WorkingHourGeometry : PageWindow
{
    WorkingHourGeometry(ReportPages &pages, int firstLine, int page, int endLine)
        : PageWindow(pages, firstLine, page, endLine)
        , pages(pages)
        , labelWidth(5 * pages.baseColumnWidth())
    {
    }

    ReportPages &pages;
    int labelWidth = 0;

    int valueX() const { return x0 + labelWidth; }
    int valueWidth() const { return W - labelWidth; }
};

void drawHeaders(const WorkingHourGeometry &g, int line)
{
    ReportPages &pages = g.pages;
    const int y = g.y(line);
    // Header cells get boxes only when the pages draw boxes; value cells always get their rects.
    if (pages.drawsBoxes())
        pages.addRect(g.x0, y, g.labelWidth, g.L);
    pages.addText(tr("Description"), pages.headerFont, g.x0, y);
    if (pages.drawsBoxes())
        pages.addRect(g.valueX(), y, g.valueWidth(), g.L);
    pages.addText(tr("Total Hours"), pages.headerFont, g.valueX(), y);
}

// Value line `index` of a block (0 the first worked-hours item).
void drawValueLine(const WorkingHourGeometry &g, int line, int index, const QString &label, double hundredths,
                   const QFont &font)
{
    ReportPages &pages = g.pages;
    const int y = g.y(line);
    // Even body indexes are filled with bandBrush, so the first worked-hours line is shaded and
    // every second one after it.
    const QBrush fill = index % 2 == 0 ? pages.bandBrush : QBrush(Qt::NoBrush);
    pages.addRect(g.x0, y, g.labelWidth, g.L, fill);
    pages.addRect(g.valueX(), y, g.valueWidth(), g.L, fill);
    pages.addText(label, font, g.x0, y);
    pages.addText(legendValueText(hundredths), font, g.valueX(), y);
}

void drawBlock(const WorkingHourGeometry &g, const ReportBlock &block, const WorkingHourReport &report, bool overtimeOn)
{
    ReportPages &pages = g.pages;
    if (!block.department.empty())
        pages.drawDepartmentBand(block.department, g.W, g.y(block.firstLine), block.firstLine, g.firstLine,
                                 g.endLine);
    pages.drawEmployeeBand(report.EmployeeName, report.EmployeeID, g.W, g.y(block.employeeLine),
                           block.employeeLine, g.firstLine, g.endLine);
    // The header line is drawn only when it falls inside the page window.
    if (g.inWindow(block.headerLine()))
        drawHeaders(g, block.headerLine());

    const int kinds = int(report.ExceptionHours.size());
    const int first = std::max(0, g.firstLine - block.bodyLine(0));
    const int end = std::min(block.bodyLines, g.endLine - block.bodyLine(0));
    // The absence-kind entries of the window: the map is walked only from
    // the first one on the page.
    auto entry = report.ExceptionHours.begin();
    // Skips the kinds drawn on earlier pages: first 5 skips 3 entries, capped at kinds so the
    // iterator never passes the map's end.
    if (first > workedItems)
        std::advance(entry, std::min(first - workedItems, kinds));
    for (int index = first; index < end; ++index) {
        const int line = block.bodyLine(index);
        QString label;
        double value = 0;
        if (index < workedItems) {
            label = index == 0 ? tr("Working Hours (1)") : tr("Exception Working Hours (2)");
            paidHoursLegendItem(index, &value, report, &label);
            drawValueLine(g, line, index, label, value, pages.rowFont);
            continue;
        }
        if (index < workedItems + kinds) {
            drawValueLine(g, line, index, QString::fromStdString(entry->first), std::trunc(entry->second),
                          pages.rowFont);
            ++entry;
        } else {
            // index - kinds turns a legend index into j from 2: with 3 kinds, index 6 gives j 3,
            // which is item 5 without overtime.
            const int item = legendItemOfLine(index - kinds, overtimeOn);
            label = tr("Working Hours (1)");
            paidHoursLegendItem(item, &value, report, &label);
            drawValueLine(g, line, index, label, value,
                          item == LEGEND_TOTAL_PAID_HOURS ? pages.headerFont : pages.rowFont);
        }
        // Events get a chance to run after each body line drawn and again after each block.
        g.letEventsRun();
    }
}

} // namespace

void layoutWorkingHourBlocks(ReportBlockLayout &layout, const std::vector<WorkingHourReport> &reports,
                             bool overtimeOn)
{
    const int legend = legendLineCount(overtimeOn);
    // Body lines are the two worked items, the kinds and the legend: 3 kinds with overtime on give
    // 2 + 3 + 4 = 9.
    layout.build(reports, ReportBlockLayout::Shape{1, 0}, [legend](const WorkingHourReport &report) {
        return workedItems + int(report.ExceptionHours.size()) + legend;
    });
}

void drawWorkingHourPage(ReportPages &pages, const std::vector<WorkingHourReport> &reports,
                         const ReportBlockLayout &layout, bool overtimeOn, int firstLine, int page, int endLine)
{
    // Nothing is drawn without reports or without header metrics.
    if (reports.empty() || !pages.headerMetrics)
        return;
    const WorkingHourGeometry g(pages, firstLine, page, endLine);
    layout.forEachBlockIn(firstLine, endLine, [&](const ReportBlock &block) {
        // A block whose report index lies past the list is not drawn, and the callback returns
        // false for it.
        if (block.report >= reports.size())
            return false;
        drawBlock(g, block, reports[block.report], overtimeOn);
        g.letEventsRun();
        return true;
    });
    if (page == pages.pageCount)
        pages.drawPrintedOn(g.y(layout.lineCount() + 1));
}
