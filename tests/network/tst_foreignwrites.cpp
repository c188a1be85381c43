#include <QTest>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QElapsedTimer>
#include <QProcess>

#include "core/hash.h"
#include "core/queuedcall.h"
#include "countingloads.h"
#include "network/foreignwritecheck.h"
#include "network/employeewirecache.h"
#include "network/foreignwritewatcher.h"
#include "network/messagevector.h"
#include "network/qmythread.h"
#include "network/recordbodies.h"
#include "serverfixture.h"
#include "services/datainterfaces.h"
#include "services/employeemanager.h"
#include "services/servicerecordloads.h"
#include "sqliteshell.h"
#include "stationprocess.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"

// Another program (here the sqlite3 shell) writes the server's database
// file while stations are connected: within a few seconds the stations hold
// what it wrote, told only what changed.

namespace {

const QString MARKER = "Marker";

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
    case ADD_ATTENDANCE_CMD:
    case EDIT_ATTENDANCE_CMD:
    case DELETE_ATTENDANCE_CMD: {
        std::string employeeId;
        message.readString(employeeId);
        out << type + ' ' + QString::fromStdString(employeeId);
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

// Another program's check-in of E0002 with an event of its own.
QString shellCheckIn(int round)
{
    return "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
           "IsActive) values(datetime('now', '-1 minute'), "
        + QString::number(round % 2) + ", 'h-shell-" + QString::number(round)
        + "', 'E0002', 0, 'n', 'd', 1);";
}

// The commands a station received from index `from` on, described.
QStringList receivedSince(Station &station, size_t from, const std::map<int, QString> &bulletinTitles = {})
{
    QStringList received;
    for (size_t i = from; i < station.messages.size(); ++i) {
        TrackerMessage copy(*station.messages[i]);
        received << describe(copy, bulletinTitles);
    }
    return received;
}

// A station connected to the server with the company received.
bool syncStation(Station &station)
{
    if (!station.waitConnected())
        return false;
    station.send(request(GET_DB_REQUEST, 1));
    return station.waitForReply(1) != nullptr;
}

// Lets the timer's check pass at least once.
void waitForACheck()
{
    QTest::qWait(ForeignWriteWatcher::CHECK_INTERVAL_MS + 700);
}

// Two servers on one file, a station process at each: this process's
// server, its stations' check-ins told to every station, and a second
// server process.
struct TwoServers
{
    bool start(const QString &file)
    {
        if (!first.start())
            return false;
        second = std::make_unique<DriverProcess>(QStringList{"server", file});
        const QString secondPort = second->waitLine("port").section(' ', 1);
        if (secondPort.isEmpty())
            return false;
        atFirst = std::make_unique<DriverProcess>(DriverProcess::station(first.port()));
        atSecond = std::make_unique<DriverProcess>(DriverProcess::station(secondPort.toUShort()));
        return !atFirst->waitLine("synced").isEmpty() && !atSecond->waitLine("synced").isEmpty();
    }

    RunningServer first;
    std::unique_ptr<DriverProcess> second;
    std::unique_ptr<DriverProcess> atFirst;
    std::unique_ptr<DriverProcess> atSecond;
};

// The employee's IsWorking as the station holds it.
QString stationState(DriverProcess &station, const QString &employeeId)
{
    const qsizetype from = station.lines.size();
    station.send("state " + employeeId);
    return station.waitLine("state " + employeeId, from).section(' ', 2);
}

// The station's answer to a check-in command: "ack TYPE ID ..." or
// "refused CODE"; empty when none came.
QString stationCheckIn(DriverProcess &station, const QString &command)
{
    const qsizetype from = station.lines.size();
    station.send(command);
    QString answer;
    QTest::qWaitFor([&] {
        for (qsizetype i = from; i < station.lines.size() && answer.isEmpty(); ++i) {
            if (station.lines.at(i).startsWith("ack ") || station.lines.at(i).startsWith("refused"))
                answer = station.lines.at(i);
        }
        return !answer.isEmpty();
    }, WAIT_MS);
    return answer;
}

// describe, with the event type of the state commands (15, 20, 21).
QStringList describeWithState(const TrackerMessage &message)
{
    TrackerMessage copy(message);
    if (copy.type != ADD_ATTENDANCE_CMD && copy.type != EDIT_ATTENDANCE_CMD && copy.type != DELETE_ATTENDANCE_CMD)
        return describe(copy, {});
    std::string employeeId;
    std::int32_t eventType = -1;
    copy.readString(employeeId);
    copy.readInt32(&eventType);
    return {QString::number(copy.type) + ' ' + QString::fromStdString(employeeId) + ' ' + QString::number(eventType)};
}

QStringList receivedWithStates(Station &station, size_t from, const std::map<int, QString> &bulletinTitles)
{
    QStringList received;
    for (size_t i = from; i < station.messages.size(); ++i) {
        TrackerMessage copy(*station.messages[i]);
        // A removed bulletin by its title.
        received << (copy.type == DELETE_BULLETIN_CMD ? describe(copy, bulletinTitles) : describeWithState(copy));
    }
    return received;
}

// An event of employeeId stored by `who` (the server's own pool or the
// sqlite3 shell), minutesAgo minutes before now.
QString eventInsert(const std::string &employeeId, int eventType, int minutesAgo, const QString &hash)
{
    return "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
           "values(datetime('now', '-" + QString::number(minutesAgo) + " minutes'), " + QString::number(eventType)
        + ", '" + hash + "', '" + QString::fromStdString(employeeId) + "', 0, 'n', 'd', 1);";
}

// The employees as the server reads them; while armed, a reading made
// anywhere but on a connection's thread (the server's start and its checks)
// fails as when another program holds the file.
class UnreadableOutsideConnections : public EmployeeManager
{
public:
    std::atomic<bool> armed{true};

    void getLastEventTypes(std::map<std::string, int> *out) override
    {
        if (armed && dynamic_cast<QMyThread *>(QThread::currentThread()) == nullptr)
            throw RetExcept(VKR_DB_OPEN_FAILED);
        EmployeeManager::getLastEventTypes(out);
    }
};

// The employees as the server reads them; once armed, the next check's
// reading (on the check's own thread) waits at its start until released,
// as a check of a large company takes a while.
class HeldCheck : public EmployeeManager
{
public:
    explicit HeldCheck(const QThread *serverThread)
        : m_serverThread(serverThread)
    {
    }

    std::atomic<bool> armed{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};

    void getLastEventTypes(std::map<std::string, int> *out) override
    {
        const QThread *thread = QThread::currentThread();
        const bool checkThread = dynamic_cast<const QMyThread *>(thread) == nullptr && thread != m_serverThread
            && thread != QCoreApplication::instance()->thread();
        if (checkThread && armed.exchange(false)) {
            entered = true;
            QElapsedTimer waited;
            waited.start();
            while (!released && waited.elapsed() < 3 * WAIT_MS)
                QThread::msleep(5);
        }
        EmployeeManager::getLastEventTypes(out);
    }

private:
    const QThread *m_serverThread;
};

// The type of the employee's next event, the other of its last.
int nextEventType(const std::string &employeeId)
{
    std::map<std::string, int> states;
    employeeDB->getLastEventTypes(&states);
    return states[employeeId] == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
}

QStringList describeAll(const ForeignWriteCheck::Commands &commands)
{
    QStringList described;
    for (const std::unique_ptr<TrackerMessage> &command : commands)
        described << describeWithState(*command);
    return described;
}

// Counts the photos read while it lives.
class CountedPhotoLoads
{
public:
    CountedPhotoLoads() { setRecordLoads(&counting); }
    ~CountedPhotoLoads() { setRecordLoads(&ServiceRecordLoads::instance()); }

    CountingLoads counting;
};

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
    void changeMadeAndUndoneWithinTheReadIsNotHalfTold();
    void stationsAreToldOnlyWhatChanged_data();
    void stationsAreToldOnlyWhatChanged();
    void ownChangeUndoneElsewhereIsTold_data();
    void ownChangeUndoneElsewhereIsTold();
    void checkInAtAnotherServerReachesStations();
    void reconnectingStationsShareOneEncoding_data();
    void reconnectingStationsShareOneEncoding();
    void ownEditIsSentOnce();
    void ownEditBesideAnotherWriterIsNotToldAgain();
    void ownTellingBesideAnotherWriterIsKept_data();
    void ownTellingBesideAnotherWriterIsKept();
    void checkInDeletedRightAfterItsAckIsTold();
    void checkOutAtAnotherServerRightAfterIsTold();
    void readingNeverOvertakesWhatTheServerSentAfter();
    void refusedWriteHidesNoOtherWrite();
    void failedFirstReadingStillTellsLaterWrites();
    void changeDroppedForAnOwnSendIsToldLater_data();
    void changeDroppedForAnOwnSendIsToldLater();
    void passwordChangedDuringOwnCheckInsReachesStations();
    void companyPushNeverOvertakesAnOwnSend();
    void ownEditTellsTheStateOfTheEvents_data();
    void ownEditTellsTheStateOfTheEvents();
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

// The check reads the company in one state of the file: a change another
// program makes and undoes while it reads reaches the stations neither
// half-way nor afterwards, and what was read is what they are told.
void ForeignWritesTest::changeMadeAndUndoneWithinTheReadIsNotHalfTold()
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
    QCOMPARE(first, (std::map<QString, QString>{{"E0001", "Other"}}));

    QVERIFY(runShell(pc.db.filePath(), SHELL_CHECK_IN));
    QCOMPARE(toldFirstNames(check.run()), (std::map<QString, QString>{}));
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
    // As after the server's own check-in.
    QTest::newRow("a check-in only")
        << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
           "values(datetime('now', '-1 minute'), 0, 'h-shell', 'E0002', 0, 'n', 'd', 1);"
        << QStringList{"15 E0002"};
    QTest::newRow("a check-in with the IsWorking it sets")
        << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
           "values(datetime('now', '-1 minute'), 0, 'h-shell', 'E0002', 0, 'n', 'd', 1); "
           "update Employees set IsWorking = 1 - IsWorking where EmployeeID = 'E0002';"
        << QStringList{"15 E0002"};
    QTest::newRow("the last event deleted")
        << "delete from Events where ID = (select ID from Events where EmployeeID = 'E0002' "
           "order by EventTime desc limit 1);"
        << QStringList{"20 E0002"};
    QTest::newRow("an event edited without changing the state")
        << "update Events set IsEdited = 1 where ID = (select ID from Events where EmployeeID = 'E0002' "
           "order by EventTime desc limit 1);"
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
        // A check-in the server stores itself, followed by a check.
        execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
                "IsActive) values(datetime('now', '-1 minute'), 0, 'h-own', 'E0002', 0, 'n', 'd', 1)");
        statements.clear();
        waitForACheck();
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

// A change the server made itself and another program then undid reaches
// the stations like any other change.
void ForeignWritesTest::ownChangeUndoneElsewhereIsTold_data()
{
    QTest::addColumn<QString>("ownChange");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("toldByServer");
    QTest::addColumn<QString>("toldAfterUndo");

    QTest::newRow("bulletin added, its row deleted")
        << "add" << "delete from Bulletins where Title = 'Own';" << "27 Own" << "29 Own";
    QTest::newRow("bulletin renamed, the old title set back")
        << "rename" << "update Bulletins set Title = 'For all' where Title = 'Own';" << "28 Own"
        << "28 For all";
}

void ForeignWritesTest::ownChangeUndoneElsewhereIsTold()
{
    QFETCH(QString, ownChange);
    QFETCH(QString, undo);
    QFETCH(QString, toldByServer);
    QFETCH(QString, toldAfterUndo);

    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    Station station(running.port());
    QVERIFY(syncStation(station));
    const size_t afterReply = station.messages.size();

    TrackerServer *server = running.server();
    int bulletinId = 0;
    if (ownChange == "add") {
        bulletinId = ServerPc::addBulletin("Own", AllTarget, 0);
        queueCall(server, [server, bulletinId] { server->slotAddBulletinForAll(bulletinId); });
    } else {
        bulletinId = intOf("select ID from Bulletins where Title = 'For all'");
        execSql("update Bulletins set Title = 'Own' where ID = " + std::to_string(bulletinId));
        queueCall(server, [server, bulletinId] { server->slotEditBulletinForAll(bulletinId); });
    }
    const std::map<int, QString> titles{{bulletinId, "Own"}};
    QVERIFY(QTest::qWaitFor([&] { return receivedSince(station, afterReply, titles) == QStringList{toldByServer}; },
                            WAIT_MS));
    waitForACheck();
    QCOMPARE(receivedSince(station, afterReply, titles), QStringList{toldByServer});

    QVERIFY(runShell(pc.db.filePath(), undo));
    const QStringList expected{toldByServer, toldAfterUndo};
    QStringList received;
    QVERIFY2(QTest::qWaitFor([&] { return (received = receivedSince(station, afterReply, titles)) == expected; },
                             WAIT_MS),
             qPrintable(received.join(", ")));
}

// Two servers on one file, a station at each: a check-in at one server's
// station, and its event deleted afterwards in the shell, reach the other
// server's station, which then takes the next check-in of the employee.
void ForeignWritesTest::checkInAtAnotherServerReachesStations()
{
    ServerPc pc;
    TwoServers servers;
    QVERIFY(servers.start(pc.db.filePath()));
    DriverProcess &atFirst = *servers.atFirst;
    DriverProcess &atSecond = *servers.atSecond;

    QCOMPARE(stationState(atFirst, "E0003"), QString("0"));
    QVERIFY(stationCheckIn(atSecond, "checkin E0003 0").startsWith("ack 0 E0003"));
    QVERIFY(QTest::qWaitFor([&] { return stationState(atFirst, "E0003") == "1"; }, WAIT_MS));

    QVERIFY(runShell(pc.db.filePath(), "delete from Events where Hash = (select Hash from Events where "
                                       "EmployeeID = 'E0003' order by EventTime desc limit 1);"));
    QVERIFY(QTest::qWaitFor([&] { return stationState(atFirst, "E0003") == "0"; }, WAIT_MS));
    QVERIFY(stationCheckIn(atFirst, "checkin E0003").startsWith("ack 0 E0003"));
}

// Stations reconnecting while another program checks in are answered from
// one encoding of the company: only an employee another program changed is
// read and encoded again.
void ForeignWritesTest::reconnectingStationsShareOneEncoding_data()
{
    QTest::addColumn<QString>("alsoWritten");
    QTest::addColumn<int>("photosRead");

    QTest::newRow("check-ins only") << QString() << 0;
    QTest::newRow("and a rename") << "update Employees set FirstName = 'Renamed' where EmployeeID = 'E0100';" << 1;
}

void ForeignWritesTest::reconnectingStationsShareOneEncoding()
{
    QFETCH(QString, alsoWritten);
    QFETCH(int, photosRead);

    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    {
        Station first(running.port());
        QVERIFY(syncStation(first));
    }
    CountedPhotoLoads loads;
    for (int round = 0; round < 4; ++round) {
        QVERIFY(runShell(pc.db.filePath(), shellCheckIn(round) + (round == 1 ? alsoWritten : QString())));
        // A check passes between some of them.
        if (round % 2 == 1)
            waitForACheck();
        Station station(running.port());
        QVERIFY(syncStation(station));
    }
    QCOMPARE(loads.counting.avatarLoads.load(), photosRead);
}

// The server's own edit reaches each station once: the edit handler's
// storing of the record again is no other program's write.
void ForeignWritesTest::ownEditIsSentOnce()
{
    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    Station station(running.port());
    QVERIFY(syncStation(station));
    const size_t afterReply = station.messages.size();

    Employee employee;
    employeeDB->getEmployee("E0100", &employee);
    employee.IsActive = 0;
    employeeDB->updateEmployee(&employee, 1);
    TrackerServer *server = running.server();
    queueCall(server, [server] { server->slotEditEmployee("E0100"); });
    QVERIFY(QTest::qWaitFor([&] { return !receivedSince(station, afterReply).isEmpty(); }, WAIT_MS));
    waitForACheck();
    waitForACheck();
    QCOMPARE(receivedSince(station, afterReply), QStringList{"9 E0100"});
}

// The server's own edit and another program's check-in between two checks:
// the check tells the check-in and leaves the edit, which the server told
// the stations itself, unless another program changed the employee since.
void ForeignWritesTest::ownEditBesideAnotherWriterIsNotToldAgain()
{
    ServerPc pc;
    ForeignWriteCheck check;
    QVERIFY(check.takeStoredCompany());

    Employee employee;
    employeeDB->getEmployee("E0100", &employee);
    employee.IsActive = 0;
    employeeDB->updateEmployee(&employee, 1);
    // What the server does as it tells the stations.
    EmployeeWireCache::instance().forgetEmployee("E0100");
    QVERIFY(runShell(pc.db.filePath(), shellCheckIn(0)));
    ForeignWriteCheck::Commands commands = check.run();
    QCOMPARE(toldFirstNames(commands), (std::map<QString, QString>{}));
    QCOMPARE(commands.size(), size_t(1));
    QCOMPARE(commands.front()->type, int(ADD_ATTENDANCE_CMD));

    employee.IsActive = 1;
    employeeDB->updateEmployee(&employee, 1);
    EmployeeWireCache::instance().forgetEmployee("E0100");
    QVERIFY(runShell(pc.db.filePath(), "update Employees set FirstName = 'Outside' where EmployeeID = 'E0100';"));
    QCOMPARE(toldFirstNames(check.run()), (std::map<QString, QString>{{"E0100", "Outside"}}));
}

// The server tells the stations of its own change, and another program
// writes before the next check, several times in a row: the stations end
// with what the file holds, each message once.
void ForeignWritesTest::ownTellingBesideAnotherWriterIsKept_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("own check-in, its event deleted elsewhere") << "deleted";
    QTest::newRow("own check-in, the check-out stored by another server") << "checked out";
    QTest::newRow("own check-in beside another program's check-in") << "beside";
    QTest::newRow("own bulletin for everybody, deleted elsewhere") << "bulletin";
}

