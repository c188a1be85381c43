/*
 * Tests the step between stored attendance events and the report: matching events to shifts and
 * absence days, marking events that fall on an absence, generating absence day pairs, picking late
 * check-ins and early check-outs, reading a night shift's check-out past a period's end, and the
 * lists of kinds and shifts a report starts with. Each test runs on a fresh TestDatabase made in
 * init with employees E1 and E2 and deleted in cleanup, so stored kinds, shifts, assignments and
 * events never carry over. ScopedTimeZone and ScopedUsingShift set the zone and shift mode for one
 * scope. Several tests feed the matched rows to AttendanceReport to check the hours that follow.
 */
#include <string>
#include <vector>

#include <QTest>

#include "core/timehelpers.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/attendancecomputation.h"
#include "services/attendancereport.h"
#include "services/exceptiondays.h"
#include "services/incorrectevents.h"
#include "services/matchedevent.h"
#include "services/shiftworkinghourreport.h"
#include "services/tailevents.h"
#include "services/workinghourreport.h"
#include "testdatabase.h"

namespace {

// A Monday; weekday numbers given to absenceAssignment and assignment count from it as 1, so 2 is
// the Tuesday after it and 6 the Saturday.
const QDate monday(2023, 3, 6);

} // namespace

class AttendanceComputationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void absenceMarksCoveredEvents();
    void noAbsenceChangesNothing();
    void nightShiftAbsence_data();
    void nightShiftAbsence();
    void absenceDayPairs_data();
    void absenceDayPairs();
    void absenceDayOutsideThePeriod();
    void withoutShiftsEventsKeepTheirTimes();
    void nightShiftFollowUpRead();
    void absencePaysWorkedHoursByCoefficient();
    void lateComers_data();
    void lateComers();
    void earlyOuts_data();
    void earlyOuts();
    void reportsListEveryKindAndShift();
    void tailEvents_data();
    void tailEvents();

private:
    // Owned by the test; made in init and deleted in cleanup, so each test sees an empty database
    // apart from the two employees.
    TestDatabase *m_db = nullptr;
};

void AttendanceComputationTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // E2 gives the tests a second employee whose events must be left out of E1's results.
    storeEmployee("E1");
    storeEmployee("E2");
}

void AttendanceComputationTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void AttendanceComputationTest::absenceMarksCoveredEvents()
{
    ScopedTimeZone zone("Asia/Bangkok");
    ScopedUsingShift usingShifts(false);
    // The 1.5 comes back as the covered rows' Coefficient, and the last two arguments come back as
    // IsOvertimePaid 1 and IsOvertimeWork 0.
    const Exception training = storeKind("Training", 8, 0, 1.0, 1.5, 1, 0);
    // The absence spans all of March but only weekday 1, so the Monday rows are marked and the
    // Tuesday rows keep an empty name and a coefficient of 1.0.
    insertEmployeeExceptions({absenceAssignment("E1", training, QDate(2023, 3, 1), QDate(2023, 3, 31), 1)});
    std::vector<MatchedEvent> rows = {makeMatched(1, on(monday, 8), 0), makeMatched(2, on(monday, 17), 1),
                                      makeMatched(3, on(monday.addDays(1), 8), 0),
                                      makeMatched(4, on(monday.addDays(1), 17), 1)};
    // getExceptionDays changes the rows in place; the period bounds are the first and last second
    // of March.
    getExceptionDays("E1", rows, makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59));
    for (int i : {0, 1}) {
        QCOMPARE(rows[i].ExceptionName, std::string("Training"));
        QCOMPARE(rows[i].Coefficient, 1.5);
        QCOMPARE(rows[i].IsOvertimePaid, 1);
        QCOMPARE(rows[i].IsOvertimeWork, 0);
    }
    for (int i : {2, 3}) {
        QCOMPARE(rows[i].ExceptionName, std::string());
        QCOMPARE(rows[i].Coefficient, 1.0);
    }
}

void AttendanceComputationTest::noAbsenceChangesNothing()
{
    ScopedTimeZone zone("America/Bogota");
    // No absence is stored in this test, so both rows keep their defaults.
    std::vector<MatchedEvent> rows = {makeMatched(1, on(monday, 8), 0), makeMatched(2, on(monday, 17), 1)};
    getExceptionDays("E1", rows, makeTm(2023, 3, 1), makeTm(2023, 3, 31, 23, 59, 59));
    QCOMPARE(rows[0].ExceptionName, std::string());
    QCOMPARE(rows[1].Coefficient, 1.0);
}

