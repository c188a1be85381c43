/*
 * Checks how attendance reports are laid out and painted page by page, without a dialog.
 * AttendanceLayout turns the report list into blocks of report lines, ReportPages holds the page
 * geometry and the scene, and drawAttendancePage paints one page's window of lines into that
 * scene, from which the checks read back texts, positions, colours and boxes. PageDriver joins
 * them: layout must run before paint, and each paint clears the scene and the block models first.
 * ScopedShifts switches the global shift setting per check, because the set of columns depends on
 * it.
 */
#include <memory>
#include <string>
#include <vector>

#include <QMutexLocker>
#include <QTest>

#include "core/settings.h"
#include "services/attendancereport.h"
#include "pagescene.h"
#include "tmfields.h"
#include "ui/reports/attendancelayout.h"
#include "ui/reports/attendancepage.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportgrouping.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/reportpages.h"

namespace {

// Holds usingShift at the given value for its scope and puts the previous value back on
// destruction; both writes happen under settingsMutex.
class ScopedShifts
{
public:
    explicit ScopedShifts(bool on)
    {
        QMutexLocker lock(&settingsMutex());
        m_previous = usingShift;
        usingShift = on;
    }
    ~ScopedShifts()
    {
        QMutexLocker lock(&settingsMutex());
        usingShift = m_previous;
    }

private:
    bool m_previous = false;
};

// A paired row on the given March day from 08:00 to 16:00. Hours are in hundredths, so 800 shows
// as 8.00; an invalid row is paid 0, and the shift name is cleared.
AttendanceReportRow pairRow(int day, double hours, bool valid = true, bool edited = false)
{
    AttendanceReportRow row;
    row.setCheckIn(makeTm(2023, 3, day, 8, 0));
    row.setCheckOut(makeTm(2023, 3, day, 16, 0));
    row.AttendanceHours = hours;
    row.PaidHours = valid ? hours : 0;
    row.IsValid = valid;
    row.IsEdited = edited;
    row.ShiftName.clear();
    return row;
}

// Row i falls on day 1 + i % 28, which keeps every date inside March, and carries 800 + i
// hundredths, so eight rows total 800 + 801 + ... + 807 = 6428, shown as 64.28.
AttendanceReport report(const std::string &id, const std::string &dept, int rows)
{
    AttendanceReport r;
    r.EmployeeID = id;
    r.EmployeeName = "Name " + id;
    r.DeptName = dept;
    for (int i = 0; i < rows; ++i)
        r.Rows.push_back(pairRow(1 + i % 28, 800 + i));
    return r;
}

// One text item read back from the scene: its string, position and colour.
struct TextAt
{
    QString text;
    QPointF pos;
    QColor colour;
};

// The page renderer on a bare page machine with a fixed number of lines per
// page; the block models live here.
class PageDriver
{
public:
    // The pages span March 2023 for the employee attendance kind; linesPerPage is assigned after
    // startLayout, so the fixed count replaces whatever startLayout left and is the one
    // finishLayout and paint use.
    explicit PageDriver(int linesPerPage)
        : pages(REPORT_EMPLOYEE_ATTENDANCE, makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59))
    {
        pages.setupFonts(QFont());
        pages.startLayout();
        pages.linesPerPage = linesPerPage;
    }

    // Keeps its own copy of the list so paint draws the same reports the blocks were built from;
    // finishLayout derives the page count from the blocks' line total, e.g. 13 lines at ten a page
    // give two pages.
    void layout(const std::vector<AttendanceReport> &list)
    {
        reports = list;
        blocks.build(reports);
        pages.finishLayout(blocks.lineCount());
    }

    void paint(int page)
    {
        pages.clearScene();
        models.clear();
        drawAttendancePage(pages, reports, blocks, (page - 1) * pages.linesPerPage, page, page * pages.linesPerPage,
                           [this](const AttendanceReport &r) -> const QAbstractItemModel * {
                               models.emplace_back(CustomModel::overAttendanceReport(nullptr, r));
                               return models.back().get();
                           });
    }

