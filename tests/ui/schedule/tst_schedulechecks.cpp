/*
 * Data-driven Qt tests pin down the schedule editors' input checks: turning a clock time into a
 * struct tm for today, the shift check that returns a result code plus the field to blame, and the
 * rounding-rule check that returns only a code. Each _data slot builds a table of rows around one
 * boundary, and its paired slot fetches the columns by name and compares the call's output with
 * the expected values. Rows whose end is earlier than their start exercise shifts, windows and
 * rules that pass midnight.
 */
#include <QTest>

#include <vector>

#include "core/resultcode.h"
#include "ui/schedule/rulechecks.h"
#include "ui/schedule/shiftchecks.h"
#include "ui/schedule/todaytm.h"

// Lets the ShiftField enum travel through QVariant, which QTest::addColumn and QFETCH need for a
// column of that type.
Q_DECLARE_METATYPE(ShiftField)

namespace {

// Minutes default to zero, so t(9) is 9:00 and t(9, 59) is 9:59.
QTime t(int hour, int minute = 0)
{
    return QTime(hour, minute);
}

// Builds an already stored rule for the overlap rows; Rounded copies the end time, so the rule's
// rounded point lies on its own interval.
RoundingRule ruleOf(QTime from, QTime to)
{
    RoundingRule rule;
    rule.FromTime = qTimeToTodayTm(from);
    rule.ToTime = qTimeToTodayTm(to);
    rule.Rounded = qTimeToTodayTm(to);
    return rule;
}

} // namespace

// The editors' checks, case by case around each boundary, with the code and
// the field they point to.
class ScheduleChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void todayTm();
    void shiftInput_data();
    void shiftInput();
    void ruleTimes_data();
    void ruleTimes();
    void editedRuleIsLeftOutByIndex();
};

// Converts 21:05:07 and expects the clock fields unchanged, the date fields from the current date
// in struct tm's offsets (month from 0, year from 1900), the weekday as Qt's dayOfWeek minus one,
// and tm_yday and tm_isdst left at zero.
void ScheduleChecksTest::todayTm()
{
    const QDate today = QDate::currentDate();
    const struct tm tm = qTimeToTodayTm(QTime(21, 5, 7));
    QCOMPARE(tm.tm_hour, 21);
    QCOMPARE(tm.tm_min, 5);
    QCOMPARE(tm.tm_sec, 7);
    QCOMPARE(tm.tm_mday, today.day());
    QCOMPARE(tm.tm_mon, today.month() - 1);
    QCOMPARE(tm.tm_year, today.year() - 1900);
    QCOMPARE(tm.tm_wday, today.dayOfWeek() - 1);
    QCOMPARE(tm.tm_yday, 0);
    QCOMPARE(tm.tm_isdst, 0);
}

