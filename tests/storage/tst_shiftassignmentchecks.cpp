/*
 * Tests the conflict checks for employee shift assignments. init stores employees E1 and E2 and a
 * Day shift from 08:00 to 16:00, keeping its ID in m_day. row() builds assignments that cover
 * whole days. For a request of the same shift, selectConflictingEmployeeShifts is expected to
 * return false, list the overlapping stored rows and stretch the request over them, so that
 * deleting those rows and inserting the request keeps their days. A different shift whose hours
 * overlap on the same employee, weekday and dates makes it return true.
 * selectShiftAssignmentConflicts tries a shift's new hours against stored rows, and periodsOverlap
 * compares periods by date.
 */
#include <QTest>

#include <memory>
#include <vector>

#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/shiftassignmentchecks.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"
#include "testdatabase.h"

namespace {

// All times fall on 28 March 2024. Min and Max lie one hour before the start and one hour after
// the end.
Shift makeShift(const std::string &name, QTime start, QTime end)
{
    const auto at = [](QTime t) { return localTm(2024, 3, 28, t.hour(), t.minute()); };
    Shift shift;
    shift.Name = name;
    shift.Start = at(start);
    shift.End = at(end);
    shift.Min = at(start.addSecs(-3600));
    shift.Max = at(end.addSecs(3600));
    return shift;
}

int storeShift(const std::string &name, QTime start, QTime end)
{
    Shift shift = makeShift(name, start, end);
    insertShift(&shift);
    return shift.ID;
}

// FromDate is the start of the first day and ToDate is the end of the last day. Enabled is always
// 1.
EmployeeShift row(const std::string &employeeId, int shiftId, QDate first, QDate last,
                  int weekday)
{
    EmployeeShift r;
    r.EmployeeID = employeeId;
    r.ShiftID = shiftId;
    r.FromDate = dayStart(first);
    r.ToDate = dayEnd(last);
    r.DayOfWeek = weekday;
    r.Enabled = 1;
    return r;
}

} // namespace

class ShiftAssignmentChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestAbsorbsOneStoredRow_data();
    void requestAbsorbsOneStoredRow();
    void requestAbsorbsSeveralStoredRows();
    void otherShiftBlocksOnlyWithOverlappingHours_data();
    void otherShiftBlocksOnlyWithOverlappingHours();
    void otherWeekdayOrEmployeeNeverConflicts();
    void weekdayQueryAcrossDaylightSavingChange();
    void editedShiftAgainstOtherShifts();
    void periodsOverlapByDate_data();
    void periodsOverlapByDate();

private:
    std::unique_ptr<TestDatabase> m_db;
    // ID of the Day shift stored by init, which most rows use.
    int m_day = 0;
};

void ShiftAssignmentChecksTest::init()
{
    // The old database goes away before the new one is made. Tests that set a zone call init()
    // again, and this rebuilds everything under that zone.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    addEmployee("E1");
    addEmployee("E2");
    m_day = storeShift("Day", QTime(8, 0), QTime(16, 0));
}

void ShiftAssignmentChecksTest::cleanup()
{
    m_db.reset();
}

void ShiftAssignmentChecksTest::requestAbsorbsOneStoredRow_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("stretchedFirst");
    QTest::addColumn<QDate>("stretchedLast");
    // Stored: Mondays 1-30 June.
    QTest::newRow("reaching past its end") << QDate(2024, 6, 15) << QDate(2024, 7, 15)
                                           << QDate(2024, 6, 1) << QDate(2024, 7, 15);
    QTest::newRow("inside it") << QDate(2024, 6, 5) << QDate(2024, 6, 10) << QDate(2024, 6, 1)
                               << QDate(2024, 6, 30);
    QTest::newRow("around it") << QDate(2024, 5, 1) << QDate(2024, 7, 31) << QDate(2024, 5, 1)
                               << QDate(2024, 7, 31);
}

