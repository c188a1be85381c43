/*
 * Draws one page of the attendance report onto the pages' scene. drawAttendancePage builds one
 * Geometry for the page. For each layout block that reaches the page window, it asks modelFor for
 * the block's table model and passes the model to drawBlock. drawBlock draws the department and
 * employee bands, the two-line captions, the column headers, the rows and the total line, each
 * only where its line falls in the window. Column x positions are multiples of a unit u; the break
 * column is three quarters of u wide and the last shown column stretches to the page width.
 */
#include "ui/reports/attendancepage.h"

#include <algorithm>

#include <QAbstractItemModel>

#include "services/attendancereport.h"
#include "ui/reports/attendancelayout.h"
#include "ui/reports/pagewindow.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/reportpages.h"

namespace {

// Model columns the drawing reads: attendance and paid hours are summed for the total line, and
// the status code picks the row colour; columns after lastShownColumn are never drawn.
constexpr int attendanceColumn = 7;
constexpr int paidColumn = 10;
constexpr int statusColumn = 11;
constexpr int lastShownColumn = 10;

using previewtext::tr;

// The Shift and Break columns, skipped entirely when the shift setting is off.
bool isShiftColumn(int column)
{
    return column == 5 || column == 6;
}

// The page's geometry, fixed for one page.
struct Geometry : PageWindow
{
    Geometry(ReportPages &pages, int firstLine, int page, int endLine)
        : PageWindow(pages, firstLine, page, endLine)
        , pages(pages)
    {
    }

    ReportPages &pages;
    bool shifts = false;
    // Set by geometryOf: u is the column unit, f is the number of units before the Attendance
    // column, and xA is the x of that column.
    int u = 0;
    double f = 0;
    int xA = 0;

    int breakWidth() const { return 3 * u / 4; }
    // The width of column k in a header or row line starting at K.
    int columnWidth(int column, int K) const
    {
        // Break is three quarters of u wide, and the last shown column takes what is left of W;
        // with K 800 and W 1000 it gets 200.
        if (column == 6)
            return breakWidth();
        if (column == lastShownColumn)
            return W - K;
        return u;
    }