void ScheduleChecksTest::shiftInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QTime>("min");
    QTest::addColumn<QTime>("max");
    QTest::addColumn<int>("breakMinutes");
    QTest::addColumn<int>("roundTo");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<ShiftField>("field");

    const QString n = QStringLiteral("Day");
    QTest::newRow("no name") << QString() << t(9) << t(17) << t(8) << t(18) << 0 << 0
                             << unsigned(VKR_SHIFT_NAME_EMPTY) << ShiftField::Name;
    // Each of the 64 copies of U+00E9 takes two bytes in UTF-8, so the row names count 128 bytes
    // here and 129 with the added ASCII letter; the limit falls between these byte counts, not at
    // 64 characters.
    QTest::newRow("128 bytes") << QString(64, QChar(0xe9)) << t(9) << t(17) << t(8) << t(18) << 0 << 0
                               << unsigned(VKR_OK) << ShiftField::None;
    QTest::newRow("129 bytes") << QString(64, QChar(0xe9)) + "x" << t(9) << t(17) << t(8) << t(18) << 0 << 0
                               << unsigned(VKR_SHIFT_NAME_TOO_LONG) << ShiftField::Name;
    // A zero-length shift is rejected and blamed on Start rather than read as a full day over
    // midnight, while a too short nonzero shift is blamed on End.
    QTest::newRow("start equals end") << n << t(9) << t(9) << t(8) << t(18) << 0 << 0
                                      << unsigned(VKR_SHIFT_DURATION_INVALID) << ShiftField::Start;
    QTest::newRow("exactly one hour") << n << t(9) << t(10) << t(8) << t(11) << 0 << 0 << unsigned(VKR_OK)
                                      << ShiftField::None;
    QTest::newRow("59 minutes") << n << t(9) << t(9, 59) << t(8) << t(11) << 0 << 0
                                << unsigned(VKR_SHIFT_DURATION_INVALID) << ShiftField::End;
    QTest::newRow("night passes") << n << t(22) << t(6) << t(21) << t(7) << 0 << 0 << unsigned(VKR_OK)
                                  << ShiftField::None;
    // 23:30 to 0:30 counts 60 minutes across midnight, so one hour is also the least accepted
    // night shift.
    QTest::newRow("night one hour") << n << t(23, 30) << t(0, 30) << t(21) << t(7) << 0 << 0 << unsigned(VKR_OK)
                                    << ShiftField::None;
    QTest::newRow("night 59 minutes") << n << t(23, 30) << t(0, 29) << t(21) << t(7) << 0 << 0
                                      << unsigned(VKR_SHIFT_DURATION_INVALID) << ShiftField::End;
    // The window 21:00 to 23:00 does not pass midnight while the shift does, so it cannot hold the
    // shift's end and is rejected on Min.
    QTest::newRow("night, window by day") << n << t(22) << t(6) << t(21) << t(23) << 0 << 0
                                          << unsigned(VKR_SHIFT_REGISTRATION_DURATION_INVALID) << ShiftField::Min;
    // On a night shift a max of 5:00 before the 6:00 end gets its own code, distinct from the day
    // shift's code for the same fault.
    QTest::newRow("night, max before end") << n << t(22) << t(6) << t(21) << t(5) << 0 << 0
                                           << unsigned(VKR_SHIFT_OVERNIGHT_MAX_BEFORE_END) << ShiftField::Max;
    QTest::newRow("night, min after start") << n << t(22) << t(6) << t(22, 30) << t(7) << 0 << 0
                                            << unsigned(VKR_SHIFT_MIN_AFTER_START) << ShiftField::Min;
    QTest::newRow("max inside the shift") << n << t(9) << t(17) << t(8) << t(12) << 0 << 0
                                          << unsigned(VKR_SHIFT_MAX_BEFORE_END) << ShiftField::Max;
    QTest::newRow("min inside the shift") << n << t(9) << t(17) << t(10) << t(18) << 0 << 0
                                          << unsigned(VKR_SHIFT_MIN_AFTER_START) << ShiftField::Min;
    QTest::newRow("window after the shift") << n << t(9) << t(17) << t(18) << t(19) << 0 << 0
                                            << unsigned(VKR_SHIFT_REGISTRATION_DURATION_INVALID) << ShiftField::Min;
    QTest::newRow("window before the shift") << n << t(9) << t(17) << t(6) << t(8) << 0 << 0
                                             << unsigned(VKR_SHIFT_REGISTRATION_DURATION_INVALID)
                                             << ShiftField::Min;
    // Window bounds equal to the shift's start and end pass, so both bound comparisons include
    // equality.
    QTest::newRow("window ends at the bounds") << n << t(9) << t(17) << t(9) << t(17) << 0 << 0 << unsigned(VKR_OK)
                                               << ShiftField::None;
    // Both shifts here run 480 minutes (8:00 to 16:00, and 22:00 over midnight to 6:00); only 479
    // passes, so these rows do not tell a fixed cap from one tied to the shift's length.
    QTest::newRow("day break 480") << n << t(8) << t(16) << t(7) << t(17) << 480 << 0
                                   << unsigned(VKR_SHIFT_BREAK_TOO_LONG) << ShiftField::Break;
    QTest::newRow("day break 479") << n << t(8) << t(16) << t(7) << t(17) << 479 << 0 << unsigned(VKR_OK)
                                   << ShiftField::None;
    QTest::newRow("night break 480") << n << t(22) << t(6) << t(21) << t(7) << 480 << 0
                                     << unsigned(VKR_SHIFT_BREAK_TOO_LONG) << ShiftField::Break;
    QTest::newRow("night break 479") << n << t(22) << t(6) << t(21) << t(7) << 479 << 0 << unsigned(VKR_OK)
                                     << ShiftField::None;
    // 30 is the largest accepted rounding step; 31 is out of range.
    QTest::newRow("round to 30") << n << t(9) << t(17) << t(8) << t(18) << 0 << 30 << unsigned(VKR_OK)
                                 << ShiftField::None;
    QTest::newRow("round to 31") << n << t(9) << t(17) << t(8) << t(18) << 0 << 31
                                 << unsigned(VKR_ROUNDING_VALUE_OUT_OF_RANGE) << ShiftField::RoundTo;
    // With both the break and the rounding step invalid, the break is reported, so the break check
    // comes first.
    QTest::newRow("break before rounding") << n << t(9) << t(17) << t(8) << t(18) << 480 << 31
                                           << unsigned(VKR_SHIFT_BREAK_TOO_LONG) << ShiftField::Break;
}

