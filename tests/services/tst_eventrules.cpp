/*
 * Drives the event rules behind eventDB through a table of cases. Each row stores events, builds
 * the events handed to one operation and the stored events they replace, then runs that operation.
 * The row then compares the exact result code and how many rows the Events table gained. Event
 * texts become AttendanceEvent values through storeEventTexts and parseEventTexts, and
 * runOperation maps the operation name onto the eventDB call. A second table checks that check-ins
 * stamped from a fixed wall clock around a clock change are ordered and stored by instant.
 * nullArguments checks that each rule refuses missing input without writing a row.
 */
#include <QTest>

#include <optional>
#include <vector>

#include "clockchangecheckins.h"
#include "codeof.h"
#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "eventtexts.h"
#include "fixedwallclock.h"
#include "rawsql.h"
#include "scopedtimezone.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"

namespace {

using Events = std::vector<std::optional<AttendanceEvent>>;

// Gives the address of the event in a slot, or null when the index is past the end or the slot
// holds no event, so a missing side of a pair reaches the rules as a null pointer; index 1 of a
// one-event list yields null.
AttendanceEvent *pointerTo(Events &events, std::size_t index)
{
    return index < events.size() && events[index] ? &*events[index] : nullptr;
}

// Builds an EventPair from the first two slots: one event gives a null second, an empty list two
// nulls. The pointers point into events, so that list must outlive the pair.
EventPair pairOf(Events &events)
{
    EventPair pair;
    pair.first = pointerTo(events, 0);
    pair.second = pointerTo(events, 1);
    return pair;
}

// Adds the events one by one and stops at the first refusal.
template <class Add>
unsigned addInTurn(Events &events, Add add)
{
    for (std::optional<AttendanceEvent> &event : events) {
        // codeOf runs the call and hands back its result code; the first code other than VKR_OK is
        // returned at once, so the events after a refusal are never offered.
        const unsigned code = codeOf([&] { add(&*event); });
        if (code != VKR_OK)
            return code;
    }
    return VKR_OK;
}

// Dispatches on the operation name; events and old are reached only through pointers, so both
// lists must stay alive until the call returns.
unsigned runOperation(const QString &operation, Events &events, Events &old)
{
    // first is null when events is empty or its first slot holds nothing; checkNeighbours reads
    // its EmployeeID, so rows for that operation must give a first event.
    AttendanceEvent *first = pointerTo(events, 0);
    if (operation == "addLast")
        return addInTurn(events, [](AttendanceEvent *e) { eventDB->addEventCheckingLast(e); });
    if (operation == "addNeighbours")
        return addInTurn(events, [](AttendanceEvent *e) { eventDB->addEventCheckingNeighbours(e); });
    if (operation == "checkNeighbours")
        return codeOf([&] { eventDB->checkEventNeighbours(first->EmployeeID, first); });
    if (operation == "validateNew") {
        EventPair pair = pairOf(events);
        // One slot goes to validateNewEvent, two to validateNewEvents, so "-, OUT 10:00" takes the
        // pair path with a null first.
        if (events.size() == 1)
            return codeOf([&] { eventDB->validateNewEvent("E1", first); });
        return codeOf([&] { eventDB->validateNewEvents("E1", &pair); });
    }
    // Built before the last two operations because both validateEdited and pairNeighbours need the
    // old pair.
    EventPair oldPair = pairOf(old);
    if (operation == "validateEdited") {
        EventPair newPair = pairOf(events);
        return codeOf([&] { eventDB->validateEditedEvents("E1", &oldPair, &newPair); });
    }
    if (operation == "pairNeighbours")
        return codeOf([&] { eventDB->checkPairNeighbours("E1", first, &oldPair); });
    // qFatal does not return, so no return value is needed after it.
    qFatal("unknown operation %s", qPrintable(operation));
}

} // namespace

// init opens a fresh TestDatabase before every data row and cleanup deletes it, so each row starts
// with an empty Events table and the count check in rules can add stored and added directly.
class EventRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rules_data();
    void rules();
    void nullArguments();
    void checkInsOrderedByInstant_data();
    void checkInsOrderedByInstant();

private:
    // Owned from init to cleanup and null outside a test.
    TestDatabase *m_db = nullptr;
};

