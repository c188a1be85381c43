/*
 * Exercises the employee-exception assignment storage against a new test database for each test.
 * Rows are inserted, queried by period, kind, weekday and latest start, checked for conflicts, and
 * deleted. init recreates the database with employees E1 and E2 and two kinds, and cleanup drops
 * it. row builds whole-local-day assignments, and several tests pin a time zone with
 * ScopedTimeZone. Those tests check that DayOfWeek is stored for the UTC date of FromDate yet
 * reads back as the local weekday. The conflict tests follow the editor's flow: ask for conflicts,
 * which may widen the request, then delete those rows and insert the request.
 */
#include <QTest>

#include <memory>
#include <vector>

#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionstorage.h"
#include "testdatabase.h"

namespace {

// Stores a kind with the given name and 8:00 paid time, then finds its ID by reading every kind
// back and matching the name; returns 0 if no stored kind has that name.
int storeKind(const std::string &name)
{
    Exception kind;
    kind.Name = name;
    kind.Paid = localTm(2024, 1, 1, 8, 0);
    insertException(&kind);
    std::vector<Exception> kinds;
    selectExceptions(&kinds);
    for (const Exception &stored : kinds) {
        if (stored.Name == name)
            return stored.ID;
    }
    return 0;
}

// A whole-day row as the assignment editor builds it: first day 00:00:00 to
// last day 23:59:59, local.
EmployeeException row(const std::string &employeeId, int kindId, QDate first, QDate last,
                      int weekday)
{
    EmployeeException r;
    r.EmployeeID = employeeId;
    r.ExceptionID = kindId;
    r.FromDate = dayStart(first);
    r.ToDate = dayEnd(last);
    r.DayOfWeek = weekday;
    r.ExceptionName = "kind";
    r.EmployeeName = "First Last";
    return r;
}

// Reads one employee's rows overlapping the whole local days first to last, from 00:00:00 to
// 23:59:59.
std::vector<EmployeeException> inPeriod(const std::string &employeeId, QDate first, QDate last)
{
    std::vector<EmployeeException> rows;
    selectEmployeeExceptionsInPeriod(employeeId, &rows, dayStart(first), dayEnd(last));
    return rows;
}

// Counts rows straight from the table, so it also sees rows the storage queries would filter out.
int rowCount()
{
    return intOf("select count(*) from EmployeeException");
}

} // namespace

class ExceptionAssignmentStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void weekdayStoredOnTheUtcDate_data();
    void weekdayStoredOnTheUtcDate();
    void batchAcrossDaylightSavingChange();
    void failingBatchStoresNothing();
    void periodBoundaries_data();
    void periodBoundaries();
    void sameAndOtherKindQueries();
    void latestAssignment();
    void requestAbsorbsOneStoredRow();
    void requestAbsorbsSeveralStoredRows();
    void otherKindRefusesTheRequest();
    void otherWeekdayDoesNotConflict();
    void weekdayQueryAcrossDaylightSavingChange();
    void badArguments();

private:
    // Held by pointer so init can build a new database for every test and cleanup can drop it.
    std::unique_ptr<TestDatabase> m_db;
    // IDs of the "Vacation" and "Sick" kinds stored by init; 0 until then.
    int m_kind = 0;
    int m_otherKind = 0;
};

void ExceptionAssignmentStorageTest::init()
{
    // Releases the previous database before a new one is constructed.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    addEmployee("E1");
    addEmployee("E2");
    m_kind = storeKind("Vacation");
    m_otherKind = storeKind("Sick");
}

void ExceptionAssignmentStorageTest::cleanup()
{
    m_db.reset();
}

void ExceptionAssignmentStorageTest::weekdayStoredOnTheUtcDate_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("storedFrom");
    // Local midnight 3 June is 00:00 UTC that Monday (1). In Bangkok (UTC+7) it is 17:00 UTC on
    // Sunday 2 June (7). In Bogota (UTC-5) it is 05:00 UTC, still Monday.
    QTest::newRow("UTC") << QByteArray("UTC") << 1 << "2024-06-03 00:00:00";
    QTest::newRow("east") << QByteArray("Asia/Bangkok") << 7 << "2024-06-02 17:00:00";
    QTest::newRow("west") << QByteArray("America/Bogota") << 1 << "2024-06-03 05:00:00";
}

