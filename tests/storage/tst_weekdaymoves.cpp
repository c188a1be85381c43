/*
 * Tests two weekday helpers. movedWeekday shifts a weekday numbered 1 (Monday) to 7 (Sunday) by a
 * number of days, wrapping into that range. The UTC helpers move weekdays to the weekday of the
 * UTC date of a local start time and back. The same cases run under several zones, for a weekday
 * vector and for EmployeeShift and EmployeeException rows.
 */
#include <QTest>

#include <vector>

#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/timehelpers.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/weekdaymoves.h"

class WeekdayMovesTest : public QObject
{
    Q_OBJECT

private slots:
    void movedWeekdayWraps_data();
    void movedWeekdayWraps();
    void weekdayOfTheUtcDate_data();
    void weekdayOfTheUtcDate();
};

// The range wraps both ways: 1 moved -8 days is one week and one day back, giving 7. A weekday of
// 0 falls outside 1 to 7 and comes out as 7.
void WeekdayMovesTest::movedWeekdayWraps_data()
{
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("moved");
    QTest::newRow("Monday back to Sunday") << 1 << -1 << 7;
    QTest::newRow("Sunday on to Monday") << 7 << 1 << 1;
    QTest::newRow("unmoved") << 3 << 0 << 3;
    QTest::newRow("more than a week back") << 1 << -8 << 7;
    QTest::newRow("out of range comes into range") << 0 << 0 << 7;
}

void WeekdayMovesTest::movedWeekdayWraps()
{
    QFETCH(int, weekday);
    QFETCH(int, days);
    QFETCH(int, moved);
    QCOMPARE(movedWeekday(weekday, days), moved);
}

// stored is the weekday of the UTC date at the local time. In Bangkok, UTC+7, Monday 00:00 is
// Sunday 17:00 UTC, so 1 becomes 7. In Bogota, UTC-5, Sunday 20:00 is Monday 01:00 UTC, so 7
// becomes 1. In London, Monday midnight becomes Sunday under summer time but stays Monday in
// winter.
void WeekdayMovesTest::weekdayOfTheUtcDate_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("stored");
    const QDateTime mondayMidnight(QDate(2024, 6, 3), QTime(0, 0));
    QTest::newRow("UTC") << QByteArray("UTC") << mondayMidnight << 1 << 1;
    QTest::newRow("east: previous UTC day") << QByteArray("Asia/Bangkok") << mondayMidnight << 1 << 7;
    QTest::newRow("west: same UTC day") << QByteArray("America/Bogota") << mondayMidnight << 1 << 1;
    QTest::newRow("west evening: next UTC day")
        << QByteArray("America/Bogota") << QDateTime(QDate(2024, 6, 9), QTime(20, 0)) << 7 << 1;
    QTest::newRow("London summer") << QByteArray("Europe/London") << mondayMidnight << 1 << 7;
    QTest::newRow("London winter")
        << QByteArray("Europe/London") << QDateTime(QDate(2024, 1, 8), QTime(0, 0)) << 1 << 1;
}

// The weekday moves to the UTC date of the local time on the way in and back
// on the way out, whichever helper does it.
void WeekdayMovesTest::weekdayOfTheUtcDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, local);
    QFETCH(int, weekday);
    QFETCH(int, stored);
    ScopedTimeZone tz(zone.constData());
    const struct tm localFrom = qDateTimeToTm(local);

    // The second weekday, three days on, checks that every element of the vector is moved, not
    // only the first.
    std::vector<int> weekdays{weekday, movedWeekday(weekday, 3)};
    adjustWeekdaysForUtc(localFrom, weekdays);
    QCOMPARE(weekdays, (std::vector<int>{stored, movedWeekday(stored, 3)}));

    // The first call gets a UTC FromDate and the local time, and the second gets a local FromDate
    // and the UTC time. The weekday goes to stored and then back to the original, so one call
    // serves both directions.
    EmployeeShift shiftRow;
    shiftRow.FromDate = toUtcTm(localFrom);
    shiftRow.DayOfWeek = weekday;
    moveDayOfWeek(shiftRow, localFrom);
    QCOMPARE(shiftRow.DayOfWeek, stored);
    const struct tm utcFrom = shiftRow.FromDate;
    shiftRow.FromDate = toLocalTm(utcFrom);
    moveDayOfWeek(shiftRow, utcFrom);
    QCOMPARE(shiftRow.DayOfWeek, weekday);

    // The exception row is checked only on the way in, toward UTC.
    EmployeeException absenceRow;
    absenceRow.FromDate = toUtcTm(localFrom);
    absenceRow.DayOfWeek = weekday;
    moveDayOfWeek(absenceRow, localFrom);
    QCOMPARE(absenceRow.DayOfWeek, stored);
}

QTEST_GUILESS_MAIN(WeekdayMovesTest)
#include "tst_weekdaymoves.moc"