void ForeignWritesTest::ownTellingBesideAnotherWriterIsKept()
{
    QFETCH(QString, scenario);

    ServerPc pc;
    ServerPc::addBulletin(MARKER.toStdString(), AllTarget, 0);
    std::map<std::string, int> states;
    employeeDB->getLastEventTypes(&states);
    RunningServer running;
    QVERIFY(running.start());
    Station station(running.port());
    QVERIFY(syncStation(station));
    const size_t afterReply = station.messages.size();
    TrackerServer *server = running.server();

    QStringList expected;
    const std::map<int, QString> titles;
    for (int round = 0; round < 3; ++round) {
        // No check runs from here until the other program has written:
        // both land within one check interval.
        setServerBusy(true);
        QTest::qWait(300);
        const size_t beforeOwn = station.messages.size();
        const QString r = QString::number(round);
        if (scenario == "bulletin") {
            // Its ID comes again in the next round: the removal is told by ID.
            const QString title = "Own " + r;
            const int id = ServerPc::addBulletin(title.toStdString(), AllTarget, 0);
            inServerThread(server, [server, id] { server->slotAddBulletinForAll(id); });
            QVERIFY(QTest::qWaitFor([&] { return station.messages.size() > beforeOwn; }, WAIT_MS));
            QVERIFY(runShell(pc.db.filePath(), "delete from Bulletins where ID = " + QString::number(id) + ';'));
            expected << "27 " + title << "29 " + QString::number(id);
        } else {
            const int own = states["E0003"] == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
            const int other = own == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
            execSql(eventInsert("E0003", own, 30 - 3 * round, "h-own-" + r).toStdString());
            inServerThread(server, [server, own] { server->slotAddAttendaceEvent("E0003", VKR_EVENT_TYPE(own)); });
            QVERIFY(QTest::qWaitFor([&] { return station.messages.size() > beforeOwn; }, WAIT_MS));
            expected << "15 E0003 " + QString::number(own);
            if (scenario == "deleted") {
                QVERIFY(runShell(pc.db.filePath(), "delete from Events where Hash = 'h-own-" + r + "';"));
                expected << "20 E0003 " + QString::number(other);
            } else if (scenario == "checked out") {
                QVERIFY(runShell(pc.db.filePath(), eventInsert("E0003", other, 29 - 3 * round, "h-other-" + r)));
                expected << "15 E0003 " + QString::number(other);
                states["E0003"] = other;
            } else {
                const int second = states["E0002"] == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
                QVERIFY(runShell(pc.db.filePath(), eventInsert("E0002", second, 30 - 3 * round, "h-other-" + r)));
                expected << "15 E0002 " + QString::number(second);
                states["E0002"] = second;
                states["E0003"] = own;
            }
        }
        setServerBusy(false);
        QStringList received;
        QVERIFY2(QTest::qWaitFor([&] { return (received = receivedWithStates(station, afterReply, titles)).size()
                                                  >= expected.size(); },
                                 WAIT_MS),
                 qPrintable(received.join(", ")));
    }
    // Nothing more comes: the server's own messages are not told again.
    waitForACheck();
    QCOMPARE(receivedWithStates(station, afterReply, titles), expected);
}

