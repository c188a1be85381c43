/*
 * Tests the event storage functions against a fresh test database for each test: the local/UTC
 * split of stored times and hashes, update and delete rules, paging and bounds, neighbour and
 * last-event reads, copying employee names into events, and the error codes for missing arguments.
 * Helpers in the anonymous namespace build events, insert them through insertEventWithLock, and
 * read raw rows back through a soci session from the connection pool, so checks can see the stored
 * text rather than only what the storage functions return. ScopedTimeZone pins the process zone
 * where a case depends on it. OtherProgram writes to the same database path between reads to stand
 * in for concurrent edits.
 */
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include <soci/soci.h>

#include "codeof.h"
#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/hash.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "otherprogram.h"
#include "rawsql.h"
#include "scopedtimezone.h"
#include "tmfields.h"
#include "storage/connectionpool.h"
#include "storage/eventstorage.h"
#include "testdatabase.h"

namespace {

// Base date for most cases; in May, London is on summer time, which the insert case relies on.
const QDate day(2014, 5, 1);

// Turns a reading on the clock of the zone in effect into a tm; tests without a ScopedTimeZone get
// the default zone.
tm localAt(const QDate &date, const QTime &time)
{
    return qDateTimeToTm(QDateTime(date, time));
}

// Names are filled so that update and name-copy tests can see whether DeptName and EmployeeName
// were rewritten or kept.
AttendanceEvent makeEvent(const std::string &employeeId, const tm &time, int type, int isEdited = 0)
{
    AttendanceEvent event;
    event.EmployeeID = employeeId;
    event.EventTime = time;
    event.EventType = type;
    event.IsEdited = isEdited;
    event.EmployeeName = "Anna Adler";
    event.DeptName = "Dispatch";
    return event;
}

// Returns the event after insertion; callers rely on its ID and Hash being filled in by the
// insert.
AttendanceEvent storeEvent(const std::string &employeeId, const tm &time, int type)
{
    AttendanceEvent event = makeEvent(employeeId, time, type);
    insertEventWithLock(&event);
    return event;
}

// An empty second argument is passed to hashString; the result is compared with Hash values the
// storage writes.
std::string sha256(const std::string &text)
{
    std::string digest;
    hashString(text, std::string(), digest);
    return digest;
}

// Raw column values of one Events row. When no row matches, the fields keep their defaults, so an
// empty hash means the row is gone.
struct StoredRow
{
    // Holds the UTC text as stored, e.g. "2014-05-01 01:05:09" for 08:05:09 in Bangkok.
    std::string time; // the UTC text as stored
    std::string hash;
    int isEdited = -1;
    std::string deptName;
};

// EventTime || '' reads the column as text, so the test sees the stored UTC reading instead of a
// converted local time.
StoredRow storedRow(int id)
{
    StoredRow row;
    soci::session sql(getConnectionPool());
    sql << "select EventTime || '', Hash, IsEdited, DeptName from Events where ID = :ID", soci::into(row.time),
        soci::into(row.hash), soci::into(row.isEdited), soci::into(row.deptName), soci::use(id);
    return row;
}

int rowCount()
{
    return intOf("select count(*) from Events");
}

} // namespace

// Each private slot is one test function. init and cleanup run around each of them, so every
// function starts with an empty Events table.
class EventStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void insertStoresUtcAndHashesLocalTime_data();
    void insertStoresUtcAndHashesLocalTime();
    void skippedReadingStoredAfterTheGap_data();
    void skippedReadingStoredAfterTheGap();
    void updateRehashesAndMarksEdited();
    void updateOfNamesOnlyKeepsHash();
    void updateOfUnknownHashChangesNothing();
    void deleteByIdOrHash();
    void deleteShownEventsOnlyAsRead_data();
    void deleteShownEventsOnlyAsRead();
    void deleteShownEventTellsGoneFromChanged_data();
    void deleteShownEventTellsGoneFromChanged();
    void paging_data();
    void paging();
    void untilExceptLeavesOutOneRow();
    void neighboursLeaveOutTheReferenceByHash();
    void lastEventIncludesFutureAndKeepsOutWhenNone();
    void lastEventUntilLeavesOutExcluded();
    void namesCopiedIntoEvents();
    void missingArgumentsFail();

