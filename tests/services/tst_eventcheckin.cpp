#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <soci/soci.h>
#include <sqlite3.h>

#include "codeof.h"
#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "eventtexts.h"
#include "rawsql.h"
#include "scopedtimezone.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "storage/eventstorage.h"
#include "storage/lockedtransaction.h"
#include "testdatabase.h"

namespace {

const std::set<unsigned> ruleCodes = {VKR_EVENT_OVERLAPPED, VKR_EVENT_IN_AFTER_OUT, VKR_EVENT_TIME_DUPLICATED,
                                      VKR_EVENT_TIME_INVALID};

struct tm startOfDay()
{
    return qDateTimeToTm(QDateTime(eventTextDay, QTime(6, 0)));
}

AttendanceEvent newEvent(const std::string &employeeId, const struct tm &time, int type)
{
    AttendanceEvent event;
    event.EmployeeID = employeeId;
    event.EventTime = time;
    event.EventType = type;
    event.EmployeeName = "Name";
    event.DeptName = "Dept";
    return event;
}

template <class Body>
void runThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(body, i);
    for (std::thread &thread : threads)
        thread.join();
}

// Another program on the same file (a second server): a child process that
// takes the write lock with an insert and commits when told.
class ForeignWriter
{
public:
    explicit ForeignWriter(const QByteArray &path)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            sqlite3 *db = nullptr;
            char answer = 'n';
            if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                && sqlite3_exec(db, "BEGIN IMMEDIATE; insert into Events(EventTime, EventType, Hash, EmployeeID, "
                                    "IsEdited, EmployeeName, DeptName, IsActive) values('2014-05-02 00:00:00', 0, "
                                    "'foreign', 'E8', 0, 'Name', 'Dept', 1)",
                                nullptr, nullptr, nullptr)
                    == SQLITE_OK)
                answer = 'y';
            [[maybe_unused]] ssize_t written = ::write(fromChild[1], &answer, 1);
            char go = 0;
            [[maybe_unused]] ssize_t read = ::read(toChild[0], &go, 1);
            answer = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 'c' : 'n';
            written = ::write(fromChild[1], &answer, 1);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_toChild = toChild[1];
        m_fromChild = fromChild[0];
        char answer = 'n';
        m_locked = ::read(m_fromChild, &answer, 1) == 1 && answer == 'y';
    }
    ~ForeignWriter()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_toChild);
        ::close(m_fromChild);
    }
    bool isLocked() const { return m_locked; }
    bool commit()
    {
        const char go = 'g';
        char answer = 'n';
        return ::write(m_toChild, &go, 1) == 1 && ::read(m_fromChild, &answer, 1) == 1 && answer == 'c';
    }

private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    bool m_locked = false;
};

} // namespace

class EventCheckInTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void concurrentCheckInsAlternate();
    void plainAddWaitsForOpenTransaction();
    void checkInRunsOnOneSession();
    void checkInWaitsForAnotherProgramWhileThisOneReads();
    void shownStateIsTheOneTheRulesAccept_data();
    void shownStateIsTheOneTheRulesAccept();

private:
    TestDatabase *m_db = nullptr;
};

void EventCheckInTest::initTestCase()
{
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
}

void EventCheckInTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void EventCheckInTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void EventCheckInTest::concurrentCheckInsAlternate()
{
    // Stations checking the same employee in at once, each with the type
    // opposite to the last event it saw and a time later than any before:
    // two of them often see the same last event, and only one may store.
    ScopedTimeZone zone("Asia/Bangkok");
    const int threads = 4;
    const int callsPerThread = 60;
    const tm start = startOfDay();
    std::atomic<int> nextSecond{0};
    std::atomic<int> stored{0};
    std::atomic<int> refused{0};
    std::atomic<unsigned> unexpected{VKR_OK};
    runThreads(threads, [&](int) {
        for (int call = 0; call < callsPerThread; ++call) {
            AttendanceEvent last;
            selectLastEventOfEmployee("E1", &last);
            const int type = last.ID > 0 && last.EventType == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
            AttendanceEvent event = newEvent("E1", addSecsToTm(start, nextSecond++), type);
            const unsigned code = codeOf([&] { eventDB->addEventCheckingLast(&event); });
            if (code == VKR_OK)
                ++stored;
            else if (ruleCodes.count(code))
                ++refused;
            else
                unexpected = code;
        }
    });

    QCOMPARE(unexpected.load(), unsigned(VKR_OK));
    QCOMPARE(stored + refused, threads * callsPerThread);
    std::vector<AttendanceEvent> events;
    eventDB->getEvents("E1", &events, 0, -1, nullptr, nullptr);
    QCOMPARE(int(events.size()), stored.load());
    QVERIFY(stored > 1);
    for (std::size_t i = 1; i < events.size(); ++i) {
        QVERIFY2(events[i].EventType != events[i - 1].EventType, qPrintable(QString("at %1").arg(i)));
        QVERIFY2(tmDiffSecs(events[i].EventTime, events[i - 1].EventTime) > 0, qPrintable(QString("at %1").arg(i)));
    }
}