// A station's check-in whose event another program deletes right after
// the acknowledgement, several times in a row: the station is told, and
// takes the employee's next check-in instead of refusing it.
void ForeignWritesTest::checkInDeletedRightAfterItsAckIsTold()
{
    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    DriverProcess station(DriverProcess::station(running.port()));
    QVERIFY(!station.waitLine("synced").isEmpty());
    for (int round = 0; round < 3; ++round) {
        const QString before = stationState(station, "E0003");
        const QString answer = stationCheckIn(station, "checkin E0003");
        QVERIFY2(answer.startsWith("ack ") && answer.section(' ', 2, 2) == "E0003", qPrintable(answer));
        QVERIFY(runShell(pc.db.filePath(), "delete from Events where ID = (select max(ID) from Events where "
                                           "EmployeeID = 'E0003');"));
        QVERIFY2(QTest::qWaitFor([&] { return stationState(station, "E0003") == before; }, WAIT_MS),
                 qPrintable("round " + QString::number(round)));
    }
}

// Two servers on one file: an employee checks in at a station of the first
// and checks out at a station of the second right after, several times in a
// row: the first server's station is told each time and takes the next
// check-in.
void ForeignWritesTest::checkOutAtAnotherServerRightAfterIsTold()
{
    ServerPc pc;
    TwoServers servers;
    QVERIFY(servers.start(pc.db.filePath()));
    DriverProcess &atFirst = *servers.atFirst;
    DriverProcess &atSecond = *servers.atSecond;
    QCOMPARE(stationState(atFirst, "E0003"), QString("0"));
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(stationCheckIn(atFirst, "checkin E0003").section(' ', 0, 2), QString("ack 0 E0003"));
        // The first server checks nothing until the second has stored the
        // check-out, a second later as two events of one employee must be.
        setServerBusy(true);
        QTest::qWait(1100);
        QCOMPARE(stationCheckIn(atSecond, "checkin E0003 1").section(' ', 0, 2), QString("ack 1 E0003"));
        QElapsedTimer sinceCheckOut;
        sinceCheckOut.start();
        setServerBusy(false);
        QVERIFY2(QTest::qWaitFor([&] { return stationState(atFirst, "E0003") == "0"; }, WAIT_MS),
                 qPrintable("round " + QString::number(round)));
        QTest::qWait(int(std::max<qint64>(0, 1100 - sinceCheckOut.elapsed())));
    }
}