private:
    // Recreated in init and destroyed in cleanup. Row counts such as rowCount() == 0 depend on
    // that.
    std::unique_ptr<TestDatabase> m_db;
};

void EventStorageTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    // If this fails, QtTest skips the test function that follows.
    QVERIFY(m_db->isValid());
}

void EventStorageTest::cleanup()
{
    m_db.reset();
}

void EventStorageTest::insertStoresUtcAndHashesLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("storedUtc");
    // Bangkok is UTC+7, so 08:05:09 local is stored as 01:05:09.
    QTest::newRow("east of UTC") << QByteArray("Asia/Bangkok") << "2014-05-01 01:05:09";
    // Bogota is UTC-5, so 08:05:09 local becomes 13:05:09.
    QTest::newRow("west of UTC") << QByteArray("America/Bogota") << "2014-05-01 13:05:09";
    // On 1 May London is on BST (UTC+1), so the stored text is 07:05:09.
    QTest::newRow("summer time") << QByteArray("Europe/London") << "2014-05-01 07:05:09";
}

void EventStorageTest::insertStoresUtcAndHashesLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, storedUtc);
    ScopedTimeZone timeZone(zone.constData());

    const tm local = localAt(day, QTime(8, 5, 9));
    AttendanceEvent event = makeEvent("M12", local, VKR_EVENT_IN);
    // A Hash set by the caller is overwritten: the check below expects the computed digest.
    event.Hash = "set by the caller";
    insertEventNoLock(&event);

    QVERIFY(event.ID > 0);
    // After the insert, the event still holds local time; only the row holds UTC.
    QCOMPARE(tmText(event.EventTime), QString("2014-05-01 08:05:09"));
    // The hash is that of the local time, whatever the zone.
    QCOMPARE(event.Hash, sha256("2014/05/01 08:05:090M120"));
    // Reads the raw row to show that the UTC text, not the local reading, is in the table.
    const StoredRow row = storedRow(event.ID);
    QCOMPARE(QString::fromStdString(row.time), storedUtc);
    QCOMPARE(row.hash, event.Hash);

    std::vector<AttendanceEvent> read;
    // A page of -1 size with null bounds reads all of the employee's events; the read converts
    // back to local time.
    selectEventsOfEmployee("M12", &read, 0, -1, nullptr, nullptr);
    QCOMPARE(read.size(), std::size_t(1));
    QCOMPARE(tmText(read[0].EventTime), QString("2014-05-01 08:05:09"));
    QCOMPARE(read[0].ID, event.ID);
    QCOMPARE(read[0].DeptName, std::string("Dispatch"));
}

void EventStorageTest::skippedReadingStoredAfterTheGap_data()
{
    // 02:30 on the day the clocks go forward at 02:00 does not exist.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("changeDay");
    QTest::addColumn<QString>("storedUtc");
    // Berlin moves from CET to CEST at 02:00, so 02:30 is read as 03:30 CEST, which is 01:30 UTC.
    QTest::newRow("east of UTC") << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << "2026-03-29 01:30:00";
    // New York moves from EST to EDT at 02:00, so 02:30 becomes 03:30 EDT, which is 07:30 UTC.
    QTest::newRow("west of UTC") << QByteArray("America/New_York") << QDate(2026, 3, 8) << "2026-03-08 07:30:00";
}

// An event typed at a reading the spring change skips is stored at the same
// reading after the change, on its own day.
void EventStorageTest::skippedReadingStoredAfterTheGap()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, changeDay);
    QFETCH(QString, storedUtc);
    ScopedTimeZone timeZone(zone.constData());
    // Expected local text, e.g. "2026-03-29 03:30:00": the same minutes one hour later on the
    // change day.
    const QString after = changeDay.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 03:30:00");

    // Built from plain fields, so the tm holds the nonexistent 02:30 reading as typed.
    const tm skipped = makeTm(changeDay.year(), changeDay.month(), changeDay.day(), 2, 30);
    AttendanceEvent event = makeEvent("M12", skipped, VKR_EVENT_IN);
    insertEventNoLock(&event);
    QCOMPARE(QString::fromStdString(storedRow(event.ID).time), storedUtc);
    // The insert writes the adjusted time back into the event.
    QCOMPARE(tmText(event.EventTime), after);

    std::vector<AttendanceEvent> read;
    selectEventsOfEmployee("M12", &read, 0, -1, nullptr, nullptr);
    QCOMPARE(read.size(), std::size_t(1));
    QCOMPARE(tmText(read[0].EventTime), after);
}