    QList<TextAt> texts() const
    {
        QList<TextAt> found;
        for (const SceneText &text : sceneTexts(pages.scene))
            found.append({text.text, text.pos, text.colour});
        return found;
    }

    // Exact string match, so a cell's leading blank must be part of name.
    QList<TextAt> textsNamed(const QString &name) const
    {
        QList<TextAt> found;
        for (const TextAt &t : texts()) {
            if (t.text == name)
                found.append(t);
        }
        return found;
    }

    // Only the rectangles, without their brushes.
    QList<QRectF> rects() const
    {
        QList<QRectF> found;
        for (const SceneRect &rect : sceneRects(pages.scene))
            found.append(rect.rect);
        return found;
    }

    // The top of line n of page's window.
    int y(int line, int page) const
    {
        const double L = pages.lineHeight;
        return int(int(pages.titleHeight + pages.topMargin + L / 2) + line * L
                   - int((page - 1) * pages.linesPerPage * L));
    }

    ReportPages pages;
    std::vector<AttendanceReport> reports;
    AttendanceLayout blocks;
    // Own the models handed out during paint; emptied at the start of each paint.
    std::vector<std::unique_ptr<CustomModel>> models;
};

// The strings of texts in the order given, for comparing a whole line at once.
QStringList textList(const QList<TextAt> &texts)
{
    QStringList list;
    for (const TextAt &t : texts)
        list << t.text;
    return list;
}

} // namespace

class AttendancePagesTest : public QObject
{
    Q_OBJECT

private slots:
    void sortAndGrouping();
    void lineCount_data();
    void lineCount();
    void blockCrossingAPage();
    void captionOnAPagesLastLine();
    void lostHeadingGoesToTheFirstReportWithRows();
    void rowsColouredByState();
    void columnsWithAndWithoutShifts_data();
    void columnsWithAndWithoutShifts();
    void emptyListDrawsNothing();
    void timeCellsShowWhole_data();
    void timeCellsShowWhole();
};

void AttendancePagesTest::sortAndGrouping()
{
    std::vector<AttendanceReport> list = {report("E1", "Works", 1), report("E2", "Sales", 1),
                                          report("E3", "Other", 1), report("E4", "Sales", 1),
                                          report("E5", "Works", 0)};
    list[0].EmployeeName = "Zed";
    list[1].EmployeeName = "Bea";
    list[3].EmployeeName = "Amy";
    list[4].EmployeeName = "Abe";
    // Code units, not locale: upper case goes before lower case.
    list.push_back(report("E6", "sales", 1));
    // Sorts by department, then by employee name, and blanks the department of every report after
    // the first of its department, so only the first draws a heading. The result E3, E4, E2, E5,
    // E1, E6 shows Other before Sales before Works, Amy before Bea, Abe before Zed, and E5 kept in
    // the order even without rows; lower-case sales comes last.
    sortAndGroupByDepartment(list);
    QStringList order;
    QStringList departments;
    for (const AttendanceReport &r : list) {
        order << QString::fromStdString(r.EmployeeID);
        departments << QString::fromStdString(r.DeptName);
    }
    QCOMPARE(order, (QStringList{"E3", "E4", "E2", "E5", "E1", "E6"}));
    QCOMPARE(departments, (QStringList{"Other", "Sales", "", "Works", "", "sales"}));
}

void AttendancePagesTest::lineCount_data()
{
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("starts");
    // A block with a heading has department, employee, captions, headers, its rows and a total: 1
    // + 1 + 1 + 1 + 3 + 1 = 8.
    QTest::newRow("one block with heading") << QStringList{"D"} << QList<int>{3} << 8 << QList<int>{0};
    // The grouped block lacks the department line, so 4 + 2 = 6 lines starting at 8, for a total
    // of 14.
    QTest::newRow("grouped second block") << QStringList{"D", ""} << QList<int>{3, 2} << 14 << QList<int>{0, 8};
    // D and the blank-department report have no rows and get no block; only E's six lines remain.
    QTest::newRow("reports without rows take nothing") << QStringList{"D", "", "E"} << QList<int>{0, 0, 1}
                                                       << 6 << QList<int>{0};
    // D's heading is drawn by the following report instead: 1 + 1 + 1 + 1 + 2 + 1 = 7 lines, one
    // block.
    QTest::newRow("heading moves to the first with rows") << QStringList{"D", ""} << QList<int>{0, 2} << 7
                                                          << QList<int>{0};
    // Without headings each one-row block takes five lines.
    QTest::newRow("no heading") << QStringList{"", ""} << QList<int>{1, 1} << 10 << QList<int>{0, 5};
}

