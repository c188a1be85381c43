/*
 * Tests matchEventsToShifts, which pairs an employee's stored IN and OUT events with assigned
 * shifts and fills shift fields, rounded times and coefficients into MatchedEvent rows; it also
 * tests the index check of fillShiftColumns. Each test gets a fresh TestDatabase holding employees
 * E1 and E2. It stores shifts, weekday assignments and events through the schedulefixtures
 * helpers, then matches them with match. Zones are set per case, so that matching is checked east
 * and west of UTC and across a clock change.
 */
#include <string>
#include <vector>

#include <QTest>

#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/eventmatching.h"
#include "services/matchedevent.h"
#include "testdatabase.h"

namespace {

// Qt counts Monday as weekday 1, the value the assignments below use for this day.
const QDate monday(2023, 3, 6);

// Matches over the whole month that holds monday, so every event in these tests lies inside the
// range.
std::vector<MatchedEvent> match(const std::vector<AttendanceEvent> &events, const std::string &employeeId)
{
    std::vector<MatchedEvent> out;
    matchEventsToShifts(events, employeeId, out, makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59));
    return out;
}

} // namespace

class EventMatchingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dayShiftOnItsWeekdayOnly();
    void nightShift_data();
    void nightShift();
    void leadingOutIsLeftOut();
    void outOutsideTheAnchoredWindowUnmatchesBoth();
    void outWithoutCandidatesClosesTheIn();
    void eveningShiftWindowPastMidnight();
    void overlappingShifts();
    void emptyListLeavesOutAlone();
    void fillShiftColumnsChecksTheIndex();

private:
    TestDatabase *m_db = nullptr;
};

// Both employees exist before any case stores assignments or events for them.
void EventMatchingTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    for (const char *id : {"E1", "E2"})
        storeEmployee(id);
}

void EventMatchingTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void EventMatchingTest::dayShiftOnItsWeekdayOnly()
{
    ScopedTimeZone zone("Asia/Bangkok");
    // The shift runs 8 to 17 with a window from 7 to 18. Shifts built without the three extra
    // arguments keep RoundedTime equal to EventTime in the other cases.
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}, 30, 5, 15));
    // Weekday 1 assigns Mondays only, which leaves the Tuesday pair unassigned.
    storeAssignment(assignment("E1", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const QDate tuesday = monday.addDays(1);
    const std::vector<AttendanceEvent> events = {
        storeEvent("E1", on(monday, 7, 55), 0), storeEvent("E1", on(monday, 17, 20), 1),
        storeEvent("E1", on(tuesday, 7, 55), 0), storeEvent("E1", on(tuesday, 17, 20), 1)};

    const std::vector<MatchedEvent> out = match(events, "E1");
    QCOMPARE(out.size(), size_t(4));
    for (int i : {0, 1}) {
        QCOMPARE(out[i].ShiftID, day.ID);
        QCOMPARE(out[i].ShiftName, std::string("Day"));
        QCOMPARE(out[i].StartShift.tm_hour, 8);
        QCOMPARE(out[i].EndShift.tm_hour, 17);
        QCOMPARE(out[i].MinOfBreakHours, 6.0);
        QCOMPARE(out[i].BreakHours, 0.5);
        QCOMPARE(out[i].Hash, events[i].Hash);
    }
    // The 07:55 IN rounds to the 08:00 start and the 17:20 OUT to 17:30.
    QCOMPARE(tmText(out[0].RoundedTime), QString("2023-03-06 08:00:00"));
    QCOMPARE(tmText(out[1].RoundedTime), QString("2023-03-06 17:30:00"));
    // Unassigned events stay in the output with ShiftID 0, the name Not Assigned, their own time
    // and coefficient 1.
    for (int i : {2, 3}) {
        QCOMPARE(out[i].ShiftID, 0);
        QCOMPARE(out[i].ShiftName, std::string("Not Assigned"));
        QCOMPARE(tmText(out[i].RoundedTime), tmText(events[i].EventTime));
        QCOMPARE(out[i].Coefficient, 1.0);
    }
}

void EventMatchingTest::nightShift_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("assignedWeekday");
    QTest::addColumn<bool>("matched");
    // Weekday 6 is the Saturday the London row starts on, so its night runs through the hour the
    // clocks skip. The last row assigns Tuesday to a shift that starts Monday night, and both
    // events must stay unmatched because the shift belongs to the day it starts.
    QTest::newRow("assigned, east") << QByteArray("Asia/Bangkok") << monday << 1 << true;
    QTest::newRow("assigned, west") << QByteArray("America/Bogota") << monday << 1 << true;
    QTest::newRow("assigned, the night the clocks go forward")
        << QByteArray("Europe/London") << QDate(2023, 3, 25) << 6 << true;
    QTest::newRow("assigned the next day instead") << QByteArray("Asia/Bangkok") << monday << 2 << false;
}

