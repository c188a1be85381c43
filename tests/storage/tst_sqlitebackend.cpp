#include <QTest>

#include <soci/soci.h>

#include "core/retexcept.h"
#include "storage/connectionstring.h"
#include "storage/sqlitebackend.h"
#include "rawsql.h"

// Every test uses a temporary directory of its own, so no test shares a file with another.
class SqliteBackendTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void quotedFormRoundTrips_data();
    void quotedFormRoundTrips();
    void usablePaths_data();
    void usablePaths();
    void opensQuotedPathWithBlanks();
    void opensPlainTextAsFileName();
    void keyIsRefused();
    void synchronousPragmaApplies();
    void failedOpeningNamesTheCause();
    void transactionMessages();
    void lastInsertIdIsTheConnectionsRowId();
};

void SqliteBackendTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("sharedCache");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("synchronous");

    // Text with no key=value form is taken whole as the file name, blanks included, and every
    // other setting keeps its default (no shared cache, timeout 0, empty key and synchronous).
    QTest::newRow("no equals sign: whole text") << "/data/my db.sqlite" << "/data/my db.sqlite" << false << 0 << "" << "";
    QTest::newRow("pooled form") << "dbname=\"/data/default.sqlite\" shared_cache=true"
                                 << "/data/default.sqlite" << true << 0 << "" << "";
    QTest::newRow("quoted value with blanks") << "dbname=\"/a b/c  d.sqlite\" shared_cache=true"
                                              << "/a b/c  d.sqlite" << true << 0 << "" << "";
    QTest::newRow("leading blank in quotes") << "dbname=\" x.sqlite\"" << " x.sqlite" << false << 0 << "" << "";
    QTest::newRow("db alias, unquoted") << "db=/tmp/x.sqlite timeout=3" << "/tmp/x.sqlite" << false << 3 << "" << "";
    // shared_cache is set only by the exact word true; yes leaves it false.
    QTest::newRow("shared cache needs true") << "dbname=x shared_cache=yes" << "x" << false << 0 << "" << "";
    QTest::newRow("key and synchronous") << "dbname=x dbpassword=secret synchronous=OFF"
                                         << "x" << false << 0 << "secret" << "OFF";
    QTest::newRow("unknown keys ignored") << "vfs=unix dbname=y" << "y" << false << 0 << "" << "";
    // An equals sign alone does not make text key=value; this path is still taken whole.
    QTest::newRow("equals sign in a bare path") << "/tmp/a=b.sqlite" << "/tmp/a=b.sqlite" << false << 0 << "" << "";
}

// QTEST compares each parsed field with the column of the same name in the current data row.
void SqliteBackendTest::parse()
{
    QFETCH(QString, text);
    const ConnectionSettings settings = parseConnectionString(text.toStdString());
    QTEST(QString::fromStdString(settings.fileName), "fileName");
    QTEST(settings.sharedCache, "sharedCache");
    QTEST(settings.timeoutSeconds, "timeout");
    QTEST(QString::fromStdString(settings.key), "key");
    QTEST(QString::fromStdString(settings.synchronous), "synchronous");
}

void SqliteBackendTest::quotedFormRoundTrips_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/var/lib/kestravion/default.sqlite";
    QTest::newRow("blanks") << "/home/a user/My Data/x y.sqlite";
    QTest::newRow("double blank") << "/a  b.sqlite";
    QTest::newRow("equals and key-like text") << "/tmp/x dbpassword=evil.sqlite";
    QTest::newRow("utf-8") << QString::fromUtf8("/tmp/d\xc3\xa9j\xc3\xa0 vu.sqlite");
}