void AttendancePagesTest::lineCount()
{
    QFETCH(QStringList, departments);
    QFETCH(QList<int>, rows);
    QFETCH(int, lines);
    QFETCH(QList<int>, starts);
    std::vector<AttendanceReport> list;
    for (int i = 0; i < departments.size(); ++i)
        list.push_back(report("E" + std::to_string(i), departments[i].toStdString(), rows[i]));
    AttendanceLayout layout;
    layout.build(list);
    QCOMPARE(layout.lineCount(), lines);
    QList<int> found;
    for (const AttendanceBlock &block : layout.blocks())
        found << block.firstLine;
    QCOMPARE(found, starts);
    // Every line finds the block it belongs to.
    for (const AttendanceBlock &block : layout.blocks()) {
        // The block's index, from its address within the contiguous storage blocks() returns.
        const std::size_t index = std::size_t(&block - layout.blocks().data());
        // Any line from firstLine to endLine() - 1 maps back to its own block.
        QCOMPARE(layout.firstBlockEndingAfter(block.firstLine), index);
        QCOMPARE(layout.firstBlockEndingAfter(block.endLine() - 1), index);
    }
    // The line just past the end yields blocks().size(), one past the last index.
    QCOMPARE(layout.firstBlockEndingAfter(lines), layout.blocks().size());
}

void AttendancePagesTest::blockCrossingAPage()
{
    ScopedShifts shifts(false);
    // Lines: department 0, employee 1, captions 2, headers 3, rows 4-11,
    // total 12; ten lines a page.
    PageDriver driver(10);
    driver.layout({report("E1", "Sales", 8)});
    // The thirteen lines need two ten-line pages.
    QCOMPARE(driver.pages.pageCount, 2);

    driver.paint(1);
    QCOMPARE(driver.textsNamed("Department: Sales").size(), 1);
    QCOMPARE(driver.textsNamed("Department: Sales").front().pos.y(), double(driver.y(0, 1)));
    QCOMPARE(driver.textsNamed("Employee: Name E1 (E1)").front().pos.y(), double(driver.y(1, 1)));
    QCOMPARE(driver.textsNamed("IN").size(), 1);
    // Date heads both the check-in and the check-out pair, so it appears twice, while the IN
    // caption appears once.
    QCOMPARE(driver.textsNamed("Date").size(), 2);
    // Rows 0-5 on lines 4-9: their check-in dates.
    const QList<TextAt> dates = driver.textsNamed(" 03/01/2023");
    QCOMPARE(dates.size(), 1);
    QCOMPARE(dates.front().pos.y(), double(driver.y(4, 1)));
    QCOMPARE(driver.textsNamed(" 03/06/2023").front().pos.y(), double(driver.y(9, 1)));
    QVERIFY(driver.textsNamed(" 03/07/2023").isEmpty());
    QVERIFY(driver.textsNamed("Total:").isEmpty());
    QVERIFY(!textList(driver.texts()).join('|').startsWith("Printed on"));

    // Page 2 repeats none of the block's captions, headers or employee line; the rows simply
    // continue at its top.
    driver.paint(2);
    QVERIFY(driver.textsNamed("IN").isEmpty());
    QVERIFY(driver.textsNamed("Date").isEmpty());
    QVERIFY(driver.textsNamed("Employee: Name E1 (E1)").isEmpty());
    QCOMPARE(driver.textsNamed(" 03/07/2023").front().pos.y(), double(driver.y(10, 2)));
    QCOMPARE(driver.textsNamed(" 03/08/2023").front().pos.y(), double(driver.y(11, 2)));
    const QList<TextAt> total = driver.textsNamed("Total:");
    QCOMPARE(total.size(), 1);
    QCOMPARE(total.front().pos.y(), double(driver.y(12, 2)));
    // The totals are those of all eight rows: 8.00 + 8.01 + ... + 8.07.
    QCOMPARE(driver.textsNamed("64.28").size(), 2);
    // "Printed on" one empty line below the total line.
    bool printedOn = false;
    for (const TextAt &t : driver.texts()) {
        if (t.text.startsWith("Printed on ")) {
            printedOn = true;
            QCOMPARE(t.pos.y(), double(driver.y(13, 2) + int(driver.pages.lineHeight)));
        }
    }
    QVERIFY(printedOn);
}