// A Monday row from local midnight is stored on its UTC date's weekday,
// reads back as Monday and deletes by the same values.
void ExceptionAssignmentStorageTest::weekdayStoredOnTheUtcDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, stored);
    QFETCH(QString, storedFrom);
    ScopedTimeZone tz(zone.constData());

    const EmployeeException monday = row("E1", m_kind, QDate(2024, 6, 3), QDate(2024, 6, 24), 1);
    insertEmployeeExceptions({monday});
    // The raw columns hold the UTC weekday and time, not the local ones.
    QCOMPARE(intOf("select DayOfWeek from EmployeeException"), stored);
    QCOMPARE(textOf("select FromDate from EmployeeException"), storedFrom.toStdString());

    const std::vector<EmployeeException> read = inPeriod("E1", QDate(2024, 6, 1), QDate(2024, 6, 30));
    QCOMPARE(read.size(), std::size_t(1));
    QCOMPARE(read[0].DayOfWeek, 1);
    QCOMPARE(dateOf(read[0].FromDate), QDate(2024, 6, 3));
    QCOMPARE(timeOf(read[0].FromDate), QTime(0, 0));
    QCOMPARE(timeOf(read[0].ToDate), QTime(23, 59, 59));
    QCOMPARE(read[0].ExceptionName, std::string("kind"));
    // textOf reports "<null>" here, so the insert leaves DepartmentName unset.
    QCOMPARE(textOf("select DepartmentName from EmployeeException"), std::string("<null>"));

    // Deleting by the values read back works only if deletion converts them to UTC the same way
    // the insert did.
    deleteEmployeeExceptions(read);
    QCOMPARE(rowCount(), 0);
}

// Local midnight is on the previous UTC day in summer and on the same day in
// winter: each row moves by its own FromDate.
void ExceptionAssignmentStorageTest::batchAcrossDaylightSavingChange()
{
    // Daylight saving starts on 31 March 2024 here. Midnight 25 March is 00:00 UTC Monday, but
    // midnight 1 April is 23:00 UTC on Sunday 31 March.
    ScopedTimeZone tz("Europe/London");
    const std::vector<EmployeeException> batch{
        row("E1", m_kind, QDate(2024, 3, 25), QDate(2024, 3, 25), 1),
        row("E1", m_kind, QDate(2024, 4, 1), QDate(2024, 4, 1), 1),
        row("E1", m_kind, QDate(2024, 4, 2), QDate(2024, 4, 2), 2),
    };
    insertEmployeeExceptions(batch);

    const std::vector<EmployeeException> read = inPeriod("E1", QDate(2024, 3, 1), QDate(2024, 4, 30));
    QCOMPARE(read.size(), std::size_t(3));
    // After the read converts back, each row's weekday matches its local FromDate again.
    for (const EmployeeException &r : read)
        QCOMPARE(r.DayOfWeek, dateOf(r.FromDate).dayOfWeek());

    // Deletes with the original local values, not the values read back.
    deleteEmployeeExceptions(batch);
    QCOMPARE(rowCount(), 0);
}

void ExceptionAssignmentStorageTest::failingBatchStoresNothing()
{
    // The trigger aborts only the third row of the batch.
    execSql("create trigger refuse before insert on EmployeeException "
            "when new.EmployeeName = 'refused' begin select raise(abort, 'refused'); end");
    EmployeeException refused = row("E1", m_kind, QDate(2024, 6, 5), QDate(2024, 6, 5), 3);
    refused.EmployeeName = "refused";
    const unsigned code = codeOf([&] {
        insertEmployeeExceptions({row("E1", m_kind, QDate(2024, 6, 3), QDate(2024, 6, 3), 1),
                                  row("E1", m_kind, QDate(2024, 6, 4), QDate(2024, 6, 4), 2),
                                  refused});
    });
    QCOMPARE(code, unsigned(VKR_DB_FAILED));
    // The first two rows were accepted before the abort, so an empty table shows the whole batch
    // is undone.
    QCOMPARE(rowCount(), 0);
}

