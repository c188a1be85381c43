/*
 * Tests helpers that move calendar fields between QDateTime and struct tm and do arithmetic on
 * them in the process's local zone. Each *_data slot fills a table of zone names, calendar fields
 * carried in Qt::UTC QDateTime values, and expected results. Its twin then fetches one row, opens
 * a ScopedTimeZone for that zone for the rest of the slot, and converts the fields with
 * qDateTimeToTm. It compares what the helper returns either as tmText strings or as numbers. Most
 * rows sit on month and year ends, leap days, and daylight-saving change days in London, Berlin,
 * New York and Lord Howe, where a wall reading is skipped or happens twice. Two slots pin "now"
 * with FixedWallClock so that currentLocalTm can be checked against known instants.
 */
#include <ctime>
#include <optional>
#include <utility>

#include <QTest>

#include "core/timehelpers.h"
#include "fixedwallclock.h"
#include "scopedtimezone.h"
#include "tmfields.h"
#include "zonefallingbacktoday.h"

namespace {

// The fields as a date-time without any zone, for arithmetic on them.
QDateTime fieldsAsUtc(const struct tm &t)
{
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted back. Reading the fields as
    // UTC makes secsTo a plain difference of the fields, with no zone offset in between. For
    // example, 2023-03-26 00:00:00 to 22:59:59 gives 82799.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                     QTime(t.tm_hour, t.tm_min, t.tm_sec), Qt::UTC);
}

// Calendar fields carried in a QDateTime for the tables. Qt::UTC keeps Qt
// from moving them: the functions under test read the fields as local ones.
QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// "yyyy-MM-dd hh:mm:ss wN": the fields a reader checks, weekday included.
QString text(const struct tm &t)
{
    // tm_wday goes into the string as its raw number, so a mix-up between Monday-based and
    // Sunday-based numbering shows up in the text. Sunday 2023-03-05 reads "w6" here.
    return tmText(t) + QStringLiteral(" w%1").arg(t.tm_wday);
}

} // namespace

// Each *_data slot builds a table, and QtTest then runs the slot of the same name once per row.
// The slots without a _data twin run once.
class TimeHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void qDateTimeToTmIsMondayBased_data();
    void qDateTimeToTmIsMondayBased();
    void invalidFieldsStayInvalid();
    void currentLocalTmIsSundayBased();
    void utcConversions_data();
    void utcConversions();
    void skippedHourMovesForward_data();
    void skippedHourMovesForward();
    void stampsKeepTheirInstant_data();
    void stampsKeepTheirInstant();
    void dayBounds_data();
    void dayBounds();
    void tmDiffSecs_data();
    void tmDiffSecs();
    void localSecondsAsLibrary_data();
    void localSecondsAsLibrary();
    void timeOfDayDiff_data();
    void timeOfDayDiff();
    void timeOfDayDiffOnAChangeDay_data();
    void timeOfDayDiffOnAChangeDay();
    void dateDiff_data();
    void dateDiff();
    void addDays_data();
    void addDays();
    void addSecs_data();
    void addSecs();
    void daysInMonth_data();
    void daysInMonth();
    void dateBetween_data();
    void dateBetween();
    void timeWindow_data();
    void timeWindow();
    void timeOfDayRange_data();
    void timeOfDayRange();
};

// Monday is 0 and Sunday is 6. 2023-03-06 is a Monday, and 2024-02-29 is a Thursday, so it gives
// 3.
void TimeHelpersTest::qDateTimeToTmIsMondayBased_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("wday");
    QTest::newRow("Monday") << QDate(2023, 3, 6) << 0;
    QTest::newRow("Wednesday") << QDate(2023, 3, 1) << 2;
    QTest::newRow("Saturday") << QDate(2023, 3, 4) << 5;
    QTest::newRow("Sunday") << QDate(2023, 3, 5) << 6;
    QTest::newRow("leap day") << QDate(2024, 2, 29) << 3;
}

void TimeHelpersTest::qDateTimeToTmIsMondayBased()
{
    QFETCH(QDate, date);
    QFETCH(int, wday);
    // The time 13:45:07 makes hour, minute and second all differ, so a field swapped with another
    // would be caught.
    const QDateTime dt(date, QTime(13, 45, 7), Qt::UTC);
    const struct tm t = qDateTimeToTm(dt);
    QCOMPARE(t.tm_wday, wday);
    QCOMPARE(t.tm_year + 1900, date.year());
    QCOMPARE(t.tm_mon + 1, date.month());
    QCOMPARE(t.tm_mday, date.day());
    QCOMPARE(t.tm_hour, 13);
    QCOMPARE(t.tm_min, 45);
    QCOMPARE(t.tm_sec, 7);
    // -1 leaves the daylight-saving flag for the library to work out when the fields are used. Any
    // fixed flag would tie the fields to one offset.
    QCOMPARE(t.tm_isdst, -1);

    // The round trip drops the Qt::UTC spec of the input. The same fields come back as a LocalTime
    // date-time, because the helpers treat tm fields as local.
    const QDateTime back = tmToQDateTime(t);
    QCOMPARE(back.timeSpec(), Qt::LocalTime);
    QCOMPARE(back.date(), date);
    QCOMPARE(back.time(), QTime(13, 45, 7));
}

