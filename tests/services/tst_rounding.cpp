/*
 * Checks how roundEventTime moves a check-in or check-out time. It first tries the shift's
 * matching rounding rules and otherwise rounds into blocks of roundTo minutes. It also checks how
 * applyRoundingRule places a rule's rounded time on its own. The table-driven test stores the
 * shift and its rules in a fresh test database and repeats every row under three local time zones,
 * so every row's expected result must hold in each of the three zones. Both sides of each
 * comparison go through tmText, so a mismatch shows the whole date and time.
 */
#include <ctime>

#include <QTest>

#include "core/timehelpers.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/rounding.h"
#include "testdatabase.h"

namespace {

// Converts a QTime into the time-of-day struct tm that makeRule takes; rounding() calls it only
// when a row has a rule, so the null times of block rows never reach it.
struct tm tmOf(const QTime &t)
{
    return timeOfDay(t.hour(), t.minute(), t.second());
}

} // namespace

class RoundingTest : public QObject
{
    Q_OBJECT

private slots:
    void rounding_data();
    void rounding();
    void firstMatchingRuleWins();
    void roundingRuleAlone_data();
    void roundingRuleAlone();
};

// A block row gives the block length and how many minutes into a block an IN or OUT still rounds
// down; past that it rounds up to the next block. With 30 and 5, an IN at 08:06 is 6 minutes in
// and goes to 08:30, while 08:35 is 5 minutes into its block and goes to 08:30.
void RoundingTest::rounding_data()
{
    QTest::addColumn<int>("roundTo");
    QTest::addColumn<int>("downIn");
    QTest::addColumn<int>("downOut");
    QTest::addColumn<int>("ruleType"); // -1: no rule
    QTest::addColumn<QTime>("ruleFrom");
    QTest::addColumn<QTime>("ruleTo");
    QTest::addColumn<QTime>("ruleRounded");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<QDateTime>("event");
    QTest::addColumn<QDateTime>("expected");

    const QDate day(2023, 3, 7);
    auto at = [](QDate d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); };
    const QTime none;
    // Rows without a rule: ruleType -1 and null times.
    auto block = [&](const char *name, int roundTo, int in, int out, int type, QDateTime event, QDateTime expected) {
        QTest::newRow(name) << roundTo << in << out << -1 << none << none << none << type << event << expected;
    };
    // Rule rows all use 30-minute blocks with limits of 5, so an event no rule matches falls back
    // to block rounding, as the 08:20 check-in that ends at 08:30.
    auto rule = [&](const char *name, int ruleType, QTime from, QTime to, QTime rounded, int type, QDateTime event,
                    QDateTime expected) {
        QTest::newRow(name) << 30 << 5 << 5 << ruleType << from << to << rounded << type << event << expected;
    };

    // Rounding down moves only the minutes to the block start and keeps the seconds, so 08:04:20
    // becomes 08:00:20.
    block("30: IN down keeps the seconds", 30, 5, 15, 0, at(day, 8, 4, 20), at(day, 8, 0, 20));
    block("30: IN at the down limit", 30, 5, 15, 0, at(day, 8, 5), at(day, 8, 0));
    block("30: IN past the down limit", 30, 5, 15, 0, at(day, 8, 6), at(day, 8, 30));
    block("30: IN in the second block down", 30, 5, 15, 0, at(day, 8, 35), at(day, 8, 30));
    block("30: IN in the second block up", 30, 5, 15, 0, at(day, 8, 50), at(day, 9, 0));
    block("30: OUT up", 30, 5, 15, 1, at(day, 17, 20), at(day, 17, 30));
    block("30: OUT at its down limit", 30, 5, 15, 1, at(day, 17, 15), at(day, 17, 0));
    block("30: OUT down", 30, 5, 15, 1, at(day, 17, 10), at(day, 17, 0));
    block("30: IN up across midnight", 30, 5, 15, 0, at(day, 23, 50), at(day.addDays(1), 0, 0));
    block("30: OUT down after midnight", 30, 5, 15, 1, at(day, 0, 10), at(day, 0, 0));
    block("15: IN up", 15, 10, 10, 0, at(day, 8, 12), at(day, 8, 15));
    block("15: IN up in the second block", 15, 10, 10, 0, at(day, 8, 44), at(day, 8, 45));
    // With 15-minute blocks and a limit of 10, 08:20 is 5 minutes into the block starting 08:15,
    // within the limit, so it ends at 08:15, before the event.
    block("15: IN 'up' lands before the event", 15, 10, 10, 0, at(day, 8, 20), at(day, 8, 15));
    block("15: OUT down", 15, 10, 10, 1, at(day, 8, 5), at(day, 8, 0));
    // A block length of 0 leaves the event unchanged, seconds included.
    block("no rounding set", 0, 5, 5, 0, at(day, 8, 7, 13), at(day, 8, 7, 13));

    rule("check-in rule beats block rounding", 0, QTime(7, 45), QTime(8, 15), QTime(8, 0), 0, at(day, 8, 10),
         at(day, 8, 0));
    rule("rule ends included", 0, QTime(7, 45), QTime(8, 15), QTime(8, 0), 0, at(day, 8, 15), at(day, 8, 0));
    rule("time outside the rule: block", 0, QTime(7, 45), QTime(8, 15), QTime(8, 0), 0, at(day, 8, 20),
         at(day, 8, 30));
    rule("check-in rule ignored for a check-out", 0, QTime(7, 45), QTime(8, 15), QTime(8, 0), 1, at(day, 8, 10),
         at(day, 8, 30));
    // For a window across midnight, the rounded time is placed on the day that keeps it inside the
    // window around the event: from 23:50, 00:00 is the next day; from 00:10, the same day; from
    // 01:10, a rounded 23:00 is the day before.
    rule("rule over midnight moves forward", 1, QTime(23, 30), QTime(0, 30), QTime(0, 0), 1, at(day, 23, 50),
         at(day.addDays(1), 0, 0));
    rule("rule over midnight, same day", 1, QTime(23, 30), QTime(0, 30), QTime(0, 0), 1, at(day, 0, 10),
         at(day, 0, 0));
    rule("rule over midnight moves back", 1, QTime(22, 0), QTime(2, 0), QTime(23, 0), 1, at(day, 1, 10),
         at(day.addDays(-1), 23, 0));
    rule("rounded to midnight from after midnight", 1, QTime(22, 0), QTime(2, 0), QTime(0, 0), 1,
         at(day, 1, 0), at(day, 0, 0));
    rule("rounded to midnight from the evening", 1, QTime(22, 0), QTime(2, 0), QTime(0, 0), 1, at(day, 23, 10),
         at(day.addDays(1), 0, 0));
    // A rounded time at the window's start follows the same rule: from 23:10 it is 22:00 that day,
    // from 01:30 it is 22:00 the day before.
    rule("rounded to the window's start from later that evening", 0, QTime(22, 0), QTime(2, 0), QTime(22, 0),
         0, at(day, 23, 10), at(day, 22, 0));
    rule("rounded to the window's start from after midnight", 0, QTime(22, 0), QTime(2, 0), QTime(22, 0), 0,
         at(day, 1, 30), at(day.addDays(-1), 22, 0));
}

