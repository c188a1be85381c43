/*
 * Tests how the storage layer opens a SQLite database: it checks the schema version, refuses
 * damaged or foreign files without writing to them, writes default rows, handles the admin
 * password and finds the database path from the settings file. Each slot builds its own database
 * in a temporary folder, mostly from the shipped template or a TestDatabase. It then calls the
 * storage functions and compares result codes (through codeOf), exception types, messages and file
 * bytes. The tests share the global connection pool and the path it is on. Several tests open a
 * TestDatabase first, so a failed opening can be shown to leave the pool on it. QtTest runs each
 * _data slot before its slot of the same name, once per row.
 */
#include <QTest>

#include <QDateTime>

#include <QRegularExpression>
#include <QSettings>

#include <set>

#include <soci/soci.h>

#include "besidefiles.h"
#include "codeof.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "filedamage.h"
#include "rawsql.h"
#include "storage/connectionpool.h"
#include "storage/databaseopening.h"
#include "storage/programcolumns.h"
#include "storage/programtables.h"
#include "storage/sqlitebackend.h"
#include "storage/sqlitefile.h"
#include "storage/connectionstring.h"
#include "syntheticcompany.h"
#include "filemodes.h"
#include "testdatabase.h"

namespace {

// A copy of the shipped database under name, with its user_version set.
QString databaseWithVersion(const QTemporaryDir &dir, const QString &name, int version)
{
    // Returns an empty string when the copy fails, and callers check for that with isEmpty.
    // QFile::copy will not overwrite an existing file, so each name works once per directory.
    const QString path = dir.filePath(name);
    if (!QFile::copy(TestDatabase::templatePath(), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // This session is built straight from the backend, not from the program's pool, so no opening
    // check runs before the version is changed.
    soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
    // SQLite keeps user_version as four bytes at header offset 60, the field that the byte 60 row
    // of the foreign-database test overwrites with noise.
    sql << "pragma user_version = " + std::to_string(version);
    return path;
}

// Reads a whole file. A file that cannot be opened gives an empty array, so a missing file and an
// empty file compare the same.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database with a small company in it, at path, every page in the file
// itself (no log beside it). The pool is left on the database it was on.
bool makeCompanyDatabase(const QString &path, int *eventsRootPage, int *pageSize)
{
    // Saved because intOf and textOf below read through the pool, which must be on path while they
    // run. setDatabasePath puts it back before returning.
    const std::string previous = getDatabasePath();
    if (!createDatabaseFromDefault(path))
        return false;
    // Three months of synthetic activity make the file big enough for the caller's check that it
    // is more than 40 pages long.
    SyntheticCompanyOptions options;
    options.firstDay = QDate(2024, 1, 1);
    options.lastDay = QDate(2024, 3, 31);
    fillSyntheticCompany(options);
    *eventsRootPage = intOf("select rootpage from sqlite_master where type = 'table' and name = 'Events'");
    *pageSize = intOf("pragma page_size");
    // Closing the last connection folds the log into the file.
    setDatabasePath(previous);
    closeDatabase();
    // False while a -wal file remains, so every page is in the file itself and the caller's
    // byte-offset damage hits real data.
    return !QFile::exists(path + "-wal");
}

std::string storedAdminPassword()
{
    // Reads through the pool, so it reports on whichever database the pool is on at the time.
    return textOf("select Password from Admin where ID = 1");
}

} // namespace

// Each private slot is one QtTest test. A slot named X_data supplies rows to slot X, which fetches
// them with QFETCH.
class DatabaseOpeningTest : public QObject
{
    Q_OBJECT

private slots:
    void shippedDatabaseOpens();
    void versions_data();
    void versions();
    void failedOpeningKeepsThePool();
    void shortHeaderIsCorrupted_data();
    void shortHeaderIsCorrupted();
    void unopenableFileNamesTheLocation_data();
    void unopenableFileNamesTheLocation();
    void journalLeftByACrashIsRolledBack();
    void refusedPaths_data();
    void refusedPaths();
    void damagedDatabaseIsRefusedUntouched_data();
    void damagedDatabaseIsRefusedUntouched();
    void shortAndForeignFilesAreDamaged_data();
    void shortAndForeignFilesAreDamaged();
    void foreignDatabaseIsRefusedByNameUntouched_data();
    void foreignDatabaseIsRefusedByNameUntouched();
    void furtherColumnsAndTypeCaseAreAccepted_data();
    void furtherColumnsAndTypeCaseAreAccepted();
    void everyProgramTableHasItsColumns();

    void defaultRowsTwice();
    void defaultRowsRestoreKindsAndKeepAssignments();
    void defaultRowsKeepAdminAndSettings();

    void adminPasswordLifecycle();
    void adminPasswordWithoutAdminRow();
    void adminPasswordOnBrokenDatabase();

    void resolveFallsBackToDefaultDatabase_data();
    void resolveFallsBackToDefaultDatabase();
    void resolveKeepsExistingDatabase();
};

// The template reports schema version 5, the only version the versions rows accept. Opening it
// puts the pool's connection into wal journal mode, and all fourteen of the program's tables are
// present.
void DatabaseOpeningTest::shippedDatabaseOpens()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    int version = -1;
    // Reads the version from the file header without going through the pool.
    readSchemaVersion(TestDatabase::templatePath().toStdString(), &version);
    QCOMPARE(version, 5);

    openDatabase(db.path());
    QVERIFY(isDatabaseOpen());
    QCOMPARE(getDatabasePath(), db.path());
    soci::session sql(getConnectionPool());
    std::string journal;
    sql << "pragma journal_mode", soci::into(journal);
    QCOMPARE(journal, std::string("wal"));
    int tables = 0;
    sql << "select count(*) from sqlite_master where type = 'table' and name in ('Admin', 'Avatars', 'Bulletins', "
           "'Departments', 'EmployeeBulletin', 'Employees', 'Events', 'Settings', 'Templates', 'RoundingRules', "
           "'EmployeeShift', 'EmployeeException', 'Shifts', 'Exceptions')",
        soci::into(tables);
    QCOMPARE(tables, 14);
}

// Only version 5 gives VKR_OK. Lower, higher and zero versions are all refused with
// VKR_DB_VERSION_NOT_SUPPORTED, and so is 3, so no version is upgraded.
void DatabaseOpeningTest::versions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<unsigned>("code");
    QTest::newRow("5") << 5 << unsigned(VKR_OK);
    QTest::newRow("4") << 4 << unsigned(VKR_DB_VERSION_NOT_SUPPORTED);
    QTest::newRow("6") << 6 << unsigned(VKR_DB_VERSION_NOT_SUPPORTED);
    QTest::newRow("0") << 0 << unsigned(VKR_DB_VERSION_NOT_SUPPORTED);
    QTest::newRow("3, no upgrade") << 3 << unsigned(VKR_DB_VERSION_NOT_SUPPORTED);
    // Every one of this value's four bytes is nonzero, so comparing the value read back in
    // versions shows that readSchemaVersion takes the whole field.
    QTest::newRow("all four bytes") << 0x01020305 << unsigned(VKR_DB_VERSION_NOT_SUPPORTED);
}