void ShiftAssignmentChecksTest::requestAbsorbsOneStoredRow()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QDate, stretchedFirst);
    QFETCH(QDate, stretchedLast);
    const EmployeeShift stored = row("E1", m_day, QDate(2024, 6, 1), QDate(2024, 6, 30), 1);
    insertEmployeeShifts({stored});

    std::vector<EmployeeShift> requested{row("E1", m_day, first, last, 1)};
    std::vector<EmployeeShift> conflicts;
    // false means the request is not refused. The one stored row it overlaps is listed for
    // replacement.
    QVERIFY(!selectConflictingEmployeeShifts(requested, &conflicts));
    QCOMPARE(conflicts.size(), std::size_t(1));
    QVERIFY(conflicts[0] == stored);
    QCOMPARE(dateOf(requested[0].FromDate), stretchedFirst);
    QCOMPARE(dateOf(requested[0].ToDate), stretchedLast);
}

// With several stored rows of the shift, the request reaches back to the
// earliest and on to the latest, so their days survive the replace.
void ShiftAssignmentChecksTest::requestAbsorbsSeveralStoredRows()
{
    ScopedTimeZone tz("Asia/Bangkok");
    // The automatic init ran before the zone was set, so it runs again under Bangkok time.
    init();
    // The request of 10 to 20 May touches both stored rows, 1 to 14 May and 18 May to 10 June. It
    // is stretched to 1 May through 10 June.
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 5, 1), QDate(2024, 5, 14), 1),
                          row("E1", m_day, QDate(2024, 5, 18), QDate(2024, 6, 10), 1)});
    std::vector<EmployeeShift> requested{row("E1", m_day, QDate(2024, 5, 10), QDate(2024, 5, 20), 1)};
    std::vector<EmployeeShift> conflicts;
    QVERIFY(!selectConflictingEmployeeShifts(requested, &conflicts));
    QCOMPARE(conflicts.size(), std::size_t(2));
    QCOMPARE(dateOf(requested[0].FromDate), QDate(2024, 5, 1));
    QCOMPARE(dateOf(requested[0].ToDate), QDate(2024, 6, 10));

    // Deleting the absorbed rows and inserting the stretched request leaves a single Monday row
    // over both old periods.
    deleteEmployeeShifts(conflicts);
    insertEmployeeShifts(requested);
    std::vector<EmployeeShift> after;
    selectEmployeeShiftsOfEmployee("E1", &after, localTm(2024, 4, 1), localTm(2024, 7, 1), false);
    QCOMPARE(after.size(), std::size_t(1));
    QCOMPARE(dateOf(after[0].FromDate), QDate(2024, 5, 1));
    QCOMPARE(dateOf(after[0].ToDate), QDate(2024, 6, 10));
    QCOMPARE(after[0].DayOfWeek, 1);
}

void ShiftAssignmentChecksTest::otherShiftBlocksOnlyWithOverlappingHours_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<bool>("refused");
    // Against the day shift, 08:00-16:00.
    QTest::newRow("12:00-20:00 overlaps") << QTime(12, 0) << QTime(20, 0) << true;
    QTest::newRow("16:00-22:00 touches") << QTime(16, 0) << QTime(22, 0) << false;
    QTest::newRow("22:00-06:00 apart") << QTime(22, 0) << QTime(6, 0) << false;
    QTest::newRow("06:00-09:00 overlaps") << QTime(6, 0) << QTime(9, 0) << true;
}

// Stored: the day shift on Mondays of June. Requested: another shift on
// Mondays of mid June.
void ShiftAssignmentChecksTest::otherShiftBlocksOnlyWithOverlappingHours()
{
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(bool, refused);
    const int other = storeShift("Other", start, end);
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 6, 1), QDate(2024, 6, 30), 1)});
    std::vector<EmployeeShift> requested{row("E1", other, QDate(2024, 6, 10), QDate(2024, 6, 20), 1)};
    std::vector<EmployeeShift> conflicts;
    QCOMPARE(selectConflictingEmployeeShifts(requested, &conflicts), refused);
    // A different shift is never absorbed. Conflicts stay empty and the request keeps its dates
    // whether or not it is refused.
    QVERIFY(conflicts.empty());
    QCOMPARE(dateOf(requested[0].FromDate), QDate(2024, 6, 10));
}

