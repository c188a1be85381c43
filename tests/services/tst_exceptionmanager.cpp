/*
 * Walks ExceptionManager through the life of one exception kind and one assignment of it on a test
 * database. The kind is added, read back and renamed, then checked for weekday conflicts, assigned
 * and queried by period and by overlap. Deleting the kind is refused while it is assigned, and
 * succeeds after the assignment is deleted. Each step relies on what the one before left, so the
 * order of calls is fixed.
 */
#include <QTest>

#include <vector>

#include <soci/soci.h>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/exceptionmanager.h"
#include "storage/connectionpool.h"
#include "testdatabase.h"

namespace {

// Builds a struct tm for a 2024 local date; hour, minute and second default to midnight.
struct tm day(int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    return qDateTimeToTm(QDateTime(QDate(2024, month, dayOfMonth), QTime(hour, minute, second)));
}

} // namespace

// The editors' path through the forwarders: each reaches its storage
// function and hands back its results and codes.
class ExceptionManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void kindAndAssignmentLifecycle();
};

void ExceptionManagerTest::kindAndAssignmentLifecycle()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    {
        // The braces end the session and give its connection back to the pool before the manager
        // calls use it.
        soci::session sql(getConnectionPool());
        sql << "insert into Employees(EmployeeID, FirstName, LastName) values('E1', 'A', 'B')";
    }

    Exception kind;
    kind.Name = "Vacation";
    kind.Paid = day(1, 1, 8);
    ExceptionManager::addException(kind);
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    QCOMPARE(kinds.size(), std::size_t(1));
    // Reloading picks up the ID the database gave the kind, which the assignment and both deletes
    // need.
    kind = kinds[0];
    kind.Name = "Leave";
    ExceptionManager::updateException(kind);

    EmployeeException row;
    row.EmployeeID = "E1";
    row.ExceptionID = kind.ID;
    row.ExceptionName = kind.Name;
    row.FromDate = day(5, 6);
    row.ToDate = day(5, 27, 23, 59, 59);
    row.DayOfWeek = 1;
    std::vector<EmployeeException> requested{row};
    std::vector<EmployeeException> conflicts;
    // No assignment exists yet, so the weekday check finds no conflict.
    QVERIFY(!ExceptionManager::getAssignmentsForWeekday(requested, &conflicts));
    ExceptionManager::assignException(requested);

    std::vector<EmployeeException> inPeriod, same, other;
    ExceptionManager::getExceptionAssignments("E1", &inPeriod, day(5, 1), day(5, 31));
    // same finds the new assignment because it carries this kind's ID; other, for other kinds,
    // must stay empty.
    ExceptionManager::getOverlappingSameAssignments("E1", day(5, 1), day(5, 31), kind.ID, &same);
    ExceptionManager::getOverlappingOtherAssignments("E1", day(5, 1), day(5, 31), kind.ID, &other);
    QCOMPARE(inPeriod.size(), std::size_t(1));
    QCOMPARE(inPeriod[0].ExceptionName, std::string("Leave"));
    QCOMPARE(same.size(), std::size_t(1));
    QVERIFY(other.empty());
    EmployeeException latest;
    ExceptionManager::getLatestExceptionAssignment("E1", &latest);
    QVERIFY(latest == row);

    // A kind still in use throws RetExcept with VKR_EXCEPTION_IN_USE; once its assignments are
    // deleted, the same delete succeeds.
    try {
        ExceptionManager::deleteException(kind.ID);
        QFAIL("an assigned kind was deleted");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_EXCEPTION_IN_USE));
    }
    ExceptionManager::deleteExceptionAssignment(inPeriod);
    ExceptionManager::deleteException(kind.ID);
    kinds.clear();
    ExceptionManager::getExceptions(&kinds);
    QVERIFY(kinds.empty());
}

QTEST_GUILESS_MAIN(ExceptionManagerTest)
#include "tst_exceptionmanager.moc"
