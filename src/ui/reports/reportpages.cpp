/*
 * Lays out and draws the parts that every report page shares onto one scene of 850 by 1100 units.
 * setupFonts must run first: it makes the fonts and metrics that titles, bands and cut row texts
 * use. startLayout then sets the line height, the scene rectangle and the lines per page, and
 * finishLayout turns a kind's line count into pages. Every addText, addRect and addLine goes into
 * one PageDrawing item, made on the first draw after clearScene.
 */
#include "ui/reports/reportpages.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QGraphicsRectItem>
#include <QPen>

#include "core/timehelpers.h"
#include "ui/common/tablefont.h"
#include "ui/reports/pagedrawing.h"
#include "ui/reports/reportkind.h"

namespace {

// A Letter sheet at 600 dots per inch; scaled to sceneDpi units per inch.
constexpr double sheetWidthDots = 5100.0;
constexpr double sheetHeightDots = 6600.0;
constexpr double sheetDpi = 600.0;

// The table view's default section width.
constexpr int defaultColumnWidth = 100;

const QString pageDateFormat = QStringLiteral("dd - MMM - yyyy");

QPen linePen(int width)
{
    return QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Copies font at the given size and weight, always clearing underline.
QFont styled(QFont font, int pointSize, bool bold, bool italic = false)
{
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setUnderline(false);
    font.setItalic(italic);
    return font;
}

} // namespace

ReportPages::ReportPages(int kind, const struct tm &from, const struct tm &to)
    : reportKind(kind)
    , fromTime(from)
    , toTime(to)
{
    // A page of a few hundred items is built, shown or printed and thrown
    // away whole: keeping a search index of its items costs more than the
    // plain list it searches then.
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
}

ReportPages::~ReportPages()
{
    deleteMetrics();
    clearScene();
}

void ReportPages::deleteMetrics()
{
    delete titleMetrics;
    delete headerMetrics;
    delete rowMetrics;
    titleMetrics = headerMetrics = rowMetrics = nullptr;
}

void ReportPages::setupFonts(const QFont &base)
{
    titleFont = styled(base, 15, true);
    textFont = styled(base, 11, false);
    textFont.setFamily(QStringLiteral("Arial"));
    headerFont = styled(inTableFamily(base), 8, true);
    rowFont = inTableFamily(base);
    rowFont.setPointSize(8);
    // The kept cut texts and layouts were measured with the old fonts, so they go with the old
    // metrics.
    deleteMetrics();
    m_elidedRowTexts.clear();
    m_textLayouts.clear();
    titleMetrics = new QFontMetrics(titleFont);
    headerMetrics = new QFontMetrics(headerFont);
    rowMetrics = new QFontMetrics(rowFont);
}

void ReportPages::startLayout()
{
    // With the 8-point row font and lineSpacing 15, lineHeight is 23; the sheet scales to 5100 /
    // 600 * 100 = 850 by 1100 units.
    lineHeight = rowFont.pointSize() + lineSpacing;
    scene.setSceneRect(0, 0, sheetWidthDots / sheetDpi * sceneDpi, sheetHeightDots / sheetDpi * sceneDpi);
    // With the default margins this is 1100 - 60 - 50 - 40 - 60 - 60 = 830, and int(830 / 23)
    // gives 36 lines per page.
    const int bodyHeight =
        sceneHeight() - topMargin - reservedHeight - bottomMargin - titleHeight - footerHeight;
    linesPerPage = int(bodyHeight / lineHeight);
}

void ReportPages::finishLayout(int lines)
{
    reportEmpty = lines == 0;
    const int withClosingLines = lines + 2;
    // A layout with no room for a line still reports one page, and the division below is never by
    // zero.
    if (linesPerPage < 1) {
        pageCount = 1;
        return;
    }
    // Rounded up: 70 body lines make 72, exactly 2 pages of 36; 71 make 73 and need 3.
    pageCount = withClosingLines / linesPerPage + (withClosingLines % linesPerPage ? 1 : 0);
}

void ReportPages::computeColumnWidths(const QAbstractItemModel *model, int sectionWidth)
{
    columnWidths.clear();
    if (!model)
        return;
    const int n = model->columnCount();
    for (int s = 0; s < n; ++s) {
        int width = sectionWidth;
        // Five columns of 100 give column 2 850 - 80 - 500 = 270, filling the 770 between the
        // margins; checked first, column 2 takes the rest even when it is last.
        if (s == 2)
            width = sceneWidth() - leftMargin - rightMargin - n * sectionWidth;
        else if (s == n - 1)
            width = 2 * sectionWidth;
        columnWidths.append(QTextLength(QTextLength::FixedLength, width));
    }
}

int ReportPages::baseColumnWidth() const
{
    return columnWidths.isEmpty() ? defaultColumnWidth : qRound(columnWidths.first().rawValue());
}

void ReportPages::clearScene()
{
    // Newest first: the scene drops its last item in constant time, any
    // other by a search through all of them.
    const QList<QGraphicsItem *> items = scene.items(Qt::AscendingOrder);
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        delete *it;
    scene.clear();
    // The drawing item was deleted with the others, so the next draw adds a new one.
    m_drawing = nullptr;
}

PageDrawing &ReportPages::drawing()
{
    // Takes the scene rectangle of this moment, so startLayout must already have set it.
    if (!m_drawing) {
        m_drawing = new PageDrawing(scene.sceneRect(), m_textLayouts);
        scene.addItem(m_drawing);
    }
    return *m_drawing;
}

void ReportPages::addText(const QString &text, const QFont &font, double x, double y, const QColor &colour)
{
    drawing().addText(text, font, QPointF(x, y), colour);
}

QPen ReportPages::thinPen()
{
    return QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

void ReportPages::addRect(double x, double y, double width, double height, const QBrush &fill)
{
    addRect(x, y, width, height, thinPen(), fill);
}

void ReportPages::addRect(double x, double y, double width, double height, const QPen &pen, const QBrush &brush)
{
    drawing().addBox(QRectF(x, y, width, height), pen, brush);
}

void ReportPages::addLine(double x1, double y1, double x2, double y2, const QPen &pen)
{
    drawing().addLine(QLineF(x1, y1, x2, y2), pen);
}

QString ReportPages::elidedRowText(const QString &text, int width)
{
    // A bound on the kept texts; a long report's rows repeat far fewer.
    constexpr qsizetype keptTexts = 20000;
    // Keyed by width too: one text cut to two column widths gives two results.
    const QPair<int, QString> key(width, text);
    const auto found = m_elidedRowTexts.constFind(key);
    if (found != m_elidedRowTexts.constEnd())
        return *found;
    // At the bound the whole set is dropped, not single entries.
    if (m_elidedRowTexts.size() >= keptTexts)
        m_elidedRowTexts.clear();
    const QString elided = rowMetrics->elidedText(text, Qt::ElideRight, width);
    m_elidedRowTexts.insert(key, elided);
    return elided;
}

void ReportPages::drawTitle()
{
    // Nothing is drawn with no title room or before setupFonts made the metrics.
    if (titleHeight < 1 || !titleMetrics)
        return;
    const int fontHeight = titleMetrics->height();
    // Centred: a title 300 units wide starts at 425 - 150 = 275.
    const int x = sceneWidth() / 2 - titleMetrics->horizontalAdvance(title) / 2;
    // Integer halves and thirds: with the defaults and a 20-unit font, 20 + 20 + 23 = 63.
    const double y = topMargin / 3 + (titleHeight / 2 - fontHeight / 2) + lineHeight;
    addText(title, titleFont, x, y);
    if (drawsBoxes())
        addRect(leftMargin, topMargin / 2 + (titleHeight / 2 - fontHeight / 2),
                      sceneWidth() - rightMargin - leftMargin, 3 * lineHeight);
}

void ReportPages::drawPeriodLine()
{
    const QLocale locale = reportLocale();
    QString text;
    // Kinds 0 and 4 show today's date in parentheses; the other kinds show the From and To dates.
    if (reportKind == REPORT_EMPLOYEE_STATUS || reportKind == REPORT_DEFAULT_SHIFT) {
        text = QLatin1Char('(') + locale.toString(QDate::currentDate(), pageDateFormat) + QLatin1Char(')');
    } else {
        text = tr("From: ") + locale.toString(tmToQDateTime(fromTime), pageDateFormat) + tr("     To: ")
            + locale.toString(tmToQDateTime(toTime), pageDateFormat);
    }
    QFont font = textFont;
    font.setPointSize(9);
    const int x = sceneWidth() / 2 - QFontMetrics(font).horizontalAdvance(text) / 2;
    // With the defaults: 60 - 23 - 5 + 60 = 92, lineSpacing / 3 being integer division.
    const double y = titleHeight - lineHeight - lineSpacing / 3 + topMargin;
    addText(text, font, x, y);
}

void ReportPages::drawPageFooter(int page)
{
    // The attendance legend is drawn apart from the footerHeight check below, so it appears even
    // without a footer.
    if (reportKind == REPORT_EMPLOYEE_ATTENDANCE) {
        const double y = int(sceneHeight() - footerHeight - bottomMargin - lineHeight);
        const QFontMetrics metrics(rowFont);
        const QString note = tr("NOTE: ");
        QFont bold = rowFont;
        bold.setBold(true);
        int x = leftMargin - 5;
        addText(note, bold, x, y);
        // Each later item moves by its text width plus a line, on top of drawLegendItem's half
        // line.
        x = int(x + metrics.horizontalAdvance(note) + lineHeight / 2);
        const struct {
            QColor colour;
            QString text;
        } entries[] = {{QColor(0, 0, 0), tr("Normal")},
                       {QColor(170, 0, 0), tr("Invalid")},
                       {QColor(154, 151, 14), tr("Not assigned")},
                       {QColor(0, 85, 255), tr("Edited by Administrator")}};
        for (const auto &entry : entries) {
            drawLegendItem(x, QBrush(entry.colour, Qt::SolidPattern), entry.text);
            x = int(x + metrics.horizontalAdvance(entry.text) + lineHeight);
        }
    }
    if (footerHeight < 1)
        return;
    const int y = sceneHeight() - footerHeight - bottomMargin;
    addLine(leftMargin, y, sceneWidth() - rightMargin, y, thinPen());
    const int textY = y + lineSpacing / 3;
    addText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")), textFont, leftMargin - 5, textY);
    // Before finishLayout has run, pageCount is 0 and the footer reads Page: 1 of 1.
    const int shownCount = pageCount == 0 ? 1 : pageCount;
    const int shownPage = pageCount == 0 ? 1 : page;
    const QString pageText = tr("Page: %1 of %2").arg(shownPage).arg(shownCount);
    const int x = sceneWidth() - rightMargin - QFontMetrics(textFont).horizontalAdvance(pageText) - 3;
    addText(pageText, textFont, x, textY);
}

void ReportPages::drawLegendItem(int &x, const QBrush &colour, const QString &text)
{
    const double y = sceneHeight() - footerHeight - bottomMargin - lineHeight;
    // The swatch is a borderless square of half a line, five units below the text top.
    if (drawsBoxes())
        addRect(x, int(y) + 5, lineHeight / 2, lineHeight / 2, QPen(Qt::NoPen), colour);
    // x moves past the swatch even when none was drawn, so text stands alike in every box style.
    x = int(x + lineHeight / 2);
    QFont italic = rowFont;
    italic.setItalic(true);
    addText(text, italic, x, y);
}

void ReportPages::drawPrintedOn(int y)
{
    const QString text = tr("Printed on ")
        + reportLocale().toString(QDateTime::currentDateTime(), QStringLiteral("MMM dd yyyy hh:mm:ss AP"));
    addText(text, styled(headerFont, 9, false, true), leftMargin - 5, y);
}

void ReportPages::addPageFrame()
{
    // Added to the scene itself, not the page drawing; clearScene removes it with the rest.
    scene.addRect(0, 20, scene.width(), scene.height() - 40, linePen(2), Qt::NoBrush);
}

QString ReportPages::departmentLabel(const std::string &departmentName) const
{
    const QString name = departmentName == "Other" ? tr("Others") : QString::fromStdString(departmentName);
    return tr("Department: ") + name;
}

QString ReportPages::employeeLabel(const std::string &name, const std::string &employeeId) const
{
    return tr("Employee: ") + QString::fromStdString(name) + QStringLiteral(" (")
        + QString::fromStdString(employeeId) + QLatin1Char(')');
}

void ReportPages::drawDepartmentBand(const std::string &departmentName, int width, int y, int line,
                                     int firstLine, int endLine)
{
    drawBand(departmentLabel(departmentName), QBrush(QColor(170, 255, 255), Qt::SolidPattern), width, y, line,
             firstLine, endLine);
}

void ReportPages::drawEmployeeBand(const std::string &name, const std::string &employeeId, int width, int y,
                                   int line, int firstLine, int endLine)
{
    drawBand(employeeLabel(name, employeeId), Qt::NoBrush, width, y, line, firstLine, endLine);
}

void ReportPages::drawBand(const QString &label, const QBrush &fill, int width, int y, int line,
                           int firstLine, int endLine)
{
    // Only a band whose line falls in [firstLine, endLine), the page being drawn, is drawn.
    if (line < firstLine || line >= endLine || !headerMetrics)
        return;
    if (drawsBoxes())
        addRect(leftMargin, y, width, lineHeight, fill);
    addText(headerMetrics->elidedText(label, Qt::ElideRight, width - 8), headerFont, leftMargin, y);
}