void AttendanceComputationTest::nightShiftAbsence_data()
{
    QTest::addColumn<int>("absenceWeekday");
    QTest::addColumn<bool>("covered");
    QTest::newRow("absence on the night's first day") << 1 << true;
    QTest::newRow("absence on the morning after") << 2 << false;
}

void AttendanceComputationTest::nightShiftAbsence()
{
    // A night belongs to the day it starts on: its check-out after midnight
    // follows the check-in into that day's absence, and the next day's
    // absence takes neither.
    QFETCH(int, absenceWeekday);
    QFETCH(bool, covered);
    ScopedTimeZone zone("America/Bogota");
    ScopedUsingShift usingShifts(true);
    // In these tests the first two numbers are the shift's start and end and the last two bound
    // the hours in which events are taken for it: a check-in at 21:50 counts, an event at 7:30
    // next morning does not.
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    storeAssignment(assignment("E1", night, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const Exception training = storeKind("Training", 8, 0, 1.0, 1.5);
    const QDate day = monday.addDays(absenceWeekday - 1);
    // One day only, on the weekday number that day has, so the absence lands on either the Monday
    // or the Tuesday.
    insertEmployeeExceptions({absenceAssignment("E1", training, day, day, absenceWeekday)});
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 21, 50), 0),
                                                 storeEvent("E1", on(monday.addDays(1), 6, 10), 1)};
    std::vector<MatchedEvent> matched;
    tm from = on(monday, 0);
    tm to = on(monday.addDays(1), 23, 59, 59);
    // Either way the absence day adds its own generated IN and OUT after the night's two events,
    // which is why four rows come back.
    matchEventsForReport(&matched, events, "E1", &from, &to);

    QCOMPARE(matched.size(), size_t(4)); // the night, then the generated absence day
    for (int i : {0, 1}) {
        QCOMPARE(matched[i].Hash, events[i].Hash);
        QCOMPARE(matched[i].ShiftID, night.ID);
        QCOMPARE(matched[i].ExceptionName, covered ? std::string("Training") : std::string());
        QCOMPARE(matched[i].Coefficient, covered ? 1.5 : 1.0);
    }

    AttendanceReport report;
    // Only the night's two events go in, leaving out the generated absence pair.
    report.build({matched[0], matched[1]});
    QCOMPARE(report.Rows.size(), size_t(1));
    QVERIFY(report.Rows[0].IsValid);
    // 21:50 to 6:10 is 8 h 20 min, 833 hundredths, less 50 for the break gives 783; covered, 783 ×
    // 1.5 = 1174.5 pays 1175.
    QCOMPARE(report.Rows[0].AttendanceHours, 833.0 - 50); // 8 h 20 min, break 30 min
    QCOMPARE(report.Rows[0].PaidHours, covered ? 1175.0 : 783.0);
}

void AttendanceComputationTest::absenceDayPairs_data()
{
    // East of UTC a Monday is stored under Sunday's number and a Tuesday
    // under Monday's; the pairs still come Monday first.
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("Europe/London");
    QTest::newRow("east") << QByteArray("Asia/Bangkok");
    QTest::newRow("west") << QByteArray("America/Bogota");
}