void ShiftAssignmentChecksTest::otherWeekdayOrEmployeeNeverConflicts()
{
    const int other = storeShift("Other", QTime(12, 0), QTime(20, 0));
    // Each stored row differs from the request in exactly one respect: a Tuesday, employee E2, or
    // July dates.
    insertEmployeeShifts({row("E1", other, QDate(2024, 6, 1), QDate(2024, 6, 30), 2),
                          row("E2", other, QDate(2024, 6, 1), QDate(2024, 6, 30), 1),
                          row("E1", other, QDate(2024, 7, 1), QDate(2024, 7, 30), 1)});
    std::vector<EmployeeShift> requested{row("E1", m_day, QDate(2024, 6, 10), QDate(2024, 6, 20), 1)};
    std::vector<EmployeeShift> conflicts;
    QVERIFY(!selectConflictingEmployeeShifts(requested, &conflicts));
    QVERIFY(conflicts.empty());
}

// In London a Monday row stored in winter keeps weekday 1 while a summer
// request moves to 7; the check still meets the stored Mondays.
void ShiftAssignmentChecksTest::weekdayQueryAcrossDaylightSavingChange()
{
    ScopedTimeZone tz("Europe/London");
    init();
    const int other = storeShift("Other", QTime(12, 0), QTime(20, 0));
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 1, 1), QDate(2024, 12, 30), 1),
                          row("E1", m_day, QDate(2024, 1, 2), QDate(2024, 12, 31), 2)});

    std::vector<EmployeeShift> requested{row("E1", other, QDate(2024, 7, 1), QDate(2024, 7, 29), 1)};
    std::vector<EmployeeShift> conflicts;
    // The other shift's 12:00–20:00 overlaps the Day hours on the stored Mondays, so it is refused
    // even in summer.
    QVERIFY(selectConflictingEmployeeShifts(requested, &conflicts));

    std::vector<EmployeeShift> same{row("E1", m_day, QDate(2024, 7, 1), QDate(2024, 7, 29), 1)};
    // The same shift on July Mondays absorbs only the whole-year Monday row, not the Tuesday row.
    // Its start is stretched back to 1 January.
    QVERIFY(!selectConflictingEmployeeShifts(same, &conflicts));
    QCOMPARE(conflicts.size(), std::size_t(1));
    QCOMPARE(conflicts[0].DayOfWeek, 1);
    QCOMPARE(dateOf(same[0].FromDate), QDate(2024, 1, 1));
}

// The day shift gets the hours 11:00-19:00: its Monday rows meet the
// afternoon shift's Monday rows of the same employee on the Mondays both
// hold (24 June); rows of another weekday, employee or time of year do not.
// The row's other Mondays are its part to keep.
void ShiftAssignmentChecksTest::editedShiftAgainstOtherShifts()
{
    const int afternoon = storeShift("Afternoon", QTime(16, 0), QTime(22, 0));
    Shift edited = makeShift("Day", QTime(11, 0), QTime(19, 0));
    edited.ID = m_day;

    std::vector<EmployeeShift> conflicts;
    // No rows exist yet, so the new hours meet nothing.
    selectShiftAssignmentConflicts(edited, &conflicts);
    QVERIFY(conflicts.empty());

    // Only the first row clashes: E1's Mondays of June, which meet the afternoon row on 24 June.
    // The edited 11:00–19:00 overlaps 16:00–22:00 there. The part of that row before the afternoon
    // row starts, 1 to 23 June, is returned as kept.
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 6, 1), QDate(2024, 6, 30), 1),
                          row("E1", m_day, QDate(2024, 6, 1), QDate(2024, 6, 30), 2),
                          row("E2", m_day, QDate(2024, 6, 1), QDate(2024, 6, 30), 1),
                          row("E1", m_day, QDate(2024, 8, 1), QDate(2024, 8, 31), 1),
                          row("E1", afternoon, QDate(2024, 6, 24), QDate(2024, 7, 31), 1)});
    std::vector<EmployeeShift> kept;
    selectShiftAssignmentConflicts(edited, &conflicts, &kept);
    QCOMPARE(conflicts.size(), std::size_t(1));
    QCOMPARE(conflicts[0].EmployeeID, std::string("E1"));
    QCOMPARE(conflicts[0].DayOfWeek, 1);
    QCOMPARE(dateOf(conflicts[0].FromDate), QDate(2024, 6, 1));
    QCOMPARE(kept.size(), std::size_t(1));
    QCOMPARE(kept[0].DayOfWeek, 1);
    QCOMPARE(dateOf(kept[0].FromDate), QDate(2024, 6, 1));
    QCOMPARE(dateOf(kept[0].ToDate), QDate(2024, 6, 23));

    // With its old hours it meets nothing.
    Shift unchanged;
    // The stored Day shift still has 08:00–16:00, which only touches the afternoon shift at 16:00.
    selectShiftById(m_day, &unchanged);
    std::vector<EmployeeShift> none;
    selectShiftAssignmentConflicts(unchanged, &none);
    QVERIFY(none.empty());

    // conflicts still holds one row from the earlier call, so this call is refused.
    QCOMPARE(codeOf([&] { selectShiftAssignmentConflicts(edited, &conflicts); }),
             unsigned(VKR_INVALID_PARAMETER));
}

