/*
 * Exercises the event service behind eventDB against a fresh TestDatabase made in init and deleted
 * in cleanup, with the program in server mode. Events are built from short texts by
 * parseEventTexts or stored with storeEventTexts. They are read back through the service, through
 * raw SQL with textOf and intOf, or through the result code codeOf reports for a call.
 * ScopedTimeZone fixes the local zone wherever a case depends on the step between local time and
 * the UTC the rows hold.
 */
#include <QTest>

#include <string>
#include <vector>

#include "codeof.h"
#include "core/attendanceevent.h"
#include "core/hash.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "eventtexts.h"
#include "rawsql.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/datainterfaces.h"
#include "services/eventmatching.h"
#include "services/exceptiondays.h"
#include "testdatabase.h"
#include "tmfields.h"

namespace {

// Returns what hashString writes into digest for text with an empty second argument, so an
// expected Hash can be written as the text it is computed from.
std::string sha256(const std::string &text)
{
    std::string digest;
    hashString(text, std::string(), digest);
    return digest;
}

// Gives local time on eventTextDay, moved by days. The time must be exactly hh:mm:ss, since
// QTime::fromString with a format gives an invalid time for a text such as "12:00".
struct tm at(const QString &time, int days = 0)
{
    return qDateTimeToTm(QDateTime(eventTextDay.addDays(days), QTime::fromString(time, "hh:mm:ss")));
}

} // namespace

class EventManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storesUtcAndHashesLocalTime();
    void paging_data();
    void paging();
    void exceptLeavesOutOneEvent();
    void lookups_data();
    void lookups();
    void eventsFromEveryEmployee();
    void refusals();
    void matchingSlotsForward();

private:
    // Recreated by init before every test function and data row, so no case sees rows left by
    // another.
    TestDatabase *m_db = nullptr;
};

// Server mode is set once for the whole run; refusals expects takePendingEvent to answer
// VKR_NOT_AVAILABLE_IN_SERVER under it.
void EventManagerTest::initTestCase()
{
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
}

void EventManagerTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void EventManagerTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void EventManagerTest::storesUtcAndHashesLocalTime()
{
    ScopedTimeZone zone("Asia/Bangkok");
    AttendanceEvent checkIn = parseEventTexts("M12 IN 08:05:09").front().value();
    eventDB->addEventCheckingLast(&checkIn);
    QVERIFY(checkIn.ID > 0);
    QCOMPARE(tmText(checkIn.EventTime), QString("2014-05-01 08:05:09"));
    // The hash input is the local time written with slashes, then the IN type 0, the employee ID
    // and a trailing 0; it uses the local time, not the stored UTC one.
    QCOMPARE(checkIn.Hash, sha256("2014/05/01 08:05:090M120"));
    // Bangkok is UTC+7, so the local 08:05:09 check-in is stored as 01:05:09. Appending '' makes
    // SQLite hand back the stored value as text.
    const std::string row = "select EventTime || '' from Events where ID = " + std::to_string(checkIn.ID);
    QCOMPARE(textOf(row), std::string("2014-05-01 01:05:09"));

    AttendanceEvent byHand = parseEventTexts("M12 OUT 17:00").front().value();
    eventDB->addEvent(&byHand);
    // A plain addEvent must also write to the row the Hash it leaves on the event.
    QCOMPARE(textOf("select Hash from Events where ID = " + std::to_string(byHand.ID)), byHand.Hash);

    // The edit finds the row by the Hash it carries, then hashes anew and
    // marks the event edited.
    const std::string oldHash = checkIn.Hash;
    checkIn.EventTime = at("08:30:00");
    eventDB->updateEvent(&checkIn);
    QCOMPARE(checkIn.Hash, sha256("2014/05/01 08:30:000M120"));
    QCOMPARE(textOf(row), std::string("2014-05-01 01:30:00"));
    QCOMPARE(intOf("select IsEdited from Events where ID = " + std::to_string(checkIn.ID)), 1);
    // No row keeps the old Hash: the edit rewrote the row rather than adding one.
    QCOMPARE(intOf("select count(*) from Events where Hash = '" + oldHash + "'"), 0);
}

