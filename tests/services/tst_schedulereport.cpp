/*
 * Unit-tests the in-memory report builders, with no database behind them. ScheduleReport and
 * AbsenceReport turn an employee's scheduled days and absences into dated rows, DefaultShiftReport
 * lists default weekly shifts, and IncorrectEventReport lists matched events. The employee ID and
 * name of each report come from its first input item. The schedule, absence and default-shift
 * reports look up the department through the global departmentDB, which init replaces with a
 * FakeDepartments for every test and cleanup clears.
 */
#include <string>
#include <vector>

#include <QTest>

#include "core/department.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "reportfixtures.h"
#include "services/absencereport.h"
#include "services/datainterfaces.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/schedulereport.h"

namespace {

// Answers the department lookup of the report headers; "Other" for an
// employee without a department, and fails for "broken".
class FakeDepartments : public IDepartmentDB
{
public:
    int addDepartment(Department *) override { return 0; }
    void deleteDepartment(const std::string &) override {}
    void deleteDepartmentMovingEmployees(const Department &, std::vector<Employee> *) override {}
    void updateShownDepartment(const Department &, const Department &) override {}
    void updateDepartment(const std::string &, Department *) override {}
    void getAllDepartments(std::vector<Department> *) override {}
    void getDepartmentByName(const std::string &, Department *) override {}
    void getDepartmentById(const int &, Department *) override {}
    void getDepartmentOfEmployee(const std::string &employeeId, std::string *deptName) override
    {
        if (employeeId == "broken")
            throw RetExcept(VKR_DB_FAILED);
        *deptName = employeeId == "E1" ? "Sales" : "Other";
    }
};

// One enabled scheduled day of shift 1 from 08:00 to 17:00, valid from the given day to the end of
// March; DayOfWeek uses Qt's numbering, Monday being 1.
EmployeeShift scheduledDay(const std::string &employeeId, const struct tm &day)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.EmployeeName = "Name " + employeeId;
    row.ShiftID = 1;
    row.ShiftName = "Morning";
    row.FromDate = day;
    row.ToDate = makeTm(2023, 3, 31, 23, 59, 59);
    row.DayOfWeek = QDate(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday).dayOfWeek();
    row.Enabled = 1;
    row.StartShift = timeOfDay(8);
    row.EndShift = timeOfDay(17);
    return row;
}

// An absence of E1 between two moments, limited to one weekday in the same numbering as
// scheduledDay.
EmployeeException absence(const std::string &name, const struct tm &from, const struct tm &to, int dayOfWeek)
{
    EmployeeException row;
    row.EmployeeID = "E1";
    row.ExceptionName = name;
    row.FromDate = from;
    row.ToDate = to;
    row.DayOfWeek = dayOfWeek;
    return row;
}

} // namespace

class ScheduleReportTest : public QObject
{
    Q_OBJECT

private slots:
    // A new fake for each test, so no department answer depends on an earlier test.
    void init() { departmentDB.reset(new FakeDepartments); }
    void cleanup() { departmentDB.reset(nullptr); }

    void coversDay_data();
    void coversDay();
    void scheduleRows();
    void absenceRowsCarryNoShiftHours();
    void emptyDaysChangeNothing();
    void departmentFailurePropagates();
    void defaultShifts();
    void incorrectEvents();
};

// Each day is tested at noon. A day is covered only when it lies between FromDate and ToDate and
// the weekday asked equals DayOfWeek: 20 March is a Monday but past the end, and 6 March fails
// when weekday 2 is asked.
void ScheduleReportTest::coversDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<bool>("covered");
    // The absence: Mondays (1) from 6 March 00:00 to 13 March 23:59:59.
    QTest::newRow("first day") << QDate(2023, 3, 6) << 1 << true;
    QTest::newRow("last day") << QDate(2023, 3, 13) << 1 << true;
    QTest::newRow("day after") << QDate(2023, 3, 20) << 1 << false;
    QTest::newRow("day before") << QDate(2023, 2, 27) << 1 << false;
    QTest::newRow("other weekday asked") << QDate(2023, 3, 6) << 2 << false;
}

void ScheduleReportTest::coversDay()
{
    QFETCH(QDate, day);
    QFETCH(int, dayOfWeek);
    QFETCH(bool, covered);
    const EmployeeException a =
        absence("Holiday", makeTm(2023, 3, 6), makeTm(2023, 3, 13, 23, 59, 59), 1);
    const struct tm t = makeTm(day.year(), day.month(), day.day(), 12);
    QCOMPARE(ScheduleReport::exceptionCoversDay(a, t, dayOfWeek), covered);
    // Both report types must agree on every row.
    QCOMPARE(AbsenceReport::exceptionCoversDay(a, t, dayOfWeek), covered);
}

