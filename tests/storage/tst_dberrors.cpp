/*
 * Checks withDbErrors, which runs a callable and turns database failures into the result code it
 * is given. Each test hands it a lambda and looks at what reaches the caller. Soci errors and
 * other standard exceptions arrive as a RetExcept with the given code, a RetExcept already thrown
 * keeps its own code, and a return value, even a reference, comes back unchanged. The DbFailure
 * tests read the SQLite code and busy flag it keeps, first from hand-built exceptions and then
 * from two real sessions contending for one file.
 */
#include <QTest>

#include <functional>
#include <memory>

#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include "core/resultcode.h"
#include "storage/connectionstring.h"
#include "storage/dberrors.h"
#include "storage/sqlitebackend.h"

// Registers std::function<void()> as a metatype so it can be a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// A session on path that gives up at once on a lock held elsewhere.
std::unique_ptr<soci::session> impatientSession(const QString &path)
{
    // timeout=0 makes SQLite report a lock held by another connection at once instead of waiting,
    // so the contention test fails straight away; the quotes keep a path with spaces as one value.
    return std::make_unique<soci::session>(sqliteBackend(),
                                           "dbname=\"" + path.toStdString() + "\" timeout=0");
}

} // namespace

class DbErrorsTest : public QObject
{
    Q_OBJECT

private slots:
    void failuresBecomeTheGivenCode_data();
    void failuresBecomeTheGivenCode();
    void resultPassesThrough();
    void sqliteCodeIsKept_data();
    void sqliteCodeIsKept();
    void lockHeldElsewhere_data();
    void lockHeldElsewhere();
};

void DbErrorsTest::failuresBecomeTheGivenCode_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<unsigned>("expected");
    // 0: soci error, 1: other std::exception, 2: RetExcept of its own.
    QTest::newRow("database library error") << 0 << unsigned(VKR_DB_SELECT_FAILED);
    QTest::newRow("standard exception") << 1 << unsigned(VKR_DB_SELECT_FAILED);
    QTest::newRow("own code passes") << 2 << unsigned(VKR_EMPLOYEE_ID_INVALID);
}

void DbErrorsTest::failuresBecomeTheGivenCode()
{
    QFETCH(int, thrown);
    QFETCH(unsigned, expected);
    try {
        withDbErrors(VKR_DB_SELECT_FAILED, [thrown] {
            if (thrown == 0)
                throw soci::soci_error("no such table: Nothing");
            if (thrown == 1)
                throw std::out_of_range("bad row");
            throw RetExcept(VKR_EMPLOYEE_ID_INVALID);
        });
        // Reached only if withDbErrors returns normally, which would mean the exception was
        // swallowed.
        QFAIL("the failure must reach the caller");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), expected);
    }
}

void DbErrorsTest::resultPassesThrough()
{
    int calls = 0;
    // 42 shows the callable ran exactly once: calls goes from 0 to 1, and 1 * 42 = 42.
    const int value = withDbErrors(VKR_DB_FAILED, [&calls] { return ++calls * 42; });
    QCOMPARE(value, 42);
    std::string text = "x";
    std::string &same = withDbErrors(VKR_DB_FAILED, [&text]() -> std::string & { return text; });
    // Equal addresses show the reference itself was forwarded, not a copy of the string.
    QCOMPARE(&same, &text);
}

void DbErrorsTest::sqliteCodeIsKept_data()
{
    QTest::addColumn<std::function<void()>>("cause");
    QTest::addColumn<int>("sqliteCode");
    QTest::addColumn<bool>("busy");
    QTest::newRow("not SQLite's") << std::function<void()>([] { throw soci::soci_error("Session is not connected."); })
                                  << 0 << false;
    // A plain soci_error has no SQLite code and reads 0; code 11 is kept but is not busy.
    QTest::newRow("corrupt file") << std::function<void()>([] { throw soci::sqlite3_soci_error("malformed", 11); })
                                  << 11 << false;
    QTest::newRow("busy") << std::function<void()>([] { throw soci::sqlite3_soci_error("locked", 5); }) << 5
                          << true;
    // 517 is 2 * 256 + 5, so its low byte is the busy code 5, and it is expected to count as busy
    // too.
    QTest::newRow("busy, extended code") << std::function<void()>([] { throw soci::sqlite3_soci_error("stale", 517); })
                                         << 517 << true;
}

void DbErrorsTest::sqliteCodeIsKept()
{
    QFETCH(std::function<void()>, cause);
    QFETCH(int, sqliteCode);
    QFETCH(bool, busy);
    try {
        withDbErrors(VKR_DB_UPDATE_FAILED, cause);
        QFAIL("the failure must reach the caller");
    } catch (const DbFailure &failure) {
        QCOMPARE(failure.getCode(), unsigned(VKR_DB_UPDATE_FAILED));
        QCOMPARE(failure.sqliteCode(), sqliteCode);
        QCOMPARE(failure.isBusy(), busy);
        // The caller's text is the code's, and says so when the file was busy.
        const QString text = QString::fromStdString(failure.what());
        // The message must start with the plain RetExcept text for the same code, so any extra
        // detail follows it.
        QVERIFY(text.startsWith(QString::fromStdString(RetExcept(VKR_DB_UPDATE_FAILED).what())));
        QCOMPARE(text.contains("busy"), busy);
    }
}

void DbErrorsTest::lockHeldElsewhere_data()
{
    QTest::addColumn<bool>("readFirst");
    QTest::addColumn<int>("sqliteCode");
    // A write that meets another connection's write lock, and a transaction
    // that read before the other connection committed and then tries to
    // write: the log has moved past what it read.
    QTest::newRow("write lock held") << false << 5;
    QTest::newRow("read snapshot outdated") << true << 517;
}

void DbErrorsTest::lockHeldElsewhere()
{
    QFETCH(bool, readFirst);
    QFETCH(int, sqliteCode);
    // Declared before the sessions, so they are destroyed first and close the file before the
    // directory is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.sqlite");
    // WAL mode lets one connection keep reading while another writes, which the snapshot row
    // needs.
    std::unique_ptr<soci::session> other = impatientSession(path);
    *other << "PRAGMA journal_mode=WAL";
    *other << "create table T(x integer)";
    std::unique_ptr<soci::session> own = impatientSession(path);

    int count = -1;
    if (readFirst) {
        // own's open transaction fixes its read snapshot; other's autocommitted insert then moves
        // the log past it, so own's later write gets 517.
        own->begin();
        *own << "select count(*) from T", soci::into(count);
        *other << "insert into T values(1)";
    } else {
        // other keeps its transaction open and so holds the write lock; own's insert meets code 5
        // with no wait.
        other->begin();
        *other << "insert into T values(1)";
    }
    try {
        withDbErrors(VKR_DB_ADD_FAILED, [&] { *own << "insert into T values(2)"; });
        QFAIL("the write must fail");
    } catch (const DbFailure &failure) {
        QCOMPARE(failure.sqliteCode(), sqliteCode);
        QVERIFY(failure.isBusy());
    }
}

QTEST_APPLESS_MAIN(DbErrorsTest)
#include "tst_dberrors.moc"
