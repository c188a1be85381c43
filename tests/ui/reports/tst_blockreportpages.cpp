/*
 * Checks the employee-block report kinds (schedule, default shift, absence, late comer, early out
 * and shift working hour) and the working-hour report on a bare ReportPages, without a dialog.
 * ReportBlockLayout assigns report lines to blocks from each report's department name and row
 * count, EmployeeBlockScheme gives a kind's columns and header lines, and drawEmployeeBlockPage or
 * drawWorkingHourPage paints one page's window of lines into the scene. BlockDriver keeps headers
 * and models side by side by index and needs layout before paint. Texts and boxes are then found
 * by the y that pageLineY gives a report line.
 */
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "core/settings.h"
#include "pagescene.h"
#include "services/absencereport.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/schedulereport.h"
#include "services/shiftworkinghourreport.h"
#include "services/workinghourreport.h"
#include "tmfields.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/employeeblockscheme.h"
#include "ui/reports/reportblocklayout.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/reportpages.h"
#include "ui/reports/workinghourlegend.h"
#include "ui/reports/workinghourpage.h"

namespace {

// March 2023 as the reporting range.
const struct tm march = makeTm(2023, 3, 1);
const struct tm endOfMarch = makeTm(2023, 3, 31, 23, 59, 59);

// Holds overtimeType at the given value for its scope, setting and restoring it under
// settingsMutex.
class ScopedOvertimeType
{
public:
    explicit ScopedOvertimeType(int type)
    {
        std::lock_guard lock(settingsMutex());
        m_previous = overtimeType;
        overtimeType = type;
    }
    ~ScopedOvertimeType()
    {
        std::lock_guard lock(settingsMutex());
        overtimeType = m_previous;
    }

private:
    int m_previous = 0;
};

// One row per day from 1 March, each with its own shift name and an 08:00 to 17:00 shift whose
// date part is fixed.
ScheduleReport scheduleReport(int rows)
{
    ScheduleReport report;
    for (int i = 0; i < rows; ++i) {
        ScheduleRow row;
        row.Date = makeTm(2023, 3, 1 + i);
        row.ShiftName = "Shift " + std::to_string(i);
        row.StartShift = makeTm(2000, 1, 1, 8, 0);
        row.EndShift = makeTm(2000, 1, 1, 17, 0);
        report.Rows.push_back(row);
    }
    return report;
}

// A table of kind with rows rows.
std::unique_ptr<CustomModel> blockModel(int kind, int rows)
{
    auto model = std::make_unique<CustomModel>(nullptr, -1, kind, nullptr, nullptr);
    // Each kind is filled through its own setter; every other kind, the schedule one included,
    // gets a schedule report.
    switch (kind) {
    case REPORT_DEFAULT_SHIFT: {
        DefaultShiftReport report;
        for (int i = 0; i < rows; ++i) {
            EmployeeShift row;
            row.DayOfWeek = 1 + i % 7;
            row.ShiftName = "Shift " + std::to_string(i);
            report.Shifts.push_back(row);
        }
        model->setDefaultShiftReport(report);
        break;
    }
    case REPORT_ABSENCE: {
        AbsenceReport report;
        // Absence rows are taken from a schedule report of the same size.
        report.Rows = scheduleReport(rows).Rows;
        model->setAbsenceReport(report);
        break;
    }
    // Late comer and early out share one event list, an 08:10 event on each day.
    case REPORT_LATE_COMER:
    case REPORT_EARLY_OUT: {
        IncorrectEventReport report;
        for (int i = 0; i < rows; ++i) {
            MatchedEvent event;
            event.EventTime = makeTm(2023, 3, 1 + i, 8, 10);
            event.ShiftName = "Shift " + std::to_string(i);
            report.Events.push_back(event);
        }
        model->setIncorrectEventReport(report);
        break;
    }
    case REPORT_SHIFT_WORKING_HOUR: {
        ShiftWorkingHourReport report(std::vector<Shift>{});
        for (int i = 0; i < rows; ++i)
            report.HoursByShift["Shift " + std::to_string(10 + i)] = 100 * i;
        model->setShiftWorkingHourReport(report);
        break;
    }
    default:
        model->setScheduleReport(scheduleReport(rows));
        break;
    }
    return model;
}

// The block scheme of one kind on a bare page machine with a fixed number
// of lines per page.
class BlockDriver
{
public:
    // The scheme is chosen from the kind; linesPerPage is set after startLayout so the fixed count
    // is the one finishLayout and paint use.
    BlockDriver(int kind, int linesPerPage)
        : pages(kind, march, endOfMarch)
        , scheme(employeeBlockScheme(kind))
        , kind(kind)
    {
        pages.setupFonts(QFont());
        pages.startLayout();
        pages.linesPerPage = linesPerPage;
    }