void DatabaseOpeningTest::versions()
{
    QFETCH(int, version);
    QFETCH(unsigned, code);
    QTemporaryDir dir;
    const QString path = databaseWithVersion(dir, "v.sqlite", version);
    QVERIFY(!path.isEmpty());

    int read = -1;
    readSchemaVersion(path.toStdString(), &read);
    QCOMPARE(read, version);
    // Starts true and must be false afterwards for every row, so checkSchemaVersion clears it even
    // when it reports an error.
    bool needsUpgrade = true;
    QCOMPARE(codeOf([&] { checkSchemaVersion(path.toStdString(), &needsUpgrade); }), code);
    QVERIFY(!needsUpgrade);
    QCOMPARE(codeOf([&] { openDatabase(path.toStdString()); }), code);
    if (code == VKR_OK)
        QCOMPARE(getDatabasePath(), path.toStdString());
    // Runs for refused rows too, so no row leaves the pool on a file in the temporary folder that
    // is about to be removed.
    closeDatabase();
}

// A refused opening must leave the pool as it was: the same stored path, and the same file open in
// the live connection.
void DatabaseOpeningTest::failedOpeningKeepsThePool()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    openDatabase(db.path());
    const bool wasOpen = isDatabaseOpen();

    QTemporaryDir dir;
    const QString old = databaseWithVersion(dir, "old.sqlite", 4);
    QCOMPARE(codeOf([&] { openDatabase(old.toStdString()); }), unsigned(VKR_DB_VERSION_NOT_SUPPORTED));
    QCOMPARE(isDatabaseOpen(), wasOpen);
    QCOMPARE(getDatabasePath(), db.path());
    soci::session sql(getConnectionPool());
    std::string file;
    sql << "select file from pragma_database_list where name = 'main'", soci::into(file);
    QCOMPARE(file, db.path());
}

void DatabaseOpeningTest::shortHeaderIsCorrupted_data()
{
    // SQLite's file header is 100 bytes, so both the 99-byte file and the empty file are too short
    // to hold one.
    QTest::addColumn<int>("size");
    QTest::newRow("99 bytes") << 99;
    QTest::newRow("empty file") << 0;
}