void TimeHelpersTest::invalidFieldsStayInvalid()
{
    // These are day 0 of March, hour 24, and 29 February in a non-leap year. Each must give an
    // invalid date-time rather than be normalised into a neighbouring day.
    QVERIFY(!tmToQDateTime(makeTm(2023, 3, 0)).isValid());
    QVERIFY(!tmToQDateTime(makeTm(2023, 3, 1, 24)).isValid());
    QVERIFY(!tmToQDateTime(makeTm(2023, 2, 29)).isValid());

    // An invalid QDateTime becomes fields with tm_mday 0. The checks below show that toUtcTm and
    // addDaysToTm also hand back tm_mday 0 when the input is out of range, such as hour 24 or
    // month 13.
    const struct tm fromInvalid = qDateTimeToTm(QDateTime());
    QCOMPARE(fromInvalid.tm_mday, 0);
    QVERIFY(!tmToQDateTime(fromInvalid).isValid());
    QCOMPARE(toUtcTm(makeTm(2023, 3, 1, 24)).tm_mday, 0);
    QCOMPARE(addDaysToTm(makeTm(2023, 13, 1), 1).tm_mday, 0);
}

// currentLocalTm numbers weekdays from Sunday as 0, unlike qDateTimeToTm. QDate::dayOfWeek runs
// from 1 (Monday) to 7 (Sunday), so % 7 maps Sunday to 0 and leaves the other days alone.
void TimeHelpersTest::currentLocalTmIsSundayBased()
{
    ScopedTimeZone zone("America/Bogota");
    // The two date reads bracket the call. If they differ, midnight fell in between and the
    // expected day is ambiguous, so the slot skips instead of failing.
    const QDate before = QDate::currentDate();
    const struct tm now = currentLocalTm();
    const QDate after = QDate::currentDate();
    if (before != after)
        QSKIP("local midnight passed during the test");
    QCOMPARE(now.tm_wday, before.dayOfWeek() % 7);
    QCOMPARE(now.tm_mday, before.day());
    // tm_yday counts from 0, and dayOfYear counts from 1.
    QCOMPARE(now.tm_yday, before.dayOfYear() - 1);
}

// Bangkok is UTC+7, so 05:00 on 1 March is 22:00 on 28 February UTC. Bogota is UTC-5, so 20:30 on
// 31 December is 01:30 the next year. London 00:30 in July is BST, which is 23:30 the day before.
// On 26 March 00:59 is still GMT and 02:00 is already BST, which is 01:00 UTC. On 29 October 02:00
// is GMT again.
void TimeHelpersTest::utcConversions_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("utc");
    QTest::newRow("UTC") << QByteArray("UTC") << at(2023, 3, 5, 12, 0)
                         << "2023-03-05 12:00:00 w6";
    QTest::newRow("Bangkok back over month end") << QByteArray("Asia/Bangkok")
                                                 << at(2023, 3, 1, 5, 0)
                                                 << "2023-02-28 22:00:00 w1";
    QTest::newRow("Bogota forward over year end") << QByteArray("America/Bogota")
                                                  << at(2023, 12, 31, 20, 30)
                                                  << "2024-01-01 01:30:00 w0";
    QTest::newRow("London winter") << QByteArray("Europe/London") << at(2023, 1, 15, 12, 0)
                                   << "2023-01-15 12:00:00 w6";
    QTest::newRow("London summer") << QByteArray("Europe/London") << at(2023, 7, 1, 0, 30)
                                   << "2023-06-30 23:30:00 w4";
    QTest::newRow("London before spring change") << QByteArray("Europe/London")
                                                 << at(2023, 3, 26, 0, 59)
                                                 << "2023-03-26 00:59:00 w6";
    QTest::newRow("London after spring change") << QByteArray("Europe/London")
                                                << at(2023, 3, 26, 2, 0)
                                                << "2023-03-26 01:00:00 w6";
    QTest::newRow("London after autumn change") << QByteArray("Europe/London")
                                                << at(2023, 10, 29, 2, 0)
                                                << "2023-10-29 02:00:00 w6";
}

void TimeHelpersTest::utcConversions()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, local);
    QFETCH(QString, utc);
    ScopedTimeZone scoped(zone.constData());

    const struct tm localTm = qDateTimeToTm(local);
    const struct tm utcTm = toUtcTm(localTm);
    QCOMPARE(text(utcTm), utc);
    // The local fields and weekday must come back unchanged, so toLocalTm numbers weekdays from
    // Monday, like qDateTimeToTm and toUtcTm.
    QCOMPARE(text(toLocalTm(utcTm)), text(localTm));
}

void TimeHelpersTest::skippedHourMovesForward_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("skipped");
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("minuteLater");
    // 01:30 does not exist on 26 March 2023; it reads as 02:30 BST.
    QTest::newRow("London") << QByteArray("Europe/London") << at(2023, 3, 26, 1, 30) << "2023-03-26 01:30:00"
                            << "2023-03-26 02:30:00" << "2023-03-26 02:31:00";
    // A skipped reading is taken with the offset in force before the gap. In Berlin, 02:30 CET is
    // 01:30 UTC, which reads 03:30 CEST. In New York, 02:30 EST is 07:30 UTC, which reads 03:30
    // EDT.
    QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << at(2026, 3, 29, 2, 30) << "2026-03-29 01:30:00"
                            << "2026-03-29 03:30:00" << "2026-03-29 03:31:00";
    QTest::newRow("New York") << QByteArray("America/New_York") << at(2026, 3, 8, 2, 30)
                              << "2026-03-08 07:30:00" << "2026-03-08 03:30:00" << "2026-03-08 03:31:00";
}

