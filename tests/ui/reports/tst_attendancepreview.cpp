/*
 * Checks the attendance report as TDPreviewDialog builds it from a test database in stand-alone
 * mode: the CSV of a seeded company with and without shifts, a department choice, cells holding
 * commas, quotes and formula-like text, a report service that fails for one employee, release of
 * per-block models while paging, and printing to PDF. initTestCase sets the mode once; init gives
 * each check a fresh TestDatabase, and cleanup reloads test settings with shifts off before
 * dropping it, so neither settings nor rows carry over between checks.
 */
#include <memory>
#include <string>
#include <vector>

#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include "attendancefixture.h"
#include "syntheticcompany.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "csvreader.h"
#include "messageboxrecorder.h"
#include "previewfixture.h"
#include "reportfixture.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/reports/attendancecsv.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"

namespace {

// The whole of March 2023, from midnight on the 1st to the last second of the 31st.
const struct tm march = makeTm(2023, 3, 1);
const struct tm endOfMarch = makeTm(2023, 3, 31, 23, 59, 59);

// The dialog's CSV export as bytes, collected through the shared csvBodyOf helper.
QByteArray csvBody(TDPreviewDialog &dialog)
{
    return csvBodyOf([&](QStringList *list, QTextStream &data) { dialog.generateReportEmployeeTracking(list, data); });
}

// The stand-alone report service whose by-employee attendance fails for
// chosen employees.
class FailingAttendanceService : public ReportGenerator
{
public:
    std::vector<std::string> failing;
    void getAttendanceReportByEmployee(const std::string &employeeId, AttendanceReport *out, const tm *from,
                                       const tm *to) override
    {
        // failForListed sees the ID before the stand-alone fetch runs, so only IDs in failing are
        // affected.
        failForListed(failing, employeeId);
        ReportGenerator::getAttendanceReportByEmployee(employeeId, out, from, to);
    }
};

} // namespace

class AttendancePreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void csvOfASeededCompany_data();
    void csvOfASeededCompany();
    void departmentChoiceNamesItOnce();
    void storedNamesStayInTheirCells();
    void partialFetchStillPagesAndExports();
    void blockModelsAreReleased();
    void printsEveryPage();

private:
    // A fresh database per check, made in init and dropped in cleanup.
    std::unique_ptr<TestDatabase> m_db;
};

void AttendancePreviewTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
}

void AttendancePreviewTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
}

void AttendancePreviewTest::cleanup()
{
    // Back to shifts off before the database goes.
    QVERIFY(loadTestSettings("cleanup", false));
    m_db.reset();
}

