/*
 * Runs one database-backed walk through the ShiftManager calls. Two shifts are added and read back
 * with their rounding rule, assigned to employee E1 over three June days, and queried through the
 * dated, overlapping, default and latest views; they are then renamed, unassigned and deleted.
 * Each step depends on the rows the earlier steps left, so the order of calls matters. The
 * employee row must exist before any assignment refers to it.
 */
#include <QTest>

#include <vector>

#include <soci/soci.h>

#include "core/timehelpers.h"
#include "services/shiftmanager.h"
#include "storage/connectionpool.h"
#include "testdatabase.h"

namespace {

// Builds a local struct tm in 2024 through qDateTimeToTm, so the test's times are converted the
// same way ShiftManager's callers convert theirs.
struct tm at(int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    return qDateTimeToTm(QDateTime(QDate(2024, month, dayOfMonth), QTime(hour, minute, second)));
}

// An assignment of shift to E1 from the given June day through 28 June 23:59:59, on that day's Qt
// weekday (3 June 2024 is a Monday, so 1). A disabled row is marked as a default, so
// assignment(day, 5, 0) later becomes E1's one default row.
EmployeeShift assignment(const Shift &shift, int dayOfMonth, int enabled)
{
    EmployeeShift row;
    row.EmployeeID = "E1";
    row.ShiftID = shift.ID;
    row.FromDate = at(6, dayOfMonth);
    row.ToDate = at(6, 28, 23, 59, 59);
    row.DayOfWeek = QDate(2024, 6, dayOfMonth).dayOfWeek();
    row.Enabled = enabled;
    row.IsDefault = enabled ? 0 : 1;
    row.ShiftName = shift.Name;
    return row;
}

} // namespace

// The pages' path through the forwarders: each reaches its storage function
// and hands back its results.
class ShiftManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void shiftAndAssignmentLifecycle();
};

void ShiftManagerTest::shiftAndAssignmentLifecycle()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    {
        // Scoped, so the pooled session is released before ShiftManager opens its own.
        soci::session sql(getConnectionPool());
        sql << "insert into Employees(EmployeeID, FirstName, LastName) values('E1', 'A', 'B')";
    }

    Shift day;
    day.Name = "Day";
    day.Start = at(3, 1, 8);
    day.End = at(3, 1, 16);
    day.Min = at(3, 1, 7);
    day.Max = at(3, 1, 17);
    // One check-in rule, type 0, rounding 07:00 to 08:00 to 08:00; getRoundingRulesForDate at
    // 07:30 on 3 June is expected to find it.
    RoundingRule checkIn;
    checkIn.ShiftType = 0;
    checkIn.FromTime = at(3, 1, 7);
    checkIn.ToTime = at(3, 1, 8);
    checkIn.Rounded = at(3, 1, 8);
    day.addRoundingRules({checkIn});
    ShiftManager::addShift(&day);
    // The copy carries day's ID and rounding rule; addShift must still give Late a new, higher ID.
    Shift late = day;
    late.Name = "Late";
    late.Start = at(3, 1, 12);
    late.End = at(3, 1, 20);
    ShiftManager::addShift(&late);
    QVERIFY(late.ID > day.ID);

    std::vector<Shift> shifts;
    ShiftManager::getShifts(&shifts);
    QCOMPARE(shifts.size(), std::size_t(2));
    Shift read;
    ShiftManager::getShift(day.ID, &read);
    QCOMPARE(read.Name, std::string("Day"));
    std::vector<RoundingRule> rules, rulesAtTime;
    ShiftManager::getRoundingRules(&rules, 0, day.ID);
    ShiftManager::getRoundingRulesForDate(day.ID, at(6, 3, 7, 30), 0, &rulesAtTime);
    QCOMPARE(rules.size(), std::size_t(1));
    QCOMPARE(rulesAtTime.size(), std::size_t(1));

    std::vector<EmployeeShift> requested{assignment(day, 3, 1)};
    std::vector<EmployeeShift> conflicts;
    // Returns false for the 3 June request while E1 has no rows yet.
    QVERIFY(!ShiftManager::adjustShiftAssignments(requested, &conflicts));
    ShiftManager::assignShifts(requested);
    // Late from Tuesday 4 June and a disabled Day row from Wednesday 5 June give E1 three rows in
    // all.
    ShiftManager::assignShifts({assignment(late, 4, 1), assignment(day, 5, 0)});
    QVERIFY(ShiftManager::isShiftAssigned(day.ID));

    std::vector<EmployeeShift> dated, ofShift, overlapping, defaults, defaultRows, clashes;
    ShiftManager::getDatedShiftAssignments("E1", &dated, at(6, 1), at(6, 30), true);
    ShiftManager::getDatedAssignmentsOfShift("E1", at(6, 1), at(6, 30), day.ID, &ofShift);
    ShiftManager::getAssignmentsOfOverlappingShifts("E1", at(6, 1), at(6, 30), day.ID, &overlapping);
    ShiftManager::getDefaultShifts("E1", &defaults);
    ShiftManager::getDefaultShiftRows(&defaultRows, "E1");
    // Two of the three rows come back as dated, one of them for Day; the overlapping query for Day
    // returns only Late's row, and both default queries return the single disabled row.
    QCOMPARE(dated.size(), std::size_t(2));
    QCOMPARE(ofShift.size(), std::size_t(1));
    QCOMPARE(overlapping.size(), std::size_t(1));
    QCOMPARE(overlapping[0].ShiftID, late.ID);
    QCOMPARE(defaults.size(), std::size_t(1));
    QCOMPARE(defaultRows.size(), std::size_t(1));
    EmployeeShift latest;
    // Late's 4 June row is expected as the latest, not the 5 June default row.
    ShiftManager::getLatestShiftAssignment("E1", &latest);
    QCOMPARE(latest.ShiftID, late.ID);

    // Moving the late shift onto Monday's hours meets nothing: its row is on
    // Tuesday.
    ShiftManager::checkAssignmentsOfShift(late, &clashes);
    QVERIFY(clashes.empty());
    late.Name = "Late (renamed)";
    ShiftManager::updateShift(late);
    ShiftManager::getShift(late.ID, &read);
    QCOMPARE(read.Name, std::string("Late (renamed)"));

    // Removing the dated Day row and then E1's defaults leaves Day unassigned, which must hold
    // before deleteShift; Late stays, so one shift remains.
    ShiftManager::deleteDatedShiftAssignment(ofShift);
    ShiftManager::deleteDefaultShifts("E1");
    QVERIFY(!ShiftManager::isShiftAssigned(day.ID));
    ShiftManager::deleteShift(day.ID);
    shifts.clear();
    ShiftManager::getShifts(&shifts);
    QCOMPARE(shifts.size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(ShiftManagerTest)
#include "tst_shiftmanager.moc"
