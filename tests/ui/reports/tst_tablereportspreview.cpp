/*
 * Qt Test cases for the tabular reports of TDPreviewDialog: default shifts, absences, late comers,
 * early outs and shift working hours. storeShiftCompany seeds one March week of departments,
 * shifts, default and dated assignments, an exception, an inactive employee and clock events. Each
 * test builds a dialog for a report kind and checks its exported CSV, its per-block table models,
 * scene texts, page count and printing. csvBody picks the generator from the dialog's reportKind.
 * Like the schedule tests, each test function gets a fresh TestDatabase in init(), loads its own
 * settings, and relies on stand-alone mode.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "attendancefixture.h"
#include "csvreader.h"
#include "messageboxrecorder.h"
#include "pagescene.h"
#include "previewfixture.h"
#include "rawsql.h"
#include "reportfixture.h"
#include "syntheticcompany.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"

namespace {

// The week of Monday March 6, 2023.
const struct tm monday = makeTm(2023, 3, 6);
// Ending at 23:59:59 keeps all of Sunday in the week.
const struct tm sunday = makeTm(2023, 3, 12, 23, 59, 59);

QByteArray csvBody(TDPreviewDialog &dialog)
{
    return csvBodyOf([&](QStringList *list, QTextStream &data) {
        // Late comer and early out have no case of their own; both go through the default branch
        // to generateReportIncorrectEmpEvent.
        switch (dialog.reportKind) {
        case REPORT_DEFAULT_SHIFT:
            dialog.generateReportDefaultShift(list, data);
            break;
        case REPORT_ABSENCE:
            dialog.generateReportAbsence(list, data);
            break;
        case REPORT_SHIFT_WORKING_HOUR:
            dialog.generateReportShiftWorking(list, data);
            break;
        default:
            dialog.generateReportIncorrectEmpEvent(list, data);
            break;
        }
    });
}

// A default weekly row: its single date, January 1 2023, lies outside every tested period, Enabled
// is 0 and IsDefault is 1, so it feeds the default shift report and no dated report.
EmployeeShift weeklyRow(const std::string &employeeId, const Shift &shift, int dayOfWeek)
{
    EmployeeShift row = assignment(employeeId, shift, QDate(2023, 1, 1), QDate(2023, 1, 1), dayOfWeek);
    row.Enabled = 0;
    row.IsDefault = 1;
    return row;
}

// Sales: E1 works the day shift (08:00 to 17:00) Monday to Friday, E2 the
// night shift (22:00 to 06:00) on Tuesday and Thursday; no department: E3
// the day shift on Monday; E4 (Sales) is no longer active. "day" (10:00 to
// 12:00) is nobody's. Default weekly rows: E1 Friday and Monday, E2
// Tuesday, E4 Wednesday.
// E1 comes 10 minutes late on Monday, leaves early on Tuesday, works
// Wednesday as planned, is sick on Thursday ("Sick" covers it) and absent on
// Friday. E2 comes 5 minutes late on Tuesday night and checks in on
// Thursday night without checking out (that night is attended). E3 checks in and out in the evening,
// outside any shift.
void storeShiftCompany()
{
    const int sales = storeDepartment("Sales");
    storeEmployee("E1", sales);
    storeEmployee("E2", sales);
    storeEmployee("E3");
    storeEmployee("E4", sales);
    const Shift day = storeShift(makeShift("Day", {8, 17, 6, 19}));
    const Shift night = storeShift(makeShift("Night", {22, 6, 20, 8}));
    const Shift lowerDay = storeShift(makeShift("day", {10, 12, 9, 13}));
    // Friday is stored before Monday; the expected default shift CSV lists Monday first.
    storeAssignment(weeklyRow("E1", day, 5));
    storeAssignment(weeklyRow("E1", day, 1));
    storeAssignment(weeklyRow("E2", night, 2));
    // E4's default row exists, but E4 is made inactive below, so it never appears in the default
    // shift report.
    storeAssignment(weeklyRow("E4", lowerDay, 3));
    const QDate first(2023, 3, 6);
    const QDate last(2023, 3, 10);
    // Dated rows for weekdays 1 to 5 give E1 the Day shift on every weekday of the week.
    for (int weekday = 1; weekday <= 5; ++weekday)
        storeAssignment(assignment("E1", day, first, last, weekday));
    storeAssignment(assignment("E2", night, first, last, 2));
    storeAssignment(assignment("E2", night, first, last, 4));
    storeAssignment(assignment("E3", day, first, last, 1));
    const Exception sick = storeKind("Sick", 8, 0, 1.0, 1.0);
    // "Sick" covers only Thursday March 9, weekday 4.
    insertEmployeeExceptions({absenceAssignment("E1", sick, QDate(2023, 3, 9), QDate(2023, 3, 9), 4)});
    // E4 is switched off directly in the table after its rows are stored.
    execSql("update Employees set IsActive = 0 where EmployeeID = 'E4'");

    // The third argument marks check-in (0) or check-out (1). E1 checks in at 08:10 on Monday, 10
    // minutes after the Day start.
    storeEvent("E1", makeTm(2023, 3, 6, 8, 10), 0, "Sales");
    storeEvent("E1", makeTm(2023, 3, 6, 17, 0), 1, "Sales");
    // Tuesday's 07:55 check-in is before the start, so it is not late; the 16:30 check-out is 30
    // minutes early.
    storeEvent("E1", makeTm(2023, 3, 7, 7, 55), 0, "Sales");
    storeEvent("E1", makeTm(2023, 3, 7, 16, 30), 1, "Sales");
    storeEvent("E1", makeTm(2023, 3, 8, 8, 0), 0, "Sales");
    storeEvent("E1", makeTm(2023, 3, 8, 17, 0), 1, "Sales");
    // E2 checks in 5 minutes late on Tuesday night and checks out at 06:00 on Wednesday, the Night
    // end.
    storeEvent("E2", makeTm(2023, 3, 7, 22, 5), 0, "Sales");
    storeEvent("E2", makeTm(2023, 3, 8, 6, 0), 1, "Sales");
    // A Thursday check-in with no check-out, so that night is not listed as an absence.
    storeEvent("E2", makeTm(2023, 3, 9, 22, 0), 0, "Sales");
    // E3's 20:30 to 21:30 pair falls outside the Day shift, so Monday still counts as missing for
    // E3.
    storeEvent("E3", makeTm(2023, 3, 6, 20, 30), 0, "Other");
    storeEvent("E3", makeTm(2023, 3, 6, 21, 30), 1, "Other");
}

// The stand-alone report service whose by-employee absences fail for chosen
// employees.
class FailingAbsenceService : public ReportGenerator
{
public:
    // Employee IDs for which the absence fetch fails; every other ID goes to the base generator.
    std::vector<std::string> failing;
    void getAbsenceReportByEmployee(const std::string &employeeId, AbsenceReport *out, const tm *from,
                                    const tm *to) override
    {
        // The check runs before delegation, so a listed employee never reaches the real absence
        // report.
        failForListed(failing, employeeId);
        ReportGenerator::getAbsenceReportByEmployee(employeeId, out, from, to);
    }
};

} // namespace

class TableReportsPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void csvOfASeededCompany_data();
    void csvOfASeededCompany();
    void defaultShiftsIgnoreThePeriod();
    void chosenEmployeesWithoutRowsAreLeftOut_data();
    void chosenEmployeesWithoutRowsAreLeftOut();
    void blockModelsCarryTheKindsHeaders_data();
    void blockModelsCarryTheKindsHeaders();
    void shiftsAreNotReadAgain();
    void withoutShiftsOnlyHeadingsAreCounted();
    void pageCountFollowsTheLineCount_data();
    void pageCountFollowsTheLineCount();
    void partialFetchStillPagesAndExports();
    void printsEveryPage_data();
    void printsEveryPage();

private:
    // Created in init() and reset in cleanup(), giving every test function its own database.
    std::unique_ptr<TestDatabase> m_db;
};

void TableReportsPreviewTest::initTestCase()
{
    // Set once for the run; ScopedReportService swaps in the failing service only in the
    // partial-fetch test.
    setMode(APP_MODE_STANDALONE);
}

void TableReportsPreviewTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
}

void TableReportsPreviewTest::cleanup()
{
    // Settings are reloaded under the "cleanup" tag with false before the database is released.
    QVERIFY(loadTestSettings("cleanup", false));
    m_db.reset();
}

void TableReportsPreviewTest::csvOfASeededCompany_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("expected");
    // Default shifts: weekday order, the inactive E4 left out, E3 has none.
    // Absences: each assigned day without attendance, "Sick" named where it
    // covers the day and still counted; E3's evening pair matches no shift.
    // Late and early: only events of a matched shift, past its start or
    // before its end. Shift hours: every shift listed in byte order ("Day",
    // "Night", "day"), "day" worked by nobody; E2's check-in without a
    // check-out and E3's pair outside the shifts count nothing.
    QTest::newRow("default shift") << int(REPORT_DEFAULT_SHIFT) << QString("Default Shift Report") << QByteArray(
                          "Day Of Week,Shift,Shift Start,Shift End,\n"
                          "\n"
                          " Department: Sales,\n"
                          "\n"
                          " Employee: Name E1 (E1),\n"
                          "Monday,Day,08:00:00 AM,05:00:00 PM,\n"
                          "Friday,Day,08:00:00 AM,05:00:00 PM,\n"
                          "\n"
                          " Employee: Name E2 (E2),\n"
                          "Tuesday,Night,10:00:00 PM,06:00:00 AM,\n");
    // E3's block under Others comes first. E1's total is 2 because the Sick Thursday still counts
    // along with Friday.
    QTest::newRow("absence") << int(REPORT_ABSENCE) << QString("Absence Report") << QByteArray(
                          "Day Of Week,Date,Shift,Exception,\n"
                          "\n"
                          " Department: Others,\n"
                          "\n"
                          " Employee: Name E3 (E3),\n"
                          "Monday,03/06/2023,Day,,\n"
                          "Total missing day(s): 1,\n"
                          "\n"
                          " Department: Sales,\n"
                          "\n"
                          " Employee: Name E1 (E1),\n"
                          "Thursday,03/09/2023,Day,Sick,\n"
                          "Friday,03/10/2023,Day,,\n"
                          "Total missing day(s): 2,\n");
    // E1 Monday 08:10 against 08:00 and E2 Tuesday 22:05 against 22:00 are the only check-ins past
    // their shift start.
    QTest::newRow("late comer") << int(REPORT_LATE_COMER) << QString("Late Comer Report") << QByteArray(
                          "Day Of Week,Date,Shift Start,Check In,Shift,\n"
                          "\n"
                          " Department: Sales,\n"
                          "\n"
                          " Employee: Name E1 (E1),\n"
                          "Monday,03/06/2023,08:00:00 AM,08:10:00 AM,Day,\n"
                          "Times of late comer: 1,\n"
                          "\n"
                          " Employee: Name E2 (E2),\n"
                          "Tuesday,03/07/2023,10:00:00 PM,10:05:00 PM,Night,\n"
                          "Times of late comer: 1,\n");
    // E1's Tuesday 16:30 is the only check-out before a shift end; Monday and Wednesday end
    // exactly at 17:00.
    QTest::newRow("early out") << int(REPORT_EARLY_OUT) << QString("Early Out Report") << QByteArray(
                          "Day Of Week,Date,Shift End,Check Out,Shift,\n"
                          "\n"
                          " Department: Sales,\n"
                          "\n"
                          " Employee: Name E1 (E1),\n"
                          "Tuesday,03/07/2023,05:00:00 PM,04:30:00 PM,Day,\n"
                          "Times of early out: 1,\n");
    // Every block lists all three shifts with two decimals, including 0.00 for shifts not worked.
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << QString("Shift Working Hour Report") << QByteArray(
                          "Shift,Working Hours,\n"
                          "\n"
                          " Department: Others,\n"
                          "\n"
                          " Employee: Name E3 (E3),\n"
                          "Day,0.00,\n"
                          "Night,0.00,\n"
                          "day,0.00,\n"
                          "\n"
                          " Department: Sales,\n"
                          "\n"
                          " Employee: Name E1 (E1),\n"
                          "Day,24.91,\n"
                          "Night,0.00,\n"
                          "day,0.00,\n"
                          "\n"
                          " Employee: Name E2 (E2),\n"
                          "Day,0.00,\n"
                          "Night,7.42,\n"
                          "day,0.00,\n");
}

void TableReportsPreviewTest::csvOfASeededCompany()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QByteArray, expected);
    QVERIFY(loadTestSettings(QTest::currentDataTag(), true));
    storeShiftCompany();
    // Department -1 with an empty chosen list reports every employee.
    TDPreviewDialog dialog(-1, {}, monday, sunday, kind, nullptr);
    QCOMPARE(dialog.title, title);
    QCOMPARE(csvBody(dialog), expected);
    // The strict reader takes every line.
    const CsvReadResult read = readCsv(expected);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
}

void TableReportsPreviewTest::defaultShiftsIgnoreThePeriod()
{
    QVERIFY(loadTestSettings("period", true));
    storeShiftCompany();
    // The same company read for a week of 2023 and for the whole of 2019 must give the same
    // default shift report.
    TDPreviewDialog week(-1, {}, monday, sunday, REPORT_DEFAULT_SHIFT, nullptr);
    TDPreviewDialog year(-1, {}, makeTm(2019, 1, 1), makeTm(2019, 12, 31, 23, 59, 59), REPORT_DEFAULT_SHIFT, nullptr);
    QCOMPARE(csvBody(year), csvBody(week));
    QCOMPARE(year.pageCount, week.pageCount);
    // Weekdays 1 to 7 map to Monday through Sunday; 0 and 8 fall outside and give an empty string.
    QCOMPARE(TDPreviewDialog::weekdayName(1), QString("Monday"));
    QCOMPARE(TDPreviewDialog::weekdayName(7), QString("Sunday"));
    QCOMPARE(TDPreviewDialog::weekdayName(0), QString());
    QCOMPARE(TDPreviewDialog::weekdayName(8), QString());
}

void TableReportsPreviewTest::chosenEmployeesWithoutRowsAreLeftOut_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("reports");
    // Chosen: E3, E4 (inactive, no events), E1.
    QTest::newRow("default shift") << int(REPORT_DEFAULT_SHIFT) << QStringList{"E1"};
    QTest::newRow("absence") << int(REPORT_ABSENCE) << QStringList{"E3", "E1"};
    QTest::newRow("late comer") << int(REPORT_LATE_COMER) << QStringList{"E1"};
    QTest::newRow("early out") << int(REPORT_EARLY_OUT) << QStringList{"E1"};
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << QStringList{"E3", "E1"};
}

void TableReportsPreviewTest::chosenEmployeesWithoutRowsAreLeftOut()
{
    QFETCH(int, kind);
    QFETCH(QStringList, reports);
    QVERIFY(loadTestSettings(QTest::currentDataTag(), true));
    storeShiftCompany();
    TDPreviewDialog dialog(-1, {chosenEmployee("E3"), chosenEmployee("E4"), chosenEmployee("E1")}, monday, sunday,
                           kind, nullptr);
    QStringList found;
    const QByteArray body = csvBody(dialog);
    // Looks for the "(ID)" form used in the " Employee: Name ID (ID)" heading.
    for (const QString &id : {QString("E1"), QString("E2"), QString("E3"), QString("E4")}) {
        if (body.contains("(" + id.toUtf8() + ")"))
            found << id;
    }
    // found is built in E1 to E4 order, so the expected list is sorted before comparing.
    std::sort(reports.begin(), reports.end());
    QCOMPARE(found, reports);
    // Each listed employee has exactly one block heading.
    QCOMPARE(body.count(" Employee: "), reports.size());
}

void TableReportsPreviewTest::blockModelsCarryTheKindsHeaders_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<int>("lastBlockRows");
    // lastBlockRows is the row count of the last block on page 1: E2's one late check-in, E1's one
    // early check-out, E1's two absences.
    QTest::newRow("late comer") << int(REPORT_LATE_COMER)
                                << QStringList{"Day Of Week", "Date", "Shift Start", "Check In", "Shift"} << 1;
    QTest::newRow("early out") << int(REPORT_EARLY_OUT)
                               << QStringList{"Day Of Week", "Date", "Shift End", "Check Out", "Shift"} << 1;
    QTest::newRow("absence") << int(REPORT_ABSENCE) << QStringList{"Day Of Week", "Date", "Shift", "Exception"}
                             << 2;
}

void TableReportsPreviewTest::blockModelsCarryTheKindsHeaders()
{
    QFETCH(int, kind);
    QFETCH(QStringList, headers);
    QFETCH(int, lastBlockRows);
    QVERIFY(loadTestSettings(QTest::currentDataTag(), true));
    storeShiftCompany();
    TDPreviewDialog dialog(-1, {}, monday, sunday, kind, nullptr);
    // Widths must be computed before paintPage, which installs the block models of the page.
    dialog.computeColumnWidths(dialog.model, 100);
    dialog.paintPage(1);
    // The page's last block's table stays installed, the others are gone.
    QCOMPARE(dialog.findChildren<CustomModel *>().size(), 1);
    QStringList found;
    for (int c = 0; c < dialog.model->columnCount(); ++c)
        found << dialog.model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(found, headers);
    QCOMPARE(dialog.model->rowCount(), lastBlockRows);
    // The block's summary line counts its rows.
    QStringList texts;
    // Collects every text item drawn on the dialog's scene.
    for (const SceneText &text : sceneTexts(dialog.scene))
        texts << text.text;
    // The summary expected from the last block on page 1, matching lastBlockRows.
    const QString summary = kind == REPORT_ABSENCE ? "Total missing day(s): 2"
                            : kind == REPORT_LATE_COMER ? "Times of late comer: 1"
                                                        : "Times of early out: 1";
    QVERIFY2(texts.contains(summary), qPrintable(texts.join('|')));
}

void TableReportsPreviewTest::shiftsAreNotReadAgain()
{
    QVERIFY(loadTestSettings("shifts", true));
    storeShiftCompany();
    // Both dialogs fetch their reports in the constructor while the Shifts table still exists.
    TDPreviewDialog byDepartment(-1, {}, monday, sunday, REPORT_SHIFT_WORKING_HOUR, nullptr);
    TDPreviewDialog byEmployee(-1, {chosenEmployee("E1"), chosenEmployee("E2")}, monday, sunday,
                               REPORT_SHIFT_WORKING_HOUR, nullptr);
    // E1's report holds one entry per stored shift: Day, Night and day.
    QCOMPARE(byEmployee.shiftWorkingHourReports.front().HoursByShift.size(), std::size_t(3));
    // Once the reports are fetched nothing reads the shifts: paging,
    // printing, export and the block tables work without their table.
    execSql("alter table Shifts rename to ShiftsAway");
    for (TDPreviewDialog *dialog : {&byDepartment, &byEmployee}) {
        dialog->computeColumnWidths(dialog->model, 100);
        dialog->layoutPages();
        for (int page = 1; page <= dialog->pageCount; ++page)
            dialog->paintPage(page);
        // E2's Night hours appear in both dialogs, all employees and chosen employees alike.
        QVERIFY(csvBody(*dialog).contains("Night,7.42,"));
    }
    // The name is restored so cleanup() finds the schema as created.
    execSql("alter table ShiftsAway rename to Shifts");
}

void TableReportsPreviewTest::withoutShiftsOnlyHeadingsAreCounted()
{
    QVERIFY(loadTestSettings("noshifts", true));
    storeShiftCompany();
    // With no shifts left, no report has rows.
    execSql("delete from Shifts");
    TDPreviewDialog dialog(-1, {}, monday, sunday, REPORT_SHIFT_WORKING_HOUR, nullptr);
    // Three reports still come back, one for each of E1, E2 and E3, all without rows.
    QCOMPARE(dialog.shiftWorkingHourReports.size(), std::size_t(3));
    // Two department lines are counted, none is drawn.
    QVERIFY(!dialog.reportEmpty);
    QCOMPARE(dialog.pageCount, 1);
    dialog.computeColumnWidths(dialog.model, 100);
    dialog.paintPage(1);
    QList<SceneText> printedOn;
    for (const SceneText &text : sceneTexts(dialog.scene)) {
        QVERIFY(!text.text.startsWith("Department: "));
        if (text.text.startsWith("Printed on "))
            printedOn << text;
    }
    // The "Printed on" line on line 1 of page 1.
    QCOMPARE(printedOn.size(), 1);
    // The expected y is the first text line below the title: title height plus top margin plus
    // half a line, truncated, plus one line height.
    QCOMPARE(printedOn.front().pos.y(),
             double(int(dialog.titleHeight + dialog.topMargin + dialog.lineHeight / 2) + int(dialog.lineHeight)));
    // The export holds only the header and the two department headings, Others and Sales, with no
    // employee lines.
    QCOMPARE(csvBody(dialog), QByteArray("Shift,Working Hours,\n\n Department: Others,\n\n Department: Sales,\n"));
}

void TableReportsPreviewTest::pageCountFollowsTheLineCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("oneDepartment");
    QTest::newRow("default shift") << int(REPORT_DEFAULT_SHIFT) << false;
    QTest::newRow("absence") << int(REPORT_ABSENCE) << false;
    QTest::newRow("absence, one department") << int(REPORT_ABSENCE) << true;
    QTest::newRow("late comer") << int(REPORT_LATE_COMER) << false;
    QTest::newRow("early out") << int(REPORT_EARLY_OUT) << true;
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << false;
}

void TableReportsPreviewTest::pageCountFollowsTheLineCount()
{
    QFETCH(int, kind);
    QFETCH(bool, oneDepartment);
    QVERIFY(loadTestSettings(QTest::currentDataTag(), true));
    const int departmentId = fillMarchCompany(oneDepartment);
    QCOMPARE(departmentId >= 0, oneDepartment);
    TDPreviewDialog dialog(departmentId, {}, makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59), kind, nullptr);

    // The lines as the page count is given: one department line when a
    // department was chosen, else one per report keeping its department
    // name; each report with rows its rows, two lines, and a summary line
    // for the absence, late-comer and early-out reports.
    std::vector<std::pair<std::string, int>> reports; // department, rows
    switch (kind) {
    case REPORT_DEFAULT_SHIFT:
        for (const auto &report : dialog.defaultShiftReports)
            reports.emplace_back(report.DeptName, int(report.Shifts.size()));
        break;
    case REPORT_ABSENCE:
        for (const auto &report : dialog.absenceReports)
            reports.emplace_back(report.DeptName, int(report.Rows.size()));
        break;
    case REPORT_SHIFT_WORKING_HOUR:
        for (const auto &report : dialog.shiftWorkingHourReports)
            reports.emplace_back(report.DeptName, int(report.HoursByShift.size()));
        break;
    default:
        for (const auto &report : dialog.incorrectEventReports)
            reports.emplace_back(report.DeptName, int(report.Events.size()));
        break;
    }
    QVERIFY(reports.size() > 2);
    // The absence, late comer and early out blocks end with a summary line; the other two kinds
    // have none.
    const int summary = (kind == REPORT_ABSENCE || kind == REPORT_LATE_COMER || kind == REPORT_EARLY_OUT) ? 1 : 0;
    int lines = departmentId >= 0 ? 1 : 0;
    for (const auto &[department, rows] : reports) {
        if (departmentId < 0 && !department.empty())
            ++lines;
        if (rows > 0)
            lines += rows + 2 + summary;
    }
    // Two more lines are added, as the dialog adds them. Example: four named reports of 5 rows
    // each, absence, all departments: 4 × (1 + 5 + 2 + 1) + 2 = 38, so 38 / 36 = 1 with remainder
    // 2, giving 2 pages.
    lines += 2;
    QCOMPARE(dialog.linesPerPage, 36);
    QCOMPARE(dialog.pageCount, lines / 36 + (lines % 36 ? 1 : 0));
    // The last page ends with the last report's block.
    dialog.computeColumnWidths(dialog.model, 100);
    dialog.paintPage(dialog.pageCount);
    // The last page's installed model holds the last report's rows.
    QCOMPARE(dialog.model->rowCount(), reports.back().second);
}

void TableReportsPreviewTest::partialFetchStillPagesAndExports()
{
    QVERIFY(loadTestSettings("partial", true));
    storeShiftCompany();
    FailingAbsenceService service;
    // Chosen order is E3, E2, E1 with E2 failing. The test expects one error box and only E3's
    // report, so nothing fetched after the failure is kept.
    service.failing = {"E2"};
    ScopedReportService scoped(&service);
    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {chosenEmployee("E3"), chosenEmployee("E2"), chosenEmployee("E1")}, monday, sunday,
                           REPORT_ABSENCE, nullptr);
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(dialog.absenceReports.size(), std::size_t(1));
    QVERIFY(!dialog.reportEmpty);
    // Painting every page must work on the partial reports.
    for (int page = 1; page <= dialog.pageCount; ++page)
        dialog.paintPage(page);
    // E3's full block, including its summary line, is still exported.
    QVERIFY(csvBody(dialog).contains("\n Department: Others,\n\n Employee: Name E3 (E3),\nMonday,03/06/2023,Day,,\n"
                                     "Total missing day(s): 1,\n"));
}

void TableReportsPreviewTest::printsEveryPage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    // One PDF per kind: absence has summary lines, and shift working hour has rows for every
    // shift.
    QTest::newRow("absence") << int(REPORT_ABSENCE) << "absence-report.pdf";
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << "shift-working-hour-report.pdf";
}

void TableReportsPreviewTest::printsEveryPage()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QVERIFY(loadTestSettings(QTest::currentDataTag(), true));
    storeShiftCompany();
    TDPreviewDialog dialog(-1, {}, monday, sunday, kind, nullptr);
    // Prints all pages of the chosen kind into the named PDF file.
    QVERIFY(printsEveryPageToPdf(dialog, file));
}

QTEST_MAIN(TableReportsPreviewTest)
#include "tst_tablereportspreview.moc"
