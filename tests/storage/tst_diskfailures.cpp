#include <QTest>

#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "filemodes.h"
#include "privatetmpfs.h"
#include "rawsql.h"
#include "storage/connectionpool.h"
#include "core/settings.h"
#include "storage/connectionstring.h"
#include "storage/sqlitebackend.h"
#include "storage/databasefiles.h"
#include "storage/databaseopening.h"
#include "storage/dberrors.h"
#include "storage/departmentstorage.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"
#include "syntheticcompany.h"
#include "testdatabase.h"

// A full disk and a read-only database file, met by a real check-in insert:
// the insert is refused, nothing stored is lost, and the failure says why.
// The full disk is a small tmpfs mounted in a user and mount namespace of
// this process alone; the read-only file is a real file the process may not
// write.

namespace {

QString tmpfsFolder;
QString tmpfsProblem;

AttendanceEvent eventFor(const std::string &employeeId, int day)
{
    AttendanceEvent event;
    event.EventTime = qDateTimeToTm(QDateTime(QDate(2024, 6, day), QTime(8, 0), Qt::UTC));
    event.EventType = 0;
    event.EmployeeID = employeeId;
    event.EmployeeName = "Test Employee";
    event.DeptName = "Other";
    event.IsActive = 1;
    return event;
}

// The insert's failure, which must be a storage failure with its SQLite code.
DbFailure insertFailure(AttendanceEvent event)
{
    try {
        insertEvent(&event, true);
    } catch (const DbFailure &failure) {
        return failure;
    }
    throw std::logic_error("the insert was not refused");
}

// A company of a few employees in a new database at path, the pool on it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool makeCompany(const QString &path)
{
    if (!createDatabaseFromDefault(path))
        return false;
    SyntheticCompanyOptions options;
    options.employees = 5;
    options.departments = 1;
    options.firstDay = QDate(2024, 5, 1);
    options.lastDay = QDate(2024, 5, 31);
    fillSyntheticCompany(options);
    return true;
}

} // namespace

class DiskFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskIsNamed();
    void fullDiskAddIsNoClash();
    void fullDiskDuringRestoreNamesTheDatabaseFile();
    void fullDiskWhileTheRestoreWritesTheDatabaseIsNamed();
    void fullDiskForTheOffersCopyOfTheRefusedFileIsNamed();
    void readOnlyFileIsNamed();
    void readOnlyDiskIsRefusedAtOpening();
    void fullDiskIsNamedAtOpening_data();
    void fullDiskIsNamedAtOpening();
    void fullDiskLeavesTheOlderBackupWholeInItsFile_data();
    void fullDiskLeavesTheOlderBackupWholeInItsFile();
};

void DiskFailuresTest::fullDiskIsNamed()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    const QString path = tmpfsFolder + "/company.sqlite";
    QVERIFY(makeCompany(path));
    // The log is emptied, so the next insert must take new room on the disk.
    execSql("PRAGMA wal_checkpoint(TRUNCATE)");
    const int stored = intOf("select count(*) from Events");

    const QString fillerPath = tmpfsFolder + "/filler";
    QVERIFY(fillDisk(fillerPath));
    const DbFailure failure = insertFailure(eventFor("E0001", 3));
    QCOMPARE(failure.getCode(), unsigned(VKR_DB_FAILED));
    QCOMPARE(failure.sqliteCode() & 0xff, 13); // SQLITE_FULL
    QCOMPARE(QString::fromUtf8(failure.what()),
             QString("Failed to operate database. The disk holding the database is full. Nothing was saved: "
                     "please free some space and try again."));

    QVERIFY(QFile::remove(fillerPath));
    QCOMPARE(intOf("select count(*) from Events"), stored);
    AttendanceEvent later = eventFor("E0001", 3);
    insertEvent(&later, true);
    QCOMPARE(intOf("select count(*) from Events"), stored + 1);
    closeDatabase();
}

