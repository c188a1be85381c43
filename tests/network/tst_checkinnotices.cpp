#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include "network/checkinsbeingtold.h"
#include "network/foreignwritecheck.h"
#include "network/foreignwritewatcher.h"
#include "network/qmythread.h"
#include "serverfixture.h"
#include "services/reportgenerator.h"
#include "sqliteshell.h"

// Many stations check their employees in and out as fast as the server
// takes them while the check for other programs' writes runs: every
// station is told each acknowledged check-in exactly once.

namespace {

constexpr int STATIONS = 20;
constexpr int EMPLOYEES_PER_STATION = 2;
// The server refuses a check-in in the second of the employee's last event.
constexpr int SAME_EMPLOYEE_SPACING_MS = 1100;
// The checks that run meanwhile.
constexpr int CHECKS = 3;
// Each worked-hours total the answer carries takes this long on the
// connection's thread, as on a busy server with a large company: the
// check-in is stored, and not yet told, for three times that.
constexpr int TOTAL_MS = 30;

class SlowTotals : public ReportGenerator
{
public:
    float getWorkingHoursTotal(const std::string &employeeId, int period) override
    {
        if (dynamic_cast<QMyThread *>(QThread::currentThread()) != nullptr)
            QThread::msleep(TOTAL_MS);
        return ReportGenerator::getWorkingHoursTotal(employeeId, period);
    }
};

int lastEventType(const std::string &employeeId)
{
    return intOf("select EventType from Events where EmployeeID = '" + employeeId
                 + "' order by EventTime desc, ID desc limit 1");
}

// A station checking its employees in and out, one request at a time,
// each employee at most once in SAME_EMPLOYEE_SPACING_MS.
class CheckingStation
{
public:
    CheckingStation(quint16 port, std::vector<std::string> employees)
        : station(port)
        , m_employees(std::move(employees))
    {
        for (const std::string &id : m_employees) {
            m_nextType[id] = 1 - lastEventType(id);
            m_sinceLast[id].start();
        }
    }

    // Sends the next check-in once the last one is answered.
    void step()
    {
        if (m_waitingFor != 0) {
            TrackerMessage *reply = nullptr;
            for (size_t i = m_seen; i < station.messages.size(); ++i) {
                TrackerMessage &message = *station.messages[i];
                if (message.broadcast == 0 && message.reference == m_waitingFor)
                    reply = &message;
            }
            m_seen = station.messages.size();
            if (!reply)
                return;
            const std::string &id = m_employees[m_next];
            if (reply->type == ADD_ATTENDANCE_REQUEST_ACK) {
                ++acked[id];
                m_nextType[id] = 1 - m_nextType[id];
            }
            m_sinceLast[id].start();
            m_next = (m_next + 1) % m_employees.size();
            m_waitingFor = 0;
        }
        const std::string &id = m_employees[m_next];
        if (m_sinceLast[id].elapsed() < SAME_EMPLOYEE_SPACING_MS)
            return;
        m_waitingFor = ++m_reference;
        station.send(request(ADD_ATTENDANCE_REQUEST, m_waitingFor, checkInBody(id, m_nextType[id], QDateTime::currentMSecsSinceEpoch())));
    }

    bool idle() const { return m_waitingFor == 0; }

    // The check-in notices the station received, per employee.
    std::map<std::string, int> told() const
    {
        std::map<std::string, int> counted;
        for (const auto &message : station.messages) {
            if (message->broadcast == 0
                || (message->type != ADD_ATTENDANCE_CMD && message->type != EDIT_ATTENDANCE_CMD))
                continue;
            TrackerMessage copy(*message);
            std::string employeeId;
            copy.readString(employeeId);
            ++counted[employeeId];
        }
        return counted;
    }

    bool receivedMarker() const
    {
        for (const auto &message : station.messages) {
            if (message->type == DELETE_BULLETIN_CMD)
                return true;
        }
        return false;
    }

    Station station;
    std::map<std::string, int> acked;

private:
    std::vector<std::string> m_employees;
    std::map<std::string, int> m_nextType;
    std::map<std::string, QElapsedTimer> m_sinceLast;
    size_t m_next = 0;
    qint32 m_reference = 100;
    qint32 m_waitingFor = 0;
    size_t m_seen = 0;
};

QString describe(const std::map<std::string, int> &counts)
{
    QStringList out;
    for (const auto &[id, count] : counts)
        out << QString("%1:%2").arg(QString::fromStdString(id)).arg(count);
    return out.join(' ');
}

QStringList describeAll(const ForeignWriteCheck::Commands &commands)
{
    QStringList described;
    for (const std::unique_ptr<TrackerMessage> &command : commands) {
        TrackerMessage copy(*command);
        std::string employeeId;
        std::int32_t type = -1;
        copy.readString(employeeId);
        copy.readInt32(&type);
        described << QString("%1 %2 %3").arg(command->type).arg(QString::fromStdString(employeeId)).arg(type);
    }
    return described;
}

} // namespace

class CheckInNoticesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyStationIsToldEachCheckInOnce();
    void checkInBeingToldIsLeftToItsNotice_data();
    void checkInBeingToldIsLeftToItsNotice();
};

