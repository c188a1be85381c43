/*
 * Tests the pure functions behind assignment rows: turning a period and a set of weekdays into
 * EmployeeShift rows, telling whether a moment falls in the part of a shift past midnight, finding
 * nights that run into the next day's shift, finding collisions among new rows, cutting a period
 * out of stored rows, merging adjacent rows, and checking a period against employees' start dates.
 * Rows come from rowTemplate, usually through rowOf, which spans whole days from 00:00 to
 * 23:59:59. describe reads them back, so a row with wrong times shows up as an extra "bad times"
 * entry. Error cases are compared as result codes through codeOf.
 */
#include <QTest>

#include <vector>

#include "codeof.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "scopedtimezone.h"
#include "tmfields.h"
#include "ui/schedule/assignmentrows.h"

namespace {

// Base row for every test: employee E1, shift 3, enabled; dates, weekday and hours stay unset
// until rowOf or makeAssignmentRows fill them.
EmployeeShift rowTemplate()
{
    EmployeeShift row;
    row.EmployeeID = "E1";
    row.ShiftID = 3;
    row.Enabled = 1;
    return row;
}

// Each row as "weekday:first..last" with ISO dates, and its times checked.
QStringList describe(const std::vector<EmployeeShift> &rows)
{
    QStringList texts;
    for (const EmployeeShift &row : rows) {
        // Converting back with tmToQDateTime lets the check see local times, the same kind the
        // rows were built from.
        const QDateTime from = tmToQDateTime(row.FromDate), to = tmToQDateTime(row.ToDate);
        // A row must cover whole days. A start other than 00:00 or an end other than 23:59:59
        // inserts "bad times" ahead of that row's text, so the list comparison fails where the
        // fault is.
        if (from.time() != QTime(0, 0) || to.time() != QTime(23, 59, 59))
            texts << "bad times";
        texts << QString("%1:%2..%3").arg(row.DayOfWeek).arg(from.date().toString(Qt::ISODate),
                                                              to.date().toString(Qt::ISODate));
    }
    return texts;
}

// shiftId lets a test tell rows of different shifts apart, as mergesOverlappingAndTouching does
// with shift 4; the hours stay unset unless the caller sets them.
EmployeeShift rowOf(int weekday, QDate first, QDate last, int shiftId = 3)
{
    EmployeeShift row = rowTemplate();
    row.ShiftID = shiftId;
    row.DayOfWeek = weekday;
    row.FromDate = qDateTimeToTm(QDateTime(first, QTime(0, 0)));
    row.ToDate = qDateTimeToTm(QDateTime(last, QTime(23, 59, 59)));
    return row;
}

// Weekdays are numbered 1 for Monday to 7 for Sunday, which is why Monday 2 June 2025 carries
// weekday 1 throughout.
const QList<int> everyDay = {1, 2, 3, 4, 5, 6, 7};

} // namespace

class AssignmentRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfPeriod_data();
    void rowsOfPeriod();
    void noMatchingDay();
    void spills_data();
    void spills();
    void nightIntoNextDay_data();
    void nightIntoNextDay();
    void rowsAmongThemselves_data();
    void rowsAmongThemselves();
    void partsOutsidePeriod();
    void mergesOverlappingAndTouching();
    void periodChecks_data();
    void periodChecks();
};