    // headers and models grow together, so index i means the same employee in both.
    void add(const std::string &id, const std::string &department, int rows)
    {
        ReportHeader header;
        header.EmployeeID = id;
        header.EmployeeName = "Name " + id;
        header.DeptName = department;
        headers.push_back(header);
        models.push_back(blockModel(kind, rows));
    }

    void layout()
    {
        // build reads department names and row counts by index through the callbacks, shaped by
        // the scheme; finishLayout then fixes the page count from the line total.
        blocks.build(
            headers.size(), scheme.shape(), [this](std::size_t i) { return headers[i].DeptName; },
            [this](std::size_t i) { return models[i]->rowCount(); });
        pages.finishLayout(blocks.lineCount());
    }

    void paint(int page)
    {
        pages.clearScene();
        EmployeeBlockSource source;
        source.reports = headers.size();
        // Every model already exists, so the source hands out the owned ones by index and nothing
        // is created while drawing.
        source.headerOf = [this](std::size_t i) -> const ReportHeader & { return headers[i]; };
        source.modelFor = [this](std::size_t i) -> const QAbstractItemModel * { return models[i].get(); };
        // The window starts at line (page - 1) * linesPerPage and ends at page * linesPerPage.
        drawEmployeeBlockPage(pages, scheme, blocks, source, (page - 1) * pages.linesPerPage, page,
                              page * pages.linesPerPage);
    }

    // textsAt and rectsAt find items at exactly the y pageLineY gives a line on a page.
    int y(int line, int page) const { return pageLineY(pages, line, page); }
    QStringList textsAt(int line, int page) const { return sceneTextsAt(pages.scene, y(line, page)); }
    QList<SceneRect> rectsAt(int line, int page) const { return sceneRectsAt(pages.scene, y(line, page)); }

    ReportPages pages;
    EmployeeBlockScheme scheme;
    int kind = 0;
    std::vector<ReportHeader> headers;
    std::vector<std::unique_ptr<CustomModel>> models;
    ReportBlockLayout blocks;
};

// Box widths in the order given.
QList<double> widths(const QList<SceneRect> &rects)
{
    QList<double> found;
    for (const SceneRect &r : rects)
        found << r.rect.width();
    return found;
}

// Two equal days and two absence kinds, Sick paid 400 hundredths and Training nothing.
WorkingHourReport workingHourReport(const std::string &id, const std::string &department)
{
    WorkingHourReport report(std::vector<Exception>{});
    report.EmployeeID = id;
    report.EmployeeName = "Name " + id;
    report.DeptName = department;
    WorkingHourRow day;
    day.WorkingHours = 800;
    day.ExceptionWorkingHours = 50;
    day.PaidHours = 850;
    day.OvertimeHours = 25;
    report.Rows = {day, day};
    report.ExceptionHours = {{"Sick", 400}, {"Training", 0}};
    report.TotalExceptionPaidHours = 400;
    return report;
}

} // namespace

class BlockReportPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void blockStarts_data();
    void blockStarts();
    void blockGeometry_data();
    void blockGeometry();
    void blockCrossingAPage_data();
    void blockCrossingAPage();
    void headerTextPlacement_data();
    void headerTextPlacement();
    void emptyListDrawsNothing();

    void legendSums_data();
    void legendSums();
    void workingHourBlock_data();
    void workingHourBlock();
    void workingHourBlockCrossingAPage();
};