void EventStorageTest::updateRehashesAndMarksEdited()
{
    ScopedTimeZone timeZone("Asia/Bangkok");
    // Bangkok (UTC+7) makes the stored row differ visibly from the local time: 08:30 is stored as
    // 01:30.
    AttendanceEvent event = storeEvent("E01", localAt(day, QTime(8, 0)), VKR_EVENT_IN);
    const std::string firstHash = event.Hash;

    event.EventTime = localAt(day, QTime(8, 30));
    // The time changed, so the update computes a new hash and sets IsEdited.
    updateEvent(&event);
    // Hashed with the IsEdited the caller gave (0), stored with 1.
    QCOMPARE(event.Hash, sha256("2014/05/01 08:30:000E010"));
    QCOMPARE(event.IsEdited, 1);
    QCOMPARE(tmText(event.EventTime), QString("2014-05-01 08:30:00"));
    StoredRow row = storedRow(event.ID);
    QCOMPARE(row.hash, event.Hash);
    QCOMPARE(row.isEdited, 1);
    // 08:30 in Bangkok is stored as 01:30 UTC.
    QCOMPARE(row.time, std::string("2014-05-01 01:30:00"));
    QVERIFY(row.hash != firstHash);

    // Once more without a change: now hashed with IsEdited 1, so it differs.
    const std::string secondHash = event.Hash;
    updateEvent(&event);
    QCOMPARE(event.Hash, sha256("2014/05/01 08:30:000E011"));
    QVERIFY(event.Hash != secondHash);
    row = storedRow(event.ID);
    QCOMPARE(row.hash, event.Hash);
    QCOMPARE(row.isEdited, 1);
    // Updates rewrite the existing row by its hash and add no row.
    QCOMPARE(rowCount(), 1);
}

void EventStorageTest::updateOfNamesOnlyKeepsHash()
{
    // No time zone is pinned; only names change, so the result does not depend on the zone.
    AttendanceEvent event = storeEvent("E01", localAt(day, QTime(8, 0)), VKR_EVENT_IN);
    const std::string hash = event.Hash;
    event.DeptName = "Assembly";
    // Only DeptName differs from the stored row, so the hash is kept and IsEdited stays 0.
    updateEvent(&event);
    QCOMPARE(event.Hash, hash);
    QCOMPARE(event.IsEdited, 0);
    const StoredRow row = storedRow(event.ID);
    QCOMPARE(row.hash, hash);
    QCOMPARE(row.isEdited, 0);
    QCOMPARE(row.deptName, std::string("Assembly"));
}

void EventStorageTest::updateOfUnknownHashChangesNothing()
{
    const AttendanceEvent stored = storeEvent("E01", localAt(day, QTime(8, 0)), VKR_EVENT_IN);
    // The stranger has ID 0 and a Hash that matches no row.
    AttendanceEvent stranger = makeEvent("E01", localAt(day, QTime(9, 0)), VKR_EVENT_OUT);
    stranger.Hash = sha256("no such event");
    updateEvent(&stranger);
    const StoredRow row = storedRow(stored.ID);
    // The stored row keeps its own hash, and the count below shows that nothing was inserted
    // either.
    QCOMPARE(row.hash, stored.Hash);
    QCOMPARE(rowCount(), 1);
}

void EventStorageTest::deleteByIdOrHash()
{
    const AttendanceEvent first = storeEvent("E01", localAt(day, QTime(8, 0)), VKR_EVENT_IN);
    const AttendanceEvent second = storeEvent("E01", localAt(day, QTime(17, 0)), VKR_EVENT_OUT);
    const AttendanceEvent third = storeEvent("E01", localAt(day.addDays(1), QTime(8, 0)), VKR_EVENT_IN);

    AttendanceEvent nothing;
    deleteEvent(&nothing); // ID 0 and no Hash: matches no row
    QCOMPARE(rowCount(), 3);

    AttendanceEvent byHash;
    byHash.Hash = second.Hash;
    deleteEvent(&byHash);
    QCOMPARE(rowCount(), 2);
    // An empty hash from storedRow means no row has that ID any more.
    QVERIFY(storedRow(second.ID).hash.empty());

    AttendanceEvent byId;
    byId.ID = first.ID;
    byId.Hash = third.Hash; // the ID wins
    deleteEvent(&byId);
    QCOMPARE(rowCount(), 1);
    // Only third is left, because first was deleted by its ID.
    QCOMPARE(storedRow(third.ID).hash, third.Hash);
}