void DatabaseOpeningTest::shortHeaderIsCorrupted()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    QFile file(dir.filePath("short.sqlite"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'S'));
    file.close();
    int version = -1;
    QCOMPARE(codeOf([&] { readSchemaVersion(file.fileName().toStdString(), &version); }),
             unsigned(VKR_DB_CORRUPTED));
    QCOMPARE(codeOf([&] { openDatabase(file.fileName().toStdString()); }), unsigned(VKR_DB_CORRUPTED));
}

void DatabaseOpeningTest::unopenableFileNamesTheLocation_data()
{
    QTest::addColumn<QString>("name");
    // Each row pairs a name in the temporary folder with the exact message expected. A folder gets
    // a different message from a file that cannot be opened.
    QTest::addColumn<QString>("text"); // "<path>" stands for the path
    const QString unopenable = QStringLiteral("Failed to open the database file. Location: <path> (%1)");
    QTest::newRow("missing file") << "missing.sqlite" << unopenable.arg("it does not exist");
    QTest::newRow("missing folder") << "no folder/x.sqlite" << unopenable.arg("it does not exist");
    QTest::newRow("no permission to read") << "unreadable.sqlite" << unopenable.arg("permission denied");
    QTest::newRow("a folder") << "." << "The database file \"<path>\" cannot be opened: it is not a regular file.";
}

void DatabaseOpeningTest::unopenableFileNamesTheLocation()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const std::string path = dir.filePath(name).toStdString();
    text.replace("<path>", QString::fromStdString(path));
    // Only this row creates a file. The other rows name a path that does not exist, or the folder
    // itself.
    if (name == "unreadable.sqlite")
        QVERIFY(makeFile(QString::fromStdString(path), 0));
    FileModesEnforced asAnyUser;
    bool needsUpgrade = false;
    // RetExcept is caught first, so the test passes only when a std::runtime_error carries the
    // location message. A RetExcept fails the test with its own text.
    try {
        checkSchemaVersion(path, &needsUpgrade);
        QFAIL("the file must not open");
    } catch (const RetExcept &e) {
        QFAIL(e.what());
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), text);
    }
}

// Another program crashed in the middle of a transaction and left its
// journal beside the file: opening the file rolls the transaction back, as
// SQLite does, and the data is that from before it.
void DatabaseOpeningTest::journalLeftByACrashIsRolledBack()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QTemporaryDir dir;
    const QString source = dir.filePath("source.sqlite");
    const QString crashed = dir.filePath("crashed.sqlite");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), source));
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(source.toStdString(), false));
        // Delete mode makes SQLite use a -journal rollback file instead of the write-ahead log,
        // which is the crash leftover this test needs.
        sql << "pragma journal_mode = delete";
        sql << "insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('K1', 'Kept', 'One', 1)";
        // A snapshot after the committed insert, used below to show that the open transaction has
        // changed the file's bytes.
        const QByteArray committed = fileBytes(source);
        // A small cache makes the transaction write its pages into the file
        // before it commits; the copy taken then is the file at a crash.
        sql << "pragma cache_size = 2";
        sql << "begin";
        sql << "delete from Employees";
        sql << "create table Filler(x)";
        // 2000 rows of 1000-byte blobs, about 2 MB, are far more than two cached pages, so SQLite
        // has to write pages into the file before the commit.
        sql << "insert into Filler select randomblob(1000) from "
               "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) select i from n)";
        // Both checks confirm that the spill happened: a journal exists, and the file no longer
        // holds only committed bytes.
        QVERIFY(QFile::exists(source + "-journal"));
        QVERIFY(fileBytes(source) != committed);
        // The file and its journal are copied while the transaction is still open. This pair is
        // the state of the disk at a crash.
        QVERIFY(QFile::copy(source, crashed));
        QVERIFY(QFile::copy(source + "-journal", crashed + "-journal"));
        // Rolls back only the source file. The copies keep the mid-transaction state.
        sql << "rollback";
    }

    try {
        openDatabase(crashed.toStdString());
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QCOMPARE(getDatabasePath(), crashed.toStdString());
    // The journal is gone, so opening the file replayed it. What remains is the row K1, committed
    // before the transaction began, with no Filler table.
    QVERIFY(!QFile::exists(crashed + "-journal"));
    QCOMPARE(textOf("select group_concat(EmployeeID) from Employees"), std::string("K1"));
    QCOMPARE(intOf("select count(*) from sqlite_master where name = 'Filler'"), 0);
    QCOMPARE(textOf("pragma integrity_check"), std::string("ok"));
    closeDatabase();
}

