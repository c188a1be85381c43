/*
 * Drives the shift storage functions against a fresh TestDatabase in each test and checks the
 * results through direct SQL counts and read-backs. The tests cover inserting a shift with its
 * rounding rules and reading it back, updates that keep rule IDs and copy the new name and hours
 * into assignment rows, and rollback when a trigger makes a write fail. They also cover deletes
 * that take the rules and default rows, digest-guarded deletes of listed shifts, time-window
 * overlap including windows past midnight, and null-argument checks. Several tests pin the process
 * time zone with ScopedTimeZone, and one also pins today's date with FixedWallClock, because
 * stored times depend on both.
 */
#include <QTest>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/shifthours.h"
#include "fixedwallclock.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/roundingrulestorage.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"
#include "testdatabase.h"
#include "zonefallingbacktoday.h"

namespace {

// Times of day on the editing day, as the shift editor makes them.
struct tm at(int hour, int minute = 0)
{
    // All helper times fall on 2024-03-28, so stored values in different zones can be compared as
    // full date-time text.
    return localTm(2024, 3, 28, hour, minute);
}

// Builds a rule for one shift type. The tests use type 0 for check-in rules and type 1 for
// check-out rules, read back separately through rulesOf.
RoundingRule rule(int shiftType, int fromHour, int toHour, int roundedHour)
{
    RoundingRule r;
    r.ShiftType = shiftType;
    r.FromTime = at(fromHour);
    r.ToTime = at(toHour);
    r.Rounded = at(roundedHour);
    return r;
}

// Every field gets a distinct, non-default value so that a read-back proves each column
// round-trips. Each shift carries two rules, one check-in (07–08 rounded to 08) and one check-out
// (16–17 rounded to 16), which is why the rule counts later go up in twos.
Shift dayShift(const std::string &name)
{
    Shift shift;
    shift.Name = name;
    shift.Start = at(8);
    shift.End = at(16);
    shift.Min = at(7);
    shift.Max = at(17);
    shift.BreakDeduction = 30;
    shift.MinOfBreak = at(6);
    shift.RoundTo = 15;
    shift.RoundDownIn = 5;
    shift.RoundDownOut = 10;
    shift.DeptID = 3;
    shift.addRoundingRules({rule(0, 7, 8, 8), rule(1, 16, 17, 16)});
    return shift;
}

// E1 and two stored shifts with their rules, Day and Other.
std::pair<Shift, Shift> storeDayAndOther()
{
    // The employee must exist before assignmentOf rows for E1 are inserted.
    addEmployee("E1");
    Shift day = dayShift("Day");
    insertShift(&day);
    Shift other = dayShift("Other");
    insertShift(&other);
    return {day, other};
}

// Returns only the rules of one type for one shift; an empty vector means none are stored.
std::vector<RoundingRule> rulesOf(int shiftId, int shiftType)
{
    std::vector<RoundingRule> rules;
    selectRoundingRulesOfShiftType(&rules, shiftType, shiftId);
    return rules;
}

// Sorted, so that ID sets can be compared with QCOMPARE or std::includes regardless of the order
// the database returns.
std::vector<int> idsOf(const std::vector<RoundingRule> &rules)
{
    std::vector<int> ids;
    for (const RoundingRule &r : rules)
        ids.push_back(r.ID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// With enabled = 1 this is a dated row; with enabled = 0 it is a default weekly row (IsDefault =
// 1). The delete tests treat these two kinds differently. The copied name, start and end are what
// updateShift is expected to overwrite.
EmployeeShift assignmentOf(const Shift &shift, int enabled)
{
    EmployeeShift row;
    row.EmployeeID = "E1";
    row.ShiftID = shift.ID;
    row.FromDate = localTm(2024, 6, 3);
    row.ToDate = localTm(2024, 6, 24, 23, 59, 59);
    row.DayOfWeek = 1;
    row.Enabled = enabled;
    row.IsDefault = enabled ? 0 : 1;
    row.ShiftName = shift.Name;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    return row;
}

} // namespace

// Each slot with a _data twin runs once per data row.
class ShiftStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void insertStoresShiftAndRules_data();
    void insertStoresShiftAndRules();
    void updateKeepsRuleIdsAndCopiesIntoAssignments();
    void failedUpdateChangesNothing();
    void deleteTakesRulesAndDefaultRows();
    void listedDeleteNeedsTheShiftAsListed_data();
    void listedDeleteNeedsTheShiftAsListed();
    void updateDeletingAssignmentsIsOneStep();
    void unknownIdLeavesTheRecord();
    void windowsOverlap_data();
    void windowsOverlap();
    void overlappingShiftsNeverHoldTheShiftItself();
    void sameHoursSavedInSummerAndWinterOverlap_data();
    void sameHoursSavedInSummerAndWinterOverlap();
    void missingArguments();
};

void ShiftStorageTest::insertStoresShiftAndRules_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("storedStart");
    // Start is stored converted to UTC. In Bangkok (UTC+7), 08:00 becomes 01:00; in Bogota (UTC−5)
    // it becomes 13:00. London is still on GMT on this date, before its March change, so it stays
    // 08:00.
    QTest::newRow("east") << QByteArray("Asia/Bangkok") << "2024-03-28 01:00:00";
    QTest::newRow("west") << QByteArray("America/Bogota") << "2024-03-28 13:00:00";
    QTest::newRow("dst") << QByteArray("Europe/London") << "2024-03-28 08:00:00";
}