void EventStorageTest::deleteShownEventsOnlyAsRead_data()
{
    QTest::addColumn<QByteArray>("zone");
    // Each script runs after the page has read the pair and before deleteShownEvents is called.
    QTest::addColumn<QString>("meanwhile"); // what the other program does to the IN; %1 is its ID
    QTest::addColumn<bool>("deleted");

    const QString nothing;
    // Reuses the IN's ID for another employee's check-in at 07:00 UTC, with Hash 'y2'.
    const QString takeTheId = "delete from Events where ID = %1; "
                              "insert into Events(ID, EventTime, EventType, Hash, EmployeeID, IsEdited) "
                              "values(%1, '2014-11-02 07:00:00', 0, 'y2', 'E02', 0)";
    // Changes time, Hash and IsEdited as an editing program would.
    const QString editTime = "update Events set EventTime = '2014-11-01 09:00:00', Hash = 'edited', IsEdited = 1 "
                             "where ID = %1";
    const QString deleteIt = "delete from Events where ID = %1";
    // The sqlite3 shell moves the time and leaves the Hash; once an hour
    // earlier, once onto the other pass of the repeated hour, which reads
    // the same on a New York clock.
    const QString moveKeepingHash = "update Events set EventTime = '2014-11-02 04:30:00' where ID = %1";
    // 06:30 UTC is 01:30 EST, which shows the same wall reading as the IN's 01:30 EDT.
    const QString otherPass = "update Events set EventTime = '2014-11-02 06:30:00' where ID = %1";
    // Three zones times six scenarios make 18 rows. Only the untouched rows expect deletion.
    for (const char *zone : {"UTC", "Asia/Tokyo", "America/New_York"}) {
        const QByteArray name(zone);
        QTest::newRow(name + ": as read") << name << nothing << true;
        QTest::newRow(name + ": moved, Hash kept") << name << moveKeepingHash << false;
        QTest::newRow(name + ": moved to the repeated hour's other pass") << name << otherPass << false;
        QTest::newRow(name + ": ID taken by another employee's check-in") << name << takeTheId << false;
        QTest::newRow(name + ": edited") << name << editTime << false;
        QTest::newRow(name + ": deleted") << name << deleteIt << false;
    }
}

// A pair read as a page reads it, in the hour that New York's clocks repeat;
// another program then acts on its IN. The pair goes as one, or nothing goes.
void EventStorageTest::deleteShownEventsOnlyAsRead()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, meanwhile);
    QFETCH(bool, deleted);

    ScopedTimeZone tz(zone.constData());
    // 05:30 and 06:40 UTC: 01:30 EDT, then 01:40 EST in New York.
    const auto atUtc = [](const QTime &time) { return toLocalTm(qDateTimeToTm(QDateTime(QDate(2014, 11, 2), time))); };
    storeEvent("E01", atUtc(QTime(5, 30)), VKR_EVENT_IN);
    storeEvent("E01", atUtc(QTime(6, 40)), VKR_EVENT_OUT);
    std::vector<AttendanceEvent> shown;
    // This read is the "page" whose contents are later handed to deleteShownEvents.
    selectEventsOfEmployee("E01", &shown, 0, -1, nullptr, nullptr);
    QCOMPARE(int(shown.size()), 2);

    OtherProgram other(m_db->path());
    // An empty script stays empty; otherwise every %1 becomes the IN's ID.
    const QString statements = meanwhile.isEmpty() ? meanwhile : meanwhile.arg(shown[0].ID);
    // The script is split at ';' and each statement is sent to OtherProgram on its own.
    for (const QString &statement : statements.split(';', Qt::SkipEmptyParts))
        other.exec(statement.toStdString());
    // The count after the other program's writes; a refused delete must leave exactly this many
    // rows.
    const int before = rowCount();

    // Any change to the IN after the read makes the whole call report VKR_DB_ROW_CHANGED. Even in
    // the "deleted" case the untouched OUT stays.
    QCOMPARE(codeOf([&] { deleteShownEvents(shown); }), deleted ? unsigned(VKR_OK) : unsigned(VKR_DB_ROW_CHANGED));
    QCOMPARE(rowCount(), deleted ? 0 : before);
    // When the ID was taken over, the new owner's row must survive with its 'y2' hash.
    if (meanwhile.contains("'y2'"))
        QCOMPARE(textOf("select Hash from Events where ID = " + std::to_string(shown[0].ID)), std::string("y2"));
}