void BlockReportPagesTest::blockStarts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("starts");
    // Schedule, grouped: two header lines a block, so the second starts at 2 + 3 + 1 = 6 and the
    // third, Works' heading line, at 4 + 5 + 1 = 10; the total is 6 + 6 + 2 = 14.
    QTest::addColumn<int>("lines");
    // Block i starts at i x blockHeaderLines + earlier rows + earlier
    // department lines.
    QTest::newRow("schedule, grouped") << int(REPORT_EMPLOYEE_SCHEDULE) << QStringList{"Sales", "", "Works"}
                                       << QList<int>{3, 2, 1} << QList<int>{0, 6, 10} << 14;
    // Without headings the second starts at 2 + 1 = 3 and both take 2 * 2 + 5 = 9.
    QTest::newRow("schedule, no headings") << int(REPORT_EMPLOYEE_SCHEDULE) << QStringList{"", ""}
                                           << QList<int>{1, 4} << QList<int>{0, 3} << 9;
    // Default shift has the schedule's shape, so the same starts and total.
    QTest::newRow("default shift") << int(REPORT_DEFAULT_SHIFT) << QStringList{"Sales", "", "Works"}
                                   << QList<int>{3, 2, 1} << QList<int>{0, 6, 10} << 14;
    // With a summary line a block has three lines besides its rows.
    QTest::newRow("absence") << int(REPORT_ABSENCE) << QStringList{"Sales", "", "Works"} << QList<int>{3, 2, 1}
                             << QList<int>{0, 7, 12} << 17;
    // Absence above has three lines a block: 3 + 3 + 1 = 7, 6 + 5 + 1 = 12, total 9 + 6 + 2 = 17.
    // Here only the second has a heading: 3 + 2 = 5, total 6 + 4 + 1 = 11.
    QTest::newRow("late comer") << int(REPORT_LATE_COMER) << QStringList{"", "Works"} << QList<int>{2, 2}
                                << QList<int>{0, 5} << 11;
    // 3 + 1 + 1 = 5 for the second, total 6 + 2 + 1 = 9.
    QTest::newRow("early out") << int(REPORT_EARLY_OUT) << QStringList{"Sales", ""} << QList<int>{1, 1}
                               << QList<int>{0, 5} << 9;
    // Two header lines, like the schedule.
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << QStringList{"Sales", "", "Works"}
                                        << QList<int>{3, 2, 1} << QList<int>{0, 6, 10} << 14;
}

void BlockReportPagesTest::blockStarts()
{
    QFETCH(int, kind);
    QFETCH(QStringList, departments);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, starts);
    QFETCH(int, lines);
    BlockDriver driver(kind, 100);
    for (int i = 0; i < departments.size(); ++i)
        driver.add("E" + std::to_string(i), departments[i].toStdString(), rows[i]);
    driver.layout();
    QCOMPARE(driver.blocks.lineCount(), lines);
    QList<int> found;
    for (const ReportBlock &block : driver.blocks.blocks())
        found << block.firstLine;
    QCOMPARE(found, starts);

    driver.paint(1);
    for (int i = 0; i < departments.size(); ++i) {
        const ReportBlock &block = driver.blocks.blocks().at(std::size_t(i));
        const QString employee = QString("Employee: Name E%1 (E%1)").arg(i);
        // Each employee line holds only the employee text, and a heading line only its department.
        QCOMPARE(driver.textsAt(block.employeeLine, 1), QStringList{employee});
        if (!departments[i].isEmpty())
            QCOMPARE(driver.textsAt(block.firstLine, 1), QStringList{"Department: " + departments[i]});
        // The header line draws one text per scheme column.
        QCOMPARE(driver.textsAt(block.headerLine(), 1).size(), driver.scheme.columns);
    }
    // Printed on comes after one blank line past the last report line.
    QCOMPARE(printedOnY(driver.pages.scene), double(driver.y(lines + 1, 1)));
}