void AttendanceComputationTest::absenceDayPairs()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone scopedZone(zone.constData());
    const Exception vacation = storeKind("Vacation", 7, 30, 1.0, 1.0);
    // Tuesday's assignment is inserted before Monday's; the output still starts with the 6th, so
    // pairs follow the dates, not the insertion order.
    insertEmployeeExceptions({absenceAssignment("E1", vacation, monday, monday.addDays(6), 2),
                              absenceAssignment("E1", vacation, monday, monday.addDays(6), 1)});
    std::vector<MatchedEvent> out;
    tm from = on(monday, 0);
    tm to = on(monday.addDays(6), 23, 59, 59);
    // Appends an IN and an OUT for each absence day in the period; out starts empty so every row
    // seen here is generated.
    appendAbsenceDayPairs("E1", &out, &from, &to);

    QCOMPARE(out.size(), size_t(4));
    const int types[] = {0, 1, 0, 1};
    const int days[] = {6, 6, 7, 7};
    for (size_t i = 0; i < out.size(); ++i) {
        QCOMPARE(out[i].EventType, types[i]);
        QCOMPARE(out[i].EventTime.tm_mday, days[i]);
        QCOMPARE(tmText(out[i].RoundedTime), tmText(out[i].EventTime));
        // The kind's 7 and 30 become 7.5 hours, stored as 750 hundredths on each generated event.
        QCOMPARE(out[i].PaidHours, 750.0);
        QCOMPARE(out[i].Coefficient, 1.0);
        QCOMPARE(out[i].ID, 0);
        QCOMPARE(out[i].ShiftID, 0);
        QCOMPARE(out[i].EmployeeID, std::string("E1"));
        QCOMPARE(out[i].ExceptionName, std::string("Vacation"));
    }

    // Each pair is one generated row of 750 paid hundredths.
    ScopedUsingShift usingShifts(false);
    AttendanceReport report;
    report.build(out);
    QCOMPARE(report.Rows.size(), size_t(2));
    QVERIFY(report.Rows[0].IsGenerated);
    QCOMPARE(report.Rows[0].PaidHours, 750.0);
}

void AttendanceComputationTest::absenceDayOutsideThePeriod()
{
    ScopedTimeZone zone("Asia/Bangkok");
    const Exception vacation = storeKind("Vacation", 8, 0, 1.0, 1.0);
    // The absence covers two Mondays, the 6th and the 13th; the period starts on the Tuesday, so
    // only the 13th is inside it.
    insertEmployeeExceptions({absenceAssignment("E1", vacation, monday, monday.addDays(13), 1)});
    std::vector<MatchedEvent> out;
    tm from = on(monday.addDays(1), 0);
    tm to = on(monday.addDays(13), 23, 59, 59);
    appendAbsenceDayPairs("E1", &out, &from, &to);
    QCOMPARE(out.size(), size_t(2)); // the second Monday only
    QCOMPARE(out[0].EventTime.tm_mday, 13);
}

void AttendanceComputationTest::withoutShiftsEventsKeepTheirTimes()
{
    ScopedTimeZone zone("America/Bogota");
    ScopedUsingShift usingShifts(false);
    // The shift is assigned to E1 but shift handling is off, so matching must leave every event
    // unassigned and at its own time whatever the shift's extra settings are.
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}, 30, 5, 15));
    storeAssignment(assignment("E1", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 7, 55), 0),
                                                 storeEvent("E1", on(monday, 17, 20), 1)};
    std::vector<MatchedEvent> out;
    tm from = makeTm(2023, 3, 1);
    tm to = makeTm(2023, 3, 31, 23, 59, 59);
    matchEventsForReport(&out, events, "E1", &from, &to);
    QCOMPARE(out.size(), size_t(2));
    for (size_t i = 0; i < out.size(); ++i) {
        QCOMPARE(out[i].ShiftID, 0);
        QCOMPARE(out[i].ShiftName, std::string("Not Assigned"));
        QCOMPARE(tmText(out[i].RoundedTime), tmText(events[i].EventTime));
    }
}

