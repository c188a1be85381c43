#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <soci/soci.h>

#include "besidefiles.h"
#include "camera/gallery.h"
#include "codeof.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "filedamage.h"
#include "filemodes.h"
#include "storage/connectionpool.h"
#include "storage/connectionstring.h"
#include "storage/databasefiles.h"
#include "storage/databaseopening.h"
#include "storage/restoresteps.h"
#include "storage/sqlitebackend.h"
#include "storage/sqlitefile.h"
#include "otherprocess.h"
#include "owndatafiles.h"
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

std::string textOfPool(const std::string &query)
{
    soci::session sql(getConnectionPool());
    std::string text;
    sql << query, soci::into(text);
    return text;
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

// Check-ins of 200 people over many days, in one commit, through the pool.
void addEventsThroughPool(int count)
{
    soci::session sql(getConnectionPool());
    sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
           "select datetime('2024-01-01', '+' || i || ' minutes'), i % 2, hex(randomblob(16)), 'Live' || (i % 200), "
           "0, 'Live', 'Other', 1 from (with recursive n(i) as (select 1 union all select i + 1 from n where i < :n) "
           "select i from n)",
        soci::use(count, "n");
}

std::string storedAdminPassword(const QString &path)
{
    auto sql = openFile(path);
    std::string password;
    soci::indicator indicator = soci::i_null;
    *sql << "select Password from Admin where ID = 1", soci::into(password, indicator);
    return indicator == soci::i_ok ? password : std::string("<none>");
}

std::string adminDigest(const std::string &password)
{
    std::string digest;
    hashAdminPassword(password, &digest);
    return digest;
}

// Makes db the database in use as the program sees it: the pool, the
// configured path and a data folder for the settings file, with the default
// rows, the administrator password "secret" and some employees.
void useDatabase(const TestDatabase &db, const std::string &employeePrefix, int employees)
{
    databaseFullPath = db.path();
    dataFolder = db.folder().toStdString() + "/";
    initDefaultRows();
    setAdminPassword("secret");
    addEmployeesThroughPool(employeePrefix, employees);
}

// A database file other than the one in use: a copy of the shipped
// database, prepared or left without any row.
QString makeDatabaseFile(const QString &path, bool prepared, const std::string &employeePrefix, int employees)
{
    if (!QFile::copy(TestDatabase::templatePath(), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto sql = openFile(path);
    if (prepared)
        insertDefaultRows(*sql);
    addEmployees(*sql, employeePrefix, employees);
    return path;
}

// A prepared database file of the supported version whose Employees table
// holds noise: only reading the whole file finds the damage.
QString makeDamagedDatabaseFile(const QString &path)
{
    if (makeDatabaseFile(path, true, "Damaged", 1).isEmpty())
        return QString();
    return damageTablePage(path, "Employees") ? path : QString();
}

// A database that passes every check but refuses any write of its Admin
// table, so the password cannot be put into it.
QString makeFileThatRefusesThePassword(const QString &path)
{
    if (makeDatabaseFile(path, true, "Refusing", 1).isEmpty())
        return QString();
    auto sql = openFile(path);
    *sql << "create trigger NoAdminInsert before insert on Admin begin select raise(abort, 'refused'); end";
    *sql << "create trigger NoAdminUpdate before update on Admin begin select raise(abort, 'refused'); end";
    return path;
}

QStringList leftoversOf(const QString &path)
{
    QStringList found;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(path + suffix))
            found.append(path + suffix);
    }
    return found;
}

// A file descriptor closed with its owner.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A socket bound at path, kept by held.
bool bindSocket(const QString &path, FileDescriptor *held)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    held->reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return held->get() >= 0 && ::bind(held->get(), reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

// A pipe at path that holds bytes to read, its writing end kept by held, so
// that opening it and a buffered read of its start wait for nothing.
bool makeFilledPipe(const QString &path, FileDescriptor *held)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) != 0)
        return false;
    held->reset(::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    const QByteArray bytes(32 * 1024, 'x');
    return held->get() >= 0 && ::write(held->get(), bytes.constData(), size_t(bytes.size())) == bytes.size();
}

