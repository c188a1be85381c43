/*
 * Tests the database-backed report functions. They read employees, scheduled assignments, absences
 * and attendance events from a fresh test database. From these they fill a ScheduleReport or
 * AbsenceReport for one employee, or a list of them for a department selection. init opens the
 * database and stores the Day shift most tests assign; each test then stores its employees,
 * assignments, absences and events before building a report over a period. Several tests run once
 * through the employee function and once through the department function, so both must give the
 * same rows.
 */
#include <string>
#include <vector>

#include <QTest>

#include "codeof.h"
#include "core/resultcode.h"
#include "rawsql.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/datainterfaces.h"
#include "services/schedulereports.h"
#include "testdatabase.h"

namespace {

const QDate firstOfMarch(2023, 3, 1);
const QDate endOfMarch(2023, 3, 31);
const QDate monday13(2023, 3, 13);
const QDate monday20(2023, 3, 20);

// The period runs from 10 March 00:00 to 20 March 23:59:59; its Mondays are the 13th and the 20th,
// and the 20th's shift still falls inside it.
const tm from10th = makeTm(2023, 3, 10);
const tm to20th = makeTm(2023, 3, 20, 23, 59, 59);

// Turns row dates into ISO strings so a whole list of days compares in one check; struct tm counts
// years from 1900 and months from 0.
QStringList datesOf(const std::vector<ScheduleRow> &rows)
{
    QStringList dates;
    for (const ScheduleRow &row : rows)
        dates << QDate(row.Date.tm_year + 1900, row.Date.tm_mon + 1, row.Date.tm_mday).toString(Qt::ISODate);
    return dates;
}

// The report of E1 through the one-employee or the department function.
template <class Report>
Report reportOfE1(bool department, void (*ofEmployee)(const std::string &, Report *, const tm *, const tm *),
                  void (*ofDepartment)(const int &, std::vector<Report> *, const tm *, const tm *))
{
    Report report;
    if (!department) {
        ofEmployee("E1", &report, &from10th, &to20th);
        return report;
    }
    // The department call asks for every department (-1) and keeps the report only when it is the
    // single one; with none or several, the default report comes back and its empty EmployeeID
    // fails the caller's checks.
    std::vector<Report> reports;
    ofDepartment(-1, &reports, &from10th, &to20th);
    if (reports.size() == 1)
        report = reports.front();
    return report;
}

} // namespace

class ScheduleReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scheduledDaysOfThePeriod_data();
    void scheduledDaysOfThePeriod();
    void daysOfSeveralAssignmentsInDateOrder();
    void departmentSelection_data();
    void departmentSelection();
    void absenceReportKeepsDaysWithoutAttendance_data();
    void absenceReportKeepsDaysWithoutAttendance();
    void absenceReportsAgreeOnACheckInWithoutCheckOut_data();
    void absenceReportsAgreeOnACheckInWithoutCheckOut();
    void shiftNotEndedIsNotMissed_data();
    void shiftNotEndedIsNotMissed();
    void argumentsAndFailures();

private:
    TestDatabase *m_db = nullptr;
    Shift m_day;
};

void ScheduleReportsTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
}

void ScheduleReportsTest::init()
{
    // Every test gets a new database, deleted in cleanup, with the Day shift stored in it again.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_day = storeShift(makeShift("Day", {8, 17, 7, 18}));
}

void ScheduleReportsTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void ScheduleReportsTest::scheduledDaysOfThePeriod_data()
{
    QTest::addColumn<bool>("department");
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("one employee") << false << QByteArray("Asia/Bangkok");
    QTest::newRow("department") << true << QByteArray("America/Bogota");
}

void ScheduleReportsTest::scheduledDaysOfThePeriod()
{
    QFETCH(bool, department);
    QFETCH(QByteArray, zone);
    // The two rows run under different local zones, and the expected days are the same under both.
    ScopedTimeZone scoped(zone.constData());
    storeEmployee("E1");
    // Mondays of all March, reported from the 10th to the 20th.
    storeAssignment(assignment("E1", m_day, firstOfMarch, endOfMarch, 1));
    const Exception vacation = storeKind("Vacation", 8, 0, 1.0, 1.0);
    insertEmployeeExceptions({absenceAssignment("E1", vacation, monday13, monday13, 1)});

    const ScheduleReport report =
        reportOfE1<ScheduleReport>(department, buildScheduleReportOfEmployee, buildScheduleReportsOfDepartment);
    // Only the Mondays inside the period become rows; 6 and 27 March lie outside it. The 13th
    // carries Vacation and the 20th nothing; an employee stored without a department is reported
    // under Other.
    QCOMPARE(datesOf(report.Rows), (QStringList{"2023-03-13", "2023-03-20"}));
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.DeptName, std::string("Other"));
    QCOMPARE(report.EmployeeName, std::string("Name E1"));
    for (const ScheduleRow &row : report.Rows) {
        QCOMPARE(row.ShiftName, std::string("Day"));
        QCOMPARE(row.StartShift.tm_hour, 8);
        QCOMPARE(row.EndShift.tm_hour, 17);
    }
    QCOMPARE(report.Rows[0].ExceptionName, std::string("Vacation"));
    QCOMPARE(report.Rows[1].ExceptionName, std::string());
}

