/*
 * Tests the storage of employee shift assignments against a fresh test database for each test.
 * Dated rows (Enabled 1) and default weekly rows (Enabled 0, IsDefault 1) are inserted in batches,
 * then read back by employee, by shift, by overlapping shift and as the latest, and are replaced
 * and deleted. init builds two employees and three shifts and keeps the shift IDs in members;
 * cleanup drops the database. Several tests run under a ScopedTimeZone to show that a row's
 * weekday is stored on the UTC date of its start but read back as the local weekday. Other tests
 * cover batch atomicity, night-shift widening of a period and refusal of bad arguments.
 */
#include <QTest>

#include <memory>
#include <vector>

#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/nightshiftwidening.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"
#include "testdatabase.h"

namespace {

// Stores a shift whose Start, End, Min and Max are the given clock times on one fixed local day,
// 28 March 2024, in whatever zone is current, and returns the ID that insertShift writes back into
// the struct.
int storeShift(const std::string &name, QTime start, QTime end, QTime min, QTime max)
{
    const auto at = [](QTime t) { return localTm(2024, 3, 28, t.hour(), t.minute()); };
    Shift shift;
    shift.Name = name;
    shift.Start = at(start);
    shift.End = at(end);
    shift.Min = at(min);
    shift.Max = at(max);
    insertShift(&shift);
    return shift.ID;
}

// The row runs from the local start of first to the local end of last. enabled 1 gives a dated row
// and enabled 0 a default weekly row, with IsDefault always the opposite of Enabled. The shift
// name, times and employee name are fixed values, not taken from the shift.
EmployeeShift row(const std::string &employeeId, int shiftId, QDate first, QDate last,
                  int weekday, int enabled = 1)
{
    EmployeeShift r;
    r.EmployeeID = employeeId;
    r.ShiftID = shiftId;
    r.FromDate = dayStart(first);
    r.ToDate = dayEnd(last);
    r.DayOfWeek = weekday;
    r.Enabled = enabled;
    r.IsDefault = enabled ? 0 : 1;
    r.ShiftName = "shift";
    r.StartShift = localTm(2024, 3, 28, 8);
    r.EndShift = localTm(2024, 3, 28, 16);
    r.EmployeeName = "First Last";
    return r;
}

// Reads the employee's dated rows for whole local days first to last; widen asks the storage to
// stretch the period for night shifts.
std::vector<EmployeeShift> datedRows(const std::string &employeeId, QDate first, QDate last,
                                     bool widen = false)
{
    std::vector<EmployeeShift> rows;
    selectEmployeeShiftsOfEmployee(employeeId, &rows, dayStart(first), dayEnd(last), widen);
    return rows;
}

// Counts dated and default rows alike.
int rowCount()
{
    return intOf("select count(*) from EmployeeShift");
}

} // namespace

class ShiftAssignmentStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void weekdayStoredOnTheUtcDate_data();
    void weekdayStoredOnTheUtcDate();
    void batchAcrossDaylightSavingChange();
    void datedRowsInDateOrder_data();
    void datedRowsInDateOrder();
    void failingBatchStoresNothing();
    void replaceAsShown_data();
    void replaceAsShown();
    void defaultRowsNewestPerWeekday();
    void defaultRowsPerLocalWeekday_data();
    void defaultRowsPerLocalWeekday();
    void defaultRowsStayOutOfDatedWork();
    void latestDatedRow();
    void rowsOfShifts();
    void rowsOfOverlappingShifts();
    void nightShiftsWidenThePeriod();
    void badArguments();

private:
    void makeDatabase();

    // m_day, m_afternoon and m_night are the IDs from makeDatabase, used to build rows and to tell
    // shifts apart in results.
    std::unique_ptr<TestDatabase> m_db;
    int m_day = 0;
    int m_afternoon = 0;
    int m_night = 0;
};

void ShiftAssignmentStorageTest::init()
{
    makeDatabase();
}