void AttendanceComputationTest::nightShiftFollowUpRead()
{
    ScopedTimeZone zone("Asia/Bangkok");
    ScopedUsingShift usingShifts(true);
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    storeAssignment(assignment("E1", night, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const AttendanceEvent in = storeEvent("E1", on(monday, 21, 55), 0);
    const AttendanceEvent out = storeEvent("E1", on(monday.addDays(1), 6, 5), 1);
    storeEvent("E1", on(monday.addDays(1), 6, 30), 0);  // opens the next shift: left out
    storeEvent("E1", on(monday.addDays(1), 7, 30), 1);  // after the window
    storeEvent("E2", on(monday.addDays(1), 6, 10), 1);  // another employee

    // The period ends on Monday: only the IN is in it.
    std::vector<MatchedEvent> matched;
    tm from = on(monday, 0);
    tm to = on(monday, 23, 59, 59);
    // Only the IN is passed; the OUT must be read from the database, while the 6:30 IN, the 7:30
    // OUT and E2's OUT must not be.
    matchEventsForReport(&matched, {in}, "E1", &from, &to);
    QCOMPARE(matched.size(), size_t(2));
    QCOMPARE(matched[1].Hash, out.Hash);
    QCOMPARE(matched[1].ShiftID, night.ID);
    QCOMPARE(matched[1].ShiftName, std::string("Night"));
    QCOMPARE(tmText(matched[1].RoundedTime), tmText(out.EventTime));

    AttendanceReport report;
    report.build(matched);
    QCOMPARE(report.Rows.size(), size_t(1));
    QVERIFY(report.Rows[0].IsValid);
    // 21:55 to 6:05 is 8 h 10 min, 817 hundredths, less 50 for the break.
    QCOMPARE(report.Rows[0].AttendanceHours, 817.0 - 50); // 8 h 10 min, break 30 min
}

void AttendanceComputationTest::absencePaysWorkedHoursByCoefficient()
{
    ScopedTimeZone zone("Europe/London");
    ScopedUsingShift usingShifts(false);
    const Exception training = storeKind("Training", 8, 0, 1.0, 1.5);
    // An absence on the same day as worked events; with shifts off the events are matched to it
    // without a shift.
    insertEmployeeExceptions({absenceAssignment("E1", training, monday, monday, 1)});
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 8), 0),
                                                 storeEvent("E1", on(monday, 12), 1)};
    std::vector<MatchedEvent> matched;
    tm from = on(monday, 0);
    tm to = on(monday, 23, 59, 59);
    matchEventsForReport(&matched, events, "E1", &from, &to);
    QCOMPARE(matched.size(), size_t(4)); // the two events, then the absence day
    AttendanceReport report;
    report.build(matched);
    QCOMPARE(report.Rows.size(), size_t(2));
    // The generated day sorts first (same check-in day, equal check-ins are
    // not reordered); find the worked row.
    const AttendanceReportRow &worked = report.Rows[0].IsGenerated ? report.Rows[1] : report.Rows[0];
    QCOMPARE(worked.ExceptionName, std::string("Training"));
    // 8:00 to 12:00 gives 400 hundredths with no break taken when shifts are off, and the 1.5
    // coefficient pays 600.
    QCOMPARE(worked.AttendanceHours, 400.0);
    QCOMPARE(worked.PaidHours, 600.0);
}

void AttendanceComputationTest::lateComers_data()
{
    QTest::addColumn<QTime>("checkIn");
    QTest::addColumn<bool>("listed");
    // The shift starts at 8:00 and events count from 7:00 to 10:00: only check-ins after the start
    // and inside that window are late.
    QTest::newRow("after the start") << QTime(8, 5) << true;
    QTest::newRow("at the start") << QTime(8, 0) << false;
    QTest::newRow("before the start") << QTime(7, 40) << false;
    QTest::newRow("just before the window ends") << QTime(9, 59) << true;
    QTest::newRow("after the window") << QTime(10, 30) << false;
}

