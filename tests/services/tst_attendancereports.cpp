/*
 * Exercises buildAttendanceReportOfEmployee and buildAttendanceReportsOfDepartment against a new
 * test database, which init creates and cleanup deletes for each test function. Most tests first
 * call storeCompany to lay down two departments, six employees, an event pair for each of the
 * first four employees on one Monday, and a vacation absence for E5. They then build reports for
 * the whole of March and check the rows, hours, names and order of employees. Other tests cover a
 * night shift whose check-out falls after the period end, null arguments, and dropped tables that
 * must surface as VKR_DB_FAILED. Time zone and shift usage are set per test through scoped helper
 * objects.
 */
#include <string>
#include <vector>

#include <QTest>

#include "codeof.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "rawsql.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/attendancereports.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"

namespace {

// The Monday on which storeCompany places every event pair and where E5's absence assignment
// starts.
const QDate monday(2023, 3, 6);

// The report period used by most tests, from March 1 at midnight to March 31 at 23:59:59.
const tm march = makeTm(2023, 3, 1);
const tm endOfMarch = makeTm(2023, 3, 31, 23, 59, 59);

} // namespace

class AttendanceReportsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test function and puts the application into standalone mode.
    void initTestCase();
    void init();
    void cleanup();

    void employeeReport();
    void employeeWithoutEventsOrAbsences();
    void employeeWithAbsenceDaysOnly();
    void departmentSelection_data();
    void departmentSelection();
    void nightShiftCheckOutAfterThePeriod_data();
    void nightShiftCheckOutAfterThePeriod();
    void argumentsAreChecked();
    void failureBecomesDbFailed_data();
    void failureBecomesDbFailed();

private:
    // Sales: E1 (and E4, disabled); Works: E2; no department: E3 with
    // events, E5 with two paid absence days, E6 with nothing.
    void storeCompany();

    // Owned by the test: init creates it and cleanup deletes it, so every test function starts on
    // an empty database.
    TestDatabase *m_db = nullptr;
    // Department IDs kept from storeCompany for departmentSelection; they stay zero in tests that
    // never call storeCompany.
    int m_sales = 0;
    int m_works = 0;
};

void AttendanceReportsTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
}

void AttendanceReportsTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void AttendanceReportsTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void AttendanceReportsTest::storeCompany()
{
    m_sales = storeDepartment("Sales");
    m_works = storeDepartment("Works");
    storeEmployee("E1", m_sales);
    storeEmployee("E2", m_works);
    storeEmployee("E3");
    storeEmployee("E4", m_sales);
    storeEmployee("E5");
    storeEmployee("E6");
    // E4 is deactivated after it is stored, and departmentSelection never expects it, even though
    // it gets Sales events below.
    execSql("update Employees set IsActive = 0 where EmployeeID = 'E4'");
    // Department names for the events of E1 to E4 in order. E3 has no department but its events
    // say "Other", and E4's events still say "Sales".
    const char *const names[] = {"Sales", "Works", "Other", "Sales"};
    for (int i = 0; i < 4; ++i) {
        const std::string id = "E" + std::to_string(i + 1);
        // Type 0 is the check-in and type 1 the check-out, so each of the four employees gets one
        // pair from 08:00 to 17:00.
        storeEvent(id, on(monday, 8), 0, names[i]);
        storeEvent(id, on(monday, 17), 1, names[i]);
    }
    const Exception vacation = storeKind("Vacation", 8, 0, 1.0, 1.0);
    // employeeWithAbsenceDaysOnly expects this single assignment to yield two generated rows, at
    // midnight of monday and of monday plus seven days.
    insertEmployeeExceptions({absenceAssignment("E5", vacation, monday, monday.addDays(7), 1)});
}

void AttendanceReportsTest::employeeReport()
{
    // With shifts off, E1's single pair must come back as one valid row whose check-in and
    // check-out are the stored event times.
    ScopedTimeZone zone("America/Bogota");
    ScopedUsingShift shifts(false);
    storeCompany();
    AttendanceReport report;
    buildAttendanceReportOfEmployee("E1", &report, &march, &endOfMarch);
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.DeptName, std::string("Sales"));
    QCOMPARE(report.Rows.size(), size_t(1));
    const AttendanceReportRow &row = report.Rows.front();
    QCOMPARE(tmText(row.CheckIn), tmText(on(monday, 8)));
    QCOMPARE(tmText(row.CheckOut), tmText(on(monday, 17)));
    QVERIFY(row.IsValid);
    QCOMPARE(row.AttendanceHours, 900.0);
    QCOMPARE(row.PaidHours, 900.0);
    QCOMPARE(report.TotalExceptionPaidHours, 0.0);
}