// A fresh database with two employees and three shifts, written in the
// current zone.
void ShiftAssignmentStorageTest::makeDatabase()
{
    // Drops any earlier database first, so a second call within one test, as in
    // nightShiftsWidenThePeriod, also starts empty.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    addEmployee("E1");
    addEmployee("E2");
    // The day shift is first in the table: the night shift still widens.
    m_day = storeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0));
    m_afternoon = storeShift("Afternoon", QTime(12, 0), QTime(20, 0), QTime(11, 0), QTime(21, 0));
    // Night ends at 06:00, before its 22:00 start, so it crosses midnight; its Min 21:00 and Max
    // 07:00 decide the widening checked later.
    m_night = storeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0));
}

void ShiftAssignmentStorageTest::cleanup()
{
    m_db.reset();
}

void ShiftAssignmentStorageTest::weekdayStoredOnTheUtcDate_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("stored");
    QTest::newRow("UTC") << QByteArray("UTC") << 1;
    // Local Monday 00:00 in Bangkok (UTC+7) is Sunday 17:00 UTC, so 7 is stored; in Bogota (UTC-5)
    // it is Monday 05:00 UTC, so 1.
    QTest::newRow("east") << QByteArray("Asia/Bangkok") << 7;
    QTest::newRow("west") << QByteArray("America/Bogota") << 1;
}

void ShiftAssignmentStorageTest::weekdayStoredOnTheUtcDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, stored);
    ScopedTimeZone tz(zone.constData());
    const EmployeeShift monday = row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 24), 1);
    insertEmployeeShifts({monday});
    // The raw column holds the UTC weekday; the read below must turn it back into local Monday, 1.
    QCOMPARE(intOf("select DayOfWeek from EmployeeShift"), stored);

    const std::vector<EmployeeShift> read = datedRows("E1", QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(read.size(), std::size_t(1));
    QCOMPARE(read[0].DayOfWeek, 1);
    // Both bounds come back as the local start and end of the days given to row().
    QCOMPARE(dateOf(read[0].FromDate), QDate(2024, 6, 3));
    QCOMPARE(timeOf(read[0].ToDate), QTime(23, 59, 59));
    QCOMPARE(timeOf(read[0].StartShift), QTime(8, 0));
    QCOMPARE(read[0].Enabled, 1);
    QCOMPARE(read[0].ShiftName, std::string("shift"));
    // row() sets no department name, and the column is expected to read as NULL.
    QCOMPARE(textOf("select DepartmentName from EmployeeShift"), std::string("<null>"));

    // Deleting by the rows as read removes the stored row, so what is read back matches what was
    // stored.
    deleteEmployeeShifts(read);
    QCOMPARE(rowCount(), 0);
}

void ShiftAssignmentStorageTest::batchAcrossDaylightSavingChange()
{
    // Summer time starts in London on 31 March 2024. The 25 March row begins at 00:00 UTC, while
    // the two April rows begin at 23:00 UTC the day before, so each row's weekday must be
    // converted with its own offset.
    ScopedTimeZone tz("Europe/London");
    const std::vector<EmployeeShift> batch{
        row("E1", m_day, QDate(2024, 3, 25), QDate(2024, 3, 25), 1),
        row("E1", m_day, QDate(2024, 4, 1), QDate(2024, 4, 1), 1),
        row("E1", m_day, QDate(2024, 4, 7), QDate(2024, 4, 7), 7),
    };
    insertEmployeeShifts(batch);
    const std::vector<EmployeeShift> read = datedRows("E1", QDate(2024, 3, 1), QDate(2024, 4, 30));
    QCOMPARE(read.size(), std::size_t(3));
    for (const EmployeeShift &r : read)
        QCOMPARE(r.DayOfWeek, dateOf(r.FromDate).dayOfWeek());
    // Deleting by the rows as built, not as read, also finds all three.
    deleteEmployeeShifts(batch);
    QCOMPARE(rowCount(), 0);
}

void ShiftAssignmentStorageTest::datedRowsInDateOrder_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east") << QByteArray("Asia/Bangkok");
    QTest::newRow("west") << QByteArray("America/Bogota");
}