void AttendancePagesTest::captionOnAPagesLastLine()
{
    ScopedShifts shifts(false);
    // A: department 0, employee 1, captions 2, headers 3, rows 4-6, total 7;
    // B (grouped): employee 8, captions 9 (the page's last line), headers
    // 10, rows 11-12, total 13.
    PageDriver driver(10);
    driver.layout({report("E1", "Sales", 3), report("E2", "", 2)});
    QCOMPARE(AttendanceLayout::captionLine(driver.blocks.blocks().at(1)), 9);

    driver.paint(1);
    const int yE = driver.y(8, 1);
    const double L = driver.pages.lineHeight;
    // Single-line captions stand on the caption line itself.
    QCOMPARE(driver.textsNamed("Exception").size(), 2);
    QCOMPARE(driver.textsNamed("Exception").back().pos.y(), double(int(yE + L)));
    QCOMPARE(driver.textsNamed("Exception").front().pos.y(), double(int(driver.y(1, 1) + 1.5 * L)));
    // The freed line at the foot takes B's four date and time headers.
    QList<TextAt> freed;
    for (const TextAt &t : driver.texts()) {
        if (t.pos.y() == double(yE + 2 * L))
            freed.append(t);
    }
    QCOMPARE(textList(freed), (QStringList{"Date", "Time", "Date", "Time"}));
    QVERIFY(driver.textsNamed(" 03/01/2023").size() == 1); // only A's first row

    // On page 2 B's full header row, date and time headers included, is drawn again at the top,
    // but its IN caption is not.
    driver.paint(2);
    QList<TextAt> top;
    for (const TextAt &t : driver.texts()) {
        if (t.pos.y() == double(driver.y(10, 2)))
            top.append(t);
    }
    QCOMPARE(textList(top), (QStringList{"Date", "Time", "Date", "Time", "Exception", "Attendance", "Exception Hrs",
                                         "Coefficient", "Paid"}));
    // Boxes of that line run across the whole width, the last to the edge.
    QList<QRectF> topBoxes;
    for (const QRectF &r : driver.rects()) {
        if (r.y() == driver.y(10, 2))
            topBoxes.append(r);
    }
    QCOMPARE(topBoxes.size(), 9);
    // The last box ends at the scene width minus the right margin.
    QCOMPARE(topBoxes.back().right(), driver.pages.scene.width() - driver.pages.rightMargin);
    QCOMPARE(driver.textsNamed(" 03/01/2023").front().pos.y(), double(driver.y(11, 2)));
    QVERIFY(driver.textsNamed("IN").isEmpty());
}