// A check's reading and a check-in the server tells the stations of while
// it reads: the state read, which may be older, is not sent after the
// server's, and the next check compares it with the file again.
void ForeignWritesTest::readingNeverOvertakesWhatTheServerSentAfter()
{
    ServerPc pc;
    ForeignWriteCheck check;
    QVERIFY(check.takeStoredCompany());
    std::map<std::string, int> states;
    employeeDB->getLastEventTypes(&states);
    const int other = states["E0002"] == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;

    // Another program checks E0002 in; the check reads it, and before its
    // commands are sent the server stores and tells E0002's next check-in.
    QVERIFY(runShell(pc.db.filePath(), eventInsert("E0002", other, 10, "h-other")));
    ForeignWriteCheck::Commands found = check.run();
    QCOMPARE(found.size(), size_t(1));
    execSql(eventInsert("E0002", states["E0002"], 9, "h-own").toStdString());
    QVERIFY(check.settle(std::move(found), {stateCommand("E0002", states["E0002"])}).empty());
    // The file holds what the server told: nothing more.
    QVERIFY(check.run().empty());

    // The server told a state the file no longer holds once read (another
    // program deleted the event before the reading): told at the next check.
    QVERIFY(runShell(pc.db.filePath(), "delete from Events where Hash = 'h-own';"));
    found = check.run();
    QCOMPARE(found.size(), size_t(1));
    QVERIFY(check.settle(std::move(found), {stateCommand("E0002", states["E0002"])}).empty());
    found = check.run();
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(describeWithState(*found.front()), QStringList{"20 E0002 " + QString::number(other)});
}

