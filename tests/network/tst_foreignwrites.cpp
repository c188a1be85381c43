#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QProcess>

#include "core/hash.h"
#include "network/foreignwritecheck.h"
#include "network/foreignwritewatcher.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "serverfixture.h"
#include "services/datainterfaces.h"
#include "services/employeemanager.h"
#include "stationprocess.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"

// Another program (here the sqlite3 shell) writes the server's database
// file while stations are connected: within a few seconds the stations hold
// what it wrote, told only what changed.

namespace {

const QString MARKER = "Marker";

// Runs the statements in the sqlite3 shell on the file, in one transaction.
bool runShell(const QString &file, const QString &statements)
{
    QProcess shell;
    shell.start("sqlite3", {"-cmd", ".timeout 5000", file, "begin; " + statements + " commit;"});
    return shell.waitForFinished(WAIT_MS) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

// The shell's update of E0100's password to the digest of `password`.
QString passwordUpdate(const std::string &password)
{
    std::string digest;
    if (!hashString(password, textOf("select Salt from Employees where EmployeeID = 'E0100'"), digest))
        return {};
    return QString::fromStdString("update Employees set Password = '" + digest + "' where EmployeeID = 'E0100';");
}

QString askPassword(DriverProcess &station, const QString &password)
{
    const qsizetype from = station.lines.size();
    station.send("password E0100 " + password);
    return station.waitLine("password E0100", from).section(' ', 2);
}

// "TYPE KEY" of a command a station received: the employee's ID, the
// department's name, the bulletin's title (by bulletinTitles for a removed
// one).
QStringList describe(TrackerMessage &message, const std::map<int, QString> &bulletinTitles)
{
    const QString type = QString::number(message.type);
    QStringList out;
    std::int32_t count = 0;
    switch (message.type) {
    case ADD_EMPLOYEE_CMD:
    case EDIT_EMPLOYEE_CMD: {
        Employee employee;
        readEmployee(message, employee);
        out << type + ' ' + QString::fromStdString(employee.EmployeeID);
        break;
    }
    case DELETE_EMPLOYEE_CMD:
    case DELETE_DEPARTMENT_CMD:
        message.readInt32(&count);
        for (std::int32_t i = 0; i < count; ++i) {
            std::string key;
            message.readString(key);
            out << type + ' ' + QString::fromStdString(key);
        }
        break;
    case ADD_DEPARTMENT_CMD: {
        Department department;
        readDepartment(message, department);
        out << type + ' ' + QString::fromStdString(department.DeptName);
        break;
    }
    case ADD_BULLETIN_CMD:
    case EDIT_BULLETIN_CMD: {
        Bulletin bulletin;
        readBulletin(message, bulletin);
        out << type + ' ' + QString::fromStdString(bulletin.Title);
        break;
    }
    case DELETE_BULLETIN_CMD:
        message.readInt32(&count);
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t id = 0;
            message.readInt32(&id);
            const auto title = bulletinTitles.find(id);
            out << type + ' ' + (title != bulletinTitles.end() ? title->second : QString::number(id));
        }
        break;
    default:
        out << type;
    }
    return out;
}

// The employees as the server reads them, while another program renames
// E0100 and names it back: the rename lands after the departments are read
// and is undone right after the employees are, all within one read of the
// company.
class RenamedAndUndoneWhileRead : public EmployeeManager
{
public:
    explicit RenamedAndUndoneWhileRead(QString file)
        : m_file(std::move(file))
    {
    }

    bool armed = false;
    bool renamed = false;
    bool undone = false;

    void getLastEventTypes(std::map<std::string, int> *out) override
    {
        if (armed)
            renamed = runShell(m_file, "update Employees set FirstName = 'Between' where EmployeeID = 'E0100';");
        EmployeeManager::getLastEventTypes(out);
    }