// Takes path into use as operation says ("open", "change" or "restore") and
// returns how it was refused: the text of the exception, "code N: text" for
// a result code, or "code N" for a code returned; empty when it was taken.
QString refusalOf(const QString &operation, const QString &path)
{
    const std::string file = path.toStdString();
    try {
        int code = 0;
        if (operation == "open")
            openDatabase(file);
        else if (operation == "change")
            code = changeDatabase(file);
        else
            code = restoreDatabase(file);
        return code == 0 ? QString() : QStringLiteral("code %1").arg(code);
    } catch (const RetExcept &e) {
        return QStringLiteral("code %1: %2").arg(e.getCode()).arg(QString::fromUtf8(e.what()));
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
}

// Runs SQL on the file through a raw connection that, as a program killed
// while it ran, folds nothing back at its end: what it committed in WAL mode
// stays in the log beside the file.
bool runLeavingTheLog(const QString &path, const char *sqlText)
{
    using namespace sqlite_api;
    sqlite3 *handle = nullptr;
    bool done = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK;
    done = done && sqlite3_exec(handle, sqlText, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(handle);
    return done && QFileInfo(path + "-wal").size() > 0;
}

// A backup as left by a copy of a running program's folder: 200 committed
// rows are still in its log.
QString makeBackupWithRowsInItsLog(const QString &path)
{
    if (makeDatabaseFile(path, true, "Restored", 3).isEmpty())
        return QString();
    const bool logged = runLeavingTheLog(path,
        "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; begin;"
        "insert into Employees(EmployeeID, FirstName, LastName, IsActive) select 'L' || i, 'Logged', 'Test', 1 from "
        "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) select i from n);"
        "commit;");
    return logged ? path : QString();
}

// A backup whose checkpoint crashed: every page after the first is noise in
// the main file, and only its log holds them whole.
QString makeBackupCompletedByItsLog(const QString &path)
{
    if (makeDatabaseFile(path, true, "Restored", 3).isEmpty())
        return QString();
    int pageSize = 0;
    {
        auto sql = openFile(path);
        *sql << "pragma page_size", soci::into(pageSize);
    }
    // VACUUM writes every page anew, into the log.
    if (!runLeavingTheLog(path, "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; vacuum;"))
        return QString();
    const qint64 size = QFileInfo(path).size();
    return overwrite(path, pageSize, noise(int(size - pageSize))) ? path : QString();
}

// A backup beside which a writer that crashed left its journal: the
// transaction deleted the employees and added a table.
QString makeBackupWithAHotJournal(const QString &path)
{
    const QString source = path + ".source";
    if (makeDatabaseFile(source, true, "Restored", 3).isEmpty())
        return QString();
    bool copied = false;
    {
        auto sql = openFile(source);
        *sql << "pragma journal_mode = delete";
        // A small cache makes the transaction write its pages into the file
        // before it commits; the copy taken then is the file at a crash.
        *sql << "pragma cache_size = 2";
        *sql << "begin";
        *sql << "delete from Employees";
        *sql << "create table Filler(x)";
        *sql << "insert into Filler select randomblob(1000) from "
                "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) select i from n)";
        copied = QFile::copy(source, path) && QFile::copy(source + "-journal", path + "-journal");
        *sql << "rollback";
    }
    return copied ? path : QString();
}

QString makeBackup(const QString &kind, const QString &path)
{
    if (kind == "rows in its log")
        return makeBackupWithRowsInItsLog(path);
    if (kind == "main file completed by its log")
        return makeBackupCompletedByItsLog(path);
    if (kind == "hot journal")
        return makeBackupWithAHotJournal(path);
    return makeDatabaseFile(path, true, "Restored", 3);
}

// The bytes of the file, its log and its journal; the log's index is
// shared memory of whoever reads the file.
QMap<QString, QByteArray> bytesOfSet(const QString &path)
{
    QMap<QString, QByteArray> files;
    for (const QString &file : leftoversOf(path)) {
        if (!file.endsWith("-shm"))
            files.insert(file, readBytes(file));
    }
    return files;
}

// Files a restore may have left beside the database.
QStringList restoreLeftovers(const QString &folder)
{
    return QDir(folder).entryList({"*.restoring*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// What a backup or a new database may have left beside the files chosen
// in folder: its work files, marked as the program's, and the names they
// had before.
QStringList workLeftovers(const QString &folder)
{
    return QDir(folder).entryList({"*.writing*", "*.kestravion-partial-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// The names in folder that begin with name, matched as text ("[" in a
// name is no pattern).
QStringList namesBeginningWith(const QString &folder, const QString &name)
{
    const QStringList names = entriesOf(folder);
    QStringList found;
    for (const QString &entry : names) {
        if (entry.startsWith(name))
            found.append(entry);
    }
    return found;
}

// Runs action in a child process and kills it after delayMs, as a stop at
// that moment does. False when no child could be started.
bool runKilledAfter(qint64 delayMs, const std::function<void()> &action)
{
    // A child takes its random numbers from here: moved on, each run
    // names its work files afresh, as separate programs do.
    QRandomGenerator::global()->generate();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        try {
            action();
        } catch (...) {
            // Only the files it leaves count.
        }
        ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return true;
}

// Filler rows with an index on a random key fill the database to many
// megabytes; a copy torn by a concurrent checkpoint shows as an index that
// misses rows. Each commit adds one batch.
constexpr int fillerBatch = 50;
#define FILLER_BATCH_INSERT                                                                                          \
    "insert into Filler(k, v) select abs(random()), randomblob(200) from "                                           \
    "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) select i from n)"
const char fillerCommit[] = "begin; " FILLER_BATCH_INSERT "; commit; pragma wal_checkpoint(passive);";

bool fillDatabase(const QString &path, int batches)
{
    {
        auto sql = openFile(path);
        *sql << "create table Filler(k integer, v blob)";
        *sql << "create index FillerByKey on Filler(k)";
        soci::transaction transaction(*sql);
        for (int i = 0; i < batches; ++i)
            *sql << FILLER_BATCH_INSERT;
        transaction.commit();
    }
    return countRows(path, "Filler") == batches * fillerBatch;
}

// True when the file at path is a whole database: its check passes and it
// holds only whole commits of filler rows.
bool isWholeBackup(const QString &path, QString *why)
{
    // Opened, a missing file would be made.
    if (QFileInfo(path).size() == 0) {
        *why = QStringLiteral("missing or empty");
        return false;
    }
    try {
        const std::string check = integrityOf(path);
        if (check != "ok") {
            *why = QString::fromStdString(check);
            return false;
        }
        const int rows = countRows(path, "Filler");
        *why = QStringLiteral("%1 filler rows").arg(rows);
        return rows > 0 && rows % fillerBatch == 0;
    } catch (const std::exception &e) {
        *why = QString::fromUtf8(e.what());
        return false;
    }
}

// The file that operation writes over: the database in use ("restore"), a
// refused file ("refused file") or an older backup ("backup").
QString fileWrittenBy(const QString &operation, const TestDatabase &db)
{
    if (operation == "refused file")
        return makeDamagedDatabaseFile(db.folder() + "/refused.sqlite");
    if (operation == "backup")
        return makeDatabaseFile(db.folder() + "/older.sqlite", true, "Older", 1);
    return db.filePath();
}

// Runs operation over file: the restore of backup, or the backup of the
// database in use. Its result code.
unsigned writeOver(const QString &operation, const QString &file, const QString &backup)
{
    if (operation == "restore")
        return unsigned(restoreDatabase(backup.toStdString()));
    if (operation == "refused file")
        return codeOf([&] { replaceDamagedDatabase(file.toStdString(), backup.toStdString()); });
    return codeOf([&] { backupDatabase(file.toStdString()); });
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
    void backupWhileAReaderHoldsTheLog();
    void backupCalledDoneIsWholeInItsFile_data();
    void backupCalledDoneIsWholeInItsFile();
    void backupOverABackupReadElsewhereNamesTheProgram();
    void backupRefusesATargetThatIsNoFile_data();
    void backupRefusesTheProgramsOwnFiles_data();
    void backupRefusesTheProgramsOwnFiles();
    void backupRefusesATargetThatIsNoFile();
    void backupBesideAnotherProgramCommittingIsWhole();
    void backupStoppedAtAnyMomentLeavesABackup();
    void backupKeepsAPersonsFilesBesideTheChosenFile_data();
    void backupKeepsAPersonsFilesBesideTheChosenFile();

    void restoreRefusesAndChangesNothing_data();
    void restoreRefusesAndChangesNothing();
    void restoreRefusesAnUnusableBackupByName_data();
    void restoreRefusesAnUnusableBackupByName();
    void restoreReplacesDataAndKeepsPassword();
    void restoreRollsBackWhenThePasswordCannotBeWritten();
    void restoreWritesTheBackupAsItIsRead_data();
    void restoreWritesTheBackupAsItIsRead();
    void restoreWhileAnotherProgramWritesTheBackup();
    void restoreTakesTheLeftoverOfAStoppedOne_data();
    void restoreTakesTheLeftoverOfAStoppedOne();
    void restoreStoppedAtAnyStepLeavesADatabase_data();
    void restoreStoppedAtAnyStepLeavesADatabase();
    void restoreKilledAtAnyMomentLeavesAWholeCompany();
    void restoreRefusesWhileAnotherProgramHasTheFileOpen_data();
    void restoreRefusesWhileAnotherProgramHasTheFileOpen();
    void writeBesideAProgramWithoutALockKeepsItsCommit_data();
    void writeBesideAProgramWithoutALockKeepsItsCommit();
    void restoreBesideTheSqliteShellAtItsPrompt();
    void writeRefusedWhileAnotherProgramWrites_data();
    void writeRefusedWhileAnotherProgramWrites();
    void writeOverAFileOfAnotherPageSize_data();
    void writeOverAFileOfAnotherPageSize();

    void changeCopiesPasswordAndSwitches_data();
    void changeCopiesPasswordAndSwitches();
    void changeRefusesAFileItCannotUse_data();
    void changeRefusesAFileItCannotUse();
    void changeStaysWhenThePasswordCannotBeCopied();
    void changeStaysWhenTheSettingsCannotBeWritten_data();
    void changeStaysWhenTheSettingsCannotBeWritten();
    void fileThatIsNoDatabaseFileIsRefusedAtOnce_data();
    void fileThatIsNoDatabaseFileIsRefusedAtOnce();
    void fileThisProcessMayNotWriteIsNotTakenIntoUse_data();
    void fileThisProcessMayNotWriteIsNotTakenIntoUse();
    void fileInAFolderThisProcessMayNotWriteIsNotTakenIntoUse_data();
    void fileInAFolderThisProcessMayNotWriteIsNotTakenIntoUse();
    void changeRefusesAPathThePoolCannotOpen();

    void newDatabaseHoldsOnlyTheDefaultRows();
    void newDatabaseLeavesAnExistingFile();
    void newDatabaseReplacesOnlyAFileItMayWrite_data();
    void newDatabaseReplacesOnlyAFileItMayWrite();
    void newDatabaseIsRemovedWhenItCannotBeEmptied();
    void newDatabaseStoppedAtAnyMomentLeavesNothingOrAWholeOne();
    void newDatabaseKeepsAFileMadeAtItsNameMeanwhile();
    void nextRunRemovesOnlyWhatAStoppedOneLeft_data();
    void nextRunRemovesOnlyWhatAStoppedOneLeft();
    void newDatabaseRefusesAPathThePoolCannotOpen_data();
    void newDatabaseRefusesAPathThePoolCannotOpen();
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
    QCOMPARE(integrityOf(target), std::string("ok"));
    QCOMPARE(countRows(target, "Employees"), 2);
}

void DatabaseFilesTest::backupRefusesTheDatabaseInUse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("same path") << "same";
    QTest::newRow("dot segment") << "dot";
    QTest::newRow("symlink") << "symlink";
    QTest::newRow("hard link") << "hardlink";
    // Names SQLite or a restore gives files beside the database later.
    QTest::newRow("its journal, not made yet") << "journal";
    QTest::newRow("a link to its journal, not made yet") << "journallink";
    QTest::newRow("a restore's copy, not made yet") << "restoring";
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
    } else if (kind == "journal") {
        target = db.filePath() + "-journal";
    } else if (kind == "journallink") {
        target = db.folder() + "/journal-link.sqlite";
        QVERIFY(QFile::link(db.filePath() + "-journal", target));
    } else if (kind == "restoring") {
        target = db.filePath() + ".restoring";
    }
    const bool existed = QFileInfo::exists(target);

    QCOMPARE(codeOf([&] { backupDatabase(target.toStdString()); }), 265u);
    QVERIFY(QFile::exists(db.filePath()));
    QCOMPARE(QFileInfo::exists(target), existed);
    QVERIFY(!QFileInfo::exists(db.filePath() + "-journal"));
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
}

// A reader's transaction keeps the log from being folded in; the backup
// reads the database as it stands.
void DatabaseFilesTest::backupWhileAReaderHoldsTheLog()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Busy", 1);

    auto reader = openFile(db.filePath());
    *reader << "begin";
    int seen = 0;
    *reader << "select count(*) from Employees", soci::into(seen);
    addEmployeesThroughPool("Later", 2);

    const QString target = db.folder() + "/backup.sqlite";
    QVERIFY(writeBytes(target, "an older backup"));
    backupDatabase(target.toStdString());
    *reader << "commit";

    QCOMPARE(integrityOf(target), std::string("ok"));
    QCOMPARE(countRows(target, "Employees"), 3);
}

void DatabaseFilesTest::backupCalledDoneIsWholeInItsFile_data()
{
    QTest::addColumn<QString>("olderBackup");
    QTest::newRow("open nowhere") << "alone";
    QTest::newRow("open in another program") << "open";
    QTest::newRow("held in a read transaction") << "reading";
}

// Over an older backup in WAL mode (as every backup was), the new backup is
// called done only where the file at the chosen name alone holds it: a copy
// of that file without its log is the new company. Where another program's
// read transaction keeps the log from being folded in, the backup says so.
void DatabaseFilesTest::backupCalledDoneIsWholeInItsFile()
{
    QFETCH(QString, olderBackup);
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Older", 2);
    const QString target = db.folder() + "/backup.sqlite";
    backupDatabase(target.toStdString());
    {
        auto older = openFile(target);
        std::string mode;
        *older << "pragma journal_mode = wal", soci::into(mode);
        QCOMPARE(mode, std::string("wal"));
    }
    std::unique_ptr<soci::session> other;
    if (olderBackup != "alone") {
        other = openFile(target);
        *other << "pragma journal_mode = wal";
        if (olderBackup == "reading") {
            int seen = 0;
            *other << "begin";
            *other << "select count(*) from Employees", soci::into(seen);
            QCOMPARE(seen, 2);
        }
    }
    addEmployeesThroughPool("Newer", 3);

    QString refusal;
    try {
        backupDatabase(target.toStdString());
    } catch (const RetExcept &e) {
        refusal = QString::fromUtf8(e.what());
        QCOMPARE(e.getCode(), unsigned(VKR_DB_IN_USE));
    }
    const QString alone = db.folder() + "/alone.sqlite";
    QVERIFY(QFile::copy(target, alone));
    const int inFileAlone = countRows(alone, "Employees");
    if (olderBackup == "reading") {
        QCOMPARE(refusal, QStringLiteral("The backup \"%1\" is not whole in its file: another program holds the older "
                                         "backup open in a transaction, so the new one waits in \"%1-wal\" beside it "
                                         "until that program ends. Close that program and back up again.")
                              .arg(target));
        QCOMPARE(inFileAlone, 2);
        *other << "commit";
        other.reset();
        backupDatabase(target.toStdString());
        QFile::remove(alone);
        QVERIFY(QFile::copy(target, alone));
        QCOMPARE(countRows(alone, "Employees"), 5);
        return;
    }
    QCOMPARE(refusal, QString());
    QCOMPARE(inFileAlone, 5);
    if (other != nullptr) {
        int seen = 0;
        *other << "select count(*) from Employees", soci::into(seen);
        QCOMPARE(seen, 5);
    } else {
        // Left in rollback-journal mode: the next backup over it is in the
        // file too, whoever opens it.
        QCOMPARE(readBytes(target).mid(18, 2), QByteArray("\x01\x01", 2));
    }
}

// An older backup in rollback-journal mode, as backups are left, that
// another program reads in a transaction: SQLite cannot take it for the
// write within the usual wait. The refusal names that program, as over an
// older backup in WAL mode, and the older backup stays whole in its file.
void DatabaseFilesTest::backupOverABackupReadElsewhereNamesTheProgram()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Older", 2);
    const QString target = db.folder() + "/backup.sqlite";
    backupDatabase(target.toStdString());
    QCOMPARE(readBytes(target).mid(18, 2), QByteArray("\x01\x01", 2));
    auto other = openFile(target);
    int seen = 0;
    *other << "begin";
    *other << "select count(*) from Employees", soci::into(seen);
    QCOMPARE(seen, 2);
    addEmployeesThroughPool("Newer", 3);

    QString refusal;
    try {
        backupDatabase(target.toStdString());
    } catch (const RetExcept &e) {
        refusal = QString::fromUtf8(e.what());
        QCOMPARE(e.getCode(), unsigned(VKR_DB_IN_USE));
    }
    QCOMPARE(refusal, QStringLiteral("The backup \"%1\" was not written: another program holds the older backup open "
                                     "in a transaction. Close that program and back up again.")
                          .arg(target));
    *other << "commit";
    other.reset();
    QVERIFY(!QFile::exists(target + "-journal"));
    QCOMPARE(countRows(target, "Employees"), 2);
    backupDatabase(target.toStdString());
    QCOMPARE(countRows(target, "Employees"), 5);
}

void DatabaseFilesTest::backupRefusesATargetThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << "it is a folder";
    QTest::newRow("pipe") << "pipe" << "it is not a regular file";
}

// Neither is removed nor written into, and the text says what it is.
void DatabaseFilesTest::backupRefusesATargetThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestDatabase db;
    QVERIFY(db.isValid());
    const QString target = db.folder() + "/chosen.sqlite";
    if (kind == "folder")
        QVERIFY(QDir().mkpath(target + "/inside"));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);

    try {
        backupDatabase(target.toStdString());
        QFAIL("a backup was written");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_IN_USE));
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.contains(reason) && text.contains(target), qPrintable(text));
    }
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(QFileInfo(target).isDir(), kind == "folder");
    QVERIFY(!QFileInfo(target).isFile());
    QCOMPARE(workLeftovers(db.folder()), QStringList());
}