// Rows run over the 45 events stored in paging, one hour apart from 06:00. Page 2 of size 20
// starts at index 40 and holds only 40 to 44, which is five events. Page 3 would start at 60, past
// the end, so it is empty; size -1 returns all.
void EventManagerTest::paging_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<int>("count");

    QTest::newRow("first page") << 0 << 20 << 0 << 20;
    QTest::newRow("page 2 of 20: the 41st on") << 2 << 20 << 40 << 5;
    QTest::newRow("past the end") << 3 << 20 << 0 << 0;
    QTest::newRow("all") << 0 << -1 << 0 << 45;
}

void EventManagerTest::paging()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, firstIndex);
    QFETCH(int, count);
    ScopedTimeZone zone("Asia/Bangkok");
    // Alternating IN and OUT at rising times lets every addEventCheckingLast store, so all 45 rows
    // exist. Event i lies at 06:00 plus i hours, which runs to 02:00 two days later.
    for (int i = 0; i < 45; ++i) {
        AttendanceEvent event = parseEventTexts(i % 2 ? "OUT 06:00" : "IN 06:00").front().value();
        event.EventTime = addSecsToTm(event.EventTime, 3600 * i);
        eventDB->addEventCheckingLast(&event);
    }

    std::vector<AttendanceEvent> events;
    eventDB->getEvents("E1", &events, page, size, nullptr, nullptr);
    QCOMPARE(int(events.size()), count);
    // Page rows must come back in time order, the n-th at 06:00 plus firstIndex+n hours.
    for (int i = 0; i < count; ++i)
        QCOMPARE(tmText(events[std::size_t(i)].EventTime),
                 tmText(addSecsToTm(at("06:00:00"), 3600 * (firstIndex + i))));
    // countEvents ignores paging and reports all 45.
    int total = -1;
    eventDB->countEvents("E1", &total, nullptr, nullptr);
    QCOMPARE(total, 45);
}

void EventManagerTest::exceptLeavesOutOneEvent()
{
    const std::vector<AttendanceEvent> stored = storeEventTexts("IN 08:00, OUT 12:00, IN 13:00, OUT 17:00");
    const tm to = at("13:00:00");
    const tm ignoredFrom = at("12:30:00");
    std::vector<AttendanceEvent> events;
    // The window is 12:30 to 13:00 with the 12:00 OUT excluded, yet 08:00 still comes back. Only
    // the upper bound limits the result here; it includes 13:00, and 17:00 falls after it, leaving
    // 08:00 and 13:00.
    eventDB->getEventsExcept("E1", &events, 0, -1, &ignoredFrom, &to, stored[1].ID);
    QCOMPARE(events.size(), std::size_t(2));
    QCOMPARE(events[1].ID, stored[2].ID);
    int count = -1;
    // countEventsExcept must agree with the list under the same arguments.
    eventDB->countEventsExcept("E1", &count, &ignoredFrom, &to, stored[1].ID);
    QCOMPARE(count, 2);
}

void EventManagerTest::lookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("excluded"); // index of a stored event, -1 none
    QTest::addColumn<QString>("found"); // time of the event found, "" for none

    // E1's stored events are at 08:00, 12:00, 13:00 and 17:00. Previous and next are strict, so a
    // lookup at an event's own time skips it, and previousExcept drops only the event at the given
    // index, 2 being 13:00.
    QTest::newRow("previous: strictly before") << "previous" << "12:00:00" << -1 << "08:00:00";
    QTest::newRow("previous: a second later") << "previous" << "12:00:01" << -1 << "12:00:00";
    QTest::newRow("previous: none") << "previous" << "08:00:00" << -1 << "";
    QTest::newRow("previous except") << "previousExcept" << "13:00:01" << 2 << "12:00:00";
    QTest::newRow("previous except nothing") << "previousExcept" << "13:00:01" << -1 << "13:00:00";
    QTest::newRow("next: strictly after") << "next" << "12:00:00" << -1 << "13:00:00";
    QTest::newRow("next: a second earlier") << "next" << "12:59:59" << -1 << "13:00:00";
    QTest::newRow("next: none") << "next" << "17:00:00" << -1 << "";
}