void AttendancePagesTest::lostHeadingGoesToTheFirstReportWithRows()
{
    ScopedShifts shifts(false);
    std::vector<AttendanceReport> list = {report("E1", "Sales", 0), report("E2", "Sales", 2),
                                          report("E3", "Works", 1)};
    sortAndGroupByDepartment(list);
    // E1 sorts first and keeps Sales; E2, blanked here, draws that heading because E1 has no rows.
    QCOMPARE(list[1].DeptName, std::string()); // the grouping blanks it
    PageDriver driver(30);
    driver.layout(list);
    // E2's seven lines (heading, employee, captions, headers, two rows, total) plus E3's six.
    QCOMPARE(driver.blocks.lineCount(), 7 + 6);
    driver.paint(1);
    QCOMPARE(driver.textsNamed("Department: Sales").size(), 1);
    QCOMPARE(driver.textsNamed("Department: Sales").front().pos.y(), double(driver.y(0, 1)));
    QCOMPARE(driver.textsNamed("Employee: Name E2 (E2)").front().pos.y(), double(driver.y(1, 1)));
    QCOMPARE(driver.textsNamed("Department: Works").front().pos.y(), double(driver.y(7, 1)));
    // A report without rows draws nothing, not even its employee line.
    QVERIFY(driver.textsNamed("Employee: Name E1 (E1)").isEmpty());
}

void AttendancePagesTest::rowsColouredByState()
{
    // Five rows: plain, edited, with shift Not Assigned, invalid, and one with only a check-in.
    ScopedShifts shifts(true);
    AttendanceReport r = report("E1", "Sales", 0);
    r.Rows.push_back(pairRow(1, 800));
    r.Rows.push_back(pairRow(2, 800, true, true));
    AttendanceReportRow unmatched = pairRow(3, 800);
    unmatched.ShiftName = "Not Assigned";
    r.Rows.push_back(unmatched);
    r.Rows.push_back(pairRow(4, 800, false));
    AttendanceReportRow open;
    open.setCheckIn(makeTm(2023, 3, 5, 9, 0));
    r.Rows.push_back(open);
    PageDriver driver(30);
    driver.layout({r});
    driver.paint(1);
    // The check-out dates (the check-in dates start with a blank).
    const QList<QPair<QString, QColor>> expected = {{"03/01/2023", QColor(0, 0, 0)},
                                                    {"03/02/2023", QColor(0, 85, 255)},
                                                    {"03/03/2023", QColor(154, 151, 14)},
                                                    {"03/04/2023", QColor(170, 0, 0)}};
    for (const auto &[date, colour] : expected) {
        const QList<TextAt> found = driver.textsNamed(date);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.front().colour, colour);
    }
    // The open row's check-out cells are dashes in its colour.
    int dashes = 0;
    for (const TextAt &t : driver.textsNamed("-")) {
        QCOMPARE(t.colour, QColor(170, 0, 0));
        ++dashes;
    }
    // The open row's check-out date cell and time cell.
    QCOMPARE(dashes, 2);
    // Odd rows are shaded, even rows not.
    int shaded = 0;
    for (const SceneRect &rect : sceneRects(driver.pages.scene)) {
        if (rect.brush == driver.pages.bandBrush)
            ++shaded;
    }
    // With shifts a row has 11 boxes; rows 1 and 3 of the five are shaded, giving 22 banded boxes.
    QCOMPARE(shaded, 2 * 11);
}

void AttendancePagesTest::columnsWithAndWithoutShifts_data()
{
    QTest::addColumn<bool>("shifts");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("attendanceX");
    // Without shifts five 80-wide columns before Attendance take 400 from the left margin of 40.
    QTest::newRow("without shifts") << false << 80 << 40 + 400;
    // With shifts six 74-wide columns and one 55 wide come before Attendance.
    QTest::newRow("with shifts") << true << 74 << 40 + 6 * 74 + 55;
}

