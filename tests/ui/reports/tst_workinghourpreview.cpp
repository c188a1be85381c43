/*
 * Tests the employee working-hour report of TDPreviewDialog in standalone mode: its CSV body with
 * and without overtime, reports for chosen employees, page layout, work after the absence-kind
 * table is gone, a partly failed fetch and printing to PDF. Each test seeds its own company into a
 * fresh TestDatabase made in init and dropped in cleanup, loads settings (some with a system
 * OvertimeType), then builds a dialog over March 2023 that fetches its reports on construction.
 * csvBody runs the dialog's generator through csvBodyOf, and FailingWorkingHourService stands in
 * for the report service where a fetch must fail.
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
#include "rawsql.h"
#include "reportfixture.h"
#include "syntheticcompany.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"

namespace {

// March 2023 from midnight on the 1st to the last second of the 31st; every dialog here reports
// this whole month.
const struct tm march = makeTm(2023, 3, 1);
const struct tm endOfMarch = makeTm(2023, 3, 31, 23, 59, 59);

QByteArray csvBody(TDPreviewDialog &dialog)
{
    // The dialog's working-hour generator is handed to csvBodyOf, which supplies the list and the
    // stream; what that gives back is the body the tests compare.
    return csvBodyOf([&](QStringList *list, QTextStream &data) { dialog.generateReportEmployeeWorking(list, data); });
}

// The attendance company, plus: E1 works 08:00 to 16:20 on Thursday March 9
// under "Overtime work", an absence kind paying 1.5 times (8.33 hours paid
// 12.495); "Vacation" is never assigned; E4 (Sales) has no attendance.
void storeWorkingHourCompany()
{
    storeAttendanceCompany();
    storeEmployee("E4", 1);
    storeKind("Vacation", 8, 0, 1.0, 1.0);
    // The stored kind is kept because the assignment below needs it, so the kind must be stored
    // before it is assigned.
    const Exception overtimeWork = storeKind("Overtime work", 0, 0, 1.5, 1.5, 0, 1);
    insertEmployeeExceptions({absenceAssignment("E1", overtimeWork, QDate(2023, 3, 9), QDate(2023, 3, 9), 4)});
    storeEvent("E1", makeTm(2023, 3, 9, 8, 0), 0, "Sales");
    storeEvent("E1", makeTm(2023, 3, 9, 16, 20), 1, "Sales");
}

// The stand-alone report service whose by-employee working hours fail for
// chosen employees.
class FailingWorkingHourService : public ReportGenerator
{
public:
    // IDs passed to failForListed on each by-employee fetch; when empty, only the base generator's
    // work matters.
    std::vector<std::string> failing;
    void getWorkingHourReportByEmployee(const std::string &employeeId, WorkingHourReport *out, const tm *from,
                                        const tm *to) override
    {
        // failForListed sees the ID before the base generator fills out, so a listed employee is
        // dealt with ahead of the real fetch.
        failForListed(failing, employeeId);
        ReportGenerator::getWorkingHourReportByEmployee(employeeId, out, from, to);
    }
};

} // namespace

// QTest runs initTestCase once, then init and cleanup around each test slot; a slot with a _data
// twin runs once per data row.
class WorkingHourPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void csvOfASeededCompany_data();
    void csvOfASeededCompany();
    void chosenEmployeesUnderTheirDepartments();
    void pageCountFollowsTheLineCount_data();
    void pageCountFollowsTheLineCount();
    void absenceKindsAreNotReadAgain();
    void partialFetchStillPagesAndExports();
    void printsEveryPage();

private:
    // Made new in init and reset in cleanup, so no seeded row outlives its test.
    std::unique_ptr<TestDatabase> m_db;
};

void WorkingHourPreviewTest::initTestCase()
{
    // Set once, before any dialog or database exists.
    setMode(APP_MODE_STANDALONE);
}

void WorkingHourPreviewTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    // An invalid database stops the test before anything is seeded.
    QVERIFY(m_db->isValid());
}

void WorkingHourPreviewTest::cleanup()
{
    // Settings are reloaded while the database still exists; the reset afterwards drops it.
    QVERIFY(loadTestSettings("cleanup", false));
    m_db.reset();
}

void WorkingHourPreviewTest::csvOfASeededCompany_data()
{
    // Each row gives the system OvertimeType and the whole CSV body expected for it.
    QTest::addColumn<int>("overtimeType");
    QTest::addColumn<QByteArray>("expected");
    // Every absence kind is listed, "Vacation" never assigned. E1's hours
    // under "Overtime work" pay 1.5 times: 12.50 of absence-kind work. With
    // daily overtime (8 hours a day) E1 works 1.833... hours over: (5) shows
    // 1.83 and (4) 28.16... + 6.00 = 34.16, both cut to whole hundredths, so
    // (4) + (5) falls one hundredth short of the total.
    QTest::newRow("no overtime") << 0 << QByteArray(
                      "Description,Total Hours,\n"
                      "\n"
                      " Department: Others,\n"
                      "\n"
                      " Employee: Name E3 (E3),\n"
                      "Working Hours (1),2.00,\n"
                      "Exception Working Hours (2),0.00,\n"
                      "Overtime work,0.00,\n"
                      "Training,0.00,\n"
                      "Vacation,0.00,\n"
                      "Total Exception Paid Hours (3),0.00,\n"
                      "Total Paid Hours: (1) + (2) + (3),2.00,\n"
                      "\n"
                      " Department: Sales,\n"
                      "\n"
                      " Employee: Name E1 (E1),\n"
                      "Working Hours (1),17.50,\n"
                      "Exception Working Hours (2),12.50,\n"
                      "Overtime work,0.00,\n"
                      "Training,6.00,\n"
                      "Vacation,0.00,\n"
                      "Total Exception Paid Hours (3),6.00,\n"
                      "Total Paid Hours: (1) + (2) + (3),36.00,\n"
                      "\n"
                      " Employee: Name E2 (E2),\n"
                      "Working Hours (1),0.00,\n"
                      "Exception Working Hours (2),0.00,\n"
                      "Overtime work,0.00,\n"
                      "Training,0.00,\n"
                      "Vacation,0.00,\n"
                      "Total Exception Paid Hours (3),0.00,\n"
                      "Total Paid Hours: (1) + (2) + (3),0.00,\n");
    // With overtime on, every employee block gains (4) and (5) and its total line ends with "= (4)
    // + (5)": two lines more, the w of 6 counted in pageCountFollowsTheLineCount.
    QTest::newRow("daily overtime") << 1 << QByteArray(
                      "Description,Total Hours,\n"
                      "\n"
                      " Department: Others,\n"
                      "\n"
                      " Employee: Name E3 (E3),\n"
                      "Working Hours (1),2.00,\n"
                      "Exception Working Hours (2),0.00,\n"
                      "Overtime work,0.00,\n"
                      "Training,0.00,\n"
                      "Vacation,0.00,\n"
                      "Total Exception Paid Hours (3),0.00,\n"
                      "Regular Paid Hours (4),2.00,\n"
                      "Overtime Paid Hours (5),0.00,\n"
                      "Total Paid Hours: (1) + (2) + (3) = (4) + (5),2.00,\n"
                      "\n"
                      " Department: Sales,\n"
                      "\n"
                      " Employee: Name E1 (E1),\n"
                      "Working Hours (1),17.50,\n"
                      "Exception Working Hours (2),12.50,\n"
                      "Overtime work,0.00,\n"
                      "Training,6.00,\n"
                      "Vacation,0.00,\n"
                      "Total Exception Paid Hours (3),6.00,\n"
                      "Regular Paid Hours (4),34.16,\n"
                      "Overtime Paid Hours (5),1.83,\n"
                      "Total Paid Hours: (1) + (2) + (3) = (4) + (5),36.00,\n"
                      "\n"
                      " Employee: Name E2 (E2),\n"
                      "Working Hours (1),0.00,\n"
                      "Exception Working Hours (2),0.00,\n"
                      "Overtime work,0.00,\n"
                      "Training,0.00,\n"
                      "Vacation,0.00,\n"
                      "Total Exception Paid Hours (3),0.00,\n"
                      "Regular Paid Hours (4),0.00,\n"
                      "Overtime Paid Hours (5),0.00,\n"
                      "Total Paid Hours: (1) + (2) + (3) = (4) + (5),0.00,\n");
}

void WorkingHourPreviewTest::csvOfASeededCompany()
{
    QFETCH(int, overtimeType);
    QFETCH(QByteArray, expected);
    // The row's tag names the settings; e.g. the "daily overtime" row writes "OvertimeType=1\n"
    // into the system section.
    QVERIFY(loadTestSettings(QTest::currentDataTag(), false, "system",
                             "OvertimeType=" + QByteArray::number(overtimeType) + "\n"));
    storeWorkingHourCompany();
    // Department -1 with no chosen employees reports every department.
    TDPreviewDialog dialog(-1, {}, march, endOfMarch, REPORT_EMPLOYEE_WORKING_HOUR, nullptr);
    QCOMPARE(dialog.title, QString("Employee Working Hour Report"));
    // Any nonzero OvertimeType turns overtime on; row 0 turns it off.
    QCOMPARE(dialog.overtimeOn, overtimeType != 0);
    QCOMPARE(csvBody(dialog), expected);
}

void WorkingHourPreviewTest::chosenEmployeesUnderTheirDepartments()
{
    QVERIFY(loadTestSettings("chosen", false));
    storeWorkingHourCompany();
    // E4 has neither attendance nor paid absence: no block, no lines.
    TDPreviewDialog dialog(-1, {chosenEmployee("E1"), chosenEmployee("E4"), chosenEmployee("E3")}, march, endOfMarch,
                           REPORT_EMPLOYEE_WORKING_HOUR, nullptr);
    // E4 gets no report, so two remain; they come ordered by department, Others (E3) before Sales
    // (E1), not in the order chosen.
    QCOMPARE(dialog.workingHourReports.size(), std::size_t(2));
    QCOMPARE(dialog.workingHourReports[0].EmployeeID, std::string("E3"));
    QCOMPARE(dialog.workingHourReports[1].EmployeeID, std::string("E1"));
    // Each report chosen by ID lists every absence kind too.
    QCOMPARE(dialog.workingHourReports[0].ExceptionHours.size(), std::size_t(3));
    const QByteArray body = csvBody(dialog);
    QVERIFY(body.indexOf(" Department: Others,") < body.indexOf(" Department: Sales,"));
    QVERIFY(!body.contains("E4"));
    QCOMPARE(body.count("Employee: "), 2);
    // The table holds one row per report, no cells.
    QCOMPARE(dialog.model->rowCount(), 2);
    // Cell (0, 0) gives an empty QVariant, for a report row as for any other.
    QCOMPARE(dialog.model->data(dialog.model->index(0, 0)), QVariant());
}

void WorkingHourPreviewTest::pageCountFollowsTheLineCount_data()
{
    QTest::addColumn<bool>("oneDepartment");
    QTest::addColumn<int>("overtimeType");
    QTest::newRow("all employees") << false << 0;
    // Only whether the type is zero enters the line count below (w 6 or 4).
    QTest::newRow("all employees, overtime") << false << 3;
    QTest::newRow("one department") << true << 2;
}

void WorkingHourPreviewTest::pageCountFollowsTheLineCount()
{
    QFETCH(bool, oneDepartment);
    QFETCH(int, overtimeType);
    QVERIFY(loadTestSettings(QTest::currentDataTag(), false, "system",
                             "OvertimeType=" + QByteArray::number(overtimeType) + "\n"));
    const int departmentId = fillMarchCompany(oneDepartment);
    // fillMarchCompany gives a department ID only when one department is asked for, else a
    // negative value.
    QCOMPARE(departmentId >= 0, oneDepartment);
    TDPreviewDialog dialog(departmentId, {}, march, endOfMarch, REPORT_EMPLOYEE_WORKING_HOUR, nullptr);
    // More than three reports, so the layout can run over several pages.
    QVERIFY(dialog.workingHourReports.size() > 3);
    // One line more a page than the other kinds.
    QCOMPARE(dialog.linesPerPage, 37);

    // The lines as the page count is given: one department line when a
    // department was chosen, else one per report keeping its department
    // name; each report 2 + w + m lines, w 6 with overtime, else 4.
    const int w = overtimeType != 0 ? 6 : 4;
    int lines = departmentId >= 0 ? 1 : 0;
    for (const WorkingHourReport &report : dialog.workingHourReports) {
        if (departmentId < 0 && !report.DeptName.empty())
            ++lines;
        lines += 2 + w + int(report.ExceptionHours.size());
    }
    // Two lines more for the report as a whole.
    lines += 2;
    // A ceiling division: ten reports of 2 + 4 + 3 lines plus a department line each give 100 + 2
    // = 102 lines, 102 / 37 = 2 with 28 left over, so 3 pages.
    QCOMPARE(dialog.pageCount, lines / 37 + (lines % 37 ? 1 : 0));
    QVERIFY(dialog.pageCount > 2);
    // The layout is computed again before printing: the same pages.
    dialog.layoutPages();
    QCOMPARE(dialog.linesPerPage, 37);
    QCOMPARE(dialog.pageCount, lines / 37 + (lines % 37 ? 1 : 0));
}

void WorkingHourPreviewTest::absenceKindsAreNotReadAgain()
{
    QVERIFY(loadTestSettings("kinds", false));
    storeWorkingHourCompany();
    TDPreviewDialog byDepartment(-1, {}, march, endOfMarch, REPORT_EMPLOYEE_WORKING_HOUR, nullptr);
    TDPreviewDialog byEmployee(-1, {chosenEmployee("E1"), chosenEmployee("E3")}, march, endOfMarch, REPORT_EMPLOYEE_WORKING_HOUR,
                               nullptr);
    // Once the reports are fetched nothing reads the absence kinds: paging,
    // printing, export and the tables work without their table.
    execSql("alter table Exceptions rename to ExceptionsAway");
    for (TDPreviewDialog *dialog : {&byDepartment, &byEmployee}) {
        // Column widths are computed against a width of 100 before paging.
        dialog->computeColumnWidths(dialog->model, 100);
        dialog->layoutPages();
        // Pages are numbered from 1 through pageCount inclusive.
        for (int page = 1; page <= dialog->pageCount; ++page)
            dialog->paintPage(page);
        QVERIFY(csvBody(*dialog).contains("Training,6.00,"));
        std::unique_ptr<CustomModel> copy(
            new CustomModel(nullptr, -1, REPORT_EMPLOYEE_WORKING_HOUR, nullptr, &dialog->workingHourReports));
        QCOMPARE(copy->rowCount(), int(dialog->workingHourReports.size()));
    }
    // The table gets its name back before cleanup.
    execSql("alter table ExceptionsAway rename to Exceptions");
}

void WorkingHourPreviewTest::partialFetchStillPagesAndExports()
{
    QVERIFY(loadTestSettings("partial", false));
    storeWorkingHourCompany();
    FailingWorkingHourService service;
    // Only E1's fetch goes through failForListed with a listed ID.
    service.failing = {"E1"};
    // The dialog built below fetches through service while scoped lives.
    ScopedReportService scoped(&service);
    // Message boxes are recorded here, so the test needs no user to close them.
    MessageBoxRecorder boxes;
    // The failure leaves the list as fetched: unsorted, E4's report without
    // an employee still in it.
    TDPreviewDialog dialog(-1, {chosenEmployee("E4"), chosenEmployee("E3"), chosenEmployee("E1")}, march, endOfMarch,
                           REPORT_EMPLOYEE_WORKING_HOUR, nullptr);
    // The failed fetch raises exactly one box, titled "Error".
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(dialog.workingHourReports.size(), std::size_t(2));
    // The first report has an empty ID: the one fetched for E4, still in fetch order.
    QCOMPARE(dialog.workingHourReports[0].EmployeeID, std::string());
    QCOMPARE(dialog.workingHourReports[1].EmployeeID, std::string("E3"));
    // Reports remain, so the dialog does not count as empty and still has pages to paint.
    QVERIFY(!dialog.reportEmpty);
    for (int page = 1; page <= dialog.pageCount; ++page)
        dialog.paintPage(page);
    // E3's block is still exported whole under its department.
    QVERIFY(csvBody(dialog).contains("\n Department: Others,\n\n Employee: Name E3 (E3),\nWorking Hours (1),2.00,\n"));
}

void WorkingHourPreviewTest::printsEveryPage()
{
    // OvertimeType=1 turns overtime on, so the printed blocks carry lines (4) and (5).
    QVERIFY(loadTestSettings("print", false, "system", "OvertimeType=1\n"));
    storeWorkingHourCompany();
    TDPreviewDialog dialog(-1, {}, march, endOfMarch, REPORT_EMPLOYEE_WORKING_HOUR, nullptr);
    // Every page of the dialog is printed into this PDF file.
    QVERIFY(printsEveryPageToPdf(dialog, "working-hour-report.pdf"));
}

QTEST_MAIN(WorkingHourPreviewTest)
#include "tst_workinghourpreview.moc"