// Add Employee and Add Department on a full disk: the failure names the full
// disk and is no taken ID or name (code 257).
void DiskFailuresTest::fullDiskAddIsNoClash()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    const QString path = tmpfsFolder + "/adds.sqlite";
    QVERIFY(makeCompany(path));
    execSql("PRAGMA wal_checkpoint(TRUNCATE)");
    const QString fillerPath = tmpfsFolder + "/filler";
    QVERIFY(fillDisk(fillerPath));
    // The disk gets its room back whatever fails here.
    auto freeDisk = qScopeGuard([&] { QFile::remove(fillerPath); });

    const QString full = "Failed to operate database. The disk holding the database is full. Nothing was saved: "
                         "please free some space and try again.";
    Employee employee;
    employee.EmployeeID = "N0001";
    employee.FirstName = std::string(4000, 'n');
    employee.LastName = "New";
    Department department;
    department.DeptName = std::string(4000, 'd');
    for (const std::function<void()> &add : {std::function<void()>([&] { insertEmployee(employee); }),
                                               std::function<void()>([&] { insertDepartment(department); })}) {
        try {
            add();
            QFAIL("the add was not refused");
        } catch (const RetExcept &failure) {
            QCOMPARE(failure.getCode(), unsigned(VKR_DB_FAILED));
            QCOMPARE(QString::fromUtf8(failure.what()), full);
        }
    }
    freeDisk.dismiss();
    QVERIFY(QFile::remove(fillerPath));
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'N0001'"), 0);
    closeDatabase();
}

// The backup is whole; the disk that holds the database has no room for its
// copy: the failure names the file beside the database, with the reason,
// and the database stays as it was.
void DiskFailuresTest::fullDiskDuringRestoreNamesTheDatabaseFile()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    const QString path = tmpfsFolder + "/restored.sqlite";
    QVERIFY(makeCompany(path));
    databaseFullPath = path.toStdString();
    const int stored = intOf("select count(*) from Events");
    closeAllSessions();
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath("backup.sqlite");
    QVERIFY(QFile::copy(path, backup));
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(backup.toStdString(), false));
        sql << "create table Filler(v blob)";
        sql << "insert into Filler select randomblob(100000) from "
               "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) select i from n)";
    }

    QString text;
    try {
        restoreDatabase(backup.toStdString());
    } catch (const std::runtime_error &failure) {
        text = QString::fromUtf8(failure.what());
    }
    QVERIFY2(text.startsWith("The database file \"" + path + ".restoring\" cannot be written: "), qPrintable(text));
    QVERIFY2(text.contains("The disk holding the database is full."), qPrintable(text));
    QVERIFY2(!text.contains("not an error") && !text.contains(backup), qPrintable(text));
    QVERIFY(!QFile::exists(path + ".restoring"));
    QCOMPARE(intOf("select count(*) from Events"), stored);
    closeDatabase();
}

// The restored copy fits beside the database, the write of it into the
// database does not: the failure names the database file and the full disk,
// and the database stays as it was.
void DiskFailuresTest::fullDiskWhileTheRestoreWritesTheDatabaseIsNamed()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    const QString path = tmpfsFolder + "/written.sqlite";
    QVERIFY(makeCompany(path));
    databaseFullPath = path.toStdString();
    const int stored = intOf("select count(*) from Events");
    closeAllSessions();
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath("backup.sqlite");
    QVERIFY(QFile::copy(path, backup));
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(backup.toStdString(), false));
        sql << "pragma journal_mode = delete";
        sql << "create table Filler(v blob)";
        sql << "insert into Filler select randomblob(100000) from "
               "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 4) select i from n)";
    }
    // Room for the copy beside the database, not for its write in as well.
    const qint64 backupKilobytes = (QFileInfo(backup).size() + 4095) / 4096 * 4;
    const QString filler = tmpfsFolder + "/filler";
    QVERIFY(leaveFree(filler, backupKilobytes + 64));

    QString text;
    int code = -1;
    try {
        code = restoreDatabase(backup.toStdString());
    } catch (const std::runtime_error &failure) {
        text = QString::fromUtf8(failure.what());
    }
    QVERIFY(QFile::remove(filler));
    QVERIFY2(text.startsWith("The database file \"" + path + "\" cannot be written: "),
             qPrintable(QStringLiteral("code %1: %2").arg(code).arg(text)));
    QVERIFY2(text.contains("The disk holding the database is full."), qPrintable(text));
    QVERIFY(!QFile::exists(path + ".restoring"));
    QCOMPARE(intOf("select count(*) from Events"), stored);
    closeDatabase();
}