// A reading the spring change skips moves forward by the gap, never to
// another day or by more than the gap.
void TimeHelpersTest::skippedHourMovesForward()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, skipped);
    QFETCH(QString, utc);
    QFETCH(QString, after);
    QFETCH(QString, minuteLater);
    ScopedTimeZone scoped(zone.constData());
    const struct tm t = qDateTimeToTm(skipped);
    QCOMPARE(tmText(toUtcTm(t)), utc);
    QCOMPARE(tmText(toLocalTm(toUtcTm(t))), after);
    // The skipped fields must still give a valid QDateTime, and it must sit at the same instant as
    // toUtcTm gives.
    QVERIFY(tmToQDateTime(t).isValid());
    QCOMPARE(tmToQDateTime(t).toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), utc);
    // The minute is counted from the moved reading. London gives 02:31, not 01:31.
    QCOMPARE(tmText(addSecsToTm(t, 60)), minuteLater);
}

// Berlin goes back at 01:00 UTC on 2026-10-25. 00:29:40 UTC is 02:29:40 CEST in the first pass,
// and 01:44:39 UTC is 02:44:39 CET in the second pass. New York goes back at 06:00 UTC on
// 2026-11-01, so 05:29:40 and 06:29:40 UTC both read 01:29:40, an hour apart. The spring rows put
// readings 1 hour and 1 second apart, though only one second passes between them.
void TimeHelpersTest::stampsKeepTheirInstant_data()
{
    // Two instants of a check-in and its OUT, in UTC, and how the zone's
    // clock reads them.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("second");
    QTest::addColumn<QString>("firstReading");
    QTest::addColumn<QString>("secondReading");
    // Unlike at(), these values are real instants, and Qt converts them when asked for another
    // zone.
    const auto utc = [](int year, int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    QTest::newRow("Berlin, summer pass then winter pass")
        << QByteArray("Europe/Berlin") << utc(2026, 10, 25, 0, 29, 40) << utc(2026, 10, 25, 1, 44, 39)
        << "2026-10-25 02:29:40" << "2026-10-25 02:44:39";
    QTest::newRow("Berlin, 45 minutes to an earlier reading")
        << QByteArray("Europe/Berlin") << utc(2026, 10, 25, 0, 28, 0) << utc(2026, 10, 25, 1, 13, 0)
        << "2026-10-25 02:28:00" << "2026-10-25 02:13:00";
    QTest::newRow("Berlin, the change itself")
        << QByteArray("Europe/Berlin") << utc(2026, 10, 25, 0, 59, 59) << utc(2026, 10, 25, 1, 0, 0)
        << "2026-10-25 02:59:59" << "2026-10-25 02:00:00";
    QTest::newRow("New York, the same reading twice")
        << QByteArray("America/New_York") << utc(2026, 11, 1, 5, 29, 40) << utc(2026, 11, 1, 6, 29, 40)
        << "2026-11-01 01:29:40" << "2026-11-01 01:29:40";
    QTest::newRow("New York, 45 minutes to an earlier reading")
        << QByteArray("America/New_York") << utc(2026, 11, 1, 5, 28, 0) << utc(2026, 11, 1, 6, 13, 0)
        << "2026-11-01 01:28:00" << "2026-11-01 01:13:00";
    QTest::newRow("Berlin, over the spring gap")
        << QByteArray("Europe/Berlin") << utc(2026, 3, 29, 0, 59, 59) << utc(2026, 3, 29, 1, 0, 0)
        << "2026-03-29 01:59:59" << "2026-03-29 03:00:00";
    QTest::newRow("New York, over the spring gap")
        << QByteArray("America/New_York") << utc(2026, 3, 8, 6, 59, 59) << utc(2026, 3, 8, 7, 0, 0)
        << "2026-03-08 01:59:59" << "2026-03-08 03:00:00";
}

// A time stamped from the wall clock, or read back from its UTC form, turns
// into the instant it was taken at, in either pass of a repeated hour, and
// two such times are as far apart as their instants.
void TimeHelpersTest::stampsKeepTheirInstant()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, second);
    QFETCH(QString, firstReading);
    QFETCH(QString, secondReading);
    ScopedTimeZone scoped(zone.constData());
    const QString utcFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // This is the real distance between the instants. For the first Berlin row, 00:29:40 to
    // 01:44:39 is 4499 s.
    const int apart = int(first.secsTo(second));

    // The stamps come from currentLocalTm while the wall clock is pinned first at one instant and
    // then at the other. The expected readings depend on that.
    FixedWallClock clock(first);
    const struct tm firstStamp = currentLocalTm();
    clock.set(second);
    const struct tm secondStamp = currentLocalTm();
    QCOMPARE(tmText(firstStamp), firstReading);
    QCOMPARE(tmText(secondStamp), secondReading);

    // This is the second route to the same reading: the instant's UTC fields converted to local
    // ones.
    const struct tm firstRead = toLocalTm(qDateTimeToTm(first));
    const struct tm secondRead = toLocalTm(qDateTimeToTm(second));
    QCOMPARE(tmText(firstRead), firstReading);
    QCOMPARE(tmText(secondRead), secondReading);

    // In the New York rows with the same reading twice, both tm values print the same text.
    // toUtcTm and tmDiffSecs must still tell them apart, so they depend on more of the tm than the
    // printed fields.
    const std::pair<struct tm, QDateTime> cases[] = {
        {firstStamp, first}, {secondStamp, second}, {firstRead, first}, {secondRead, second}};
    for (const auto &[local, instant] : cases) {
        QCOMPARE(tmText(toUtcTm(local)), instant.toString(utcFormat));
        QCOMPARE(tmToQDateTime(local).toSecsSinceEpoch(), instant.toSecsSinceEpoch());
        // localSeconds is compared as seconds since the epoch, the same count toSecsSinceEpoch
        // gives.
        QCOMPARE(qint64(localSeconds(local)), instant.toSecsSinceEpoch());
        // Stepping one second must follow the instant, not the reading. Take Berlin's "change
        // itself": 02:59:59 plus 1 s must land at 01:00:00 UTC, which is the second 02:00, not
        // 03:00.
        QCOMPARE(tmText(toUtcTm(addSecsToTm(local, 1))), instant.addSecs(1).toString(utcFormat));
        QCOMPARE(tmText(toUtcTm(addSecsToTm(local, -1))), instant.addSecs(-1).toString(utcFormat));
    }
    // The function name is qualified because the slot tmDiffSecs hides the free function of the
    // same name inside the class. For the New York pair with equal readings, the result must still
    // be 3600.
    QCOMPARE(::tmDiffSecs(secondStamp, firstStamp), apart);
    QCOMPARE(::tmDiffSecs(secondRead, firstRead), apart);
    // A stamp and a read-back value are mixed here, so both routes must carry the pass in the same
    // way.
    QCOMPARE(::tmDiffSecs(secondStamp, firstRead), apart);
}