// The program's own commit that writes no row (an employee without events
// saved), a check, then a check-in refused at the server PC (its write
// transaction rolled back on the same thread): another program's rename
// after that still reaches the stations.
void ForeignWritesTest::refusedWriteHidesNoOtherWrite()
{
    ServerPc pc;
    RunningServer running;
    QVERIFY(running.start());
    Station station(running.port());
    QVERIFY(syncStation(station));
    const size_t afterReply = station.messages.size();

    QCOMPARE(intOf("select count(*) from Events where EmployeeID = 'E0100'"), 0);
    // The employee editor's save of an employee without events, last.
    Employee employee;
    employeeDB->getEmployee("E0100", &employee);
    employeeDB->updateEmployee(&employee, 1);
    eventDB->updateEmployeeInEvents("E0100", "Iris Holder", "", 1);
    waitForACheck();
    std::map<std::string, int> states;
    employeeDB->getLastEventTypes(&states);
    AttendanceEvent refused;
    refused.EmployeeID = "E0002";
    refused.EventType = states["E0002"]; // the type of its last event again
    refused.EventTime = currentLocalTm();
    QVERIFY_THROWS_EXCEPTION(RetExcept, eventDB->addEventCheckingLast(&refused));
    QVERIFY(runShell(pc.db.filePath(), "update Employees set FirstName = 'Outside' where EmployeeID = 'E0100';"));
    QVERIFY(QTest::qWaitFor([&] { return receivedSince(station, afterReply).contains("9 E0100"); }, WAIT_MS));
}