void DatabaseOpeningTest::refusedPaths_data()
{
    QTest::addColumn<QByteArray>("path");
    // All three rows are refused with VKR_DB_PATH_INVALID. The empty path names no file. The quote
    // row carries further option text after a quote, and the third row has a line break inside the
    // name.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("double quote") << QByteArray("/tmp/a\" shared_cache=\"true");
    QTest::newRow("line break") << QByteArray("/tmp/a\nb.sqlite");
}

void DatabaseOpeningTest::refusedPaths()
{
    QFETCH(QByteArray, path);
    QCOMPARE(codeOf([&] { openDatabase(path.toStdString()); }), unsigned(VKR_DB_PATH_INVALID));
}

void DatabaseOpeningTest::damagedDatabaseIsRefusedUntouched_data()
{
    QTest::addColumn<QString>("damage");
    // The "none" row is the control. The other rows damage the file in a different place each.
    QTest::newRow("whole file opens") << "none";
    QTest::newRow("noise over the events table's root page") << "table page";
    QTest::newRow("8 KiB of noise in the middle") << "middle";
    QTest::newRow("cut to 40 percent") << "truncated";
    QTest::newRow("an index out of step with its table") << "index";
}

void DatabaseOpeningTest::damagedDatabaseIsRefusedUntouched()
{
    QFETCH(QString, damage);
    TestDatabase db;
    QVERIFY(db.isValid());
    // The pool is put on this database first, so that after a refusal the test can show it is
    // still here.
    openDatabase(db.path());

    const QString path = QDir(db.folder()).filePath("company.sqlite");
    int eventsRootPage = 0;
    int pageSize = 0;
    QVERIFY(makeCompanyDatabase(path, &eventsRootPage, &pageSize));
    QCOMPARE(getDatabasePath(), db.path());
    const qint64 size = QFileInfo(path).size();
    // More than 40 pages. With 4096-byte pages, for example, the file is over 163840 bytes, and
    // the 40 percent cut still leaves more than 16 pages.
    QVERIFY(size > 40 * pageSize);
    if (damage == "table page")
        QVERIFY(overwrite(path, qint64(eventsRootPage - 1) * pageSize, noise(pageSize)));
    else if (damage == "middle")
        QVERIFY(overwrite(path, size / 2, noise(8192)));
    else if (damage == "truncated")
        QVERIFY(QFile::resize(path, size * 4 / 10));
    else if (damage == "index") {
        putIndexOutOfStep(path);
        // No log is left beside the file, so all of the index damage is in the bytes compared
        // after the refusal.
        QVERIFY(!QFile::exists(path + "-wal"));
        QCOMPARE(quickCheckDatabaseFile(path.toStdString()), std::string());
    }
    // Taken after the damage, to show that refusing the file writes nothing to it.
    const QByteArray before = fileBytes(path);

    // The undamaged file opens and holds events, so the refusals in the other rows come from the
    // damage.
    if (damage == "none") {
        openDatabase(path.toStdString());
        QCOMPARE(getDatabasePath(), path.toStdString());
        QVERIFY(intOf("select count(*) from Events") > 0);
        return;
    }
    try {
        openDatabase(path.toStdString());
        QFAIL("a damaged database opened");
    } catch (const DamagedDatabase &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_CORRUPTED));
        QCOMPARE(std::string(e.what()), "The database file \"" + path.toStdString() + "\" is damaged.");
        QCOMPARE(e.path(), path.toStdString());
    }
    QVERIFY(fileBytes(path) == before);
    // No companion file exists afterwards, so the attempt opened no log and no journal beside the
    // file.
    for (const char *companion : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(path + companion), companion);
    // After a refusal the pool stays on the TestDatabase and stays open.
    QCOMPARE(getDatabasePath(), db.path());
    QVERIFY(isDatabaseOpen());
}

void DatabaseOpeningTest::shortAndForeignFilesAreDamaged_data()
{
    QTest::addColumn<QByteArray>("content");
    // None of these files is a database. A text file, an empty file, a file cut inside the header,
    // and zero bytes as long as the template all count as damaged, not as foreign.
    QTest::newRow("text file") << QByteArray("Names and hours of the staff, one a line.\n").repeated(20);
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("99 bytes of a database") << fileBytes(TestDatabase::templatePath()).left(99);
    QTest::newRow("a database's size, zeros") << QByteArray(int(fileBytes(TestDatabase::templatePath()).size()), '\0');
}

