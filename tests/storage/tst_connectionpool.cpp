/*
 * Tests the shared SQLite connection pool. They check that it opens once per path in WAL mode with
 * foreign keys and read-uncommitted on, and moves to a new path when told. A refused path leaves
 * it as it was, and after a failed opening nothing stays half-open. They also check that commits
 * keep the log bounded, that a full pool makes a lease wait, and that the pool's own commits are
 * told apart from another connection's through PoolFileVersion. Every test uses the one global
 * pool in slot order, so each makes its own TestDatabase, which the checks show becomes the pool's
 * database path.
 */
#include <QTest>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <soci/soci.h>
#include <sqlite3.h>

#include <QFileInfo>

#include "core/retexcept.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "rawsql.h"
#include "testdatabase.h"

namespace {

// Counts the pool's slots whose session has a backend, so the result runs from 0 to
// connectionPoolSize; a slot without a backend counts as closed.
int openSessionCount()
{
    soci::connection_pool &pool = getConnectionPool();
    int open = 0;
    for (std::size_t i = 0; i < connectionPoolSize; ++i)
        open += pool.at(i).get_backend() != nullptr;
    return open;
}

// How many connections to a database file may still open before the next
// one fails; -1 when none is to fail. SQLite runs each automatic extension
// as a connection opens, and an error there fails the opening with the
// extension's message. The in-memory connection that each session backend
// opens first does not count.
std::atomic<int> openingsBeforeFailure{-1};

// Registered as an SQLite auto extension, it runs at every opening in the process, pooled or not,
// until it is cancelled.
int failOneOpening(sqlite3 *connection, char **error, const sqlite3_api_routines *)
{
    const char *file = sqlite3_db_filename(connection, "main");
    // A connection with no main file name, such as the in-memory one a backend opens first, never
    // uses up the counter.
    if (file == nullptr || *file == '\0')
        return SQLITE_OK;
    // fetch_sub returns the value before the decrement, so only the opening that finds 0 fails.
    // With the counter at 1, the first file opening sees 1 and succeeds, the second sees 0 and
    // fails, and later ones find -1 and pass.
    if (openingsBeforeFailure.load() < 0 || openingsBeforeFailure.fetch_sub(1) != 0)
        return SQLITE_OK;
    *error = sqlite3_mprintf("%s", "Too many open files");
    // The message set here is what failedOpeningSaysWhy expects to find in the text of the
    // caller's exception.
    return SQLITE_CANTOPEN;
}

} // namespace

class ConnectionPoolTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnceWithItsPragmas();
    void newPathReopensOnTheNewFile();
    void refusedPathsChangeNothing_data();
    void refusedPathsChangeNothing();
    void failedOpeningLeavesNothingOpen_data();
    void failedOpeningLeavesNothingOpen();
    void failedOpeningSaysWhy_data();
    void failedOpeningSaysWhy();
    void logStaysBoundedAcrossCommits();
    void fullPoolMakesALeaseWait();
    void warmUpWaitsForEveryLease();
    void concurrentWritersLoseNothing();
    void secondarySession();
    void ownCommitsAreToldFromOthers_data();
    void ownCommitsAreToldFromOthers();
    void laterRollbackHidesNoOtherWrite_data();
    void laterRollbackHidesNoOtherWrite();
};

void ConnectionPoolTest::opensOnceWithItsPragmas()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QCOMPARE(getDatabasePath(), db.path());

    soci::connection_pool &pool = getConnectionPool();
    std::vector<const void *> backends;
    for (std::size_t i = 0; i < connectionPoolSize; ++i) {
        QVERIFY(pool.at(i).get_backend() != nullptr);
        backends.push_back(pool.at(i).get_backend());
    }
    // A second call on the same path must not reopen anything: the loop below compares each slot's
    // backend address with the one recorded before.
    getConnectionPool();
    for (std::size_t i = 0; i < connectionPoolSize; ++i)
        QCOMPARE(static_cast<const void *>(pool.at(i).get_backend()), backends[i]);

    soci::session sql(getConnectionPool());
    QCOMPARE(mainFileOf(sql), db.path());
    std::string journal;
    int foreignKeys = -1;
    int readUncommitted = -1;
    sql << "pragma journal_mode", soci::into(journal);
    sql << "pragma foreign_keys", soci::into(foreignKeys);
    sql << "pragma read_uncommitted", soci::into(readUncommitted);
    QCOMPARE(journal, std::string("wal"));
    QCOMPARE(foreignKeys, 1);
    QCOMPARE(readUncommitted, 1);
}