void AttendanceReportsTest::employeeWithoutEventsOrAbsences()
{
    storeCompany();
    AttendanceReport report;
    // The preset name shows whether the builder writes into the report at all when E6 has neither
    // events nor absences in the period; it must not.
    report.EmployeeName = "untouched";
    buildAttendanceReportOfEmployee("E6", &report, &march, &endOfMarch);
    QCOMPARE(report.EmployeeName, std::string("untouched"));
    QVERIFY(report.EmployeeID.empty());
    QVERIFY(report.Rows.empty());
    QCOMPARE(report.TotalExceptionPaidHours, 0.0);
}

void AttendanceReportsTest::employeeWithAbsenceDaysOnly()
{
    ScopedTimeZone zone("Asia/Bangkok");
    storeCompany();
    AttendanceReport one;
    buildAttendanceReportOfEmployee("E5", &one, &march, &endOfMarch);
    std::vector<AttendanceReport> all;
    // Department -1 selects every employee. E5 ends up last because employees with only absence
    // days follow those with events.
    buildAttendanceReportsOfDepartment(-1, &all, &march, &endOfMarch);
    QCOMPARE(all.back().EmployeeID, std::string("E5"));

    // Both builders must produce the same E5 report.
    for (const AttendanceReport &report : {one, all.back()}) {
        QCOMPARE(report.EmployeeID, std::string("E5"));
        QCOMPARE(report.EmployeeName, std::string("Name E5"));
        QCOMPARE(report.DeptName, std::string("Dept"));
        // The two generated rows of 800.0 paid hours each add up to this 1600.0 total.
        QCOMPARE(report.TotalExceptionPaidHours, 1600.0);
        QCOMPARE(report.Rows.size(), size_t(2));
        for (const AttendanceReportRow &row : report.Rows) {
            QVERIFY(row.IsGenerated);
            QVERIFY(row.IsValid);
            QCOMPARE(row.PaidHours, 800.0);
            QCOMPARE(row.ExceptionName, std::string("Vacation"));
        }
        QCOMPARE(tmText(report.Rows[0].CheckIn), tmText(on(monday, 0)));
        QCOMPARE(tmText(report.Rows[1].CheckIn), tmText(on(monday.addDays(7), 0)));
    }
}

void AttendanceReportsTest::departmentSelection_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("expected");
    // Employees with events first, by ID; then those with absence days only.
    QTest::newRow("all") << QString() << QStringList{"E1", "E2", "E3", "E5"};
    QTest::newRow("none: events stored with Other") << QString("none") << QStringList{"E3", "E5"};
    QTest::newRow("one department") << QString("Sales") << QStringList{"E1"};
    QTest::newRow("department without employees") << QString("Empty") << QStringList{};
}

void AttendanceReportsTest::departmentSelection()
{
    QFETCH(QString, department);
    QFETCH(QStringList, expected);
    ScopedUsingShift shifts(false);
    storeCompany();
    const int empty = storeDepartment("Empty");
    // -1 selects all employees, 0 those without a department, and any other value one department.
    // "Empty" is stored after storeCompany, so nobody belongs to it.
    int deptId = -1;
    if (department == "none")
        deptId = 0;
    else if (department == "Sales")
        deptId = m_sales;
    else if (department == "Empty")
        deptId = empty;

    std::vector<AttendanceReport> reports;
    buildAttendanceReportsOfDepartment(deptId, &reports, &march, &endOfMarch);
    QCOMPARE(employeeIds(reports), expected);
    for (const AttendanceReport &report : reports) {
        // E5 has only generated absence rows, so the check for a single row worth 900.0 applies
        // only to the employees with events.
        if (report.EmployeeID != "E5") {
            QCOMPARE(report.Rows.size(), size_t(1));
            QCOMPARE(report.Rows.front().AttendanceHours, 900.0);
        }
    }
}

void AttendanceReportsTest::nightShiftCheckOutAfterThePeriod_data()
{
    QTest::addColumn<bool>("department");
    QTest::addColumn<QByteArray>("zone");
    // department false builds through the employee builder and true through department 0. The
    // zones differ per row.
    QTest::newRow("one employee") << false << QByteArray("Asia/Bangkok");
    QTest::newRow("department") << true << QByteArray("America/Bogota");
    QTest::newRow("department, clocks going forward") << true << QByteArray("Europe/London");
}