void BlockReportPagesTest::blockGeometry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("summary");
    // Base width 100, 770 units between the margins.
    QTest::newRow("schedule") << int(REPORT_EMPLOYEE_SCHEDULE) << 6 << 100 << 270 << QString();
    // 770 - 3 * 175 = 245, the same for absence.
    QTest::newRow("default shift") << int(REPORT_DEFAULT_SHIFT) << 4 << 175 << 245 << QString();
    QTest::newRow("absence") << int(REPORT_ABSENCE) << 4 << 175 << 245 << "Total missing day(s): ";
    // 770 - 4 * 150 = 170, the same for early out.
    QTest::newRow("late comer") << int(REPORT_LATE_COMER) << 5 << 150 << 170 << "Times of late comer: ";
    QTest::newRow("early out") << int(REPORT_EARLY_OUT) << 5 << 150 << 170 << "Times of early out: ";
    // 770 - 400 = 370.
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << 2 << 400 << 370 << QString();
}

void BlockReportPagesTest::blockGeometry()
{
    QFETCH(int, kind);
    QFETCH(int, columns);
    QFETCH(int, w);
    QFETCH(int, last);
    QFETCH(QString, summary);
    BlockDriver driver(kind, 100);
    driver.add("E1", "Sales", 3);
    // Column widths from base 100 are computed before layout and paint.
    driver.pages.computeColumnWidths(driver.models.front().get(), 100);
    driver.layout();
    QCOMPARE(driver.scheme.columns, columns);
    driver.paint(1);

    // Lines: department 0, employee 1, column headers 2, rows 3-5.
    const double x0 = driver.pages.leftMargin;
    const QList<SceneRect> headerBoxes = driver.rectsAt(2, 1);
    // All but the last header box are w wide; the last takes what is left of 770.
    QList<double> headerWidths(columns - 1, w);
    headerWidths << 770 - (columns - 1) * w;
    QCOMPARE(widths(headerBoxes), headerWidths);
    QCOMPARE(headerBoxes.front().rect.x(), x0);
    QCOMPARE(headerBoxes.back().rect.right(), x0 + 770);

    for (int r = 0; r < 3; ++r) {
        const QList<SceneRect> cells = driver.rectsAt(3 + r, 1);
        QCOMPARE(cells.size(), columns);
        QCOMPARE(cells.back().rect.width(), double(last));
        // The second cell starts one column width right of the margin.
        QCOMPARE(cells.at(1).rect.x(), x0 + w);
        // The first row of a block is plain, the second shaded.
        QCOMPARE(cells.front().brush.style(), r % 2 == 1 ? Qt::SolidPattern : Qt::NoBrush);
    }
    // The drawn cell text is the model's own data for that cell.
    QCOMPARE(driver.textsAt(3, 1).at(1), driver.models.front()->data(driver.models.front()->index(0, 1)).toString());

    // The summary line right after the rows, boxed over the whole width.
    if (summary.isEmpty()) {
        QVERIFY(driver.textsAt(6, 1).isEmpty());
        QCOMPARE(printedOnY(driver.pages.scene), double(driver.y(7, 1)));
    } else {
        // The summary counts the block's three rows and is a single box 770 wide; Printed on moves
        // down one line.
        QCOMPARE(driver.textsAt(6, 1), QStringList{summary + "3"});
        QCOMPARE(widths(driver.rectsAt(6, 1)), QList<double>{770});
        QCOMPARE(printedOnY(driver.pages.scene), double(driver.y(8, 1)));
    }
}

void BlockReportPagesTest::blockCrossingAPage_data()
{
    QTest::addColumn<int>("kind");
    // Data rows are tagged by the kind's number.
    for (const int kind : {REPORT_EMPLOYEE_SCHEDULE, REPORT_DEFAULT_SHIFT, REPORT_ABSENCE, REPORT_LATE_COMER,
                           REPORT_EARLY_OUT, REPORT_SHIFT_WORKING_HOUR})
        QTest::newRow(qPrintable(QString::number(kind))) << kind;
}