// In every zone, MinOfBreak is stored as written (06:00 local) while Start is converted, and
// reading back restores 08:00 local.
void ShiftStorageTest::insertStoresShiftAndRules()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, storedStart);
    ScopedTimeZone tz(zone.constData());
    TestDatabase db;
    QVERIFY(db.isValid());

    Shift first = dayShift("Early");
    insertShift(&first);
    Shift second = dayShift("Late");
    insertShift(&second);
    QVERIFY(first.ID > 0);
    QVERIFY(second.ID > first.ID);
    // insertShift writes the new ID back into the record and leaves the local hours unchanged.
    QCOMPARE(timeOf(first.Start), QTime(8, 0));

    QCOMPARE(textOf("select Start from Shifts where Name = 'Early'"), storedStart.toStdString());
    QCOMPARE(textOf("select MinOfBreak from Shifts where Name = 'Early'"),
             std::string("2024-03-28 06:00:00"));

    Shift read;
    selectShiftById(first.ID, &read);
    QCOMPARE(read.ID, first.ID);
    QCOMPARE(read.Name, std::string("Early"));
    QCOMPARE(timeOf(read.Start), QTime(8, 0));
    QCOMPARE(timeOf(read.End), QTime(16, 0));
    QCOMPARE(timeOf(read.Min), QTime(7, 0));
    QCOMPARE(timeOf(read.Max), QTime(17, 0));
    QCOMPARE(timeOf(read.MinOfBreak), QTime(6, 0));
    QCOMPARE(read.BreakDeduction, 30);
    QCOMPARE(read.RoundTo, 15);
    QCOMPARE(read.RoundDownIn, 5);
    QCOMPARE(read.RoundDownOut, 10);
    QCOMPARE(read.DeptID, 3);

    // Each type holds exactly the one rule dayShift gave it, tied to the right shift.
    const std::vector<RoundingRule> checkIn = rulesOf(first.ID, 0);
    QCOMPARE(checkIn.size(), std::size_t(1));
    QCOMPARE(checkIn[0].ShiftID, first.ID);
    QCOMPARE(timeOf(checkIn[0].FromTime), QTime(7, 0));
    QCOMPARE(timeOf(checkIn[0].ToTime), QTime(8, 0));
    QCOMPARE(timeOf(checkIn[0].Rounded), QTime(8, 0));
    QCOMPARE(rulesOf(first.ID, 1).size(), std::size_t(1));
    // Two shifts with two rules each give four rule rows.
    QCOMPARE(intOf("select count(*) from RoundingRules"), 4);

    std::vector<Shift> all;
    selectShifts(&all);
    QCOMPARE(all.size(), std::size_t(2));
    // The list path converts back to local hours just as selectShiftById does.
    QCOMPARE(timeOf(all[1].Start), QTime(8, 0));
}