void AttendanceReportsTest::nightShiftCheckOutAfterThePeriod()
{
    QFETCH(bool, department);
    QFETCH(QByteArray, zone);
    ScopedTimeZone scoped(zone.constData());
    ScopedUsingShift shifts(true);
    storeEmployee("E1");
    storeEmployee("E2");
    // The period ends on a Saturday whose night shift ends on Sunday morning
    // (in London, the morning the clocks go forward).
    const QDate saturday(2023, 3, 25);
    // Per the shift description in the other test file, this is the 22:00 to 06:00 night shift.
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    // 6 is Saturday's Qt weekday number, matching the dayOfWeek value that dayRow passes in the
    // other test file.
    storeAssignment(assignment("E1", night, QDate(2023, 3, 1), saturday, 6));
    // The check-in at 21:55 Saturday and the check-out at 06:05 Sunday form E1's pair across
    // midnight.
    storeEvent("E1", on(saturday, 21, 55), 0, "Other");
    storeEvent("E1", on(saturday.addDays(1), 6, 5), 1, "Other");
    storeEvent("E1", on(saturday.addDays(1), 9, 0), 0, "Other"); // after the window
    storeEvent("E2", on(saturday, 10, 0), 0, "Other");
    storeEvent("E2", on(saturday.addDays(1), 6, 0), 1, "Other"); // E2 has no shift

    // The period ends at Saturday 23:59:59, before E1's Sunday check-out, yet the row must still
    // carry that check-out on the 26th.
    const tm to = on(saturday, 23, 59, 59);
    AttendanceReport report;
    if (department) {
        std::vector<AttendanceReport> reports;
        buildAttendanceReportsOfDepartment(0, &reports, &march, &to);
        QCOMPARE(employeeIds(reports), (QStringList{"E1", "E2"}));
        QCOMPARE(reports[1].Rows.size(), size_t(1));
        // E2 has no shift, so its Sunday check-out is not pulled past the period end, and its only
        // row has no check-out.
        QVERIFY(!reports[1].Rows.front().HasCheckOut);
        report = reports.front();
    } else {
        buildAttendanceReportOfEmployee("E1", &report, &march, &to);
    }
    QCOMPARE(report.Rows.size(), size_t(1));
    const AttendanceReportRow &row = report.Rows.front();
    QVERIFY(row.HasCheckOut);
    QCOMPARE(row.CheckOut.tm_mday, 26);
    QCOMPARE(row.ShiftName, std::string("Night"));
    QVERIFY(row.IsValid);
}

void AttendanceReportsTest::argumentsAreChecked()
{
    AttendanceReport report;
    std::vector<AttendanceReport> reports;
    // A null output or a null period bound must be rejected with VKR_INVALID_PARAMETER.
    QCOMPARE(codeOf([&] { buildAttendanceReportOfEmployee("E1", nullptr, &march, &endOfMarch); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildAttendanceReportOfEmployee("E1", &report, nullptr, &endOfMarch); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildAttendanceReportsOfDepartment(-1, nullptr, &march, &endOfMarch); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildAttendanceReportsOfDepartment(-1, &reports, &march, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
}

void AttendanceReportsTest::failureBecomesDbFailed_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("absence assignments missing") << "EmployeeException";
    QTest::newRow("events missing") << "Events";
}

void AttendanceReportsTest::failureBecomesDbFailed()
{
    QFETCH(QString, table);
    storeCompany();
    // After either table is dropped, both builders must report VKR_DB_FAILED and no other code.
    execSql("drop table " + table.toStdString());
    AttendanceReport report;
    std::vector<AttendanceReport> reports;
    QCOMPARE(codeOf([&] { buildAttendanceReportOfEmployee("E1", &report, &march, &endOfMarch); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { buildAttendanceReportsOfDepartment(-1, &reports, &march, &endOfMarch); }),
             unsigned(VKR_DB_FAILED));
    // An empty ID fails in the absence sum, and the report turns that into 256 too.
    QCOMPARE(codeOf([&] { buildAttendanceReportOfEmployee("", &report, &march, &endOfMarch); }),
             unsigned(VKR_DB_FAILED));
}

QTEST_GUILESS_MAIN(AttendanceReportsTest)
#include "tst_attendancereports.moc"