void EventMatchingTest::nightShift()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(int, assignedWeekday);
    QFETCH(bool, matched);
    ScopedTimeZone scoped(zone.constData());
    // Night shift from 22 to 6 with a window from 21 to 7 the next morning. It is built without
    // the rounding arguments, so matched rows keep their own times.
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    storeAssignment(assignment("E1", night, QDate(2023, 3, 1), QDate(2023, 3, 31), assignedWeekday));
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(day, 21, 50), 0),
                                                 storeEvent("E1", on(day.addDays(1), 6, 10), 1)};
    const std::vector<MatchedEvent> out = match(events, "E1");
    QCOMPARE(out.size(), size_t(2));
    for (const MatchedEvent &row : out) {
        // IN and OUT share one outcome: both are matched to the night shift, or both are left with
        // ID 0.
        QCOMPARE(row.ShiftID, matched ? night.ID : 0);
        QCOMPARE(tmText(row.RoundedTime), tmText(row.EventTime));
    }
}

void EventMatchingTest::leadingOutIsLeftOut()
{
    ScopedTimeZone zone("America/Bogota");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    storeAssignment(assignment("E1", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    // The 06:00 OUT comes before any IN, so it is dropped from the output rather than kept as
    // unassigned; the pair after it matches as usual.
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 6, 0), 1),
                                                 storeEvent("E1", on(monday, 7, 55), 0),
                                                 storeEvent("E1", on(monday, 17, 20), 1)};
    const std::vector<MatchedEvent> out = match(events, "E1");
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(out[0].Hash, events[1].Hash);
    QCOMPARE(out[0].ShiftID, day.ID);
    QCOMPARE(out[1].Hash, events[2].Hash);
    QCOMPARE(out[1].ShiftID, day.ID);
}

void EventMatchingTest::outOutsideTheAnchoredWindowUnmatchesBoth()
{
    ScopedTimeZone zone("Asia/Bangkok");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}, 30, 5, 15));
    storeAssignment(assignment("E1", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    // Tuesday is assigned too, so the Tuesday OUT is not unmatched for want of a shift.
    storeAssignment(assignment("E1", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 2));
    // A forgotten check-out: the next morning's OUT has the same shift but
    // lies outside the Monday window.
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 7, 55), 0),
                                                 storeEvent("E1", on(monday.addDays(1), 8, 30), 1)};
    const std::vector<MatchedEvent> out = match(events, "E1");
    QCOMPARE(out.size(), size_t(2));
    // The Monday IN loses its shift as well, and neither event is rounded.
    for (const MatchedEvent &row : out) {
        QCOMPARE(row.ShiftID, 0);
        QCOMPARE(tmText(row.RoundedTime), tmText(row.EventTime));
    }
}

void EventMatchingTest::outWithoutCandidatesClosesTheIn()
{
    ScopedTimeZone zone("Europe/London");
    // A round-the-clock shift counts the next morning's OUT for the next
    // day, where nothing is assigned; it still closes the IN inside the
    // IN's window.
    const Shift allDay = storeShift(makeShift("All day", {22, 22, 21, 7}, 30, 5, 15));
    storeAssignment(assignment("E1", allDay, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 21, 50), 0),
                                                 storeEvent("E1", on(monday.addDays(1), 6, 20), 1)};
    const std::vector<MatchedEvent> out = match(events, "E1");
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(out[0].ShiftID, allDay.ID);
    QCOMPARE(out[1].ShiftID, allDay.ID);
    // The 06:20 OUT is matched and rounded to 06:30, although its own day has no assignment.
    QCOMPARE(tmText(out[1].RoundedTime), QString("2023-03-07 06:30:00"));
}