void EventStorageTest::deleteShownEventTellsGoneFromChanged_data()
{
    QTest::addColumn<QString>("before");    // another tool's write before the page reads; %1 the ID
    QTest::addColumn<QString>("meanwhile"); // another program's write after it
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("deletedHere");
    QTest::addColumn<int>("left");

    // Nothing happens between reading and deleting, so the call deletes the row and reports true.
    QTest::newRow("as read") << QString() << QString() << int(VKR_OK) << true << 0;
    // A row already gone counts as success with false returned, unlike a changed row.
    QTest::newRow("already deleted") << QString() << "delete from Events where ID = %1" << int(VKR_OK) << false << 0;
    QTest::newRow("edited") << QString() << "update Events set Hash = 'edited', IsEdited = 1 where ID = %1"
                            << int(VKR_DB_ROW_CHANGED) << false << 1;
    QTest::newRow("ID taken by another row")
        << QString() << "update Events set EmployeeID = 'E02', Hash = 'y2' where ID = %1" << int(VKR_DB_ROW_CHANGED)
        << false << 1;
    // These NULLs are written before the page reads, so the shown event matches the row as stored
    // and the delete goes through.
    QTest::newRow("stored with NULL type, IsEdited and Hash")
        << "update Events set EventType = NULL, IsEdited = NULL, Hash = NULL" << QString() << int(VKR_OK) << true
        << 0;
    QTest::newRow("stored with an empty Hash") << "update Events set Hash = ''" << QString() << int(VKR_OK) << true
                                               << 0;
    // Moving the time by five minutes while keeping the Hash still counts as a change.
    QTest::newRow("moved, Hash kept") << QString()
                                      << "update Events set EventTime = datetime(EventTime, '+5 minutes') where ID = %1"
                                      << int(VKR_DB_ROW_CHANGED) << false << 1;
    QTest::newRow("stored without a time") << "update Events set EventTime = NULL" << QString() << int(VKR_OK)
                                           << true << 0;
}

void EventStorageTest::deleteShownEventTellsGoneFromChanged()
{
    QFETCH(QString, before);
    QFETCH(QString, meanwhile);
    QFETCH(int, code);
    QFETCH(bool, deletedHere);
    QFETCH(int, left);

    // No zone is pinned here; the delete compares against whatever the read returned.
    const AttendanceEvent stored = storeEvent("E01", qDateTimeToTm(QDateTime(QDate(2014, 11, 3), QTime(8, 0))),
                                              VKR_EVENT_IN);
    OtherProgram other(m_db->path());
    if (!before.isEmpty())
        other.exec(before.arg(stored.ID).toStdString());
    std::vector<AttendanceEvent> shown;
    selectEventsOfEmployee("E01", &shown, 0, -1, nullptr, nullptr);
    QCOMPARE(int(shown.size()), 1);
    if (!meanwhile.isEmpty())
        other.exec(meanwhile.arg(stored.ID).toStdString());

    // Starts at the opposite of the expected flag, so the check below passes only if
    // deleteShownEvent really returned the expected value.
    bool deleted = !deletedHere;
    QCOMPARE(int(codeOf([&] { deleted = deleteShownEvent(shown[0]); })), code);
    // The flag is checked only on VKR_OK; for other codes only the code and the row count are
    // compared.
    if (code == VKR_OK)
        QCOMPARE(deleted, deletedHere);
    QCOMPARE(rowCount(), left);
}