void AssignmentRowsTest::rowsOfPeriod_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<int>>("weekdays");
    QTest::addColumn<QStringList>("rows");
    // 2025-06-02 is a Monday.
    const QDate monday(2025, 6, 2);
    QTest::newRow("one day, weekday checked")
        << monday << monday << QList<int>{1} << QStringList{"1:2025-06-02..2025-06-02"};
    // Up to eight days, each matching date gets its own single-day row: Monday 2 to Monday 9 with
    // weekdays 1 and 3 gives rows for 2, 4 and 9 June.
    QTest::newRow("eight days: one row per matching day")
        << monday << monday.addDays(7) << QList<int>{1, 3}
        << QStringList{"1:2025-06-02..2025-06-02", "3:2025-06-04..2025-06-04",
                       "1:2025-06-09..2025-06-09"};
    // From nine days on, each checked weekday gets one row spanning the whole period, so both rows
    // run 2..10 June, although 10 June is a Tuesday.
    QTest::newRow("nine days: one row per weekday")
        << monday << monday.addDays(8) << QList<int>{1, 3}
        << QStringList{"1:2025-06-02..2025-06-10", "3:2025-06-02..2025-06-10"};
    QStringList allDays;
    for (int d = 1; d <= 7; ++d)
        allDays << QString("%1:2025-06-02..2026-06-02").arg(d);
    // A year reaching exactly the same date, the longest period periodChecks accepts, gives seven
    // rows that each span 2 June 2025 to 2 June 2026.
    QTest::newRow("a year, all days of week") << monday << QDate(2026, 6, 2) << everyDay << allDays;
}

void AssignmentRowsTest::rowsOfPeriod()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QList<int>, weekdays);
    QFETCH(QStringList, rows);
    {
        // The zone is fixed so that the tm conversions in makeAssignmentRows and describe do not
        // depend on the machine's zone; the inner braces end it before the slot returns.
        ScopedTimeZone tz("Europe/Berlin");
        const std::vector<EmployeeShift> made = makeAssignmentRows(rowTemplate(), first, last, weekdays);
        QCOMPARE(describe(made), rows);
        // The template's shift must pass unchanged into every generated row.
        for (const EmployeeShift &row : made)
            QCOMPARE(row.ShiftID, 3);
    }
}

void AssignmentRowsTest::noMatchingDay()
{
    const QDate monday(2025, 6, 2);
    // A single Monday with only Tuesday checked leaves no matching day, which must come out as
    // VKR_ASSIGN_WEEKDAYS_INVALID.
    QCOMPARE(codeOf([&] { makeAssignmentRows(rowTemplate(), monday, monday, {2}); }),
             unsigned(VKR_ASSIGN_WEEKDAYS_INVALID));
}

void AssignmentRowsTest::spills_data()
{
    QTest::addColumn<QTime>("t");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<bool>("spills");
    // spillsPast must hold only when the shift crosses midnight and t lies before its end: 05:00
    // in 22:00-06:00 counts, 06:00 does not, and a shift ending exactly at 00:00 never counts.
    QTest::newRow("overnight, t before end") << QTime(5, 0) << QTime(22, 0) << QTime(6, 0) << true;
    QTest::newRow("overnight, t at end") << QTime(6, 0) << QTime(22, 0) << QTime(6, 0) << false;
    QTest::newRow("day shift") << QTime(5, 0) << QTime(8, 0) << QTime(16, 0) << false;
    QTest::newRow("overnight, t at 00:00") << QTime(0, 0) << QTime(22, 0) << QTime(6, 0) << true;
    QTest::newRow("overnight, t at 00:30") << QTime(0, 30) << QTime(22, 0) << QTime(6, 0) << true;
    QTest::newRow("ending at 00:00, t at 00:00") << QTime(0, 0) << QTime(16, 0) << QTime(0, 0) << false;
    QTest::newRow("ending at 00:45, t at 00:30") << QTime(0, 30) << QTime(22, 0) << QTime(0, 45) << true;
}

void AssignmentRowsTest::spills()
{
    QFETCH(QTime, t);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(bool, spills);
    // All three times sit on the same date, so only their hours reach spillsPast.
    const auto at = [](QTime time) { return qDateTimeToTm(QDateTime(QDate(2025, 6, 2), time)); };
    QCOMPARE(spillsPast(at(t), at(start), at(end)), spills);
}