void ExceptionAssignmentStorageTest::periodBoundaries_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<bool>("overlaps");
    // The stored row covers 5 June from 00:00:00 to 23:59:59 local. Each case puts a period edge
    // next to or on one of those instants.
    const QDate day(2024, 6, 5);
    QTest::newRow("next day") << QDateTime(day.addDays(1), QTime(0, 0))
                              << QDateTime(day.addDays(2), QTime(23, 59, 59)) << false;
    // The period ends exactly at the row's FromDate and still overlaps, so the comparison includes
    // equal instants.
    QTest::newRow("ends at its first second") << QDateTime(day.addDays(-3), QTime(0, 0))
                                              << QDateTime(day, QTime(0, 0)) << true;
    // The period starts exactly at the row's ToDate, which still counts.
    QTest::newRow("starts at its last second") << QDateTime(day, QTime(23, 59, 59))
                                               << QDateTime(day.addDays(3), QTime(0, 0)) << true;
    // Ends one second before the row starts, so nothing is found.
    QTest::newRow("day before") << QDateTime(day.addDays(-1), QTime(0, 0))
                                << QDateTime(day.addDays(-1), QTime(23, 59, 59)) << false;
}

// A one-day row on day X: both ends of the period count, with their times.
void ExceptionAssignmentStorageTest::periodBoundaries()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(bool, overlaps);
    // Bangkok shifts the stored values to the previous UTC day. The query bounds must be converted
    // the same way for the edge cases to hold.
    ScopedTimeZone tz("Asia/Bangkok");
    insertEmployeeExceptions({row("E1", m_kind, QDate(2024, 6, 5), QDate(2024, 6, 5), 3)});
    std::vector<EmployeeException> found;
    selectEmployeeExceptionsInPeriod("E1", &found, qDateTimeToTm(from), qDateTimeToTm(to));
    QCOMPARE(found.size(), std::size_t(overlaps ? 1 : 0));
    // Every employee's rows at once take the same boundaries.
    std::map<std::string, std::vector<EmployeeException>> all;
    // Only employees with overlapping rows get a key, so the map stays empty when nothing matches.
    selectEmployeeExceptionsOfAllInPeriod(qDateTimeToTm(from), qDateTimeToTm(to), &all);
    QCOMPARE(all.size(), std::size_t(overlaps ? 1 : 0));
    if (overlaps)
        QCOMPARE(all["E1"].size(), std::size_t(1));
}

void ExceptionAssignmentStorageTest::sameAndOtherKindQueries()
{
    insertEmployeeExceptions({row("E1", m_kind, QDate(2024, 6, 3), QDate(2024, 6, 24), 1),
                              row("E1", m_otherKind, QDate(2024, 6, 4), QDate(2024, 6, 25), 2),
                              row("E2", m_otherKind, QDate(2024, 6, 4), QDate(2024, 6, 25), 2)});
    const struct tm from = localTm(2024, 6, 1);
    const struct tm to = localTm(2024, 6, 30, 23, 59, 59);
    std::vector<EmployeeException> same, other;
    // Both queries take E1 and a kind ID. "same" returns E1's rows of that kind, and "other"
    // returns E1's rows of any other kind. E2's overlapping row appears in neither.
    selectOverlappingSameEmployeeExceptions("E1", from, to, m_kind, &same);
    selectOverlappingOtherEmployeeExceptions("E1", from, to, m_kind, &other);
    QCOMPARE(same.size(), std::size_t(1));
    QCOMPARE(same[0].ExceptionID, m_kind);
    QCOMPARE(other.size(), std::size_t(1));
    QCOMPARE(other[0].ExceptionID, m_otherKind);
    QCOMPARE(other[0].EmployeeID, std::string("E1"));
}