void EventStorageTest::paging_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("from"); // index of the event whose time is the bound; -1 none
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("total"); // what the count function gives

    // With 70 events, page 0 of size 20 covers indices 0 to 19.
    QTest::newRow("first page") << 0 << 20 << -1 << -1 << 0 << 20 << 70;
    QTest::newRow("page 2 of 20") << 2 << 20 << -1 << -1 << 40 << 20 << 70;
    // Page 3 starts at index 60, and only 10 events remain.
    QTest::newRow("last, short page") << 3 << 20 << -1 << -1 << 60 << 10 << 70;
    // Page 4 starts at 80, past the 70 events, so none come back; firstIndex is unused when count
    // is 0.
    QTest::newRow("past the end") << 4 << 20 << -1 << -1 << 0 << 0 << 70;
    // Size -1 means no limit, so all 70 events come back.
    QTest::newRow("all") << 0 << -1 << -1 << -1 << 0 << 70 << 70;
    // Both bounds are inclusive: indices 10 to 15 are 6 events.
    QTest::newRow("bounds included") << 0 << -1 << 10 << 15 << 10 << 6 << 6;
    QTest::newRow("from only") << 0 << -1 << 65 << -1 << 65 << 5 << 5;
    QTest::newRow("to only") << 0 << -1 << -1 << 4 << 0 << 5 << 5;
    // The bounds 10 to 20 cover 11 events. Page 1 of size 3 skips three and yields 13, 14 and 15,
    // while the count ignores paging and gives 11.
    QTest::newRow("page within bounds") << 1 << 3 << 10 << 20 << 13 << 3 << 11;
}

void EventStorageTest::paging()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, firstIndex);
    QFETCH(int, count);
    QFETCH(int, total);
    ScopedTimeZone timeZone("Asia/Bangkok");

    // 70 events an hour apart, one every other hour for a second employee.
    std::vector<tm> times;
    for (int i = 0; i < 70; ++i) {
        // Consecutive hours from 06:00, running past midnight into the following days.
        times.push_back(qDateTimeToTm(QDateTime(day, QTime(6, 0)).addSecs(3600 * i)));
        // The type alternates with i, so both event types appear in the pages.
        storeEvent("E01", times.back(), i % 2);
        // E02's 35 events interleave with E01's, so each result must be filtered by employee.
        if (i % 2 == 0)
            storeEvent("E02", times.back(), VKR_EVENT_IN);
    }
    // These point into times, which no longer grows after the loop, so the pointers stay valid.
    const tm *fromBound = from >= 0 ? &times[std::size_t(from)] : nullptr;
    const tm *toBound = to >= 0 ? &times[std::size_t(to)] : nullptr;

    std::vector<AttendanceEvent> events;
    selectEventsOfEmployee("E01", &events, page, size, fromBound, toBound);
    QCOMPARE(int(events.size()), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(events[std::size_t(i)].EmployeeID, std::string("E01"));
        QCOMPARE(tmText(events[std::size_t(i)].EventTime), tmText(times[std::size_t(firstIndex + i)]));
    }

    int counted = -1;
    countEventsOfEmployee("E01", &counted, fromBound, toBound);
    QCOMPARE(counted, total);
}

void EventStorageTest::untilExceptLeavesOutOneRow()
{
    std::vector<AttendanceEvent> stored;
    for (int hour = 8; hour < 14; ++hour)
        stored.push_back(storeEvent("E01", localAt(day, QTime(hour, 0)), hour % 2));
    const tm to = localAt(day, QTime(11, 0));

    std::vector<AttendanceEvent> events;
    // Events up to 11:00 inclusive are 08, 09, 10 and 11. Leaving out stored[1] (09:00) leaves
    // three, earliest first.
    selectEventsOfEmployeeUntilExcept("E01", &events, 0, -1, &to, stored[1].ID);
    QCOMPARE(events.size(), std::size_t(3)); // 08:00, 10:00, 11:00
    QCOMPARE(events[1].ID, stored[2].ID);
    int count = -1;
    countEventsOfEmployeeUntilExcept("E01", &count, &to, stored[1].ID);
    QCOMPARE(count, 3);
    // ID 0 leaves nothing out, so all four events up to 11:00 are counted.
    countEventsOfEmployeeUntilExcept("E01", &count, &to, 0);
    QCOMPARE(count, 4);

    // The last event up to a time is page n - 1 of size 1.
    events.clear();
    selectEventsOfEmployeeUntilExcept("E01", &events, count - 1, 1, &to, 0);
    QCOMPARE(events.size(), std::size_t(1));
    // Page 3 of size 1 is the fourth event, the one at 11:00.
    QCOMPARE(events[0].ID, stored[3].ID);
}