// Bangkok's 1 March starts at 17:00 UTC on 28 February. London's spring day has 23 hours, giving
// 23 * 3600 - 1 = 82799. Its autumn day runs from 00:00 BST (23:00 UTC the day before) to 23:59:59
// GMT, which is 25 hours less a second, or 89999.
void TimeHelpersTest::dayBounds_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("span");
    QTest::newRow("UTC") << QByteArray("UTC") << QDate(2023, 3, 1)
                         << "2023-03-01 00:00:00" << "2023-03-01 23:59:59" << 86399;
    QTest::newRow("Bangkok") << QByteArray("Asia/Bangkok") << QDate(2023, 3, 1)
                             << "2023-02-28 17:00:00" << "2023-03-01 16:59:59" << 86399;
    QTest::newRow("Bogota") << QByteArray("America/Bogota") << QDate(2023, 12, 31)
                            << "2023-12-31 05:00:00" << "2024-01-01 04:59:59" << 86399;
    QTest::newRow("London spring change") << QByteArray("Europe/London") << QDate(2023, 3, 26)
                                          << "2023-03-26 00:00:00" << "2023-03-26 22:59:59"
                                          << 82799;
    QTest::newRow("London autumn change") << QByteArray("Europe/London") << QDate(2023, 10, 29)
                                          << "2023-10-28 23:00:00" << "2023-10-29 23:59:59"
                                          << 89999;
}

void TimeHelpersTest::dayBounds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, span);
    ScopedTimeZone scoped(zone.constData());

    // Any time of the local day gives the same bounds.
    for (const QTime &time : {QTime(0, 0), QTime(12, 34, 56), QTime(23, 59, 59)}) {
        // dayBoundsUtc fills f and t through its references. Both start zeroed on each pass, so
        // nothing carries over from the previous time.
        struct tm f {};
        struct tm t {};
        dayBoundsUtc(qDateTimeToTm(QDateTime(day, time, Qt::UTC)), f, t);
        QCOMPARE(tmText(f), from);
        QCOMPARE(tmText(t), to);
        // The bounds are UTC fields, so fieldsAsUtc measures the span without any local offset.
        QCOMPARE(int(fieldsAsUtc(f).secsTo(fieldsAsUtc(t))), span);
    }
}

// The result is a minus b in real seconds. London spring: 03:30 BST is 02:30 UTC and 00:30 is
// 00:30 UTC, so the gap is 2 h, though the readings are 3 h apart. London autumn: 28 October 03:00
// BST is 02:00 UTC and 29 October 03:00 GMT is 03:00 UTC, so the gap is 25 h, or 90000.
void TimeHelpersTest::tmDiffSecs_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<int>("secs");
    QTest::newRow("30 s") << QByteArray("UTC") << at(2023, 3, 1, 8, 0, 30) << at(2023, 3, 1, 8, 0)
                          << 30;
    QTest::newRow("-30 s") << QByteArray("Asia/Bangkok") << at(2023, 3, 1, 8, 0)
                           << at(2023, 3, 1, 8, 0, 30) << -30;
    QTest::newRow("over month end") << QByteArray("America/Bogota") << at(2023, 3, 1, 1, 0)
                                    << at(2023, 2, 28, 23, 0) << 7200;
    QTest::newRow("over spring change") << QByteArray("Europe/London") << at(2023, 3, 26, 3, 30)
                                        << at(2023, 3, 26, 0, 30) << 7200;
    QTest::newRow("over autumn change") << QByteArray("Europe/London") << at(2023, 10, 29, 3, 0)
                                        << at(2023, 10, 28, 3, 0) << 90000;
}

void TimeHelpersTest::tmDiffSecs()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QFETCH(int, secs);
    ScopedTimeZone scoped(zone.constData());

    struct tm ta = qDateTimeToTm(a);
    struct tm tb = qDateTimeToTm(b);
    QCOMPARE(::tmDiffSecs(ta, tb), secs);
    // A stale daylight-saving flag on an operand must not shift the result.
    ta.tm_isdst = 1;
    // These flags are the wrong way round for the London change rows. The equal result shows that
    // tmDiffSecs works out the offset from the fields instead of trusting tm_isdst.
    tb.tm_isdst = 0;
    QCOMPARE(::tmDiffSecs(ta, tb), secs);
}