    void getEmployees(int deptId, std::vector<Employee> *out) override
    {
        EmployeeManager::getEmployees(deptId, out);
        if (std::exchange(armed, false))
            undone = runShell(m_file, "update Employees set FirstName = 'Iris' where EmployeeID = 'E0100';");
    }

private:
    QString m_file;
};

// The first names of the employees the commands add or edit, by ID.
std::map<QString, QString> toldFirstNames(const ForeignWriteCheck::Commands &commands)
{
    std::map<QString, QString> names;
    for (const std::unique_ptr<TrackerMessage> &command : commands) {
        if (command->type != ADD_EMPLOYEE_CMD && command->type != EDIT_EMPLOYEE_CMD)
            continue;
        TrackerMessage copy(*command);
        Employee employee;
        readEmployee(copy, employee);
        names[QString::fromStdString(employee.EmployeeID)] = QString::fromStdString(employee.FirstName);
    }
    return names;
}

const QString SHELL_CHECK_IN =
    "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
    "values(datetime('now', '-1 minute'), 0, 'h-shell', 'E0002', 0, 'n', 'd', 1);";

} // namespace

class ForeignWritesTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordChangedElsewhereStopsWorking();
    void writtenAroundBusyTimeReachesStations_data();
    void writtenAroundBusyTimeReachesStations();
    void checkWaitingForTheDatabaseHoldsUpNoStation();
    void startWaitingForTheDatabaseIsNotYetListening();
    void changeUndoneWithinTheReadIsToldAgain();
    void stationsAreToldOnlyWhatChanged_data();
    void stationsAreToldOnlyWhatChanged();
};

// The station checks the password itself, against the digest it was sent.
void ForeignWritesTest::passwordChangedElsewhereStopsWorking()
{
    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    DriverProcess station(DriverProcess::station(running.port()));
    QVERIFY(!station.waitLine("synced").isEmpty());
    QCOMPARE(askPassword(station, "secret1"), QString("ok"));
    QCOMPARE(askPassword(station, "secret2"), QString("wrong"));

    QVERIFY(runShell(pc.db.filePath(), passwordUpdate("secret2")));
    QVERIFY(QTest::qWaitFor([&] { return askPassword(station, "secret1") == "wrong"; }, WAIT_MS));
    QCOMPARE(askPassword(station, "secret2"), QString("ok"));
}

// A backup holds the server busy while its dialog is open and closes the
// sessions; a password changed meanwhile, or just before, still reaches the
// stations once the server is free again.
void ForeignWritesTest::writtenAroundBusyTimeReachesStations_data()
{
    QTest::addColumn<bool>("whileBusy");
    QTest::newRow("while busy") << true;
    QTest::newRow("just before") << false;
}

void ForeignWritesTest::writtenAroundBusyTimeReachesStations()
{
    QFETCH(bool, whileBusy);

    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    DriverProcess station(DriverProcess::station(running.port()));
    QVERIFY(!station.waitLine("synced").isEmpty());
    QCOMPARE(askPassword(station, "secret1"), QString("ok"));

    const QString update = passwordUpdate("secret2");
    if (!whileBusy)
        QVERIFY(runShell(pc.db.filePath(), update));
    setServerBusy(true);
    warmUpConnectionPool();
    closeAllSessions();
    if (whileBusy)
        QVERIFY(runShell(pc.db.filePath(), update));
    // A check passes while the server is busy.
    QTest::qWait(ForeignWriteWatcher::CHECK_INTERVAL_MS + 500);
    setServerBusy(false);

    QVERIFY(QTest::qWaitFor([&] { return askPassword(station, "secret1") == "wrong"; }, WAIT_MS));
    QCOMPARE(askPassword(station, "secret2"), QString("ok"));
}