void AttendancePreviewTest::csvOfASeededCompany_data()
{
    QTest::addColumn<bool>("shifts");
    // Shifts off: E1 totals 9.00 + 8.50 = 17.50 attendance hours and 23.50 paid, the absence day
    // adding its 6.00 to paid hours only; E2's invalid rows are paid 0.00.
    QTest::addColumn<QByteArray>("expected");
    // E3 has no department ("Other"); E1 a normal pair, an edited pair and
    // an absence day of "Training"; E2 an IN without OUT and a 26-hour pair.
    // With shifts, E1's pairs match the day shift (half an hour of break)
    // and E3's pair matches none. Absence-day rows come from the report
    // service with the "Not Assigned" shift name, so their Exception Paid
    // Hours cell stays empty and, with shifts, they read "Not assigned".
    QTest::newRow("shifts off") << false
        << QByteArray("Date/Time In,Date/Time Out,Exception,Attendance Hours,Exception Paid Hours,Coefficient,Paid Hours,Note,\n"
                "\n"
                " Department: Others,\n"
                "\n"
                " Employee: Name E3 (E3),\n"
                "03/06/2023 08:00:00 PM,03/06/2023 10:00:00 PM,,2.00,,,2.00,Normal,\n"
                " Total Attendance Hours: 2.00 hours,\t\n"
                " Total Paid Hours: 2.00 hours,\t\n"
                "\n"
                " Department: Sales,\n"
                "\n"
                " Employee: Name E1 (E1),\n"
                "03/06/2023 08:00:00 AM,03/06/2023 05:00:00 PM,,9.00,,,9.00,Normal,\n"
                "03/07/2023 08:00:00 AM,03/07/2023 04:30:00 PM,,8.50,,,8.50,Edited by administrator,\n"
                "03/08/2023,03/08/2023,Training,,,1.50,6.00,Normal,\n"
                " Total Attendance Hours: 17.50 hours,\t\n"
                " Total Paid Hours: 23.50 hours,\t\n"
                "\n"
                " Employee: Name E2 (E2),\n"
                "03/06/2023 09:00:00 AM,-,,0.00,,,0.00,Invalid,\n"
                "03/07/2023 08:00:00 AM,03/08/2023 10:00:00 AM,,26.00,,,0.00,Invalid,\n"
                " Total Attendance Hours: 26.00 hours,\t\n"
                " Total Paid Hours: 0.00 hours,\t\n");
    // With shifts, E1's pairs lose half an hour of break each, 17.50 - 1.00 = 16.50 attendance,
    // and paid adds the 6.00 absence day for 22.50; E3's unmatched pair is paid 0.00.
    QTest::newRow("shifts on") << true
        << QByteArray("Date/Time In,Date/Time Out,Exception,Shift,Break Hours,Attendance Hours,Exception Paid Hours,Coefficient,Paid Hours,Note,\n"
                "\n"
                " Department: Others,\n"
                "\n"
                " Employee: Name E3 (E3),\n"
                "03/06/2023 08:00:00 PM,03/06/2023 10:00:00 PM,,Not Assigned,,2.00,,,0.00,Not assigned,\n"
                " Total Attendance Hours: 2.00 hours,\t\n"
                " Total Paid Hours: 0.00 hours,\t\n"
                "\n"
                " Department: Sales,\n"
                "\n"
                " Employee: Name E1 (E1),\n"
                "03/06/2023 08:00:00 AM,03/06/2023 05:00:00 PM,,Day,0.50,8.50,,,8.50,Normal,\n"
                "03/07/2023 08:00:00 AM,03/07/2023 04:30:00 PM,,Day,0.50,8.00,,,8.00,Edited by administrator,\n"
                "03/08/2023,03/08/2023,Training,Not Assigned,,,,1.50,6.00,Not assigned,\n"
                " Total Attendance Hours: 16.50 hours,\t\n"
                " Total Paid Hours: 22.50 hours,\t\n"
                "\n"
                " Employee: Name E2 (E2),\n"
                "03/06/2023 09:00:00 AM,-,,Not Assigned,,0.00,,,0.00,Invalid,\n"
                "03/07/2023 08:00:00 AM,03/08/2023 10:00:00 AM,,Not Assigned,,26.00,,,0.00,Invalid,\n"
                " Total Attendance Hours: 26.00 hours,\t\n"
                " Total Paid Hours: 0.00 hours,\t\n");
}

void AttendancePreviewTest::csvOfASeededCompany()
{
    QFETCH(bool, shifts);
    QFETCH(QByteArray, expected);
    // Settings load under the data tag with the row's shift choice, before any company data is
    // stored.
    QVERIFY(loadTestSettings(QTest::currentDataTag(), shifts));
    storeAttendanceCompany();
    // Department -1 and no chosen employees report everyone stored, grouped by department as the
    // expected text shows.
    TDPreviewDialog dialog(-1, {}, march, endOfMarch, REPORT_EMPLOYEE_ATTENDANCE, nullptr);
    QCOMPARE(dialog.title, QString("Employee Attendance Report"));
    const QByteArray body = csvBody(dialog);
    QCOMPARE(body, expected);
}

void AttendancePreviewTest::departmentChoiceNamesItOnce()
{
    QVERIFY(loadTestSettings("department", false));
    storeAttendanceCompany();
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    // The seeded company has a single department, Sales.
    QCOMPARE(departments.size(), std::size_t(1));
    TDPreviewDialog dialog(departments.front().ID, {}, march, endOfMarch, REPORT_EMPLOYEE_ATTENDANCE, nullptr);
    // Only its two employees are fetched; grouping blanks the second's department, so the CSV
    // names it once.
    QCOMPARE(dialog.attendanceReports.size(), std::size_t(2));
    QCOMPARE(dialog.attendanceReports[0].DeptName, std::string("Sales"));
    QCOMPARE(dialog.attendanceReports[1].DeptName, std::string());
    const QByteArray body = csvBody(dialog);
    QCOMPARE(body.count("Department: "), 1);
    QCOMPARE(body.count("Employee: "), 2);
    // The dialog's first model is a copy of the first report.
    QVERIFY(dialog.model);
    QCOMPARE(dialog.model->rowCount(), int(dialog.attendanceReports[0].Rows.size()));
}