void TimeHelpersTest::localSecondsAsLibrary_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::newRow("Berlin, summer time begins") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31);
    QTest::newRow("Berlin, summer time ends") << QByteArray("Europe/Berlin") << QDate(2024, 10, 27);
    QTest::newRow("Berlin, plain day") << QByteArray("Europe/Berlin") << QDate(2024, 6, 12);
    QTest::newRow("New York, summer time begins") << QByteArray("America/New_York") << QDate(2024, 3, 10);
    QTest::newRow("New York, plain day") << QByteArray("America/New_York") << QDate(2024, 6, 12);
    // The row name marks a change of half an hour, which checks that the helpers are not tied to a
    // full-hour shift.
    QTest::newRow("Lord Howe, half-hour change") << QByteArray("Australia/Lord_Howe") << QDate(2024, 4, 7);
}

// The kept midnights give what mktime gives, on days with and without a
// clock change, and follow a change of zone within the process.
void TimeHelpersTest::localSecondsAsLibrary()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    // Tokyo runs first, then the row's zone, each under its own ScopedTimeZone. Any midnight kept
    // from Tokyo would give wrong seconds in the second zone.
    for (const QByteArray &name : {QByteArray("Asia/Tokyo"), zone}) {
        ScopedTimeZone scoped(name.constData());
        // The offsets run from -60 to 1550 minutes in steps of 10, so the fields cover 23:00 the
        // day before through 01:50 the day after. That takes in both changes of the day and the
        // midnights on either side.
        for (int minute = -60; minute < 26 * 60; minute += 10) {
            const struct tm t = makeTm(day.year(), day.month(), day.day());
            struct tm moved = t;
            // tm_min may go below 0 or past 59 here, and mktime carries it into hours and days.
            moved.tm_min += minute;
            struct tm normal = moved;
            normal.tm_isdst = -1;
            // mktime rewrites normal in place, including the tm_isdst it chose. localSeconds
            // therefore gets the fields and flag a report would hold.
            std::mktime(&normal); // normalised fields, as the reports hold them
            struct tm expected = normal;
            // expected is a separate copy with the flag cleared, so the library resolves it
            // afresh. It is compared by mktime's return value, not by its fields.
            expected.tm_isdst = -1;
            QCOMPARE(localSeconds(normal), std::mktime(&expected));
        }
    }
}

// Only the time of day counts. 08:00 - 17:30 is -9.5 h, or -34200. 01:00 - 23:00 gives -22 h, not
// +2 h. London's 12:00:05 in summer against 12:00 in winter gives 5, with no offset between them.
void TimeHelpersTest::timeOfDayDiff_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<int>("secs");
    QTest::newRow("dates ignored") << QByteArray("UTC") << at(2020, 1, 1, 8, 0)
                                   << at(2023, 6, 15, 17, 30) << -34200;
    QTest::newRow("swapped") << QByteArray("Asia/Bangkok") << at(2023, 6, 15, 17, 30)
                             << at(2020, 1, 1, 8, 0) << 34200;
    QTest::newRow("over midnight is not wrapped") << QByteArray("America/Bogota")
                                                  << at(2023, 3, 2, 1, 0)
                                                  << at(2023, 3, 1, 23, 0) << -79200;
    QTest::newRow("summer date, winter date") << QByteArray("Europe/London")
                                              << at(2023, 7, 1, 12, 0, 5)
                                              << at(2023, 1, 1, 12, 0) << 5;
}

void TimeHelpersTest::timeOfDayDiff()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QFETCH(int, secs);
    ScopedTimeZone scoped(zone.constData());
    QCOMPARE(timeOfDayDiffSecs(qDateTimeToTm(a), qDateTimeToTm(b)), secs);
}

// The differing flags are what would mislead a helper. In New York, 01:45 EST is 06:45 UTC and
// 01:30 EDT is 05:30 UTC, 4500 s apart if the flags were trusted. The rows expect the 900 s
// between the readings.
void TimeHelpersTest::timeOfDayDiffOnAChangeDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("aSaved");
    QTest::addColumn<QTime>("a");
    QTest::addColumn<QDate>("bSaved");
    QTest::addColumn<QTime>("b");
    QTest::addColumn<int>("secs");

    // Each time as read back from a date in summer or in winter, so with
    // that date's daylight-saving flag. The clocks go back on 2026-10-25 in
    // Berlin and on 2026-11-01 in New York, forward on 2026-03-29 and
    // 2026-03-08.
    const QByteArray berlin("Europe/Berlin");
    const QByteArray newYork("America/New_York");
    const QDate summer(2026, 7, 1);
    const QDate winter(2026, 12, 1);
    const QTime t0230(2, 30);
    QTest::newRow("Berlin, same reading, going back") << berlin << QDate(2026, 10, 25) << summer << t0230 << winter
                                                      << t0230 << 0;
    QTest::newRow("Berlin, same reading, a week before") << berlin << QDate(2026, 10, 18) << summer << t0230
                                                         << winter << t0230 << 0;
    QTest::newRow("Berlin, same reading, going forward") << berlin << QDate(2026, 3, 29) << summer << t0230
                                                         << winter << t0230 << 0;
    QTest::newRow("New York, going back") << newYork << QDate(2026, 11, 1) << winter << QTime(1, 45) << summer
                                          << QTime(1, 30) << 900;
    QTest::newRow("New York, a week before") << newYork << QDate(2026, 10, 25) << winter << QTime(1, 45) << summer
                                             << QTime(1, 30) << 900;
    QTest::newRow("New York, going forward") << newYork << QDate(2026, 3, 8) << winter << QTime(1, 45) << summer
                                             << QTime(1, 30) << 900;
    // A zone whose clocks go back today by the real clock, which the wall
    // clock stays at.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    QTest::newRow("going back today, same reading") << QByteArray() << QDate() << today.addDays(-30) << t0230
                                                    << today.addDays(30) << t0230 << 0;
    QTest::newRow("going back today") << QByteArray() << QDate() << today.addDays(30) << QTime(2, 45)
                                      << today.addDays(-30) << t0230 << 900;
}