void EventRulesTest::initTestCase()
{
    // The mode is set once for the whole run, since init leaves it alone.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void EventRulesTest::init()
{
    m_db = new TestDatabase;
    // When init fails QTest skips the row, so no rule runs against a database that did not open.
    QVERIFY(m_db->isValid());
}

void EventRulesTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void EventRulesTest::rules_data()
{
    // stored: events in the database first; old: the stored events before an
    // edit ("#k" is stored event k); events: the events given to the
    // operation; added: rows the operation stores.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("events");
    // Compared exactly with what runOperation returns; rows that pass expect 0.
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<int>("added");

    const QString pair = "IN 08:00, OUT 12:00";
    // As stored events, twoPairs gives #0 IN 08:00, #1 OUT 12:00, #2 IN 13:00 and #3 OUT 17:00,
    // the numbering the edit rows below rely on.
    const QString twoPairs = "IN 08:00, OUT 12:00, IN 13:00, OUT 17:00";

    // Check-in against the last event.
    QTest::newRow("no events: a first OUT passes") << "" << "" << "addLast" << "OUT 08:00" << 0u << 1;
    QTest::newRow("IN after IN") << "IN 08:00" << "" << "addLast" << "IN 12:00" << 1281u << 0;
    QTest::newRow("OUT in the last event's second") << "IN 08:00" << "" << "addLast" << "OUT 08:00:00" << 1285u << 0;
    QTest::newRow("OUT a second before the last") << "IN 08:00" << "" << "addLast" << "OUT 07:59:59" << 1285u << 0;
    // The boundary is one second: an OUT at the last event's second or earlier is refused, one
    // second later it passes.
    QTest::newRow("OUT a second after the last") << "IN 08:00" << "" << "addLast" << "OUT 08:00:01" << 0u << 1;
    QTest::newRow("earlier IN refused for its type") << "IN 08:00" << "" << "addLast" << "IN 07:00" << 1281u << 0;
    // The stored IN lies a day later, so the OUT at 09:00 is before it and is refused with the
    // same code as the OUT a second too early.
    QTest::newRow("a last event on a later day counts") << "IN +1 08:00" << "" << "addLast" << "OUT 09:00" << 1285u << 0;
    QTest::newRow("inside a pair: last event first") << pair << "" << "addLast" << "IN 10:00" << 1285u << 0;
    // All four events pass in turn, each checked against the one added before it, so four rows are
    // added.
    QTest::newRow("a day of check-ins") << "" << "" << "addLast" << twoPairs << 0u << 4;
    // E2's events are not E1's last event, so E1's IN passes at E2's OUT second.
    QTest::newRow("same second, other employee") << "E2 IN 08:00, E2 OUT 12:00" << "" << "addLast" << "IN 12:00"
                                                  << 0u << 1;

    // Adding against the neighbours only.
    QTest::newRow("neighbours: inside a pair") << pair << "" << "addNeighbours" << "IN 10:00" << 1280u << 0;
    QTest::newRow("neighbours: at the OUT's second") << pair << "" << "addNeighbours" << "IN 12:00:00" << 1283u << 0;
    // At a stored second both types are refused with the same code.
    QTest::newRow("neighbours: other type, same second") << pair << "" << "addNeighbours" << "OUT 08:00" << 1283u << 0;
    QTest::newRow("neighbours: before the pair") << pair << "" << "addNeighbours" << "OUT 07:00" << 0u << 1;
    // Each event of the new pair is checked and added on its own, giving added 2.
    QTest::newRow("neighbours: a pair after a pair") << pair << "" << "addNeighbours" << "IN 13:00, OUT 17:00" << 0u
                                                     << 2;
    // Checked one at a time, a pair that surrounds a stored pair passes here, while validateNew
    // refuses the same layout below.
    QTest::newRow("neighbours: a pair around a pair") << "IN 10:00, OUT 11:00" << "" << "addNeighbours"
                                                      << "IN 09:00, OUT 12:00" << 0u << 2;

    // The neighbour rule leaves out the event's own row by its Hash only.
    QTest::newRow("own row by Hash") << pair << "" << "checkNeighbours" << "#1 OUT 12:00" << 0u << 0;
    // A copy of stored OUT 12:00 without a Hash collides with its own row.
    QTest::newRow("empty Hash leaves out nothing") << pair << "" << "checkNeighbours" << "OUT 12:00" << 1283u << 0;
    QTest::newRow("empty Hash inside a pair") << pair << "" << "checkNeighbours" << "IN 10:00" << 1280u << 0;

    // New events, one or a pair.
    QTest::newRow("pair: OUT in the IN's second") << "" << "" << "validateNew" << "IN 08:00, OUT 08:00" << 1281u << 0;
    QTest::newRow("pair: 86,400 s") << "" << "" << "validateNew" << "IN 08:00, OUT +1 08:00" << 0u << 0;
    // 86,400 s is exactly one day and passes; one second more is refused, so the longest pair is a
    // day.
    QTest::newRow("pair: 86,401 s") << "" << "" << "validateNew" << "IN 08:00, OUT +1 08:00:01" << 1282u << 0;
    QTest::newRow("pair: one second") << "" << "" << "validateNew" << "IN 08:00:00, OUT 08:00:01" << 0u << 0;
    QTest::newRow("pair: other employee between") << "E2 IN 12:00" << "" << "validateNew" << "IN 08:00, OUT 17:00"
                                                  << 0u << 0;
    QTest::newRow("pair: event between") << "OUT 12:00" << "" << "validateNew" << "IN 08:00, OUT 17:00" << 1280u
                                         << 0;
    QTest::newRow("pair: around a stored pair") << "IN 10:00, OUT 11:00" << "" << "validateNew"
                                                << "IN 09:00, OUT 12:00" << 1280u << 0;
    QTest::newRow("pair: stored event at its IN") << "IN 08:00" << "" << "validateNew" << "IN 08:00, OUT 17:00"
                                                  << 1283u << 0;
    // An OUT-then-IN pair and a pair with neither event give code 2, while two INs get past that
    // and are refused with the code a zero-length pair gets.
    QTest::newRow("pair: OUT then IN") << "" << "" << "validateNew" << "OUT 08:00, IN 17:00" << 2u << 0;
    QTest::newRow("pair: two INs go on to the span") << "" << "" << "validateNew" << "IN 12:00, IN 08:00" << 1281u
                                                     << 0;
    QTest::newRow("pair: neither event") << "" << "" << "validateNew" << "-, -" << 2u << 0;
    QTest::newRow("single inside a pair") << pair << "" << "validateNew" << "IN 10:00" << 1280u << 0;
    QTest::newRow("only an OUT inside a pair") << pair << "" << "validateNew" << "-, OUT 10:00" << 1280u << 0;

    // Edited events: copies of stored ones with new times.
    QTest::newRow("edit: pair shrunk") << twoPairs << "#2, #3" << "validateEdited" << "#2 IN 13:30, #3 OUT 16:00"
                                       << 0u << 0;
    // The stored IN at 13:00 now lies between 12:30 and 17:00, yet it passes because that event is
    // the one being edited.
    QTest::newRow("edit: pair moved over its own IN") << twoPairs << "#2, #3" << "validateEdited"
                                                      << "#2 IN 12:30, #3 OUT 17:00" << 0u << 0;
    // From 10:00 the pair takes in #1, the OUT at 12:00 of the first pair, so it is refused.
    QTest::newRow("edit: pair moved over another") << twoPairs << "#2, #3" << "validateEdited"
                                                   << "#2 IN 10:00, #3 OUT 17:00" << 1280u << 0;
    // From 13:00 to 13:00:01 the next day is 86,401 s, one over the limit.
    QTest::newRow("edit: pair too long") << twoPairs << "#2, #3" << "validateEdited"
                                         << "#2 IN 13:00, #3 OUT +1 13:00:01" << 1282u << 0;
    QTest::newRow("edit: pair turned round") << twoPairs << "#2, #3" << "validateEdited"
                                             << "#2 IN 17:00, #3 OUT 13:00" << 1281u << 0;
    QTest::newRow("edit: OUT moved within its pair") << twoPairs << "#3, -" << "validateEdited" << "#3 OUT 16:00, -"
                                                     << 0u << 0;
    QTest::newRow("edit: type changed") << twoPairs << "#2, -" << "validateEdited" << "#2 OUT 13:00, -" << 2u << 0;
    // 12:00 is the second of stored #1, so the edit collides with it.
    QTest::newRow("edit: onto a stored second") << twoPairs << "#2, -" << "validateEdited" << "#2 IN 12:00, -"
                                                << 1283u << 0;
    QTest::newRow("edit: without its Hash") << twoPairs << "#3, -" << "validateEdited" << "OUT 16:00, -" << 0u << 0;
    // #2 moved from 13:00 to 10:00 lands between #0 and #1, inside the first pair.
    QTest::newRow("edit: IN moved into an earlier pair") << twoPairs << "#2, -" << "validateEdited"
                                                         << "#2 IN 10:00, -" << 1u << 0;
    QTest::newRow("edit: OUT moved into an earlier pair") << twoPairs << "#3, -" << "validateEdited"
                                                          << "#3 OUT 10:00, -" << 1u << 0;
    // #0 moved from 08:00 to 14:00 lands inside the second pair.
    QTest::newRow("edit: IN moved into a later pair") << twoPairs << "#0, -" << "validateEdited"
                                                      << "#0 IN 14:00, -" << 1u << 0;
    // Only #0 is old, but the new pair also carries #1; between 07:00 and 12:00 lies only the IN
    // being edited, so it passes.
    QTest::newRow("edit: no old OUT, own IN between") << pair << "#0, -" << "validateEdited"
                                                      << "#0 IN 07:00, #1 OUT 12:00" << 0u << 0;
    // The extra stored OUT 07:30 becomes #2 and lies between the new IN and OUT, so the same edit
    // is refused.
    QTest::newRow("edit: no old OUT, other event between") << pair + ", OUT 07:30" << "#0, -" << "validateEdited"
                                                           << "#0 IN 07:00, #1 OUT 12:00" << 1280u << 0;

    // The pair-neighbour rule on its own.
    QTest::newRow("pair neighbours: within the old place") << twoPairs << "#3, -" << "pairNeighbours"
                                                           << "OUT 16:00" << 0u << 0;
    // With old pair #2, #3 the last stored event is #3 at 17:00, and an IN at 18:00 lies beyond
    // it.
    QTest::newRow("pair neighbours: past the last event") << twoPairs << "#2, #3" << "pairNeighbours"
                                                          << "IN 18:00" << 1u << 0;
    // 12:00 is #1, the event just outside the old pair, so landing on its second is refused too.
    QTest::newRow("pair neighbours: at the outer event") << twoPairs << "#2, #3" << "pairNeighbours"
                                                         << "IN 12:00" << 1u << 0;
}

void EventRulesTest::rules()
{
    QFETCH(QString, stored);
    QFETCH(QString, old);
    QFETCH(QString, operation);
    QFETCH(QString, events);
    QFETCH(unsigned, code);
    QFETCH(int, added);
    // Every row is read in Bangkok time, so the local times in the texts fall at instants of that
    // zone.
    ScopedTimeZone zone("Asia/Bangkok");

    // Stored rows are written first; parseEventTexts then resolves "#k" in the given and old texts
    // against the returned list.
    const std::vector<AttendanceEvent> storedEvents = storeEventTexts(stored);
    Events given = parseEventTexts(events, storedEvents);
    Events oldEvents = parseEventTexts(old, storedEvents);

    QCOMPARE(runOperation(operation, given, oldEvents), code);
    // The count catches an operation that stores when it should only check, and an add that does
    // not stop at its first refusal.
    QCOMPARE(intOf("select count(*) from Events"), int(storedEvents.size()) + added);
}

void EventRulesTest::checkInsOrderedByInstant_data()
{
    // A stored IN and the OUT checked against it, both stamped from the wall
    // clock at instants given in UTC.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<unsigned>("code");
    // Every shared clock-change row expects the OUT to pass.
    for (const ClockChangeCheckIn &row : clockChangeCheckIns())
        QTest::newRow(row.name) << row.zone << row.in << row.out << 0u;
    // 02:13 winter time, then 02:28 summer time: a later reading of an
    // earlier instant.
    const QDateTime winter(QDate(2026, 10, 25), QTime(1, 13), Qt::UTC);
    const QDateTime summer(QDate(2026, 10, 25), QTime(0, 28), Qt::UTC);
    // The OUT is 45 minutes earlier in UTC though its local reading is 15 minutes later, so it
    // must be refused.
    QTest::newRow("Berlin, OUT reads later, is earlier") << QByteArray("Europe/Berlin") << winter << summer
                                                         << 1285u;
}

// The check-in rule compares the instants of the events, and each is stored
// as the UTC of its instant, whatever the clock showed around a change.
void EventRulesTest::checkInsOrderedByInstant()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(unsigned, code);
    ScopedTimeZone scoped(zone.constData());
    // The clock is set to in before the first stamp and moved to out before the second, so each
    // EventTime is the zone's reading of that instant.
    FixedWallClock clock(in);
    // stamped reads the clock when it is called, so the order of stamped calls and clock.set
    // decides each event's time.
    const auto stamped = [](int type) {
        AttendanceEvent event;
        event.EmployeeID = "E1";
        event.EventTime = currentLocalTm();
        event.EventType = type;
        event.EmployeeName = "Name";
        event.DeptName = "Dept";
        return event;
    };

    AttendanceEvent first = stamped(VKR_EVENT_IN);
    // The IN must be stored for the OUT to have a last event to be checked against.
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingLast(&first); }), unsigned(VKR_OK));
    clock.set(out);
    AttendanceEvent second = stamped(VKR_EVENT_OUT);
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingLast(&second); }), code);

    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Stored times are the UTC text of each instant, with IN written as 0 and OUT as 1; for a
    // refused OUT only the IN remains.
    std::string expected = in.toString(format).toStdString() + "/0";
    if (code == VKR_OK)
        expected += "," + out.toString(format).toStdString() + "/1";
    // The subquery orders rows by EventTime, so group_concat joins them in time order and the text
    // can be compared.
    const std::string stored =
        textOf("select group_concat(EventTime || '/' || EventType) from (select * from Events order by EventTime)");
    QCOMPARE(QString::fromStdString(stored), QString::fromStdString(expected));
}

