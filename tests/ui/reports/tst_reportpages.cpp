/*
 * Qt Test suite for report page layout and printing. Most tests build a Pages object and may give
 * it a status-like model and column widths. They call finishLayout with a body line count, then
 * draw into its scene and check text items and rectangles by exact position. Other tests call free
 * helpers directly: the order pages print in for a range, copies, collation and reversal, and the
 * paper size chosen for a territory. The last test prints two pages of a three-page report to a
 * PDF in a temporary folder and counts the pages written.
 */
#include <functional>
#include <vector>

#include <QApplication>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include "pagescene.h"
#include "tmfields.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/reportpages.h"
#include "ui/reports/reportprinting.h"
#include "ui/reports/statusreport.h"

namespace {

// A status-like table of rows rows: Index, ID, Full Name, Status, Date/Time.
std::unique_ptr<QStandardItemModel> statusTable(int rows)
{
    // Each cell is a new item handed to the model. Row r shows r+1 as its index and an ID padded
    // to four digits, so row 0 gives "1" and "E0001". The Status and Date/Time cells are fixed.
    auto model = std::make_unique<QStandardItemModel>(rows, 5);
    model->setHorizontalHeaderLabels({"Index", "ID", "Full Name", "Status", "Date/Time"});
    for (int r = 0; r < rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("E%1").arg(r + 1, 4, 10, QLatin1Char('0'))));
        model->setItem(r, 2, new QStandardItem(QStringLiteral("Name %1").arg(r + 1)));
        model->setItem(r, 3, new QStandardItem(QStringLiteral("In")));
        model->setItem(r, 4, new QStandardItem(QStringLiteral("-")));
    }
    return model;
}

// Pages of a kind laid out as the preview does, for a body of lines lines.
struct Pages : ReportPages
{
    // The period runs from 1 March 2015 to 31 March 2015 23:59:59, which periodLine expects to see
    // printed. Fonts are set and the layout started here, so every test begins from the same
    // state.
    explicit Pages(int kind = REPORT_EMPLOYEE_STATUS)
        : ReportPages(kind, makeTm(2015, 3, 1), makeTm(2015, 3, 31, 23, 59, 59))
    {
        setupFonts(QApplication::font());
        startLayout();
    }
};

QList<SceneText> textItems(const QGraphicsScene &scene)
{
    return sceneTexts(scene);
}

std::optional<SceneText> textStartingWith(const QGraphicsScene &scene, const QString &start)
{
    return sceneTextStartingWith(scene, start);
}

// The y of every text item in column x, top to bottom.
QList<double> rowsAtX(QGraphicsScene &scene, double x)
{
    // Only items placed at exactly this x are counted. Sorting makes the result independent of the
    // order the scene returns items in.
    QList<double> ys;
    for (const SceneText &text : textItems(scene))
        if (text.pos.x() == x)
            ys << text.pos.y();
    std::sort(ys.begin(), ys.end());
    return ys;
}

int countPdfPages(const QByteArray &pdf)
{
    // Matches "/Type /Page" followed by any character but 's', so the "/Type /Pages" tree node is
    // not counted and each page object counts once.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

} // namespace

class ReportPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultLayout();
    void pageCount_data();
    void pageCount();
    void columnWidths();
    void statusRowsAndPrintedOn();
    void fullPagePutsPrintedOnNextPage();
    void periodLine_data();
    void periodLine();
    void legendOnlyOnAttendancePages();
    void footerPageNumber();
    void headings();
    void printedPageOrder_data();
    void printedPageOrder();
    void paperForTerritory_data();
    void paperForTerritory();
    void printsToPdf();
};

void ReportPagesTest::defaultLayout()
{
    Pages pages;
    // The scene is the 850 by 1100 page, and the body holds 36 lines of 23 units.
    QCOMPARE(pages.lineHeight, 23.0);
    QCOMPARE(pages.scene.sceneRect(), QRectF(0, 0, 850, 1100));
    QCOMPARE(pages.linesPerPage, 36);
}

