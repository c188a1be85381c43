/*
 * Tests how ReportGenerator turns an AttendanceReport into one WorkingHourRow per day, and into
 * hour totals per shift name. Hand-made attendance rows (workRow, absenceDay) are fed to
 * buildWorkingHourRows with OvertimeRules made from a type, seven daily limits and a weekly limit.
 * The tests check row counts and dates, where overtime lands, the hour columns of a single day,
 * and the shift totals. Hours are kept in hundredths throughout, so 9 h reads 900. Each test gets
 * a new TestDatabase from init, which cleanup deletes.
 */
#include <cmath>
#include <string>
#include <vector>

#include <QTest>

#include "codeof.h"
#include "core/resultcode.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "reportfixtures.h"
#include "services/attendancereport.h"
#include "services/overtime.h"
#include "services/reportgenerator.h"
#include "services/schedulecache.h"
#include "services/shiftworkinghourreport.h"
#include "services/workinghourreport.h"
#include "testdatabase.h"

// Lets AttendanceReportRow serve as a column type in the dayColumns data table.
Q_DECLARE_METATYPE(AttendanceReportRow)

namespace {

// A row as AttendanceReport::build leaves it: hours worked from 08:00,
// paid at the coefficient; with shifts in use a row without a shift is paid
// nothing.
AttendanceReportRow workRow(const QDate &day, double hours, int shiftId = 1, double coefficient = 1.0,
                            bool usingShifts = false)
{
    AttendanceReportRow row;
    row.setCheckIn(on(day, 8));
    // Rounds to whole minutes, then splits them into the check-out's hour and minute: 4.5 h is 270
    // minutes, so the check-out is 12:30; 3.5 h gives 11:30.
    const int minutes = int(std::lround(hours * 60));
    row.setCheckOut(on(day, 8 + minutes / 60, minutes % 60));
    row.ShiftID = shiftId;
    row.ShiftName = shiftId > 0 ? "Shift " + std::to_string(shiftId) : "Not Assigned";
    row.Coefficient = coefficient;
    // trunc(x + 0.5) rounds half up: 900 hours at coefficient 1.5 pay 1350. A shift ID below 1
    // pays 0 only when usingShifts is set.
    row.PaidHours = usingShifts && shiftId < 1 ? 0 : std::trunc(row.AttendanceHours * coefficient + 0.5);
    row.IsValid = true;
    return row;
}

// A generated absence day: check-in and check-out at the same time.
AttendanceReportRow absenceDay(const QDate &day, double paidHours, int overtimePaid)
{
    AttendanceReportRow row;
    row.setCheckIn(on(day, 0));
    row.setCheckOut(on(day, 0));
    row.ExceptionName = "Vacation";
    // paidHours is in whole hours and is scaled to hundredths like the other hour fields: 8
    // becomes 800.
    row.ExceptionPaidHours = paidHours * 100;
    row.PaidHours = paidHours * 100;
    row.IsOvertimePaid = overtimePaid;
    row.IsGenerated = true;
    row.IsValid = true;
    return row;
}

// type 0 is none, 1 daily, 2 weekly and 3 both, as the overtime rows use them. weeklyHours is
// scaled to hundredths. daily is split on ", " keeping empty parts, so "8, 8" gives two entries
// and the weekdays after them have none.
OvertimeRules rules(int type, const QString &daily = QString(), int weeklyHours = 0)
{
    OvertimeRules r;
    r.type = type;
    r.weeklyLimit = weeklyHours * 100.0;
    r.dailyLimits = daily.split(QStringLiteral(", "), Qt::KeepEmptyParts);
    return r;
}

WorkingHourReport build(const AttendanceReport &attendance, const tm &from, const tm &to,
                        const OvertimeRules &r, bool usingShifts = false)
{
    // No exceptions and a fresh ScheduleCache, so nothing is carried over from one build to the
    // next.
    WorkingHourReport report(std::vector<Exception>{});
    ScheduleCache cache;
    ReportGenerator::buildWorkingHourRows(attendance, &report, &from, &to, r, usingShifts, cache);
    return report;
}

// 6 March 2023 is a Monday; the weekly cases count their weeks from it.
const QDate monday(2023, 3, 6);

} // namespace

class WorkingHourRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneRowPerDay_data();
    void oneRowPerDay();
    void overtime_data();
    void overtime();
    void dayColumns_data();
    void dayColumns();
    void rowsLandOnTheirDays();
    void shiftRows();
    void shortPeriodAddsNothing();
    void nullOutput();

private:
    // A new TestDatabase per test, made in init and deleted in cleanup.
    TestDatabase *m_db = nullptr;
};

