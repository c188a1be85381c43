/*
 * Draws one page of the per-employee table reports, kinds 3 to 8, with a scheme from
 * employeeBlockScheme. The scheme sets the column count, width factor, block header lines, header
 * text shift and summary label. drawEmployeeBlockPage builds one SchemeGeometry for the page,
 * visits each layout block reaching the window, and takes its model and header from the source.
 * drawBlock then draws the bands, header line, rows and summary, each only where its line lies in
 * the window. Printed on follows one empty line after the last laid-out line.
 */
#include "ui/reports/employeeblockscheme.h"

#include <algorithm>

#include <QAbstractItemModel>

#include "core/reportheader.h"
#include "ui/reports/pagewindow.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/reportpages.h"

namespace {

using previewtext::tr;

struct SchemeGeometry : PageWindow
{
    SchemeGeometry(ReportPages &pages, const EmployeeBlockScheme &scheme, int firstLine, int page, int endLine)
        : PageWindow(pages, firstLine, page, endLine)
        , pages(pages)
        , scheme(scheme)
        , w(scheme.columnWidth(pages.baseColumnWidth()))
        , lastWidth(scheme.lastCellWidth(W, w))
    {
    }

    ReportPages &pages;
    const EmployeeBlockScheme &scheme;
    int w = 0;
    int lastWidth = 0;
};

void drawColumnHeaders(const SchemeGeometry &g, const QAbstractItemModel &model, int line)
{
    ReportPages &pages = g.pages;
    const int y = g.y(line);
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString text = model.headerData(c, Qt::Horizontal).toString();
        const int x = g.x0 + c * g.w;
        if (pages.drawsBoxes())
            pages.addRect(x, y, c == columns - 1 ? g.W - c * g.w : g.w, g.L);
        // Shifted header text starts half its own width to the right of the cell's left edge.
        const int shift = g.scheme.headerTextShifted ? pages.headerMetrics->horizontalAdvance(text) / 2 : 0;
        pages.addText(text, pages.headerFont, x + shift, y);
    }
}

void drawRow(const SchemeGeometry &g, const QAbstractItemModel &model, int row, int line)
{
    ReportPages &pages = g.pages;
    const int y = g.y(line);
    const QBrush fill = row % 2 == 1 ? pages.bandBrush : QBrush(Qt::NoBrush);
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        const int x = g.x0 + c * g.w;
        // The box goes first: a shaded box drawn over the text hides it.
        pages.addRect(x, y, c == columns - 1 ? g.lastWidth : g.w, g.L, fill);
        const QString text = model.data(model.index(row, c)).toString();
        pages.addText(pages.elidedRowText(text, g.w - 8), pages.rowFont, x, y);
    }
}

void drawSummary(const SchemeGeometry &g, int rows, int line)
{
    ReportPages &pages = g.pages;
    const int y = g.y(line);
    if (pages.drawsBoxes())
        pages.addRect(g.x0, y, g.W, g.L);
    pages.addText(g.scheme.summaryLabel + QString::number(rows), pages.headerFont, g.x0, y);
}

void drawBlock(const SchemeGeometry &g, const ReportBlock &block, const ReportHeader &header,
               const QAbstractItemModel &model)
{
    ReportPages &pages = g.pages;
    if (!block.department.empty())
        pages.drawDepartmentBand(block.department, g.W, g.y(block.firstLine), block.firstLine, g.firstLine,
                                 g.endLine);
    pages.drawEmployeeBand(header.EmployeeName, header.EmployeeID, g.W, g.y(block.employeeLine),
                           block.employeeLine, g.firstLine, g.endLine);
    if (g.inWindow(block.headerLine()))
        drawColumnHeaders(g, model, block.headerLine());
    // Rows are capped by both the laid-out body lines and the model, so a model with fewer rows
    // leaves the remaining lines empty.
    const int rows = std::min(block.bodyLines, model.rowCount());
    // The loop starts at the first row inside the window and stops at the first row on or past
    // endLine.
    for (int r = std::max(0, g.firstLine - block.bodyLine(0)); r < rows && block.bodyLine(r) < g.endLine; ++r) {
        drawRow(g, model, r, block.bodyLine(r));
        g.letEventsRun();
    }
    // The summary shows the number of laid-out body lines, not the model's row count.
    if (block.trailLines > 0 && g.inWindow(block.trailLine()))
        drawSummary(g, block.bodyLines, block.trailLine());
}

} // namespace

EmployeeBlockScheme employeeBlockScheme(int kind)
{
    EmployeeBlockScheme scheme;
    switch (kind) {
    case REPORT_DEFAULT_SHIFT:
        scheme.widthFactor = 1.75;
        scheme.columns = 4;
        break;
    case REPORT_ABSENCE:
        scheme.blockHeaderLines = 3;
        scheme.widthFactor = 1.75;
        scheme.columns = 4;
        scheme.summaryLabel = tr("Total missing day(s): ");
        break;
    case REPORT_LATE_COMER:
    case REPORT_EARLY_OUT:
        scheme.blockHeaderLines = 3;
        scheme.widthFactor = 1.5;
        scheme.columns = 5;
        scheme.summaryLabel = kind == REPORT_LATE_COMER ? tr("Times of late comer: ") : tr("Times of early out: ");
        break;
    case REPORT_SHIFT_WORKING_HOUR:
        scheme.widthFactor = 4;
        scheme.columns = 2;
        scheme.headerTextShifted = true;
        break;
    // Any other kind keeps the remaining scheme defaults with six columns.
    default: // the schedule report
        scheme.columns = 6;
        break;
    }
    return scheme;
}

void drawEmployeeBlockPage(ReportPages &pages, const EmployeeBlockScheme &scheme, const ReportBlockLayout &layout,
                           const EmployeeBlockSource &source, int firstLine, int page, int endLine)
{
    // With no reports or missing metrics, nothing is drawn, not even Printed on.
    if (source.reports == 0 || !pages.headerMetrics || !pages.rowMetrics)
        return;
    const SchemeGeometry g(pages, scheme, firstLine, page, endLine);
    layout.forEachBlockIn(firstLine, endLine, [&](const ReportBlock &block) {
        const QAbstractItemModel *model = block.report < source.reports ? source.modelFor(block.report) : nullptr;
        if (!model)
            return false;
        drawBlock(g, block, source.headerOf(block.report), *model);
        g.letEventsRun();
        return true;
    });
    // One empty line below the last block: the last page whenever the page
    // count is that of the drawn lines.
    const int printedOnLine = layout.lineCount() + 1;
    // Only the page whose window holds that line draws it.
    if (g.inWindow(printedOnLine))
        pages.drawPrintedOn(g.y(printedOnLine));
}