void EventStorageTest::neighboursLeaveOutTheReferenceByHash()
{
    ScopedTimeZone timeZone("Asia/Bangkok");
    const AttendanceEvent morning = storeEvent("E01", localAt(day, QTime(8, 0)), VKR_EVENT_IN);
    const AttendanceEvent sameTime = storeEvent("E01", localAt(day, QTime(12, 0)), VKR_EVENT_OUT);
    // Same time as sameTime but inserted later. It is the reference left out by its Hash.
    const AttendanceEvent reference = storeEvent("E01", localAt(day, QTime(12, 0)), VKR_EVENT_IN);
    const AttendanceEvent evening = storeEvent("E01", localAt(day, QTime(17, 0)), VKR_EVENT_OUT);
    const AttendanceEvent other = storeEvent("E02", localAt(day, QTime(13, 0)), VKR_EVENT_IN);

    std::vector<AttendanceEvent> before;
    selectEventsOfEmployeeBefore(reference, "E01", 5, &before);
    // Events at the reference's own time are kept, as long as their Hash differs.
    QCOMPARE(before.size(), std::size_t(2)); // latest first, without the reference
    QCOMPARE(before[0].ID, sameTime.ID);
    QCOMPARE(before[1].ID, morning.ID);
    QCOMPARE(tmText(before[1].EventTime), QString("2014-05-01 08:00:00"));

    std::vector<AttendanceEvent> after;
    // A limit of 1 keeps only the earliest later event, which is sameTime at the same 12:00.
    selectEventsOfEmployeeAfter(reference, "E01", 1, &after);
    QCOMPARE(after.size(), std::size_t(1));
    QCOMPARE(after[0].ID, sameTime.ID);

    // A reference without a Hash leaves out nothing.
    AttendanceEvent unhashed;
    unhashed.EventTime = reference.EventTime;
    before.clear();
    selectEventsOfEmployeeBefore(unhashed, "E01", 5, &before);
    // With no Hash, both 12:00 events match: sameTime, the reference and morning.
    QCOMPARE(before.size(), std::size_t(3));
    after.clear();
    selectEventsOfEmployeeAfter(unhashed, "E01", 5, &after);
    QCOMPARE(after.size(), std::size_t(3));
    QCOMPARE(after[2].ID, evening.ID);

    // Every employee's events, earliest first.
    after.clear();
    // unhashed has no EmployeeID; selectEventsAfter reads all employees. Ordered by time: two at
    // 12:00, E02 at 13:00, then evening at 17:00.
    selectEventsAfter(unhashed, 10, &after);
    QCOMPARE(after.size(), std::size_t(4));
    QCOMPARE(after[2].ID, other.ID);
    QCOMPARE(after[3].ID, evening.ID);
    after.clear();
    selectEventsAfter(reference, 10, &after);
    // With the reference's Hash, the reference itself drops out and three remain.
    QCOMPARE(after.size(), std::size_t(3));
}

void EventStorageTest::lastEventIncludesFutureAndKeepsOutWhenNone()
{
    ScopedTimeZone timeZone("America/Bogota");
    // Uses the real current date so that one event lies in the future.
    const QDate today = QDate::currentDate();
    storeEvent("E01", localAt(today, QTime(8, 0)), VKR_EVENT_IN);
    const AttendanceEvent tomorrow = storeEvent("E01", localAt(today.addDays(1), QTime(7, 0)), VKR_EVENT_OUT);
    // Inserted last but dated earliest, so the result cannot simply follow insertion order.
    storeEvent("E01", localAt(today.addDays(-3), QTime(9, 0)), VKR_EVENT_IN);

    AttendanceEvent last;
    selectLastEventOfEmployee("E01", &last);
    // The future event is the latest, and it is the one returned.
    QCOMPARE(last.ID, tomorrow.ID);
    QCOMPARE(last.Hash, tomorrow.Hash);
    QCOMPARE(last.EventType, int(VKR_EVENT_OUT));
    QCOMPARE(tmText(last.EventTime), tmText(tomorrow.EventTime));

    AttendanceEvent untouched;
    untouched.EmployeeID = "marker";
    // With no events for E99, the output is left unwritten: its ID stays 0 and its marker stays.
    selectLastEventOfEmployee("E99", &untouched);
    QCOMPARE(untouched.ID, 0);
    QCOMPARE(untouched.EmployeeID, std::string("marker"));
}