// Rules read back keep their IDs, new ones get new IDs; the shift's copies
// in all its assignment rows follow; DeptID stays.
void ShiftStorageTest::updateKeepsRuleIdsAndCopiesIntoAssignments()
{
    // Bangkok is fixed at UTC+7, so the new 09:00–18:00 hours are stored as 02:00–11:00, the text
    // matched at the end.
    ScopedTimeZone tz("Asia/Bangkok");
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployee("E1");
    Shift shift = dayShift("Day");
    insertShift(&shift);
    // Adds one dated row and one default row; both must receive the shift's new name and hours.
    insertEmployeeShifts({assignmentOf(shift, 1), assignmentOf(shift, 0)});

    Shift edited;
    selectShiftById(shift.ID, &edited);
    std::vector<RoundingRule> checkIn = rulesOf(shift.ID, 0);
    std::vector<RoundingRule> checkOut = rulesOf(shift.ID, 1);
    // Records the IDs of the two rules read back; they must survive the update unchanged.
    const std::vector<int> keptIds = idsOf({checkIn[0], checkOut[0]});
    checkOut.push_back(rule(1, 17, 18, 17));
    edited.addRoundingRules(checkIn);
    edited.addRoundingRules(checkOut);
    edited.Name = "Day (new hours)";
    edited.Start = at(9);
    edited.End = at(18);
    // DeptID is changed on purpose: the check below expects updateShift to leave the stored value
    // (3) as it was.
    edited.DeptID = 7;
    updateShift(edited);

    Shift read;
    selectShiftById(shift.ID, &read);
    QCOMPARE(read.Name, std::string("Day (new hours)"));
    QCOMPARE(timeOf(read.Start), QTime(9, 0));
    QCOMPARE(read.DeptID, 3);

    const std::vector<RoundingRule> newCheckOut = rulesOf(shift.ID, 1);
    QCOMPARE(newCheckOut.size(), std::size_t(2));
    const std::vector<int> ids = idsOf({rulesOf(shift.ID, 0)[0], newCheckOut[0], newCheckOut[1]});
    QVERIFY(std::includes(ids.begin(), ids.end(), keptIds.begin(), keptIds.end()));
    // One check-in rule plus two check-out rules, so the old rules were kept rather than inserted
    // again.
    QCOMPARE(intOf("select count(*) from RoundingRules"), 3);

    // Both assignment rows match, enabled and default alike, carrying the new name and the
    // UTC-converted hours.
    QCOMPARE(intOf("select count(*) from EmployeeShift where ShiftName = 'Day (new hours)' "
                   "and StartShift = '2024-03-28 02:00:00' and EndShift = '2024-03-28 11:00:00'"),
             2);
}

void ShiftStorageTest::failedUpdateChangesNothing()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployee("E1");
    Shift shift = dayShift("Day");
    insertShift(&shift);
    insertEmployeeShifts({assignmentOf(shift, 1)});
    const std::vector<int> ruleIds = idsOf({rulesOf(shift.ID, 0)[0], rulesOf(shift.ID, 1)[0]});
    // The trigger aborts any update of EmployeeShift, so the step that copies the shift into its
    // assignments fails inside updateShift.
    execSql("create trigger refuse before update on EmployeeShift "
            "begin select raise(abort, 'refused'); end");

    Shift edited = dayShift("Renamed");
    edited.ID = shift.ID;
    edited.Start = at(10);
    // codeOf catches the RetExcept thrown by the call and yields its code.
    QCOMPARE(codeOf([&] { updateShift(edited); }), unsigned(VKR_DB_FAILED));

    Shift read;
    selectShiftById(shift.ID, &read);
    QCOMPARE(read.Name, std::string("Day"));
    QCOMPARE(timeOf(read.Start), QTime(8, 0));
    // The shift row, its two rules with their old IDs, and the assignment's copied name all show
    // that none of the update was kept.
    QCOMPARE(intOf("select count(*) from RoundingRules"), 2);
    QCOMPARE(idsOf({rulesOf(shift.ID, 0)[0], rulesOf(shift.ID, 1)[0]}), ruleIds);
    QCOMPARE(textOf("select ShiftName from EmployeeShift"), std::string("Day"));

    // The lock went with the failure: the next writer gets through.
    Shift another = dayShift("Another");
    // A new insert succeeds only if the failed update ended its transaction.
    insertShift(&another);
    QVERIFY(another.ID > shift.ID);
}