void DatabaseFilesTest::backupRefusesTheProgramsOwnFiles_data()
{
    QTest::addColumn<QString>("chosen"); // "<data>": the data folder, "<dir>": another folder
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<QString>("missing"); // the own file not made
    QTest::newRow("the settings file") << "<data>/settings.ini" << "" << "";
    QTest::newRow("the unanswered check-ins") << "<data>/unansweredcheckins.json" << "" << "";
    QTest::newRow("a link to the single-instance lock")
        << "<dir>/lock.sqlite" << "<data>/{6F3C2A81-5D4E-4B7A-9C12-8E0F4D3B7A65}.lock" << "";
    QTest::newRow("the check-ins' lock, not made yet")
        << "<data>/unansweredcheckins.json.lock" << "" << "unansweredcheckins.json.lock";
}

// A backup over one of the files the program keeps in its data folder is
// refused with the database's code and a text naming the file; every file
// there keeps its bytes and nothing is made.
void DatabaseFilesTest::backupRefusesTheProgramsOwnFiles()
{
    QFETCH(QString, chosen);
    QFETCH(QString, linkTo);
    QFETCH(QString, missing);
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployeesThroughPool("Live", 2);
    OwnDataFiles data;
    QVERIFY(data.make(missing));
    const QString target = data.expand(chosen, db.folder());
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(data.expand(linkTo, db.folder()), target));
    const QMap<QString, QByteArray> before = data.contents();

    try {
        backupDatabase(target.toStdString());
        QFAIL("a backup was written");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_IN_USE));
        QCOMPARE(QString::fromUtf8(e.what()),
                 "The backup \"" + target + "\" was not written: it is one of the program's own files.");
    }
    QCOMPARE(data.contents(), before);
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
}

// Another server on the file commits and folds its log into the file all
// through the backup: each backup is the database at one moment, whole.
void DatabaseFilesTest::backupBesideAnotherProgramCommittingIsWhole()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(fillDatabase(db.filePath(), 1000));
    closeAllSessions();
    OtherProcess server(db.filePath(), fillerCommit);
    QVERIFY(server.isReady());

    const QString target = db.folder() + "/backup.sqlite";
    for (int round = 0; round < 5; ++round) {
        try {
            backupDatabase(target.toStdString());
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(e.what()))));
        }
        QString why;
        QVERIFY2(isWholeBackup(target, &why), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(why)));
    }
    server.stop();
    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
}

// A backup killed at any moment leaves at the chosen name the older backup
// or the new one, whole as SQLite reads it (a journal the kill left is
// rolled back); the next backup clears what it left beside.
void DatabaseFilesTest::backupStoppedAtAnyMomentLeavesABackup()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(fillDatabase(db.filePath(), 2000));
    const QString target = db.folder() + "/backup.sqlite";
    QVERIFY(!makeDatabaseFile(target, true, "Older", 1).isEmpty());
    const auto isOlder = [&target] {
        try {
            return integrityOf(target) == "ok" && countRows(target, "Employees where FirstName = 'Older'") == 1
                && countRows(target, "Employees") == 1;
        } catch (const std::exception &) {
            return false;
        }
    };
    const QString measured = db.folder() + "/measured.sqlite";
    QElapsedTimer timer;
    timer.start();
    backupDatabase(measured.toStdString());
    const qint64 duration = std::max<qint64>(timer.elapsed(), 20);
    closeAllSessions();

    constexpr int kills = 16;
    for (int i = 0; i < kills; ++i) {
        // Spread over the copy, with room for the child's start.
        const qint64 delay = duration * 3 * i / (2 * kills);
        QVERIFY(runKilledAfter(delay, [&target] { backupDatabase(target.toStdString()); }));

        QString why;
        QVERIFY2(isWholeBackup(target, &why) || isOlder(),
                 qPrintable(QStringLiteral("killed after %1 ms: %2").arg(delay).arg(why)));
    }
    // A minute on, as a stopped run's files are told from those of a run
    // at work that has just made them.
    for (const QString &name : workLeftovers(db.folder()))
        setModifiedSecondsAgo(db.folder() + "/" + name, 3600);
    backupDatabase(target.toStdString());
    QString why;
    QVERIFY2(isWholeBackup(target, &why), qPrintable(why));
    QCOMPARE(workLeftovers(db.folder()), QStringList());
}

void DatabaseFilesTest::backupKeepsAPersonsFilesBesideTheChosenFile_data()
{
    QTest::addColumn<QString>("older");
    QTest::newRow("nothing at the chosen name") << "";
    QTest::newRow("a file that is no database at the chosen name") << "text";
    QTest::newRow("an older backup at the chosen name") << "backup";
}

// A person's files beside the chosen backup keep their bytes, however old:
// under the name the backup was once written at, with what look like its
// log and journal, or under names close to the program's marked ones.
void DatabaseFilesTest::backupKeepsAPersonsFilesBesideTheChosenFile()
{
    QFETCH(QString, older);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString name = "company-backup.sqlite";
    const QString target = db.folder() + "/" + name;
    if (older == "text")
        QVERIFY(placeHourOldFile(target, "an older text"));
    if (older == "backup")
        QVERIFY(!makeDatabaseFile(target, true, "Older", 1).isEmpty());
    const QStringList persons{".writing",
                              ".writing-journal",
                              ".writing-wal",
                              ".writing-shm",
                              ".kestravion-partial-aohOjP.mine",
                              ".kestravion-partial-aohOjP-journal.old",
                              ".kestravion-partial-aohOj-wal",
                              ".kestravion-partial-aohOjP-wal2"};
    const QByteArray notes = "a person's notes";
    for (const QString &suffix : persons)
        QVERIFY(placeHourOldFile(target + suffix, notes));

    backupDatabase(target.toStdString());

    QCOMPARE(integrityOf(target), std::string("ok"));
    QCOMPARE(countRows(target, "Employees"), 2);
    QStringList expected{name};
    for (const QString &suffix : persons) {
        QCOMPARE(readBytes(target + suffix), notes);
        expected.append(name + suffix);
    }
    expected.sort();
    QCOMPARE(namesBeginningWith(db.folder(), name), expected);
}

void DatabaseFilesTest::restoreRefusesAndChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("the database in use") << "same" << 265;
    QTest::newRow("a symlink to it") << "symlink" << 265;
}

void DatabaseFilesTest::restoreRefusesAndChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);

    QString backup = db.folder() + "/backup.sqlite";
    if (kind == "same") {
        backup = db.filePath();
    } else if (kind == "symlink") {
        QVERIFY(QFile::link(db.filePath(), backup));
    }
    closeAllSessions();
    const QByteArray before = readBytes(db.filePath());
    const QByteArray backupBefore = readBytes(backup);

    QCOMPARE(restoreDatabase(backup.toStdString()), code);

    QCOMPARE(readBytes(db.filePath()), before);
    QCOMPARE(readBytes(backup), backupBefore);
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
}