void BlockReportPagesTest::blockCrossingAPage()
{
    QFETCH(int, kind);
    // Lines: department 0, employee 1, headers 2, rows 3-10 (and the summary
    // 11); six lines a page.
    BlockDriver driver(kind, 6);
    driver.add("E1", "Sales", 8);
    driver.layout();
    // Three header lines mean a summary line, making 12 lines instead of 11.
    const bool summary = driver.scheme.blockHeaderLines == 3;
    const int lines = summary ? 12 : 11;
    QCOMPARE(driver.blocks.lineCount(), lines);
    // Two more lines for the blank and Printed on, rounded up to whole six-line pages: (11 + 2 +
    // 5) / 6 = 3 and (12 + 2 + 5) / 6 = 3.
    QCOMPARE(driver.pages.pageCount, (lines + 2 + 5) / 6);

    driver.paint(1);
    QCOMPARE(driver.textsAt(0, 1), QStringList{"Department: Sales"});
    QCOMPARE(driver.textsAt(1, 1), QStringList{"Employee: Name E1 (E1)"});
    QCOMPARE(driver.textsAt(5, 1).size(), driver.scheme.columns);
    QVERIFY(driver.textsAt(6, 1).isEmpty());
    // -1 from printedOnY means no Printed on text on this page.
    QCOMPARE(printedOnY(driver.pages.scene), -1.0);

    driver.paint(2);
    // Rows 3 to 7 continue at the top; nothing of the block repeats.
    QCOMPARE(driver.y(6, 2), driver.y(0, 1));
    for (int line = 6; line < 11; ++line)
        QCOMPARE(driver.textsAt(line, 2).size(), driver.scheme.columns);
    QCOMPARE(sceneTextsNamed(driver.pages.scene, "Employee: Name E1 (E1)").size(), 0);
    const QString firstHeader = driver.models.front()->headerData(0, Qt::Horizontal).toString();
    QCOMPARE(sceneTextsNamed(driver.pages.scene, firstHeader).size(), 0);
    // Row 3 is the fourth of its block: shaded.
    QCOMPARE(driver.rectsAt(6, 2).front().brush.style(), Qt::SolidPattern);

    const int last = driver.pages.pageCount;
    driver.paint(last);
    // On the last page Printed on again comes one blank line after the block.
    QCOMPARE(printedOnY(driver.pages.scene), double(driver.y(lines + 1, last)));
}

void BlockReportPagesTest::headerTextPlacement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("shifted");
    QTest::newRow("schedule") << int(REPORT_EMPLOYEE_SCHEDULE) << false;
    // The shift working-hour report places each header half its own width
    // right of its column; the boxes stay at the columns.
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << true;
}

void BlockReportPagesTest::headerTextPlacement()
{
    QFETCH(int, kind);
    QFETCH(bool, shifted);
    BlockDriver driver(kind, 36);
    driver.add("E1", "", 2);
    driver.layout();
    driver.paint(1);
    const CustomModel &model = *driver.models.front();
    // One column's width for base 100, as the scheme computes it.
    const int w = driver.scheme.columnWidth(100);
    const QList<SceneRect> boxes = driver.rectsAt(1, 1);
    QCOMPARE(boxes.size(), model.columnCount());
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString text = model.headerData(c, Qt::Horizontal).toString();
        const QList<SceneText> found = sceneTextsNamed(driver.pages.scene, text);
        QCOMPARE(found.size(), 1);
        // Half the header text's advance in the header font, in integer division.
        const int shift = shifted ? driver.pages.headerMetrics->horizontalAdvance(text) / 2 : 0;
        QCOMPARE(found.front().pos.x(), double(driver.pages.leftMargin + c * w + shift));
        QCOMPARE(boxes.at(c).rect.x(), double(driver.pages.leftMargin + c * w));
    }
}

void BlockReportPagesTest::emptyListDrawsNothing()
{
    BlockDriver driver(REPORT_EMPLOYEE_SCHEDULE, 36);
    driver.layout();
    QCOMPARE(driver.pages.pageCount, 1);
    QVERIFY(driver.pages.reportEmpty);
    driver.paint(1);
    // An empty schedule report puts no item at all in the scene.
    QVERIFY(driver.pages.scene.items().isEmpty());
}