void ConnectionPoolTest::newPathReopensOnTheNewFile()
{
    TestDatabase first;
    TestDatabase second;
    QVERIFY(first.isValid() && second.isValid());
    // The test expects setDatabasePath to return connectionPoolSize for each switch, and
    // closeAllSessions to report the same count at the end.
    QCOMPARE(setDatabasePath(first.path()), int(connectionPoolSize));
    {
        soci::session sql(getConnectionPool());
        QCOMPARE(mainFileOf(sql), first.path());
    }

    QCOMPARE(setDatabasePath(second.path()), int(connectionPoolSize));
    soci::connection_pool &pool = getConnectionPool();
    for (std::size_t i = 0; i < connectionPoolSize; ++i)
        QCOMPARE(mainFileOf(pool.at(i)), second.path());
    std::string journal;
    // The slot's session is used directly, without a lease, to read the log mode on the new file.
    pool.at(0) << "pragma journal_mode", soci::into(journal);
    QCOMPARE(journal, std::string("wal"));
    QCOMPARE(closeAllSessions(), int(connectionPoolSize));
}

void ConnectionPoolTest::refusedPathsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("empty") << QByteArray();
    // The double quote would close the quoted path in the connection string and add a key of its
    // own.
    QTest::newRow("double quote adds keys") << QByteArray("/tmp/x\" dbpassword=\"k");
    QTest::newRow("control character") << QByteArray("/tmp/x\r.sqlite");
}

void ConnectionPoolTest::refusedPathsChangeNothing()
{
    QFETCH(QByteArray, path);
    TestDatabase db;
    QVERIFY(db.isValid());
    // The pool is opened first, so the checks below can show that the refusal left it open and on
    // the old file.
    getConnectionPool();

    try {
        setDatabasePath(path.toStdString());
        QFAIL("the path must be refused");
    } catch (const RetExcept &e) {
        // 264 is the code the test expects for a path the pool refuses, here and for an empty
        // secondary path.
        QCOMPARE(e.getCode(), 264u);
    }
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(openSessionCount(), int(connectionPoolSize));
    soci::session sql(getConnectionPool());
    QCOMPARE(mainFileOf(sql), db.path());
}

void ConnectionPoolTest::failedOpeningLeavesNothingOpen_data()
{
    QTest::addColumn<bool>("notADatabase");
    QTest::newRow("folder missing") << false;
    QTest::newRow("file is no database") << true;
}

void ConnectionPoolTest::failedOpeningLeavesNothingOpen()
{
    QFETCH(bool, notADatabase);
    TestDatabase db;
    QVERIFY(db.isValid());
    QString bad = db.folder() + "/missing/x.sqlite";
    // With notADatabase, 4096 bytes of 'x' give a file that exists but holds no database;
    // otherwise the path's folder does not exist.
    if (notADatabase) {
        bad = db.folder() + "/text.sqlite";
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }

    // This call is expected not to throw; the failure shows only at the next getConnectionPool.
    setDatabasePath(bad.toStdString());
    // A second call fails the same way: nothing was left open by the first,
    // so it tries again instead of handing out a half-open pool.
    QVERIFY_THROWS_EXCEPTION(soci::soci_error, getConnectionPool());
    QVERIFY_THROWS_EXCEPTION(soci::soci_error, getConnectionPool());

    // Back on a good file, the next use opens every session.
    setDatabasePath(db.path());
    // No getConnectionPool call comes before this count, so setting a good path is expected to
    // open every session itself.
    QCOMPARE(openSessionCount(), int(connectionPoolSize));
}