void EventManagerTest::lookups()
{
    QFETCH(QString, lookup);
    QFETCH(QString, time);
    QFETCH(int, excluded);
    QFETCH(QString, found);
    ScopedTimeZone zone("America/Bogota");
    // E2's events at 07:59 and 12:30 sit just before E1's first event and between 12:00 and 13:00.
    // A lookup that ignored the employee would return them in the none and next rows.
    const std::vector<AttendanceEvent> stored =
        storeEventTexts("IN 08:00, OUT 12:00, IN 13:00, OUT 17:00, E2 IN 12:30, E2 OUT 07:59");

    // Preset fields show whether a lookup that finds nothing leaves the output as it was.
    AttendanceEvent out;
    out.EmployeeID = "untouched";
    // -1 as the excluded ID matches no stored event.
    const int excludedId = excluded >= 0 ? stored[std::size_t(excluded)].ID : -1;
    if (lookup == "previous")
        eventDB->getPreviousEvent("E1", &out, at(time));
    else if (lookup == "previousExcept")
        eventDB->getPreviousEventExcept("E1", &out, at(time), excludedId);
    else
        eventDB->getNextEvent("E1", &out, at(time));

    if (found.isEmpty()) {
        QCOMPARE(out.EmployeeID, std::string("untouched"));
        QCOMPARE(out.ID, 0);
    } else {
        QCOMPARE(out.EmployeeID, std::string("E1"));
        QCOMPARE(tmText(out.EventTime), tmText(at(found)));
        QVERIFY(!out.Hash.empty());
    }
}

void EventManagerTest::eventsFromEveryEmployee()
{
    // E3's OUT one second before 12:00 and E1's 08:00 lie before the start. The start is
    // inclusive, so 12:00, E2's 12:30 and 13:00 come back in time order across employees.
    storeEventTexts("E2 IN 12:30, IN 08:00, OUT 12:00, E3 OUT 11:59:59, IN 13:00");
    std::vector<AttendanceEvent> events;
    eventDB->getEventsFrom(at("12:00:00"), 10, &events);
    QCOMPARE(events.size(), std::size_t(3));
    QCOMPARE(tmText(events[0].EventTime), tmText(at("12:00:00")));
    QCOMPARE(events[1].EmployeeID, std::string("E2"));
    QCOMPARE(tmText(events[2].EventTime), tmText(at("13:00:00")));
    events.clear();
    // The second argument caps the number of rows returned.
    eventDB->getEventsFrom(at("12:00:00"), 1, &events);
    QCOMPARE(events.size(), std::size_t(1));
}