void ShiftAssignmentStorageTest::datedRowsInDateOrder()
{
    // The matching walks the rows in list order. They come by the first
    // day each covers, whatever order they were stored in and whichever way
    // the zone moves their stored weekdays (east of UTC, Monday is stored as
    // Sunday and would follow Tuesday).
    QFETCH(QByteArray, zone);
    ScopedTimeZone tz(zone.constData());
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 7, 1), QDate(2024, 7, 28), 1),
                          row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 30), 7),
                          row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 30), 2),
                          row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 30), 1)});

    const std::vector<EmployeeShift> read = datedRows("E1", QDate(2024, 6, 1), QDate(2024, 7, 31));
    QStringList order;
    for (const EmployeeShift &r : read)
        order << QString("%1 from %2").arg(r.DayOfWeek).arg(dateOf(r.FromDate).toString(Qt::ISODate));
    QCOMPARE(order, QStringList({"1 from 2024-06-03", "2 from 2024-06-03", "7 from 2024-06-03",
                                 "1 from 2024-07-01"}));

    // Every employee's rows at once: the same list under the employee.
    std::map<std::string, std::vector<EmployeeShift>> all;
    // The all-employees read takes the same period and groups the rows by EmployeeID; only E1 has
    // rows here.
    selectEmployeeShiftsOfAllEmployees(dayStart(QDate(2024, 6, 1)), dayEnd(QDate(2024, 7, 31)), &all);
    QCOMPARE(all.size(), std::size_t(1));
    QStringList allOrder;
    for (const EmployeeShift &r : all["E1"])
        allOrder << QString("%1 from %2").arg(r.DayOfWeek).arg(dateOf(r.FromDate).toString(Qt::ISODate));
    QCOMPARE(allOrder, order);
}

void ShiftAssignmentStorageTest::failingBatchStoresNothing()
{
    // The trigger aborts only the insert of a row whose EmployeeName is 'refused', which comes
    // second in the batch.
    execSql("create trigger refuse before insert on EmployeeShift "
            "when new.EmployeeName = 'refused' begin select raise(abort, 'refused'); end");
    EmployeeShift refused = row("E1", m_day, QDate(2024, 6, 5), QDate(2024, 6, 5), 3);
    refused.EmployeeName = "refused";
    const unsigned code = codeOf([&] {
        insertEmployeeShifts({row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 3), 1), refused});
    });
    QCOMPARE(code, unsigned(VKR_DB_FAILED));
    // The first row was inserted before the abort, yet no rows remain: the batch is written as one
    // unit.
    QCOMPARE(rowCount(), 0);
}

void ShiftAssignmentStorageTest::replaceAsShown_data()
{
    // meanwhile is SQL run between inserting and replacing, to change what was read; refused says
    // whether the replace must then be turned down.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("listedTwice");
    QTest::addColumn<bool>("refused");

    QTest::newRow("rows as read") << "" << false << false;
    // A duplicate in the delete list is not taken as a changed row.
    QTest::newRow("a row listed twice") << "" << true << false;
    QTest::newRow("a row deleted") << "delete from EmployeeShift where DayOfWeek = 3" << false << true;
    // This changes the stored ToDate of the Wednesday row, so it no longer matches the row as
    // read.
    QTest::newRow("a row's period changed")
        << "update EmployeeShift set ToDate = '2024-07-31 21:59:59' where DayOfWeek = 3" << false << true;
    // Another tool left IsDefault empty: the row reads as 0 and is cleared
    // as read.
    QTest::newRow("IsDefault NULL") << "update EmployeeShift set IsDefault = NULL" << false << false;
}