// While a check waits for the database (here for the program's own write
// lock, as behind a long write), new stations are still taken and answered.
void ForeignWritesTest::checkWaitingForTheDatabaseHoldsUpNoStation()
{
    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    {
        QMutexLocker writing(DatabaseMutex::instance().mutex());
        // The timer's check starts and waits.
        QTest::qWait(ForeignWriteWatcher::CHECK_INTERVAL_MS + 500);
        Station station(running.port());
        QVERIFY(station.waitConnected());
        station.send(request(GET_SERVER_TIME_REQUEST, 1));
        const TrackerMessage *reply = station.waitForReply(1);
        QVERIFY(reply != nullptr);
        QCOMPARE(reply->type, int(GET_SERVER_TIME_ACK));
    }
}

// The start reads the company the stations are told by; while it waits for
// the program's own write lock the server does not count as listening yet.
void ForeignWritesTest::startWaitingForTheDatabaseIsNotYetListening()
{
    ServerPc pc;
    RunningServer running;
    {
        QMutexLocker writing(DatabaseMutex::instance().mutex());
        running.thread.start();
        QTest::qWait(500);
        QVERIFY(!running.thread.isListening());
    }
    QVERIFY(QTest::qWaitFor([&] { return running.thread.isListening(); }, WAIT_MS));
}

// A change another program makes and undoes while the check reads the
// company reaches the stations in between; the stations are then told the
// stored value at the next write, although the digest before and after the
// read is the same.
void ForeignWritesTest::changeUndoneWithinTheReadIsToldAgain()
{
    ServerPc pc;
    auto *reading = new RenamedAndUndoneWhileRead(pc.db.filePath());
    employeeDB.reset(reading);
    ForeignWriteCheck check;
    QVERIFY(check.takeStoredCompany());

    QVERIFY(runShell(pc.db.filePath(), "update Employees set FirstName = 'Other' where EmployeeID = 'E0001';"));
    reading->armed = true;
    const std::map<QString, QString> first = toldFirstNames(check.run());
    QVERIFY(reading->renamed && reading->undone);
    QCOMPARE(first, (std::map<QString, QString>{{"E0001", "Other"}, {"E0100", "Between"}}));

    QVERIFY(runShell(pc.db.filePath(), SHELL_CHECK_IN));
    const std::map<QString, QString> second = toldFirstNames(check.run());
    QCOMPARE(second, (std::map<QString, QString>{{"E0100", "Iris"}}));
}

void ForeignWritesTest::stationsAreToldOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("name and password digest")
        << "update Employees set FirstName = 'Renamed', Password = 'x' where EmployeeID = 'E0100';"
        << QStringList{"9 E0100"};
    QTest::newRow("photo") << "update Avatars set Data = x'0011223344' where EmployeeID = 'E0100';"
                           << QStringList{"9 E0100"};
    QTest::newRow("employee added")
        << "insert into Employees(EmployeeID, FirstName, LastName, Password, Birthday, StartedDay, IsActive, "
           "HomePhone, CellPhone, EmergencyPhone, Email, Address, DeptID, Salt, UsePassw, IsWorking) "
           "select 'E0300', 'Out', 'Side', Password, Birthday, StartedDay, IsActive, HomePhone, CellPhone, "
           "EmergencyPhone, Email, Address, DeptID, Salt, UsePassw, 0 from Employees where EmployeeID = 'E0001';"
        << QStringList{"8 E0300"};
    QTest::newRow("employee removed") << "delete from Employees where EmployeeID = 'E0003';"
                                      << QStringList{"10 E0003"};
    QTest::newRow("department added") << "insert into Departments(DeptName, Description) values('Outside', '');"
                                      << QStringList{"17 Outside"};
    // Removed at the stations under the old name, added under the new one,
    // and its employees told again: the removal took them out of it there.
    QTest::newRow("department renamed")
        << "update Departments set DeptName = 'Renamed' where ID = (select DeptID from Employees where "
           "EmployeeID = 'E0001');"
        << QStringList{"19 <old name>", "17 Renamed", "9 <members>"};
    QTest::newRow("bulletin for everybody edited") << "update Bulletins set Content = 'new' where Title = 'For all';"
                                                   << QStringList{"28 For all"};
    QTest::newRow("bulletin for everybody removed") << "delete from Bulletins where Title = 'For all';"
                                                    << QStringList{"29 For all"};
    QTest::newRow("bulletin for a department edited")
        << "update Bulletins set Content = 'new' where Title = 'For a department';" << QStringList{};
    QTest::newRow("a check-in only")
        << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
           "values(datetime('now', '-1 minute'), 0, 'h-shell', 'E0002', 0, 'n', 'd', 1);"
        << QStringList{};
    QTest::newRow("a check-in with the IsWorking it sets")
        << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
           "values(datetime('now', '-1 minute'), 0, 'h-shell', 'E0002', 0, 'n', 'd', 1); "
           "update Employees set IsWorking = 1 - IsWorking where EmployeeID = 'E0002';"
        << QStringList{};
    QTest::newRow("photo overwritten with one of the same length")
        << "update Avatars set Data = randomblob(length(Data)) where EmployeeID = 'E0100';"
        << QStringList{"9 E0100"};
    QTest::newRow("the server's own write only") << "own" << QStringList{};
}