void DatabaseFilesTest::restoreRefusesAnUnusableBackupByName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unsigned>("code");
    QTest::newRow("damaged pages") << "damaged" << unsigned(VKR_DB_CORRUPTED);
    QTest::newRow("short header") << "short" << unsigned(VKR_DB_CORRUPTED);
    QTest::newRow("not a database") << "foreign" << unsigned(VKR_DB_CORRUPTED);
    QTest::newRow("older version") << "version4" << unsigned(VKR_DB_VERSION_NOT_SUPPORTED);
    QTest::newRow("another program's tables") << "other tables" << unsigned(VKR_DB_VERSION_NOT_SUPPORTED);
}

void DatabaseFilesTest::restoreRefusesAnUnusableBackupByName()
{
    QFETCH(QString, kind);
    QFETCH(unsigned, code);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    QString backup = db.folder() + "/backup.sqlite";
    if (kind == "damaged") {
        backup = makeDamagedDatabaseFile(backup);
    } else if (kind == "version4") {
        QVERIFY(!makeDatabaseFile(backup, true, "Old", 1).isEmpty());
        setSchemaVersion(backup, 4);
    } else if (kind == "other tables") {
        makeFileOfAnotherProgram(backup);
    } else if (kind == "short")
        QVERIFY(writeBytes(backup, QByteArray(99, 'x')));
    else
        QVERIFY(writeBytes(backup, QByteArray("Hours of the staff, one a line.\n").repeated(40)));
    QVERIFY(!backup.isEmpty());
    closeAllSessions();
    const QByteArray before = readBytes(db.filePath());
    const QByteArray backupBefore = readBytes(backup);

    try {
        restoreDatabase(backup.toStdString());
        QFAIL("an unusable backup was restored");
    } catch (const UnusableDatabase &e) {
        QCOMPARE(e.getCode(), code);
        QCOMPARE(e.path(), backup.toStdString());
        QVERIFY(QString::fromUtf8(e.what()).contains(backup));
    }
    QCOMPARE(readBytes(db.filePath()), before);
    QCOMPARE(readBytes(backup), backupBefore);
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
    QVERIFY(!QFile::exists(db.filePath() + ".bak"));
}

void DatabaseFilesTest::restoreReplacesDataAndKeepsPassword()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeDatabaseFile(db.folder() + "/backup.sqlite", true, "Restored", 3);
    QVERIFY(!backup.isEmpty());
    QCOMPARE(storedAdminPassword(backup), std::string("default"));
    setGalleryOutdated(false);

    // Committed rows in the database's log, as a program killed while it
    // wrote leaves them; that log must not reach the restored file.
    closeAllSessions();
    QVERIFY(runLeavingTheLog(db.filePath(), "insert into Employees(EmployeeID, FirstName, LastName, IsActive) "
                                            "values('Logged', 'Logged', 'Test', 1)"));

    QCOMPARE(restoreDatabase(backup.toStdString()), 0);

    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
    QCOMPARE(countRows(db.filePath(), "Employees"), 3);
    {
        auto sql = openFile(db.filePath());
        int restored = 0;
        *sql << "select count(*) from Employees where FirstName = 'Restored'", soci::into(restored);
        QCOMPARE(restored, 3);
    }
    QCOMPARE(storedAdminPassword(db.filePath()), adminDigest("secret"));
    checkAdminPassword("secret");
    QVERIFY(leftoversOf(db.filePath() + ".bak").isEmpty());
    QVERIFY(!isGalleryInSync());
    QCOMPARE(countRows(backup, "Employees"), 3);
}

void DatabaseFilesTest::restoreRollsBackWhenThePasswordCannotBeWritten()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeFileThatRefusesThePassword(db.folder() + "/backup.sqlite");
    setGalleryOutdated(false);

    QCOMPARE(restoreDatabase(backup.toStdString()), 256);

    QVERIFY(leftoversOf(db.filePath() + ".bak").isEmpty());
    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
    QCOMPARE(storedAdminPassword(db.filePath()), adminDigest("secret"));
    QVERIFY(isGalleryInSync());
}

void DatabaseFilesTest::restoreWritesTheBackupAsItIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("employees");
    QTest::newRow("rows another program left in its log") << "rows in its log" << 203;
    QTest::newRow("main file completed by its log") << "main file completed by its log" << 3;
    QTest::newRow("hot journal of a crashed writer") << "hot journal" << 3;
}

void DatabaseFilesTest::restoreWritesTheBackupAsItIsRead()
{
    QFETCH(QString, kind);
    QFETCH(int, employees);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeBackup(kind, db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    const QMap<QString, QByteArray> backupBefore = bytesOfSet(backup);

    try {
        QCOMPARE(restoreDatabase(backup.toStdString()), 0);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }

    QCOMPARE(bytesOfSet(backup), backupBefore);
    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
    QCOMPARE(countRows(db.filePath(), "Employees"), employees);
    QCOMPARE(countRows(db.filePath(), "sqlite_master where name = 'Filler'"), 0);
    QCOMPARE(storedAdminPassword(db.filePath()), adminDigest("secret"));
    QCOMPARE(restoreLeftovers(db.folder()), QStringList());
    openDatabase(db.path());
    checkAdminPassword("secret");
}

// Another program goes on committing into the backup while it is restored:
// the restored file holds the backup as one of those commits left it, whole.
void DatabaseFilesTest::restoreWhileAnotherProgramWritesTheBackup()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeBackup("rows in its log", db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    constexpr int batch = 50;
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    std::thread otherProgram([&] {
        auto sql = openFile(backup);
        *sql << "pragma journal_mode = wal";
        *sql << "pragma wal_autocheckpoint = 20";
        for (int round = 0; !stop; ++round) {
            soci::transaction transaction(*sql);
            addEmployees(*sql, "Writer" + std::to_string(round) + "-", batch);
            transaction.commit();
            ++commits;
        }
    });
    while (commits < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    int code = -1;
    try {
        code = restoreDatabase(backup.toStdString());
    } catch (const std::exception &e) {
        stop = true;
        otherProgram.join();
        QFAIL(e.what());
    }
    stop = true;
    otherProgram.join();

    QCOMPARE(code, 0);
    QVERIFY(commits > 3);
    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
    const int written = countRows(db.filePath(), "Employees where FirstName like 'Writer%'");
    QVERIFY2(written >= 3 * batch && written % batch == 0, qPrintable(QString::number(written)));
    QCOMPARE(countRows(db.filePath(), "Employees"), 203 + written);
}

// What a restore stopped by a crash left beside the database goes with the
// next restore, unless it is the backup chosen, which is read as any other.
void DatabaseFilesTest::restoreTakesTheLeftoverOfAStoppedOne_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("held");
    QTest::newRow("left beside") << false << false;
    QTest::newRow("chosen as the backup") << true << false;
    QTest::newRow("held by another program's restore at work") << false << true;
}

// What a stopped restore left beside the database goes at the next one; the
// file of another program's restore at work (locked by it) stays, and this
// restore is refused as one beside another program.
void DatabaseFilesTest::restoreTakesTheLeftoverOfAStoppedOne()
{
    QFETCH(bool, chosen);
    QFETCH(bool, held);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString leftover = makeDatabaseFile(db.filePath() + ".restoring", true, "Leftover", 5);
    QVERIFY(!leftover.isEmpty());
    const QString backup = chosen ? leftover : makeBackup("plain", db.folder() + "/backup.sqlite");
    const QByteArray backupBefore = readBytes(backup);
    if (held) {
        const int lock = ::open(QFile::encodeName(leftover).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
        QCOMPARE(restoreDatabase(backup.toStdString()), int(VKR_DB_RESTORE_FAILED));
        ::close(lock);
        QCOMPARE(countRows(leftover, "Employees"), 5);
        QCOMPARE(countRows(db.filePath(), "Employees"), 2);
        return;
    }

    QCOMPARE(restoreDatabase(backup.toStdString()), 0);

    QCOMPARE(countRows(db.filePath(), "Employees"), chosen ? 5 : 3);
    QCOMPARE(QFile::exists(leftover), chosen);
    if (chosen)
        QCOMPARE(readBytes(leftover), backupBefore);
    QCOMPARE(restoreLeftovers(db.folder()), chosen ? QStringList{QFileInfo(leftover).fileName()} : QStringList());
}

void DatabaseFilesTest::restoreStoppedAtAnyStepLeavesADatabase_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("step");
    const QList<std::pair<const char *, RestoreStep>> steps = {
        {"backup copied", RestoreStep::BackupCopied},
        {"copy checked", RestoreStep::CopyChecked},
        {"password written", RestoreStep::PasswordWritten},
        {"old files set aside", RestoreStep::OldFilesSetAside},
        {"put in place", RestoreStep::PutInPlace},
    };
    for (const auto &[name, step] : steps) {
        if (step != RestoreStep::OldFilesSetAside)
            QTest::addRow("restore, %s", name) << "restore" << int(step);
    }
    for (const auto &[name, step] : steps) {
        if (step != RestoreStep::PasswordWritten)
            QTest::addRow("refused file, %s", name) << "refused file" << int(step);
    }
}

// A crash between two steps, as a process killed there: the next start finds
// at the configured path the database it had or the restored one, or for a
// refused file the same refusal again, never a missing or broken file.
void DatabaseFilesTest::restoreStoppedAtAnyStepLeavesADatabase()
{
    QFETCH(QString, operation);
    QFETCH(int, step);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    // Rows in the database's own log, which must not reach the restored file.
    addEmployeesThroughPool("Logged", 2);
    const QString backup = makeBackup("rows in its log", db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    QString refused;
    if (operation == "refused file")
        refused = makeDamagedDatabaseFile(db.folder() + "/refused.sqlite");
    closeAllSessions();

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        setRestoreStepObserver([step](RestoreStep passed) {
            if (int(passed) == step)
                ::_exit(0);
        });
        try {
            if (refused.isEmpty())
                restoreDatabase(backup.toStdString());
            else
                replaceDamagedDatabase(refused.toStdString(), backup.toStdString());
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the restore did not reach the step");

    const bool replaced = step == int(RestoreStep::PutInPlace);
    if (refused.isEmpty()) {
        openDatabase(db.path());
        QCOMPARE(textOfPool("pragma integrity_check"), std::string("ok"));
        QCOMPARE(countRows(db.filePath(), "Employees"), replaced ? 203 : 4);
        checkAdminPassword("secret");
        return;
    }
    if (!replaced) {
        QCOMPARE(codeOf([&] { openDatabase(refused.toStdString()); }), unsigned(VKR_DB_CORRUPTED));
        return;
    }
    openDatabase(refused.toStdString());
    QCOMPARE(countRows(refused, "Employees"), 203);
    QCOMPARE(codeOf([&] { checkDatabaseFile((refused + ".damaged").toStdString()); }), unsigned(VKR_DB_CORRUPTED));
}

// A restore killed at any moment, also while it writes the backup into the
// database: the file at the path is the old company or the restored one,
// whole, and the next restore clears what it left beside.
void DatabaseFilesTest::restoreKilledAtAnyMomentLeavesAWholeCompany()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeBackup("plain", db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    closeAllSessions();
    QVERIFY(fillDatabase(backup, 1000));
    const auto isOld = [&db] {
        return countRows(db.filePath(), "Employees") == 2
            && tableNamesOfDatabaseFile(db.path()).count("Filler") == 0;
    };
    const auto isRestored = [&db] {
        const int rows = countRows(db.filePath(), "Filler");
        return countRows(db.filePath(), "Employees") == 3 && rows == 1000 * fillerBatch;
    };
    const std::string previousPath = db.path();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(restoreDatabase(backup.toStdString()), 0);
    const qint64 duration = std::max<qint64>(timer.elapsed(), 20);
    // The old company again before each kill.
    const QString old = makeDatabaseFile(db.folder() + "/old.sqlite", true, "Live", 2);
    QVERIFY(!old.isEmpty());
    QCOMPARE(restoreDatabase(old.toStdString()), 0);
    closeAllSessions();

    constexpr int kills = 16;
    int restored = 0;
    for (int i = 0; i < kills; ++i) {
        const qint64 delay = duration * 3 * i / (2 * kills);
        QVERIFY(runKilledAfter(delay, [&backup] { restoreDatabase(backup.toStdString()); }));

        try {
            QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
            const bool stayed = isOld();
            QVERIFY2(stayed || isRestored(), qPrintable(QStringLiteral("killed after %1 ms").arg(delay)));
            if (!stayed) {
                ++restored;
                QCOMPARE(restoreDatabase(old.toStdString()), 0);
                closeAllSessions();
            }
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("killed after %1 ms: %2").arg(delay).arg(QString::fromUtf8(e.what()))));
        }
    }
    QCOMPARE(db.path(), previousPath);
    QCOMPARE(restoreDatabase(backup.toStdString()), 0);
    QVERIFY(isRestored());
    QCOMPARE(restoreLeftovers(db.folder()), QStringList());
    qInfo("%d of %d killed restores had put the backup in", restored, kills);
}

void DatabaseFilesTest::restoreRefusesWhileAnotherProgramHasTheFileOpen_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("restore") << "restore";
    QTest::newRow("refused file") << "refused file";
}