// The rows to delete were read earlier: each must still be stored as read,
// else nothing of the job is written.
void ShiftAssignmentStorageTest::replaceAsShown()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, listedTwice);
    QFETCH(bool, refused);

    const EmployeeShift monday = row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 24), 1);
    const EmployeeShift wednesday = row("E1", m_day, QDate(2024, 6, 5), QDate(2024, 6, 26), 3);
    insertEmployeeShifts({monday, wednesday});
    if (!meanwhile.isEmpty())
        execSql(meanwhile.toStdString());
    // Counted after the meanwhile SQL, so a refused job must leave exactly this many rows.
    const int before = rowCount();
    std::vector<EmployeeShift> remove{monday, wednesday};
    if (listedTwice)
        remove.push_back(monday);
    const EmployeeShift added = row("E1", m_night, QDate(2024, 6, 4), QDate(2024, 6, 25), 2);

    // codeOf runs the call and reports the result code it ends with, VKR_OK when it succeeds.
    const unsigned code = codeOf([&] { replaceEmployeeShiftsAsShown(remove, {added}); });

    QCOMPARE(code, unsigned(refused ? VKR_DB_ROW_CHANGED : VKR_OK));
    // When accepted, both read rows go and only the added night row remains; when refused, nothing
    // changes and the night row is not added.
    QCOMPARE(rowCount(), refused ? before : 1);
    QCOMPARE(intOf("select count(*) from EmployeeShift where ShiftID = " + std::to_string(m_night)),
             refused ? 0 : 1);
}

void ShiftAssignmentStorageTest::defaultRowsNewestPerWeekday()
{
    // E1 has three default rows for weekday 2. The afternoon row, starting 1 February, is newest
    // even though the night row was stored after it, so newness goes by FromDate. E2's row and
    // E1's dated row are left out.
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 1, 1), QDate(2024, 1, 31), 2, 0),
                          row("E1", m_afternoon, QDate(2024, 2, 1), QDate(2024, 2, 29), 2, 0),
                          row("E1", m_night, QDate(2024, 1, 1), QDate(2024, 1, 15), 2, 0),
                          row("E1", m_day, QDate(2024, 1, 1), QDate(2024, 1, 31), 3, 0),
                          row("E2", m_night, QDate(2024, 3, 1), QDate(2024, 3, 31), 2, 0),
                          row("E1", m_night, QDate(2024, 3, 1), QDate(2024, 3, 31), 2, 1)});
    std::vector<EmployeeShift> defaults;
    selectDefaultEmployeeShifts("E1", &defaults);
    QCOMPARE(defaults.size(), std::size_t(2));
    for (const EmployeeShift &d : defaults) {
        QCOMPARE(d.Enabled, 0);
        QCOMPARE(d.ShiftID, d.DayOfWeek == 2 ? m_afternoon : m_day);
    }

    std::vector<EmployeeShift> all;
    selectAllDefaultEmployeeShifts(&all, "E1");
    // All four of E1's default rows, not just the newest per weekday.
    QCOMPARE(all.size(), std::size_t(4));

    // Removes only E1's default rows: E1's dated row and E2's default row remain.
    deleteDefaultEmployeeShifts("E1");
    QCOMPARE(intOf("select count(*) from EmployeeShift where EmployeeID = 'E1'"), 1);
    QCOMPARE(intOf("select count(*) from EmployeeShift where EmployeeID = 'E2'"), 1);
}

void ShiftAssignmentStorageTest::defaultRowsPerLocalWeekday_data()
{
    QTest::addColumn<QByteArray>("zone");
    // mondaySaved and laterSaved are the local clock times of the two edits, on 7 and 8 January
    // 2026; laterDay is the weekday of the second row.
    QTest::addColumn<QTime>("mondaySaved");
    QTest::addColumn<int>("laterDay");
    QTest::addColumn<QTime>("laterSaved");
    QTest::addColumn<QString>("expected");
    // East of UTC a morning edit stores Monday as 7, like an afternoon
    // Sunday; west of UTC an evening edit stores Monday as 2, like a
    // morning Tuesday.
    QTest::newRow("east, Sunday added later") << QByteArray("Asia/Shanghai") << QTime(7, 30) << 7
                                              << QTime(14, 0) << "1:Day 7:Night";
    QTest::newRow("west, Tuesday added later") << QByteArray("America/New_York") << QTime(20, 0) << 2
                                               << QTime(10, 0) << "1:Day 2:Night";
    QTest::newRow("UTC") << QByteArray("UTC") << QTime(7, 30) << 7 << QTime(14, 0) << "1:Day 7:Night";
    // Two Monday rows under two stored numbers: the newer one is Monday's.
    QTest::newRow("east, Monday newer") << QByteArray("Asia/Shanghai") << QTime(7, 30) << 1 << QTime(14, 0)
                                        << "1:Night";
    QTest::newRow("west, Monday newer") << QByteArray("America/New_York") << QTime(20, 0) << 1
                                        << QTime(10, 0) << "1:Night";
}