// Both shared-cache settings are tried for each path.
void SqliteBackendTest::quotedFormRoundTrips()
{
    QFETCH(QString, path);
    for (bool shared : {false, true}) {
        // Blanks, double blanks, key-like text and UTF-8 must all stay inside the quotes and come
        // back unchanged.
        const ConnectionSettings settings = parseConnectionString(quotedConnectionString(path.toStdString(), shared));
        QCOMPARE(QString::fromStdString(settings.fileName), path);
        QCOMPARE(settings.sharedCache, shared);
        // The quoted form also sets the timeout to foreignLockWaitSeconds and never sets a key.
        QCOMPARE(settings.timeoutSeconds, foreignLockWaitSeconds);
        QVERIFY(settings.key.empty());
    }
}

void SqliteBackendTest::usablePaths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("usable");
    QTest::newRow("ordinary") << QByteArray("/tmp/x.sqlite") << true;
    QTest::newRow("blanks") << QByteArray("/tmp/a b.sqlite") << true;
    QTest::newRow("empty") << QByteArray() << false;
    // A double quote inside the path would close the quoted value early, letting the rest be read
    // as another setting.
    QTest::newRow("double quote") << QByteArray("/tmp/x\" dbpassword=k \"y") << false;
    // Control characters (newline, tab, DEL) are refused, and so is an empty path.
    QTest::newRow("newline") << QByteArray("/tmp/x\n.sqlite") << false;
    QTest::newRow("tab") << QByteArray("/tmp/x\t.sqlite") << false;
    QTest::newRow("delete char") << QByteArray("/tmp/x\x7f.sqlite") << false;
}

// Checks that the two functions agree: requireUsableDatabasePath throws exactly when
// isUsableDatabasePath returns false.
void SqliteBackendTest::usablePaths()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, usable);
    QCOMPARE(isUsableDatabasePath(path.toStdString()), usable);
    try {
        requireUsableDatabasePath(path.toStdString());
        QVERIFY(usable);
    } catch (const RetExcept &e) {
        QVERIFY(!usable);
        // The code checked is the fixed value 264 that requireUsableDatabasePath throws.
        QCOMPARE(e.getCode(), 264u);
    }
}

void SqliteBackendTest::opensQuotedPathWithBlanks()
{
    QTemporaryDir dir;
    // The double blank in the folder name would be lost by splitting on blanks, so it tests the
    // quoting.
    QVERIFY(QDir(dir.path()).mkpath("my  data"));
    const std::string path = dir.filePath("my  data/a b.sqlite").toStdString();
    soci::session sql(sqliteBackend(), quotedConnectionString(path, true));
    // mainFileOf reads back the file SQLite actually opened.
    QCOMPARE(mainFileOf(sql), path);
    QVERIFY(QFile::exists(QString::fromStdString(path)));
}

void SqliteBackendTest::opensPlainTextAsFileName()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("plain name.sqlite").toStdString();
    // Unquoted text with a blank is passed straight in as the connection string.
    soci::session sql(sqliteBackend(), path);
    QCOMPARE(mainFileOf(sql), path);
    // The backend reports the standard SOCI name for SQLite.
    QCOMPARE(sql.get_backend_name(), std::string("sqlite3"));
}

void SqliteBackendTest::keyIsRefused()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("k.sqlite").toStdString();
    soci::session sql;
    try {
        // A non-empty dbpassword must make open throw before any connection exists.
        sql.open(sqliteBackend(), quotedConnectionString(path, false) + " dbpassword=secret");
        QFAIL("a key must not open the database");
    } catch (const soci::soci_error &e) {
        // rfind with position 0 tests that the message starts with the given prefix.
        QVERIFY2(std::string(e.what()).rfind("Database password is invalid. ", 0) == 0, e.what());
    }
    QVERIFY(!sql.is_connected());

    // An empty key is no key.
    sql.open(sqliteBackend(), quotedConnectionString(path, false) + " dbpassword=");
    // The same file opens when the key is empty.
    QVERIFY(sql.is_connected());
}