// A server that has the file open would go on writing into the file renamed
// away: the restore is refused with 261 and nothing changes, until it ends.
void DatabaseFilesTest::restoreRefusesWhileAnotherProgramHasTheFileOpen()
{
    QFETCH(QString, operation);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeBackup("plain", db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    const QString file =
        operation == "restore" ? db.filePath() : makeDatabaseFile(db.folder() + "/refused.sqlite", true, "Refused", 2);
    QVERIFY(!file.isEmpty());
    closeAllSessions();
    const auto restore = [&] {
        if (operation == "restore") {
            const int code = restoreDatabase(backup.toStdString());
            if (code != 0)
                throw RetExcept(unsigned(code));
        } else {
            replaceDamagedDatabase(file.toStdString(), backup.toStdString());
        }
    };
    const auto inodeOf = [](const QString &path) {
        struct stat info = {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };

    {
        OtherProcess server(file, nullptr);
        QVERIFY(server.isReady());
        const ino_t before = inodeOf(file);
        // Told before the backup is copied beside it.
        QList<RestoreStep> steps;
        setRestoreStepObserver([&steps](RestoreStep step) { steps.append(step); });
        QCOMPARE(codeOf(restore), unsigned(VKR_DB_RESTORE_FAILED));
        setRestoreStepObserver(nullptr);
        QCOMPARE(steps, QList<RestoreStep>());
        QCOMPARE(inodeOf(file), before);
        QVERIFY(QFile::exists(file + "-wal"));
        QCOMPARE(countRows(file, "Employees"), 2);
        QCOMPARE(restoreLeftovers(db.folder()), QStringList());
        QVERIFY(!QFile::exists(file + ".damaged"));
    }
    QCOMPARE(codeOf(restore), unsigned(VKR_OK));
    QCOMPARE(countRows(file, "Employees"), 3);
}

void DatabaseFilesTest::writeBesideAProgramWithoutALockKeepsItsCommit_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("betweenTransactions");
    for (const char *operation : {"restore", "refused file", "backup"}) {
        QTest::addRow("%s, opened and read nothing", operation) << operation << false;
        QTest::addRow("%s, rollback journal between transactions", operation) << operation << true;
    }
}

// Another program has the file open and holds no lock (the sqlite3 shell at
// its prompt on a file in WAL mode, or one in rollback-journal mode between
// two transactions). It commits after the restore or backup: the file at the
// name stays whole, holds that commit and the new company, or the work is
// refused. The file written over and the one written differ in size and
// schema (a Filler table in one of them), so a commit that lands beside the
// wrong file shows.
void DatabaseFilesTest::writeBesideAProgramWithoutALockKeepsItsCommit()
{
    QFETCH(QString, operation);
    QFETCH(bool, betweenTransactions);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeBackup("plain", db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    const QString file = fileWrittenBy(operation, db);
    QVERIFY(!file.isEmpty());
    closeAllSessions();
    if (operation != "backup")
        QVERIFY(fillDatabase(file, 20));
    else
        QVERIFY(fillDatabase(db.filePath(), 20));
    if (!betweenTransactions) {
        auto sql = openFile(file);
        std::string mode;
        *sql << "pragma journal_mode = wal", soci::into(mode);
        QCOMPARE(mode, std::string("wal"));
    }

    const char *before = betweenTransactions ? "pragma journal_mode = delete; "
                                               "create table LateWrite(Note text); "
                                               "insert into LateWrite values('early')"
                                             : nullptr;
    LateCommitter other(file, before,
                        "create table if not exists LateWrite(Note text); insert into LateWrite values('late')");
    QVERIFY(other.isReady());

    const unsigned code = writeOver(operation, file, backup);
    QVERIFY2(code == VKR_OK || code == VKR_DB_RESTORE_FAILED || code == VKR_DB_IN_USE, qPrintable(QString::number(code)));
    const bool acknowledged = other.commit();

    try {
        QCOMPARE(integrityOf(file), std::string("ok"));
        if (acknowledged)
            QCOMPARE(countRows(file, "LateWrite where Note = 'late'"), 1);
        if (code == VKR_OK) {
            QCOMPARE(countRows(file, "Employees"), operation == "backup" ? 2 : 3);
            QCOMPARE(tableNamesOfDatabaseFile(file.toStdString()).count("Filler"), operation == "backup" ? 1u : 0u);
        }
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QCOMPARE(restoreLeftovers(db.folder()), QStringList());
}

// The sqlite3 shell itself: it opens the file at its first command, holds
// no lock at its prompt, and inserts once the restore is done.
void DatabaseFilesTest::restoreBesideTheSqliteShellAtItsPrompt()
{
    const QString shellProgram = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shellProgram.isEmpty())
        QSKIP("no sqlite3 shell on this machine");
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeBackup("plain", db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    closeAllSessions();
    // Larger than the backup, and with a table the backup lacks.
    QVERIFY(fillDatabase(db.filePath(), 20));

    QProcess shell;
    shell.start(shellProgram, {db.filePath()});
    QVERIFY(shell.waitForStarted());
    shell.write(".databases\n");
    // Its output waits in a buffer: the open is seen among its files.
    const auto hasTheFileOpen = [&] {
        const QString folder = QStringLiteral("/proc/%1/fd").arg(shell.processId());
        const QStringList fds = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        return std::any_of(fds.cbegin(), fds.cend(), [&](const QString &fd) {
            return QFileInfo(folder + QLatin1Char('/') + fd).symLinkTarget() == db.filePath();
        });
    };
    QTRY_VERIFY(hasTheFileOpen());

    QCOMPARE(restoreDatabase(backup.toStdString()), 0);
    shell.write("create table LateWrite(Note text); insert into LateWrite values('late');\n.quit\n");
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.readAllStandardError(), QByteArray());

    QCOMPARE(integrityOf(db.filePath()), std::string("ok"));
    QCOMPARE(countRows(db.filePath(), "LateWrite"), 1);
    QCOMPARE(countRows(db.filePath(), "Employees"), 3);
    QCOMPARE(tableNamesOfDatabaseFile(db.path()).count("Filler"), 0u);
    openDatabase(db.path());
    checkAdminPassword("secret");
}

void DatabaseFilesTest::writeRefusedWhileAnotherProgramWrites_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<unsigned>("code");
    QTest::newRow("restore") << "restore" << unsigned(VKR_DB_RESTORE_FAILED);
    QTest::newRow("refused file") << "refused file" << unsigned(VKR_DB_RESTORE_FAILED);
    QTest::newRow("backup") << "backup" << unsigned(VKR_DB_IN_USE);
}

// Another program in rollback-journal mode is in the middle of a write
// (no log beside the file, so no server seen): SQLite cannot take the file
// within the usual wait, the work is refused, and that program's commit
// lands in the file at the name.
void DatabaseFilesTest::writeRefusedWhileAnotherProgramWrites()
{
    QFETCH(QString, operation);
    QFETCH(unsigned, code);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString backup = makeBackup("plain", db.folder() + "/backup.sqlite");
    QVERIFY(!backup.isEmpty());
    const QString file = fileWrittenBy(operation, db);
    QVERIFY(!file.isEmpty());
    closeAllSessions();
    LateCommitter writer(file,
                         "pragma journal_mode = delete; begin immediate; "
                         "create table LateWrite(Note text); insert into LateWrite values('late')",
                         "commit");
    QVERIFY(writer.isReady());

    QCOMPARE(writeOver(operation, file, backup), code);
    QVERIFY(writer.commit());

    QCOMPARE(countRows(file, "LateWrite"), 1);
    if (operation != "refused file") {
        QCOMPARE(integrityOf(file), std::string("ok"));
        QCOMPARE(countRows(file, "Employees"), operation == "backup" ? 1 : 2);
    }
    QCOMPARE(restoreLeftovers(db.folder()), QStringList());
    QCOMPARE(QDir(db.folder()).entryList({"*.damaged*"}), QStringList());
    QCOMPARE(workLeftovers(db.folder()), QStringList());
}

void DatabaseFilesTest::writeOverAFileOfAnotherPageSize_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("restore of a backup with larger pages") << "restore";
    QTest::newRow("backup over one with larger pages, in WAL mode") << "backup";
}

