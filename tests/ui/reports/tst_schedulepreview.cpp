/*
 * Qt Test cases for the employee schedule report built by TDPreviewDialog: its CSV export in two
 * languages, how chosen employees are grouped under departments, how stored names are written into
 * cells, how the page count follows the line count, a fetch that fails for one employee, and
 * printing. Each test function gets a fresh TestDatabase from init(). It then loads its own
 * settings, seeds rows with storeScheduleCompany or fillMarchCompany and builds a dialog in
 * stand-alone mode. The checks read the dialog's public members (scheduleReports, pageCount,
 * model, scene). cleanup() reloads settings before the database is dropped.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "attendancefixture.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "csvreader.h"
#include "messageboxrecorder.h"
#include "previewfixture.h"
#include "reportfixture.h"
#include "syntheticcompany.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"

namespace {

// A period crossing from March into April 2023: Monday March 27 to
// Tuesday April 4.
const struct tm periodStart = makeTm(2023, 3, 27);
// Ending at 23:59:59 keeps all of Tuesday April 4 in the period, so E2's April 4 night shift
// appears in the expected CSV.
const struct tm periodEnd = makeTm(2023, 4, 4, 23, 59, 59);

// Hands the dialog's schedule generator to csvBodyOf, which supplies the list and stream; the
// bytes it returns are what the tests compare with their expected text.
QByteArray csvBody(TDPreviewDialog &dialog)
{
    return csvBodyOf([&](QStringList *list, QTextStream &data) { dialog.generateReportEmployeeSchedule(list, data); });
}

// Sales: E1 works the day shift on Mondays and Wednesdays from March 27 to
// April 5, with "Training" on the Wednesdays; no department: E2 works the
// night shift on Tuesdays. E3 has no assignment.
void storeScheduleCompany()
{
    const int sales = storeDepartment("Sales");
    storeEmployee("E1", sales);
    storeEmployee("E2");
    // E3 sits in Sales but gets no assignment, so no test may expect a block for E3.
    storeEmployee("E3", sales);
    const Shift day = storeShift(makeShift("Day", {8, 17, 6, 19}));
    const Shift night = storeShift(makeShift("Night", {22, 6, 20, 8}));
    // The assignments run to Wednesday April 5, one day past periodEnd, so the expected CSV stops
    // at Monday April 3.
    const QDate first(2023, 3, 27);
    const QDate last(2023, 4, 5);
    // The last argument is the weekday as the comment above gives it: 1 Monday and 3 Wednesday for
    // E1, 2 Tuesday for E2.
    storeAssignment(assignment("E1", day, first, last, 1));
    storeAssignment(assignment("E1", day, first, last, 3));
    storeAssignment(assignment("E2", night, first, last, 2));
    const Exception training = storeKind("Training", 4, 0, 1.0, 1.0);
    // The absence covers weekday 3 only, so "Training" fills the Exception cell on Wednesday March
    // 29 and on no Monday.
    insertEmployeeExceptions({absenceAssignment("E1", training, first, last, 3)});
}

// The stand-alone report service whose by-employee schedule fails for
// chosen employees.
class FailingScheduleService : public ReportGenerator
{
public:
    // Employee IDs for which the override fails; every other ID goes straight to the base
    // generator.
    std::vector<std::string> failing;
    void getScheduleReportByEmployee(const std::string &employeeId, ScheduleReport *out, const tm *from,
                                     const tm *to) override
    {
        // The check runs before delegation, so a listed employee never reaches the real report;
        // partialFetchStillPagesAndExports expects one "Error" box and no report for it.
        failForListed(failing, employeeId);
        ReportGenerator::getScheduleReportByEmployee(employeeId, out, from, to);
    }
};

// The schedule report's lines as the page count is given: one department
// line when a department was chosen, else one per report keeping its
// department name; each report its rows and two.
int givenLineCount(const TDPreviewDialog &dialog)
{
    // No reports give zero lines, even when a department was chosen.
    if (dialog.scheduleReports.empty())
        return 0;
    // With one department chosen its heading counts once. Example: a chosen department and reports
    // of 3 and 0 rows give 1 + (3 + 2) = 6.
    int lines = dialog.departmentId >= 0 ? 1 : 0;
    for (const ScheduleReport &report : dialog.scheduleReports) {
        // Only when all departments are listed does a report add a heading line, and only if its
        // DeptName is non-empty; the count is per report, not per department change.
        if (dialog.departmentId < 0 && !report.DeptName.empty())
            ++lines;
        // A report with no rows adds nothing, not even its two extra lines.
        if (!report.Rows.empty())
            lines += int(report.Rows.size()) + 2;
    }
    return lines;
}

} // namespace

class SchedulePreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void csvOfASeededCompany_data();
    void csvOfASeededCompany();
    void chosenEmployeesUnderTheirDepartments();
    void storedNamesStayInTheirCells();
    void pageCountFollowsTheLineCount_data();
    void pageCountFollowsTheLineCount();
    void partialFetchStillPagesAndExports();
    void printsEveryPage();

private:
    // Created in init() and reset in cleanup(), so no test sees another test's rows.
    std::unique_ptr<TestDatabase> m_db;
};

void SchedulePreviewTest::initTestCase()
{
    // Set once for the whole run; ScopedReportService in the partial-fetch test swaps the
    // stand-alone service this mode uses.
    setMode(APP_MODE_STANDALONE);
}

void SchedulePreviewTest::init()
{
    // A new database for every test function and data row keeps seeded companies apart.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
}

void SchedulePreviewTest::cleanup()
{
    // Settings are reloaded under the "cleanup" tag with false before the database is released.
    QVERIFY(loadTestSettings("cleanup", false));
    m_db.reset();
}

void SchedulePreviewTest::csvOfASeededCompany_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("expected");
    // One line per assigned day, in date order across the month's end;
    // "Training" only on the Wednesdays it covers.
    QTest::newRow("C locale") << "system"
        << QByteArray("Day Of Week,Date,Shift,Exception,Shift Start,Shift End\n"
                      "\n"
                      " Department: Others,\n"
                      "\n"
                      " Employee: Name E2 (E2),\n"
                      "Tuesday,03/28/2023,Night,,10:00:00 PM,06:00:00 AM,\n"
                      "Tuesday,04/04/2023,Night,,10:00:00 PM,06:00:00 AM,\n"
                      "\n"
                      " Department: Sales,\n"
                      "\n"
                      " Employee: Name E1 (E1),\n"
                      "Monday,03/27/2023,Day,,08:00:00 AM,05:00:00 PM,\n"
                      "Wednesday,03/29/2023,Day,Training,08:00:00 AM,05:00:00 PM,\n"
                      "Monday,04/03/2023,Day,,08:00:00 AM,05:00:00 PM,\n");
    // The Language setting names the weekdays and the AM/PM texts.
    QTest::newRow("Spanish") << "es"
        << QByteArray("Day Of Week,Date,Shift,Exception,Shift Start,Shift End\n"
                      "\n"
                      " Department: Others,\n"
                      "\n"
                      " Employee: Name E2 (E2),\n"
                      "martes,03/28/2023,Night,,10:00:00 P.\xc2\xa0M.,06:00:00 A.\xc2\xa0M.,\n"
                      "martes,04/04/2023,Night,,10:00:00 P.\xc2\xa0M.,06:00:00 A.\xc2\xa0M.,\n"
                      "\n"
                      " Department: Sales,\n"
                      "\n"
                      " Employee: Name E1 (E1),\n"
                      "lunes,03/27/2023,Day,,08:00:00 A.\xc2\xa0M.,05:00:00 P.\xc2\xa0M.,\n"
                      "mi\xc3\xa9rcoles,03/29/2023,Day,Training,08:00:00 A.\xc2\xa0M.,05:00:00 P.\xc2\xa0M.,\n"
                      "lunes,04/03/2023,Day,,08:00:00 A.\xc2\xa0M.,05:00:00 P.\xc2\xa0M.,\n");
}

void SchedulePreviewTest::csvOfASeededCompany()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, expected);
    // The data tag names the settings, and the row's language is passed as the Language setting.
    QVERIFY(loadTestSettings(QTest::currentDataTag(), true, language));
    storeScheduleCompany();
    // Department -1 with an empty chosen list reports every employee.
    TDPreviewDialog dialog(-1, {}, periodStart, periodEnd, REPORT_EMPLOYEE_SCHEDULE, nullptr);
    QCOMPARE(dialog.title, QString("Employee Schedule Report"));
    QCOMPARE(csvBody(dialog), expected);
}

void SchedulePreviewTest::chosenEmployeesUnderTheirDepartments()
{
    QVERIFY(loadTestSettings("chosen", true));
    storeScheduleCompany();
    // E3 has no assignment: no block, no lines.
    TDPreviewDialog dialog(-1, {chosenEmployee("E1"), chosenEmployee("E3"), chosenEmployee("E2")}, periodStart, periodEnd,
                           REPORT_EMPLOYEE_SCHEDULE, nullptr);
    QCOMPARE(dialog.scheduleReports.size(), std::size_t(2));
    QCOMPARE(dialog.scheduleReports[0].EmployeeID, std::string("E2"));
    QCOMPARE(dialog.scheduleReports[1].EmployeeID, std::string("E1"));
    const QByteArray body = csvBody(dialog);
    QVERIFY(body.indexOf(" Department: Others,") < body.indexOf(" Department: Sales,"));
    QVERIFY(!body.contains("E3"));
    // Each block's model reads its report's rows.
    dialog.computeColumnWidths(dialog.model, 100);
    dialog.paintPage(1);
    QCOMPARE(dialog.model->rowCount(), 3);
    QCOMPARE(dialog.model->headerData(0, Qt::Horizontal).toString(), QString("Day Of Week"));
}

void SchedulePreviewTest::storedNamesStayInTheirCells()
{
    QVERIFY(loadTestSettings("names", true));
    // Names with a comma, quotes and a leading "=" or "@" exercise quoting and the apostrophe
    // prefix in the export.
    const int department = storeDepartment("R&D, \"East\"");
    storeEmployee("E1", department);
    const Shift shift = storeShift(makeShift("=cmd", {8, 17, 6, 19}));
    storeAssignment(assignment("E1", shift, QDate(2023, 3, 27), QDate(2023, 3, 27), 1));
    const Exception kind = storeKind("@kind, two", 4, 0, 1.0, 1.0);
    insertEmployeeExceptions({absenceAssignment("E1", kind, QDate(2023, 3, 27), QDate(2023, 3, 27), 1)});
    TDPreviewDialog dialog(-1, {}, periodStart, periodEnd, REPORT_EMPLOYEE_SCHEDULE, nullptr);
    // The strict reader must parse the whole export without error before its records are indexed.
    const CsvReadResult read = readCsv(csvBody(dialog));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // Record 0 is the header and record 1 the blank line. The department cell keeps its comma and
    // quotes, and the trailing comma adds an empty second cell.
    QCOMPARE(read.records.at(2), (QStringList{" Department: R&D, \"East\"", ""}));
    const QStringList cells = read.records.at(5);
    // Six columns plus the empty cell after the trailing comma.
    QCOMPARE(cells.size(), 7);
    // Cells beginning with "=" or "@" are written with a leading apostrophe, so spreadsheets read
    // them as text rather than formulas.
    QCOMPARE(cells.at(2), QString("'=cmd"));
    QCOMPARE(cells.at(3), QString("'@kind, two"));
}

void SchedulePreviewTest::pageCountFollowsTheLineCount_data()
{
    QTest::addColumn<bool>("oneDepartment");
    QTest::newRow("all employees") << false;
    QTest::newRow("one department") << true;
}

void SchedulePreviewTest::pageCountFollowsTheLineCount()
{
    QFETCH(bool, oneDepartment);
    QVERIFY(loadTestSettings(QTest::currentDataTag(), true));
    // A department id is returned only when one department is asked for, otherwise a negative
    // value, as the next check confirms.
    const int departmentId = fillMarchCompany(oneDepartment);
    QCOMPARE(departmentId >= 0, oneDepartment);
    TDPreviewDialog dialog(departmentId, {}, makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59),
                           REPORT_EMPLOYEE_SCHEDULE, nullptr);
    QVERIFY(dialog.scheduleReports.size() > 3);
    // The settings give 36 lines per page.
    QCOMPARE(dialog.linesPerPage, 36);
    // Two lines are added to the block lines, as the dialog adds them. Example: 100 + 2 = 102
    // lines give 102 / 36 = 2 with remainder 30, so 3 pages.
    const int lines = givenLineCount(dialog) + 2;
    QCOMPARE(dialog.pageCount, lines / 36 + (lines % 36 ? 1 : 0));
    QVERIFY(dialog.pageCount > 3);
    // The last page ends with the last block and the "Printed on" line.
    dialog.computeColumnWidths(dialog.model, 100);
    dialog.paintPage(dialog.pageCount);
    // The last page's installed model holds the last report's rows, and the earlier blocks' models
    // are gone, leaving one CustomModel child.
    QCOMPARE(dialog.model->rowCount(), int(dialog.scheduleReports.back().Rows.size()));
    QCOMPARE(dialog.findChildren<CustomModel *>().size(), 1);
}

void SchedulePreviewTest::partialFetchStillPagesAndExports()
{
    QVERIFY(loadTestSettings("partial", true));
    storeScheduleCompany();
    FailingScheduleService service;
    service.failing = {"E1"};
    // The failing service replaces the stand-alone report service only while scoped is alive.
    ScopedReportService scoped(&service);
    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {chosenEmployee("E2"), chosenEmployee("E1"), chosenEmployee("E3")}, periodStart, periodEnd,
                           REPORT_EMPLOYEE_SCHEDULE, nullptr);
    // One failure gives exactly one error box rather than one per employee.
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    // Only E2's report remains: E1 failed and E3 has no assignment.
    QCOMPARE(dialog.scheduleReports.size(), std::size_t(1));
    QVERIFY(!dialog.reportEmpty);
    // Painting every page must work on the partial reports.
    for (int page = 1; page <= dialog.pageCount; ++page)
        dialog.paintPage(page);
    QVERIFY(csvBody(dialog).contains("\n Department: Others,\n\n Employee: Name E2 (E2),\n"));
}

void SchedulePreviewTest::printsEveryPage()
{
    QVERIFY(loadTestSettings("print", true));
    storeScheduleCompany();
    TDPreviewDialog dialog(-1, {}, periodStart, periodEnd, REPORT_EMPLOYEE_SCHEDULE, nullptr);
    // Prints all pages of the schedule report into the named PDF file.
    QVERIFY(printsEveryPageToPdf(dialog, "schedule-report.pdf"));
}

QTEST_MAIN(SchedulePreviewTest)
#include "tst_schedulepreview.moc"