void AssignmentRowsTest::nightIntoNextDay_data()
{
    QTest::addColumn<int>("newWeekday");
    QTest::addColumn<QDate>("newFirst");
    QTest::addColumn<QDate>("newLast");
    QTest::addColumn<int>("storedWeekday");
    QTest::addColumn<QDate>("storedFirst");
    QTest::addColumn<QDate>("storedLast");
    QTest::addColumn<QString>("storedEmployee");
    QTest::addColumn<bool>("meets");

    // New Night (22:00-06:00) rows, stored Early (05:00-13:00) rows; the
    // period runs from Monday 2 to Monday 9 June 2025.
    const QDate mon2(2025, 6, 2), tue3(2025, 6, 3), mon9(2025, 6, 9), tue10(2025, 6, 10);
    QTest::newRow("Monday night into Tuesday") << 1 << mon2 << mon9 << 2 << mon2 << mon9 << "E1" << true;
    QTest::newRow("other employee") << 1 << mon2 << mon9 << 2 << mon2 << mon9 << "E2" << false;
    QTest::newRow("not the next weekday") << 1 << mon2 << mon9 << 3 << mon2 << mon9 << "E1" << false;
    QTest::newRow("Sunday night into Monday") << 7 << mon2 << mon9 << 1 << mon2 << mon9 << "E1" << true;
    // Monday 9's night would meet Tuesday 10, but that day lies after the period, so the pair does
    // not count.
    QTest::newRow("next day after the period") << 1 << mon9 << mon9 << 2 << mon9 << tue10 << "E1" << false;
    // The stored Tuesday 3 comes before Monday 9's night, not the day after it.
    QTest::newRow("stored Tuesday before the night") << 1 << mon9 << mon9 << 2 << tue3 << tue3 << "E1" << false;
    // One night on Monday 2 and one early on Tuesday 3 still meet, both days being inside the
    // period.
    QTest::newRow("one pair, the only one") << 1 << mon2 << mon2 << 2 << tue3 << tue3 << "E1" << true;
}

// Worked out per pair of rows from weekdays and dates: the days must be
// next to each other, both inside the period, each covered by its row.
void AssignmentRowsTest::nightIntoNextDay()
{
    QFETCH(int, newWeekday);
    QFETCH(QDate, newFirst);
    QFETCH(QDate, newLast);
    QFETCH(int, storedWeekday);
    QFETCH(QDate, storedFirst);
    QFETCH(QDate, storedLast);
    QFETCH(QString, storedEmployee);
    QFETCH(bool, meets);

    const auto at = [](QTime time) { return qDateTimeToTm(QDateTime(QDate(2025, 6, 2), time)); };
    // Shift IDs 1 and 2 keep the night and early rows apart as different shifts.
    EmployeeShift night = rowOf(newWeekday, newFirst, newLast, 1);
    night.StartShift = at(QTime(22, 0));
    night.EndShift = at(QTime(6, 0));
    EmployeeShift early = rowOf(storedWeekday, storedFirst, storedLast, 2);
    early.EmployeeID = storedEmployee.toStdString();
    early.StartShift = at(QTime(5, 0));
    early.EndShift = at(QTime(13, 0));
    const QDate first(2025, 6, 2), last(2025, 6, 9);
    QCOMPARE(nightShiftRunsIntoNextDay({night}, {early}, first, last), meets);
    // The same pair the other way round: the stored night runs into the
    // new row.
    QCOMPARE(nightShiftRunsIntoNextDay({early}, {night}, first, last), meets);
    // A day shift in place of the night ends before the next one starts.
    night.StartShift = at(QTime(8, 0));
    night.EndShift = at(QTime(16, 0));
    QCOMPARE(nightShiftRunsIntoNextDay({night}, {early}, first, last), false);
}