void ExceptionAssignmentStorageTest::latestAssignment()
{
    EmployeeException none;
    // With no rows the output is left as it was, so EmployeeID stays empty.
    selectLatestEmployeeException("E1", &none);
    QVERIFY(none.EmployeeID.empty());

    // The third row is inserted last and ends latest (3 September), but the 6 August row is
    // chosen, so "latest" goes by FromDate.
    insertEmployeeExceptions({row("E1", m_kind, QDate(2024, 6, 3), QDate(2024, 6, 3), 1),
                              row("E1", m_otherKind, QDate(2024, 8, 6), QDate(2024, 8, 6), 2),
                              row("E1", m_kind, QDate(2024, 7, 3), QDate(2024, 9, 3), 3)});
    EmployeeException latest;
    selectLatestEmployeeException("E1", &latest);
    QCOMPARE(latest.EmployeeID, std::string("E1"));
    QCOMPARE(latest.ExceptionID, m_otherKind);
    QCOMPARE(dateOf(latest.FromDate), QDate(2024, 8, 6));
    QCOMPARE(latest.DayOfWeek, 2);
}

// Mondays 10-20 May requested while Mondays 1-12 May of the same kind are
// stored: the request takes in the stored days.
void ExceptionAssignmentStorageTest::requestAbsorbsOneStoredRow()
{
    // The request is Mondays 10 to 20 May against a stored row for Mondays 1 to 12 May.
    ScopedTimeZone tz("Asia/Bangkok");
    const EmployeeException stored = row("E1", m_kind, QDate(2024, 5, 1), QDate(2024, 5, 12), 1);
    insertEmployeeExceptions({stored});
    std::vector<EmployeeException> requested{
        row("E1", m_kind, QDate(2024, 5, 10), QDate(2024, 5, 20), 1)};
    std::vector<EmployeeException> conflicts;
    // false means the request may go ahead. Overlapping rows of the same kind are returned to be
    // replaced.
    QVERIFY(!selectConflictingEmployeeExceptions(requested, &conflicts));
    QCOMPARE(conflicts.size(), std::size_t(1));
    QVERIFY(conflicts[0] == stored);
    // The request is widened in place to the union of both ranges: from the stored 1 May to the
    // requested 20 May.
    QCOMPARE(dateOf(requested[0].FromDate), QDate(2024, 5, 1));
    QCOMPARE(dateOf(requested[0].ToDate), QDate(2024, 5, 20));

    // The editor's replace step: drop the absorbed rows, then store the widened request as one
    // row.
    deleteEmployeeExceptions(conflicts);
    insertEmployeeExceptions(requested);
    const std::vector<EmployeeException> after = inPeriod("E1", QDate(2024, 4, 1), QDate(2024, 6, 30));
    QCOMPARE(after.size(), std::size_t(1));
    QCOMPARE(dateOf(after[0].FromDate), QDate(2024, 5, 1));
    QCOMPARE(dateOf(after[0].ToDate), QDate(2024, 5, 20));
}

// With several stored rows of the kind, the request reaches back to the
// earliest and on to the latest of them, so their days survive the replace.
void ExceptionAssignmentStorageTest::requestAbsorbsSeveralStoredRows()
{
    insertEmployeeExceptions({row("E1", m_kind, QDate(2024, 5, 1), QDate(2024, 5, 14), 1),
                              row("E1", m_kind, QDate(2024, 5, 18), QDate(2024, 6, 10), 1)});
    std::vector<EmployeeException> requested{
        row("E1", m_kind, QDate(2024, 5, 10), QDate(2024, 5, 20), 1)};
    std::vector<EmployeeException> conflicts;
    QVERIFY(!selectConflictingEmployeeExceptions(requested, &conflicts));
    // Both stored rows overlap 10 to 20 May. They come back with the later FromDate (18 May)
    // first.
    QCOMPARE(conflicts.size(), std::size_t(2));
    QCOMPARE(dateOf(conflicts[0].FromDate), QDate(2024, 5, 18));
    QCOMPARE(dateOf(conflicts[1].FromDate), QDate(2024, 5, 1));
    QCOMPARE(dateOf(requested[0].FromDate), QDate(2024, 5, 1));
    // The request now spans from the earliest stored start, 1 May, to the latest stored end, 10
    // June.
    QCOMPARE(dateOf(requested[0].ToDate), QDate(2024, 6, 10));
}