void AttendancePagesTest::columnsWithAndWithoutShifts()
{
    QFETCH(bool, shifts);
    QFETCH(int, unit);
    QFETCH(int, attendanceX);
    ScopedShifts scoped(shifts);
    PageDriver driver(30);
    driver.layout({report("E1", "Sales", 1)});
    driver.paint(1);
    QCOMPARE(driver.textsNamed(" Attendance").front().pos.x(), double(attendanceX));
    QCOMPARE(driver.textsNamed("Shift").size(), shifts ? 1 : 0);
    QCOMPARE(driver.textsNamed(" Break ").size(), shifts ? 1 : 0);
    // The Paid column takes what is left of the width.
    QList<QRectF> rowBoxes;
    for (const QRectF &r : driver.rects()) {
        if (r.y() == driver.y(4, 1))
            rowBoxes.append(r);
    }
    QCOMPARE(rowBoxes.size(), shifts ? 11 : 9);
    QCOMPARE(rowBoxes.front().width(), double(unit));
    // Attendance, Exception Hrs and Coefficient are one unit each, so Paid starts three units
    // after Attendance and runs to 850 - 40; without shifts that is 810 - (440 + 240) = 130.
    QCOMPARE(rowBoxes.back().x(), double(attendanceX + 3 * unit));
    QCOMPARE(rowBoxes.back().right(), 850.0 - 40);
    if (!shifts)
        QCOMPARE(rowBoxes.back().width(), 130.0);
}

void AttendancePagesTest::emptyListDrawsNothing()
{
    PageDriver driver(30);
    driver.layout({});
    // An empty list still counts one page and marks the report empty; painting it draws no text
    // and asks for no model.
    QCOMPARE(driver.pages.pageCount, 1);
    QVERIFY(driver.pages.reportEmpty);
    driver.paint(1);
    QVERIFY(driver.texts().isEmpty());
    QVERIFY(driver.models.empty());
}

QTEST_MAIN(AttendancePagesTest)
#include "tst_attendancepages.moc"

void AttendancePagesTest::timeCellsShowWhole_data()
{
    QTest::addColumn<bool>("shifts");
    QTest::addColumn<int>("inHour");
    QTest::addColumn<int>("outHour");
    QTest::addColumn<QStringList>("cells");
    // Check-in cells begin with a blank, check-out cells do not; times are in 12-hour form with
    // seconds.
    const QStringList morning = {" 03/01/2023", " 09:15:00 AM", "03/01/2023", "11:31:31 AM"};
    const QStringList afternoon = {" 03/01/2023", " 02:31:31 PM", "03/01/2023", "11:58:58 PM"};
    QTest::newRow("morning, without shifts") << false << 9 << 11 << morning;
    QTest::newRow("morning, with shifts") << true << 9 << 11 << morning;
    QTest::newRow("afternoon, without shifts") << false << 14 << 23 << afternoon;
    QTest::newRow("afternoon, with shifts") << true << 14 << 23 << afternoon;
}

void AttendancePagesTest::timeCellsShowWhole()
{
    QFETCH(bool, shifts);
    QFETCH(int, inHour);
    QFETCH(int, outHour);
    QFETCH(QStringList, cells);
    ScopedShifts usingShifts(shifts);
    AttendanceReport r = report("E1", "Sales", 0);
    AttendanceReportRow row = pairRow(1, 800);
    // Check-in hour 9 gets 15 minutes and 0 seconds, any other 31 and 31; check-out hour 11 gets
    // 31:31 and any other 58:58, so 14 and 23 give 02:31:31 PM and 11:58:58 PM.
    row.setCheckIn(makeTm(2023, 3, 1, inHour, inHour == 9 ? 15 : 31, inHour == 9 ? 0 : 31));
    row.setCheckOut(makeTm(2023, 3, 1, outHour, outHour == 11 ? 31 : 58, outHour == 11 ? 31 : 58));
    r.Rows.push_back(row);
    PageDriver driver(30);
    driver.layout({r});
    driver.paint(1);
    // The four date/time cells, left to right, in the row's line: nothing
    // elided, the check-in ones with their leading blank.
    const int rowY = driver.y(4, 1);
    QStringList drawn;
    for (const TextAt &t : driver.texts()) {
        // Truncated to compare with the integer y of the row's line.
        if (int(t.pos.y()) == rowY)
            drawn << t.text;
    }
    // On failure the message lists what was drawn on that line.
    QVERIFY2(drawn.size() >= 4, qPrintable(drawn.join(QLatin1Char('|'))));
    QCOMPARE(drawn.mid(0, 4), cells);
}