// The server's first reading of the company fails; stations are answered
// from the file meanwhile and another program writes: once a reading
// succeeds, what it wrote reaches them.
void ForeignWritesTest::failedFirstReadingStillTellsLaterWrites()
{
    ServerPc pc;
    auto *reading = new UnreadableOutsideConnections;
    employeeDB.reset(reading);
    RunningServer running;
    QVERIFY(running.start());
    DriverProcess station(DriverProcess::station(running.port()));
    QVERIFY(!station.waitLine("synced").isEmpty());
    QCOMPARE(askPassword(station, "secret1"), QString("ok"));

    QVERIFY(runShell(pc.db.filePath(), passwordUpdate("secret2")));
    // Checks fail meanwhile.
    waitForACheck();
    reading->armed = false;
    QVERIFY(QTest::qWaitFor([&] { return askPassword(station, "secret1") == "wrong"; }, WAIT_MS));
    QCOMPARE(askPassword(station, "secret2"), QString("ok"));
}

// Another program changes an employee; the check reads it while the server
// tells the stations of the employee's own check-in: the change is held
// back, not taken as told, and the next check tells it.
void ForeignWritesTest::changeDroppedForAnOwnSendIsToldLater_data()
{
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QString>("toldLater");
    QTest::newRow("renamed") << "update Employees set FirstName = 'Outside' where EmployeeID = 'E0002';"
                             << "9 E0002";
    QTest::newRow("password changed")
        << "update Employees set Password = 'elsewhere', UsePassw = 1 where EmployeeID = 'E0002';" << "9 E0002";
    QTest::newRow("removed") << "delete from Employees where EmployeeID = 'E0002';" << "10 E0002";
}