void DatabaseOpeningTest::shortAndForeignFilesAreDamaged()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.sqlite");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    try {
        openDatabase(path.toStdString());
        QFAIL("the file opened as a database");
    } catch (const DamagedDatabase &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_CORRUPTED));
        QCOMPARE(std::string(e.what()), "The database file \"" + path.toStdString() + "\" is damaged.");
        QCOMPARE(e.path(), path.toStdString());
    }
    // The file is unchanged, so the refusal wrote nothing to it.
    QCOMPARE(fileBytes(path), content);
}

void DatabaseOpeningTest::foreignDatabaseIsRefusedByNameUntouched_data()
{
    QTest::addColumn<QString>("kind");
    // Each row is a sound SQLite file that is not this program's: a wrong version, noise over the
    // version field, other tables, or the program's tables with a missing table or altered
    // columns. Every row must throw ForeignDatabase.
    QTest::newRow("another schema version") << "version 4";
    QTest::newRow("damage at header byte 60") << "byte 60";
    QTest::newRow("another program's tables, version 5") << "other tables";
    QTest::newRow("one of the program's tables missing") << "table missing";
    QTest::newRow("Events rebuilt with other columns") << "other columns";
    QTest::newRow("a column of Events missing") << "column missing";
    QTest::newRow("a column named in other letter case") << "column case";
    QTest::newRow("a column declared with another type") << "other type";
}

// A sound database file that is not this program's is refused by name before
// anything is written to it (the pool's first session would turn on the
// write-ahead log).
void DatabaseOpeningTest::foreignDatabaseIsRefusedByNameUntouched()
{
    QFETCH(QString, kind);
    TestDatabase db;
    QVERIFY(db.isValid());
    openDatabase(db.path());

    QTemporaryDir dir;
    QString path = dir.filePath("foreign.sqlite");
    if (kind == "version 4") {
        path = databaseWithVersion(dir, "foreign.sqlite", 4);
    } else if (kind == "byte 60") {
        path = databaseWithVersion(dir, "foreign.sqlite", 5);
        // Four bytes of noise over the user_version field, in a file that is otherwise a version 5
        // copy.
        QVERIFY(overwrite(path, 60, noise(4)));
    } else if (kind == "other tables") {
        makeFileOfAnotherProgram(path);
    } else {
        path = databaseWithVersion(dir, "foreign.sqlite", 5);
        // A direct session, closed at the end of this block, so none of its logging remains when
        // the file bytes are taken below.
        soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
        if (kind == "table missing") {
            sql << "drop table Exceptions";
        } else if (kind == "column missing") {
            sql << "alter table Events drop column IsActive";
        } else if (kind == "column case") {
            // Only the letter case of the name changes, so the test shows that column names are
            // compared case-sensitively.
            sql << "alter table Events rename column EventTime to eventtime";
        } else if (kind == "other type") {
            sql << "drop table Events";
            // The same column names as the original table, with EventTime declared TEXT where the
            // template has DATETIME, so declared types are compared.
            sql << "create table Events(ID INTEGER PRIMARY KEY, EventTime TEXT, EventType INTEGER, Hash TEXT, "
                   "EmployeeID TEXT, IsEdited INTEGER, EmployeeName TEXT, DeptName TEXT, IsActive INTEGER)";
        }
    }
    if (kind == "other columns")
        rebuildEventsWithOtherColumns(path);
    QVERIFY(!path.isEmpty());
    QVERIFY(!QFile::exists(path + "-wal"));
    const QByteArray before = fileBytes(path);

    try {
        openDatabase(path.toStdString());
        QFAIL("a foreign database opened");
    } catch (const ForeignDatabase &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_VERSION_NOT_SUPPORTED));
        QCOMPARE(std::string(e.what()),
                 "The database file \"" + path.toStdString() + "\" is not a database of this version of Kestravion.");
        QCOMPARE(e.path(), path.toStdString());
    }
    QVERIFY(fileBytes(path) == before);
    // QFileInfo gives size 0 for a missing file, so this passes only when no -wal exists or one
    // exists with nothing logged in it.
    QCOMPARE(QFileInfo(path + "-wal").size(), 0);
    QCOMPARE(getDatabasePath(), db.path());
}

void DatabaseOpeningTest::furtherColumnsAndTypeCaseAreAccepted_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a further column in Events") << "alter table Events add column Note TEXT";
    // This change is two statements. The test splits the text on "; " and runs each part on its
    // own.
    QTest::newRow("declared types in lower case")
        << "drop table Admin; create table Admin(ID integer primary key, Password text)";
}

