/*
 * Checks how record times cross the wire: a local broken-down time is written as the millisecond
 * UTC instant of that reading and read back as the same reading in the zone both sides share. One
 * test runs the attendance event, bulletin and employee writers and readers over one message, in
 * zones east and west of UTC, with a half-hour offset and with summer time. Another shows that
 * milliseconds are cut down to the whole second below, before 1970 too, and the last that a zeroed
 * time converts to zero.
 */
#include <QTest>

#include <ctime>

#include "codeof.h"
#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/employee.h"
#include "core/timehelpers.h"
#include "handwrittenframes.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"
#include "network/wiretime.h"
#include "scopedtimezone.h"
#include "tmfields.h"

class WireTimesTest : public QObject
{
    Q_OBJECT

private slots:
    void recordTimesReadBackEqual_data();
    void recordTimesReadBackEqual();
    void millisecondsAreDropped_data();
    void millisecondsAreDropped();
    void recordWithoutDateTravelsAsEpoch();
};

void WireTimesTest::recordTimesReadBackEqual_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("utcMsecs"); // of 2014-05-06 08:30:00 local
    // Tokyo is nine hours ahead, so the instant of an 08:30 reading there lies nine hours before
    // 1399365000000; Kolkata's 19800000 ms is five and a half hours, and New York in May is four
    // hours behind, hence the hours added.
    QTest::newRow("east of UTC") << QByteArray("Asia/Tokyo") << qint64(1399365000000LL - 9 * 3600000LL);
    QTest::newRow("east, half hour") << QByteArray("Asia/Kolkata") << qint64(1399365000000LL - 19800000LL);
    QTest::newRow("west, summer time") << QByteArray("America/New_York") << qint64(1399365000000LL + 4 * 3600000LL);
}

// Each record's time is written as the UTC instant of its local reading and
// read back as the same reading, in the zone both sides share.
void WireTimesTest::recordTimesReadBackEqual()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, utcMsecs);
    ScopedTimeZone scoped(zone.constData());
    const struct tm when = makeTm(2014, 5, 6, 8, 30, 0);
    // Checked before any record is written, so a wrong zone shows up here rather than as a
    // mismatch deep in a record.
    QCOMPARE(tmToUtcMsecs(when), utcMsecs);

    AttendanceEvent event;
    event.EventTime = when;
    Bulletin bulletin;
    bulletin.CreatedDate = when;
    bulletin.StartDate = makeTm(2014, 5, 6, 0, 0, 0);
    bulletin.EndDate = makeTm(2014, 5, 31, 23, 59, 59);
    Employee employee;
    employee.Birthday = makeTm(1971, 1, 31, 0, 0, 0);
    employee.StartedDay = when;

    TrackerMessage message;
    writeAttendanceEvent(message, event);
    writeBulletin(message, bulletin);
    writeEmployee(message, employee);

    // The three records lie one after another in the one message, so the reads must follow the
    // order of the writes.
    AttendanceEvent eventRead;
    readAttendanceEvent(message, eventRead);
    QCOMPARE(tmText(eventRead.EventTime), tmText(when));
    QCOMPARE(eventRead.EventTime.tm_wday, 2); // Tuesday, from Sunday = 0
    Bulletin bulletinRead;
    readBulletin(message, bulletinRead);
    QCOMPARE(tmText(bulletinRead.CreatedDate), tmText(when));
    QCOMPARE(tmText(bulletinRead.StartDate), tmText(bulletin.StartDate));
    QCOMPARE(tmText(bulletinRead.EndDate), tmText(bulletin.EndDate));
    Employee employeeRead;
    readEmployee(message, employeeRead);
    QCOMPARE(tmText(employeeRead.Birthday), tmText(employee.Birthday));
    QCOMPARE(employeeRead.Birthday.tm_wday, 6); // Sunday, from Monday = 0
    QCOMPARE(tmText(employeeRead.StartedDay), tmText(when));
    QCOMPARE(message.unreadSize(), 0);
}

void WireTimesTest::millisecondsAreDropped_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<QString>("reading"); // in Asia/Tokyo
    QTest::newRow("999 ms") << qint64(1399365000999LL) << QString("2014-05-06 17:30:00");
    QTest::newRow("1 ms") << qint64(1399365000001LL) << QString("2014-05-06 17:30:00");
    // -32401500 ms plus Tokyo's 32400000 ms gives -1500 ms, a local 23:59:58.5; the reading is cut
    // down to 23:59:58, not toward zero to 23:59:59.
    QTest::newRow("before 1970") << qint64(-32401500LL) << QString("1969-12-31 23:59:58");
}

void WireTimesTest::millisecondsAreDropped()
{
    QFETCH(qint64, msecs);
    QFETCH(QString, reading);
    ScopedTimeZone scoped("Asia/Tokyo");
    QCOMPARE(tmText(msecsToLocalTm(msecs)), reading);
    QCOMPARE(tmText(qDateTimeToTm(localDateTimeOfMsecs(msecs))), reading);

    // Through a record: the time read back is the whole second.
    TrackerMessage message;
    const QByteArray body = frames::eventBody();
    // Splices the instant into the event frame's body: the first 4 bytes are kept, the 8 time
    // bytes are replaced, and everything from byte 12 on is kept.
    message.write(body.constData(), 4);
    message.writeInt64(&msecs);
    message.write(body.constData() + 12, int(body.size() - 12));
    AttendanceEvent event;
    readAttendanceEvent(message, event);
    QCOMPARE(tmText(event.EventTime), reading);
    // The expected value floors to the whole second for negative instants too: for -32401500, %
    // gives -500, adding 1000 and taking % again gives 500, and subtracting leaves -32402000.
    QCOMPARE(tmToUtcMsecs(event.EventTime), msecs - ((msecs % 1000) + 1000) % 1000);
}

// Zeroed times (a bulletin not filled in) have no valid date; they travel as
// the epoch rather than as whatever an invalid date-time would give.
void WireTimesTest::recordWithoutDateTravelsAsEpoch()
{
    ScopedTimeZone scoped("Asia/Tokyo");
    QCOMPARE(tmToUtcMsecs(tm{}), 0);
    QCOMPARE(codeOf([] { msecsToLocalTm(253402300800000LL); }), 7u);
    QCOMPARE(codeOf([] { localDateTimeOfMsecs(-62135596800001LL); }), 7u);
}

QTEST_GUILESS_MAIN(WireTimesTest)
#include "tst_wiretimes.moc"