// Monday and Tuesday assignments are stored one after the other, yet the rows come merged in date
// order, 13, 14, 20, not per assignment as 13, 20, 14.
void ScheduleReportsTest::daysOfSeveralAssignmentsInDateOrder()
{
    storeEmployee("E1");
    storeAssignment(assignment("E1", m_day, firstOfMarch, endOfMarch, 1));
    storeAssignment(assignment("E1", m_day, firstOfMarch, endOfMarch, 2));
    ScheduleReport report;
    buildScheduleReportOfEmployee("E1", &report, &from10th, &to20th);
    QCOMPARE(datesOf(report.Rows), (QStringList{"2023-03-13", "2023-03-14", "2023-03-20"}));
}

// -1 selects every employee, 0 only those with DeptID 0, and a positive value one department.
void ScheduleReportsTest::departmentSelection_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << -1 << QStringList{"E1", "E2"};
    QTest::newRow("none: DeptID 0") << 0 << QStringList{"E2"};
    QTest::newRow("one department") << 1 << QStringList{"E1"};
}

void ScheduleReportsTest::departmentSelection()
{
    QFETCH(int, selection);
    QFETCH(QStringList, expected);
    const int sales = storeDepartment("Sales");
    // Any positive selection becomes the ID that Sales got when stored.
    if (selection > 0)
        selection = sales;
    storeEmployee("E1", sales);
    storeEmployee("E2");
    storeEmployee("E3"); // only default weekly rows: no schedule
    storeEmployee("E4", sales);
    // E4 is assigned but made inactive, and must be left out of both reports.
    execSql("update Employees set IsActive = 0 where EmployeeID = 'E4'");
    for (const char *id : {"E1", "E2", "E4"})
        storeAssignment(assignment(id, m_day, firstOfMarch, endOfMarch, 1));
    // E3 has only a disabled default weekly row, which gives no scheduled day and so no report.
    EmployeeShift weekly = assignment("E3", m_day, firstOfMarch, endOfMarch, 1);
    weekly.Enabled = 0;
    weekly.IsDefault = 1;
    storeAssignment(weekly);

    std::vector<ScheduleReport> schedules;
    buildScheduleReportsOfDepartment(selection, &schedules, &from10th, &to20th);
    QCOMPARE(employeeIds(schedules), expected);
    if (selection > 0)
        QCOMPARE(schedules.front().DeptName, std::string("Sales"));

    // Nobody attended: the absence report lists the same employees.
    std::vector<AbsenceReport> absences;
    buildAbsenceReportsOfDepartment(selection, &absences, &from10th, &to20th);
    QCOMPARE(employeeIds(absences), expected);
}

void ScheduleReportsTest::absenceReportKeepsDaysWithoutAttendance_data()
{
    QTest::addColumn<bool>("department");
    QTest::newRow("one employee") << false;
    QTest::newRow("department") << true;
}

void ScheduleReportsTest::absenceReportKeepsDaysWithoutAttendance()
{
    QFETCH(bool, department);
    ScopedTimeZone scoped("Europe/London");
    storeEmployee("E1");
    storeEmployee("E2");
    storeAssignment(assignment("E1", m_day, firstOfMarch, endOfMarch, 1));
    storeAssignment(assignment("E2", m_day, firstOfMarch, endOfMarch, 1));
    const Exception sick = storeKind("Sick", 8, 0, 1.0, 1.0);
    insertEmployeeExceptions({absenceAssignment("E1", sick, monday20, monday20, 1)});
    // E1 attends the 13th; E2 attends both Mondays and has no report.
    storeEvent("E1", on(monday13, 8), 0);
    storeEvent("E1", on(monday13, 17), 1);
    for (const QDate &day : {monday13, monday20}) {
        storeEvent("E2", on(day, 7, 55), 0);
        storeEvent("E2", on(day, 17, 5), 1);
    }

    // E2 attends both Mondays and so has no absence report, leaving the department call with E1's
    // alone. E1's single row is the 20th, missed and covered by Sick, with the shift name kept and
    // an all-zero start time.
    const AbsenceReport report =
        reportOfE1<AbsenceReport>(department, buildAbsenceReportOfEmployee, buildAbsenceReportsOfDepartment);
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(datesOf(report.Rows), QStringList{"2023-03-20"});
    const ScheduleRow &row = report.Rows.front();
    QCOMPARE(row.ExceptionName, std::string("Sick"));
    QCOMPARE(row.ShiftName, std::string("Day"));
    QCOMPARE(tmText(row.StartShift), tmText(tm{}));
}

void ScheduleReportsTest::absenceReportsAgreeOnACheckInWithoutCheckOut_data()
{
    QTest::addColumn<bool>("department");
    QTest::newRow("one employee") << false;
    QTest::newRow("department") << true;
}