// The rules and default weekly rows go with the shift, so nothing keeps
// using a shift that no longer exists; dated rows and other shifts stay.
void ShiftStorageTest::deleteTakesRulesAndDefaultRows()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // Day gets the rows to delete; Other proves that another shift's rules and rows are untouched.
    const auto [shift, other] = storeDayAndOther();
    // Rows are Day dated, Day default and Other default.
    insertEmployeeShifts({assignmentOf(shift, 1), assignmentOf(shift, 0), assignmentOf(other, 0)});
    deleteShift(shift.ID);
    QCOMPARE(intOf("select count(*) from Shifts"), 1);
    QCOMPARE(intOf("select count(*) from RoundingRules where ShiftID = " + std::to_string(shift.ID)), 0);
    QCOMPARE(intOf("select count(*) from RoundingRules"), 2);
    // Day's dated row (Enabled = 1) outlives its shift; only default rows go with it.
    QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 1"), 1);
    QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 0 and ShiftID = "
                   + std::to_string(other.ID)),
             1);
    // Three rows minus Day's default row leaves two.
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 2);
}

void ShiftStorageTest::listedDeleteNeedsTheShiftAsListed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("outcome");
    // %1 is Day's ID, %2 Other's.
    QTest::newRow("unchanged") << QString() << "deleted";
    // Each row runs SQL as another program would, between reading the list and deleting. %1 and %2
    // are replaced with IDs in the test.
    QTest::newRow("renamed") << "update Shifts set Name = 'Night B' where ID = %1" << "changed";
    QTest::newRow("other break") << "update Shifts set BreakDeduction = 45 where ID = %1" << "changed";
    QTest::newRow("a rule added")
        << "insert into RoundingRules(FromTime, ToTime, Rounded, ShiftType, ShiftID) "
           "select FromTime, ToTime, Rounded, ShiftType, ShiftID from RoundingRules where ShiftID = %1 limit 1"
        << "changed";
    QTest::newRow("a rule changed in place")
        << "update RoundingRules set Rounded = FromTime where ShiftID = %1 and ShiftType = 0" << "changed";
    QTest::newRow("a rule removed") << "delete from RoundingRules where ShiftID = %1 and ShiftType = 1"
                                    << "changed";
    QTest::newRow("a default row added")
        << "insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, DayOfWeek, Enabled, IsDefault) "
           "values('E1', %1, '2024-01-01 00:00:00', '2024-01-01 00:00:00', 3, 0, 1)"
        << "changed";
    // Only the default row can match here, because listedDeleteNeedsTheShiftAsListed inserts none
    // but default rows.
    QTest::newRow("a default row removed") << "delete from EmployeeShift where ShiftID = %1 and Enabled = 0"
                                           << "changed";
    QTest::newRow("deleted by the other program") << "delete from Shifts where ID = %1" << "changed";
    // A dated row is not part of the digest, so the delete is not refused as changed. Instead
    // deleteListedShift returns false, and the shift stays.
    QTest::newRow("a dated row added: assigned, not changed")
        << "insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, DayOfWeek, Enabled, IsDefault) "
           "values('E1', %1, '2024-01-01 00:00:00', '2024-01-01 00:00:00', 1, 1, 0)"
        << "assigned";
    // Changes to Other leave Day's digest valid, so digests are kept per shift.
    QTest::newRow("another shift changed") << "update Shifts set Name = 'Renamed' where ID = %2; "
                                              "delete from RoundingRules where ShiftID = %2"
                                           << "deleted";
}

// The delete of a listed shift goes only while its row, its rules and its
// default rows are as the list read them: any change another program made
// to them refuses it whole, and nothing of the shift goes.
void ShiftStorageTest::listedDeleteNeedsTheShiftAsListed()
{
    QFETCH(QString, change);
    QFETCH(QString, outcome);
    TestDatabase db;
    QVERIFY(db.isValid());
    // Both shifts get one default row, so the digests cover rows as well as rules.
    const auto [shift, other] = storeDayAndOther();
    insertEmployeeShifts({assignmentOf(shift, 0), assignmentOf(other, 0)});
    std::vector<Shift> listed;
    std::map<int, std::string> digests;
    // Fills one digest per listed shift, keyed by shift ID. Day and Other differ only by name, yet
    // their digests differ.
    selectListedShifts(&listed, &digests);
    QCOMPARE(int(listed.size()), 2);
    QCOMPARE(int(digests.size()), 2);
    QVERIFY(digests[shift.ID] != digests[other.ID]);
    const QString statements =
        QString(change).replace("%1", QString::number(shift.ID)).replace("%2", QString::number(other.ID));
    // Splitting on "; " lets one data row run several statements; the empty "unchanged" row runs
    // none.
    for (const QString &statement : statements.split("; ", Qt::SkipEmptyParts))
        execSql(statement.toStdString());
    const std::string ofDay = " where ShiftID = " + std::to_string(shift.ID);
    // Counts are taken after the change, so an outcome other than "deleted" must leave exactly
    // these numbers.
    const int rules = intOf("select count(*) from RoundingRules" + ofDay);
    const int rows = intOf("select count(*) from EmployeeShift" + ofDay);

    QString happened;
    try {
        // Three outcomes: true for deleted, false for kept because a dated row uses the shift, and
        // a VKR_DB_ROW_CHANGED exception for a refused delete.
        happened = deleteListedShift(shift.ID, digests[shift.ID]) ? "deleted" : "assigned";
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_ROW_CHANGED));
        happened = "changed";
    }
    QCOMPARE(happened, outcome);
    const bool gone = outcome == "deleted";
    // Either all of Day's rules and rows are gone, or none of them are.
    QCOMPARE(intOf("select count(*) from RoundingRules" + ofDay), gone ? 0 : rules);
    QCOMPARE(intOf("select count(*) from EmployeeShift" + ofDay), gone ? 0 : rows);
    QCOMPARE(intOf("select count(*) from Shifts where ID = " + std::to_string(other.ID)), 1);
}