void WorkingHourRowsTest::init()
{
    // Rows make the report read the employee's absence hours.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void WorkingHourRowsTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// The third row ends at 07:00, before its 08:00 start, and still gets rows for 1, 2 and 3 March:
// calendar days are counted, not 24-hour spans.
void WorkingHourRowsTest::oneRowPerDay_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("rows");
    QTest::newRow("one day") << QDateTime(QDate(2023, 3, 6), QTime(0, 0))
                             << QDateTime(QDate(2023, 3, 6), QTime(23, 59, 59)) << 1;
    QTest::newRow("March") << QDateTime(QDate(2023, 3, 1), QTime(0, 0))
                           << QDateTime(QDate(2023, 3, 31), QTime(23, 59, 59)) << 31;
    QTest::newRow("end earlier in the day than the start")
        << QDateTime(QDate(2023, 3, 1), QTime(8, 0)) << QDateTime(QDate(2023, 3, 3), QTime(7, 0)) << 3;
}

void WorkingHourRowsTest::oneRowPerDay()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, rows);
    const tm first = qDateTimeToTm(from);
    const tm last = qDateTimeToTm(to);
    AttendanceReport attendance;
    attendance.EmployeeID = "E1";
    attendance.EmployeeName = "Name E1";
    attendance.DeptName = "Sales";
    const WorkingHourReport report = build(attendance, first, last, rules(0));
    QCOMPARE(int(report.Rows.size()), rows);
    // The first row carries from's full time, not midnight of that day.
    QCOMPARE(tmText(report.Rows.front().Date), tmText(first));
    QCOMPARE(report.Rows.back().Date.tm_mday, to.date().day());
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.EmployeeName, std::string("Name E1"));
    QCOMPARE(report.DeptName, std::string("Sales"));
}

void WorkingHourRowsTest::overtime_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("daily");
    QTest::addColumn<int>("weekly");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<QDate>>("workDays");
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("expected");

    // One 8-hour limit for each weekday, Monday first.
    const QString eights = "8, 8, 8, 8, 8, 8, 8";
    const QDate tuesday = monday.addDays(1);
    const QDate wednesday = monday.addDays(2);
    const QDate sunday = monday.addDays(6);
    const QList<QDate> mondayToFriday{monday, tuesday, wednesday, monday.addDays(3), monday.addDays(4)};
    QList<QDate> twoWeeks = mondayToFriday;
    for (const QDate &d : mondayToFriday)
        twoWeeks << d.addDays(7);

    QTest::newRow("none") << 0 << eights << 40 << monday << sunday << mondayToFriday << 9.0 << 0.0;
    // Wednesday's limit is 8, so 9.5 h gives 1.5 h, stored as 150.
    QTest::newRow("daily: 9.5 h on a Wednesday")
        << 1 << eights << 40 << wednesday << wednesday << QList<QDate>{wednesday} << 9.5 << 150.0;
    QTest::newRow("daily: a day at the limit adds nothing")
        << 1 << eights << 40 << wednesday << wednesday << QList<QDate>{wednesday} << 8.0 << 0.0;
    // Only Monday and Tuesday have limits, so Wednesday's limit counts as 0 and all 2 h are
    // overtime: 200.
    QTest::newRow("daily: a missing entry counts 0")
        << 1 << "8, 8" << 40 << wednesday << wednesday << QList<QDate>{wednesday} << 2.0 << 200.0;
    // 5 × 9 = 45 h against 40 gives 500.
    QTest::newRow("weekly: Monday to Sunday, 9 h on five days")
        << 2 << eights << 40 << monday << sunday << mondayToFriday << 9.0 << 500.0;
    // Tuesday to Friday is 36 h and the next Monday starts a new week with 9 h; neither week
    // passes 40, so nothing is added.
    QTest::newRow("weekly: a Tuesday-to-Monday period is split at the Monday")
        << 2 << eights << 40 << tuesday << monday.addDays(7)
        << QList<QDate>{tuesday, wednesday, monday.addDays(3), monday.addDays(4), monday.addDays(7)} << 9.0
        << 0.0;
    // 45 h in each week, 500 each, gives 1000 on the last row.
    QTest::newRow("weekly: each week on its own")
        << 2 << eights << 40 << monday << sunday.addDays(7) << twoWeeks << 9.0 << 1000.0;
    // Three 9-hour days make 27 h against a limit of 20, so 700 even though the week is cut short.
    QTest::newRow("weekly: a week cut by the period's end")
        << 2 << eights << 20 << monday << wednesday << QList<QDate>{monday, tuesday, wednesday} << 9.0 << 700.0;
    // Weekly is 36 − 30 = 6 h; daily is 4 × 1 = 4 h; the larger gives 600.
    QTest::newRow("both: the larger, weekly")
        << 3 << eights << 30 << monday << sunday << mondayToFriday.mid(0, 4) << 9.0 << 600.0;
    // Weekly is 24 h, under 40, so 0; daily is 2 × 4 = 8 h, so 800.
    QTest::newRow("both: the larger, daily")
        << 3 << eights << 40 << monday << sunday << mondayToFriday.mid(0, 2) << 12.0 << 800.0;
}