// Both times are read on today's date, in the same pass where today repeats
// them, whatever pass the dates they were saved on gave them.
void TimeHelpersTest::timeOfDayDiffOnAChangeDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, today);
    QFETCH(QDate, aSaved);
    QFETCH(QTime, a);
    QFETCH(QDate, bSaved);
    QFETCH(QTime, b);
    QFETCH(int, secs);
    ScopedTimeZone scoped(zone.isEmpty() ? zoneFallingBackToday().constData() : zone.constData());
    // Rows with a fixed date pin the wall clock at noon of that day, away from the hours these
    // rows change in. The other rows keep the real clock.
    std::optional<FixedWallClock> clock;
    if (today.isValid())
        clock.emplace(QDateTime(today, QTime(12, 0)));
    const auto saved = [](const QDate &day, const QTime &time) {
        // The reading is made on the saved day, taken to UTC, and brought back through toLocalTm.
        // The tm then carries the daylight-saving flag of the saved day, not of today.
        return toLocalTm(qDateTimeToTm(QDateTime(day, time).toUTC()));
    };
    const struct tm first = saved(aSaved, a);
    const struct tm second = saved(bSaved, b);
    // Unless the two flags are set and differ, the row would not test the flag at all, so it fails
    // here.
    QVERIFY(first.tm_isdst >= 0 && second.tm_isdst >= 0 && first.tm_isdst != second.tm_isdst);
    QCOMPARE(timeOfDayDiffSecs(first, second), secs);
}

// Whole days between a and b. When they are a day or more apart, the count truncates: 36 h gives
// 1, and 49 h gives 2. When they are under a day apart, only the day of the month decides. 14 h
// from the 1st to the 2nd gives 1, and 22.5 h within the 1st gives 0.
void TimeHelpersTest::dateDiff_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<int>("days");
    QTest::newRow("14 h, next day") << QByteArray("UTC") << at(2023, 3, 2, 10, 0)
                                    << at(2023, 3, 1, 20, 0) << 1;
    QTest::newRow("14 h, day before") << QByteArray("Asia/Bangkok") << at(2023, 3, 1, 20, 0)
                                      << at(2023, 3, 2, 10, 0) << -1;
    QTest::newRow("same day") << QByteArray("America/Bogota") << at(2023, 3, 1, 23, 0)
                              << at(2023, 3, 1, 0, 30) << 0;
    QTest::newRow("two days and an hour") << QByteArray("UTC") << at(2023, 3, 2, 10, 0)
                                          << at(2023, 2, 28, 9, 0) << 2;
    QTest::newRow("36 h truncates") << QByteArray("Asia/Bangkok") << at(2023, 3, 3, 8, 0)
                                    << at(2023, 3, 1, 20, 0) << 1;
    // Under a day apart only the day of the month counts: 1 < 28.
    QTest::newRow("month boundary quirk") << QByteArray("America/Bogota") << at(2023, 3, 1, 0, 30)
                                          << at(2023, 2, 28, 23, 0) << -1;
    // 26 March 00:30 GMT to 27 March 00:30 BST is only 23 real hours. The day of the month still
    // gives 1.
    QTest::newRow("23 h day of spring change") << QByteArray("Europe/London")
                                               << at(2023, 3, 27, 0, 30)
                                               << at(2023, 3, 26, 0, 30) << 1;
    QTest::newRow("25 h day of autumn change") << QByteArray("Europe/London")
                                               << at(2023, 10, 30, 0, 30)
                                               << at(2023, 10, 29, 0, 30) << 1;
}

void TimeHelpersTest::dateDiff()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QFETCH(int, days);
    ScopedTimeZone scoped(zone.constData());
    QCOMPARE(dateDiffDays(qDateTimeToTm(a), qDateTimeToTm(b)), days);
}

// Days move the calendar date and keep the wall reading. 25 March 12:00 plus one day is 26 March
// 12:00 in London, though only 23 hours pass. 2024-02-29 is a Thursday, so w3.
void TimeHelpersTest::addDays_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("result");
    QTest::newRow("year end") << QByteArray("UTC") << at(2023, 12, 31, 8, 15) << 1
                              << "2024-01-01 08:15:00 w0";
    QTest::newRow("leap day") << QByteArray("Asia/Bangkok") << at(2024, 2, 28, 23, 0) << 1
                              << "2024-02-29 23:00:00 w3";
    QTest::newRow("backwards") << QByteArray("America/Bogota") << at(2023, 3, 1, 0, 0) << -1
                               << "2023-02-28 00:00:00 w1";
    QTest::newRow("wall clock kept over spring change") << QByteArray("Europe/London")
                                                        << at(2023, 3, 25, 12, 0) << 1
                                                        << "2023-03-26 12:00:00 w6";
    QTest::newRow("wall clock kept over autumn change") << QByteArray("Europe/London")
                                                        << at(2023, 10, 28, 0, 30) << 2
                                                        << "2023-10-30 00:30:00 w0";
}

void TimeHelpersTest::addDays()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, start);
    QFETCH(int, days);
    QFETCH(QString, result);
    ScopedTimeZone scoped(zone.constData());
    QCOMPARE(text(addDaysToTm(qDateTimeToTm(start), days)), result);
}

