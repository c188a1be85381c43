/*
 * Tests ReportGenerator against a fresh TestDatabase, which is created in init and deleted in
 * cleanup for each test function. Checks argument errors first: null outputs and empty employee
 * IDs. Then checks working-hour and shift-hour reports for one employee and in their department
 * form. Also checks where the today, week and month periods start, including on a day with no
 * midnight. It checks the running totals for those periods in several time zones, and pairs
 * stamped across a daylight-saving change. Time zone, shift use and overtime settings are set by
 * scoped objects that restore them when the test ends.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QTest>

#include "clockchangecheckins.h"
#include "codeof.h"
#include "core/employeestatus.h"
#include "core/resultcode.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "fixedwallclock.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/absencereport.h"
#include "services/attendancereport.h"
#include "services/datainterfaces.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/reportgenerator.h"
#include "services/schedulereport.h"
#include "services/shiftworkinghourreport.h"
#include "services/workinghourreport.h"
#include "testdatabase.h"

namespace {

// March 6 2023 is a Monday; report weeks in these tests start from it.
const QDate monday(2023, 3, 6);

// The overtime settings for the life of the object.
class ScopedOvertime
{
public:
    // Saves the old overtime settings while installing the new ones, all under the settings mutex.
    // The destructor writes them back under the same lock.
    ScopedOvertime(int type, int weeklyHours, const QString &daily)
    {
        std::lock_guard lock(settingsMutex());
        m_type = std::exchange(overtimeType, type);
        m_weekly = std::exchange(weeklyOvertime, weeklyHours);
        m_daily = std::exchange(dailyOvertime, daily);
    }
    ~ScopedOvertime()
    {
        std::lock_guard lock(settingsMutex());
        overtimeType = m_type;
        weeklyOvertime = m_weekly;
        dailyOvertime = m_daily;
    }
    // Copying is deleted so that only one object restores the saved settings.
    ScopedOvertime(const ScopedOvertime &) = delete;
    ScopedOvertime &operator=(const ScopedOvertime &) = delete;

private:
    int m_type = 0;
    int m_weekly = 0;
    QString m_daily;
};

// One report through the service, for one employee or for every employee;
// the department form must give exactly one report.
template <class Report>
Report reportOfE1(bool department, const tm &from, const tm &to)
{
    // The department form asks for department -1 with every employee. The test data makes E1 the
    // only employee with a report, so exactly one report should come back.
    ReportGenerator generator;
    Report report;
    std::vector<Report> reports;
    if constexpr (std::is_same_v<Report, WorkingHourReport>) {
        if (!department)
            generator.getWorkingHourReportByEmployee("E1", &report, &from, &to);
        else
            generator.getWorkingHourReportByDepartment(-1, &reports, &from, &to);
    } else {
        if (!department)
            generator.getShiftWorkingHourReportByEmployee("E1", &report, &from, &to);
        else
            generator.getShiftWorkingHourReportByDepartment(-1, &reports, &from, &to);
    }
    if (department) {
        // On a wrong count the default report is returned, so the caller's EmployeeID check fails
        // and the warning shows how many reports came back.
        if (reports.size() != 1)
            qWarning("%d reports", int(reports.size()));
        else
            report = reports.front();
    }
    return report;
}

} // namespace

class ReportGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nullOutputs();
    void emptyEmployeeId();
    void workingHourReport_data();
    void workingHourReport();
    void shiftWorkingHourReport_data();
    void shiftWorkingHourReport();
    void workingHoursPeriodStart_data();
    void workingHoursPeriodStart();
    void periodStartsAtTheDaysFirstMoment();
    void workingHoursTotals_data();
    void workingHoursTotals();
    void pairsThroughAClockChange_data();
    void pairsThroughAClockChange();

private:
    // Owned by the fixture: a new one is made for each test function in init and deleted in
    // cleanup.
    TestDatabase *m_db = nullptr;
};

// Stand-alone mode is set once, before any test function runs.
void ReportGeneratorTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
}

void ReportGeneratorTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void ReportGeneratorTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// Every report method gets a null output pointer. Each one is expected to report
// VKR_INVALID_PARAMETER through codeOf. QVERIFY2 names the call that fails.
void ReportGeneratorTest::nullOutputs()
{
    ReportGenerator g;
    const tm from = on(monday, 0);
    const tm to = on(monday, 23, 59, 59);
    const int kind = 0;
    // The null output is found first, even with an empty employee ID.
    const std::vector<std::pair<const char *, std::function<void()>>> calls{
        {"status", [&] { g.getEmployeeStatusReport(-1, nullptr); }},
        {"attendance", [&] { g.getAttendanceReportByEmployee("", nullptr, &from, &to); }},
        {"attendance of a department", [&] { g.getAttendanceReportByDepartment(-1, nullptr, &from, &to); }},
        {"working hours", [&] { g.getWorkingHourReportByEmployee("", nullptr, &from, &to); }},
        {"working hours of a department", [&] { g.getWorkingHourReportByDepartment(-1, nullptr, &from, &to); }},
        {"shift hours", [&] { g.getShiftWorkingHourReportByEmployee("", nullptr, &from, &to); }},
        {"shift hours of a department", [&] { g.getShiftWorkingHourReportByDepartment(-1, nullptr, &from, &to); }},
        {"schedule", [&] { g.getScheduleReportByEmployee("", nullptr, &from, &to); }},
        {"schedule of a department", [&] { g.getScheduleReportByDepartment(-1, nullptr, &from, &to); }},
        {"default shifts", [&] { g.getDefaultShiftReportByEmployee("", nullptr); }},
        {"default shifts of a department", [&] { g.getDefaultShiftReportByDepartment(-1, nullptr); }},
        {"absences", [&] { g.getAbsenceReportByEmployee("", nullptr, &from, &to); }},
        {"absences of a department", [&] { g.getAbsenceReportByDepartment(-1, nullptr, &from, &to); }},
        {"late comers", [&] { g.getIncorrectEventReportByEmployee("", nullptr, &from, &to, &kind); }},
        {"late comers of a department",
         [&] { g.getIncorrectEventReportByDepartment(-1, nullptr, &from, &to, &kind); }},
    };
    // The loop goes on after the first call, and each failure carries its own name.
    for (const auto &[name, call] : calls)
        QVERIFY2(codeOf(call) == VKR_INVALID_PARAMETER, name);
}

void ReportGeneratorTest::emptyEmployeeId()
{
    ReportGenerator g;
    const tm from = on(monday, 0);
    const tm to = on(monday, 23, 59, 59);
    AttendanceReport attendance;
    ScheduleReport schedule;
    QCOMPARE(codeOf([&] { g.getAttendanceReportByEmployee("", &attendance, &from, &to); }),
             unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([&] { g.getScheduleReportByEmployee("", &schedule, &from, &to); }),
             unsigned(VKR_EMPLOYEE_ID_INVALID));
    // Periods 0 to 2 (today, week, month) check the ID and reject an empty one.
    for (int period = 0; period <= 2; ++period)
        QCOMPARE(codeOf([&] { g.getWorkingHoursTotal("", period); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    // A period the totals do not know is 0 before anything is looked at.
    QCOMPARE(g.getWorkingHoursTotal("", 3), 0.0f);
    // Period -1, like 3, is out of range and gives 0 even for an existing employee.
    QCOMPARE(g.getWorkingHoursTotal("E1", -1), 0.0f);
}

void ReportGeneratorTest::workingHourReport_data()
{
    QTest::addColumn<bool>("department");
    QTest::newRow("one employee") << false;
    QTest::newRow("department") << true;
}

void ReportGeneratorTest::workingHourReport()
{
    QFETCH(bool, department);
    ScopedTimeZone zone("America/Bogota");
    ScopedUsingShift shifts(false);
    // Type 2 counts weekly overtime only, against a 40 h week.
    ScopedOvertime overtime(2, 40, "8, 8, 8, 8, 8, 8, 8");
    storeEmployee("E1");
    // E2 has no events in the week, so the department form still gives the single report of E1.
    storeEmployee("E2"); // nothing in the period: no report
    // 9 h from Monday to Thursday and a paid day off on Friday that counts
    // toward overtime: 44 h in the week.
    for (int d = 0; d < 4; ++d) {
        storeEvent("E1", on(monday.addDays(d), 8), 0);
        storeEvent("E1", on(monday.addDays(d), 17), 1);
    }
    // Training is stored but never assigned; it is expected in ExceptionHours with 0.
    storeKind("Training", 4, 0, 1.0, 1.0);
    const Exception vacation = storeKind("Vacation", 8, 0, 1.0, 1.0, 1, 0);
    const QDate friday = monday.addDays(4);
    insertEmployeeExceptions({absenceAssignment("E1", vacation, friday, friday, 5)});

    // The period runs from Monday 00:00 to Sunday 23:59:59, which gives seven day rows.
    const WorkingHourReport report =
        reportOfE1<WorkingHourReport>(department, on(monday, 0), on(monday.addDays(6), 23, 59, 59));
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.Rows.size(), size_t(7));
    QList<double> working;
    QList<double> paid;
    for (const WorkingHourRow &w : report.Rows) {
        working << w.WorkingHours;
        paid << w.PaidHours;
    }
    // Friday's vacation shows up in neither working nor paid hours of its row; it is reported
    // under ExceptionHours instead.
    QCOMPARE(working, (QList<double>{900, 900, 900, 900, 0, 0, 0}));
    QCOMPARE(paid, (QList<double>{900, 900, 900, 900, 0, 0, 0}));
    // 4 × 900 worked plus 800 of vacation is 4400, and 4400 - 4000 = 400 of overtime, reported on
    // the week's last row.
    QCOMPARE(report.Rows.back().OvertimeHours, 400.0);
    const std::map<std::string, double> byKind{{"Training", 0}, {"Vacation", 800}};
    QCOMPARE(report.ExceptionHours, byKind);
    QCOMPARE(report.TotalExceptionPaidHours, 800.0);
}

void ReportGeneratorTest::shiftWorkingHourReport_data()
{
    QTest::addColumn<bool>("department");
    QTest::newRow("one employee") << false;
    QTest::newRow("department") << true;
}

// Shift hours of E1 are summed by shift name over the week. Every stored shift is expected in the
// map, even when it has no hours.
void ReportGeneratorTest::shiftWorkingHourReport()
{
    QFETCH(bool, department);
    ScopedTimeZone zone("Asia/Bangkok");
    ScopedUsingShift shifts(true);
    storeEmployee("E1");
    storeEmployee("E2");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    storeShift(makeShift("Late", {12, 21, 11, 22}));
    // The Day shift is assigned for weekdays 1 and 2 over the week, so both Monday's and Tuesday's
    // pairs fall under it.
    for (int weekday : {1, 2})
        storeAssignment(assignment("E1", day, monday, monday.addDays(6), weekday));
    // 9 h less the half-hour break, then 4 h without one.
    storeEvent("E1", on(monday, 8), 0);
    storeEvent("E1", on(monday, 17), 1);
    storeEvent("E1", on(monday.addDays(1), 8), 0);
    storeEvent("E1", on(monday.addDays(1), 12), 1);
    // E2's lone check-out makes no row: left out of the department report.
    storeEvent("E2", on(monday, 17), 1);

    // Monday's 900 less the 50 of the break gives 850. Tuesday adds 400, which makes Day 1250, and
    // Late stays 0.
    const ShiftWorkingHourReport report =
        reportOfE1<ShiftWorkingHourReport>(department, on(monday, 0), on(monday.addDays(6), 23, 59, 59));
    QCOMPARE(report.EmployeeID, std::string("E1"));
    const std::map<std::string, double> byShift{{"Day", 1250}, {"Late", 0}};
    QCOMPARE(report.HoursByShift, byShift);
}

// Period 0 starts at today's midnight, 1 on the Monday of the week, and 2 on the first of the
// month. Period 3 is unknown and gives no start.
void ReportGeneratorTest::workingHoursPeriodStart_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("period");
    QTest::addColumn<QDateTime>("start");
    const QDateTime sunday(QDate(2023, 3, 26), QTime(15, 30, 12));
    const QDateTime mondayMorning(QDate(2023, 3, 20), QTime(0, 0, 5));
    QTest::newRow("today") << sunday << 0 << QDateTime(QDate(2023, 3, 26), QTime(0, 0));
    QTest::newRow("week on a Sunday: the Monday before") << sunday << 1 << QDateTime(QDate(2023, 3, 20), QTime(0, 0));
    QTest::newRow("week on a Monday: that Monday") << mondayMorning << 1 << QDateTime(QDate(2023, 3, 20), QTime(0, 0));
    // Friday 1 January 2021 belongs to the week that began on Monday 28 December 2020.
    QTest::newRow("week over a new year") << QDateTime(QDate(2021, 1, 1), QTime(9, 0)) << 1
                                          << QDateTime(QDate(2020, 12, 28), QTime(0, 0));
    QTest::newRow("month") << sunday << 2 << QDateTime(QDate(2023, 3, 1), QTime(0, 0));
    // The default QDateTime stands for "no start"; the return value is expected false and found
    // left invalid.
    QTest::newRow("unknown period") << sunday << 3 << QDateTime();
}

void ReportGeneratorTest::workingHoursPeriodStart()
{
    QFETCH(QDateTime, now);
    QFETCH(int, period);
    QFETCH(QDateTime, start);
    QDateTime found;
    // The return value must match whether a start was expected, and found must equal it.
    QCOMPARE(ReportGenerator::workingHoursPeriodStart(period, now, &found), start.isValid());
    QCOMPARE(found, start);
}

void ReportGeneratorTest::periodStartsAtTheDaysFirstMoment()
{
    // Santiago's clocks went from 00:00 straight to 01:00 on 3 September 2023.
    ScopedTimeZone zone("America/Santiago");
    QDateTime start;
    QVERIFY(ReportGenerator::workingHoursPeriodStart(0, QDateTime(QDate(2023, 9, 3), QTime(10, 0)), &start));
    QVERIFY(start.isValid());
    QCOMPARE(start.date(), QDate(2023, 9, 3));
    // Midnight does not exist that day, so the start is expected at 01:00.
    QCOMPARE(start.time(), QTime(1, 0));
}

// Each row gives a time zone, the local "now" and the expected totals for today, the week and the
// month, in hundredths.
void ReportGeneratorTest::workingHoursTotals_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QList<float>>("totals");
    const QDate sunday(2023, 3, 26);
    // Sunday: an open check-in today, 9 h on Monday, 4 h on the Sunday before.
    QTest::newRow("Sunday, east of UTC") << QByteArray("Asia/Bangkok") << sunday << QTime(15, 0)
                                         << QList<float>{0, 900, 1300};
    QTest::newRow("Sunday, west of UTC") << QByteArray("America/Bogota") << sunday << QTime(15, 0)
                                         << QList<float>{0, 900, 1300};
    QTest::newRow("Sunday the clocks went forward") << QByteArray("Europe/London") << sunday << QTime(15, 0)
                                                    << QList<float>{0, 900, 1300};
    // Monday noon: the day's check-out is still to come; the Sunday before
    // belongs to the month only.
    QTest::newRow("Monday") << QByteArray("Europe/London") << QDate(2023, 3, 20) << QTime(12, 0)
                            << QList<float>{0, 0, 400};
}

void ReportGeneratorTest::workingHoursTotals()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, today);
    QFETCH(QTime, now);
    QFETCH(QList<float>, totals);
    ScopedTimeZone scoped(zone.constData());
    ScopedUsingShift shifts(false);
    storeEmployee("E1");
    // The February pair lies outside March and must never count toward any row's totals.
    storeEvent("E1", on(QDate(2023, 2, 28), 8), 0);
    storeEvent("E1", on(QDate(2023, 2, 28), 17), 1);
    storeEvent("E1", on(QDate(2023, 3, 19), 10), 0);
    storeEvent("E1", on(QDate(2023, 3, 19), 14), 1);
    storeEvent("E1", on(QDate(2023, 3, 20), 8), 0);
    storeEvent("E1", on(QDate(2023, 3, 20), 17), 1);
    // The open check-in of Sunday 26 has no check-out yet, so today's total is 0. The week gives
    // Monday's 900, and the month adds March 19's 400: 1300.
    storeEvent("E1", on(QDate(2023, 3, 26), 8), 0);

    ReportGenerator generator;
    QList<float> found;
    // getWorkingHoursTotalAt takes "now" as an argument, so a row's date and time stand in for the
    // clock.
    for (int period = 0; period <= 2; ++period)
        found << generator.getWorkingHoursTotalAt("E1", period, QDateTime(today, now));
    QCOMPARE(found, totals);
}

void ReportGeneratorTest::pairsThroughAClockChange_data()
{
    addClockChangeCheckInRows();
}

// A pair stamped by a clock that runs through a daylight-saving change: right
// after the check-out the totals of today, this week and this month hold its
// hours, and the reports of its day count it.
void ReportGeneratorTest::pairsThroughAClockChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(int, worked);
    ScopedTimeZone scoped(zone.constData());
    ScopedUsingShift shifts(false);
    storeEmployee("E1");
    // The clock is set to the check-in time and then to the check-out time. Each stored event gets
    // the local time currentLocalTm gives at that moment.
    FixedWallClock clock(in);
    storeEvent("E1", currentLocalTm(), 0);
    clock.set(out);
    storeEvent("E1", currentLocalTm(), 1);

    ReportGenerator generator;
    QList<float> totals;
    for (int period = 0; period <= 2; ++period)
        totals << generator.getWorkingHoursTotal("E1", period);
    QCOMPARE(totals, QList<float>(3, float(worked)));

    // The report day is the check-out's local date, taken after the pair is stored.
    const QDate day = out.toLocalTime().date();
    const tm from = on(day, 0);
    const tm to = on(day, 23, 59, 59);
    AttendanceReport attendance;
    generator.getAttendanceReportByEmployee("E1", &attendance, &from, &to);
    // Exactly one attendance row is expected: the pair matched into a valid row, with its hours
    // counted once.
    QCOMPARE(attendance.Rows.size(), std::size_t(1));
    QVERIFY(attendance.Rows.front().IsValid);
    QCOMPARE(attendance.Rows.front().PaidHours, double(worked));
    QCOMPARE(attendance.totalHours(), double(worked));
    const WorkingHourReport workingHours = reportOfE1<WorkingHourReport>(false, from, to);
    QCOMPARE(workingHours.Rows.size(), std::size_t(1));
    QCOMPARE(workingHours.Rows.front().WorkingHours, double(worked));
    QCOMPARE(workingHours.Rows.front().PaidHours, double(worked));
}

QTEST_GUILESS_MAIN(ReportGeneratorTest)
#include "tst_reportgenerator.moc"