// Rows saved at the moment of each edit, as the employee editor saves them:
// every local weekday keeps its row whatever the zone and time of day.
void ShiftAssignmentStorageTest::defaultRowsPerLocalWeekday()
{
    QFETCH(QByteArray, zone);
    QFETCH(QTime, mondaySaved);
    QFETCH(int, laterDay);
    QFETCH(QTime, laterSaved);
    QFETCH(QString, expected);
    ScopedTimeZone tz(zone.constData());
    // Both bounds are set to the moment of saving, so the stored weekday follows that moment's UTC
    // date, not the date passed to row().
    const auto savedAt = [](EmployeeShift r, QDate day, QTime time) {
        r.FromDate = localTm(day.year(), day.month(), day.day(), time.hour(), time.minute());
        r.ToDate = r.FromDate;
        return r;
    };
    const QDate firstEdit(2026, 1, 7);
    // In Shanghai (UTC+8), the 07:30 edit on 7 January is 23:30 UTC on 6 January, so Monday is
    // stored as 7. The Sunday saved at 14:00 on 8 January is 06:00 UTC that day, so it is also
    // stored as 7. Reading must tell the two apart.
    insertEmployeeShifts({savedAt(row("E1", m_day, firstEdit, firstEdit, 1, 0), firstEdit, mondaySaved),
                          savedAt(row("E1", m_night, firstEdit, firstEdit, laterDay, 0), firstEdit.addDays(1),
                                  laterSaved)});

    std::vector<EmployeeShift> defaults;
    selectDefaultEmployeeShifts("E1", &defaults);
    QStringList days;
    for (const EmployeeShift &d : defaults)
        days << QString::number(d.DayOfWeek) + ":" + (d.ShiftID == m_day ? "Day" : "Night");
    QCOMPARE(days.join(' '), expected);
    // The last row keeps the second edit's saved time; where both rows are Mondays, this shows the
    // newer one won.
    QCOMPARE(timeOf(defaults.back().FromDate), laterSaved);
}

// Default weekly rows neither count as assigned, nor are read or deleted as
// dated rows, even with the same values.
void ShiftAssignmentStorageTest::defaultRowsStayOutOfDatedWork()
{
    const EmployeeShift defaultRow = row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 24), 1, 0);
    insertEmployeeShifts({defaultRow});
    QVERIFY(!isShiftAssigned(m_day));
    QVERIFY(datedRows("E1", QDate(2024, 6, 1), QDate(2024, 6, 30)).empty());
    EmployeeShift latest;
    selectLatestEmployeeShift("E1", &latest);
    // An empty EmployeeID means no latest row was found.
    QVERIFY(latest.EmployeeID.empty());

    EmployeeShift sameValues = defaultRow;
    sameValues.Enabled = 1;
    // Neither the default row nor a dated copy with the same values removes the stored default
    // row.
    deleteEmployeeShifts({defaultRow, sameValues});
    QCOMPARE(rowCount(), 1);

    // A dated row with the same values makes the day shift count as assigned; the unused night
    // shift still does not.
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 24), 1)});
    QVERIFY(isShiftAssigned(m_day));
    QVERIFY(!isShiftAssigned(m_night));
}

void ShiftAssignmentStorageTest::latestDatedRow()
{
    ScopedTimeZone tz("Asia/Bangkok");
    // The September row is a default one and the July row ends last, yet the 6 August row wins:
    // latest goes by FromDate among dated rows.
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 3), 1),
                          row("E1", m_night, QDate(2024, 8, 6), QDate(2024, 8, 6), 2),
                          row("E1", m_afternoon, QDate(2024, 9, 1), QDate(2024, 9, 30), 3, 0),
                          row("E1", m_day, QDate(2024, 7, 3), QDate(2024, 9, 3), 3)});
    EmployeeShift latest;
    selectLatestEmployeeShift("E1", &latest);
    QCOMPARE(latest.ShiftID, m_night);
    QCOMPARE(dateOf(latest.FromDate), QDate(2024, 8, 6));
    // In Bangkok this Tuesday row is stored as 1 and comes back as local 2.
    QCOMPARE(latest.DayOfWeek, 2);
}