void EventStorageTest::lastEventUntilLeavesOutExcluded()
{
    const AttendanceEvent in = storeEvent("E01", localAt(day, QTime(8, 0)), VKR_EVENT_IN);
    const AttendanceEvent out = storeEvent("E01", localAt(day, QTime(12, 0)), VKR_EVENT_OUT);
    storeEvent("E01", localAt(day, QTime(13, 0)), VKR_EVENT_IN);

    AttendanceEvent found;
    // The bound is inclusive, so the OUT at exactly 12:00 is found.
    selectLastEventOfEmployeeUntil("E01", localAt(day, QTime(12, 0)), 0, &found);
    QCOMPARE(found.ID, out.ID);
    // Reset before each call, so that a leftover ID cannot make the next check pass.
    found = AttendanceEvent();
    selectLastEventOfEmployeeUntil("E01", localAt(day, QTime(12, 0)), out.ID, &found);
    QCOMPARE(found.ID, in.ID);
    found = AttendanceEvent();
    // One second before the first event, nothing qualifies and the ID stays 0.
    selectLastEventOfEmployeeUntil("E01", localAt(day, QTime(7, 59, 59)), 0, &found);
    QCOMPARE(found.ID, 0);
}

void EventStorageTest::namesCopiedIntoEvents()
{
    const AttendanceEvent mine = storeEvent("E01", localAt(day, QTime(8, 0)), VKR_EVENT_IN);
    const AttendanceEvent theirs = storeEvent("E02", localAt(day, QTime(8, 0)), VKR_EVENT_IN);

    // An empty employee ID is rejected with VKR_FAILED, and the check below shows no row was
    // renamed.
    QCOMPARE(codeOf([] { updateEventsEmployeeInfo("", "Nobody", "Nowhere", 0); }), unsigned(VKR_FAILED));
    QCOMPARE(storedRow(mine.ID).deptName, std::string("Dispatch"));

    updateEventsEmployeeInfo("E01", "Bao Chen", "Assembly", 0);
    std::vector<AttendanceEvent> events;
    selectEventsOfEmployee("E01", &events, 0, -1, nullptr, nullptr);
    QCOMPARE(events[0].EmployeeName, std::string("Bao Chen"));
    QCOMPARE(events[0].DeptName, std::string("Assembly"));
    QCOMPARE(events[0].IsActive, 0);
    // Copying names leaves the Hash as it was.
    QCOMPARE(events[0].Hash, mine.Hash);
    QCOMPARE(storedRow(theirs.ID).deptName, std::string("Dispatch"));

    // Renames by department value. E01 is already Assembly and is not affected.
    updateEventsDeptName("Dispatch", "Shipping");
    QCOMPARE(storedRow(theirs.ID).deptName, std::string("Shipping"));
    QCOMPARE(storedRow(mine.ID).deptName, std::string("Assembly"));
}

void EventStorageTest::missingArgumentsFail()
{
    const tm to = localAt(day, QTime(12, 0));
    const AttendanceEvent reference;
    // A null event or output pointer gives VKR_INVALID_PARAMETER for each of these calls.
    QCOMPARE(codeOf([] { insertEventNoLock(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { updateEvent(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectLastEventOfEmployee("E01", nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectEventsOfEmployee("E01", nullptr, 0, -1, nullptr, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEventsOfEmployeeUntilExcept("E01", nullptr, 0, -1, &to, 0); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEventsOfEmployeeBefore(reference, "E01", 2, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEventsOfEmployeeAfter(reference, "E01", 2, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEventsAfter(reference, 2, nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    // The counts and the "until" reads need their count and their bound.
    int count = 0;
    std::vector<AttendanceEvent> events;
    // Unlike the reads above, a null count or bound here gives VKR_DB_FAILED.
    QCOMPARE(codeOf([] { countEventsOfEmployee("E01", nullptr, nullptr, nullptr); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { countEventsOfEmployeeUntilExcept("E01", &count, nullptr, 0); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { selectEventsOfEmployeeUntilExcept("E01", &events, 0, -1, nullptr, 0); }),
             unsigned(VKR_DB_FAILED));
    // None of the failed calls left a row behind.
    QCOMPARE(rowCount(), 0);
}

// Runs every private slot under a QCoreApplication. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(EventStorageTest)
#include "tst_eventstorage.moc"