void ScheduleChecksTest::shiftInput()
{
    QFETCH(QString, name);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QTime, min);
    QFETCH(QTime, max);
    QFETCH(int, breakMinutes);
    QFETCH(int, roundTo);
    QFETCH(unsigned, code);
    QFETCH(ShiftField, field);
    // The braces fill the input in this order: name, start, end, min, max, break minutes, rounding
    // step.
    const ShiftCheckResult result = checkShiftInput({name, start, end, min, max, breakMinutes, roundTo});
    QCOMPARE(result.code, code);
    QCOMPARE(result.field, field);
}

void ScheduleChecksTest::ruleTimes_data()
{
    QTest::addColumn<QTime>("min");
    QTest::addColumn<QTime>("max");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<QTime>("rounded");
    QTest::addColumn<QTime>("otherFrom"); // invalid: no other rule
    QTest::addColumn<QTime>("otherTo");
    QTest::addColumn<unsigned>("code");

    const QTime none;
    // min and max give the registration window, and from, to and rounded describe the rule being
    // checked.
    QTest::newRow("day: from before min") << t(8) << t(18) << t(7, 30) << t(9) << t(9) << none << none
                                          << unsigned(VKR_ROUNDING_FROM_BEFORE_MIN);
    // from equal to min passes, so the lower bound includes equality.
    QTest::newRow("day: from at min") << t(8) << t(18) << t(8) << t(9) << t(9) << none << none << unsigned(VKR_OK);
    QTest::newRow("day: from after max") << t(8) << t(18) << t(18, 30) << t(18, 45) << t(18, 45) << none << none
                                         << unsigned(VKR_ROUNDING_FROM_AFTER_MAX);
    QTest::newRow("day: from after to") << t(8) << t(18) << t(9) << t(8, 30) << t(9) << none << none
                                        << unsigned(VKR_ROUNDING_FROM_NOT_BEFORE_TO);
    QTest::newRow("day: to after max") << t(8) << t(18) << t(17) << t(18, 30) << t(18) << none << none
                                       << unsigned(VKR_ROUNDING_TO_OUTSIDE_REGISTRATION);
    // rounded must lie between from and to; both rows step 30 minutes outside, once on each side.
    QTest::newRow("day: rounded after to") << t(8) << t(18) << t(8) << t(9) << t(9, 30) << none << none
                                           << unsigned(VKR_ROUNDING_ROUNDED_OUTSIDE_INTERVAL);
    QTest::newRow("day: rounded before from") << t(8) << t(18) << t(8, 30) << t(9) << t(8) << none << none
                                              << unsigned(VKR_ROUNDING_ROUNDED_OUTSIDE_INTERVAL);
    QTest::newRow("from equals to") << t(8) << t(18) << t(9) << t(9) << t(12) << none << none << unsigned(VKR_OK);
    // With the window 21:00 to 7:00 the daytime gap lies outside it, and a from there is reported
    // as before min.
    QTest::newRow("night: from in the gap") << t(21) << t(7) << t(12) << t(13) << t(13) << none << none
                                            << unsigned(VKR_ROUNDING_FROM_BEFORE_MIN);
    // 23:00 to 22:00 stays in the evening part and 1:00 to 0:30 in the morning part, so both are
    // rejected; only a rule going from the evening into the morning, like 23:00 to 1:00 below, may
    // pass midnight.
    QTest::newRow("night: evening, to before from") << t(21) << t(7) << t(23) << t(22) << t(23) << none << none
                                                    << unsigned(VKR_ROUNDING_FROM_NOT_BEFORE_TO);
    QTest::newRow("night: morning, to before from") << t(21) << t(7) << t(1) << t(0, 30) << t(1) << none << none
                                                    << unsigned(VKR_ROUNDING_FROM_NOT_BEFORE_TO);
    // 8:00 lies past the 7:00 max; night windows use a different code here than the day row's to
    // after max.
    QTest::newRow("night: to after max") << t(21) << t(7) << t(1) << t(8) << t(2) << none << none
                                         << unsigned(VKR_ROUNDING_TO_AFTER_MAX);
    QTest::newRow("night: over midnight, rounded inside") << t(21) << t(7) << t(23) << t(1) << t(0) << none
                                                          << none << unsigned(VKR_OK);
    QTest::newRow("night: over midnight, rounded outside") << t(21) << t(7) << t(23) << t(1) << t(12) << none
                                                           << none << unsigned(VKR_ROUNDING_ROUNDED_OUTSIDE_INTERVAL);
    // The other rule ends at 8:30 where this one starts, and a shared endpoint already counts as
    // overlap.
    QTest::newRow("ends touch") << t(7) << t(18) << t(8, 30) << t(9) << t(9) << t(8) << t(8, 30)
                                << unsigned(VKR_ROUNDING_INTERVALS_OVERLAP);
    // Ending at 7:59, one minute before the other rule's 8:00 start, passes.
    QTest::newRow("just before") << t(7) << t(18) << t(7, 45) << t(7, 59) << t(7, 59) << t(8) << t(8, 30)
                                 << unsigned(VKR_OK);
    // The other rule runs 22:00 to 2:00 over midnight, so 1:00 to 1:30 falls in its morning part,
    // while 3:00 to 4:00 lies after it.
    QTest::newRow("inside a rule over midnight") << t(21) << t(7) << t(1) << t(1, 30) << t(1, 30) << t(22) << t(2)
                                                 << unsigned(VKR_ROUNDING_INTERVALS_OVERLAP);
    QTest::newRow("beside a rule over midnight") << t(21) << t(7) << t(3) << t(4) << t(4) << t(22) << t(2)
                                                 << unsigned(VKR_OK);
}