// The listed rows go only together with a successful update.
void ShiftStorageTest::updateDeletingAssignmentsIsOneStep()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployee("E1");
    Shift shift = dayShift("Day");
    insertShift(&shift);
    // kept differs from listed only by DayOfWeek, so only the row passed in the list may be
    // deleted.
    EmployeeShift listed = assignmentOf(shift, 1);
    EmployeeShift kept = listed;
    kept.DayOfWeek = 2;
    insertEmployeeShifts({listed, kept});

    // This time the Shifts update itself aborts. The listed row must then survive, even though its
    // delete is a separate part of the same call.
    execSql("create trigger refuse before update on Shifts begin select raise(abort, 'refused'); end");
    Shift edited = dayShift("Renamed");
    edited.ID = shift.ID;
    // The second argument holds the rows to delete; the third is left empty here.
    QCOMPARE(codeOf([&] { updateShiftReplacingAssignments(edited, {listed}, {}); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 2);
    QCOMPARE(textOf("select Name from Shifts"), std::string("Day"));

    execSql("drop trigger refuse");
    // With the trigger gone, the same call deletes listed and updates the shift.
    updateShiftReplacingAssignments(edited, {listed}, {});
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 1);
    // The remaining row is kept (day 2), and it now carries the new shift name.
    QCOMPARE(intOf("select DayOfWeek from EmployeeShift"), 2);
    QCOMPARE(textOf("select ShiftName from EmployeeShift"), std::string("Renamed"));
}

void ShiftStorageTest::unknownIdLeavesTheRecord()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    Shift out;
    out.Name = "as the caller made it";
    out.Start = at(8);
    // No shift 42 exists in the empty database, so the record keeps the values the caller set,
    // including ID 0.
    selectShiftById(42, &out);
    QCOMPARE(out.ID, 0);
    QCOMPARE(out.Name, std::string("as the caller made it"));
    QCOMPARE(timeOf(out.Start), QTime(8, 0));
}