void ShiftAssignmentStorageTest::rowsOfShifts()
{
    // The day and night shifts have three dated rows across both employees; the afternoon row and
    // the January default row are left out.
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 24), 1),
                          row("E2", m_day, QDate(2024, 6, 4), QDate(2024, 6, 25), 2),
                          row("E1", m_night, QDate(2024, 6, 5), QDate(2024, 6, 26), 3),
                          row("E1", m_afternoon, QDate(2024, 6, 6), QDate(2024, 6, 27), 4),
                          row("E1", m_day, QDate(2024, 1, 1), QDate(2024, 1, 31), 5, 0)});
    Shift day, night;
    day.ID = m_day;
    night.ID = m_night;
    std::vector<EmployeeShift> rows;
    selectEmployeeShiftsOfShifts({day, night}, &rows);
    QCOMPARE(rows.size(), std::size_t(3));
    QCOMPARE(rows[2].ShiftID, m_night);

    std::vector<EmployeeShift> ofShift;
    // Only E1's June dated row of the day shift matches; the January default row lies outside the
    // period in any case.
    selectEmployeeShiftsOfEmployeeAndShift("E1", localTm(2024, 6, 1), localTm(2024, 6, 30),
                                           m_day, &ofShift);
    QCOMPARE(ofShift.size(), std::size_t(1));
    QCOMPARE(ofShift[0].DayOfWeek, 1);
}

// The afternoon shift's hours overlap the day shift's; the night shift's do
// not.
void ShiftAssignmentStorageTest::rowsOfOverlappingShifts()
{
    insertEmployeeShifts({row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 24), 1),
                          row("E1", m_afternoon, QDate(2024, 6, 4), QDate(2024, 6, 25), 2),
                          row("E2", m_afternoon, QDate(2024, 6, 4), QDate(2024, 6, 25), 2),
                          row("E1", m_night, QDate(2024, 6, 5), QDate(2024, 6, 26), 3)});
    std::vector<EmployeeShift> rows;
    // E1's own day-shift row is not returned, only its rows of other shifts whose hours overlap;
    // E2's row is outside the employee filter.
    selectEmployeeShiftsOfOverlappingShifts("E1", localTm(2024, 6, 1), localTm(2024, 6, 30),
                                            m_day, &rows);
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].ShiftID, m_afternoon);
    QCOMPARE(rows[0].EmployeeID, std::string("E1"));

    Shift day;
    selectShiftById(m_day, &day);
    std::vector<EmployeeShift> all;
    // Over all employees and with no period, both afternoon rows are returned.
    selectAllEmployeeShiftsOfOverlappingShifts(day, &all);
    QCOMPARE(all.size(), std::size_t(2));
}