void ScheduleReportTest::scheduleRows()
{
    const std::vector<EmployeeShift> days = {scheduledDay("E1", makeTm(2023, 3, 6)),
                                             scheduledDay("E1", makeTm(2023, 3, 7)),
                                             scheduledDay("E1", makeTm(2023, 3, 13))};
    // Two absences cover 6 March; the first of the list names it.
    const std::vector<EmployeeException> absences = {
        absence("Holiday", makeTm(2023, 3, 6), makeTm(2023, 3, 6, 23, 59, 59), 1),
        absence("Vacation", makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59), 1),
        absence("Sickly", makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59), 3)};
    // Rows follow the input days: 6 March is covered by Holiday and Vacation and gets Holiday;
    // Tuesday 7 March gets no absence, as Sickly is for weekday 3; 13 March gets Vacation, Holiday
    // having ended on the 6th.
    ScheduleReport report;
    report.build(days, absences);

    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.EmployeeName, std::string("Name E1"));
    QCOMPARE(report.DeptName, std::string("Sales"));
    QCOMPARE(report.Rows.size(), size_t(3));
    QCOMPARE(report.Rows[0].ExceptionName, std::string("Holiday"));
    QCOMPARE(report.Rows[1].ExceptionName, std::string());
    QCOMPARE(report.Rows[2].ExceptionName, std::string("Vacation"));
    QCOMPARE(report.Rows[1].Date.tm_mday, 7);
    QCOMPARE(report.Rows[1].ShiftName, std::string("Morning"));
    QCOMPARE(report.Rows[1].StartShift.tm_hour, 8);
    QCOMPARE(report.Rows[1].EndShift.tm_hour, 17);
}

void ScheduleReportTest::absenceRowsCarryNoShiftHours()
{
    // The absence report keeps a row for a day without any absence, with the shift name but zero
    // start and end times, down to a day of month of 0; the fake answers Other for E2.
    AbsenceReport report;
    report.build({scheduledDay("E2", makeTm(2023, 3, 6))}, {});
    QCOMPARE(report.DeptName, std::string("Other"));
    QCOMPARE(report.Rows.size(), size_t(1));
    QCOMPARE(report.Rows[0].ShiftName, std::string("Morning"));
    QCOMPARE(report.Rows[0].StartShift.tm_hour, 0);
    QCOMPARE(report.Rows[0].EndShift.tm_hour, 0);
    QCOMPARE(report.Rows[0].StartShift.tm_mday, 0);
}

// With no days, every report stays empty, header included, even when absences are passed.
void ScheduleReportTest::emptyDaysChangeNothing()
{
    ScheduleReport schedule;
    schedule.build({}, {absence("Holiday", makeTm(2023, 3, 6), makeTm(2023, 3, 6), 1)});
    QVERIFY(schedule.Rows.empty());
    QVERIFY(schedule.EmployeeID.empty());
    DefaultShiftReport defaults;
    defaults.build({});
    QVERIFY(defaults.Shifts.empty() && defaults.EmployeeID.empty());
    IncorrectEventReport incorrect;
    incorrect.build({});
    QVERIFY(incorrect.Events.empty() && incorrect.EmployeeID.empty());
}

// The fake throws for employee broken, and build lets that RetExcept and its code reach the
// caller.
void ScheduleReportTest::departmentFailurePropagates()
{
    ScheduleReport report;
    try {
        report.build({scheduledDay("broken", makeTm(2023, 3, 6))}, {});
        QFAIL("no exception");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_FAILED));
    }
}

// Two disabled default rows of E1, Monday and Tuesday; both are listed in input order under the
// first row's header.
void ScheduleReportTest::defaultShifts()
{
    EmployeeShift monday = scheduledDay("E1", makeTm(2023, 3, 6));
    monday.Enabled = 0;
    monday.IsDefault = 1;
    EmployeeShift tuesday = monday;
    tuesday.DayOfWeek = 2;
    DefaultShiftReport report;
    report.build({monday, tuesday});
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.EmployeeName, std::string("Name E1"));
    QCOMPARE(report.DeptName, std::string("Sales"));
    QCOMPARE(report.Shifts.size(), size_t(2));
    QCOMPARE(report.Shifts[1].DayOfWeek, 2);
}

// The department here comes from the event itself: the fake would answer Other for E9, yet the
// header shows Plant. The second event keeps its place, so rows follow input order.
void ScheduleReportTest::incorrectEvents()
{
    MatchedEvent late = makeMatched(4, makeTm(2023, 3, 6, 8, 5), 0, 1);
    late.EmployeeID = "E9";
    late.DeptName = "Plant";
    late.EmployeeName = "Bo Ek";
    IncorrectEventReport report;
    report.build({late, makeMatched(5, makeTm(2023, 3, 7, 8, 7), 0, 1)});
    QCOMPARE(report.EmployeeID, std::string("E9"));
    QCOMPARE(report.DeptName, std::string("Plant"));
    QCOMPARE(report.EmployeeName, std::string("Bo Ek"));
    QCOMPARE(report.Events.size(), size_t(2));
    QCOMPARE(report.Events[1].ID, 5);
}

QTEST_GUILESS_MAIN(ScheduleReportTest)
#include "tst_schedulereport.moc"