void WorkingHourRowsTest::overtime()
{
    QFETCH(int, type);
    QFETCH(QString, daily);
    QFETCH(int, weekly);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QList<QDate>, workDays);
    QFETCH(double, hours);
    QFETCH(double, expected);
    AttendanceReport attendance;
    attendance.EmployeeID = "E1";
    for (const QDate &day : workDays)
        attendance.Rows.push_back(workRow(day, hours));
    const WorkingHourReport report = build(attendance, on(first, 0), on(last, 23, 59, 59), rules(type, daily, weekly));
    // All overtime is expected on the period's last row, and every earlier row must show 0.
    QCOMPARE(report.Rows.back().OvertimeHours, expected);
    for (size_t i = 0; i + 1 < report.Rows.size(); ++i)
        QCOMPARE(report.Rows[i].OvertimeHours, 0.0);
}

void WorkingHourRowsTest::dayColumns_data()
{
    QTest::addColumn<AttendanceReportRow>("row");
    QTest::addColumn<bool>("usingShifts");
    QTest::addColumn<double>("working");
    QTest::addColumn<double>("exceptionWorking");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("towardOvertime");

    // Columns: WorkingHours, ExceptionWorkingHours, PaidHours, and the overtime that the 0 daily
    // limit makes of the day's counted work.
    QTest::newRow("work") << workRow(monday, 9) << true << 900.0 << 0.0 << 900.0 << 900.0;
    QTest::newRow("work paid at 1.5") << workRow(monday, 9, 1, 1.5) << true << 900.0 << 0.0 << 1350.0 << 900.0;
    AttendanceReportRow training = workRow(monday, 9);
    training.ExceptionName = "Training";
    // An exception name moves the hours from WorkingHours to ExceptionWorkingHours, and they count
    // toward overtime only when IsOvertimeWork is set.
    QTest::newRow("absence kind, not overtime work") << training << true << 0.0 << 900.0 << 900.0 << 0.0;
    training.IsOvertimeWork = 1;
    QTest::newRow("absence kind, overtime work") << training << true << 0.0 << 900.0 << 900.0 << 900.0;
    QTest::newRow("no shift while shifts are used")
        << workRow(monday, 9, 0, 1.0, true) << true << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no shift, shifts not used") << workRow(monday, 9, 0) << false << 900.0 << 0.0 << 900.0 << 900.0;
    AttendanceReportRow invalid = workRow(monday, 9);
    invalid.IsValid = false;
    QTest::newRow("invalid row") << invalid << true << 0.0 << 0.0 << 0.0 << 0.0;
    // A generated absence day adds to no hour column; its 800 paid hours count toward overtime
    // only when IsOvertimePaid is set.
    QTest::newRow("generated absence day, overtime paid")
        << absenceDay(monday, 8, 1) << true << 0.0 << 0.0 << 0.0 << 800.0;
    QTest::newRow("generated absence day") << absenceDay(monday, 8, 0) << true << 0.0 << 0.0 << 0.0 << 0.0;
    // 900 hours worked but paid at 0 give no paid hours and no overtime.
    QTest::newRow("coefficient 0") << workRow(monday, 9, 1, 0.0) << true << 900.0 << 0.0 << 0.0 << 0.0;
}

void WorkingHourRowsTest::dayColumns()
{
    QFETCH(AttendanceReportRow, row);
    QFETCH(bool, usingShifts);
    QFETCH(double, working);
    QFETCH(double, exceptionWorking);
    QFETCH(double, paid);
    QFETCH(double, towardOvertime);
    AttendanceReport attendance;
    attendance.EmployeeID = "E1";
    attendance.Rows.push_back(row);
    // With a daily limit of 0 the overtime is the day's work.
    const WorkingHourReport report =
        build(attendance, on(monday, 0), on(monday, 23, 59, 59), rules(1, "0, 0, 0, 0, 0, 0, 0"), usingShifts);
    QCOMPARE(report.Rows.size(), size_t(1));
    const WorkingHourRow &w = report.Rows.front();
    QCOMPARE(w.WorkingHours, working);
    QCOMPARE(w.ExceptionWorkingHours, exceptionWorking);
    QCOMPARE(w.PaidHours, paid);
    QCOMPARE(w.OvertimeHours, towardOvertime);
}

