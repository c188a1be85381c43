#include <QtTest>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include <QFile>
#include <QFileInfo>

#include <soci/soci.h>

#include "core/retexcept.h"
#include "storage/connectionpool.h"
#include "storage/connectionstring.h"
#include "storage/databasefiles.h"
#include "storage/sqlitebackend.h"
#include "testdatabase.h"

namespace {

// A connection of the test's own on a database file, outside the pool.
std::unique_ptr<soci::session> openFile(const QString &path)
{
    return std::make_unique<soci::session>(sqliteBackend(), quotedConnectionString(path.toStdString(), false));
}

int countRows(const QString &path, const std::string &table)
{
    auto sql = openFile(path);
    int count = -1;
    *sql << "select count(*) from " + table, soci::into(count);
    return count;
}

std::string integrityOf(const QString &path)
{
    auto sql = openFile(path);
    std::string result;
    *sql << "pragma integrity_check", soci::into(result);
    return result;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void addEmployees(soci::session &sql, const std::string &firstName, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string id = firstName + std::to_string(i);
        sql << "insert into Employees(EmployeeID, FirstName, LastName, IsActive) values(:ID, :FirstName, 'Test', 1)",
            soci::use(id), soci::use(firstName);
    }
}

void addEmployeesThroughPool(const std::string &firstName, int count)
{
    soci::session sql(getConnectionPool());
    addEmployees(sql, firstName, count);
}

unsigned codeOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const RetExcept &e) {
        return e.getCode();
    }
    return 0;
}

} // namespace

class DatabaseFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void copyNeverOverwrites();

    void backupHoldsRowsStillInTheLog();
    void backupReplacesATargetAndItsLog();
    void backupRefusesTheDatabaseInUse_data();
    void backupRefusesTheDatabaseInUse();
    void backupFailsWhileAReaderHoldsTheLog();
    void backupRefusesATargetThatCannotBeRemoved();
};

void DatabaseFilesTest::copyNeverOverwrites()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.sqlite");
    const QString target = dir.filePath("target.sqlite");
    QVERIFY(writeBytes(source, "source bytes"));

    copyDatabaseFile(source.toStdString(), target.toStdString());
    QCOMPARE(readBytes(target), QByteArray("source bytes"));

    QVERIFY(writeBytes(target, "kept"));
    QCOMPARE(codeOf([&] { copyDatabaseFile(source.toStdString(), target.toStdString()); }), 11u);
    QCOMPARE(readBytes(target), QByteArray("kept"));

    QCOMPARE(codeOf([&] { copyDatabaseFile(dir.filePath("missing").toStdString(), dir.filePath("new").toStdString()); }),
             11u);
    QVERIFY(!QFile::exists(dir.filePath("new")));
}

void DatabaseFilesTest::backupHoldsRowsStillInTheLog()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Logged", 3);

    // A second connection keeps the log from being written back when the
    // pool closes, as another reader of the file would.
    auto holder = openFile(db.filePath());
    int seen = 0;
    *holder << "select count(*) from Employees", soci::into(seen);
    QCOMPARE(seen, 3);
    closeAllSessions();
    QVERIFY(QFileInfo(db.filePath() + "-wal").size() > 0);

    const QString target = db.folder() + "/backup.sqlite";
    backupDatabase(target.toStdString());

    QCOMPARE(countRows(target, "Employees"), 3);
    QCOMPARE(integrityOf(target), std::string("ok"));
    QCOMPARE(countRows(db.filePath(), "Employees"), 3);
}

void DatabaseFilesTest::backupReplacesATargetAndItsLog()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Backed", 2);

    const QString target = db.folder() + "/backup.sqlite";
    QVERIFY(writeBytes(target, "an older backup"));
    QVERIFY(writeBytes(target + "-wal", "a log of the older backup"));

    backupDatabase(target.toStdString());

    QVERIFY(!QFile::exists(target + "-wal"));
    QCOMPARE(readBytes(target), readBytes(db.filePath()));
    QCOMPARE(countRows(target, "Employees"), 2);
}

void DatabaseFilesTest::backupRefusesTheDatabaseInUse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("same path") << "same";
    QTest::newRow("dot segment") << "dot";
    QTest::newRow("symlink") << "symlink";
    QTest::newRow("hard link") << "hardlink";
}

void DatabaseFilesTest::backupRefusesTheDatabaseInUse()
{
    QFETCH(QString, kind);
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Live", 2);

    QString target = db.filePath();
    if (kind == "dot") {
        target = db.folder() + "/./" + QFileInfo(db.filePath()).fileName();
    } else if (kind == "symlink") {
        target = db.folder() + "/link.sqlite";
        QVERIFY(QFile::link(db.filePath(), target));
    } else if (kind == "hardlink") {
        target = db.folder() + "/hard.sqlite";
        QCOMPARE(::link(QFile::encodeName(db.filePath()).constData(), QFile::encodeName(target).constData()), 0);
    }

    QCOMPARE(codeOf([&] { backupDatabase(target.toStdString()); }), 265u);
    QVERIFY(QFile::exists(db.filePath()));
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
}

void DatabaseFilesTest::backupFailsWhileAReaderHoldsTheLog()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Busy", 1);

    auto reader = openFile(db.filePath());
    *reader << "begin";
    int seen = 0;
    *reader << "select count(*) from Employees", soci::into(seen);

    const QString target = db.folder() + "/backup.sqlite";
    QVERIFY(writeBytes(target, "an older backup"));
    QCOMPARE(codeOf([&] { backupDatabase(target.toStdString()); }), 256u);
    QCOMPARE(readBytes(target), QByteArray("an older backup"));

    *reader << "commit";
}

void DatabaseFilesTest::backupRefusesATargetThatCannotBeRemoved()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const QString target = db.folder() + "/folder.sqlite";
    QVERIFY(QDir().mkpath(target + "/inside"));

    QCOMPARE(codeOf([&] { backupDatabase(target.toStdString()); }), 265u);
    QVERIFY(QFileInfo(target).isDir());
}

QTEST_GUILESS_MAIN(DatabaseFilesTest)
#include "tst_databasefiles.moc"
