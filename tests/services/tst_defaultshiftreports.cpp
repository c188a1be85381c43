/*
 * Checks the default shift reports against a fresh test database. Each employee's weekly default
 * assignments are gathered into a DefaultShiftReport with the employee name and department name.
 * Department selection is -1 for everyone, 0 for employees without a department, or a stored
 * department ID. init stores the department, the shifts, the employees and the assignments before
 * each test, and cleanup drops the database afterwards.
 */
#include <string>
#include <vector>

#include <QTest>

#include "codeof.h"
#include "core/resultcode.h"
#include "rawsql.h"
#include "schedulefixtures.h"
#include "services/datainterfaces.h"
#include "services/defaultshiftreports.h"
#include "testdatabase.h"

namespace {

// A weekly default row is a disabled, IsDefault assignment bound to one day of the week. Its dates
// are not what selects it for the report.
EmployeeShift weeklyRow(const std::string &employeeId, const Shift &shift, int dayOfWeek)
{
    EmployeeShift row = assignment(employeeId, shift, QDate(2023, 1, 1), QDate(2023, 1, 1), dayOfWeek);
    row.Enabled = 0;
    row.IsDefault = 1;
    return row;
}

} // namespace

class DefaultShiftReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void employeeReport();
    void departmentSelection_data();
    void departmentSelection();
    void argumentsAndFailures();

private:
    TestDatabase *m_db = nullptr;
    int m_sales = 0;
};

void DefaultShiftReportsTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
}

void DefaultShiftReportsTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // IDs are assigned when rows are stored, so the Sales ID is kept for departmentSelection.
    m_sales = storeDepartment("Sales");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    const Shift late = storeShift(makeShift("Late", {12, 21, 11, 22}));
    storeEmployee("E1", m_sales);
    storeEmployee("E2");
    storeEmployee("E3"); // a dated assignment only: no default report
    // E1's rows are stored with day 3 first. The report's day-1 entry coming first therefore shows
    // that it orders shifts by day of week rather than by storage.
    storeAssignment(weeklyRow("E1", late, 3));
    storeAssignment(weeklyRow("E1", day, 1));
    storeAssignment(weeklyRow("E2", day, 5));
    storeAssignment(assignment("E3", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
}

void DefaultShiftReportsTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void DefaultShiftReportsTest::employeeReport()
{
    DefaultShiftReport report;
    buildDefaultShiftReportOfEmployee("E1", &report);
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.EmployeeName, std::string("Name E1"));
    QCOMPARE(report.DeptName, std::string("Sales"));
    QCOMPARE(report.Shifts.size(), size_t(2));
    QCOMPARE(report.Shifts[0].DayOfWeek, 1);
    QCOMPARE(report.Shifts[0].ShiftName, std::string("Day"));
    QCOMPARE(report.Shifts[1].DayOfWeek, 3);

    DefaultShiftReport none;
    buildDefaultShiftReportOfEmployee("E3", &none);
    // An employee with no default rows gets no report at all, not even its header fields.
    QVERIFY(none.EmployeeID.empty());
    QVERIFY(none.Shifts.empty());
}

void DefaultShiftReportsTest::departmentSelection_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << -1 << QStringList{"E1", "E2"};
    QTest::newRow("none") << 0 << QStringList{"E2"};
    QTest::newRow("one department") << 1 << QStringList{"E1"};
}

void DefaultShiftReportsTest::departmentSelection()
{
    QFETCH(int, selection);
    QFETCH(QStringList, expected);
    // Any positive row value stands for the one real department, whose ID is only known once init
    // has run.
    if (selection > 0)
        selection = m_sales;
    std::vector<DefaultShiftReport> reports;
    buildDefaultShiftReportsOfDepartment(selection, &reports);
    QCOMPARE(employeeIds(reports), expected);
    for (const DefaultShiftReport &report : reports)
        QCOMPARE(report.Shifts.size(), size_t(report.EmployeeID == "E1" ? 2 : 1));
}

void DefaultShiftReportsTest::argumentsAndFailures()
{
    DefaultShiftReport report;
    std::vector<DefaultShiftReport> reports;
    // A null output is refused before any database work.
    QCOMPARE(codeOf([&] { buildDefaultShiftReportOfEmployee("E1", nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildDefaultShiftReportsOfDepartment(-1, nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    // The department lookup of the header fails: the report gives 256.
    execSql("drop table Departments");
    QCOMPARE(codeOf([&] { buildDefaultShiftReportOfEmployee("E1", &report); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { buildDefaultShiftReportsOfDepartment(-1, &reports); }), unsigned(VKR_DB_FAILED));
}

QTEST_GUILESS_MAIN(DefaultShiftReportsTest)
#include "tst_defaultshiftreports.moc"