// A night-shift row on 4 June reaches into the morning of 5 June, and one
// on 6 June starts in its evening: asked for 5 June with widening, both
// are found.
void ShiftAssignmentStorageTest::nightShiftsWidenThePeriod()
{
    ScopedTimeZone tz("America/Bogota");
    // Rebuilt under this zone so the shifts' hours are written as Bogota local times.
    makeDatabase();
    insertEmployeeShifts({row("E1", m_night, QDate(2024, 6, 4), QDate(2024, 6, 4), 2),
                          row("E1", m_night, QDate(2024, 6, 6), QDate(2024, 6, 6), 4),
                          row("E1", m_day, QDate(2024, 6, 3), QDate(2024, 6, 3), 1)});
    // Without widening, 5 June holds none of the rows: the night rows start on 4 and 6 June, and
    // the day row is on 3 June.
    QVERIFY(datedRows("E1", QDate(2024, 6, 5), QDate(2024, 6, 5)).empty());
    QCOMPARE(datedRows("E1", QDate(2024, 6, 5), QDate(2024, 6, 5), true).size(), std::size_t(2));

    struct tm from = localTm(2024, 6, 5);
    struct tm to = localTm(2024, 6, 5, 23, 59, 59);
    widenPeriodStartForNightShifts(&from);
    widenPeriodEndForNightShifts(&to);
    // The start moves back to the night shift's Min, 21:00 on the day before, and the end moves
    // forward to its Max, 07:00 on the day after.
    QCOMPARE(tmToQDateTime(from), QDateTime(QDate(2024, 6, 4), QTime(21, 0)));
    QCOMPARE(tmToQDateTime(to), QDateTime(QDate(2024, 6, 6), QTime(7, 0)));

    // The earliest Min and the latest Max over all night shifts decide.
    storeShift("Long night", QTime(21, 0), QTime(8, 0), QTime(20, 0), QTime(9, 0));
    from = localTm(2024, 6, 5);
    to = localTm(2024, 6, 5, 23, 59, 59);
    widenPeriodStartForNightShifts(&from);
    widenPeriodEndForNightShifts(&to);
    QCOMPARE(tmToQDateTime(from), QDateTime(QDate(2024, 6, 4), QTime(20, 0)));
    QCOMPARE(tmToQDateTime(to), QDateTime(QDate(2024, 6, 6), QTime(9, 0)));

    // Both bounds at once give the same.
    from = localTm(2024, 6, 5);
    to = localTm(2024, 6, 5, 23, 59, 59);
    widenPeriodForNightShifts(&from, &to);
    QCOMPARE(tmToQDateTime(from), QDateTime(QDate(2024, 6, 4), QTime(20, 0)));
    QCOMPARE(tmToQDateTime(to), QDateTime(QDate(2024, 6, 6), QTime(9, 0)));
}

void ShiftAssignmentStorageTest::badArguments()
{
    const struct tm from = localTm(2024, 6, 1);
    const struct tm to = localTm(2024, 6, 30);
    std::vector<EmployeeShift> empty;
    std::vector<EmployeeShift> filled(1);
    // Each call must be refused with VKR_INVALID_PARAMETER: an empty employee ID, an output list
    // that is not empty, a negative shift ID, or no shifts at all.
    const std::vector<std::pair<const char *, std::function<void()>>> calls{
        {"defaults, no employee", [&] { selectDefaultEmployeeShifts("", &empty); }},
        {"defaults, filled list", [&] { selectDefaultEmployeeShifts("E1", &filled); }},
        {"all defaults, filled list", [&] { selectAllDefaultEmployeeShifts(&filled, "E1"); }},
        {"delete defaults, no employee", [&] { deleteDefaultEmployeeShifts(""); }},
        {"dated, no employee", [&] { selectEmployeeShiftsOfEmployee("", &empty, from, to, false); }},
        {"dated, filled list", [&] { selectEmployeeShiftsOfEmployee("E1", &filled, from, to, false); }},
        {"of shift, negative id",
         [&] { selectEmployeeShiftsOfEmployeeAndShift("E1", from, to, -1, &empty); }},
        {"overlapping, negative id",
         [&] { selectEmployeeShiftsOfOverlappingShifts("E1", from, to, -1, &empty); }},
        {"overlapping, filled list",
         [&] { selectEmployeeShiftsOfOverlappingShifts("E1", from, to, m_day, &filled); }},
        {"of shifts, no shift", [&] { selectEmployeeShiftsOfShifts({}, &empty); }},
        {"latest, no employee", [&] { EmployeeShift out; selectLatestEmployeeShift("", &out); }},
    };
    for (const auto &[what, call] : calls) {
        if (codeOf(call) != VKR_INVALID_PARAMETER)
            QFAIL(what);
    }
    // A refused call leaves the output list as it was.
    QCOMPARE(filled.size(), std::size_t(1));

    // Empty batches are accepted without error and store nothing.
    insertEmployeeShifts({});
    deleteEmployeeShifts({});
    QCOMPARE(rowCount(), 0);
}

QTEST_GUILESS_MAIN(ShiftAssignmentStorageTest)
#include "tst_shiftassignmentstorage.moc"