void ReportPagesTest::pageCount_data()
{
    // Around the capacity of a page, as the layout computes it; two lines
    // beyond the body hold a blank and the "Printed on" line.
    const int perPage = Pages().linesPerPage;
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("empty");
    // An empty body still gives one page, flagged empty. With 36 lines per page, 34 lines plus the
    // blank and "Printed on" fill exactly 36, while 35 lines need 37 and spill onto a second page.
    QTest::newRow("empty") << 0 << 1 << true;
    QTest::newRow("one line") << 1 << 1 << false;
    QTest::newRow("page minus two") << perPage - 2 << 1 << false;
    QTest::newRow("page minus one") << perPage - 1 << 2 << false;
    QTest::newRow("a full page") << perPage << 2 << false;
    QTest::newRow("two pages minus two") << 2 * perPage - 2 << 2 << false;
    QTest::newRow("two pages minus one") << 2 * perPage - 1 << 3 << false;
}

void ReportPagesTest::pageCount()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    QFETCH(bool, empty);
    Pages layout;
    layout.finishLayout(lines);
    QCOMPARE(layout.pageCount, pages);
    QCOMPARE(layout.reportEmpty, empty);
}

void ReportPagesTest::columnWidths()
{
    Pages pages;
    const auto model = statusTable(1);
    // The widths compared are 100, 100, 270, 100, 200, so Full Name and Date/Time get wider
    // columns than the other three. A null model leaves the list empty.
    pages.computeColumnWidths(model.get(), 100);
    QList<double> widths;
    for (const QTextLength &length : pages.columnWidths)
        widths << length.rawValue();
    QCOMPARE(widths, (QList<double>{100, 100, 270, 100, 200}));
    pages.computeColumnWidths(nullptr, 100);
    QVERIFY(pages.columnWidths.isEmpty());
}

void ReportPagesTest::statusRowsAndPrintedOn()
{
    Pages pages;
    const auto model = statusTable(10);
    pages.computeColumnWidths(model.get(), 100);
    pages.finishLayout(model->rowCount());
    drawStatusPage(pages, *model, 1);

    // The Index column: the header, then ten rows 23 units apart from 166.
    QList<double> expected{136.5};
    // The header sits at 136.5 and the rows at 166, 189 … 373. The blank line follows at 396, and
    // "Printed on" at 396 + 23 = 419.
    for (int j = 0; j < 10; ++j)
        expected << 166 + 23 * j;
    QCOMPARE(rowsAtX(pages.scene, 40), expected);
    const std::optional<SceneText> printedOn = textStartingWith(pages.scene, "Printed on ");
    QVERIFY(printedOn);
    QCOMPARE(printedOn->pos, QPointF(35, 419));

    // Rows 1, 3, 5 ... are shaded, the others not; one box per cell.
    int shaded = 0;
    int plain = 0;
    for (const SceneRect &box : sceneRects(pages.scene)) {
        if (box.rect.height() != 23)
            continue;
        // Subtracting 165 and dividing by 23 maps a box top back to its row index j, with the int
        // conversion truncating. Row j = 0, shown as index 1, must carry bandBrush.
        const int j = int((box.rect.y() - (166 + 4 - 5)) / 23);
        QCOMPARE(box.brush == pages.bandBrush, j % 2 == 0);
        (j % 2 == 0 ? shaded : plain)++;
    }
    // Five banded rows times five columns, and the same for the plain rows.
    QCOMPARE(shaded, 5 * 5);
    QCOMPARE(plain, 5 * 5);
    // A shaded row's text lies above its box, not under it.
    QVERIFY(textDrawnLastAt(pages.scene, QPointF(40, 166), QPointF(42, 166 + 5)));
}

void ReportPagesTest::fullPagePutsPrintedOnNextPage()
{
    Pages pages;
    const int perPage = pages.linesPerPage;
    // 40 rows: page one holds 36 rows plus the header, so 37 items sit at x 40 and there is no
    // "Printed on". Page two holds rows 37 to 40, then the blank line, then "Printed on" at 166 +
    // 4·23 + 23 = 281.
    const auto model = statusTable(perPage + 4);
    pages.computeColumnWidths(model.get(), 100);
    pages.finishLayout(model->rowCount());
    QCOMPARE(pages.pageCount, 2);

    drawStatusPage(pages, *model, 1);
    QCOMPARE(rowsAtX(pages.scene, 40).size(), perPage + 1);
    QVERIFY(!textStartingWith(pages.scene, "Printed on "));

    pages.clearScene();
    drawStatusPage(pages, *model, 2);
    // Numbering runs on across pages.
    QVERIFY(textStartingWith(pages.scene, QString::number(perPage + 1)));
    QCOMPARE(textStartingWith(pages.scene, "Printed on ")->pos.y(), 166.0 + 4 * 23 + 23);

    // A name wider than its column is cut with an ellipsis on the page.
    model->setItem(0, 2, new QStandardItem(QString(200, QLatin1Char('W'))));
    pages.clearScene();
    drawStatusPage(pages, *model, 1);
    const std::optional<SceneText> name = textStartingWith(pages.scene, "WWW");
    QVERIFY(name);
    QVERIFY(name->text.endsWith(QChar(0x2026)));
    // The cut name must fit the 270-unit Full Name column less 8 units.
    QVERIFY(pages.rowMetrics->horizontalAdvance(name->text) <= 270 - 8);
}