// The offer keeps a copy of the refused file before it restores over it:
// a disk without room for that copy is named, not taken for a file that
// another program holds, and nothing changes.
void DiskFailuresTest::fullDiskForTheOffersCopyOfTheRefusedFileIsNamed()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath("backup.sqlite");
    QVERIFY(makeCompany(backup));
    closeDatabase();
    const QString refused = tmpfsFolder + "/refused.sqlite";
    QByteArray noise(300 * 1024, 'x');
    {
        QFile file(refused);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(noise), noise.size());
    }
    // Room for the restored copy beside it, not for the copy kept aside.
    const qint64 backupKilobytes = (QFileInfo(backup).size() + 4095) / 4096 * 4;
    const QString filler = tmpfsFolder + "/filler";
    QVERIFY(leaveFree(filler, backupKilobytes + 100));

    QString text;
    try {
        replaceDamagedDatabase(refused.toStdString(), backup.toStdString());
    } catch (const std::exception &failure) {
        text = QString::fromUtf8(failure.what());
    }
    QVERIFY(QFile::remove(filler));
    QCOMPARE(text, QStringLiteral("The copy \"%1.damaged\" of the refused database file cannot be written: No space "
                                  "left on device. Nothing was changed.")
                       .arg(refused));
    QVERIFY(!QFile::exists(refused + ".damaged"));
    QVERIFY(!QFile::exists(refused + ".restoring"));
    QFile file(refused);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), noise);
}

void DiskFailuresTest::readOnlyFileIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("company.sqlite");
    QVERIFY(makeCompany(path));
    const int stored = intOf("select count(*) from Events");
    closeDatabase();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    int storedAfter = -1;
    const DbFailure failure = [&] {
        FileModesEnforced asAnyUser;
        const DbFailure refused = insertFailure(eventFor("E0002", 3));
        storedAfter = intOf("select count(*) from Events");
        closeDatabase();
        return refused;
    }();

    QCOMPARE(failure.getCode(), unsigned(VKR_DB_FAILED));
    QCOMPARE(failure.sqliteCode() & 0xff, 8); // SQLITE_READONLY
    QCOMPARE(QString::fromUtf8(failure.what()),
             QString("Failed to operate database. The database file is read-only. Nothing was saved: please make "
                     "the file and its folder writable."));
    QCOMPARE(storedAfter, stored);
}

void DiskFailuresTest::readOnlyDiskIsRefusedAtOpening()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a read-only disk: " + tmpfsProblem));
    TestDatabase earlier;
    QVERIFY(earlier.isValid());
    openDatabase(earlier.path());
    // The installed database as it comes, without a write-ahead log yet: the
    // checks read it, and only the pool's first session would write.
    const QString path = tmpfsFolder + "/installed.sqlite";
    QFile::remove(path);
    QVERIFY(QFile::copy(TestDatabase::templatePath(), path));
    ReadOnlyTmpfs readOnly(tmpfsFolder);
    QVERIFY(readOnly.isReadOnly());

    QString refusal;
    try {
        openDatabase(path.toStdString());
    } catch (const std::runtime_error &failure) {
        refusal = QString::fromUtf8(failure.what());
    }
    QCOMPARE(refusal, QString("The database file \"%1\" cannot be opened: attempt to write a readonly database. The "
                              "database file is read-only. Nothing was saved: please make the file and its folder "
                              "writable.")
                          .arg(path));
    // The database in use before stays in use.
    QCOMPARE(getDatabasePath(), earlier.path());
    soci::session sql(getConnectionPool());
    QCOMPARE(mainFileOf(sql), earlier.path());
    QVERIFY(!QFile::exists(path + "-wal"));
}

void DiskFailuresTest::fullDiskIsNamedAtOpening_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<bool>("full");
    for (const char *route : {"start", "change"}) {
        for (const char *journalMode : {"wal", "delete"}) {
            QTest::addRow("%s, %s, full disk", route, journalMode) << route << journalMode << true;
            QTest::addRow("%s, %s, room", route, journalMode) << route << journalMode << false;
        }
    }
}

// The start and Change Database on a file whose disk is full: the refusal
// names the full disk, the database in use stays, and the refused file has
// nothing new beside it.
void DiskFailuresTest::fullDiskIsNamedAtOpening()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    QFETCH(QString, route);
    QFETCH(QString, journalMode);
    QFETCH(bool, full);
    TestDatabase earlier;
    QVERIFY(earlier.isValid());
    QTemporaryDir settingsFolder;
    databaseFullPath = earlier.path();
    dataFolder = settingsFolder.path().toStdString() + "/";
    initDefaultRows();
    setAdminPassword("secret");
    closeAllSessions();

    const QString path = tmpfsFolder + "/chosen.sqlite";
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + suffix);
    QVERIFY(QFile::copy(TestDatabase::templatePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
        insertDefaultRows(sql);
        sql << "PRAGMA journal_mode=" + journalMode.toStdString();
    }
    const auto filesBeside = [&path] {
        QStringList found;
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            if (QFileInfo::exists(path + suffix))
                found << QString::fromLatin1(suffix);
        }
        return found;
    };
    QCOMPARE(filesBeside(), QStringList());
    const QByteArray before = readFile(path);
    const QString filler = tmpfsFolder + "/filler";
    if (full)
        QVERIFY(fillDisk(filler));
    auto freeDisk = qScopeGuard([&] { QFile::remove(filler); });

    QString refusal;
    try {
        if (route == "start")
            openDatabase(path.toStdString());
        else
            QCOMPARE(changeDatabase(path.toStdString()), 0);
    } catch (const std::exception &failure) {
        refusal = QString::fromUtf8(failure.what());
    }
    freeDisk.dismiss();
    QFile::remove(filler);
    if (!full) {
        QCOMPARE(refusal, QString());
        QCOMPARE(getDatabasePath(), path.toStdString());
        closeAllSessions();
        return;
    }
    QCOMPARE(filesBeside(), QStringList());
    QCOMPARE(refusal, QStringLiteral("The database file \"%1\" cannot be opened: database or disk is full. The disk "
                                     "holding the database is full. Nothing was saved: please free some space and try "
                                     "again.")
                          .arg(path));
    QCOMPARE(readFile(path), before);
    QCOMPARE(getDatabasePath(), earlier.path());
    QCOMPARE(databaseFullPath, earlier.path());
    closeAllSessions();
}