// Whichever session of the opening fails, the caller gets that session's
// own error, and the next call opens the whole pool.
void ConnectionPoolTest::failedOpeningSaysWhy_data()
{
    QTest::addColumn<int>("failingOpening");
    // The first opening sets the log mode; the pooled sessions follow, then
    // the watching session.
    QTest::newRow("first pooled session") << 1;
    // Openings count from 1: the log-mode opening is number 1, and pooled sessions are 2 to
    // connectionPoolSize + 1. A value of connectionPoolSize lets that many succeed, so opening
    // connectionPoolSize + 1, the last pooled one, fails.
    QTest::newRow("last pooled session") << int(connectionPoolSize);
    // One more lets every pooled session open, so the watching session, opening connectionPoolSize
    // + 2, is the one that fails.
    QTest::newRow("watching session") << int(connectionPoolSize) + 1;
}

void ConnectionPoolTest::failedOpeningSaysWhy()
{
    QFETCH(int, failingOpening);
    TestDatabase db;
    QVERIFY(db.isValid());
    // Closing first makes the next getConnectionPool open everything anew, so the counter starts
    // at the first opening.
    closeAllSessions();
    // sqlite3_auto_extension takes a plain function pointer, hence the cast; the hook stays
    // registered until it is cancelled below.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&failOneOpening));
    openingsBeforeFailure = failingOpening;
    QString error;
    try {
        getConnectionPool();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // The counter is reset before the hook is cancelled, so no stray opening of a later test can
    // fail.
    openingsBeforeFailure = -1;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&failOneOpening));
    QVERIFY2(error.contains("Too many open files"), qPrintable(error));

    QCOMPARE(openSessionCount(), int(connectionPoolSize));
    soci::session sql(getConnectionPool());
    QCOMPARE(mainFileOf(sql), db.path());
    QVERIFY(poolFileVersion().dataVersion >= 0);
}

// The pool's commit hook stands in for SQLite's own check-point: without
// it the log would grow with every commit. Across thousands of commits it
// stays near the size at which the hook folds it back (1,000 pages).
void ConnectionPoolTest::logStaysBoundedAcrossCommits()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    soci::session sql(getConnectionPool());
    sql << "create table Filler(Bytes blob)";
    int pageSize = 0;
    sql << "pragma page_size", soci::into(pageSize);
    // Each insert commits on its own. 4000 rows of 2000 random bytes come to about 8,000,000
    // bytes, well past the bound below if the log were never folded back.
    constexpr int commits = 4000;
    for (int i = 0; i < commits; ++i)
        sql << "insert into Filler(Bytes) values(randomblob(2000))";

    // A check-point after at least 1,000 pages, the commit that reached it
    // being a page or two, and the log's own headers.
    constexpr int mostPages = 1010;
    // A log has a 32-byte header, and each frame holds a 24-byte header and one page. With
    // 4096-byte pages the bound is 32 + 1010 × 4120 = 4,161,232 bytes.
    const qint64 most = 32 + qint64(mostPages) * (pageSize + 24);
    const qint64 logSize = QFileInfo(db.filePath() + "-wal").size();
    QVERIFY2(logSize > 0 && logSize <= most, qPrintable(QString("log of %1 bytes, at most %2 expected")
                                                            .arg(logSize)
                                                            .arg(most)));
    int rows = 0;
    sql << "select count(*) from Filler", soci::into(rows);
    QCOMPARE(rows, commits);
}

void ConnectionPoolTest::fullPoolMakesALeaseWait()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // Every session of the pool is leased below, so no slot is left for try_lease.
    soci::connection_pool &pool = getConnectionPool();

    std::vector<std::unique_ptr<soci::session>> leases;
    for (std::size_t i = 0; i < connectionPoolSize; ++i)
        leases.push_back(std::make_unique<soci::session>(pool));

    std::size_t position = 0;
    // With every slot held, try_lease gives up after its 20 ms timeout and returns false.
    QVERIFY(!pool.try_lease(position, 20));
    // Destroying the last session gives its slot back, so the next try succeeds.
    leases.pop_back();
    QVERIFY(pool.try_lease(position, 20));
    // A slot leased through try_lease must be given back by hand, unlike one held by a session.
    pool.give_back(position);
}