void ShiftStorageTest::windowsOverlap_data()
{
    QTest::addColumn<QTime>("start1");
    QTest::addColumn<QTime>("end1");
    QTest::addColumn<QTime>("start2");
    QTest::addColumn<QTime>("end2");
    QTest::addColumn<bool>("overlap");
    // Windows are half-open: sharing only an endpoint is not an overlap. An end earlier than the
    // start runs past midnight.
    QTest::newRow("touching") << QTime(8, 0) << QTime(12, 0) << QTime(12, 0) << QTime(16, 0) << false;
    QTest::newRow("inside") << QTime(8, 0) << QTime(16, 0) << QTime(8, 0) << QTime(12, 0) << true;
    QTest::newRow("equal") << QTime(8, 0) << QTime(16, 0) << QTime(8, 0) << QTime(16, 0) << true;
    QTest::newRow("partly") << QTime(8, 0) << QTime(16, 0) << QTime(12, 0) << QTime(20, 0) << true;
    QTest::newRow("apart") << QTime(8, 0) << QTime(12, 0) << QTime(13, 0) << QTime(17, 0) << false;
    // 22:00–06:00 and 05:00–13:00 share 05:00–06:00.
    QTest::newRow("night into morning") << QTime(22, 0) << QTime(6, 0) << QTime(5, 0)
                                        << QTime(13, 0) << true;
    QTest::newRow("night touching morning") << QTime(22, 0) << QTime(6, 0) << QTime(6, 0)
                                            << QTime(14, 0) << false;
    QTest::newRow("evening into night") << QTime(14, 0) << QTime(23, 0) << QTime(22, 0)
                                        << QTime(6, 0) << true;
    // The hour after midnight counts like any other.
    QTest::newRow("same start, ending at 00:00 and at 02:00") << QTime(16, 0) << QTime(0, 0) << QTime(16, 0)
                                                             << QTime(2, 0) << true;
    QTest::newRow("same start, ending at 00:30 and at 00:45") << QTime(22, 0) << QTime(0, 30) << QTime(22, 0)
                                                             << QTime(0, 45) << true;
    QTest::newRow("same start, ending at 00:00 and at 00:30") << QTime(16, 0) << QTime(0, 0) << QTime(16, 0)
                                                             << QTime(0, 30) << true;
    QTest::newRow("starting at 00:30 inside a night, same end") << QTime(22, 0) << QTime(2, 0) << QTime(0, 30)
                                                               << QTime(2, 0) << true;
    QTest::newRow("00:00-00:30 inside a night") << QTime(22, 0) << QTime(6, 0) << QTime(0, 0) << QTime(0, 30)
                                                << true;
    QTest::newRow("equal, ending at 00:00") << QTime(16, 0) << QTime(0, 0) << QTime(16, 0) << QTime(0, 0) << true;
    QTest::newRow("equal nights") << QTime(22, 0) << QTime(0, 45) << QTime(22, 0) << QTime(0, 45) << true;
    QTest::newRow("touching at 00:00") << QTime(16, 0) << QTime(0, 0) << QTime(0, 0) << QTime(8, 0) << false;
    // 00:00–12:00 and 12:00–00:00 meet at noon and at midnight only, so false.
    QTest::newRow("touching at 00:00 and at noon") << QTime(0, 0) << QTime(12, 0) << QTime(12, 0) << QTime(0, 0)
                                                   << false;
    QTest::newRow("touching at 00:30") << QTime(22, 0) << QTime(0, 30) << QTime(0, 30) << QTime(0, 50) << false;
    QTest::newRow("apart after midnight") << QTime(16, 0) << QTime(0, 0) << QTime(0, 10) << QTime(0, 50) << false;
}

void ShiftStorageTest::windowsOverlap()
{
    QFETCH(QTime, start1);
    QFETCH(QTime, end1);
    QFETCH(QTime, start2);
    QFETCH(QTime, end2);
    QFETCH(bool, overlap);
    ScopedTimeZone tz("Europe/London");
    // 2024-03-31 is the day London's clocks go forward, so the result must not depend on the real
    // length of that night.
    const auto tm = [](QTime t) { return localTm(2024, 3, 31, t.hour(), t.minute()); };
    QCOMPARE(shiftWindowsOverlap(tm(start1), tm(end1), tm(start2), tm(end2)), overlap);
    // Swapping the windows must give the same answer.
    QCOMPARE(shiftWindowsOverlap(tm(start2), tm(end2), tm(start1), tm(end1)), overlap);
}

void ShiftStorageTest::overlappingShiftsNeverHoldTheShiftItself()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // Day 08–16, Afternoon 12–20, Evening 16–23. Evening only touches Day at 16:00.
    Shift day = dayShift("Day");
    insertShift(&day);
    Shift afternoon = dayShift("Afternoon");
    afternoon.Start = at(12);
    afternoon.End = at(20);
    insertShift(&afternoon);
    Shift evening = dayShift("Evening");
    evening.Start = at(16);
    evening.End = at(23);
    insertShift(&evening);

    std::vector<Shift> overlapping;
    // Day is stored too, yet it is not returned for itself; only Afternoon overlaps.
    selectOverlappingShifts(day, &overlapping);
    QCOMPARE(overlapping.size(), std::size_t(1));
    QCOMPARE(overlapping[0].ID, afternoon.ID);

    // The record's own hours count, not the stored ones.
    day.End = at(18);
    overlapping.clear();
    // With the end moved to 18:00, Evening (from 16:00) now overlaps as well, and Day is still
    // excluded.
    selectOverlappingShifts(day, &overlapping);
    QCOMPARE(overlapping.size(), std::size_t(2));
}