void ExceptionAssignmentStorageTest::otherKindRefusesTheRequest()
{
    insertEmployeeExceptions({row("E1", m_otherKind, QDate(2024, 5, 15), QDate(2024, 5, 25), 1)});
    std::vector<EmployeeException> requested{
        row("E1", m_kind, QDate(2024, 5, 10), QDate(2024, 5, 20), 1)};
    std::vector<EmployeeException> conflicts;
    // An overlapping Monday of another kind makes the call return true and lists nothing to
    // replace.
    QVERIFY(selectConflictingEmployeeExceptions(requested, &conflicts));
    QVERIFY(conflicts.empty());
}

void ExceptionAssignmentStorageTest::otherWeekdayDoesNotConflict()
{
    // E1's other-kind row is on Tuesdays, and the Monday row belongs to E2. The Monday request for
    // E1 therefore meets neither.
    insertEmployeeExceptions({row("E1", m_otherKind, QDate(2024, 5, 1), QDate(2024, 5, 31), 2),
                              row("E2", m_otherKind, QDate(2024, 5, 1), QDate(2024, 5, 31), 1)});
    std::vector<EmployeeException> requested{
        row("E1", m_kind, QDate(2024, 5, 10), QDate(2024, 5, 20), 1)};
    std::vector<EmployeeException> conflicts;
    QVERIFY(!selectConflictingEmployeeExceptions(requested, &conflicts));
    QVERIFY(conflicts.empty());
}

// A row stored in winter keeps Monday as 1, a summer request moves it to 7;
// the weekday query still finds the stored Mondays.
void ExceptionAssignmentStorageTest::weekdayQueryAcrossDaylightSavingChange()
{
    // The 1 January rows start in winter, so Monday stays 1 and Tuesday stays 2 in storage. The
    // July request starts at 23:00 UTC on Sunday 30 June, so its weekday converts to 7.
    ScopedTimeZone tz("Europe/London");
    insertEmployeeExceptions({row("E1", m_otherKind, QDate(2024, 1, 1), QDate(2024, 12, 30), 1),
                              row("E1", m_otherKind, QDate(2024, 1, 2), QDate(2024, 12, 31), 2)});
    std::vector<EmployeeException> onMonday;
    selectEmployeeExceptionsOnWeekday(row("E1", m_kind, QDate(2024, 7, 1), QDate(2024, 7, 29), 1),
                                      &onMonday);
    // Only the Monday row matches, and it reads back as local Monday despite the differing stored
    // weekday numbers.
    QCOMPARE(onMonday.size(), std::size_t(1));
    QCOMPARE(onMonday[0].DayOfWeek, 1);

    std::vector<EmployeeException> requested{
        row("E1", m_kind, QDate(2024, 7, 1), QDate(2024, 7, 29), 1)};
    std::vector<EmployeeException> conflicts;
    // That same Monday row, of the other kind, refuses the summer request.
    QVERIFY(selectConflictingEmployeeExceptions(requested, &conflicts));
}

void ExceptionAssignmentStorageTest::badArguments()
{
    const struct tm from = localTm(2024, 6, 1);
    const struct tm to = localTm(2024, 6, 30);
    std::vector<EmployeeException> empty;
    std::vector<EmployeeException> filled(1);
    // An output vector that is not empty is refused, as is an empty employee ID or a kind ID of
    // -1.
    QCOMPARE(codeOf([&] { selectEmployeeExceptionsInPeriod("E1", &filled, from, to); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEmployeeExceptionsInPeriod("", &empty, from, to); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectOverlappingSameEmployeeExceptions("E1", from, to, m_kind, &filled); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectOverlappingOtherEmployeeExceptions("E1", from, to, -1, &empty); }),
             unsigned(VKR_INVALID_PARAMETER));
    EmployeeException out;
    QCOMPARE(codeOf([&] { selectLatestEmployeeException("", &out); }),
             unsigned(VKR_INVALID_PARAMETER));
    // A refused call leaves the caller's vector untouched.
    QCOMPARE(filled.size(), std::size_t(1));

    // Nothing to do for empty lists.
    insertEmployeeExceptions({});
    // Empty lists are accepted without error and change nothing.
    deleteEmployeeExceptions({});
    QCOMPARE(rowCount(), 0);
}

QTEST_GUILESS_MAIN(ExceptionAssignmentStorageTest)
#include "tst_exceptionassignmentstorage.moc"