void DiskFailuresTest::fullDiskLeavesTheOlderBackupWholeInItsFile_data()
{
    QTest::addColumn<int>("freeKilobytes"); // none: as much as there is
    QTest::newRow("200 KB free") << 200;
    QTest::newRow("500 KB free") << 500;
    QTest::newRow("1 MB free") << 1024;
    QTest::newRow("2 MB free") << 2048;
    QTest::newRow("room") << -1;
}

// An older backup, in rollback-journal mode as backups are left, on a disk
// with little room; a larger company backed up over it does not fit. The
// failure names the full disk, and the older backup's file copied alone,
// without its journal (as a backup is carried away), opens whole with the
// older company.
void DiskFailuresTest::fullDiskLeavesTheOlderBackupWholeInItsFile()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    QFETCH(int, freeKilobytes);
    QTemporaryDir elsewhere;
    const QString company = elsewhere.filePath("company.sqlite");
    QVERIFY(makeCompany(company));
    databaseFullPath = company.toStdString();
    const QString target = tmpfsFolder + "/older.sqlite";
    QFile::remove(target);
    backupDatabase(target.toStdString());
    QCOMPARE(readFile(target).mid(18, 2), QByteArray("\x01\x01", 2));
    const int olderEmployees = intOf("select count(*) from Employees");
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('N0001', 'Newer', 'Test', 1)");
    execSql("create table Filler(v blob)");
    execSql("insert into Filler select randomblob(100000) from "
            "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 30) select i from n)");

    const QString filler = tmpfsFolder + "/filler";
    if (freeKilobytes >= 0)
        QVERIFY(leaveFree(filler, freeKilobytes));
    auto freeDisk = qScopeGuard([&] { QFile::remove(filler); });
    QString refusal;
    try {
        backupDatabase(target.toStdString());
    } catch (const RetExcept &failure) {
        refusal = QString::fromUtf8(failure.what());
    }
    freeDisk.dismiss();
    QFile::remove(filler);
    closeDatabase();

    const QString alone = elsewhere.filePath("alone.sqlite");
    QVERIFY(QFile::copy(target, alone));
    int employees = -1;
    int fillers = -1;
    try {
        soci::session sql(sqliteBackend(), quotedConnectionString(alone.toStdString(), false));
        std::string integrity;
        sql << "PRAGMA integrity_check", soci::into(integrity);
        QCOMPARE(integrity, std::string("ok"));
        sql << "select count(*) from Employees", soci::into(employees);
        sql << "select count(*) from sqlite_master where name = 'Filler'", soci::into(fillers);
    } catch (const soci::soci_error &failure) {
        QFAIL(qPrintable("the backup's file alone cannot be read: " + QString::fromUtf8(failure.what())));
    }
    if (freeKilobytes < 0) {
        QCOMPARE(refusal, QString());
        QCOMPARE(employees, olderEmployees + 1);
        QCOMPARE(fillers, 1);
        return;
    }
    QCOMPARE(refusal, QStringLiteral("The backup \"%1\" was not written: database or disk is full.").arg(target));
    QVERIFY(!QFile::exists(target + "-journal"));
    QCOMPARE(employees, olderEmployees);
    QCOMPARE(fillers, 0);
}

int main(int argc, char *argv[])
{
    return execWithPrivateTmpfs<QCoreApplication, DiskFailuresTest>(argc, argv, "8m", &tmpfsFolder, &tmpfsProblem);
}

#include "tst_diskfailures.moc"