// Seconds move the instant. London 00:30 GMT plus 3600 is 01:30 UTC, which reads 02:30 BST. 00:30
// BST on 29 October is 23:30 UTC the day before, and plus 3 h that is 02:30 UTC, which reads 02:30
// GMT: the reading moves only 2 h.
void TimeHelpersTest::addSecs_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("secs");
    QTest::addColumn<QString>("result");
    QTest::newRow("over midnight") << QByteArray("Asia/Bangkok") << at(2023, 2, 28, 23, 30) << 3600
                                   << "2023-03-01 00:30:00 w2";
    QTest::newRow("backwards") << QByteArray("America/Bogota") << at(2024, 1, 1, 0, 0) << -1
                               << "2023-12-31 23:59:59 w6";
    QTest::newRow("hour skipped in spring") << QByteArray("Europe/London") << at(2023, 3, 26, 0, 30)
                                            << 3600 << "2023-03-26 02:30:00 w6";
    QTest::newRow("hour repeated in autumn") << QByteArray("Europe/London")
                                             << at(2023, 10, 29, 0, 30) << 3 * 3600
                                             << "2023-10-29 02:30:00 w6";
}

void TimeHelpersTest::addSecs()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, start);
    QFETCH(int, secs);
    QFETCH(QString, result);
    ScopedTimeZone scoped(zone.constData());
    QCOMPARE(text(addSecsToTm(qDateTimeToTm(start), secs)), result);
}

// Months count from 1. 1900 divides by 100 but not by 400, so its February has 28 days, and 2000
// has 29.
void TimeHelpersTest::daysInMonth_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("days");
    QTest::newRow("January") << 1 << 2023 << 31;
    QTest::newRow("April") << 4 << 2023 << 30;
    QTest::newRow("July") << 7 << 2023 << 31;
    QTest::newRow("August") << 8 << 2023 << 31;
    QTest::newRow("September") << 9 << 2023 << 30;
    QTest::newRow("December") << 12 << 2023 << 31;
    QTest::newRow("February 2023") << 2 << 2023 << 28;
    QTest::newRow("February 2024") << 2 << 2024 << 29;
    QTest::newRow("February 1900") << 2 << 1900 << 28;
    QTest::newRow("February 2000") << 2 << 2000 << 29;
    QTest::newRow("month 13 takes February's rule") << 13 << 2024 << 29;
    QTest::newRow("month 0 takes February's rule") << 0 << 2023 << 28;
}

void TimeHelpersTest::daysInMonth()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, days);
    // Qualified for the same reason as ::tmDiffSecs: the slot daysInMonth hides the free function.
    QCOMPARE(::daysInMonth(month, year), days);
}

// Only calendar dates count, so the times of from, to and the date do not matter. The "single day"
// row holds though from's time is later than to's. A range whose from falls after its to holds no
// date, not even from's own day.
void TimeHelpersTest::dateBetween_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("between");
    QTest::newRow("from's day, earlier time") << at(2023, 3, 1, 12, 0) << at(2023, 3, 5, 8, 0)
                                              << at(2023, 3, 1, 0, 0) << true;
    QTest::newRow("to's day, later time") << at(2023, 3, 1, 12, 0) << at(2023, 3, 5, 8, 0)
                                          << at(2023, 3, 5, 23, 59) << true;
    QTest::newRow("inside") << at(2023, 2, 27, 0, 0) << at(2023, 3, 2, 0, 0)
                            << at(2023, 3, 1, 0, 0) << true;
    QTest::newRow("day before") << at(2023, 3, 1, 12, 0) << at(2023, 3, 5, 8, 0)
                                << at(2023, 2, 28, 23, 59) << false;
    QTest::newRow("day after") << at(2023, 3, 1, 12, 0) << at(2023, 3, 5, 8, 0)
                               << at(2023, 3, 6, 0, 0) << false;
    QTest::newRow("single day") << at(2023, 3, 1, 23, 0) << at(2023, 3, 1, 1, 0)
                                << at(2023, 3, 1, 12, 0) << true;
    QTest::newRow("reversed range, from's day") << at(2023, 3, 5, 0, 0) << at(2023, 3, 1, 0, 0)
                                                << at(2023, 3, 5, 0, 0) << false;
    QTest::newRow("reversed range, between") << at(2023, 3, 5, 0, 0) << at(2023, 3, 1, 0, 0)
                                             << at(2023, 3, 3, 0, 0) << false;
}

void TimeHelpersTest::dateBetween()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QDateTime, date);
    QFETCH(bool, between);
    // One fixed zone is enough, as every date sits in 27 February through 6 March.
    ScopedTimeZone scoped("Europe/London");
    QCOMPARE(isDateBetween(qDateTimeToTm(from), qDateTimeToTm(to), qDateTimeToTm(date)), between);
}

