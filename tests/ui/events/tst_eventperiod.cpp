/*
 * Checks the start and end that eventPeriod gives for each period kind at fixed moments, and the
 * page clock that the events page reads. Each data row gives a moment, a kind and the expected
 * first and last dates. The test then expects the bounds to run from 00:00:00 on the first date to
 * 23:59:59 on the last, after a round trip through tmToQDateTime. A second test replaces the page
 * clock with a fixed lambda and then restores the real one with an empty function.
 */
#include <QTest>

#include "core/timehelpers.h"
#include "scopedtimezone.h"
#include "ui/events/eventperiod.h"

// The periods of the events page on fixed dates, in a zone east of UTC so
// that a bound taken in UTC by mistake lands on another day.
class EventPeriodTest : public QObject
{
    Q_OBJECT

private slots:
    void periodOnFixedDates_data();
    void periodOnFixedDates();
    void pageClockCanBeSet();
};

void EventPeriodTest::periodOnFixedDates_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    // Most rows use 23:30 local time. In Tokyo, at UTC+9, that is 14:30 UTC on the same date,
    // while the Monday 00:05 row is 15:05 UTC on the Sunday before. Any bound taken in UTC would
    // therefore put that row in the previous week.
    const QTime evening(23, 30);
    const QDateTime sunday(QDate(2024, 3, 10), evening);
    // 10 March 2024 is a Sunday, so its week runs from Monday 4 March to Sunday 10 March. The
    // Sunday is the last day of the week, not the first.
    QTest::newRow("this week on a Sunday") << sunday << int(ThisWeekPeriod) << QDate(2024, 3, 4) << QDate(2024, 3, 10);
    QTest::newRow("this week on a Monday") << QDateTime(QDate(2024, 3, 4), QTime(0, 5)) << int(ThisWeekPeriod)
                                           << QDate(2024, 3, 4) << QDate(2024, 3, 10);
    QTest::newRow("last week on a Sunday") << sunday << int(LastWeekPeriod) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
    // 2 January 2025 is a Thursday in the week that starts on 30 December, so the week before runs
    // from 23 to 29 December 2024, across the year boundary.
    QTest::newRow("last week across the year") << QDateTime(QDate(2025, 1, 2), evening) << int(LastWeekPeriod)
                                               << QDate(2024, 12, 23) << QDate(2024, 12, 29);
    QTest::newRow("this month, leap February") << QDateTime(QDate(2024, 2, 10), evening) << int(ThisMonthPeriod)
                                               << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("this month on its last day") << QDateTime(QDate(2023, 12, 31), evening) << int(ThisMonthPeriod)
                                                << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    // From 31 March, going back one month must land on February as a whole, ending on the 29th in
    // 2024 and on the 28th in 2023, not on a day derived from the 31st.
    QTest::newRow("last month on March 31, leap year") << QDateTime(QDate(2024, 3, 31), evening)
                                                       << int(LastMonthPeriod) << QDate(2024, 2, 1)
                                                       << QDate(2024, 2, 29);
    QTest::newRow("last month on March 31") << QDateTime(QDate(2023, 3, 31), evening) << int(LastMonthPeriod)
                                            << QDate(2023, 2, 1) << QDate(2023, 2, 28);
    QTest::newRow("last month in January") << QDateTime(QDate(2024, 1, 15), evening) << int(LastMonthPeriod)
                                           << QDate(2023, 12, 1) << QDate(2023, 12, 31);
    QTest::newRow("this year") << sunday << int(ThisYearPeriod) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    // This kind ignores the moment and gives a fixed range.
    QTest::newRow("all events") << sunday << int(AllEventsPeriod) << QDate(1900, 1, 1) << QDate(2038, 1, 18);
}

void EventPeriodTest::periodOnFixedDates()
{
    QFETCH(QDateTime, now);
    QFETCH(int, kind);
    QFETCH(QDate, first);
    QFETCH(QDate, last);

    // The zone is set only around the call, so the QDateTime values built in the data function
    // stay as naive local dates.
    ScopedTimeZone zone("Asia/Tokyo");
    const EventPeriod period = eventPeriod(kind, now);
    QCOMPARE(tmToQDateTime(period.start), QDateTime(first, QTime(0, 0, 0)));
    QCOMPARE(tmToQDateTime(period.end), QDateTime(last, QTime(23, 59, 59)));
}

void EventPeriodTest::pageClockCanBeSet()
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(12, 0));
    setEventPageClock([fixed] { return fixed; });
    QCOMPARE(eventPageNow(), fixed);
    // An empty std::function restores the real clock. The 60-second margin allows for the time
    // between the two readings.
    setEventPageClock({});
    QVERIFY(qAbs(eventPageNow().secsTo(QDateTime::currentDateTime())) < 60);
}

QTEST_GUILESS_MAIN(EventPeriodTest)
#include "tst_eventperiod.moc"