void EventMatchingTest::eveningShiftWindowPastMidnight()
{
    ScopedTimeZone zone("America/Bogota");
    // The window closes after midnight: the Monday shift takes the Monday
    // afternoon IN and the OUT after midnight.
    const Shift evening = storeShift(makeShift("Evening", {14, 23, 13, 1}, 30, 5, 15));
    storeAssignment(assignment("E1", evening, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 14, 0), 0),
                                                 storeEvent("E1", on(monday.addDays(1), 0, 40), 1),
                                                 storeEvent("E1", on(monday.addDays(1), 14, 0), 0)};
    const std::vector<MatchedEvent> out = match(events, "E1");
    QCOMPARE(out.size(), size_t(3));
    QCOMPARE(out[0].ShiftID, evening.ID);
    QCOMPARE(out[1].ShiftID, evening.ID);
    // The window runs from 13:00 to 01:00 the next day, and the 00:40 OUT rounds to 00:30.
    QCOMPARE(tmText(out[1].RoundedTime), QString("2023-03-07 00:30:00"));
    QCOMPARE(out[2].ShiftID, 0); // Tuesday is not assigned
}

void EventMatchingTest::overlappingShifts()
{
    ScopedTimeZone zone("Asia/Bangkok");
    // The Early window is 7 to 17 and the Late one 9 to 19, so they overlap from 9 to 17.
    const Shift early = storeShift(makeShift("Early", {8, 16, 7, 17}));
    const Shift late = storeShift(makeShift("Late", {10, 18, 9, 19}));
    for (const char *id : {"E1", "E2"}) {
        storeAssignment(assignment(id, early, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
        storeAssignment(assignment(id, late, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    }
    // In both windows, an IN takes the later-opening shift.
    std::vector<MatchedEvent> out = match({storeEvent("E1", on(monday, 9, 30), 0)}, "E1");
    QCOMPARE(out.front().ShiftID, late.ID);

    // An OUT that is the first event after the later window opened keeps
    // the earlier shift, with its IN.
    const std::vector<AttendanceEvent> events = {storeEvent("E2", on(monday, 7, 30), 0),
                                                 storeEvent("E2", on(monday, 16, 30), 1)};
    // The 07:30 IN lies only inside the Early window; the 16:30 OUT lies inside both and follows
    // that IN.
    out = match(events, "E2");
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(out[0].ShiftID, early.ID);
    QCOMPARE(out[1].ShiftID, early.ID);
}

void EventMatchingTest::emptyListLeavesOutAlone()
{
    // The output starts with two rows and a marker in the second, so an empty event list must
    // neither clear nor append.
    std::vector<MatchedEvent> out(2);
    out[1].ShiftID = 9;
    matchEventsToShifts({}, "E1", out, makeTm(2023, 3, 1), makeTm(2023, 3, 31));
    QCOMPARE(out.size(), size_t(2));
    QCOMPARE(out[1].ShiftID, 9);
}

void EventMatchingTest::fillShiftColumnsChecksTheIndex()
{
    std::vector<MatchedEvent> rows(1);
    // With one row, index 1 is past the end and -1 is before the start. Both must throw RetExcept,
    // so the valid indexes run from 0 to size minus one.
    QVERIFY_THROWS_EXCEPTION(RetExcept, fillShiftColumns(rows, 1, Shift(), makeTm(2023, 3, 6), 0));
    QVERIFY_THROWS_EXCEPTION(RetExcept, fillShiftColumns(rows, -1, Shift(), makeTm(2023, 3, 6), 0));
}

QTEST_GUILESS_MAIN(EventMatchingTest)
#include "tst_eventmatching.moc"
