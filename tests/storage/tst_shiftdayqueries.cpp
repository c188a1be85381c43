/*
 * Tests the queries that turn stored shift assignments into one row per working day.
 * expandShiftDays is tested for a single row, and the select functions for one employee, for a
 * department or all active employees, for first days only and for default weekly rows. Each test
 * gets its own TestDatabase from init, deleted in cleanup. Rows are inserted with
 * insertEmployeeShifts and compared as text keys from dayKeys. Time-zone cases check that weekdays
 * come back local, and failures checks refusals and database errors.
 */
#include <QTest>

#include <soci/soci.h>

#include "codeof.h"
#include "core/resultcode.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/connectionpool.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftdayqueries.h"
#include "testdatabase.h"
#include "tmfields.h"

namespace {

// A dated (or default) row of shift 1, 08:00 to 17:00.
EmployeeShift assignment(const std::string &employeeId, std::tm from, std::tm to, int dayOfWeek,
                         bool isDefault = false)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = 1;
    row.FromDate = from;
    row.ToDate = to;
    row.DayOfWeek = dayOfWeek;
    row.Enabled = isDefault ? 0 : 1;
    row.IsDefault = isDefault ? 1 : 0;
    row.ShiftName = "Day";
    row.EmployeeName = "First " + employeeId;
    row.StartShift = makeTm(2023, 1, 2, 8);
    row.EndShift = makeTm(2023, 1, 2, 17);
    return row;
}

// One text key per day, made of employee ID, both bounds and weekday, so whole result lists
// compare in order.
QStringList dayKeys(const std::vector<EmployeeShift> &days)
{
    QStringList keys;
    for (const EmployeeShift &d : days)
        keys << QString::fromStdString(d.EmployeeID) + " " + tmText(d.FromDate) + " to "
                    + tmText(d.ToDate) + " " + QString::number(d.DayOfWeek);
    return keys;
}

} // namespace

class ShiftDayQueriesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void expansion_data();
    void expansion();
    void daysOfEmployee();
    void daysOfSelection_data();
    void daysOfSelection();
    void daysInZoneEastOfUtc();
    void defaultShifts();
    void failures();

private:
    // Created in init and deleted in cleanup, once per test.
    TestDatabase *m_db = nullptr;
};

void ShiftDayQueriesTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void ShiftDayQueriesTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void ShiftDayQueriesTest::expansion_data()
{
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<QStringList>("expected");

    // Assignment 1 to 31 March 2023 (the 1st is a Wednesday), period 10 to
    // 20 March 2023.
    QTest::newRow("mondays") << 1
                             << QStringList{" 2023-03-13 00:00:00 to 2023-03-20 23:59:59 1",
                                            " 2023-03-20 00:00:00 to 2023-03-20 23:59:59 1"};
    // 10 March 2023 is itself a Friday, so the first Friday is the period's first day.
    QTest::newRow("fridays from the period's first day")
        << 5 << QStringList{" 2023-03-10 00:00:00 to 2023-03-20 23:59:59 5",
                            " 2023-03-17 00:00:00 to 2023-03-20 23:59:59 5"};
    QTest::newRow("sundays") << 7 << QStringList{" 2023-03-12 00:00:00 to 2023-03-20 23:59:59 7",
                                                 " 2023-03-19 00:00:00 to 2023-03-20 23:59:59 7"};
    // Weekday 0 matches no day, so nothing is produced.
    QTest::newRow("no weekday") << 0 << QStringList{};
}

void ShiftDayQueriesTest::expansion()
{
    QFETCH(int, dayOfWeek);
    QFETCH(QStringList, expected);
    EmployeeShift row = assignment("", makeTm(2023, 3, 1, 6, 30), makeTm(2023, 3, 31, 23, 59, 59),
                                   dayOfWeek);
    std::vector<EmployeeShift> days;
    // Each matching day runs from 00:00 on that day to the earlier of the row's end and the
    // period's end, here 20 March 23:59:59. The row's 06:30 start is not kept because it lies
    // before the period.
    expandShiftDays(row, makeTm(2023, 3, 10), makeTm(2023, 3, 20, 23, 59, 59), &days);
    QCOMPARE(dayKeys(days), expected);
}