void RoundingTest::rounding()
{
    QFETCH(int, roundTo);
    QFETCH(int, downIn);
    QFETCH(int, downOut);
    QFETCH(int, ruleType);
    QFETCH(QTime, ruleFrom);
    QFETCH(QTime, ruleTo);
    QFETCH(QTime, ruleRounded);
    QFETCH(int, eventType);
    QFETCH(QDateTime, event);
    QFETCH(QDateTime, expected);

    TestDatabase db;
    QVERIFY(db.isValid());
    // Each zone stores its own shift in the one database, so the shift name includes the zone.
    for (const char *zoneName : {"Asia/Bangkok", "America/Bogota", "Europe/London"}) {
        ScopedTimeZone zone(zoneName);
        std::vector<RoundingRule> rules;
        if (ruleType >= 0)
            rules.push_back(makeRule(ruleType, tmOf(ruleFrom), tmOf(ruleTo), tmOf(ruleRounded)));
        const Shift shift =
            storeShift(makeShift(std::string("S ") + zoneName, {8, 17, 7, 18}, roundTo, downIn, downOut), rules);

        const struct tm eventTime = qDateTimeToTm(event);
        struct tm rounded = eventTime;
        roundEventTime(eventTime, eventType, shift, &rounded);
        QCOMPARE(tmText(rounded), tmText(qDateTimeToTm(expected)));
    }
}

// 08:10 misses the first window but falls in the other two; the second rule gives 08:00 and the
// third 08:30, which block rounding would also give, so 08:00 shows the first matching rule in
// list order is used.
void RoundingTest::firstMatchingRuleWins()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    ScopedTimeZone zone("Asia/Bangkok");
    const Shift shift = storeShift(makeShift("Two rules", {8, 17, 7, 18}, 30, 5, 5),
                                   {makeRule(0, timeOfDay(9, 0), timeOfDay(9, 30), timeOfDay(9, 0)),
                                    makeRule(0, timeOfDay(7, 45), timeOfDay(8, 15), timeOfDay(8, 0)),
                                    makeRule(0, timeOfDay(8, 0), timeOfDay(8, 30), timeOfDay(8, 30))});
    struct tm rounded {};
    roundEventTime(makeTm(2023, 3, 7, 8, 10), 0, shift, &rounded);
    QCOMPARE(tmText(rounded), QString("2023-03-07 08:00:00"));
}

void RoundingTest::roundingRuleAlone_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<QTime>("rounded");
    QTest::addColumn<QDateTime>("event");
    QTest::addColumn<QDateTime>("expected");
    const QDate day(2023, 3, 7);
    QTest::newRow("same day") << QTime(7, 45) << QTime(8, 15) << QTime(8, 0) << QDateTime(day, QTime(7, 52))
                              << QDateTime(day, QTime(8, 0));
    QTest::newRow("seconds of the rounded time")
        << QTime(7, 45) << QTime(8, 15) << QTime(8, 0, 30) << QDateTime(day, QTime(7, 52, 10))
        << QDateTime(day, QTime(8, 0, 30));
    QTest::newRow("over midnight forward") << QTime(23, 30) << QTime(0, 30) << QTime(0, 0)
                                           << QDateTime(day, QTime(23, 50)) << QDateTime(day.addDays(1), QTime(0, 0));
    QTest::newRow("over midnight back") << QTime(22, 0) << QTime(2, 0) << QTime(23, 0)
                                        << QDateTime(day, QTime(1, 10)) << QDateTime(day.addDays(-1), QTime(23, 0));
}

void RoundingTest::roundingRuleAlone()
{
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(QTime, rounded);
    QFETCH(QDateTime, event);
    QFETCH(QDateTime, expected);
    const RoundingRule rule = makeRule(0, tmOf(from), tmOf(to), tmOf(rounded));
    struct tm out {};
    // A default-constructed Shift is passed, so these rows exercise only the rule's window and
    // rounded time, including the seconds of the rounded time.
    applyRoundingRule(Shift(), rule, qDateTimeToTm(event), &out);
    QCOMPARE(tmText(out), tmText(qDateTimeToTm(expected)));
    QCOMPARE(out.tm_wday, expected.date().dayOfWeek() - 1);
}

QTEST_GUILESS_MAIN(RoundingTest)
#include "tst_rounding.moc"