void ConnectionPoolTest::warmUpWaitsForEveryLease()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // One lease is held, so warmUpConnectionPool in the other thread has a lease to wait for.
    auto held = std::make_unique<soci::session>(getConnectionPool());

    std::atomic<bool> done = false;
    std::thread barrier([&done] {
        warmUpConnectionPool();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // After 200 ms the warm-up must still be blocked on the held lease; releasing it must let the
    // thread end.
    QVERIFY(!done);
    held.reset();
    barrier.join();
    QVERIFY(done);

    soci::connection_pool &pool = getConnectionPool();
    std::vector<std::size_t> positions(connectionPoolSize);
    for (std::size_t &position : positions)
        QVERIFY(pool.try_lease(position, 0));
    for (std::size_t position : positions)
        pool.give_back(position);
}

void ConnectionPoolTest::concurrentWritersLoseNothing()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    getConnectionPool();

    // Eight writers each insert 100 rows with hashes "w:i", so all 800 hashes differ and the count
    // of distinct hashes reveals any lost or doubled row.
    constexpr int writers = 8;
    constexpr int perWriter = 100;
    std::atomic<int> failures = 0;
    std::atomic<bool> writing = true;

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([w, &failures] {
            for (int i = 0; i < perWriter; ++i) {
                try {
                    const std::string hash = std::to_string(w) + ":" + std::to_string(i);
                    soci::session sql(getConnectionPool());
                    // The lock is declared after the transaction, so it is released before the
                    // transaction object goes, and the commit below runs while the mutex is held.
                    soci::transaction tr(sql);
                    QMutexLocker lock(DatabaseMutex::instance().mutex());
                    sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, IsActive)"
                           " values('2014-04-15 08:00:00', 0, :Hash, 'E01', 0, 1)",
                        soci::use(hash);
                    tr.commit();
                } catch (const std::exception &) {
                    ++failures;
                }
            }
        });
    }
    // The reader keeps reading the same table while the writers commit; any exception counts as a
    // failure.
    std::thread reader([&writing, &failures] {
        while (writing) {
            try {
                soci::session sql(getConnectionPool());
                int count = 0;
                sql << "select count(*) from Events", soci::into(count);
            } catch (const std::exception &) {
                ++failures;
            }
        }
    });
    for (std::thread &t : threads)
        t.join();
    // The reader stops only after every writer has joined, so it reads through all the writes.
    writing = false;
    reader.join();

    QCOMPARE(failures.load(), 0);
    soci::session sql(getConnectionPool());
    int count = 0;
    int distinct = 0;
    sql << "select count(*), count(distinct Hash) from Events", soci::into(count), soci::into(distinct);
    QCOMPARE(count, writers * perWriter);
    QCOMPARE(distinct, writers * perWriter);
}

void ConnectionPoolTest::secondarySession()
{
    TestDatabase db;
    QVERIFY(db.isValid());

    // A path in a missing folder returns a session that is not connected, with no exception; only
    // using it throws soci_error.
    soci::session &missing = openSecondaryDatabase(db.folder().toStdString() + "/no/such/folder.sqlite");
    QVERIFY(!missing.is_connected());
    QVERIFY_THROWS_EXCEPTION(soci::soci_error, missing << "select 1");

    const std::string other = db.folder().toStdString() + "/other.sqlite";
    QVERIFY(QFile::copy(TestDatabase::templatePath(), QString::fromStdString(other)));
    // The copy of the template becomes the secondary session's main file, and foreign keys must be
    // on there as in the pool.
    soci::session &secondary = openSecondaryDatabase(other);
    QVERIFY(secondary.is_connected());
    QCOMPARE(mainFileOf(secondary), other);
    int foreignKeys = -1;
    secondary << "pragma foreign_keys", soci::into(foreignKeys);
    QCOMPARE(foreignKeys, 1);

    try {
        openSecondaryDatabase("");
        QFAIL("an empty path must be refused");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), 264u);
    }
    // The secondary session is closed, so it no longer holds the other file.
    secondary.close();
}