void ReportPagesTest::periodLine_data()
{
    // Today's date is formatted at run time, because the status and default shift kinds print it.
    // The attendance kinds print the fixed From/To period instead.
    const QString today = QDate::currentDate().toString("(dd - MMM - yyyy)");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("status") << int(REPORT_EMPLOYEE_STATUS) << today;
    QTest::newRow("default shift") << int(REPORT_DEFAULT_SHIFT) << today;
    QTest::newRow("attendance") << int(REPORT_EMPLOYEE_ATTENDANCE)
                                << "From: 01 - Mar - 2015     To: 31 - Mar - 2015";
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR)
                                        << "From: 01 - Mar - 2015     To: 31 - Mar - 2015";
}

void ReportPagesTest::periodLine()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    Pages pages(kind);
    pages.drawPeriodLine();
    const auto texts = textItems(pages.scene);
    // The period line is the only item drawn, at y 92.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.front().text, text);
    QCOMPARE(texts.front().pos.y(), 92.0);
}

void ReportPagesTest::legendOnlyOnAttendancePages()
{
    // Walks every kind from status to shift working hour by integer steps. Only the attendance
    // kind shows the legend, whose entries share y 977.
    for (int kind = REPORT_EMPLOYEE_STATUS; kind <= REPORT_SHIFT_WORKING_HOUR; ++kind) {
        Pages pages(kind);
        pages.finishLayout(1);
        pages.drawPageFooter(1);
        const bool hasLegend = textStartingWith(pages.scene, "NOTE: ").has_value();
        QCOMPARE(hasLegend, kind == REPORT_EMPLOYEE_ATTENDANCE);
        if (hasLegend) {
            for (const char *entry : {"Normal", "Invalid", "Not assigned", "Edited by Administrator"})
                QCOMPARE(textStartingWith(pages.scene, entry)->pos.y(), 977.0);
        }
    }
}

void ReportPagesTest::footerPageNumber()
{
    Pages pages;
    // 100 body lines plus the blank and "Printed on" make 102 lines, which need three pages of 36.
    // The page number is right-aligned, so its x is 850 − 40 − 3 minus its width in textFont.
    pages.finishLayout(100);
    pages.drawPageFooter(2);
    const std::optional<SceneText> number = textStartingWith(pages.scene, "Page: ");
    QVERIFY(number);
    QCOMPARE(number->text, QString("Page: 2 of 3"));
    QCOMPARE(number->pos.y(), 1005.0);
    QCOMPARE(number->pos.x(), 850.0 - 40 - 3 - QFontMetrics(pages.textFont).horizontalAdvance(number->text));
    QVERIFY(textStartingWith(pages.scene, QDate::currentDate().toString("MM/dd/yyyy")));
}