void BlockReportPagesTest::legendSums_data()
{
    QTest::addColumn<QList<double>>("working");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("shown");
    // Hours are in hundredths: 800 + 434 = 1234 shows as 12.34.
    QTest::newRow("whole hundredths") << QList<double>{800, 434} << 1234.0 << "12.34";
    // 1234.9 hundredths are cut to 1234, not rounded.
    QTest::newRow("fractions cut") << QList<double>{800.4, 434.5} << 1234.0 << "12.34";
    // 0.6 + 0.6 = 1.2 cuts to 1, so the cut applies to the sum; cutting each row would give 0.
    QTest::newRow("fractions adding up") << QList<double>{0.6, 0.6} << 1.0 << "0.01";
    // No rows sum to 0, shown as 0.00.
    QTest::newRow("no rows") << QList<double>{} << 0.0 << "0.00";
}

void BlockReportPagesTest::legendSums()
{
    QFETCH(QList<double>, working);
    QFETCH(double, sum);
    QFETCH(QString, shown);
    WorkingHourReport report(std::vector<Exception>{});
    for (const double hours : working) {
        WorkingHourRow row;
        row.WorkingHours = hours;
        report.Rows.push_back(row);
    }
    double value = -1;
    QString label = "kept";
    // Fills value with the cut sum and leaves label as it was.
    paidHoursLegendItem(LEGEND_WORKING_HOURS, &value, report, &label);
    QCOMPARE(value, sum);
    QCOMPARE(label, QString("kept"));
    QCOMPARE(legendValueText(value), shown);
    double accumulator = 5;
    // sumWorkingHourRows adds the cut sum to what the accumulator already holds, 5 here.
    QCOMPARE(sumWorkingHourRows(report, &accumulator, LEGEND_WORKING_HOURS), working.isEmpty() ? 5.0 : sum + 5);
}

void BlockReportPagesTest::workingHourBlock_data()
{
    QTest::addColumn<int>("overtimeType");
    QTest::addColumn<QStringList>("labels");
    // Without overtime: 2 * 8.00 = 16.00 worked, 2 * 0.50 = 1.00 absence-kind worked, 4.00 paid
    // absence, so 16.00 + 1.00 + 4.00 = 21.00 in all.
    QTest::addColumn<QStringList>("values");
    // Two days of 8.00 worked, 0.50 absence-kind worked, 8.50 paid with
    // 0.25 overtime; 4.00 paid absence of "Sick".
    QTest::newRow("no overtime") << 0
                                 << QStringList{"Working Hours (1)", "Exception Working Hours (2)", "Sick", "Training",
                                                "Total Exception Paid Hours (3)", "Total Paid Hours: (1) + (2) + (3)"}
                                 << QStringList{"16.00", "1.00", "4.00", "0.00", "4.00", "21.00"};
    // With overtime, 2 * 0.25 = 0.50 is paid as overtime and the rest, 21.00 - 0.50 = 20.50, as
    // regular.
    QTest::newRow("overtime") << 1
                              << QStringList{"Working Hours (1)", "Exception Working Hours (2)", "Sick", "Training",
                                             "Total Exception Paid Hours (3)", "Regular Paid Hours (4)",
                                             "Overtime Paid Hours (5)", "Total Paid Hours: (1) + (2) + (3) = (4) + (5)"}
                              << QStringList{"16.00", "1.00", "4.00", "0.00", "4.00", "20.50", "0.50", "21.00"};
}