// SQLite copies into a file in WAL mode only pages of its own size: the
// restore's private copy is rebuilt at the database's page size, an older
// backup leaves WAL mode first.
void DatabaseFilesTest::writeOverAFileOfAnotherPageSize()
{
    QFETCH(QString, operation);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString other = makeBackup("plain", db.folder() + "/other.sqlite");
    QVERIFY(!other.isEmpty());
    {
        auto sql = openFile(other);
        *sql << "pragma page_size = 8192";
        *sql << "vacuum";
        if (operation == "backup")
            *sql << "pragma journal_mode = wal";
        int pageSize = 0;
        *sql << "pragma page_size", soci::into(pageSize);
        QCOMPARE(pageSize, 8192);
    }
    closeAllSessions();

    if (operation == "restore") {
        QCOMPARE(restoreDatabase(other.toStdString()), 0);
        QCOMPARE(countRows(db.filePath(), "Employees"), 3);
        openDatabase(db.path());
        checkAdminPassword("secret");
    } else {
        backupDatabase(other.toStdString());
        QCOMPARE(countRows(other, "Employees"), 2);
    }
    const QString written = operation == "restore" ? db.filePath() : other;
    QCOMPARE(integrityOf(written), std::string("ok"));
    QCOMPARE(restoreLeftovers(db.folder()), QStringList());
}

void DatabaseFilesTest::changeCopiesPasswordAndSwitches_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::newRow("prepared database") << true;
    QTest::newRow("database without any row") << false;
}

void DatabaseFilesTest::changeCopiesPasswordAndSwitches()
{
    QFETCH(bool, prepared);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString chosen = makeDatabaseFile(db.folder() + "/chosen.sqlite", prepared, "Chosen", 1);
    QVERIFY(!chosen.isEmpty());
    setGalleryOutdated(false);

    QCOMPARE(changeDatabase(chosen.toStdString()), 0);

    QCOMPARE(storedAdminPassword(chosen), adminDigest("secret"));
    QCOMPARE(getDatabasePath(), chosen.toStdString());
    QCOMPARE(databaseFullPath, chosen.toStdString());
    QVERIFY(!isGalleryInSync());
    {
        soci::session sql(getConnectionPool());
        int count = 0;
        sql << "select count(*) from Employees", soci::into(count);
        QCOMPARE(count, 1);
    }
    checkAdminPassword("secret");

    databaseFullPath.clear();
    loadSettings(dataFolder + "settings.ini");
    QCOMPARE(databaseFullPath, chosen.toStdString());
    closeAllSessions();
}

void DatabaseFilesTest::changeRefusesAFileItCannotUse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<unsigned>("code");
    QTest::newRow("newer version") << "version6" << 15u;
    QTest::newRow("damaged content") << "damaged" << 14u;
    QTest::newRow("another program's tables") << "other tables" << 15u;
}

void DatabaseFilesTest::changeRefusesAFileItCannotUse()
{
    QFETCH(QString, kind);
    QFETCH(unsigned, code);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    QString chosen = db.folder() + "/chosen.sqlite";
    if (kind == "version6") {
        QVERIFY(!makeDatabaseFile(chosen, true, "Chosen", 1).isEmpty());
        setSchemaVersion(chosen, 6);
    } else if (kind == "other tables") {
        makeFileOfAnotherProgram(chosen);
    } else {
        QVERIFY(!makeDamagedDatabaseFile(chosen).isEmpty());
    }
    const QByteArray chosenBefore = readBytes(chosen);

    QCOMPARE(codeOf([&] { changeDatabase(chosen.toStdString()); }), code);
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(databaseFullPath, db.path());
    QVERIFY(!QFile::exists(db.folder() + "/settings.ini"));
    QCOMPARE(readBytes(chosen), chosenBefore);
    if (kind != "other tables")
        QCOMPARE(storedAdminPassword(chosen), std::string("default"));
}

void DatabaseFilesTest::changeStaysWhenThePasswordCannotBeCopied()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString chosen = makeFileThatRefusesThePassword(db.folder() + "/chosen.sqlite");
    setGalleryOutdated(false);

    QCOMPARE(changeDatabase(chosen.toStdString()), 256);
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(databaseFullPath, db.path());
    QVERIFY(!QFile::exists(db.folder() + "/settings.ini"));
    QVERIFY(isGalleryInSync());
    checkAdminPassword("secret");
}

void DatabaseFilesTest::changeStaysWhenTheSettingsCannotBeWritten_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing can be made beside it nor in the temporary folder") << "folder" << "";
    QTest::newRow("read-only settings.ini") << "file" << "Permission denied";
}

// "settings.ini" cannot be written: the change is refused with the reason,
// the program and its settings stay on the database in use, and the chosen
// file keeps its own administrator password.
void DatabaseFilesTest::changeStaysWhenTheSettingsCannotBeWritten()
{
    QFETCH(QString, settings);
    QFETCH(QString, reason);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    QTemporaryDir settingsFolder;
    QVERIFY(settingsFolder.isValid());
    dataFolder = settingsFolder.path().toStdString() + "/";
    QCOMPARE(saveSettings(dataFolder + "settings.ini"), QString());
    const QByteArray settingsBefore = readBytes(settingsFolder.filePath("settings.ini"));
    const QString chosen = makeDatabaseFile(db.folder() + "/chosen.sqlite", true, "Chosen", 1);
    QVERIFY(!chosen.isEmpty());
    {
        auto own = openFile(chosen);
        *own << "update Admin set Password = '" + adminDigest("first1") + "' where ID = 1";
    }
    const QByteArray previousTemporary = qgetenv("TMPDIR");
    if (settings == "folder") {
        const QString notAFolder = db.folder() + "/not-a-folder";
        QVERIFY(writeBytes(notAFolder, "x"));
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
        QVERIFY(QFile::setPermissions(settingsFolder.path(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QVERIFY(QFile::setPermissions(settingsFolder.filePath("settings.ini"), QFile::ReadOwner | QFile::ReadGroup));
    }

    QString failure;
    {
        FileModesEnforced asAnyUser;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
        try {
            const int code = changeDatabase(chosen.toStdString());
            failure = QStringLiteral("returned %1").arg(code);
        } catch (const std::runtime_error &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    QVERIFY(QFile::setPermissions(settingsFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("TMPDIR", previousTemporary);

    QVERIFY2(failure.contains(settingsFolder.filePath("settings.ini")), qPrintable(failure));
    QVERIFY2(failure.contains(reason), qPrintable(failure));
    QCOMPARE(readBytes(settingsFolder.filePath("settings.ini")), settingsBefore);
    QCOMPARE(storedAdminPassword(chosen), adminDigest("first1"));
    QCOMPARE(databaseFullPath, db.path());
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
    {
        soci::session sql(getConnectionPool());
        int count = 0;
        sql << "select count(*) from Employees", soci::into(count);
        QCOMPARE(count, 2);
    }
    closeAllSessions();
}

void DatabaseFilesTest::fileThatIsNoDatabaseFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operation");
    for (const char *kind : {"pipe", "socket", "device", "folder"}) {
        for (const char *operation : {"open", "change", "restore"})
            QTest::addRow("%s, %s", kind, operation) << kind << operation;
    }
}

// A pipe, a socket, a device or a folder named as the database, the chosen
// database or the backup is refused by name before anything reads from it,
// and the database in use stays.
void DatabaseFilesTest::fileThatIsNoDatabaseFileIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, operation);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    QString path = db.folder() + "/chosen.sqlite";
    FileDescriptor held;
    if (kind == "pipe")
        QVERIFY(makeFilledPipe(path, &held));
    else if (kind == "socket")
        QVERIFY(bindSocket(path, &held));
    else if (kind == "folder")
        QVERIFY(QDir(db.folder()).mkdir("chosen.sqlite"));
    else
        path = QStringLiteral("/dev/zero");

    QCOMPARE(refusalOf(operation, path), "The database file \"" + path + "\" cannot be opened: it is not a regular file.");
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(databaseFullPath, db.path());
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFileInfo::exists(path + suffix), suffix);
}

void DatabaseFilesTest::fileThisProcessMayNotWriteIsNotTakenIntoUse_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QString>("operation");
    for (const char *mode : {"wal", "delete"}) {
        for (const char *operation : {"open", "change"})
            QTest::addRow("%s mode, %s", mode, operation) << mode << operation;
    }
}

// A database file the process may only read is refused, with the reason,
// before the program reads it: nothing is left beside it, and the database
// in use stays.
void DatabaseFilesTest::fileThisProcessMayNotWriteIsNotTakenIntoUse()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, operation);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString path = makeDatabaseFile(db.folder() + "/chosen.sqlite", true, "Chosen", 1);
    QVERIFY(!path.isEmpty());
    *openFile(path) << "pragma journal_mode = " + journalMode.toStdString();
    QCOMPARE(leftoversOf(path), QStringList{path});
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = readBytes(path);

    QString refusal;
    {
        FileModesEnforced plainUser;
        if (canOpenForWriting(path))
            QSKIP("this process may write a file without write permission");
        refusal = refusalOf(operation, path);
    }
    QCOMPARE(refusal, "The database file \"" + path
                          + "\" cannot be opened: attempt to write a readonly database. The database file is "
                            "read-only. Nothing was saved: please make the file and its folder writable.");
    QCOMPARE(leftoversOf(path), QStringList{path});
    QCOMPARE(readBytes(path), before);
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(databaseFullPath, db.path());
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
}