    void text(const QString &text, const QFont &font, double x, double y) const { pages.addText(text, font, x, y); }
    void box(double x, double y, double w, double h) const
    {
        // Outline boxes appear only when the pages draw boxes; the row cells in drawRow call
        // addRect directly, so their band fill is always added.
        if (pages.drawsBoxes())
            pages.addRect(x, y, w, h);
    }
};

Geometry geometryOf(ReportPages &pages, int firstLine, int page, int endLine)
{
    Geometry g(pages, firstLine, page, endLine);
    g.shifts = usingShiftSetting();
    // With a base width of 200, u is 160; under the shift setting it becomes int(160 * 0.93) =
    // 148.
    g.u = int(pages.baseColumnWidth() * 0.8);
    if (g.shifts)
        g.u = int(g.u * 0.93);
    g.f = g.shifts ? 6.75 : 5.0;
    // With shifts, five full columns, the shift column and the 3/4-wide break come before
    // Attendance; with u 100 that is xA = x0 + 675, which matches f * u = 6.75 * 100.
    g.xA = g.shifts ? g.x0 + 6 * g.u + g.breakWidth() : g.x0 + 5 * g.u;
    return g;
}

void drawCaptions(const Geometry &g, int yE, int captionLine)
{
    const QFont &font = g.pages.headerFont;
    const QFontMetrics &metrics = *g.pages.headerMetrics;
    const double L = g.L;
    const int u = g.u;
    const int x0 = g.x0;
    const int top = int(yE + L);
    // When the caption line is the last line of the window, one-line captions sit on its top edge
    // instead of midway across the two caption rows.
    const int ymid = captionLine == g.endLine - 1 ? int(yE + L) : int(yE + 1.5 * L);
    const double upper = yE + 1.2 * L;
    const double lower = yE + 1.8 * L;

    const QString in = tr("IN");
    // IN and OUT each span two columns, date and time; their x is the span centre minus half the
    // text width.
    g.text(in, font, x0 + u - metrics.horizontalAdvance(in) / 2, top);
    g.box(x0, top, 2 * u, L);
    const QString out = tr("OUT");
    g.text(out, font, x0 + 3 * u - metrics.horizontalAdvance(out) / 2, top);
    g.box(x0 + 2 * u, top, 2 * u, L);
    g.text(tr("Exception"), font, x0 + 4 * u, ymid);
    g.box(x0 + 4 * u, top, u, 2 * L);
    if (g.shifts) {
        g.text(tr("Shift"), font, x0 + 5 * u, ymid);
        g.box(x0 + 5 * u, top, u, 2 * L);
        g.text(tr(" Break "), font, x0 + 6 * u, upper);
        g.text(tr(" Hours"), font, x0 + 6 * u, lower);
        g.box(x0 + 6 * u, top, g.breakWidth(), 2 * L);
    }
    const int xA = g.xA;
    g.text(tr(" Attendance"), font, xA, upper);
    g.text(tr("  Hours "), font, xA, lower);
    g.box(xA, top, u, 2 * L);
    g.text(tr(" Exception "), font, xA + u, upper);
    g.text(tr(" Paid Hours"), font, xA + u, lower);
    g.box(xA + u, top, u, 2 * L);
    g.text(tr("Coefficient"), font, xA + 2 * u, ymid);
    g.box(xA + 2 * u, top, u, 2 * L);
    g.text(tr(" Paid "), font, xA + 3 * u, upper);
    g.text(tr(" Hours "), font, xA + 3 * u, lower);
    // The Paid Hours box reaches the right edge at x0 + W.
    g.box(xA + 3 * u, top, g.W + x0 - (xA + 3 * u), 2 * L);
}

void drawColumnHeaders(const Geometry &g, const QAbstractItemModel &model, const AttendanceBlock &block, int yE)
{
    const QFont &font = g.pages.headerFont;
    const QFontMetrics &metrics = *g.pages.headerMetrics;
    const int y = int(yE + 2 * g.L);
    // K is the running x offset from x0, advanced by each drawn column's width.
    int K = 0;
    if (block.headerLine() == g.firstLine) {
        // The captions ended the previous page: every header in this line.
        for (int column = 0; column <= lastShownColumn; ++column) {
            if (!g.shifts && isShiftColumn(column))
                continue;
            const int width = g.columnWidth(column, K);
            g.text(model.headerData(column, Qt::Horizontal).toString(), font, g.x0 + K, y);
            g.box(g.x0 + K, y, width, g.L);
            K += width;
        }
        return;
    }
    // Otherwise only the four date and time headers under IN and OUT are drawn, each moved right
    // by half its own text width; the other captions already fill both caption rows.
    for (int column = 0; column < 4; ++column) {
        const QString text = model.headerData(column, Qt::Horizontal).toString();
        g.text(text, font, g.x0 + K + metrics.horizontalAdvance(text) / 2, y);
        g.box(g.x0 + K, y, g.u, g.L);
        K += g.u;
    }
}

QString cellText(const QAbstractItemModel &model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

void drawRow(const Geometry &g, const QAbstractItemModel &model, int row, int line)
{
    const int y = int(g.T0 + line * g.L - g.P);
    const int status = model.data(model.index(row, statusColumn)).toInt();
    const QColor colour = attendanceStatusColour(status);
    // Odd model rows get the band brush, so shading alternates starting with an unshaded row 0.
    const QBrush fill = row % 2 == 1 ? g.pages.bandBrush : QBrush(Qt::NoBrush);
    int K = 0;
    for (int column = 0; column <= lastShownColumn; ++column) {
        if (!g.shifts && isShiftColumn(column))
            continue;
        QString text = cellText(model, row, column);
        // Non-empty attendance hours are reformatted to two decimals: "7.5" becomes "7.50".
        if (column == attendanceColumn && !text.isEmpty())
            text = QString::number(text.toDouble(), 'f', 2);
        const int width = g.columnWidth(column, K);
        // The box goes first: a shaded box drawn over the text hides it.
        g.pages.addRect(g.x0 + K, y, width, g.L, fill);
        // The text is elided to u - 8 whatever the width of its column.
        g.pages.addText(g.pages.elidedRowText(text, g.u - 8), g.pages.rowFont, g.x0 + K, y, colour);
        K += width;
    }
}

void drawTotals(const Geometry &g, int line, float attendanceSum, float paidSum)
{
    const QFont &font = g.pages.headerFont;
    const QFontMetrics &metrics = *g.pages.headerMetrics;
    const int yT = int(g.T0 + line * g.L - g.P);
    const double uf = g.u * g.f;
    // "Total:" spans u * f, the width of every column before Attendance. The attendance sum goes
    // under Attendance, an empty 2u box covers Exception Paid Hours and Coefficient, and the paid
    // sum fills the rest up to the right edge.
    g.text(tr("Total:"), font, g.x0, yT);
    g.box(g.x0, yT, uf, g.L);
    // Both sums are elided to the page width less the Total cell and an 8-unit margin.
    const int elideWidth = int(g.W - uf - 8);
    g.text(metrics.elidedText(QString::number(attendanceSum, 'f', 2), Qt::ElideRight, elideWidth), font, g.x0 + uf,
           yT);
    g.box(g.x0 + uf, yT, g.u, g.L);
    g.box(g.x0 + g.u * (g.f + 1), yT, 2 * g.u, g.L);
    const double xPaid = g.x0 + g.u * (g.f + 3);
    g.text(metrics.elidedText(QString::number(paidSum, 'f', 2), Qt::ElideRight, elideWidth), font, xPaid, yT);
    g.box(xPaid, yT, g.W - g.u * (g.f + 3), g.L);
}

void drawBlock(const Geometry &g, const AttendanceReport &report, const AttendanceBlock &block,
               const QAbstractItemModel &model)
{
    ReportPages &pages = g.pages;
    if (!block.department.empty())
        pages.drawDepartmentBand(block.department, g.W, g.y(block.firstLine), block.firstLine, g.firstLine,
                                 g.endLine);
    const int yE = g.y(block.employeeLine);
    pages.drawEmployeeBand(report.EmployeeName, report.EmployeeID, g.W, yE, block.employeeLine, g.firstLine,
                           g.endLine);
    if (g.inWindow(AttendanceLayout::captionLine(block)))
        drawCaptions(g, yE, AttendanceLayout::captionLine(block));
    // The headers are drawn when the header line lies in the window or is line endLine. For
    // example, with a window of 40..60, a caption line of 59 and a header line of 60, the four
    // date and time headers are drawn.
    if (block.headerLine() >= g.firstLine && AttendanceLayout::captionLine(block) < g.endLine)
        drawColumnHeaders(g, model, block, yE);

    // The sums show only on the total line: rows before the window are read
    // only when that line is on this page.
    const bool totalsShown = g.inWindow(block.trailLine());
    float attendanceSum = 0;
    float paidSum = 0;
    const int rows = model.rowCount();
    // Without totals, rows above the window are skipped: with firstLine 50 and bodyLine(0) 45, the
    // loop starts at row 5.
    const int firstRow = totalsShown ? 0 : std::max(0, g.firstLine - block.bodyLine(0));
    for (int r = firstRow; r < rows; ++r) {
        if (totalsShown) {
            attendanceSum += cellText(model, r, attendanceColumn).toFloat();
            paidSum += cellText(model, r, paidColumn).toFloat();
        }
        // The sums are added before this check, so the row that ends the loop is still counted.
        if (block.employeeLine + r + 2 > g.endLine)
            break;
        if (!g.inWindow(block.bodyLine(r)))
            continue;
        drawRow(g, model, r, block.bodyLine(r));
        g.letEventsRun();
    }
    if (totalsShown)
        drawTotals(g, block.trailLine(), attendanceSum, paidSum);
}

} // namespace

// Codes 3, 2 and 1 get their own colours and any other code black, the same split as
// attendanceStatusNote.
QColor attendanceStatusColour(int statusCode)
{
    switch (statusCode) {
    case 3:
        return QColor(170, 0, 0);
    case 2:
        return QColor(154, 151, 14);
    case 1:
        return QColor(0, 85, 255);
    default:
        return QColor(0, 0, 0);
    }
}

void drawAttendancePage(ReportPages &pages, const std::vector<AttendanceReport> &reports,
                        const AttendanceLayout &layout, int firstLine, int page, int endLine,
                        const AttendanceModelFor &modelFor)
{
    // Without reports or either set of font metrics nothing is drawn, not even the Printed on
    // line.
    if (reports.empty() || !pages.headerMetrics || !pages.rowMetrics)
        return;
    const Geometry g = geometryOf(pages, firstLine, page, endLine);
    layout.forEachBlockIn(firstLine, endLine, [&](const AttendanceBlock &block) {
        // A block whose report index is out of range, or whose report has no model, is left
        // undrawn and the visitor returns false.
        if (block.report >= reports.size())
            return false;
        const AttendanceReport &report = reports[block.report];
        const QAbstractItemModel *model = modelFor(report);
        if (!model)
            return false;
        drawBlock(g, report, block, *model);
        g.letEventsRun();
        return true;
    });
    // On the last page, Printed on goes one line height below the y of the line after the last
    // layout line.
    if (page == pages.pageCount)
        pages.drawPrintedOn(int(g.y(layout.lineCount()) + g.L));
}