// Columns beyond the program's stay the file's own, and SQLite reads type
// names in any letter case.
void DatabaseOpeningTest::furtherColumnsAndTypeCaseAreAccepted()
{
    QFETCH(QString, change);
    TestDatabase db;
    QVERIFY(db.isValid());
    openDatabase(db.path());

    QTemporaryDir dir;
    const QString path = databaseWithVersion(dir, "company.sqlite", 5);
    QVERIFY(!path.isEmpty());
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
        for (const QString &statement : change.split("; "))
            sql << statement.toStdString();
    }
    openDatabase(path.toStdString());
    QCOMPARE(getDatabasePath(), path.toStdString());
    // Default rows go into the changed tables, and the default password is then stored in the
    // Admin table that was rebuilt with lower-case types.
    initDefaultRows();
    QCOMPARE(storedAdminPassword(), std::string("default"));
    closeDatabase();
}

// The columns the check asks for come from the built database; they must
// cover every table the program empties in a new database, and no other.
void DatabaseOpeningTest::everyProgramTableHasItsColumns()
{
    // The table names taken from programColumns must match programTableNames exactly, with no
    // table missing and none added.
    std::set<std::string> tablesWithColumns;
    for (const ProgramColumn &column : programColumns)
        tablesWithColumns.insert(column.table);
    const std::set<std::string> programTables(std::begin(programTableNames), std::end(programTableNames));
    QCOMPARE(tablesWithColumns, programTables);
    const std::set<DatabaseColumn> shipped = tableColumnsOfDatabaseFile(TestDatabase::templatePath().toStdString());
    // One known column is checked by name, apart from programColumns, so the shipped file is shown
    // to carry DATETIME exactly as declared.
    QVERIFY(shipped.contains({"Events", "EventTime", "DATETIME"}));
    for (const ProgramColumn &column : programColumns)
        QVERIFY(shipped.contains({column.table, column.name, column.type}));
}

void DatabaseOpeningTest::defaultRowsTwice()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // Run twice to show that a second run adds no rows. The counts below stay at one Admin row,
    // one Settings row and three kinds.
    initDefaultRows();
    initDefaultRows();

    soci::session sql(getConnectionPool());
    QCOMPARE(storedAdminPassword(), std::string("default"));
    int count = 0;
    sql << "select count(*) from Admin", soci::into(count);
    QCOMPARE(count, 1);
    int allow = 0;
    // The second read reuses count. The defaults leave StatusHeader empty and AllowSysClockChanged
    // at 1 in row ID 1.
    sql << "select count(*), max(AllowSysClockChanged) from Settings where StatusHeader = '' and ID = 1",
        soci::into(count), soci::into(allow);
    QCOMPARE(count, 1);
    QCOMPARE(allow, 1);

    // Paid || '' turns the column into text, so r.get<std::string> works whatever type the value
    // is stored as.
    soci::rowset<soci::row> kinds = (sql.prepare << "select ID, Name, Paid || '', PaidCoefficient, WorkCoefficient, "
                                                    "IsOvertimePaid, IsOvertimeWork from Exceptions order by ID");
    QStringList rows;
    for (const soci::row &r : kinds) {
        rows << QString("%1 %2 %3 %4 %5 %6 %7")
                    .arg(r.get<int>(0))
                    .arg(QString::fromStdString(r.get<std::string>(1)))
                    .arg(QString::fromStdString(r.get<std::string>(2)))
                    .arg(r.get<double>(3))
                    .arg(r.get<double>(4))
                    .arg(r.get<int>(5))
                    .arg(r.get<int>(6));
    }
    // The coefficients are doubles, and QString::arg prints 1.0 as "1", which is how they appear
    // in these strings.
    QCOMPARE(rows, QStringList({"1 Holiday 2014-04-15 08:00:00 1 1 0 0", "2 Vacation 2014-04-15 08:00:00 1 1 0 0",
                                "3 Sickly 2014-04-15 08:00:00 1 1 0 0"}));
}

void DatabaseOpeningTest::defaultRowsRestoreKindsAndKeepAssignments()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    initDefaultRows();
    {
        soci::session sql(getConnectionPool());
        // Kind 2 is edited, and an employee is given an exception of that kind. The second run
        // must undo the edit and keep the assignment.
        sql << "update Exceptions set Name = 'Annual leave', PaidCoefficient = 0.5 where ID = 2";
        sql << "insert into Employees(EmployeeID, FirstName, LastName) values('E1', 'Ann', 'Lee')";
        sql << "insert into EmployeeException(EmployeeID, ExceptionID, FromDate, ToDate, DayOfWeek) "
               "values('E1', 2, '2014-04-14 00:00:00', '2014-04-18 23:59:59', 1)";
    }

    initDefaultRows();

    soci::session sql(getConnectionPool());
    std::string name;
    double coefficient = 0;
    sql << "select Name, PaidCoefficient from Exceptions where ID = 2", soci::into(name), soci::into(coefficient);
    QCOMPARE(name, std::string("Vacation"));
    // Name and coefficient are back to their defaults, and the EmployeeException row that refers
    // to ID 2 remains.
    QCOMPARE(coefficient, 1.0);
    int assignments = 0;
    sql << "select count(*) from EmployeeException where ExceptionID = 2", soci::into(assignments);
    QCOMPARE(assignments, 1);
}