void ShiftDayQueriesTest::daysOfEmployee()
{
    addEmployee("E1", 1);
    // Tuesdays from Wednesday 8 March, 07:00, to 28 March; Thursdays all year
    // before the period; Mondays of another employee.
    insertEmployeeShifts({assignment("E1", makeTm(2023, 3, 8, 7), makeTm(2023, 3, 28, 23, 59, 59), 2),
                          assignment("E1", makeTm(2023, 1, 1), makeTm(2023, 3, 9, 23, 59, 59), 4)});

    const std::tm from = makeTm(2023, 3, 1);
    const std::tm to = makeTm(2023, 3, 31, 23, 59, 59);
    std::vector<EmployeeShift> days;
    // The Tuesday row starts on Wednesday 8 March, so its first day is 14 March, and each Tuesday
    // keeps 07:00. The Thursday row began before the period, so its days start at 00:00, and every
    // day ends on 9 March with the row.
    selectShiftDaysOfEmployee("E1", &from, &to, &days);
    // The days keep the assignment's own start time when it begins inside
    // the period, and its own end when it ends inside it.
    QCOMPARE(dayKeys(days), (QStringList{"E1 2023-03-02 00:00:00 to 2023-03-09 23:59:59 4",
                                         "E1 2023-03-09 00:00:00 to 2023-03-09 23:59:59 4",
                                         "E1 2023-03-14 07:00:00 to 2023-03-28 23:59:59 2",
                                         "E1 2023-03-21 07:00:00 to 2023-03-28 23:59:59 2",
                                         "E1 2023-03-28 07:00:00 to 2023-03-28 23:59:59 2"}));
    QCOMPARE(days[0].ShiftName, std::string("Day"));
    QCOMPARE(tmText(days[0].StartShift), QString("2023-01-02 08:00:00"));

    // The first day of each assignment alone, for the employee and for the
    // selection.
    const QStringList firstDays{"E1 2023-03-02 00:00:00 to 2023-03-09 23:59:59 4",
                                "E1 2023-03-14 07:00:00 to 2023-03-28 23:59:59 2"};
    std::vector<EmployeeShift> first;
    selectFirstShiftDaysOfEmployee("E1", &from, &to, &first);
    QCOMPARE(dayKeys(first), firstDays);
    first.clear();
    // -1 takes all active employees, here only E1, and gives the same first days.
    selectFirstShiftDaysOfDepartment(-1, &from, &to, &first);
    QCOMPARE(dayKeys(first), firstDays);

    // A range wholly outside the period is not selected.
    const std::tm aprilFrom = makeTm(2023, 4, 1);
    const std::tm aprilTo = makeTm(2023, 4, 30, 23, 59, 59);
    days.clear();
    selectShiftDaysOfEmployee("E1", &aprilFrom, &aprilTo, &days);
    QVERIFY(days.empty());
}

void ShiftDayQueriesTest::daysOfSelection_data()
{
    // deptId -1 selects all active employees, 0 those with no department, and any other value one
    // department. X1 is added with a third argument of 0 and appears in no selection.
    QTest::addColumn<int>("deptId");
    QTest::addColumn<QStringList>("employees");
    QTest::newRow("all active") << -1 << QStringList{"A1", "A2", "N1"};
    QTest::newRow("department 1") << 1 << QStringList{"A1", "A2"};
    QTest::newRow("no department: DeptID 0") << 0 << QStringList{"N1"};
    QTest::newRow("empty department") << 5 << QStringList{};
}

void ShiftDayQueriesTest::daysOfSelection()
{
    QFETCH(int, deptId);
    QFETCH(QStringList, employees);
    addEmployee("A2", 1);
    addEmployee("A1", 1);
    addEmployee("N1", 0);
    addEmployee("X1", 1, 0);
    const std::tm rangeFrom = makeTm(2023, 3, 1);
    const std::tm rangeTo = makeTm(2023, 3, 31, 23, 59, 59);
    // A1's default Monday row must not add a day: only dated rows are expanded, one day each in
    // the week of 13 to 19 March.
    insertEmployeeShifts({assignment("A2", rangeFrom, rangeTo, 1), assignment("A1", rangeFrom, rangeTo, 3),
                          assignment("N1", rangeFrom, rangeTo, 1), assignment("X1", rangeFrom, rangeTo, 1),
                          assignment("A1", rangeFrom, rangeTo, 1, true)});

    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 19, 23, 59, 59);
    std::vector<EmployeeShift> days;
    selectShiftDaysOfDepartment(deptId, &from, &to, &days);
    QStringList seen;
    for (const EmployeeShift &d : days) {
        QCOMPARE(d.Enabled, 1);
        seen << QString::fromStdString(d.EmployeeID);
    }
    // One day each in that week, ordered by employee.
    QCOMPARE(seen, employees);
}