void ScheduleChecksTest::ruleTimes()
{
    QFETCH(QTime, min);
    QFETCH(QTime, max);
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(QTime, rounded);
    QFETCH(QTime, otherFrom);
    QFETCH(QTime, otherTo);
    QFETCH(unsigned, code);
    std::vector<RoundingRule> others;
    if (otherFrom.isValid())
        others.push_back(ruleOf(otherFrom, otherTo));
    // The index -1 names no entry of others, so every listed rule counts against the checked
    // times.
    QCOMPARE(checkRoundingRuleTimes(from, to, rounded, min, max, others, -1), code);
}

// Two rules not stored yet look alike (both ID 0); the one being edited is
// named by its place, so an unchanged edit passes and the other still counts.
void ScheduleChecksTest::editedRuleIsLeftOutByIndex()
{
    const std::vector<RoundingRule> rules = {ruleOf(t(7), t(8)), ruleOf(t(8, 30), t(9))};
    // Index 1 is the second rule, whose times match the checked ones, so it is left out and only
    // 7:00 to 8:00 remains, which 8:30 to 9:00 does not meet.
    QCOMPARE(checkRoundingRuleTimes(t(8, 30), t(9), t(9), t(7), t(18), rules, 1), unsigned(VKR_OK));
    // Index 0 leaves out the first rule instead, so the unchanged second rule now shares the
    // checked times.
    QCOMPARE(checkRoundingRuleTimes(t(8, 30), t(9), t(9), t(7), t(18), rules, 0),
             unsigned(VKR_ROUNDING_INTERVALS_OVERLAP));
    // Widening the edited rule to 7:30 to 8:45 meets the first rule, 7:00 to 8:00, even with the
    // second left out.
    QCOMPARE(checkRoundingRuleTimes(t(7, 30), t(8, 45), t(8), t(7), t(18), rules, 1),
             unsigned(VKR_ROUNDING_INTERVALS_OVERLAP));
}

// Builds main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_GUILESS_MAIN(ScheduleChecksTest)
#include "tst_schedulechecks.moc"