void AttendanceComputationTest::lateComers()
{
    QFETCH(QTime, checkIn);
    QFETCH(bool, listed);
    ScopedTimeZone zone("Asia/Bangkok");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 10}));
    storeAssignment(assignment("E1", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const std::vector<AttendanceEvent> events = {
        storeEvent("E1", on(monday, checkIn.hour(), checkIn.minute()), 0),
        storeEvent("E1", on(monday, 9, 55), 1)};
    // Three default rows go in and zero or one come out, so selectIncorrectEvents replaces the
    // list's contents rather than appending to it.
    std::vector<MatchedEvent> out(3);
    // Kind 0 asks for late check-ins; earlyOuts asks with 1 for early check-outs.
    const int kind = 0;
    tm from = makeTm(2023, 3, 1);
    tm to = makeTm(2023, 3, 31, 23, 59, 59);
    selectIncorrectEvents("E1", events, &out, &kind, &from, &to);
    QCOMPARE(out.size(), size_t(listed ? 1 : 0));
    if (listed)
        QCOMPARE(out[0].Hash, events[0].Hash);
}

void AttendanceComputationTest::earlyOuts_data()
{
    QTest::addColumn<QTime>("checkOut");
    QTest::addColumn<bool>("listed");
    QTest::newRow("before the end") << QTime(16, 45) << true;
    QTest::newRow("at the end") << QTime(17, 0) << false;
    QTest::newRow("after the end") << QTime(17, 30) << false;
}

void AttendanceComputationTest::earlyOuts()
{
    QFETCH(QTime, checkOut);
    QFETCH(bool, listed);
    ScopedTimeZone zone("America/Bogota");
    // The window runs from 16:00 so that the 16:10 check-in is taken for the shift; only
    // check-outs before its 17:00 end are early.
    const Shift day = storeShift(makeShift("Day", {8, 17, 16, 18}));
    storeAssignment(assignment("E1", day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
    const std::vector<AttendanceEvent> events = {
        storeEvent("E1", on(monday, 16, 10), 0),
        storeEvent("E1", on(monday, checkOut.hour(), checkOut.minute()), 1)};
    std::vector<MatchedEvent> out;
    const int kind = 1;
    tm from = makeTm(2023, 3, 1);
    tm to = makeTm(2023, 3, 31, 23, 59, 59);
    selectIncorrectEvents("E1", events, &out, &kind, &from, &to);
    QCOMPARE(out.size(), size_t(listed ? 1 : 0));
    if (listed)
        QCOMPARE(out[0].Hash, events[1].Hash);
}

void AttendanceComputationTest::reportsListEveryKindAndShift()
{
    for (const char *name : {"Holiday", "Vacation", "Sickly"})
        storeKind(name, 8, 0, 1.0, 1.0);
    // Built after the kinds are stored; its constructor must list every stored kind with zero
    // hours before any report is computed.
    const WorkingHourReport hours;
    QCOMPARE(hours.ExceptionHours.size(), size_t(3));
    for (const char *name : {"Holiday", "Vacation", "Sickly"}) {
        QVERIFY2(hours.ExceptionHours.count(name) == 1, name);
        QCOMPARE(hours.ExceptionHours.at(name), 0.0);
    }
    QCOMPARE(hours.TotalExceptionPaidHours, 0.0);

    storeShift(makeShift("Day", {8, 17, 7, 18}));
    storeShift(makeShift("Night", {22, 6, 21, 7}));
    // Likewise lists each stored shift by name, at zero hours.
    const ShiftWorkingHourReport shifts;
    QCOMPARE(shifts.HoursByShift.size(), size_t(2));
    QCOMPARE(shifts.HoursByShift.at("Night"), 0.0);
}

void AttendanceComputationTest::tailEvents_data()
{
    QTest::addColumn<bool>("department");
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("one employee") << false << QByteArray("Asia/Bangkok");
    QTest::newRow("department") << true << QByteArray("America/Bogota");
    QTest::newRow("department, clocks going forward") << true << QByteArray("Europe/London");
}

void AttendanceComputationTest::tailEvents()
{
    QFETCH(bool, department);
    QFETCH(QByteArray, zone);
    ScopedTimeZone scoped(zone.constData());
    // The period ends on a Saturday whose night shift ends on Sunday morning
    // (in London, the morning the clocks go forward).
    const QDate saturday(2023, 3, 25);
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    // The assignment ends on the Saturday and covers weekday 6 only, so the night that starts that
    // evening is the last one scheduled.
    storeAssignment(assignment("E1", night, QDate(2023, 3, 1), saturday, 6));
    const AttendanceEvent in = storeEvent("E1", on(saturday, 21, 55), 0);
    const AttendanceEvent out = storeEvent("E1", on(saturday.addDays(1), 6, 5), 1);
    storeEvent("E1", on(saturday.addDays(1), 9, 0), 0); // after the window
    storeEvent("E2", on(saturday.addDays(1), 6, 0), 1); // nothing scheduled

    tm from = makeTm(2023, 3, 1);
    tm to = on(saturday, 23, 59, 59);
    std::vector<AttendanceEvent> events = {in};
    // Whichever way the tail is read, only E1's 6:05 OUT may be appended: E1's 9:00 IN is after
    // the window and E2 has no shift.
    if (department)
        appendTailEventsOfDepartment(&from, &to, -1, &events);
    else
        appendTailEventsOfEmployee(&from, &to, "E1", &events);
    QCOMPARE(events.size(), size_t(2));
    QCOMPARE(events[1].Hash, out.Hash);
}

QTEST_GUILESS_MAIN(AttendanceComputationTest)
#include "tst_attendancecomputation.moc"