void EventManagerTest::refusals()
{
    // Every call below must be refused before anything is written, which the final count checks.
    AttendanceEvent event = parseEventTexts("IN 08:00").front().value();
    AttendanceEvent anonymous = event;
    anonymous.EmployeeID.clear();
    std::vector<AttendanceEvent> events;
    const tm time = at("08:00:00");
    QCOMPARE(codeOf([&] { eventDB->takePendingEvent("any", &event); }), unsigned(VKR_NOT_AVAILABLE_IN_SERVER));
    QCOMPARE(codeOf([] { eventDB->addEvent(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { eventDB->addEvent(&anonymous); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([] { eventDB->updateEvent(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { eventDB->getEvents("E1", nullptr, 0, -1, nullptr, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { eventDB->getEvents("", &events, 0, -1, nullptr, nullptr); }),
             unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([&] { eventDB->getEventsExcept("", &events, 0, -1, nullptr, &time, 0); }),
             unsigned(VKR_EMPLOYEE_ID_INVALID));
    // Lookups given a null output answer VKR_FAILED, while the other calls here answer
    // VKR_INVALID_PARAMETER for a null pointer.
    QCOMPARE(codeOf([&] { eventDB->getPreviousEvent("E1", nullptr, time); }), unsigned(VKR_FAILED));
    QCOMPARE(codeOf([&] { eventDB->getPreviousEventExcept("E1", nullptr, time, 0); }), unsigned(VKR_FAILED));
    QCOMPARE(codeOf([&] { eventDB->getNextEvent("E1", nullptr, time); }), unsigned(VKR_FAILED));
    QCOMPARE(codeOf([&] { eventDB->getPreviousEvent("", &event, time); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([&] { eventDB->getNextEvent("", &event, time); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(intOf("select count(*) from Events"), 0);
}

void EventManagerTest::matchingSlotsForward()
{
    ScopedTimeZone zone("Asia/Bangkok");
    storeEmployee("E1");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}, 30, 5, 15));
    const QDate first(2014, 4, 1);
    const QDate last(2014, 5, 31);
    // The shift and the Training exception are both assigned on the weekday of eventTextDay, so
    // the first day's events fall under both.
    storeAssignment(assignment("E1", day, first, last, eventTextDay.dayOfWeek()));
    const Exception training = storeKind("Training", 8, 0, 1.0, 1.5, 1, 0);
    insertEmployeeExceptions({absenceAssignment("E1", training, first, last, eventTextDay.dayOfWeek())});
    std::vector<AttendanceEvent> events = storeEventTexts("IN 07:55, OUT 17:20, IN +1 07:55, OUT +1 17:20");
    tm from = makeTm(2014, 5, 1);
    tm to = makeTm(2014, 5, 31, 23, 59, 59);

    std::vector<MatchedEvent> expected;
    // The free functions give the expected rows. The eventDB methods take the same inputs by
    // pointer and must give the same result field for field.
    matchEventsToShifts(events, "E1", expected, from, to);
    std::vector<MatchedEvent> matched;
    eventDB->matchEventsToShifts(&events, "E1", &matched, &from, &to);
    // Exception days are filled into the rows already matched, which is how matched[0] gets the
    // name Training.
    getExceptionDays("E1", expected, from, to);
    eventDB->getExceptionDays("E1", &matched, &from, &to);

    QCOMPARE(matched.size(), expected.size());
    QCOMPARE(matched.size(), std::size_t(4));
    QCOMPARE(matched[0].ShiftID, day.ID);
    QCOMPARE(matched[0].ExceptionName, std::string("Training"));
    for (std::size_t i = 0; i < matched.size(); ++i) {
        QCOMPARE(matched[i].Hash, expected[i].Hash);
        QCOMPARE(matched[i].ShiftID, expected[i].ShiftID);
        QCOMPARE(matched[i].ShiftName, expected[i].ShiftName);
        QCOMPARE(tmText(matched[i].RoundedTime), tmText(expected[i].RoundedTime));
        QCOMPARE(matched[i].ExceptionName, expected[i].ExceptionName);
        QCOMPARE(matched[i].Coefficient, expected[i].Coefficient);
    }
    // A null range bound or a null output is refused with VKR_INVALID_PARAMETER.
    QCOMPARE(codeOf([&] { eventDB->matchEventsToShifts(&events, "E1", &matched, nullptr, &to); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { eventDB->getExceptionDays("E1", nullptr, &from, &to); }),
             unsigned(VKR_INVALID_PARAMETER));
}

QTEST_GUILESS_MAIN(EventManagerTest)
#include "tst_eventmanager.moc"