// Every commit of the pool counts as the program's own, whatever it wrote;
// a commit of another connection on the file does not.
void ConnectionPoolTest::ownCommitsAreToldFromOthers_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("elsewhere");

    QTest::newRow("a new value") << "update Departments set Description = 'new'" << false;
    QTest::newRow("the same value again") << "update Departments set Description = Description" << false;
    QTest::newRow("no row matched") << "update Departments set Description = 'x' where ID = -1" << false;
    // Such rows are split on ';' in the test and run as separate statements on one pooled session.
    QTest::newRow("an empty write transaction") << "begin immediate; commit;" << false;
    QTest::newRow("a rolled-back write") << "begin immediate; update Departments set Description = 'x'; rollback;"
                                         << false;
    QTest::newRow("another connection's write") << "update Departments set Description = 'other'" << true;
}

void ConnectionPoolTest::ownCommitsAreToldFromOthers()
{
    QFETCH(QString, statement);
    QFETCH(bool, elsewhere);

    TestDatabase db;
    QVERIFY(db.isValid());
    execSql("insert into Departments(DeptName, Description) values('Sales', 'old')");
    // Versions are read settled, before and after, and changedOutsidePool must be true only when
    // the secondary connection wrote.
    const PoolFileVersion before = settledPoolFileVersion();
    if (elsewhere) {
        soci::session &other = openSecondaryDatabase(getDatabasePath());
        // The secondary connection runs the whole statement at once and is closed before the later
        // version is read.
        other << statement.toStdString();
        other.close();
    } else {
        soci::session sql(getConnectionPool());
        // The mutex is held across all the parts, so a begin through commit runs as one unit among
        // the pool's writers.
        QMutexLocker writes(DatabaseMutex::instance().mutex());
        for (const QString &part : statement.split(';', Qt::SkipEmptyParts))
            sql << part.toStdString();
    }
    const PoolFileVersion after = settledPoolFileVersion();
    QCOMPARE(changedOutsidePool(before, after), elsewhere);
}

// A commit of the pool that wrote no page, a reading of the version, then
// another transaction on the same session and thread rolled back (a
// refused check-in): the commit stays counted, and another connection's
// write after it is still told from the program's own.
void ConnectionPoolTest::laterRollbackHidesNoOtherWrite_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("rolledBack");

    QTest::newRow("no row matched, then a refused write")
        << "update Departments set Description = 'x' where ID = -1"
        << "begin immediate; update Departments set Description = 'refused'; rollback;";
    QTest::newRow("an empty write transaction, then a refused write")
        << "begin immediate; commit;" << "begin immediate; update Departments set Description = 'refused'; rollback;";
    QTest::newRow("no row matched, then an empty rollback")
        << "update Departments set Description = 'x' where ID = -1" << "begin immediate; rollback;";
    QTest::newRow("a new value, then a refused write")
        << "update Departments set Description = 'new'"
        << "begin immediate; update Departments set Description = 'refused'; rollback;";
}

void ConnectionPoolTest::laterRollbackHidesNoOtherWrite()
{
    QFETCH(QString, commit);
    QFETCH(QString, rolledBack);

    TestDatabase db;
    QVERIFY(db.isValid());
    execSql("insert into Departments(DeptName, Description) values('Sales', 'old')");
    soci::session sql(getConnectionPool());
    const auto run = [&](const QString &statements) {
        QMutexLocker writes(DatabaseMutex::instance().mutex());
        for (const QString &part : statements.split(';', Qt::SkipEmptyParts))
            sql << part.toStdString();
    };
    // The first run commits through the pool; the version read after it is the baseline for both
    // checks.
    run(commit);
    const PoolFileVersion seen = settledPoolFileVersion();
    run(rolledBack);
    const PoolFileVersion ownOnly = settledPoolFileVersion();
    // The rolled-back transaction must not lower the count of the pool's commits nor show as a
    // change from outside.
    QVERIFY(ownOnly.poolCommits >= seen.poolCommits);
    QVERIFY(!changedOutsidePool(seen, ownOnly));

    soci::session &other = openSecondaryDatabase(getDatabasePath());
    // The write of another connection after the rollback must still show as a change outside the
    // pool.
    other << "update Departments set DeptName = 'Renamed'";
    other.close();
    const PoolFileVersion now = settledPoolFileVersion();
    QVERIFY(now.poolCommits >= seen.poolCommits);
    QVERIFY(changedOutsidePool(seen, now));
}

QTEST_GUILESS_MAIN(ConnectionPoolTest)
#include "tst_connectionpool.moc"