void EventCheckInTest::plainAddWaitsForOpenTransaction()
{
    // Another writer holds its transaction open under the lock. The pooled
    // connections share one cache, where SQLite does not wait for a lock, so
    // an add that did not wait for DatabaseMutex would fail at once.
    std::future<unsigned> add;
    std::atomic<bool> started{false};
    {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
               "IsActive) values('2014-05-01 00:00:00', 0, 'other', 'E2', 0, 'Name', 'Dept', 1)";
        add = std::async(std::launch::async, [&] {
            AttendanceEvent event = newEvent("E1", startOfDay(), VKR_EVENT_IN);
            started = true;
            return codeOf([&] { eventDB->addEvent(&event); });
        });
        while (!started)
            std::this_thread::yield();
        // Give an add that does not wait the time to fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        transaction.commit();
    }
    QCOMPARE(add.get(), unsigned(VKR_OK));
    QCOMPARE(intOf("select count(*) from Events"), 2);
}

void EventCheckInTest::checkInWaitsForAnotherProgramWhileThisOneReads()
{
    // A second server on the same file holds the write lock while another
    // connection thread of this one reads. The pooled sessions share one
    // cache, and SQLite calls no busy handler for a write that begins while
    // that cache is in a read: the check-in must still wait for the other
    // program, as every write does.
    for (const char *hash : {"first", "second"})
        execSql(std::string("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, "
                            "DeptName, IsActive) values('2014-05-01 00:00:00', 0, '")
                + hash + "', 'E9', 0, 'Name', 'Dept', 1)");
    ForeignWriter other(m_db->filePath().toLocal8Bit());
    QVERIFY(other.isLocked());
    AttendanceEvent event = newEvent("E1", startOfDay(), VKR_EVENT_IN);
    std::future<unsigned> checkIn;
    {
        soci::session reader(getConnectionPool());
        soci::rowset<soci::row> rows = (reader.prepare << "select ID from Events");
        QVERIFY(rows.begin() != rows.end());
        checkIn = std::async(std::launch::async,
                             [&] { return codeOf([&] { eventDB->addEventCheckingLast(&event); }); });
        // Give a check-in that does not wait the time to fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QVERIFY(other.commit());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } // the read ends
    QCOMPARE(checkIn.get(), unsigned(VKR_OK));
    QCOMPARE(intOf("select count(*) from Events"), 4);
}

void EventCheckInTest::checkInRunsOnOneSession()
{
    // A check-in holds the database lock across its reads. Were it to lease
    // a second session under the lock, it would wait for ever on a pool
    // that others have emptied while they wait for the lock. Here all
    // sessions but one are taken: the check-in must still finish.
    AttendanceEvent in = newEvent("E1", startOfDay(), VKR_EVENT_IN);
    eventDB->addEventCheckingLast(&in);
    std::vector<std::unique_ptr<soci::session>> taken;
    for (std::size_t i = 0; i + 1 < connectionPoolSize; ++i)
        taken.push_back(std::make_unique<soci::session>(getConnectionPool()));

    AttendanceEvent out = newEvent("E1", addSecsToTm(startOfDay(), 3600), VKR_EVENT_OUT);
    std::future<unsigned> checkIn =
        std::async(std::launch::async, [&] { return codeOf([&] { eventDB->addEventCheckingLast(&out); }); });
    // Only a guard against hanging the test run: a stuck check-in is
    // released by giving the sessions back.
    const bool finished = checkIn.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    taken.clear();
    QCOMPARE(checkIn.get(), unsigned(VKR_OK));
    QVERIFY2(finished, "the check-in waited for a second session");
    QCOMPARE(intOf("select count(*) from Events"), 2);
}


void EventCheckInTest::shownStateIsTheOneTheRulesAccept_data()
{
    QTest::addColumn<int>("storedFirst");
    QTest::addColumn<int>("storedLast");
    QTest::newRow("IN then OUT") << int(VKR_EVENT_IN) << int(VKR_EVENT_OUT);
    QTest::newRow("OUT then IN") << int(VKR_EVENT_OUT) << int(VKR_EVENT_IN);
}

// Another program (an import) stored two events of one employee in the same
// second. The state the window and the stations show decides the type they
// offer; the rules must accept that type, not refuse it every time.
void EventCheckInTest::shownStateIsTheOneTheRulesAccept()
{
    QFETCH(int, storedFirst);
    QFETCH(int, storedLast);
    const std::string second = textOf("select datetime('now', '-1 hours')");
    for (int type : {storedFirst, storedLast}) {
        execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
                "IsActive) values('" + second + "', " + std::to_string(type) + ", 'imported"
                + std::to_string(type) + "', 'E1', 0, 'Name', 'Dept', 1)");
    }

    int shown = -1;
    employeeDB->getLastEventType("E1", &shown);
    AttendanceEvent offered =
        newEvent("E1", currentLocalTm(), shown == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN);
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingLast(&offered); }), unsigned(VKR_OK));
    QCOMPARE(shown, storedLast);
}
QTEST_GUILESS_MAIN(EventCheckInTest)
#include "tst_eventcheckin.moc"
