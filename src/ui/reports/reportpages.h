#pragma once

#include <ctime>
#include <string>

#include <QBrush>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QHash>
#include <QPen>
#include <QPair>
#include <QString>
#include <QTextLength>
#include <QVector>

#include "core/eventpump.h"
#include "ui/reports/textlayoutcache.h"

class QAbstractItemModel;
class PageDrawing;

// The page machinery of the report preview: geometry, fonts, the line and
// page count, and the parts every page shares (title, period line, footer,
// "Printed on" line, department and employee headings). A page is a scene of
// 850 x 1100 units (Letter at 100 units per inch) whatever the paper; the
// kinds' renderers draw their body on the same scene. The preview dialog
// derives from it; the renderers and tests use it without a dialog.
class ReportPages
{
    Q_DECLARE_TR_FUNCTIONS(TDPreviewDialog)

public:
    ReportPages(int kind, const struct tm &from, const struct tm &to);
    virtual ~ReportPages();

    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    // The four fonts as copies of base, and their metrics.
    void setupFonts(const QFont &base);
    // Line height, scene rectangle and lines per page; a kind's line counter
    // runs after it and may change linesPerPage.
    void startLayout();
    // Pages for a body of lines lines, with room for a blank and the
    // "Printed on" line; at least one page.
    void finishLayout(int lines);
    // One width per model column: column 2 takes what the others leave of
    // the width between the margins, the last column is twice sectionWidth.
    void computeColumnWidths(const QAbstractItemModel *model, int sectionWidth);
    // The first column's width, the unit of the per-employee pages; the
    // table view's default section width when no widths were computed
    // (printing without the preview shown).
    int baseColumnWidth() const;

    void clearScene();
    void drawTitle();
    void drawPeriodLine();
    void drawPageFooter(int page);
    void drawLegendItem(int &x, const QBrush &colour, const QString &text);
    void drawPrintedOn(int y);
    // The frame the page controls show around a page; never printed.
    void addPageFrame();

    QString departmentLabel(const std::string &departmentName) const;
    QString employeeLabel(const std::string &name, const std::string &employeeId) const;
    void drawDepartmentBand(const std::string &departmentName, int width, int y, int line, int firstLine,
                            int endLine);
    void drawEmployeeBand(const std::string &name, const std::string &employeeId, int width, int y, int line,
                          int firstLine, int endLine);

    // Boxes and bands are drawn only in box styles 1 and 3.
    bool drawsBoxes() const { return boxStyle == 1 || boxStyle == 3; }
    int sceneWidth() const { return int(scene.width()); }
    int sceneHeight() const { return int(scene.height()); }
    // text in font and colour, its top-left corner at (x, y).
    void addText(const QString &text, const QFont &font, double x, double y, const QColor &colour = Qt::black);
    // A box outlined in thinPen(), filled with fill.
    void addRect(double x, double y, double width, double height, const QBrush &fill = QBrush());
    void addRect(double x, double y, double width, double height, const QPen &pen, const QBrush &brush);
    void addLine(double x1, double y1, double x2, double y2, const QPen &pen);
    // The pen of the boxes and rules on a page: black, one unit wide,
    // mitred. Printed to PDF, a box in a pen equal to the default QPen() is
    // written as an outline path to be filled (over a hundred bytes, a few
    // hundred boxes a page: compressing them was most of a print's time), a
    // box in this pen as one rectangle. Mitred and bevelled corners of an
    // upright box differ by a tiny triangle.
    static QPen thinPen();
    // The page drawn since the scene was last cleared, on the scene as one
    // item; null before anything is drawn.
    const PageDrawing *pageDrawing() const { return m_drawing; }
    // text in rowFont, cut with an ellipsis at the right to width. Rows
    // repeat their texts (weekdays, dates, times, names) from page to page,
    // so the cut texts are kept.
    QString elidedRowText(const QString &text, int width);

    int linesPerPage = 0;
    int pageCount = 0;
    int leftMargin = 40;
    int rightMargin = 40;
    int topMargin = 60;
    int reservedHeight = 50;
    int bottomMargin = 40;
    int lineSpacing = 15;
    int titleHeight = 60;
    int footerHeight = 60;
    int sceneDpi = 100;
    bool reportEmpty = true;
    double lineHeight = 0;
    QFont titleFont;
    QFont headerFont;
    QFont textFont;
    QFont rowFont;
    QString title;
    QVector<QTextLength> columnWidths;
    QGraphicsScene scene;
    QFontMetrics *titleMetrics = nullptr;
    QFontMetrics *headerMetrics = nullptr;
    QFontMetrics *rowMetrics = nullptr;
    int boxStyle = 1;
    QBrush bandBrush{QColor(235, 235, 235, 255), Qt::SolidPattern};
    int reportKind = 0;
    // Lets the window repaint and take input while pages are drawn.
    mutable EventPump eventPump;
    struct tm fromTime {};
    struct tm toTime {};

private:
    QHash<QPair<int, QString>, QString> m_elidedRowTexts;
    TextLayoutCache m_textLayouts;
    PageDrawing *m_drawing = nullptr;

    PageDrawing &drawing();

    void drawBand(const QString &label, const QBrush &fill, int width, int y, int line, int firstLine,
                  int endLine);
    void deleteMetrics();
};