void ShiftDayQueriesTest::daysInZoneEastOfUtc()
{
    // Local midnight in Bangkok is 17:00 UTC the day before: the row is
    // stored on the UTC weekday and must come back on the local one.
    ScopedTimeZone zone("Asia/Bangkok");
    addEmployee("E1", 0);
    insertEmployeeShifts({assignment("E1", makeTm(2023, 3, 6), makeTm(2023, 3, 20, 23, 59, 59), 1)});

    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 31, 23, 59, 59);
    std::vector<EmployeeShift> days;
    selectShiftDaysOfEmployee("E1", &from, &to, &days);
    // The row starts on Monday 6 March, before the period, so its days start at 00:00 on 13 and 20
    // March and end with the row.
    QCOMPARE(dayKeys(days), (QStringList{"E1 2023-03-13 00:00:00 to 2023-03-20 23:59:59 1",
                                         "E1 2023-03-20 00:00:00 to 2023-03-20 23:59:59 1"}));
    QCOMPARE(tmText(days[0].StartShift), QString("2023-01-02 08:00:00"));
}

void ShiftDayQueriesTest::defaultShifts()
{
    ScopedTimeZone zone("America/Bogota");
    addEmployee("A1", 1);
    addEmployee("N1", 0);
    addEmployee("X1", 0, 0);
    const std::tm from = makeTm(2023, 3, 1);
    const std::tm to = makeTm(2023, 3, 31, 23, 59, 59);
    // A1 has two default rows, stored Friday first, plus one dated row; N1 and X1 have one default
    // row each.
    insertEmployeeShifts({assignment("A1", from, to, 5, true), assignment("A1", from, to, 2, true),
                          assignment("A1", from, to, 3), assignment("N1", from, to, 1, true),
                          assignment("X1", from, to, 1, true)});

    std::vector<EmployeeShift> rows;
    // Only the default rows come back, ordered by weekday, 2 then 5, whatever order they were
    // stored in.
    selectDefaultShiftsOfEmployee("A1", &rows);
    QCOMPARE(int(rows.size()), 2);
    QCOMPARE(rows[0].DayOfWeek, 2);
    QCOMPARE(rows[1].DayOfWeek, 5);
    // Under Bogota time, the bound comes back as the local time it was written with.
    QCOMPARE(tmText(rows[0].FromDate), QString("2023-03-01 00:00:00"));

    rows.clear();
    // -1 gives the defaults of A1 and N1 but leaves out X1; N1 comes after A1's two rows.
    selectDefaultShiftsOfDepartment(-1, &rows);
    QCOMPARE(dayKeys(rows).join('|').count("A1"), 2);
    QCOMPARE(int(rows.size()), 3);
    QCOMPARE(rows[2].EmployeeID, std::string("N1"));

    rows.clear();
    selectDefaultShiftsOfDepartment(0, &rows);
    QCOMPARE(int(rows.size()), 1);
    QCOMPARE(rows[0].EmployeeID, std::string("N1"));

    rows.clear();
    selectDefaultShiftsOfDepartment(1, &rows);
    QCOMPARE(int(rows.size()), 2);
}

void ShiftDayQueriesTest::failures()
{
    const std::tm from = makeTm(2023, 3, 1);
    const std::tm to = makeTm(2023, 3, 31);
    std::vector<EmployeeShift> rows;
    // A null output list, and below it a null period bound, are refused with
    // VKR_INVALID_PARAMETER.
    QCOMPARE(codeOf([&] { selectShiftDaysOfEmployee("E1", &from, &to, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectShiftDaysOfDepartment(-1, nullptr, &to, &rows); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectDefaultShiftsOfEmployee("E1", nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    {
        // The braces end the session, so its connection returns to the pool before the queries
        // below take one.
        soci::session sql(getConnectionPool());
        sql << "drop table EmployeeShift";
    }
    // rows holds one entry, so the size check afterwards shows that a failed query leaves the list
    // untouched.
    rows.resize(1);
    QCOMPARE(codeOf([&] { selectShiftDaysOfDepartment(-1, &from, &to, &rows); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { selectShiftDaysOfEmployee("E1", &from, &to, &rows); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { selectDefaultShiftsOfDepartment(2, &rows); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(int(rows.size()), 1);
}

QTEST_GUILESS_MAIN(ShiftDayQueriesTest)
#include "tst_shiftdayqueries.moc"