void AssignmentRowsTest::rowsAmongThemselves_data()
{
    QTest::addColumn<QString>("first"); // "weekday HH:mm-HH:mm employee shift"
    QTest::addColumn<QString>("second");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("collide");

    // Both rows run from Monday 2 June 2025 to last.
    const QDate june29(2025, 6, 29);
    QTest::newRow("night Mondays into early Tuesdays") << "1 22:00-06:00 E1 1" << "2 05:00-13:00 E1 2" << june29
                                                       << true;
    QTest::newRow("early Tuesdays, night Mondays") << "2 05:00-13:00 E1 2" << "1 22:00-06:00 E1 1" << june29 << true;
    QTest::newRow("night Sundays into early Mondays") << "7 22:00-06:00 E1 1" << "1 05:00-13:00 E1 2" << june29
                                                      << true;
    // A Tuesday shift starting at 00:00 still lies inside a night that ends at 06:00.
    QTest::newRow("night Mondays into 00:00 Tuesdays") << "1 22:00-06:00 E1 1" << "2 00:00-00:30 E1 2" << june29
                                                       << true;
    QTest::newRow("two on Mondays, hours overlapping") << "1 08:00-16:00 E1 1" << "1 05:00-13:00 E1 2" << june29
                                                       << true;
    // Both start at 16:00, so ends of 00:00 and 02:00 overlap on the same Monday.
    QTest::newRow("two on Mondays, same start, ending 00:00 and 02:00")
        << "1 16:00-00:00 E1 1" << "1 16:00-02:00 E1 2" << june29 << true;
    // One ending at 00:00 and the other starting at 00:00 only touch, which is not a collision.
    QTest::newRow("control: two on Mondays touching at 00:00") << "1 16:00-00:00 E1 1" << "1 00:00-08:00 E1 2"
                                                               << june29 << false;
    QTest::newRow("control: night Mondays, early Wednesdays") << "1 22:00-06:00 E1 1" << "3 05:00-13:00 E1 2"
                                                              << june29 << false;
    // A night ending exactly when Tuesday's shift starts must not count.
    QTest::newRow("control: night ends when Tuesday's shift starts")
        << "1 22:00-05:00 E1 1" << "2 05:00-13:00 E1 2" << june29 << false;
    QTest::newRow("control: other employees") << "1 22:00-06:00 E1 1" << "2 05:00-13:00 E2 2" << june29 << false;
    // The same row listed twice is not a collision with itself.
    QTest::newRow("control: one shift twice") << "1 08:00-16:00 E1 1" << "1 08:00-16:00 E1 1" << june29 << false;
    // With the rows ending Sunday 8 June, the Monday after the Sunday night lies outside them.
    QTest::newRow("control: the Sunday night is the last day") << "7 22:00-06:00 E1 1" << "1 05:00-13:00 E1 2"
                                                               << QDate(2025, 6, 8) << false;
}

// New rows checked among themselves: two shifts on one day, or a night
// running into the next day's shift, of one employee.
void AssignmentRowsTest::rowsAmongThemselves()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QDate, last);
    QFETCH(bool, collide);

    // Parses "weekday HH:mm-HH:mm employee shift" into a row from 2 June to last, with its hours
    // on a fixed date.
    const auto rowFrom = [&](const QString &spec) {
        const QStringList parts = spec.split(' ');
        const QStringList hours = parts[1].split('-');
        const auto at = [](const QString &time) {
            return qDateTimeToTm(QDateTime(QDate(2025, 6, 2), QTime::fromString(time, "HH:mm")));
        };
        EmployeeShift row = rowOf(parts[0].toInt(), QDate(2025, 6, 2), last, parts[3].toInt());
        row.EmployeeID = parts[2].toStdString();
        row.StartShift = at(hours[0]);
        row.EndShift = at(hours[1]);
        return row;
    };
    QCOMPARE(rowsCollideAmongThemselves({rowFrom(first), rowFrom(second)}), collide);
    // A row of a third shift on another employee changes nothing.
    QCOMPARE(rowsCollideAmongThemselves({rowFrom("1 04:00-23:00 E9 7"), rowFrom(first), rowFrom(second)}), collide);
}