void ShiftAssignmentChecksTest::periodsOverlapByDate_data()
{
    QTest::addColumn<QDateTime>("from1");
    QTest::addColumn<QDateTime>("to1");
    QTest::addColumn<QDateTime>("from2");
    QTest::addColumn<QDateTime>("to2");
    QTest::addColumn<bool>("overlap");
    const QDate d(2024, 6, 10);
    // to1 is day 15 at 00:00 and from2 is day 15 at 23:00. The clock times never meet, but the
    // dates do, so the periods count as overlapping.
    QTest::newRow("touching dates") << QDateTime(d, QTime(0, 0)) << QDateTime(d.addDays(5), QTime(0, 0))
                                    << QDateTime(d.addDays(5), QTime(23, 0))
                                    << QDateTime(d.addDays(9), QTime(0, 0)) << true;
    // 23:59 on day 15 and 00:00 on day 16 fall on different dates, so there is no overlap.
    QTest::newRow("next day") << QDateTime(d, QTime(0, 0)) << QDateTime(d.addDays(5), QTime(23, 59))
                              << QDateTime(d.addDays(6), QTime(0, 0))
                              << QDateTime(d.addDays(9), QTime(0, 0)) << false;
    QTest::newRow("inside") << QDateTime(d, QTime(0, 0)) << QDateTime(d.addDays(30), QTime(0, 0))
                            << QDateTime(d.addDays(3), QTime(0, 0))
                            << QDateTime(d.addDays(4), QTime(0, 0)) << true;
    // The second period ends the day before the first one starts.
    QTest::newRow("before") << QDateTime(d, QTime(12, 0)) << QDateTime(d.addDays(3), QTime(0, 0))
                            << QDateTime(d.addDays(-5), QTime(0, 0))
                            << QDateTime(d.addDays(-1), QTime(23, 59)) << false;
}

void ShiftAssignmentChecksTest::periodsOverlapByDate()
{
    QFETCH(QDateTime, from1);
    QFETCH(QDateTime, to1);
    QFETCH(QDateTime, from2);
    QFETCH(QDateTime, to2);
    QFETCH(bool, overlap);
    // Each case is checked with the periods in both orders, so the result must not depend on which
    // comes first.
    QCOMPARE(periodsOverlap(qDateTimeToTm(from1), qDateTimeToTm(to1), qDateTimeToTm(from2),
                            qDateTimeToTm(to2)),
             overlap);
    QCOMPARE(periodsOverlap(qDateTimeToTm(from2), qDateTimeToTm(to2), qDateTimeToTm(from1),
                            qDateTimeToTm(to1)),
             overlap);
}

QTEST_GUILESS_MAIN(ShiftAssignmentChecksTest)
#include "tst_shiftassignmentchecks.moc"