void ReportPagesTest::headings()
{
    Pages pages(REPORT_EMPLOYEE_ATTENDANCE);
    // "Other" and "Others" both become "Others"; any other name passes through.
    QCOMPARE(pages.departmentLabel("Other"), QString("Department: Others"));
    QCOMPARE(pages.departmentLabel("Others"), QString("Department: Others"));
    QCOMPARE(pages.departmentLabel("Sales"), QString("Department: Sales"));
    QCOMPARE(pages.employeeLabel("Ada Lovelace", "E7"), QString("Employee: Ada Lovelace (E7)"));

    // Outside firstLine..endLine nothing is drawn.
    pages.drawDepartmentBand("Sales", 770, 166, 36, 0, 36);
    QVERIFY(pages.scene.items().isEmpty());

    // A 300-character name is cut with an ellipsis. The label still starts at the band's left
    // edge, x 40.
    pages.drawEmployeeBand(std::string(300, 'N'), "E7", 200, 166, 3, 0, 36);
    const std::optional<SceneText> label = textStartingWith(pages.scene, "Employee: ");
    QVERIFY(label);
    QVERIFY(label->text.endsWith(QChar(0x2026)));
    QCOMPARE(label->pos, QPointF(40, 166));
    pages.drawDepartmentBand("Sales", 770, 189, 4, 0, 36);
    bool cyanBand = false;
    for (const SceneRect &box : sceneRects(pages.scene))
        cyanBand |= box.brush.color() == QColor(170, 255, 255) && box.rect == QRectF(40, 189, 770, 23);
    QVERIFY(cyanBand);
}

void ReportPagesTest::printedPageOrder_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<std::vector<int>>("order");
    // First and last of 0 mean all four pages. Collate repeats each page once per copy; otherwise
    // the whole range repeats. Reverse flips the page order within each copy.
    QTest::newRow("all pages") << 0 << 0 << 1 << false << false << std::vector<int>{1, 2, 3, 4};
    QTest::newRow("range") << 2 << 3 << 1 << false << false << std::vector<int>{2, 3};
    QTest::newRow("range reversed") << 2 << 3 << 1 << false << true << std::vector<int>{3, 2};
    QTest::newRow("all reversed") << 0 << 0 << 1 << false << true << std::vector<int>{4, 3, 2, 1};
    QTest::newRow("two copies collated") << 1 << 2 << 2 << true << false << std::vector<int>{1, 1, 2, 2};
    QTest::newRow("two copies not collated") << 1 << 2 << 2 << false << false << std::vector<int>{1, 2, 1, 2};
    QTest::newRow("copies reversed") << 1 << 2 << 2 << false << true << std::vector<int>{2, 1, 2, 1};
    QTest::newRow("one page") << 3 << 3 << 1 << false << false << std::vector<int>{3};
}

void ReportPagesTest::printedPageOrder()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(std::vector<int>, order);
    QCOMPARE(::printedPageOrder(first, last, 4, copies, collate, reverse), order);
}

void ReportPagesTest::paperForTerritory_data()
{
    QTest::addColumn<QLocale::Territory>("territory");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    // Canada, the United States and no territory map to Letter; Germany and Japan map to A4.
    QTest::newRow("Canada") << QLocale::Canada << QPageSize::Letter;
    QTest::newRow("United States") << QLocale::UnitedStates << QPageSize::Letter;
    QTest::newRow("no territory") << QLocale::AnyTerritory << QPageSize::Letter;
    QTest::newRow("Germany") << QLocale::Germany << QPageSize::A4;
    QTest::newRow("Japan") << QLocale::Japan << QPageSize::A4;
}

void ReportPagesTest::paperForTerritory()
{
    QFETCH(QLocale::Territory, territory);
    QFETCH(QPageSize::PageSizeId, paper);
    QCOMPARE(::paperForTerritory(territory), paper);
}

void ReportPagesTest::printsToPdf()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Pages pages;
    const auto model = statusTable(80);
    pages.computeColumnWidths(model.get(), 100);
    pages.finishLayout(model->rowCount());
    // 80 rows plus two lines need 82 lines, which is three pages of 36.
    QCOMPARE(pages.pageCount, 3);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("report.pdf"));
    // Printing pages 2 to 3 last-first makes the callback run for page 3 and then page 2. It
    // clears the scene and redraws before each page, and printScenePages returns the two pages
    // printed.
    printer.setFromTo(2, 3);
    printer.setPageOrder(QPrinter::LastPageFirst);
    std::vector<int> painted;
    const int printed = printScenePages(printer, pages.scene, pages.pageCount, [&](int page) {
        painted.push_back(page);
        pages.clearScene();
        drawStatusPage(pages, *model, page);
    });
    QCOMPARE(printed, 2);
    QCOMPARE(painted, (std::vector<int>{3, 2}));
    QFile pdf(folder.filePath("report.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(countPdfPages(pdf.readAll()), 2);
}

QTEST_MAIN(ReportPagesTest)
#include "tst_reportpages.moc"
