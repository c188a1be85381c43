#include <QTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "filemodes.h"
#include "storage/databaseopening.h"
#include "storage/sqlitefile.h"
#include "storage/unchangedfile.h"
#include "testdatabase.h"

namespace {

struct ConnectionCloser
{
    void operator()(sqlite3 *connection) const { sqlite3_close(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

Connection openConnection(const QString &path)
{
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(handle);
    sqlite3_busy_timeout(handle, 5000);
    return connection;
}

bool exec(sqlite3 *connection, const char *statement)
{
    return sqlite3_exec(connection, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names in the folder with the size and bytes of each file: a file
// made, removed or changed there shows as a difference.
QStringList folderState(const QString &folder)
{
    QStringList state;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QByteArray bytes = fileBytes(dir.filePath(name));
        // The log's index is rebuilt by any reader; only its being there counts.
        state << (name.endsWith("-shm") ? name : name + " " + QString::number(qHash(bytes)));
    }
    return state;
}

// Makes a copy of the shipped database at path in journal mode "delete" or
// "wal", with the Admin row's password; nothing is left beside it.
bool makeDatabase(const QString &path, const char *journalMode, const char *password)
{
    if (!QFile::copy(TestDatabase::templatePath(), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Connection connection = openConnection(path);
    const std::string statements = std::string("pragma journal_mode = ") + journalMode
        + "; insert or replace into Admin(ID, Password) values(1, '" + password + "');";
    return exec(connection.get(), statements.c_str());
}

// A log beside the file whose committed rows the file itself lacks yet, as a
// program that ended without folding the log in leaves it.
bool addRowInLog(const QString &path, const char *password)
{
    Connection connection = openConnection(path);
    int off = 0;
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
    const std::string statement = std::string("update Admin set Password = '") + password + "' where ID = 1";
    return exec(connection.get(), statement.c_str());
}

// Another process with the file open in WAL mode, a row written and not yet
// folded into the file, until it is told to write one more and end.
class WritingProcess
{
public:
    explicit WritingProcess(const QString &path)
    {
        if (::pipe(m_ready) != 0 || ::pipe(m_go) != 0)
            return;
        const QByteArray file = path.toUtf8();
        m_pid = ::fork();
        if (m_pid == 0) {
            sqlite3 *connection = nullptr;
            bool ok = sqlite3_open_v2(file.constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
            sqlite3_busy_timeout(connection, 5000);
            ok = ok && exec(connection, "pragma journal_mode = wal")
                && exec(connection, "update Admin set Password = 'first' where ID = 1");
            char signal = ok ? 'y' : 'n';
            [[maybe_unused]] ssize_t written = ::write(m_ready[1], &signal, 1);
            [[maybe_unused]] ssize_t read = ::read(m_go[0], &signal, 1);
            ok = ok && exec(connection, "insert into Departments(DeptName) values('second')");
            ok = sqlite3_close(connection) == SQLITE_OK && ok;
            ::_exit(ok ? 0 : 1);
        }
        char signal = 'n';
        m_started = ::read(m_ready[0], &signal, 1) == 1 && signal == 'y';
    }
    ~WritingProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_ready[0], m_ready[1], m_go[0], m_go[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool isStarted() const { return m_started; }

    // Lets the process write its second row and close; true when it did.
    bool finish()
    {
        const char signal = 'g';
        if (::write(m_go[1], &signal, 1) != 1)
            return false;
        int status = 0;
        const bool ended = ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int m_ready[2] = {-1, -1};
    int m_go[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_started = false;
};

using Reader = std::function<void(const std::string &)>;

const std::pair<const char *, Reader> readers[] = {
    {"integrity check", [](const std::string &path) { QCOMPARE(integrityCheckDatabaseFile(path), std::string()); }},
    {"quick check", [](const std::string &path) { QCOMPARE(quickCheckDatabaseFile(path), std::string()); }},
    {"table names", [](const std::string &path) { QVERIFY(tableNamesOfDatabaseFile(path).contains("Events")); }},
    {"table columns",
     [](const std::string &path) {
         QVERIFY(tableColumnsOfDatabaseFile(path).contains({"Events", "EventTime", "DATETIME"}));
     }},
    {"text", [](const std::string &path) { QVERIFY(readTextOfDatabaseFile(path, "select Password from Admin")); }},
};

std::string storedPassword(const QString &path)
{
    return readTextOfDatabaseFile(path.toStdString(), "select Password from Admin where ID = 1").value_or("<none>");
}

} // namespace

class SqliteFileTest : public QObject
{
    Q_OBJECT

private slots:
    void readersLeaveNothingBeside_data();
    void readersLeaveNothingBeside();
    void readersLeaveAnotherProcessItsFiles_data();
    void readersLeaveAnotherProcessItsFiles();
    void readersInAReadOnlyFolder();
    void readerLeavesAnotherCommitInTheLog();
    void readWhileTheFileChangesIsTakenAgain();
};

void SqliteFileTest::readersLeaveNothingBeside_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("file");
    for (const auto &[reader, read] : readers) {
        for (const char *file : {"rollback journal", "WAL, nothing beside", "WAL, rows in the log"})
            QTest::addRow("%s, %s", reader, file) << reader << file;
    }
}

// A file that was only read has the same files beside it as before, each
// as it was: a log's committed rows are read, not folded into the file.
void SqliteFileTest::readersLeaveNothingBeside()
{
    QFETCH(QString, reader);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath("company.sqlite");
    const bool wal = file.startsWith("WAL");
    QVERIFY(makeDatabase(path, wal ? "wal" : "delete", "in the file"));
    if (file == "WAL, rows in the log") {
        QVERIFY(addRowInLog(path, "in the log"));
        QVERIFY(QFileInfo(path + "-wal").size() > 0);
    }
    const QStringList before = folderState(dir.path());
    QCOMPARE(before.size(), file == "WAL, rows in the log" ? 3 : 1);

    for (const auto &[name, read] : readers) {
        if (reader == name)
            read(path.toStdString());
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(folderState(dir.path()), before);
    QCOMPARE(storedPassword(path), std::string(file == "WAL, rows in the log" ? "in the log" : "in the file"));
    QCOMPARE(folderState(dir.path()), before);
}

void SqliteFileTest::readersLeaveAnotherProcessItsFiles_data()
{
    QTest::addColumn<QString>("reader");
    for (const auto &[reader, read] : readers)
        QTest::newRow(reader) << reader;
}

// While another process works on the file, its log and the log's index stay
// for it; once it has closed the file, nothing is left beside it.
void SqliteFileTest::readersLeaveAnotherProcessItsFiles()
{
    QFETCH(QString, reader);
    QTemporaryDir dir;
    const QString path = dir.filePath("company.sqlite");
    QVERIFY(makeDatabase(path, "wal", "in the file"));
    WritingProcess writer(path);
    QVERIFY(writer.isStarted());
    QVERIFY(QFileInfo(path + "-wal").size() > 0);
    QVERIFY(QFile::exists(path + "-shm"));

    for (const auto &[name, read] : readers) {
        if (reader == name)
            read(path.toStdString());
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(storedPassword(path), std::string("first"));
    QVERIFY(QFileInfo(path + "-wal").size() > 0);
    QVERIFY(QFile::exists(path + "-shm"));

    QVERIFY(writer.finish());
    QCOMPARE(storedPassword(path), std::string("first"));
    QCOMPARE(readTextOfDatabaseFile(path.toStdString(), "select DeptName from Departments"),
             std::optional<std::string>("second"));
    QCOMPARE(folderState(dir.path()).size(), 1);
}

// Nothing can be made there: the readers make nothing, and read a file in
// WAL mode without its log and index too, as its main file then holds every
// commit. Taking the file into use, which needs its log, is refused by name.
void SqliteFileTest::readersInAReadOnlyFolder()
{
    QTemporaryDir dir;
    const QString rollback = dir.filePath("rollback.sqlite");
    const QString wal = dir.filePath("wal.sqlite");
    QVERIFY(makeDatabase(rollback, "delete", "in the file"));
    QVERIFY(makeDatabase(wal, "wal", "in the file"));
    const QStringList before = folderState(dir.path());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    {
        FileModesEnforced asAnyUser;
        if (canOpenForWriting(dir.filePath("new")) || QFile::exists(dir.filePath("new")))
            QSKIP("this process writes into a read-only folder");

        QCOMPARE(storedPassword(rollback), std::string("in the file"));
        QCOMPARE(integrityCheckDatabaseFile(rollback.toStdString()), std::string());
        QCOMPARE(storedPassword(wal), std::string("in the file"));
        QCOMPARE(integrityCheckDatabaseFile(wal.toStdString()), std::string());
        QString refusal;
        try {
            openDatabase(wal.toStdString());
        } catch (const std::runtime_error &e) {
            refusal = QString::fromUtf8(e.what());
        }
        QVERIFY2(refusal.startsWith("The database file \"" + wal + "\" cannot be opened: "), qPrintable(refusal));
        QCOMPARE(folderState(dir.path()), before);
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Another connection commits while the check reads the file and closes
// before it: the check, closing last, folds none of that commit into the
// file it only read. The commit stays in the log, where it is read.
void SqliteFileTest::readerLeavesAnotherCommitInTheLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("company.sqlite");
    QVERIFY(makeDatabase(path, "wal", "in the file"));
    {
        // Enough to check that the other connection is done long before.
        Connection connection = openConnection(path);
        QVERIFY(exec(connection.get(),
                     "create table Filler(x); create index FillerByX on Filler(x); "
                     "insert into Filler select randomblob(200) from (with recursive n(i) as "
                     "(select 1 union all select i + 1 from n where i < 200000) select i from n)"));
    }
    QVERIFY(!QFile::exists(path + "-wal"));
    const QByteArray before = fileBytes(path);

    std::string problem = "<not read>";
    std::thread reader([&problem, file = path.toStdString()] { problem = integrityCheckDatabaseFile(file); });
    // The check has the file open once its log is there.
    for (int waited = 0; waited < 10000 && !QFile::exists(path + "-wal"); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool committed = false;
    {
        Connection writer = openConnection(path);
        committed = exec(writer.get(), "update Admin set Password = 'committed meanwhile' where ID = 1");
    }
    // A writer that closes last folds its log in and removes it.
    const bool checkStillOpen = QFileInfo(path + "-wal").size() > 0;
    reader.join();

    QVERIFY(committed);
    QCOMPARE(problem, std::string());
    if (!checkStillOpen)
        QSKIP("the check ended before the other connection closed");
    QVERIFY(fileBytes(path) == before);
    QVERIFY(QFileInfo(path + "-wal").size() > 0);
    QCOMPARE(storedPassword(path), std::string("committed meanwhile"));
}

// A read of a file that another program may write counts only where the
// file did not change meanwhile: a write during the read has it read again,
// and a file that changes during every read is refused, saying why.
void SqliteFileTest::readWhileTheFileChangesIsTakenAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("company.sqlite");
    QVERIFY(makeDatabase(path, "wal", "in the file"));
    const auto writeMeanwhile = [&path] {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
    };
    int reads = 0;
    whileUnchanged(path.toStdString(), {path.toStdString()}, [&] {
        if (++reads == 1)
            writeMeanwhile();
    });
    QCOMPARE(reads, 2);

    reads = 0;
    try {
        whileUnchanged(path.toStdString(), {path.toStdString()}, [&] {
            ++reads;
            writeMeanwhile();
        });
        QFAIL("a file that kept changing was taken as read");
    } catch (const DatabaseFileError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(path) && e.reason().find("writing") != std::string::npos,
                 e.what());
    }
    QCOMPARE(reads, 3);
}

QTEST_GUILESS_MAIN(SqliteFileTest)
#include "tst_sqlitefile.moc"
