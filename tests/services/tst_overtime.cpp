/*
 * Tests the overtime rules: addDailyOvertime, addWeeklyOvertime and OvertimeRules::fromSettings.
 * Hours are given in hundredths, so 950 is 9.5 h and the weekly limit 4000 is 40 h. Rules type 1
 * counts daily overtime, 2 weekly, 3 both and 0 none. The daily limits list starts on Monday. Both
 * add functions add to the running total they are given instead of overwriting it.
 */
#include <QTest>

#include <mutex>

#include "core/settings.h"
#include "services/overtime.h"

namespace {

// Builds a date-only tm: years count from 1900 and months from 0, and tm_isdst -1 leaves daylight
// saving to be worked out by the time functions.
std::tm makeDay(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return t;
}

} // namespace

class OvertimeTest : public QObject
{
    Q_OBJECT

private slots:
    void daily_data();
    void daily();
    void weekly_data();
    void weekly();
    void rulesAreReadFromSettings();
};

// The day column is a day of March 2023, so day 1 is a Wednesday, the third entry of the limits,
// and day 5 is a Sunday, the seventh.
void OvertimeTest::daily_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<int>("day"); // of March 2023; the 1st is a Wednesday
    QTest::addColumn<double>("dayWork");
    QTest::addColumn<double>("expected");

    QTest::newRow("wednesday 9.5 h over 8") << 1 << "8, 8, 8, 8, 8, 8, 8" << 1 << 950.0 << 150.0;
    QTest::newRow("exactly the limit") << 1 << "8, 8, 8, 8, 8, 8, 8" << 1 << 800.0 << 0.0;
    // On Wednesday the limit is the third entry, 6.5 h: 800 - 650 = 150.
    QTest::newRow("limit of the weekday") << 3 << "8, 8, 6.5, 8, 8, 0, 0" << 1 << 800.0 << 150.0;
    // March 5 is a Sunday, limit 2 h: 300 - 200 = 100.
    QTest::newRow("sunday is the last entry") << 1 << "8, 8, 8, 8, 8, 8, 2" << 5 << 300.0 << 100.0;
    QTest::newRow("weekly only") << 2 << "8, 8, 8, 8, 8, 8, 8" << 1 << 950.0 << 0.0;
    QTest::newRow("none") << 0 << "8, 8, 8, 8, 8, 8, 8" << 1 << 950.0 << 0.0;
    // With only two entries the Wednesday limit is missing, counts as 0, and all 300 become
    // overtime.
    QTest::newRow("missing entry counts 0") << 1 << "8, 8" << 1 << 300.0 << 300.0;
    QTest::newRow("no number counts 0") << 1 << "8, 8, x, 8, 8, 8, 8" << 1 << 300.0 << 300.0;
    // KeepEmptyParts keeps the empty Tuesday entry, so 4 stays third: 500 - 400 = 100.
    QTest::newRow("empty part kept in place") << 1 << "8, , 4, 8, 8, 8, 8" << 1 << 500.0 << 100.0;
}

void OvertimeTest::daily()
{
    QFETCH(int, type);
    QFETCH(QString, limits);
    QFETCH(int, day);
    QFETCH(double, dayWork);
    QFETCH(double, expected);

    OvertimeRules rules;
    rules.type = type;
    rules.dailyLimits = limits.split(", ", Qt::KeepEmptyParts);
    // A non-zero start shows the overtime is added to the total, not written over it.
    double total = 10;
    addDailyOvertime(rules, makeDay(2023, 3, day), dayWork, &total);
    QCOMPARE(total, 10 + expected);
}

void OvertimeTest::weekly_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("weekWork");
    QTest::addColumn<double>("expected");
    // Type 2 counts weekly overtime: 4500 - 4000 = 500.
    QTest::newRow("45 h over 40") << 2 << 4500.0 << 500.0;
    QTest::newRow("both") << 3 << 4100.0 << 100.0;
    QTest::newRow("exactly 40") << 2 << 4000.0 << 0.0;
    QTest::newRow("daily only") << 1 << 4500.0 << 0.0;
}

void OvertimeTest::weekly()
{
    QFETCH(int, type);
    QFETCH(double, weekWork);
    QFETCH(double, expected);
    OvertimeRules rules;
    rules.type = type;
    rules.weeklyLimit = 4000;
    double total = 0;
    addWeeklyOvertime(rules, weekWork, &total);
    QCOMPARE(total, expected);
}

void OvertimeTest::rulesAreReadFromSettings()
{
    {
        // The settings globals are written under the settings mutex, and the lock is released
        // before fromSettings reads them.
        std::lock_guard lock(settingsMutex());
        overtimeType = 3;
        weeklyOvertime = 38;
        dailyOvertime = QStringLiteral("7, 7, 7, 7, 6, 0, 0");
    }
    const OvertimeRules rules = OvertimeRules::fromSettings();
    QCOMPARE(rules.type, 3);
    // The weekly setting is in whole hours and is scaled to hundredths: 38 becomes 3800.
    QCOMPARE(rules.weeklyLimit, 3800.0);
    QCOMPARE(rules.dailyLimits.size(), 7);
    // Entry 4 is the fifth day, Friday, which was set to 6.
    QCOMPARE(rules.dailyLimits.at(4), QString("6"));
    QVERIFY(rules.countsDaily() && rules.countsWeekly());
}

QTEST_GUILESS_MAIN(OvertimeTest)
#include "tst_overtime.moc"