void ForeignWritesTest::changeDroppedForAnOwnSendIsToldLater()
{
    QFETCH(QString, statements);
    QFETCH(QString, toldLater);

    ServerPc pc;
    ForeignWriteCheck check;
    QVERIFY(check.takeStoredCompany());
    const int own = nextEventType("E0002");

    QVERIFY(runShell(pc.db.filePath(), statements));
    ForeignWriteCheck::Commands found = check.run();
    QVERIFY2(describeAll(found).contains(toldLater), qPrintable(describeAll(found).join(", ")));
    execSql(eventInsert("E0002", own, 1, "h-own").toStdString());
    QCOMPARE(describeAll(check.settle(std::move(found), {stateCommand("E0002", own)})), QStringList());

    found = check.run();
    QVERIFY2(describeAll(found).contains(toldLater), qPrintable(describeAll(found).join(", ")));
    if (toldLater.startsWith("9 "))
        QCOMPARE(toldFirstNames(found).size(), size_t(1));
    // Told once.
    QVERIFY(describeAll(check.settle(std::move(found), {})).contains(toldLater));
    QCOMPARE(describeAll(check.run()), QStringList());
}

// A real station and the server's own check-ins of an employee while a
// check reads the company, right after another program changed the
// employee's password: the old password stops working at the station.
void ForeignWritesTest::passwordChangedDuringOwnCheckInsReachesStations()
{
    ServerPc pc;
    RunningServer running;
    auto *held = new HeldCheck(&running.thread);
    employeeDB.reset(held);
    QVERIFY(running.start());
    DriverProcess station(DriverProcess::station(running.port()));
    QVERIFY(!station.waitLine("synced").isEmpty());
    QCOMPARE(askPassword(station, "secret1"), QString("ok"));

    held->armed = true;
    QVERIFY(runShell(pc.db.filePath(), passwordUpdate("secret2")));
    QVERIFY(QTest::qWaitFor([&] { return held->entered.load(); }, WAIT_MS));
    const QString answer = stationCheckIn(station, "checkin E0100");
    QVERIFY2(answer.startsWith("ack ") && answer.section(' ', 2, 2) == "E0100", qPrintable(answer));
    // The check-in's command is handed to the server's thread before the
    // acknowledgement goes out: told once this call is through.
    TrackerServer *server = running.server();
    inServerThread(server, [] {});
    held->released = true;

    QVERIFY(QTest::qWaitFor([&] { return askPassword(station, "secret1") == "wrong"; }, WAIT_MS));
    QCOMPARE(askPassword(station, "secret2"), QString("ok"));
}