void DatabaseFilesTest::fileInAFolderThisProcessMayNotWriteIsNotTakenIntoUse_data()
{
    fileThisProcessMayNotWriteIsNotTakenIntoUse_data();
}

// A file the process may write, holding the password in use, in a folder
// where SQLite cannot make its journal or log: refused as at the start, with
// the reason, and the database in use stays, also in the settings.
void DatabaseFilesTest::fileInAFolderThisProcessMayNotWriteIsNotTakenIntoUse()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, operation);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    const QString folder = db.folder() + "/locked";
    QVERIFY(QDir().mkpath(folder));
    const QString path = makeDatabaseFile(folder + "/chosen.sqlite", true, "Chosen", 1);
    QVERIFY(!path.isEmpty());
    {
        auto sql = openFile(path);
        // Named: a temporary bound to the statement is gone before it runs.
        const std::string digest = adminDigest("secret");
        *sql << "update Admin set Password = :Password where ID = 1", soci::use(digest);
        *sql << "pragma journal_mode = " + journalMode.toStdString();
    }
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray before = readBytes(path);

    QString refusal;
    {
        FileModesEnforced plainUser;
        if (canOpenForWriting(folder + "/new"))
            QSKIP("this process may write into a folder without write permission");
        refusal = refusalOf(operation, path);
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(refusal.startsWith("The database file \"" + path + "\" cannot be opened: "), qPrintable(refusal));
    // The file itself may be written.
    QVERIFY2(!refusal.contains("The database file is read-only"), qPrintable(refusal));
    QCOMPARE(leftoversOf(path), QStringList{path});
    QCOMPARE(readBytes(path), before);
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(databaseFullPath, db.path());
    QVERIFY(!QFile::exists(db.folder() + "/settings.ini"));
    QCOMPARE(countRows(db.filePath(), "Employees"), 2);
}

void DatabaseFilesTest::changeRefusesAPathThePoolCannotOpen()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    // A valid database whose name holds a double quote: made under a plain
    // name, since no connection string can name it.
    const QString plain = makeDatabaseFile(db.folder() + "/chosen.sqlite", true, "Chosen", 1);
    QVERIFY(!plain.isEmpty());
    const QString chosen = db.folder() + "/cho\"sen.sqlite";
    QVERIFY(QFile::rename(plain, chosen));
    const QByteArray before = readBytes(chosen);
    setGalleryOutdated(false);

    QCOMPARE(changeDatabase(chosen.toStdString()), 264);
    QCOMPARE(getDatabasePath(), db.path());
    QCOMPARE(databaseFullPath, db.path());
    QVERIFY(!QFile::exists(db.folder() + "/settings.ini"));
    QVERIFY(isGalleryInSync());
    QCOMPARE(readBytes(chosen), before);
    checkAdminPassword("secret");
}

void DatabaseFilesTest::newDatabaseHoldsOnlyTheDefaultRows()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Quillfeather", 3);
    {
        soci::session sql(getConnectionPool());
        // Rows large enough to fill pages of their own, so that deleting
        // them frees pages that still hold their bytes.
        const std::string photo = std::string(6000, 'Q') + "Quillfeather";
        for (int i = 0; i < 3; ++i) {
            const std::string id = "Quillfeather" + std::to_string(i);
            sql << "insert into Avatars(EmployeeID, Data) values(:ID, :Data)", soci::use(id), soci::use(photo);
            sql << "insert into Templates(EmployeeID, Data, EyeSide) values(:ID, :Data, 0)", soci::use(id),
                soci::use(photo);
            sql << "insert into Events(EventTime, EventType, EmployeeID, EmployeeName, DeptName) "
                   "values('2024-01-02 08:00:00', 0, :ID, 'Quillfeather', 'Other')",
                soci::use(id);
        }
        sql << "insert into Departments(DeptName) values('Quillfeather dept')";
    }
    const QString path = db.folder() + "/new.sqlite";

    QCOMPARE(createNewDatabase(path.toStdString()), 0);

    QVERIFY(!readBytes(path).contains("Quillfeather"));
    QCOMPARE(leftoversOf(path), QStringList{path});
    int version = 0;
    readSchemaVersion(path.toStdString(), &version);
    QCOMPARE(version, 5);
    QCOMPARE(integrityOf(path), std::string("ok"));
    for (const char *table : {"Employees", "Events", "Avatars", "Templates", "Departments"})
        QCOMPARE(countRows(path, table), 0);
    QCOMPARE(countRows(path, "Settings"), 1);
    QCOMPARE(storedAdminPassword(path), std::string("default"));
    {
        auto sql = openFile(path);
        std::vector<std::string> kinds(10);
        *sql << "select Name from Exceptions order by ID", soci::into(kinds);
        QCOMPARE(kinds, (std::vector<std::string>{"Holiday", "Vacation", "Sickly"}));
        int freePages = -1;
        *sql << "pragma freelist_count", soci::into(freePages);
        QCOMPARE(freePages, 0);
    }
    QCOMPARE(countRows(db.filePath(), "Employees"), 3);
    QCOMPARE(storedAdminPassword(db.filePath()), adminDigest("secret"));
}

void DatabaseFilesTest::newDatabaseLeavesAnExistingFile()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 1);
    const QString path = db.folder() + "/new.sqlite";
    QVERIFY(writeBytes(path, "someone's file"));

    QCOMPARE(createNewDatabase(path.toStdString()), 1);
    QCOMPARE(readBytes(path), QByteArray("someone's file"));
}

void DatabaseFilesTest::newDatabaseReplacesOnlyAFileItMayWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("result"); // -1: refused with NewDatabaseNotMade 265
    QTest::newRow("writable file") << "0644" << 0;
    QTest::newRow("writable file with a journal beside") << "journal" << 0;
    QTest::newRow("writable file with a person's own file at the work name") << "worknamed" << 0;
    QTest::newRow("read-only file") << "0444" << -1;
    QTest::newRow("file read by its owner alone") << "0400" << -1;
    QTest::newRow("folder") << "folder" << -1;
}

// The file the administrator chose to replace, asked about again when the
// new database is made: one that may not be written (for root too) or is
// no file is refused and kept; another is replaced whole, with no journal
// of the old file left to be replayed into the new one.
void DatabaseFilesTest::newDatabaseReplacesOnlyAFileItMayWrite()
{
    QFETCH(QString, kind);
    QFETCH(int, result);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 1);
    const QString path = db.folder() + "/new.sqlite";
    const QByteArray older = "someone's file";
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        QVERIFY(makeFile(path, kind.startsWith('0') ? kind.toUInt(nullptr, 8) : 0644, older));
    }
    if (kind == "journal")
        QVERIFY(writeBytes(path + "-journal", "a journal of the old file"));
    const QByteArray ownWork = "a person's own notes";
    if (kind == "worknamed")
        QVERIFY(writeBytes(path + ".writing", ownWork));

    QString refusal;
    int code = -2;
    try {
        code = createNewDatabase(path.toStdString(), true);
    } catch (const NewDatabaseNotMade &failure) {
        refusal = QString::fromUtf8(failure.what());
        code = int(failure.getCode());
    }
    QStringList left{"new.sqlite"};
    if (kind == "worknamed") {
        left.append("new.sqlite.writing");
        QCOMPARE(readBytes(path + ".writing"), ownWork);
    }
    QCOMPARE(QDir(db.folder()).entryList({"new.sqlite*"}, QDir::AllEntries | QDir::Hidden | QDir::System), left);
    if (result == 0) {
        QCOMPARE(code, 0);
        QCOMPARE(countRows(path, "Employees"), 0);
        QCOMPARE(storedAdminPassword(path), std::string("default"));
        return;
    }
    QCOMPARE(code, 265);
    QCOMPARE(refusal, "The database could not be created as \"" + path + "\": "
                          + (kind == "folder" ? "it is a folder." : "it is read-only."));
    if (kind != "folder") {
        QCOMPARE(readBytes(path), older);
        QCOMPARE(modeOf(path), mode_t(kind.toUInt(nullptr, 8)));
    }
    QCOMPARE(countRows(db.filePath(), "Employees"), 1);
}

void DatabaseFilesTest::newDatabaseIsRemovedWhenItCannotBeEmptied()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 1);
    {
        soci::session sql(getConnectionPool());
        sql << "drop table RoundingRules";
    }
    const QString path = db.folder() + "/new.sqlite";

    QCOMPARE(createNewDatabase(path.toStdString()), 256);
    QVERIFY(leftoversOf(path).isEmpty());
}

