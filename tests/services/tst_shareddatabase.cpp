#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QProcess>

#include <soci/soci.h>

#include "codeof.h"
#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "rawsql.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "storage/connectionstring.h"
#include "storage/dberrors.h"
#include "testdatabase.h"

// Two processes on one database file: the test's own and shareddatabasedriver
// (a station checking in, or another program holding a write transaction).

namespace {

constexpr int driverWaitMs = 30000;
// A batch of check-ins takes seconds; several times that under sanitizers.
constexpr int checkInBatchWaitMs = 300000;

const std::set<unsigned> ruleCodes = {VKR_EVENT_OVERLAPPED, VKR_EVENT_IN_AFTER_OUT, VKR_EVENT_TIME_DUPLICATED,
                                      VKR_EVENT_TIME_INVALID};

// One run of the driver, ended when the object goes.
class Driver
{
public:
    explicit Driver(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(SHARED_DATABASE_DRIVER), arguments);
    }

    ~Driver()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(driverWaitMs);
        }
    }

    // The next line of output, trimmed; empty when none came within waitMs.
    QByteArray readLine(int waitMs = driverWaitMs)
    {
        QDeadlineTimer deadline(waitMs);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
        }
        return m_process.readLine().trimmed();
    }

    // Written at once: QProcess would otherwise keep the line until the test
    // waits on this very process.
    bool send(const QByteArray &line)
    {
        m_process.write(line + '\n');
        return m_process.waitForBytesWritten(driverWaitMs);
    }

    bool finishedWell(int waitMs = driverWaitMs)
    {
        return m_process.waitForFinished(waitMs) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// What a checking-in driver reported: result code -> count, and the SQLite
// codes behind its storage failures.
struct CheckInCounts
{
    std::map<unsigned, int> codes;
    std::map<int, int> sqliteCodes;
    bool complete = false;
};

CheckInCounts readCounts(Driver &driver)
{
    CheckInCounts counts;
    for (QByteArray line = driver.readLine(checkInBatchWaitMs); !line.isEmpty();
         line = driver.readLine(checkInBatchWaitMs)) {
        if (line == "done") {
            counts.complete = true;
            break;
        }
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3)
            break;
        if (fields[0] == "code")
            counts.codes[fields[1].toUInt()] += fields[2].toInt();
        else if (fields[0] == "sqlite")
            counts.sqliteCodes[fields[1].toInt()] += fields[2].toInt();
    }
    return counts;
}

QString describe(const CheckInCounts &counts)
{
    QStringList parts;
    for (const auto &[code, count] : counts.codes)
        parts << QString("code %1: %2").arg(code).arg(count);
    for (const auto &[code, count] : counts.sqliteCodes)
        parts << QString("SQLite %1: %2").arg(code).arg(count);
    return parts.join(", ");
}

struct StoredEvent
{
    std::string time;
    int type = 0;
};

std::vector<StoredEvent> storedEventsOf(const std::string &employeeId)
{
    soci::session sql(getConnectionPool());
    std::vector<StoredEvent> events;
    soci::rowset<soci::row> rows = (sql.prepare << "select EventTime || '', EventType from Events "
                                                   "where EmployeeID = :EmployeeID order by EventTime, ID",
                                    soci::use(employeeId));
    for (const soci::row &row : rows)
        events.push_back({row.get<std::string>(0), row.get<int>(1)});
    return events;
}

// Every stored column of every event, to tell whether anything changed.
std::string eventsSnapshot()
{
    return textOf("select group_concat(ID || '|' || EventTime || '|' || EventType || '|' || Hash || '|' || "
                  "EmployeeID, ';') from (select * from Events order by ID)");
}

AttendanceEvent newEvent(const std::string &employeeId, int hour, int type)
{
    AttendanceEvent event;
    event.EmployeeID = employeeId;
    event.EventTime = qDateTimeToTm(QDateTime(QDate(2024, 3, 4), QTime(hour, 0)));
    event.EventType = type;
    event.EmployeeName = "Name";
    event.DeptName = "Dept";
    event.IsActive = 1;
    return event;
}

} // namespace

class SharedDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoProcessesCheckInTheSameEmployees();
    void shortForeignWriteIsWaitedFor_data();
    void shortForeignWriteIsWaitedFor();
    void longForeignWriteFailsTheCheckIn();

private:
    TestDatabase *m_db = nullptr;
};

void SharedDatabaseTest::initTestCase()
{
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
}

void SharedDatabaseTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // Opens the pool, which puts the file in WAL mode before another
    // process takes a lock on it.
    QCOMPARE(intOf("select count(*) from Events"), 0);
}

void SharedDatabaseTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void SharedDatabaseTest::twoProcessesCheckInTheSameEmployees()
{
    // Two stations' processes check the same two employees in at once,
    // each with the type opposite to the last event it read and a time just
    // after it: they often read the same last event, and then only one of
    // the two may store.
    const int employees = 2;
    const int calls = 500;
    Driver first({"checkin", m_db->filePath(), QString::number(employees), QString::number(calls), "1"});
    Driver second({"checkin", m_db->filePath(), QString::number(employees), QString::number(calls), "2"});
    QCOMPARE(first.readLine(), QByteArray("ready"));
    QCOMPARE(second.readLine(), QByteArray("ready"));
    QVERIFY(first.send("go"));
    QVERIFY(second.send("go"));
    const CheckInCounts counts[] = {readCounts(first), readCounts(second)};
    QVERIFY(first.finishedWell());
    QVERIFY(second.finishedWell());

    // Every call was stored or refused by a rule; none failed.
    int stored = 0;
    for (const CheckInCounts &count : counts) {
        QVERIFY2(count.complete, qPrintable(describe(count)));
        int total = 0;
        for (const auto &[code, number] : count.codes) {
            QVERIFY2(code == VKR_OK || ruleCodes.count(code), qPrintable(describe(count)));
            total += number;
        }
        QCOMPARE(total, calls);
        stored += count.codes.count(VKR_OK) ? count.codes.at(VKR_OK) : 0;
    }
    QCOMPARE(intOf("select count(*) from Events"), stored);
    QVERIFY(stored >= employees * 2);

    // What was stored obeys the rules as if one process had stored it all.
    QCOMPARE(intOf("select count(*) from (select Hash from Events group by Hash having count(*) > 1)"), 0);
    for (int e = 1; e <= employees; ++e) {
        const std::string employeeId = std::string("E").append(std::to_string(e));
        const std::vector<StoredEvent> events = storedEventsOf(employeeId);
        QVERIFY(!events.empty());
        QCOMPARE(events.front().type, int(VKR_EVENT_IN));
        for (std::size_t i = 1; i < events.size(); ++i) {
            const QString where = QString("%1 at %2").arg(QString::fromStdString(employeeId)).arg(i);
            QVERIFY2(events[i].type != events[i - 1].type, qPrintable(where + ": IN and OUT must alternate"));
            QVERIFY2(events[i].time > events[i - 1].time, qPrintable(where + ": two events in one second"));
        }
    }
}

void SharedDatabaseTest::shortForeignWriteIsWaitedFor_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("check-in") << true;
    QTest::newRow("add without the rules") << false;
}

void SharedDatabaseTest::shortForeignWriteIsWaitedFor()
{
    // Another program writes for a moment: the add waits for it and stores.
    QFETCH(bool, checked);
    const int holdMs = foreignLockWaitSeconds * 1000 / 3;
    Driver holder({"hold", m_db->filePath(), QString::number(holdMs)});
    QCOMPARE(holder.readLine(), QByteArray("locked"));

    AttendanceEvent event = newEvent("E1", 8, VKR_EVENT_IN);
    const unsigned code = codeOf([&] {
        if (checked)
            eventDB->addEventCheckingLast(&event);
        else
            eventDB->addEvent(&event);
    });
    QCOMPARE(code, unsigned(VKR_OK));
    QCOMPARE(holder.readLine(), QByteArray("released"));
    QVERIFY(holder.finishedWell());
    // The other program rolled its own row back.
    QCOMPARE(textOf("select group_concat(EmployeeID) from Events"), std::string("E1"));
}

void SharedDatabaseTest::longForeignWriteFailsTheCheckIn()
{
    // Another program keeps writing past the wait: the check-in fails with
    // the usual code, says why, and leaves the events as they were.
    AttendanceEvent in = newEvent("E1", 8, VKR_EVENT_IN);
    eventDB->addEventCheckingLast(&in);
    const std::string before = eventsSnapshot();
    Driver holder({"hold", m_db->filePath(), "0"});
    QCOMPARE(holder.readLine(), QByteArray("locked"));

    AttendanceEvent out = newEvent("E1", 12, VKR_EVENT_OUT);
    try {
        eventDB->addEventCheckingLast(&out);
        QFAIL("the check-in must fail while the other program writes");
    } catch (const DbFailure &failure) {
        QCOMPARE(failure.getCode(), unsigned(VKR_DB_FAILED));
        QVERIFY2(failure.isBusy(), qPrintable(QString("SQLite code %1").arg(failure.sqliteCode())));
        QVERIFY2(QString::fromStdString(failure.what()).contains("busy"), failure.what());
    }
    // It gave up within its wait, not when the other program let go.
    QVERIFY(holder.isRunning());
    QVERIFY(holder.send("release"));
    QCOMPARE(holder.readLine(), QByteArray("released"));
    QVERIFY(holder.finishedWell());
    QCOMPARE(eventsSnapshot(), before);

    // Once the other program is done, the same check-in goes through.
    out = newEvent("E1", 12, VKR_EVENT_OUT);
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingLast(&out); }), unsigned(VKR_OK));
}

QTEST_GUILESS_MAIN(SharedDatabaseTest)
#include "tst_shareddatabase.moc"
