/*
 * Draws the employee status table page by page and writes it as CSV, reading headers and cells
 * from the table model. Widths come from the computed column widths, a column past them getting 0,
 * and setupFonts must have made the metrics. Both loops process events after each row.
 */
#include "ui/reports/statusreport.h"

#include <QAbstractItemModel>
#include <QCoreApplication>

#include "ui/reports/csvcell.h"
#include "ui/reports/reportpages.h"

namespace {

// Columns holding stored text; the others are made by the program.
bool isStoredColumn(int column)
{
    return column == 1 || column == 2;
}

int widthOf(const ReportPages &pages, int column)
{
    return column < pages.columnWidths.size() ? int(pages.columnWidths[column].rawValue()) : 0;
}

} // namespace

void drawStatusPage(ReportPages &pages, const QAbstractItemModel &model, int page)
{
    const int columns = model.columnCount();
    const double headerY = pages.topMargin + pages.titleHeight + pages.lineHeight / 2;
    int a = 0;
    for (int column = 0; column < columns; ++column) {
        const int w = widthOf(pages, column);
        const QString text = model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        pages.addText(pages.headerMetrics->elidedText(text, Qt::ElideRight, w - 8), pages.headerFont,
                      pages.leftMargin + a, headerY + 5);
        if (pages.drawsBoxes())
            pages.addRect(pages.leftMargin + a, headerY, w,
                                2 * pages.lineHeight - pages.lineSpacing + 2);
        a += w;
    }

    const int pad = int(pages.lineHeight / 5);
    const int rows = model.rowCount();
    for (int j = 0; j < pages.linesPerPage; ++j) {
        // Row j lies at topMargin + titleHeight + 2 * lineHeight + j * lineHeight: 166 for j = 0
        // with the defaults.
        const double y = j * pages.lineHeight + pages.topMargin + pages.titleHeight + 2 * pages.lineHeight;
        // Page 2 with 36 lines a page starts at model row 36.
        const int r = (page - 1) * pages.linesPerPage + j;
        if (r >= rows) {
            // One line below the next row's place; if 36 rows exactly fill page 1, page 2 holds
            // this line alone, as finishLayout's closing lines allow.
            pages.drawPrintedOn(int(y + pages.lineHeight));
            return;
        }
        a = 0;
        for (int column = 0; column < columns; ++column) {
            const int w = widthOf(pages, column);
            // The box goes first: a shaded box drawn over the text hides it.
            if (pages.drawsBoxes()) {
                // Shading alternates by line on the page, so every page starts with a shaded row.
                const QBrush fill = j % 2 == 0 ? pages.bandBrush : QBrush(Qt::NoBrush);
                pages.addRect(pages.leftMargin + a, y + pad - 5, w, pages.lineHeight, fill);
            }
            const QString text = model.data(model.index(r, column), Qt::DisplayRole).toString();
            pages.addText(pages.rowMetrics->elidedText(text, Qt::ElideRight, w - 8), pages.rowFont,
                          pages.leftMargin + a, y);
            a += w;
        }
        QCoreApplication::processEvents();
    }
}

void writeStatusCsv(QStringList *list, QTextStream &data, const QAbstractItemModel &model)
{
    // The header is joined with semicolons to whatever list already holds.
    list->append(QCoreApplication::translate("TDPreviewDialog", "Index,ID,Full Name,Status,Date/Time,"));
    data << list->join(QLatin1Char(';')) << '\n';
    const int columns = model.columnCount();
    for (int r = 0; r < model.rowCount(); ++r) {
        list->clear();
        // Each row starts with a blank cell; cells are joined with nothing since each carries its
        // comma.
        list->append(QStringLiteral(" "));
        for (int column = 0; column < columns; ++column) {
            const QString text = model.data(model.index(r, column), Qt::DisplayRole).toString();
            list->append((isStoredColumn(column) ? csvStoredCell(text) : text) + QLatin1Char(','));
        }
        data << list->join(QString()) << '\n';
        QCoreApplication::processEvents();
    }
}