// Each rule must answer missing input with VKR_INVALID_PARAMETER, and the final count shows none
// of them wrote a row.
void EventRulesTest::nullArguments()
{
    AttendanceEvent event;
    event.EmployeeID = "E1";
    EventPair empty;
    EventPair single;
    single.first = &event;
    const unsigned invalid = VKR_INVALID_PARAMETER;
    QCOMPARE(codeOf([] { eventDB->checkAgainstLastEvent(nullptr); }), invalid);
    QCOMPARE(codeOf([] { eventDB->addEventCheckingLast(nullptr); }), invalid);
    QCOMPARE(codeOf([] { eventDB->addEventCheckingNeighbours(nullptr); }), invalid);
    QCOMPARE(codeOf([] { eventDB->checkEventNeighbours("E1", nullptr); }), invalid);
    QCOMPARE(codeOf([] { eventDB->validateNewEvents("E1", nullptr); }), invalid);
    // A new pair with no event is refused even though the old pair has one.
    QCOMPARE(codeOf([&] { eventDB->validateEditedEvents("E1", &single, &empty); }), invalid);
    // An edit needs the stored event it started from.
    QCOMPARE(codeOf([&] { eventDB->validateEditedEvents("E1", &empty, &single); }), invalid);
    // An empty old pair is refused as well.
    QCOMPARE(codeOf([&] { eventDB->checkPairNeighbours("E1", &event, &empty); }), invalid);
    QCOMPARE(codeOf([&] { eventDB->checkPairSpan(&event, nullptr); }), invalid);
    QCOMPARE(codeOf([&] { eventDB->checkNoEventsBetween(nullptr, &event); }), invalid);
    // A pair with only a first event on both sides is refused.
    QCOMPARE(codeOf([&] { eventDB->checkEditedPairSpan(&single, &single); }), invalid);
    QCOMPARE(intOf("select count(*) from Events"), 0);
}

// Runs the slots without a GUI application; the .moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(EventRulesTest)
#include "tst_eventrules.moc"