void AssignmentRowsTest::partsOutsidePeriod()
{
    ScopedTimeZone tz("Europe/Berlin");
    const std::vector<EmployeeShift> stored = {
        rowOf(1, QDate(2025, 5, 5), QDate(2025, 7, 28)),  // both sides
        rowOf(2, QDate(2025, 6, 10), QDate(2025, 6, 17)), // inside only
        rowOf(3, QDate(2025, 6, 25), QDate(2025, 7, 30)), // after only
    };
    // Cutting 2..29 June out: the Monday row splits into the parts before and after, the Tuesday
    // row inside the period vanishes, and the Wednesday row keeps only 30 June onward.
    QCOMPARE(describe(keepPartsOutsidePeriod(stored, QDate(2025, 6, 2), QDate(2025, 6, 29))),
             QStringList({"1:2025-05-05..2025-06-01", "1:2025-06-30..2025-07-28",
                          "3:2025-06-30..2025-07-30"}));
}

void AssignmentRowsTest::mergesOverlappingAndTouching()
{
    std::vector<EmployeeShift> rows = {
        rowOf(1, QDate(2025, 6, 2), QDate(2025, 6, 2)),
        rowOf(1, QDate(2025, 6, 2), QDate(2025, 6, 30)),  // overlaps the first
        rowOf(1, QDate(2025, 7, 1), QDate(2025, 7, 14)),  // touches
        rowOf(1, QDate(2025, 8, 1), QDate(2025, 8, 4)),   // apart
        rowOf(2, QDate(2025, 6, 3), QDate(2025, 6, 3)),   // other weekday
        rowOf(1, QDate(2025, 6, 2), QDate(2025, 6, 2), 4), // other shift
    };
    // Rows of one weekday and shift merge when they overlap or when one ends the day before the
    // next starts; a row apart, of another weekday or of another shift stays separate, in its
    // place in the list.
    mergeAssignmentRows(rows);
    QCOMPARE(describe(rows), QStringList({"1:2025-06-02..2025-07-14", "1:2025-08-01..2025-08-04",
                                          "2:2025-06-03..2025-06-03", "1:2025-06-02..2025-06-02"}));
    // describe does not show the shift, so this confirms the shift-4 row is the one left apart.
    QCOMPARE(rows.back().ShiftID, 4);
}

void AssignmentRowsTest::periodChecks_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("lateStart");
    QTest::addColumn<unsigned>("code");
    const QDate first(2025, 6, 2);
    const QDate early(2020, 1, 1);
    // Code 0 means the period passes; a single day is allowed, and so is exactly one year from 2
    // June 2025 to 2 June 2026.
    QTest::newRow("same day") << first << first << early << 0u;
    QTest::newRow("from after to") << first << first.addDays(-1) << early
                                   << unsigned(VKR_ASSIGN_FROM_NOT_BEFORE_TO);
    QTest::newRow("exactly one year") << first << QDate(2026, 6, 2) << early << 0u;
    QTest::newRow("one year and a day") << first << QDate(2026, 6, 3) << early
                                        << unsigned(VKR_ASSIGN_PERIOD_TOO_LONG);
    QTest::newRow("started on the first day") << first << first.addDays(9) << first << 0u;
    // An employee who started a day after the period's first day fails the check.
    QTest::newRow("started a day later") << first << first.addDays(9) << first.addDays(1)
                                         << unsigned(VKR_ASSIGN_BEFORE_START_WORKING_DATE);
}

void AssignmentRowsTest::periodChecks()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QDate, lateStart);
    QFETCH(unsigned, code);
    Employee onTime;
    // onTime started well before every tested period, so only other's start date can produce the
    // start-date code.
    onTime.StartedDay = qDateTimeToTm(QDateTime(QDate(2019, 1, 1), QTime(0, 0)));
    Employee other;
    other.StartedDay = qDateTimeToTm(QDateTime(lateStart, QTime(0, 0)));
    // One late employee among others stops the whole run.
    QCOMPARE(codeOf([&] { checkAssignmentPeriod(first, last, {onTime, other}); }), code);
}

// Only plain functions are tested, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(AssignmentRowsTest)
#include "tst_assignmentrows.moc"