void SqliteBackendTest::synchronousPragmaApplies()
{
    QTemporaryDir dir;
    soci::session sql(sqliteBackend(), quotedConnectionString(dir.filePath("s.sqlite").toStdString(), false)
                                           + " synchronous=OFF");
    // The -1 start value shows that the into() actually wrote a result.
    int mode = -1;
    sql << "pragma synchronous", soci::into(mode);
    // SQLite reports synchronous OFF as 0.
    QCOMPARE(mode, 0);
}

void SqliteBackendTest::failedOpeningNamesTheCause()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("missing/folder/x.sqlite").toStdString();
    try {
        // SQLite cannot create a file in a folder that does not exist, so the constructor must
        // throw.
        soci::session sql(sqliteBackend(), quotedConnectionString(path, true));
        QFAIL("a file in a missing folder cannot be opened");
    } catch (const soci::soci_error &e) {
        // The message starts with a fixed phrase naming the failed step.
        QVERIFY2(std::string(e.what()).rfind("Cannot establish connection to the database. ", 0) == 0, e.what());
    }
}

// Each failed transaction call must throw a soci_error whose message names the operation.
void SqliteBackendTest::transactionMessages()
{
    QTemporaryDir dir;
    soci::session sql(sqliteBackend(), quotedConnectionString(dir.filePath("t.sqlite").toStdString(), false));
    sql << "create table T(ID INTEGER PRIMARY KEY, N INTEGER)";

    sql.begin();
    sql << "insert into T(N) values(1)";
    sql.rollback();
    int count = -1;
    // The rolled-back insert left the table empty.
    sql << "select count(*) from T", soci::into(count);
    QCOMPARE(count, 0);

    // A transaction is open here, so the next begin is nested and must fail; the commit after the
    // catch closes it.
    sql.begin();
    try {
        sql.begin();
        QFAIL("a nested BEGIN must fail");
    } catch (const soci::soci_error &e) {
        QVERIFY2(std::string(e.what()).rfind("Cannot begin transaction. ", 0) == 0, e.what());
    }
    sql.commit();
    try {
        // The previous commit ended the transaction, so this commit and the rollback after it have
        // none to act on.
        sql.commit();
        QFAIL("COMMIT without a transaction must fail");
    } catch (const soci::soci_error &e) {
        QVERIFY2(std::string(e.what()).rfind("Cannot commit transaction. ", 0) == 0, e.what());
    }
    try {
        sql.rollback();
        QFAIL("ROLLBACK without a transaction must fail");
    } catch (const soci::soci_error &e) {
        QVERIFY2(std::string(e.what()).rfind("Cannot rollback transaction. ", 0) == 0, e.what());
    }
}

// Shows that get_last_insert_id reports the connection's most recent rowid, whichever table is
// named.
void SqliteBackendTest::lastInsertIdIsTheConnectionsRowId()
{
    QTemporaryDir dir;
    soci::session sql(sqliteBackend(), quotedConnectionString(dir.filePath("i.sqlite").toStdString(), false));
    sql << "create table A(ID INTEGER PRIMARY KEY, N INTEGER)";
    sql << "create table B(ID INTEGER PRIMARY KEY, N INTEGER)";
    sql << "insert into A(ID, N) values(41, 0)";
    sql << "insert into A(N) values(1)";
    // Insert order: A gets 41, then 42 automatically, then B gets 7, the last insert on the
    // connection.
    sql << "insert into B(ID, N) values(7, 0)";

    long long id = -1;
    // The table name is not consulted: the answer is the last insert of the connection.
    QVERIFY(sql.get_last_insert_id("A", id));
    // Asking about table A still gives B's 7.
    QCOMPARE(id, 7LL);
    sql << "insert into A(N) values(2)";
    QVERIFY(sql.get_last_insert_id("", id));
    // The new A row follows A's highest ID, 42, so it gets 43, and an empty table name gives the
    // same answer.
    QCOMPARE(id, 43LL);
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(SqliteBackendTest)
#include "tst_sqlitebackend.moc"
