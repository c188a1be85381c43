/*
 * Runs AssignmentThread jobs against a fresh test database and checks the whole EmployeeShift and
 * EmployeeException tables afterwards through sorted text summaries. init stores three employees,
 * the Day shift and a baseline of one dated shift row, one default weekly row and one absence.
 * Each job is built with a kind number and its set…Assignments lists, run on its own thread by
 * runJob, and judged by the success or failure texts it emitted. Failure cases add SQL triggers
 * that abort inserts for the employee "marker", so a job fails partway and must leave both tables
 * as they were. A static before-store hook lets one test hold the worker just before it writes;
 * cleanup clears it so it never reaches a later test.
 */
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/queuedcall.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "rawsql.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/schedule/assignmentthread.h"

namespace {

// Builds one week-long assignment of shift 1 from the given June 2025 day to seven days later at
// 23:59:59; enabled rows are dated (IsDefault 0) and disabled ones are default weekly rows
// (IsDefault 1), so shiftRow("E1", 3, 2, 0) summarises as "0:2025-06-03".
EmployeeShift shiftRow(const std::string &employeeId, int day, int weekday, int enabled = 1)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = 1;
    row.FromDate = makeTm(2025, 6, day);
    row.ToDate = makeTm(2025, 6, day + 7, 23, 59, 59);
    row.DayOfWeek = weekday;
    row.Enabled = enabled;
    row.IsDefault = enabled ? 0 : 1;
    row.ShiftName = "Day";
    row.EmployeeName = employeeId;
    // Copies the 8:00 to 16:00 times of the Day shift that init stores.
    row.StartShift = makeTm(2025, 6, 2, 8);
    row.EndShift = makeTm(2025, 6, 2, 16);
    return row;
}

// Absence counterpart of shiftRow, for exception kind 1 over the same week from the given June
// day.
EmployeeException exceptionRow(const std::string &employeeId, int day, int weekday)
{
    EmployeeException row;
    row.EmployeeID = employeeId;
    row.ExceptionID = 1;
    row.FromDate = makeTm(2025, 6, day);
    row.ToDate = makeTm(2025, 6, day + 7, 23, 59, 59);
    row.DayOfWeek = weekday;
    row.ExceptionName = "Leave";
    row.EmployeeName = employeeId;
    return row;
}

// The stored rows as "Enabled:first day" (EmployeeShift) or "first day"
// (EmployeeException), sorted, for comparisons of whole tables.
std::string shiftSummary()
{
    // coalesce turns the NULL that group_concat gives on an empty table into "", so an emptied
    // table compares as an empty string; the inner order puts "0:" default rows before "1:" dated
    // ones.
    return textOf("select coalesce(group_concat(r, ';'), '') from (select Enabled || ':' || "
                  "substr(FromDate, 1, 10) as r from EmployeeShift order by r)");
}

std::string exceptionSummary()
{
    return textOf("select coalesce(group_concat(r, ';'), '') from (select substr(FromDate, 1, 10) "
                  "as r from EmployeeException order by r)");
}

// A correct job adds exactly one text to one of these lists, in the order the signals arrived.
struct Result
{
    QList<QString> succeeded;
    QList<QString> failed;
};

// Runs one job to its end, counting the signals as the dialog gets them:
// queued to a receiver on this thread.
Result runJob(AssignmentThread *thread)
{
    Result result;
    QObject receiver;
    QObject::connect(thread, &AssignmentThread::assignSucceeded, &receiver,
                     [&](const QString &text) { result.succeeded << text; });
    QObject::connect(thread, &AssignmentThread::assignFailed, &receiver,
                     [&](const QString &text) { result.failed << text; });
    thread->start(QThread::InheritPriority);
    // Waiting on the thread itself: a spy's wait() misses a job that ends
    // before the wait begins.
    if (!thread->wait(10000))
        qFatal("assignment job did not finish");
    // The result was posted before the thread finished.
    QCoreApplication::sendPostedEvents(&receiver);
    return result;
}

} // namespace

class AssignmentThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void jobsReplaceTheirRows_data();
    void jobsReplaceTheirRows();
    void failedJobChangesNothing_data();
    void failedJobChangesNothing();
    void storageReplaceIsOneStep();
    void deletesItselfAfterOneResult();

private:
    // Made in init and dropped in cleanup, so each test starts from the same baseline rows.
    std::unique_ptr<TestDatabase> m_db;
};

void AssignmentThreadTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    // "marker" is an ordinary active employee here; only the triggers of failedJobChangesNothing
    // make its inserts fail.
    for (const char *id : {"E1", "E2", "marker"})
        execSql(std::string("insert into Employees(EmployeeID, FirstName, LastName, IsActive) "
                            "values('") + id + "', 'First', 'Last', 1)");
    execSql("insert into Exceptions(ID, Name) values(1, 'Leave')");
    // The shift the rows name, as they copy it: a job stores rows only of a
    // shift still stored so.
    Shift day;
    day.Name = "Day";
    day.Start = makeTm(2025, 6, 2, 8);
    day.End = makeTm(2025, 6, 2, 16);
    ShiftManager::addShift(&day);
    // The rows built by shiftRow name ShiftID 1, so the stored shift must receive that ID.
    QCOMPARE(day.ID, 1);
    // Baseline: a dated row from 2 June and a default weekly row from 3 June, summarised as
    // "0:2025-06-03;1:2025-06-02", plus an absence from 2 June.
    ShiftManager::assignShifts({shiftRow("E1", 2, 1), shiftRow("E1", 3, 2, 0)});
    ExceptionManager::assignException({exceptionRow("E1", 2, 1)});
}

void AssignmentThreadTest::cleanup()
{
    // An empty hook removes the gate set by deletesItselfAfterOneResult, so later jobs store
    // without waiting.
    AssignmentThread::setBeforeStoreHook({});
    m_db.reset();
}

// Kinds 0, 1 and 2 are shift, absence and default jobs; kind 7 expects the default job's message
// and rows. withRows false gives empty lists, which still report success and leave both tables
// unchanged.
void AssignmentThreadTest::jobsReplaceTheirRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shiftsAfter");
    QTest::addColumn<QString>("exceptionsAfter");

    const QString shiftsBefore = "0:2025-06-03;1:2025-06-02";
    const QString exceptionsBefore = "2025-06-02";
    const QString shiftDone = "Shift was assigned successfully.";
    const QString defaultDone = "Default shift(s) was assigned successfully.";
    // The shift job deletes the dated row from 2 June and inserts the one from 16 June; the
    // default row and the absence stay.
    QTest::newRow("shift job") << 0 << true << shiftDone << "0:2025-06-03;1:2025-06-16"
                               << exceptionsBefore;
    QTest::newRow("empty shift job") << 0 << false << shiftDone << shiftsBefore << exceptionsBefore;
    QTest::newRow("absence job") << 1 << true << "Exception was assigned successfully."
                                 << shiftsBefore << "2025-06-16";
    // The default job removes the dated 2 June row and adds the default row from 9 June and the
    // kept dated row from 23 June, while the default row from 3 June stays.
    QTest::newRow("default job") << 2 << true << defaultDone
                                 << "0:2025-06-03;0:2025-06-09;1:2025-06-23" << exceptionsBefore;
    QTest::newRow("empty default job") << 2 << false << defaultDone << shiftsBefore
                                       << exceptionsBefore;
    QTest::newRow("other kind is a default job") << 7 << true << defaultDone
                                                 << "0:2025-06-03;0:2025-06-09;1:2025-06-23"
                                                 << exceptionsBefore;
}

void AssignmentThreadTest::jobsReplaceTheirRows()
{
    QFETCH(int, kind);
    QFETCH(bool, withRows);
    QFETCH(QString, message);
    QFETCH(QString, shiftsAfter);
    QFETCH(QString, exceptionsAfter);

    // No parent, so the test deletes it itself once runJob has waited for it to finish.
    auto *thread = new AssignmentThread(nullptr, kind);
    {
        // The thread keeps copies: the caller's lists go before it runs.
        std::vector<EmployeeShift> dated = {shiftRow("E1", 2, 1)};
        std::vector<EmployeeShift> newDated = {shiftRow("E1", 16, 1)};
        std::vector<EmployeeShift> defaults = {shiftRow("E1", 9, 3, 0)};
        std::vector<EmployeeShift> kept = {shiftRow("E1", 23, 1)};
        std::vector<EmployeeException> absences = {exceptionRow("E1", 2, 1)};
        std::vector<EmployeeException> newAbsences = {exceptionRow("E1", 16, 1)};
        // The empty cases go through setShiftAssignments for the default kind as well.
        if (!withRows)
            thread->setShiftAssignments({}, {});
        else if (kind == 0)
            thread->setShiftAssignments(newDated, dated);
        else if (kind == 1)
            thread->setExceptionAssignments(newAbsences, absences);
        else
            thread->setDefaultShiftAssignments(dated, defaults, kept);
    }
    const Result result = runJob(thread);
    delete thread;

    QCOMPARE(result.succeeded, QList<QString>{message});
    QVERIFY(result.failed.isEmpty());
    QCOMPARE(QString::fromStdString(shiftSummary()), shiftsAfter);
    QCOMPARE(QString::fromStdString(exceptionSummary()), exceptionsAfter);
}

void AssignmentThreadTest::failedJobChangesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("shift job") << 0;
    QTest::newRow("absence job") << 1;
    QTest::newRow("default job") << 2;
}