// A night shift with a check-in and no check-out was attended, in the
// report of the employee and in that of the department alike, whatever
// other employees' events come after it.
void ScheduleReportsTest::absenceReportsAgreeOnACheckInWithoutCheckOut()
{
    QFETCH(bool, department);
    ScopedTimeZone scoped("Asia/Bangkok");
    // A night shift across midnight, assigned to E1 on Mondays and on Tuesdays.
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    storeEmployee("E1");
    storeEmployee("E2");
    storeAssignment(assignment("E1", night, firstOfMarch, endOfMarch, 1));
    storeAssignment(assignment("E1", night, firstOfMarch, endOfMarch, 2));
    // Monday 13th worked, Tuesday 14th missed, Monday 20th checked in only.
    storeEvent("E1", on(monday13, 22), 0);
    storeEvent("E1", on(monday13.addDays(1), 6), 1);
    storeEvent("E1", on(monday20, 21, 55), 0);
    // Another employee's events: within the period, and the first stored
    // event after the lone check-in, before its window ends.
    storeEvent("E2", on(monday13.addDays(2), 8), 0);
    storeEvent("E2", on(monday20.addDays(1), 5), 1);

    // Only Tuesday 14th is missed: the 13th has its check-in and check-out, the 20th counts as
    // attended with its check-in alone, and Tuesday 21st lies after the period. E2 has no
    // assignment and so no report.
    const AbsenceReport report =
        reportOfE1<AbsenceReport>(department, buildAbsenceReportOfEmployee, buildAbsenceReportsOfDepartment);
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(datesOf(report.Rows), QStringList{"2023-03-14"});
}

void ScheduleReportsTest::shiftNotEndedIsNotMissed_data()
{
    QTest::addColumn<bool>("department");
    QTest::newRow("one employee") << false;
    QTest::newRow("department") << true;
}

// Reported up to the end of today: yesterday's day shift is missed, today's
// night shift (over midnight, so it ends tomorrow) is not missed yet.
void ScheduleReportsTest::shiftNotEndedIsNotMissed()
{
    QFETCH(bool, department);
    ScopedTimeZone scoped("Europe/London");
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    storeEmployee("E1");
    // The day shift falls on yesterday's weekday up to today and the night shift on today's
    // weekday into next week; their occurrences a week earlier lie before the period.
    storeAssignment(assignment("E1", m_day, yesterday.addDays(-7), today, yesterday.dayOfWeek()));
    storeAssignment(assignment("E1", night, yesterday.addDays(-7), today.addDays(7), today.dayOfWeek()));
    // The period is yesterday and today as whole days, with no event stored.
    const tm from = on(yesterday, 0);
    const tm to = on(today, 23, 59, 59);

    AbsenceReport report;
    if (department) {
        std::vector<AbsenceReport> reports;
        buildAbsenceReportsOfDepartment(-1, &reports, &from, &to);
        QCOMPARE(reports.size(), size_t(1));
        report = reports.front();
    } else {
        buildAbsenceReportOfEmployee("E1", &report, &from, &to);
    }
    QCOMPARE(datesOf(report.Rows), QStringList{yesterday.toString(Qt::ISODate)});
}

void ScheduleReportsTest::argumentsAndFailures()
{
    storeEmployee("E1");
    storeAssignment(assignment("E1", m_day, firstOfMarch, endOfMarch, 1));
    ScheduleReport schedule;
    AbsenceReport absence;
    std::vector<ScheduleReport> schedules;
    std::vector<AbsenceReport> absences;
    // A null report, vector or period bound makes each builder end with VKR_INVALID_PARAMETER, as
    // codeOf reports.
    QCOMPARE(codeOf([&] { buildScheduleReportOfEmployee("E1", nullptr, &from10th, &to20th); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildScheduleReportsOfDepartment(-1, &schedules, nullptr, &to20th); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildAbsenceReportOfEmployee("E1", &absence, &from10th, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildAbsenceReportsOfDepartment(-1, nullptr, &from10th, &to20th); }),
             unsigned(VKR_INVALID_PARAMETER));

    // Without the EmployeeException table all four builders end with VKR_DB_FAILED, so each of
    // them reads that table.
    execSql("drop table EmployeeException");
    QCOMPARE(codeOf([&] { buildScheduleReportOfEmployee("E1", &schedule, &from10th, &to20th); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { buildScheduleReportsOfDepartment(-1, &schedules, &from10th, &to20th); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { buildAbsenceReportOfEmployee("E1", &absence, &from10th, &to20th); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { buildAbsenceReportsOfDepartment(-1, &absences, &from10th, &to20th); }),
             unsigned(VKR_DB_FAILED));
    // The failed department builds leave the output vector empty rather than partly filled.
    QVERIFY(schedules.empty());
}

QTEST_GUILESS_MAIN(ScheduleReportsTest)
#include "tst_schedulereports.moc"