void DatabaseOpeningTest::defaultRowsKeepAdminAndSettings()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    {
        soci::session sql(getConnectionPool());
        // Admin and Settings rows written beforehand are left as they are by initDefaultRows.
        sql << "insert into Admin(ID, Password) values(1, 'abc')";
        sql << "insert into Settings(ID, TrackingHeader, AllowSysClockChanged) values(1, 'Header', 0)";
    }
    initDefaultRows();

    QCOMPARE(storedAdminPassword(), std::string("abc"));
    soci::session sql(getConnectionPool());
    std::string header;
    int allow = -1;
    sql << "select TrackingHeader, AllowSysClockChanged from Settings where ID = 1", soci::into(header),
        soci::into(allow);
    QCOMPARE(header, std::string("Header"));
    QCOMPARE(allow, 0);
}

void DatabaseOpeningTest::adminPasswordLifecycle()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // A fresh database has no Admin row: no password yet.
    QVERIFY(isAdminPasswordUnset());
    initDefaultRows();
    QVERIFY(isAdminPasswordUnset());
    QCOMPARE(codeOf([] { checkAdminPassword("default"); }), unsigned(VKR_PASSWORD_WRONG));
    QCOMPARE(codeOf([] { checkAdminPassword(""); }), unsigned(VKR_PASSWORD_WRONG));

    setAdminPassword("s3cret pass");
    std::string digest;
    // The stored value is the digest: 64 characters with no upper-case letter. It is checked
    // against hashAdminPassword's output.
    hashAdminPassword("s3cret pass", &digest);
    QCOMPARE(storedAdminPassword(), digest);
    QCOMPARE(int(digest.size()), 64);
    QVERIFY(QByteArray::fromStdString(digest).toLower() == QByteArray::fromStdString(digest));
    QVERIFY(!isAdminPasswordUnset());
    QCOMPARE(codeOf([] { checkAdminPassword("s3cret pass"); }), unsigned(VKR_OK));
    QCOMPARE(codeOf([] { checkAdminPassword("s3cret"); }), unsigned(VKR_PASSWORD_WRONG));

    // A wrong old password is refused, and the stored digest stays the same.
    QCOMPARE(codeOf([] { changeAdminPassword("wrong", "new one"); }), unsigned(VKR_PASSWORD_WRONG));
    QCOMPARE(storedAdminPassword(), digest);

    changeAdminPassword("s3cret pass", "new one");
    QCOMPARE(codeOf([] { checkAdminPassword("new one"); }), unsigned(VKR_OK));
    QCOMPARE(codeOf([] { checkAdminPassword("s3cret pass"); }), unsigned(VKR_PASSWORD_WRONG));

    // Called with a null output. If it throws, the slot fails.
    hashAdminPassword("x", nullptr);
}

void DatabaseOpeningTest::adminPasswordWithoutAdminRow()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // Nothing to store it in: a failure, not a password silently dropped.
    QCOMPARE(codeOf([] { setAdminPassword("pass"); }), unsigned(VKR_DB_FAILED));
    QVERIFY(isAdminPasswordUnset());
}