void AssignmentThreadTest::failedJobChangesNothing()
{
    QFETCH(int, kind);
    // Each job below includes a marker row as well as E1 rows to delete or insert; the marker
    // insert aborts, and equal summaries afterwards show none of the job's changes remain.
    execSql("create trigger refuseShift before insert on EmployeeShift when new.EmployeeID = "
            "'marker' begin select raise(abort, 'refused'); end");
    execSql("create trigger refuseAbsence before insert on EmployeeException when "
            "new.EmployeeID = 'marker' begin select raise(abort, 'refused'); end");
    const std::string shiftsBefore = shiftSummary();
    const std::string exceptionsBefore = exceptionSummary();

    auto *thread = new AssignmentThread(nullptr, kind);
    // For the default job the marker row sits in the kept list, the third argument.
    if (kind == 0)
        thread->setShiftAssignments({shiftRow("E1", 16, 1), shiftRow("marker", 16, 1)},
                                    {shiftRow("E1", 2, 1)});
    else if (kind == 1)
        thread->setExceptionAssignments({exceptionRow("E1", 16, 1), exceptionRow("marker", 16, 1)},
                                        {exceptionRow("E1", 2, 1)});
    else
        thread->setDefaultShiftAssignments({shiftRow("E1", 2, 1)}, {shiftRow("E1", 9, 3, 0)},
                                           {shiftRow("marker", 23, 1)});
    const Result result = runJob(thread);
    delete thread;

    QVERIFY(result.succeeded.isEmpty());
    // The failure text must be exactly that of a VKR_DB_FAILED RetExcept, whatever the database
    // itself reported.
    QCOMPARE(result.failed, QList<QString>{QString::fromUtf8(RetExcept(VKR_DB_FAILED).what())});
    QCOMPARE(shiftSummary(), shiftsBefore);
    QCOMPARE(exceptionSummary(), exceptionsBefore);
}

void AssignmentThreadTest::storageReplaceIsOneStep()
{
    // The forwarders the calendars use: a delete that finds its row and an
    // insert in one call; the same insert twice would double the row.
    ShiftManager::replaceShiftAssignments({shiftRow("E1", 2, 1)}, {shiftRow("E1", 2, 1)});
    ShiftManager::replaceShiftAssignments({shiftRow("E1", 2, 1)}, {shiftRow("E1", 2, 1)});
    // Still a single dated row from 2 June after two replacements.
    QCOMPARE(shiftSummary(), std::string("0:2025-06-03;1:2025-06-02"));
    // Default weekly rows are never deleted as replaced rows.
    ShiftManager::replaceShiftAssignments({shiftRow("E1", 3, 2, 0)}, {});
    QCOMPARE(shiftSummary(), std::string("0:2025-06-03;1:2025-06-02"));

    // One replacement may insert more rows than it deletes: one removed, two inserted, leaving 2
    // and 9 June.
    ExceptionManager::replaceExceptionAssignments({exceptionRow("E1", 2, 1)},
                                                  {exceptionRow("E1", 2, 1), exceptionRow("E2", 9, 1)});
    QCOMPARE(exceptionSummary(), std::string("2025-06-02;2025-06-09"));
    // An empty insert list makes the call a pure delete of E2's 9 June row.
    ExceptionManager::replaceExceptionAssignments({exceptionRow("E2", 9, 1)}, {});
    QCOMPARE(exceptionSummary(), std::string("2025-06-02"));
}

void AssignmentThreadTest::deletesItselfAfterOneResult()
{
    // The gate holds the worker before it stores, as a slow database would.
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    bool waiting = false;
    // Runs on the worker before it stores; waiting tells the test the worker reached the gate, and
    // the predicate keeps it blocked until open is set, even through spurious wakeups.
    AssignmentThread::setBeforeStoreHook([&] {
        std::unique_lock<std::mutex> lock(mutex);
        waiting = true;
        released.wait(lock, [&] { return open; });
    });

    QObject owner;
    // The QPointer below turns null once this thread object is deleted, which the test waits for.
    auto *thread = new AssignmentThread(&owner, 0);
    thread->setShiftAssignments({shiftRow("E1", 16, 1)});
    QPointer<AssignmentThread> alive(thread);
    int results = 0;
    // Both signals feed one counter, so two results of either kind would show as more than 1.
    connect(thread, &AssignmentThread::assignSucceeded, this, [&] { ++results; });
    connect(thread, &AssignmentThread::assignFailed, this, [&] { ++results; });
    deleteWhenFinished(thread);
    // start returns at once; the test thread keeps processing events inside QTRY_VERIFY while the
    // worker sits at the gate.
    thread->start(QThread::InheritPriority);

    QTRY_VERIFY([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return waiting;
    }());
    // While held at the gate no result has been emitted and the table holds only init's two shift
    // rows.
    QCOMPARE(results, 0);
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 2);
    {
        // open is set under the mutex so the waiting predicate cannot miss it between its check
        // and its sleep.
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
    // QTRY_VERIFY spins the event loop, which lets the queued result arrive and the finished
    // thread object be deleted.
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(results, 1);
    // The new row from 16 June is stored only after the gate opens.
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 3);
}

QTEST_GUILESS_MAIN(AssignmentThreadTest)
#include "tst_assignmentthread.moc"