void ForeignWritesTest::stationsAreToldOnlyWhatChanged()
{
    QFETCH(QString, statements);
    QFETCH(QStringList, told);

    ServerPc pc;
    ServerPc::addBulletin(MARKER.toStdString(), AllTarget, 0);
    const std::map<int, QString> bulletinTitles{
        {intOf("select ID from Bulletins where Title = 'For all'"), "For all"}};
    const int departmentId = ServerPc::departmentIdOf("E0001");
    const QString oldName = QString::fromStdString(
        textOf("select DeptName from Departments where ID = " + std::to_string(departmentId)));
    QStringList expected;
    for (const QString &entry : std::as_const(told)) {
        if (entry == "19 <old name>") {
            expected << "19 " + oldName;
        } else if (entry == "9 <members>") {
            soci::session sql(getConnectionPool());
            soci::rowset<std::string> members = (sql.prepare << "select EmployeeID from Employees where DeptID = :d",
                                                 soci::use(departmentId));
            for (const std::string &member : members)
                expected << "9 " + QString::fromStdString(member);
        } else {
            expected << entry;
        }
    }
    expected << "28 " + MARKER;

    RunningServer running;
    QVERIFY(running.start());
    Station station(running.port());
    QVERIFY(station.waitConnected());
    station.send(request(GET_DB_REQUEST, 1));
    QVERIFY(station.waitForReply(1));
    const size_t afterReply = station.messages.size();

    QString marker = "update Bulletins set Content = 'marked' where Title = '" + MARKER + "';";
    if (statements == "own") {
        // A check-in the server stores itself.
        execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
                "IsActive) values(datetime('now', '-1 minute'), 0, 'h-own', 'E0002', 0, 'n', 'd', 1)");
        statements.clear();
    }
    QVERIFY(runShell(pc.db.filePath(), statements + ' ' + marker));

    QStringList received;
    const auto markerArrived = [&] {
        received.clear();
        for (size_t i = afterReply; i < station.messages.size(); ++i) {
            TrackerMessage copy(*station.messages[i]);
            received << describe(copy, bulletinTitles);
        }
        return received.size() >= expected.size() && received.contains("28 " + MARKER);
    };
    QVERIFY2(QTest::qWaitFor(markerArrived, WAIT_MS), qPrintable(received.join(", ")));
    for (size_t i = afterReply; i < station.messages.size(); ++i)
        QCOMPARE(int(station.messages[i]->broadcast), 1);
    received.sort();
    expected.sort();
    QCOMPARE(received, expected);
}

QTEST_GUILESS_MAIN(ForeignWritesTest)
#include "tst_foreignwrites.moc"