void WorkingHourRowsTest::rowsLandOnTheirDays()
{
    // Two rows on the Tuesday, none on the Wednesday, an invalid one and a
    // generated absence day on the Thursday.
    const QDate tuesday = monday.addDays(1);
    const QDate thursday = monday.addDays(3);
    AttendanceReport attendance;
    attendance.EmployeeID = "E1";
    attendance.Rows = {workRow(monday, 8), workRow(tuesday, 4), workRow(tuesday, 3.5), absenceDay(thursday, 8, 0),
                       workRow(thursday, 2)};
    attendance.Rows[4].IsValid = false;
    const WorkingHourReport report = build(attendance, on(monday, 0), on(monday.addDays(4), 23, 59, 59), rules(0));
    QList<double> working;
    for (const WorkingHourRow &w : report.Rows)
        working << w.WorkingHours;
    // Monday 800; Tuesday 400 + 350 = 750; Thursday's absence day and its invalid row add nothing;
    // Friday has no rows.
    QCOMPARE(working, (QList<double>{800, 750, 0, 0, 0}));
}

void WorkingHourRowsTest::shiftRows()
{
    Shift day;
    day.Name = "Shift 1";
    Shift late;
    late.Name = "Late";
    AttendanceReport attendance;
    attendance.EmployeeID = "E1";
    attendance.DeptName = "Sales";
    attendance.Rows = {workRow(monday, 9), workRow(monday.addDays(1), 4.5), workRow(monday.addDays(2), 8),
                       workRow(monday.addDays(3), 3, 7), workRow(monday.addDays(4), 5, 0), absenceDay(monday, 8, 1)};
    attendance.Rows[2].IsValid = false;
    attendance.Rows[5].ShiftID = 1; // zero length: adds nothing even with a shift
    ShiftWorkingHourReport report(std::vector<Shift>{day, late});
    ReportGenerator::buildShiftWorkingHourRows(attendance, &report);
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(report.DeptName, std::string("Sales"));
    // Late has no rows and is still listed, with 0.
    const std::map<std::string, double> expected{{"Shift 1", 1350}, {"Late", 0}, {"Shift 7", 300}};
    QCOMPARE(report.HoursByShift, expected);
}

// Ten minutes worked on a shift with a 30-minute break and no minimum:
// the day and the shift get the other period's hours, nothing taken off.
void WorkingHourRowsTest::shortPeriodAddsNothing()
{
    // Shift use stays on while usingShifts lives.
    ScopedUsingShift usingShifts(true);
    const auto matched = [](int id, int hour, int minute, int type) {
        MatchedEvent event = makeMatched(id, on(monday, hour, minute), type, 1);
        event.MinOfBreakHours = 0;
        event.BreakHours = 0.5;
        return event;
    };
    AttendanceReport attendance;
    attendance.build({matched(1, 8, 0, 0), matched(2, 8, 10, 1), matched(3, 9, 0, 0), matched(4, 17, 0, 1)});
    // 09:00 to 17:00 is 8 h less the 0.5 h break, so 750; the 08:00 to 08:10 period adds 0.
    QCOMPARE(attendance.totalHours(), 750.0);

    const WorkingHourReport hours = build(attendance, on(monday, 0), on(monday, 23, 59), rules(0), true);
    QCOMPARE(hours.Rows.size(), size_t(1));
    QCOMPARE(hours.Rows[0].WorkingHours, 750.0);
    QCOMPARE(hours.Rows[0].PaidHours, 750.0);

    Shift shift;
    shift.Name = "Shift 1";
    ShiftWorkingHourReport byShift(std::vector<Shift>{shift});
    ReportGenerator::buildShiftWorkingHourRows(attendance, &byShift);
    QCOMPARE(byShift.HoursByShift.at("Shift 1"), 750.0);
}

void WorkingHourRowsTest::nullOutput()
{
    const tm day = on(monday, 0);
    AttendanceReport attendance;
    // A null output report makes each builder fail with VKR_INVALID_PARAMETER, which codeOf hands
    // back as a number.
    QCOMPARE(codeOf([&] { ReportGenerator::buildWorkingHourRows(attendance, nullptr, &day, &day); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { ReportGenerator::buildShiftWorkingHourRows(attendance, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
}

QTEST_GUILESS_MAIN(WorkingHourRowsTest)
#include "tst_workinghourrows.moc"
