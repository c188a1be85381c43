/*
 * Tests the lookup of rounding rules that hold a given time. A shift with three rules is stored
 * through insertShift. For a local time and shift type 1, the query must return only type-1 rules
 * whose window contains the time, including a window that runs past midnight. The rules are
 * written on 28 March and queried on 1 April in three zones, one of which switches to summer time
 * in between. Matching must therefore use clock time rather than the stored date or offset. A
 * non-empty or null output list is refused.
 */
#include <QTest>

#include <vector>

#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/roundingrulestorage.h"
#include "storage/shiftstorage.h"
#include "testdatabase.h"

namespace {

// Only the hour and minute of each QTime are used, and all three times fall on 28 March 2024 local
// time.
RoundingRule rule(int shiftType, QTime from, QTime to, QTime rounded)
{
    RoundingRule r;
    r.ShiftType = shiftType;
    r.FromTime = localTm(2024, 3, 28, from.hour(), from.minute());
    r.ToTime = localTm(2024, 3, 28, to.hour(), to.minute());
    r.Rounded = localTm(2024, 3, 28, rounded.hour(), rounded.minute());
    return r;
}

} // namespace

class RoundingRuleStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void rulesHoldingATime_data();
    void rulesHoldingATime();
    void filledListIsRefused();
};

void RoundingRuleStorageTest::rulesHoldingATime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QList<int>>("roundedHours");
    const QList<QByteArray> zones{"Asia/Bangkok", "America/Bogota", "Europe/London"};
    // Every case below runs once per zone, and the zone name is added to the row name so the rows
    // stay distinct.
    for (const QByteArray &zone : zones) {
        const auto name = [&](const char *what) {
            return QByteArray(zone + " " + what);
        };
        // 1 April, after the rules were written (28 March) and after the
        // spring change in London.
        const QDate day(2024, 4, 1);
        // 05:00 lies in the type-1 window 22:00–06:00 that wraps past midnight, giving rounded
        // hour 6. The type-0 window 21:00–07:00 also holds it but must not be returned.
        QTest::newRow(name("05:00 in the night window")) << zone << QDateTime(day, QTime(5, 0))
                                                         << QList<int>{6};
        QTest::newRow(name("22:30 in the night window")) << zone << QDateTime(day, QTime(22, 30))
                                                         << QList<int>{6};
        // 21:59 lies only in the type-0 window, so nothing of type 1 matches.
        QTest::newRow(name("21:59 before it")) << zone << QDateTime(day, QTime(21, 59))
                                               << QList<int>{};
        // The window's end is included: 06:00 still matches.
        QTest::newRow(name("06:00 its end")) << zone << QDateTime(day, QTime(6, 0))
                                             << QList<int>{6};
        QTest::newRow(name("16:30 in the day window")) << zone << QDateTime(day, QTime(16, 30))
                                                       << QList<int>{17};
    }
}

// Check-out rules 22:00-06:00 and 16:00-17:00; a check-in rule over the
// same night never answers for a check-out.
void RoundingRuleStorageTest::rulesHoldingATime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, time);
    QFETCH(QList<int>, roundedHours);
    ScopedTimeZone tz(zone.constData());
    TestDatabase db;
    QVERIFY(db.isValid());
    Shift shift;
    shift.Name = "Night";
    shift.addRoundingRules({rule(1, QTime(22, 0), QTime(6, 0), QTime(6, 0)),
                            rule(1, QTime(16, 0), QTime(17, 0), QTime(17, 0)),
                            rule(0, QTime(21, 0), QTime(7, 0), QTime(22, 0))});
    // insertShift is expected to store the rules with the shift and to set shift.ID, which the
    // query uses.
    insertShift(&shift);

    std::vector<RoundingRule> found;
    selectRoundingRulesForTime(shift.ID, qDateTimeToTm(time), 1, &found);
    QList<int> hours;
    for (const RoundingRule &r : found) {
        QCOMPARE(r.ShiftType, 1);
        // Rounded hours are gathered in the order the query returned them, and at most one is
        // expected per case.
        hours << r.Rounded.tm_hour;
    }
    QCOMPARE(hours, roundedHours);
}

void RoundingRuleStorageTest::filledListIsRefused()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // The list already holds one rule. The query must refuse it and leave its size unchanged.
    std::vector<RoundingRule> filled(1);
    QCOMPARE(codeOf([&] { selectRoundingRulesForTime(1, localTm(2024, 4, 1, 5), 1, &filled); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(filled.size(), std::size_t(1));
    QCOMPARE(codeOf([&] { selectRoundingRulesOfShiftType(nullptr, 0, 1); }),
             unsigned(VKR_INVALID_PARAMETER));
}

QTEST_GUILESS_MAIN(RoundingRuleStorageTest)
#include "tst_roundingrulestorage.moc"