void DatabaseOpeningTest::adminPasswordOnBrokenDatabase()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // The pool is pointed at a file in a folder that does not exist, so every call that reads or
    // writes the database fails.
    setDatabasePath(db.folder().toStdString() + "/missing/x.sqlite");
    // When the database cannot be read, this reports false, so such a database does not look as if
    // it has no password.
    QVERIFY(!isAdminPasswordUnset());
    QCOMPARE(codeOf([] { checkAdminPassword("pass"); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([] { setAdminPassword("pass"); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([] { changeAdminPassword("a", "b"); }), unsigned(VKR_DB_FAILED));
    // initDefaultRows passes the soci_error on instead of turning it into a result code.
    QVERIFY_THROWS_EXCEPTION(soci::soci_error, initDefaultRows());
}

void DatabaseOpeningTest::resolveFallsBackToDefaultDatabase_data()
{
    QTest::addColumn<QByteArray>("editedByHand");
    // Each row adds text after what QSettings wrote. The second and third rows add lines that have
    // no "=".
    QTest::newRow("as the program wrote it") << QByteArray();
    QTest::newRow("a line without =") << QByteArray("Language de\n");
    QTest::newRow("a key alone in another section") << QByteArray("[Printing]\nMargins\n");
}

// A line Qt cannot read in settings.ini stops no save: the default path is
// written.
void DatabaseOpeningTest::resolveFallsBackToDefaultDatabase()
{
    QFETCH(QByteArray, editedByHand);
    QTemporaryDir root;
    // The data root is set to the temporary folder, so the settings file and the default database
    // are looked for under it.
    qputenv("KESTRAVION_DATA_ROOT", QFile::encodeName(root.path()));
    QVERIFY(QDir(root.path()).mkpath("Brimost/Kestravion"));
    const QString folder = root.filePath("Brimost/Kestravion/");
    {
        QSettings ini(folder + "settings.ini", QSettings::IniFormat);
        // gone.sqlite does not exist, so resolveDatabasePath has to fall back to the default
        // database.
        ini.setValue("DatabaseFullPath", root.filePath("gone.sqlite"));
    }
    {
        QFile file(folder + "settings.ini");
        // QSettings writes the file when it is destroyed, so this text is appended after the value
        // it wrote.
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(editedByHand), editedByHand.size());
    }
    // Cleared so that resolveDatabasePath does not keep a path already known from an earlier test.
    databaseFullPath.clear();

    // Any warning matching "cannot be written" fails the test. This shows that the hand-edited
    // lines do not stop the save.
    QTest::failOnWarning(QRegularExpression("cannot be written"));
    resolveDatabasePath();
    QCOMPARE(QString::fromStdString(dataFolder), folder);
    QCOMPARE(QString::fromStdString(defaultDatabasePath), folder + "default.sqlite");
    QCOMPARE(QString::fromStdString(settingsFilePath), folder + "settings.ini");
    QCOMPARE(databaseFullPath, defaultDatabasePath);
    QSettings ini(folder + "settings.ini", QSettings::IniFormat);
    // The fallback is written back to settings.ini, so the next start reads the default path.
    QCOMPARE(ini.value("DatabaseFullPath").toString(), folder + "default.sqlite");

    std::string configured;
    readDatabasePathSetting(&configured);
    QCOMPARE(configured, defaultDatabasePath);
    // A null output is reported as VKR_INVALID_PARAMETER.
    QCOMPARE(codeOf([] { readDatabasePathSetting(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
}

void DatabaseOpeningTest::resolveKeepsExistingDatabase()
{
    QTemporaryDir root;
    qputenv("KESTRAVION_DATA_ROOT", QFile::encodeName(root.path()));
    QVERIFY(QDir(root.path()).mkpath("Brimost/Kestravion"));
    const QString folder = root.filePath("Brimost/Kestravion/");
    // The configured database exists, in a folder whose name has a space, and it must be kept.
    const QString chosen = root.filePath("my data/company.sqlite");
    QVERIFY(QDir(root.path()).mkpath("my data"));
    QVERIFY(QFile::copy(TestDatabase::templatePath(), chosen));
    {
        QSettings ini(folder + "settings.ini", QSettings::IniFormat);
        ini.setValue("DatabaseFullPath", chosen);
    }
    // What a killed restore and a killed settings save left goes at start;
    // a person's copies beside settings.ini stay, however old.
    QStringList leftovers{chosen + ".restoring", chosen + ".restoring-journal"};
    // The names that a stopped settings save leaves in the data folder are added to the files that
    // must be removed.
    for (const QString &name : stoppedWritesOf("settings.ini"))
        leftovers.append(folder + name);
    const QStringList copies = personsFilesBeside("settings.ini");
    for (const QString &leftover : leftovers)
        QVERIFY(placeHourOldFile(leftover, QByteArray()));
    for (const QString &copy : copies)
        QVERIFY(placeHourOldFile(folder + copy, "DatabaseFullPath=/elsewhere.sqlite\n"));
    databaseFullPath.clear();

    resolveDatabasePath();
    QCOMPARE(QString::fromStdString(databaseFullPath), chosen);
    for (const QString &copy : copies)
        QCOMPARE(fileBytes(folder + copy), QByteArray("DatabaseFullPath=/elsewhere.sqlite\n"));
    for (const QString &leftover : leftovers)
        QVERIFY2(!QFile::exists(leftover), qPrintable(leftover));
    QVERIFY(QFile::exists(chosen));

    // With no path known yet, the setting is read from the data folder's file.
    databaseFullPath.clear();
    std::string configured;
    readDatabasePathSetting(&configured);
    QCOMPARE(QString::fromStdString(configured), chosen);
}

// Builds main with a QCoreApplication and no GUI. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DatabaseOpeningTest)
#include "tst_databaseopening.moc"