void BlockReportPagesTest::workingHourBlock()
{
    QFETCH(int, overtimeType);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    ScopedOvertimeType overtime(overtimeType);
    // Any nonzero overtime type turns on the two overtime lines.
    const bool overtimeOn = overtimeType != 0;
    ReportPages pages(REPORT_EMPLOYEE_WORKING_HOUR, march, endOfMarch);
    pages.setupFonts(QFont());
    pages.startLayout();
    const std::vector<WorkingHourReport> reports = {workingHourReport("E1", "Sales"), workingHourReport("E2", "")};
    ReportBlockLayout layout;
    layoutWorkingHourBlocks(layout, reports, overtimeOn);
    // 2 + legend lines + 2 absence kinds, after the employee and header
    // lines; the department line before the first.
    const int block = 2 + (overtimeOn ? 6 : 4) + 2;
    // The first block's department line makes 1 + 2 * block; the second starts right after the
    // first, at 1 + block.
    QCOMPARE(layout.lineCount(), 1 + 2 * block);
    QCOMPARE(layout.blocks().at(1).firstLine, 1 + block);
    pages.finishLayout(layout.lineCount());
    drawWorkingHourPage(pages, reports, layout, overtimeOn, 0, 1, pages.linesPerPage);

    const QGraphicsScene &scene = pages.scene;
    QCOMPARE(sceneTextsAt(scene, pageLineY(pages, 0, 1)), QStringList{"Department: Sales"});
    QCOMPARE(sceneTextsAt(scene, pageLineY(pages, 2, 1)), (QStringList{"Description", "Total Hours"}));
    // Two boxes, 500 and 270, share the 770 between the margins.
    QCOMPARE(widths(sceneRectsAt(scene, pageLineY(pages, 2, 1))), (QList<double>{500, 270}));
    for (int i = 0; i < labels.size(); ++i) {
        const double y = pageLineY(pages, 3 + i, 1);
        QCOMPARE(sceneTextsAt(scene, y), (QStringList{labels[i], values[i]}));
        const QList<SceneRect> boxes = sceneRectsAt(scene, y);
        QCOMPARE(widths(boxes), (QList<double>{500, 270}));
        // Shaded from the first value line on, every other line.
        const Qt::BrushStyle shade = i % 2 == 0 ? Qt::SolidPattern : Qt::NoBrush;
        QCOMPARE(boxes.at(0).brush.style(), shade);
        QCOMPARE(boxes.at(1).brush.style(), shade);
    }
    // The total in the header font, the rest in the row font.
    const QList<SceneText> total = sceneTextsNamed(scene, labels.back());
    // Each of the two blocks draws the total label once.
    QCOMPARE(total.size(), 2);
    QVERIFY(total.front().font.bold());
    QVERIFY(!sceneTextsNamed(scene, "Sick").front().font.bold());
    // The second block has no heading of its own.
    QCOMPARE(sceneTextsAt(scene, pageLineY(pages, 1 + block, 1)), QStringList{"Employee: Name E2 (E2)"});
    // Printed on one blank line after both blocks.
    QCOMPARE(printedOnY(scene), double(pageLineY(pages, layout.lineCount() + 1, 1)));
}

void BlockReportPagesTest::workingHourBlockCrossingAPage()
{
    ScopedOvertimeType overtime(0);
    ReportPages pages(REPORT_EMPLOYEE_WORKING_HOUR, march, endOfMarch);
    pages.setupFonts(QFont());
    pages.startLayout();
    // Five lines a page; the 9 lines plus the blank and Printed on need three pages.
    pages.linesPerPage = 5;
    const std::vector<WorkingHourReport> reports = {workingHourReport("E1", "Sales")};
    ReportBlockLayout layout;
    layoutWorkingHourBlocks(layout, reports, false);
    // Department 0, employee 1, headers 2, value lines 3-8.
    QCOMPARE(layout.lineCount(), 9);
    pages.finishLayout(layout.lineCount());
    QCOMPARE(pages.pageCount, 3);

    drawWorkingHourPage(pages, reports, layout, false, 5, 2, 10);
    // Line 5 ("Sick") tops page 2; nothing of the block repeats.
    QCOMPARE(sceneTextsAt(pages.scene, pageLineY(pages, 5, 2)), (QStringList{"Sick", "4.00"}));
    QCOMPARE(pageLineY(pages, 5, 2), pageLineY(pages, 0, 1));
    QCOMPARE(sceneTextsAt(pages.scene, pageLineY(pages, 8, 2)),
             (QStringList{"Total Paid Hours: (1) + (2) + (3)", "21.00"}));
    QVERIFY(sceneTextsNamed(pages.scene, "Description").isEmpty());
    QVERIFY(sceneTextsNamed(pages.scene, "Employee: Name E1 (E1)").isEmpty());
    // The "Printed on" line comes on page 3, two lines below the block.
    QCOMPARE(printedOnY(pages.scene), -1.0);
    pages.clearScene();
    drawWorkingHourPage(pages, reports, layout, false, 10, 3, 15);
    QCOMPARE(printedOnY(pages.scene), double(pageLineY(pages, 10, 3)));
}

QTEST_MAIN(BlockReportPagesTest)
#include "tst_blockreportpages.moc"