// When start is later than end, the window wraps over midnight. Both ends are included. With a
// 22:30 start, 22:10 is outside, so minutes count, not just the hour.
void TimeHelpersTest::timeWindow_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QTime>("t");
    QTest::addColumn<bool>("inside");
    QTest::newRow("night, before start") << QTime(22, 0) << QTime(6, 0) << QTime(21, 59) << false;
    QTest::newRow("night, start included") << QTime(22, 0) << QTime(6, 0) << QTime(22, 0) << true;
    QTest::newRow("night, before midnight") << QTime(22, 0) << QTime(6, 0) << QTime(23, 0) << true;
    QTest::newRow("night, midnight") << QTime(22, 0) << QTime(6, 0) << QTime(0, 0) << true;
    QTest::newRow("night, after midnight") << QTime(22, 0) << QTime(6, 0) << QTime(2, 0) << true;
    QTest::newRow("night, just before end") << QTime(22, 0) << QTime(6, 0) << QTime(5, 59) << true;
    QTest::newRow("night, end included") << QTime(22, 0) << QTime(6, 0) << QTime(6, 0) << true;
    QTest::newRow("night, after end") << QTime(22, 0) << QTime(6, 0) << QTime(6, 0, 1) << false;
    QTest::newRow("night, midday") << QTime(22, 0) << QTime(6, 0) << QTime(12, 0) << false;
    QTest::newRow("night, start hour before start") << QTime(22, 30) << QTime(6, 0)
                                                    << QTime(22, 10) << false;
    QTest::newRow("day, inside") << QTime(8, 0) << QTime(17, 0) << QTime(12, 0) << true;
    QTest::newRow("day, both ends") << QTime(8, 0) << QTime(17, 0) << QTime(17, 0) << true;
    QTest::newRow("day, before") << QTime(8, 0) << QTime(17, 0) << QTime(7, 59, 59) << false;
    QTest::newRow("day, after") << QTime(8, 0) << QTime(17, 0) << QTime(17, 0, 1) << false;
}

void TimeHelpersTest::timeWindow()
{
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QTime, t);
    QFETCH(bool, inside);
    // Start and end carry their own (editing) dates; only their times count.
    const struct tm s = qDateTimeToTm(QDateTime(QDate(2020, 1, 1), start, Qt::UTC));
    const struct tm e = qDateTimeToTm(QDateTime(QDate(2021, 7, 9), end, Qt::UTC));
    // The answer must be the same in four zones and on a plain day, London's spring change day and
    // its autumn change day. The message names the zone and day of any failure.
    for (const char *zone : {"UTC", "Asia/Bangkok", "America/Bogota", "Europe/London"}) {
        ScopedTimeZone scoped(zone);
        for (const QDate &day : {QDate(2023, 3, 1), QDate(2023, 3, 26), QDate(2023, 10, 29)}) {
            const struct tm at = qDateTimeToTm(QDateTime(day, t, Qt::UTC));
            QVERIFY2(isInTimeWindow(s, e, at) == inside,
                     qPrintable(QStringLiteral("%1 on %2").arg(zone, day.toString(Qt::ISODate))));
        }
    }
}

// With inclusive true both ends belong to the range, and with false neither does. "Night" rows
// wrap over midnight from 22:00 to 02:00. They pin both sides of the exclusive edge after
// midnight: 00:59:59 is outside and 01:00 is inside.
void TimeHelpersTest::timeOfDayRange_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<QTime>("t");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<bool>("inside");
    QTest::newRow("day, start inclusive") << QTime(8, 0) << QTime(17, 0) << QTime(8, 0) << true << true;
    QTest::newRow("day, start exclusive") << QTime(8, 0) << QTime(17, 0) << QTime(8, 0) << false << false;
    QTest::newRow("day, end inclusive") << QTime(8, 0) << QTime(17, 0) << QTime(17, 0) << true << true;
    QTest::newRow("day, end exclusive") << QTime(8, 0) << QTime(17, 0) << QTime(17, 0) << false << false;
    QTest::newRow("day, inside exclusive") << QTime(8, 0) << QTime(17, 0) << QTime(8, 0, 1) << false << true;
    QTest::newRow("day, outside") << QTime(8, 0) << QTime(17, 0) << QTime(7, 0) << true << false;
    QTest::newRow("night, 23:30 exclusive") << QTime(22, 0) << QTime(2, 0) << QTime(23, 30) << false << true;
    QTest::newRow("night, 00:30 inclusive") << QTime(22, 0) << QTime(2, 0) << QTime(0, 30) << true << true;
    // Exclusive over midnight, the whole hour after 00:00 stays outside.
    QTest::newRow("night, 00:30 exclusive") << QTime(22, 0) << QTime(2, 0) << QTime(0, 30) << false << false;
    QTest::newRow("night, 00:59:59 exclusive") << QTime(22, 0) << QTime(2, 0) << QTime(0, 59, 59) << false << false;
    QTest::newRow("night, 01:00 exclusive") << QTime(22, 0) << QTime(2, 0) << QTime(1, 0) << false << true;
    QTest::newRow("night, end exclusive") << QTime(22, 0) << QTime(2, 0) << QTime(2, 0) << false << false;
    QTest::newRow("night, end inclusive") << QTime(22, 0) << QTime(2, 0) << QTime(2, 0) << true << true;
    QTest::newRow("night, start exclusive") << QTime(22, 0) << QTime(2, 0) << QTime(22, 0) << false << false;
    QTest::newRow("night, midday") << QTime(22, 0) << QTime(2, 0) << QTime(12, 0) << true << false;
}

void TimeHelpersTest::timeOfDayRange()
{
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(QTime, t);
    QFETCH(bool, inclusive);
    QFETCH(bool, inside);
    // The three values are on different dates, so only their times of day reach the comparison.
    const struct tm f = qDateTimeToTm(QDateTime(QDate(2020, 1, 1), from, Qt::UTC));
    const struct tm e = qDateTimeToTm(QDateTime(QDate(2020, 1, 2), to, Qt::UTC));
    const struct tm x = qDateTimeToTm(QDateTime(QDate(2023, 3, 1), t, Qt::UTC));
    QCOMPARE(isTimeOfDayInRange(f, e, x, inclusive), inside);
}

// QTEST_APPLESS_MAIN runs the slots with no application object. The .moc include below is needed
// because the Q_OBJECT class is declared in this file.
QTEST_APPLESS_MAIN(TimeHelpersTest)
#include "tst_timehelpers.moc"