void ShiftStorageTest::sameHoursSavedInSummerAndWinterOverlap_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("summer");
    QTest::addColumn<QDate>("winter");
    QTest::addColumn<QTime>("start");

    // The clocks go back on 2026-10-25 in Berlin and on 2026-11-01 in New
    // York, forward on 2026-03-29 and 2026-03-08. Each shift starts in the
    // hour that the day of going back repeats.
    const QDate summer(2026, 7, 1);
    const QDate winter(2026, 12, 1);
    const QByteArray berlin("Europe/Berlin");
    const QByteArray newYork("America/New_York");
    QTest::newRow("Berlin, going back") << berlin << QDate(2026, 10, 25) << summer << winter << QTime(2, 30);
    QTest::newRow("Berlin, a week before") << berlin << QDate(2026, 10, 18) << summer << winter << QTime(2, 30);
    QTest::newRow("Berlin, going forward") << berlin << QDate(2026, 3, 29) << summer << winter << QTime(2, 30);
    QTest::newRow("New York, going back") << newYork << QDate(2026, 11, 1) << summer << winter << QTime(1, 30);
    QTest::newRow("New York, a week before") << newYork << QDate(2026, 10, 25) << summer << winter << QTime(1, 30);
    QTest::newRow("New York, going forward") << newYork << QDate(2026, 3, 8) << summer << winter << QTime(1, 30);
    // A zone whose clocks go back today by the real clock, which the wall
    // clock stays at.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // An empty zone and an invalid date select zoneFallingBackToday() and no fixed clock. The
    // dates 30 days either side of today then fall on opposite sides of the change.
    QTest::newRow("going back today") << QByteArray() << QDate() << today.addDays(-30) << today.addDays(30)
                                      << QTime(2, 30);
}

// Two shifts of the same eight hours, one saved in summer and one in winter,
// overlap on every day, the days the clocks change included, so an employee
// gets only one of them.
void ShiftStorageTest::sameHoursSavedInSummerAndWinterOverlap()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, today);
    QFETCH(QDate, summer);
    QFETCH(QDate, winter);
    QFETCH(QTime, start);
    // The scoped zone must be set before the clock and database so that every stored time uses it.
    ScopedTimeZone scoped(zone.isEmpty() ? zoneFallingBackToday().constData() : zone.constData());
    // Emplaced only for dated rows; otherwise the real date is used.
    std::optional<FixedWallClock> clock;
    if (today.isValid())
        clock.emplace(QDateTime(today, QTime(12, 0)));
    TestDatabase db;
    QVERIFY(db.isValid());
    // Saves on the given date at the row's start hour, then returns the shift as read back, so the
    // stored form is what gets compared.
    const auto saveOn = [&](const QDate &day, const std::string &name) {
        Shift shift = dayShift(name);
        shift.Start = localTm(day.year(), day.month(), day.day(), start.hour(), start.minute());
        // End is eight elapsed hours after Start, computed with addSecsToTm.
        shift.End = addSecsToTm(shift.Start, 8 * 3600);
        shift.Min = shift.Start;
        shift.Max = shift.End;
        insertShift(&shift);
        Shift stored;
        selectShiftById(shift.ID, &stored);
        return stored;
    };
    const Shift inSummer = saveOn(summer, "Summer");
    const Shift inWinter = saveOn(winter, "Winter");
    // Makes sure the two saves really lie on opposite sides of a clock change, or the test would
    // prove nothing.
    QVERIFY(inSummer.Start.tm_isdst != inWinter.Start.tm_isdst);

    std::vector<Shift> overlapping;
    // Only Summer may be returned; Winter itself is excluded.
    selectOverlappingShifts(inWinter, &overlapping);
    QCOMPARE(overlapping.size(), std::size_t(1));
    QCOMPARE(overlapping.front().ID, inSummer.ID);
}

void ShiftStorageTest::missingArguments()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // Each call must throw VKR_INVALID_PARAMETER for a null output pointer.
    QCOMPARE(codeOf([] { insertShift(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectShifts(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectShiftById(1, nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    // The failed insert left no row behind.
    QCOMPARE(intOf("select count(*) from Shifts"), 0);
}

// QTEST_GUILESS_MAIN gives the test a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(ShiftStorageTest)
#include "tst_shiftstorage.moc"