// The whole company, pushed after a failed reading, was read before the
// server told a check-in: the check-in is told again after the push.
void ForeignWritesTest::companyPushNeverOvertakesAnOwnSend()
{
    ServerPc pc;
    auto *reading = new UnreadableOutsideConnections;
    employeeDB.reset(reading);
    ForeignWriteCheck check;
    QVERIFY(!check.takeStoredCompany());
    reading->armed = false;
    QVERIFY(runShell(pc.db.filePath(), passwordUpdate("secret2")));
    ForeignWriteCheck::Commands found = check.run();
    QCOMPARE(describeAll(found), QStringList{QString::number(CHANGE_SERVER_DB_CMD)});

    const int own = nextEventType("E0002");
    execSql(eventInsert("E0002", own, 1, "h-own").toStdString());
    QCOMPARE(describeAll(check.settle(std::move(found), {stateCommand("E0002", own)})),
             (QStringList{QString::number(CHANGE_SERVER_DB_CMD), "15 E0002 " + QString::number(own)}));
    QCOMPARE(describeAll(check.run()), QStringList());
}

// The server's own edit of an employee whose stored IsWorking disagrees
// with the events (another server's check-out, an event deleted elsewhere,
// a stale write): the stations are told the state the events give.
void ForeignWritesTest::ownEditTellsTheStateOfTheEvents_data()
{
    QTest::addColumn<int>("lastEventType");
    QTest::newRow("checked in, stored as out") << int(VKR_EVENT_IN);
    QTest::newRow("checked out, stored as in") << int(VKR_EVENT_OUT);
}

void ForeignWritesTest::ownEditTellsTheStateOfTheEvents()
{
    QFETCH(int, lastEventType);

    ServerPc pc;
    execSql(eventInsert("E0003", lastEventType, 1, "h-last").toStdString());
    const QString working = lastEventType == VKR_EVENT_IN ? "1" : "0";
    execSql("update Employees set IsWorking = 1 - " + working.toStdString() + " where EmployeeID = 'E0003'");
    RunningServer running;
    QVERIFY(running.start());
    DriverProcess station(DriverProcess::station(running.port()));
    QVERIFY(!station.waitLine("synced").isEmpty());
    QCOMPARE(stationState(station, "E0003"), working);

    TrackerServer *server = running.server();
    // A bulletin sent after the edit marks it as arrived.
    const int marker = ServerPc::addBulletin(MARKER.toStdString(), AllTarget, 0);
    queueCall(server, [server, marker] {
        server->slotEditEmployee("E0003");
        server->slotAddBulletinForAll(marker);
    });
    QVERIFY(QTest::qWaitFor([&] {
        const qsizetype from = station.lines.size();
        station.send("bulletins");
        return station.waitLine("bulletins", from).contains(MARKER);
    }, WAIT_MS));
    QCOMPARE(stationState(station, "E0003"), working);
    // Nothing corrects it later, and the next check-in follows the events.
    waitForACheck();
    QCOMPARE(stationState(station, "E0003"), working);
    // A working employee checks out (1), one not working checks in (0).
    QCOMPARE(stationCheckIn(station, "checkin E0003").section(' ', 0, 2), "ack " + working + " E0003");
}

QTEST_GUILESS_MAIN(ForeignWritesTest)
#include "tst_foreignwrites.moc"