void AttendancePreviewTest::storedNamesStayInTheirCells()
{
    QVERIFY(loadTestSettings("names", true));
    AttendanceReport report;
    report.EmployeeID = "=1+1";
    report.EmployeeName = "Smith, Jo";
    report.DeptName = "R&D, \"East\"";
    AttendanceReportRow row;
    row.setCheckIn(makeTm(2023, 3, 6, 8, 0));
    row.setCheckOut(makeTm(2023, 3, 6, 9, 0));
    row.IsValid = true;
    row.ShiftID = 1;
    row.ShiftName = "@night";
    row.ExceptionName = "=HYPERLINK(\"x\")";
    report.Rows.push_back(row);

    QByteArray bytes;
    {
        // The stream sits in its own scope so its destructor flushes into bytes before they are
        // read.
        QTextStream data(&bytes);
        data.setEncoding(QStringConverter::Utf8);
        QStringList list;
        writeAttendanceCsv(&list, data, {report});
    }
    const CsvReadResult read = readCsv(bytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // Record 2 is the department heading: the comma and quotes survive quoting and come back
    // whole.
    QCOMPARE(read.records.at(2), (QStringList{" Department: R&D, \"East\"", ""}));
    // The ID =1+1 stays as stored inside the employee heading.
    QCOMPARE(read.records.at(4), (QStringList{" Employee: Smith, Jo (=1+1)", ""}));
    const QStringList cells = read.records.at(5);
    // With shifts a row has ten columns plus the empty field after the trailing comma.
    QCOMPARE(cells.size(), 11);
    // Cells that start with = or @ come back with a leading apostrophe.
    QCOMPARE(cells.at(2), QString("'=HYPERLINK(\"x\")"));
    QCOMPARE(cells.at(3), QString("'@night"));
}

void AttendancePreviewTest::partialFetchStillPagesAndExports()
{
    QVERIFY(loadTestSettings("partial", false));
    storeAttendanceCompany();
    FailingAttendanceService service;
    service.failing = {"E2"};
    ScopedReportService scoped(&service);
    MessageBoxRecorder boxes;
    // E3 before E1: a failed fetch keeps the list unsorted.
    TDPreviewDialog dialog(-1, {chosenEmployee("E3"), chosenEmployee("E2"), chosenEmployee("E1")}, march, endOfMarch,
                           REPORT_EMPLOYEE_ATTENDANCE, nullptr);
    // The one failing fetch shows a single Error box.
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    // Only E3, fetched before E2 failed, is kept; E1, after it, is not.
    QCOMPARE(dialog.attendanceReports.size(), std::size_t(1));
    QCOMPARE(dialog.attendanceReports[0].EmployeeID, std::string("E3"));
    // The partial list still counts as a report, so every page paints and the CSV still heads E3's
    // block.
    QVERIFY(!dialog.reportEmpty);
    for (int page = 1; page <= dialog.pageCount; ++page)
        dialog.paintPage(page);
    const QByteArray body = csvBody(dialog);
    QVERIFY2(body.contains("\n Department: Others,\n\n Employee: Name E3 (E3),\n"), body.constData());
}

void AttendancePreviewTest::blockModelsAreReleased()
{
    QVERIFY(loadTestSettings("models", false));
    SyntheticCompanyOptions options;
    options.employees = 30;
    options.firstDay = QDate(2023, 3, 1);
    options.lastDay = QDate(2023, 3, 31);
    fillSyntheticCompany(options);
    TDPreviewDialog dialog(-1, {}, march, endOfMarch, REPORT_EMPLOYEE_ATTENDANCE, nullptr);
    QCOMPARE(dialog.attendanceReports.size(), std::size_t(30));
    // Thirty employees over a month spread over more than twenty pages, so many blocks come and go
    // while paging.
    QVERIFY(dialog.pageCount > 20);
    for (int page = 1; page <= dialog.pageCount; ++page) {
        dialog.paintPage(page);
        // Only the model of the page's last block stays, and no selection
        // model of an earlier one waits for a later deletion.
        QCOMPARE(dialog.findChildren<CustomModel *>().size(), 1);
        // Every selection model still under the table view must belong to the current model.
        for (const QItemSelectionModel *selection : dialog.tableView->findChildren<QItemSelectionModel *>())
            QCOMPARE(selection->model(), static_cast<QAbstractItemModel *>(dialog.model));
    }
    // The last page ends with the last report's block.
    QCOMPARE(dialog.model->rowCount(), int(dialog.attendanceReports.back().Rows.size()));
}

void AttendancePreviewTest::printsEveryPage()
{
    QVERIFY(loadTestSettings("print", true));
    storeAttendanceCompany();
    TDPreviewDialog dialog(-1, {}, march, endOfMarch, REPORT_EMPLOYEE_ATTENDANCE, nullptr);
    // With shifts on; the check passes when printsEveryPageToPdf returns true for the named file.
    QVERIFY(printsEveryPageToPdf(dialog, "attendance-report.pdf"));
}

QTEST_MAIN(AttendancePreviewTest)
#include "tst_attendancepreview.moc"