void CheckInNoticesTest::everyStationIsToldEachCheckInOnce()
{
    ServerPc pc(STATIONS * EMPLOYEES_PER_STATION);
    reportHelper.reset(new SlowTotals);
    RunningServer running;
    QVERIFY(running.start());
    // Another program writes beside: every check compares each employee's
    // stored state with what the stations were told.
    QVERIFY(runShell(pc.db.filePath(), "create table OtherProgram(x integer);"));

    std::vector<std::unique_ptr<CheckingStation>> stations;
    for (int s = 0; s < STATIONS; ++s) {
        std::vector<std::string> employees;
        for (int e = 0; e < EMPLOYEES_PER_STATION; ++e)
            employees.push_back(pc.company.employeeIds.at(size_t(s * EMPLOYEES_PER_STATION + e)));
        stations.push_back(std::make_unique<CheckingStation>(running.port(), employees));
        QVERIFY(stations.back()->station.waitConnected());
        stations.back()->station.send(request(GET_DB_REQUEST, 1));
        QVERIFY(stations.back()->station.waitForReply(1));
    }

    QElapsedTimer checkingIn;
    checkingIn.start();
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    // Enough check-ins that some were stored and not yet told at each check,
    // however slow the build or the machine.
    const int runMs = CHECKS * ForeignWriteWatcher::CHECK_INTERVAL_MS + 500;
    const int enoughCheckIns = STATIONS * EMPLOYEES_PER_STATION * CHECKS;
    const auto ackedSoFar = [&] {
        int acked = 0;
        for (auto &station : stations) {
            for (const auto &entry : station->acked)
                acked += entry.second;
        }
        return acked;
    };
    while ((checkingIn.elapsed() < runMs || ackedSoFar() < enoughCheckIns) && checkingIn.elapsed() < runMs + WAIT_MS) {
        for (auto &station : stations)
            station->step();
        if (sinceWrite.elapsed() > ForeignWriteWatcher::CHECK_INTERVAL_MS / 4) {
            QVERIFY(runShell(pc.db.filePath(), "insert into OtherProgram values(1);"));
            sinceWrite.start();
        }
        QTest::qWait(2);
    }
    // The last answers, then a check after them, then a broadcast after
    // everything the server sent before.
    QVERIFY(QTest::qWaitFor([&] {
        for (auto &station : stations) {
            if (!station->idle())
                station->step();
            if (!station->idle())
                return false;
        }
        return true;
    }, WAIT_MS));
    QTest::qWait(ForeignWriteWatcher::CHECK_INTERVAL_MS + 700);
    sendMarker(running.server());
    QVERIFY(QTest::qWaitFor([&] {
        for (auto &station : stations) {
            if (!station->receivedMarker())
                return false;
        }
        return true;
    }, WAIT_MS));

    std::map<std::string, int> acked;
    int ackedTotal = 0;
    for (auto &station : stations) {
        for (const auto &[id, count] : station->acked) {
            acked[id] += count;
            ackedTotal += count;
        }
    }
    QVERIFY2(ackedTotal >= enoughCheckIns, qPrintable(QString::number(ackedTotal)));
    for (size_t s = 0; s < stations.size(); ++s) {
        const std::map<std::string, int> told = stations[s]->told();
        int toldTotal = 0;
        for (const auto &entry : told)
            toldTotal += entry.second;
        QVERIFY2(told == acked, qPrintable(QString("station %1: %2 notices for %3 check-ins; told %4; acked %5")
                                               .arg(s)
                                               .arg(toldTotal)
                                               .arg(ackedTotal)
                                               .arg(describe(told), describe(acked))));
    }
}

void CheckInNoticesTest::checkInBeingToldIsLeftToItsNotice_data()
{
    QTest::addColumn<bool>("deletedAfterTheNotice");
    QTest::newRow("kept") << false;
    QTest::newRow("deleted by another program right after its notice") << true;
}

// The check reads a check-in the server stored and has not told yet: the
// check-in is left to its notice; what another program does to it after is
// still told.
void CheckInNoticesTest::checkInBeingToldIsLeftToItsNotice()
{
    QFETCH(bool, deletedAfterTheNotice);

    ServerPc pc;
    ForeignWriteCheck check;
    QVERIFY(check.takeStoredCompany());
    const int before = lastEventType("E0002");
    const int own = 1 - before;
    QVERIFY(runShell(pc.db.filePath(), "create table OtherProgram(x integer);"));
    {
        CheckInsBeingTold::Mark beingTold("E0002", own);
        execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
                "IsActive) values(datetime('now', '-1 minute'), "
                + std::to_string(own) + ", 'h-own', 'E0002', 0, 'n', 'd', 1)");
        ForeignWriteCheck::Commands found = check.run();
        // Without the mark the check would tell it itself.
        QCOMPARE(describeAll(found).filter(" E0002 "), QStringList{QString("15 E0002 %1").arg(own)});
        QCOMPARE(describeAll(check.settle(std::move(found), {}, CheckInsBeingTold::instance().employees())),
                 QStringList());
        beingTold.handOver();
    }
    const TrackerMessage notice = stateCommand("E0002", own);
    check.told(notice);
    CheckInsBeingTold::instance().release("E0002", own);
    QVERIFY(CheckInsBeingTold::instance().employees().empty());

    if (deletedAfterTheNotice)
        QVERIFY(runShell(pc.db.filePath(), "delete from Events where Hash = 'h-own';"));
    const QStringList expected =
        deletedAfterTheNotice ? QStringList{QString("%1 E0002 %2").arg(EDIT_ATTENDANCE_CMD).arg(before)} : QStringList();
    QCOMPARE(describeAll(check.settle(check.run(), {})), expected);
}

QTEST_GUILESS_MAIN(CheckInNoticesTest)
#include "tst_checkinnotices.moc"