// A new database at a new name stopped at any moment, as a program killed
// there, leaves at that name nothing, not even an empty file, or the whole
// new database; a later one clears the work files the stopped ones left.
void DatabaseFilesTest::newDatabaseStoppedAtAnyMomentLeavesNothingOrAWholeOne()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 200);
    addEventsThroughPool(500000);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(createNewDatabase((db.folder() + "/measured.sqlite").toStdString()), 0);
    const qint64 duration = timer.elapsed();
    closeAllSessions();
    qInfo("a new database took %lld ms", duration);
    const QString target = db.folder() + "/fresh.sqlite";
    const auto isWholeNewDatabase = [&target](QString *why) {
        try {
            *why = QStringLiteral("%1 bytes, check %2, %3 events, %4 employees")
                       .arg(QFileInfo(target).size())
                       .arg(QString::fromStdString(integrityOf(target)))
                       .arg(countRows(target, "Events"))
                       .arg(countRows(target, "Employees"));
            return integrityOf(target) == "ok" && countRows(target, "Events") == 0
                && countRows(target, "Employees") == 0 && countRows(target, "Settings") == 1
                && storedAdminPassword(target) == "default";
        } catch (const std::exception &e) {
            *why = QString::fromUtf8(e.what());
            return false;
        }
    };

    constexpr int kills = 10;
    int made = 0;
    for (int i = 0; i < kills; ++i) {
        // Spread over the copy, the emptying and the rename, and past them.
        const qint64 delay = duration * 3 * (2 * i + 1) / (4 * kills);
        QVERIFY(runKilledAfter(delay, [&target] { createNewDatabase(target.toStdString()); }));

        const QString moment = QStringLiteral("killed after %1 of %2 ms").arg(delay).arg(duration);
        if (!QFileInfo::exists(target)) {
            QVERIFY2(leftoversOf(target).isEmpty(), qPrintable(moment));
            continue;
        }
        QString why;
        QVERIFY2(isWholeNewDatabase(&why), qPrintable(moment + ": " + why));
        ++made;
        QVERIFY(QFile::remove(target));
    }
    qInfo("%d of %d killed runs had made the new database", made, kills);
    QVERIFY(!workLeftovers(db.folder()).isEmpty());
    // A minute on, as a stopped run's files are told from those of a run
    // at work that has just made them.
    for (const QString &name : workLeftovers(db.folder()))
        setModifiedSecondsAgo(db.folder() + "/" + name, 3600);
    QCOMPARE(createNewDatabase(target.toStdString()), 0);
    QString why;
    QVERIFY2(isWholeNewDatabase(&why), qPrintable(why));
    QCOMPARE(workLeftovers(db.folder()), QStringList());
}

// Another program makes a file at the chosen name while the new database is
// built beside it: that file keeps its bytes, and the new one is dropped as
// if the file had been there from the start.
void DatabaseFilesTest::newDatabaseKeepsAFileMadeAtItsNameMeanwhile()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 200);
    addEventsThroughPool(100000);
    const QString target = db.folder() + "/fresh.sqlite";
    const QByteArray theirs = "another program's file";
    std::atomic<bool> made{false};
    std::thread otherProgram([&] {
        QElapsedTimer waited;
        waited.start();
        while (workLeftovers(db.folder()).isEmpty() && waited.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        made = !workLeftovers(db.folder()).isEmpty() && writeBytes(target, theirs);
    });

    const int code = createNewDatabase(target.toStdString());
    otherProgram.join();

    QVERIFY2(made, "no file was built beside the chosen name");
    QCOMPARE(code, 1);
    QCOMPARE(readBytes(target), theirs);
    QCOMPARE(workLeftovers(db.folder()), QStringList());
    QCOMPARE(leftoversOf(target), QStringList{target});
    QCOMPARE(countRows(db.filePath(), "Events"), 100000);
}

void DatabaseFilesTest::nextRunRemovesOnlyWhatAStoppedOneLeft_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("older"); // a file at the chosen name, written over or replaced
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("kind"); // how the first of the files is left
    QTest::addColumn<QStringList>("files"); // added to the chosen name
    QTest::addColumn<bool>("removed");
    const QString mark = ".kestravion-partial-";
    for (const char *operation : {"backup", "new database"}) {
        const auto row = [&](const char *name, bool older = false) -> QTestData & {
            return QTest::addRow("%s %s: %s", operation, older ? "over an older file" : "at a new name", name)
                << QString(operation) << older;
        };
        row("stopped run's file with its log and journal")
            << "chosen.sqlite" << "stopped"
            << QStringList{mark + "Stop01", mark + "Stop01-journal", mark + "Stop01-wal", mark + "Stop01-shm"} << true;
        row("stopped run's file with its journal")
            << "chosen.sqlite" << "stopped" << QStringList{mark + "Stop02", mark + "Stop02-journal"} << true;
        row("log and journal whose file went first")
            << "chosen.sqlite" << "stopped"
            << QStringList{mark + "Orph01-journal", mark + "Orph01-wal", mark + "Orph01-shm"} << true;
        row("stopped run's file beside a name with brackets")
            << "company [2].sqlite" << "stopped" << QStringList{mark + "Stop03"} << true;
        row("file of a run at work")
            << "chosen.sqlite" << "held" << QStringList{mark + "Held01", mark + "Held01-wal", mark + "Held01-shm"}
            << false;
        row("file made just now") << "chosen.sqlite" << "young"
                                  << QStringList{mark + "Young1", mark + "Young1-journal"} << false;
        row("journal made just now") << "chosen.sqlite" << "young" << QStringList{mark + "Fresh1-journal"} << false;
        row("link at the marked name") << "chosen.sqlite" << "link"
                                       << QStringList{mark + "Link01", mark + "Link01-journal"} << false;
        row("link at a log's name") << "chosen.sqlite" << "link" << QStringList{mark + "Link02-wal"} << false;
        row("file another program has open in SQLite") << "chosen.sqlite" << "open" << QStringList{mark + "Open01"}
                                                       << false;
        // An older backup is written over through SQLite, not replaced by a
        // file made beside it: its leftovers go all the same.
        row("stopped run's file with its journal", true)
            << "chosen.sqlite" << "stopped" << QStringList{mark + "Stop04", mark + "Stop04-journal"} << true;
        row("log and journal whose file went first", true)
            << "chosen.sqlite" << "stopped" << QStringList{mark + "Orph02-journal", mark + "Orph02-wal"} << true;
        row("file made just now", true) << "chosen.sqlite" << "young"
                                        << QStringList{mark + "Young2", mark + "Young2-journal"} << false;
        row("file of a run at work", true)
            << "chosen.sqlite" << "held" << QStringList{mark + "Held02", mark + "Held02-journal"} << false;
    }
}

// A backup or a new database, whichever way it writes, removes what a
// stopped run of either left beside the chosen file, the marked file with
// its log and journal, also those whose file went first. A run at work, a
// file made just now, a link (and the file it points to) and a file another
// program has open in SQLite stay, with everything beside them.
void DatabaseFilesTest::nextRunRemovesOnlyWhatAStoppedOneLeft()
{
    QFETCH(QString, operation);
    QFETCH(bool, older);
    QFETCH(QString, chosen);
    QFETCH(QString, kind);
    QFETCH(QStringList, files);
    QFETCH(bool, removed);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 2);
    closeAllSessions();
    const QString target = db.folder() + "/" + chosen;
    if (older)
        QVERIFY(!makeDatabaseFile(target, true, "Older", 1).isEmpty());
    const QString first = target + files.first();
    const QString notes = db.folder() + "/notes.txt";
    QVERIFY(placeHourOldFile(notes, "a person's notes"));
    for (const QString &suffix : files)
        QVERIFY(placeHourOldFile(target + suffix, "what a stopped run wrote"));
    FileDescriptor held;
    std::unique_ptr<OtherProcess> reader;
    if (kind == "young") {
        setModifiedSecondsAgo(first, 0);
    } else if (kind == "held") {
        held.reset(::open(QFile::encodeName(first).constData(), O_RDONLY));
        QCOMPARE(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
    } else if (kind == "link") {
        QVERIFY(QFile::remove(first));
        QVERIFY(QFile::link(notes, first));
    } else if (kind == "open") {
        QVERIFY(QFile::remove(first));
        QVERIFY(!makeDatabaseFile(first, true, "Elsewhere", 1).isEmpty());
        reader = std::make_unique<OtherProcess>(first, nullptr);
        QVERIFY(reader->isReady());
        QVERIFY(QFileInfo::exists(first + "-shm"));
        for (const QString &file : leftoversOf(first))
            setModifiedSecondsAgo(file, 3600);
    }
    QStringList expected = namesBeginningWith(db.folder(), chosen);
    if (removed) {
        for (const QString &suffix : files)
            expected.removeOne(chosen + suffix);
    }
    if (!older)
        expected.append(chosen);
    expected.sort();

    if (operation == "backup")
        backupDatabase(target.toStdString());
    else
        QCOMPARE(createNewDatabase(target.toStdString(), older), 0);

    QCOMPARE(namesBeginningWith(db.folder(), chosen), expected);
    QCOMPARE(integrityOf(target), std::string("ok"));
    QCOMPARE(countRows(target, "Employees"), operation == "backup" ? 2 : 0);
    QCOMPARE(readBytes(notes), QByteArray("a person's notes"));
    if (kind == "open")
        QCOMPARE(countRows(first, "Employees"), 1);
}

void DatabaseFilesTest::newDatabaseRefusesAPathThePoolCannotOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("double quote") << "new\" shared_cache=\"true.sqlite";
    QTest::newRow("line break") << "new\n.sqlite";
}

void DatabaseFilesTest::newDatabaseRefusesAPathThePoolCannotOpen()
{
    QFETCH(QString, name);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db, "Live", 1);
    const QString path = db.folder() + "/" + name;

    QCOMPARE(createNewDatabase(path.toStdString()), 264);
    QVERIFY(leftoversOf(path).isEmpty());
    QCOMPARE(countRows(db.filePath(), "Employees"), 1);
}

QTEST_GUILESS_MAIN(DatabaseFilesTest)
#include "tst_databasefiles.moc"
