/*
 * Feeds hand-built frames to the station's message handlers one at a time and checks what each one
 * leaves in the employee, department and bulletin caches, in the camera gallery fake, and in the
 * lines recorded from the handlers' signals. Before each test, init builds a fresh gallery,
 * refills the caches with the same fixed set (three employees, two departments, bulletins 10 to
 * 12) and starts a new signal recorder. cleanup takes all of this down again. run is the usual
 * entry point: it decodes a frame, finds the handler for its type and calls it. A few tests call a
 * handler directly, to see the message it returns or the exception it throws.
 */
#include <QTest>

#include <memory>

#include "core/attendanceevent.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "fakecameragallery.h"
#include "handlersignals.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "network/trackertimemanager.h"
#include "scopedtimezone.h"
#include "stationcaches.h"

// The station's side of the handler table, one message at a time, from
// hand-written frames: what each leaves in the caches and what it reports.

using namespace station;

// In the expected employee lists, the number after @ follows the employee's department ID
// (deleting a department turns it into 0). A trailing * is set by an IN and cleared by an OUT.
class StationHandlersTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so no row sees another row's changes to
    // the shared caches.
    void init();
    // Clears the caches, which live outside this object and would otherwise carry over into the
    // next test.
    void cleanup();
    void eachTypeChangesCachesAndReports_data();
    void eachTypeChangesCachesAndReports();
    void companyCopyCutShortKeepsTheRest_data();
    void companyCopyCutShortKeepsTheRest();
    void checkInStateChangesDoNoCameraWork();
    void ackStoresTheHoursInHundredths();
    void ackNamesTheStoredTime_data();
    void ackNamesTheStoredTime();
    void queuedCheckInBecomesTheRequest();
    void checkInNotQueuedSendsNothing();
    void serverTimeSetsTheStationClock();

private:
    // Runs the handler of frame's type; true when it let a failure out.
    bool run(const QByteArray &frame);

    // Records enrolments and removals, so tests can check which handlers do camera work.
    std::unique_ptr<FakeCameraGallery> m_gallery;
    // Collects each signal the handlers emit as one text line, such as "tree E2 1", in the order
    // they were emitted.
    std::unique_ptr<HandlerSignals> m_signals;
};

void StationHandlersTest::init()
{
    // The gallery fake exists before the caches are filled and before any handler runs.
    m_gallery = std::make_unique<FakeCameraGallery>();
    fillCaches();
    // Marks the gallery as in sync with the freshly filled caches. A test can then tell whether a
    // handler left it out of date.
    setGalleryOutdated(false);
    // Made after the caches are filled, so its lines hold only what the test's own frames cause.
    m_signals = std::make_unique<HandlerSignals>();
}

void StationHandlersTest::cleanup()
{
    // Torn down in the reverse order of init.
    m_signals.reset();
    m_gallery.reset();
    clearClientCaches();
}

bool StationHandlersTest::run(const QByteArray &frame)
{
    // A frame that does not decode counts as a failure that was let out.
    TrackerMessage *message = decode(frame);
    if (!message)
        return true;
    // A type with no station handler gives a null function, which is also counted as a failure.
    const MessageHandlerFunc handler = MessageHandler::findHandler(message->type);
    if (!handler) {
        // The message is still owned here only when no handler takes it.
        delete message;
        return true;
    }
    try {
        // The handler takes the decoded message. Any reply it returns is owned here and thrown
        // away, because these tests look only at caches and signals.
        std::unique_ptr<TrackerMessage> result(handler(message));
        return false;
    } catch (const RetExcept &) {
        return true;
    }
}

// Each row names the message type's number first and then the case. The columns hold the cache
// summaries and the signal lines expected after that one frame.
void StationHandlersTest::eachTypeChangesCachesAndReports_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QStringList>("employees");
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QList<int>>("bulletins");
    QTest::addColumn<QStringList>("reported");

    using namespace frames;
    // The summaries of the employees as init leaves them. E1 is the only one marked with *.
    const QStringList company = {"E1@1*", "E2@1", "E3@2"};
    const QStringList bothDepartments = {"Sales", "Ops"};
    const QList<int> allBulletins = {10, 11, 12};
    // A whole company copy: a count and one department, a count and one employee, then a count and
    // one bulletin, in that order.
    const QByteArray oneOfEach = le32(1) + departmentBody() + le32(1) + employeeBody() + le32(1)
        + station::bulletinBody(40, AllTarget);

    // The copy replaces every cache entry rather than merging. It reports bulletins, clear and
    // refresh, in that order.
    QTest::newRow("2 company data") << frame(GET_DB_REQUEST_ACK, 1, 1, 0, oneOfEach) << QStringList{"E001@4"}
                                    << QStringList{"Other"} << QList<int>{40}
                                    << QStringList{"bulletins", "clear", "refresh"};
    // A copy with all three counts at zero empties every cache and still reports the same three
    // lines.
    QTest::newRow("32 company data, all empty")
        << frame(CHANGE_SERVER_DB_CMD, 0, 1, 1, le32(0) + le32(0) + le32(0)) << QStringList{} << QStringList{}
        << QList<int>{} << QStringList{"bulletins", "clear", "refresh"};
    // A refusal leaves the caches as they were and reports its code, then stop.
    QTest::newRow("3 refused") << frame(GET_DB_REQUEST_NACK, 1, 1, 0, le32(1792)) << company << bothDepartments
                               << allBulletins << QStringList{"error 1792", "stop"};
    // A refusal whose body lacks the code reports nothing at all.
    QTest::newRow("3 without its code") << frame(GET_DB_REQUEST_NACK, 1, 1, 0, {}) << company << bothDepartments
                                        << allBulletins << QStringList{};
    // A new employee goes to the end of the list and is reported once with 0.
    QTest::newRow("8 employee added") << frame(ADD_EMPLOYEE_CMD, 0, 1, 1, employeeBody())
                                      << (company + QStringList{"E001@4"}) << bothDepartments << allBulletins
                                      << QStringList{"tree E001 0"};
    // A company reply sent after the employee was stored brought it before
    // the command came: one copy, brought up to date.
    QTest::newRow("8 employee cached already")
        << frame(ADD_EMPLOYEE_CMD, 0, 1, 1, text("E2") + employeeFields().mid(8) + le32(0) + le32(0))
        << QStringList{"E1@1*", "E2@4", "E3@2"} << bothDepartments << allBulletins << QStringList{"refresh"};
    // The edited employee keeps its place in the list and takes the department from the body.
    QTest::newRow("9 employee edited")
        << frame(EDIT_EMPLOYEE_CMD, 0, 1, 1,
                 text("E2") + employeeFields().mid(8) + le32(0) + le32(0))
        << QStringList{"E1@1*", "E2@4", "E3@2"} << bothDepartments << allBulletins << QStringList{"refresh"};
    // An ID the cache does not hold is skipped. The IDs on either side of it are still deleted,
    // and each deletion is reported with 2.
    QTest::newRow("10 unknown ID in the middle")
        << frame(DELETE_EMPLOYEE_CMD, 0, 1, 1, strings({"E1", "X9", "E3"})) << QStringList{"E2@1"}
        << bothDepartments << allBulletins << QStringList{"tree E1 2", "tree E3 2"};
    // The count promises two IDs but only one follows. The first deletion stands and the missing
    // one is simply not done.
    QTest::newRow("10 cut short after one ID") << frame(DELETE_EMPLOYEE_CMD, 0, 1, 1, le32(2) + text("E2"))
                                               << QStringList{"E1@1*", "E3@2"} << bothDepartments << allBulletins
                                               << QStringList{"tree E2 2"};
    // The IN marks E2 with * and is reported with 1.
    QTest::newRow("15 IN of an employee out") << frame(ADD_ATTENDANCE_CMD, 0, 1, 1, text("E2") + le32(0))
                                              << QStringList{"E1@1*", "E2@1*", "E3@2"} << bothDepartments
                                              << allBulletins << QStringList{"tree E2 1"};
    // An IN for an employee whose latest event is already an IN changes nothing and reports
    // nothing.
    QTest::newRow("15 IN of an employee already in")
        << frame(ADD_ATTENDANCE_CMD, 0, 1, 1, text("E1") + le32(0)) << company << bothDepartments
        << allBulletins << QStringList{};
    // Event type 1 in the body clears E1's *.
    QTest::newRow("20 latest event now an OUT") << frame(EDIT_ATTENDANCE_CMD, 0, 1, 1, text("E1") + le32(1))
                                                << QStringList{"E1@1", "E2@1", "E3@2"} << bothDepartments
                                                << allBulletins << QStringList{"tree E1 1"};
    // Deleting an event of an unknown employee leaves everything as it was and reports nothing.
    QTest::newRow("21 unknown employee") << frame(DELETE_ATTENDANCE_CMD, 0, 1, 1, text("X9") + le32(1))
                                         << company << bothDepartments << allBulletins << QStringList{};
    // A department ID the cache lacks (3) is appended.
    QTest::newRow("17 department added") << frame(ADD_DEPARTMENT_CMD, 0, 1, 1, le32(3) + text("Plant"))
                                         << company << QStringList{"Sales", "Ops", "Plant"} << allBulletins
                                         << QStringList{"dept Plant 0"};
    // ID 2 already exists, so its name is replaced in place and the order is kept.
    QTest::newRow("17 department cached already, renamed")
        << frame(ADD_DEPARTMENT_CMD, 0, 1, 1, le32(2) + text("Plant")) << company
        << QStringList{"Sales", "Plant"} << allBulletins << QStringList{"dept Plant 0"};
    // The same ID and name changes nothing, yet the department is still reported.
    QTest::newRow("17 department cached already") << frame(ADD_DEPARTMENT_CMD, 0, 1, 1, le32(2) + text("Ops"))
                                                  << company << bothDepartments << allBulletins
                                                  << QStringList{"dept Ops 0"};
    // Deleting Sales moves both of its employees to department 0. E3, in Ops, keeps 2.
    QTest::newRow("19 department with two employees")
        << frame(DELETE_DEPARTMENT_CMD, 0, 1, 1, strings({"Sales"})) << QStringList{"E1@0*", "E2@0", "E3@2"}
        << QStringList{"Ops"} << allBulletins << QStringList{"dept Sales 1"};
    // Each name is deleted and reported in the order given, and every employee ends up at 0.
    QTest::newRow("19 two names") << frame(DELETE_DEPARTMENT_CMD, 0, 1, 1, strings({"Ops", "Sales"}))
                                  << QStringList{"E1@0*", "E2@0", "E3@0"} << QStringList{} << allBulletins
                                  << QStringList{"dept Ops 1", "dept Sales 1"};
    // Re-adding ID 10 does not keep its old place: it moves to the end of the list.
    QTest::newRow("27 bulletin replaced by ID")
        << frame(ADD_BULLETIN_CMD, 0, 1, 1, station::bulletinBody(10, AllTarget)) << company << bothDepartments
        << QList<int>{11, 12, 10} << QStringList{"bulletins"};
    // A bulletin edited away from everybody leaves the list.
    QTest::newRow("28 bulletin no longer for everybody")
        << frame(EDIT_BULLETIN_CMD, 0, 1, 1, station::bulletinBody(11, DeptTarget)) << company
        << bothDepartments << QList<int>{10, 12} << QStringList{"bulletins"};
    QTest::newRow("28 bulletin still for everybody")
        << frame(EDIT_BULLETIN_CMD, 0, 1, 1, station::bulletinBody(11, AllTarget)) << company
        << bothDepartments << allBulletins << QStringList{"bulletins"};
    // The unknown ID 99 is skipped and 10 is still removed.
    QTest::newRow("29 two IDs, one unknown") << frame(DELETE_BULLETIN_CMD, 0, 1, 1, ints({10, 99})) << company
                                             << bothDepartments << QList<int>{11, 12} << QStringList{"bulletins"};
    // Here a count of 2 with only one ID removes 11 but, unlike the employee deletion, reports
    // nothing.
    QTest::newRow("29 cut short") << frame(DELETE_BULLETIN_CMD, 0, 1, 1, le32(2) + le32(11)) << company
                                  << bothDepartments << QList<int>{10, 12} << QStringList{};
    // The expected list shows 12 leaving, the employee-targeted 50 joining and the
    // everybody-targeted 51 not joining. The ACK also sets E2's * and reports "status 0 E2".
    QTest::newRow("13 ACK of an IN with bulletins")
        << frame(ADD_ATTENDANCE_REQUEST_ACK, 3, 1, 0,
                 ackBody("E2", 0, le32(2) + station::bulletinBody(50, EmpTarget) + station::bulletinBody(51, AllTarget)))
        << QStringList{"E1@1*", "E2@1*", "E3@2"} << bothDepartments << QList<int>{10, 11, 50}
        << QStringList{"status 0 E2"};
    // With no bulletins in the ACK, 12 still leaves the list.
    QTest::newRow("13 ACK of an OUT") << frame(ADD_ATTENDANCE_REQUEST_ACK, 3, 1, 0, ackBody("E1", 1, le32(0)))
                                      << QStringList{"E1@1", "E2@1", "E3@2"} << bothDepartments
                                      << QList<int>{10, 11} << QStringList{"status 1 E1"};
    // The body stops inside the hours, so nothing is applied. E2 keeps no *, even though the
    // stored event came before the cut.
    QTest::newRow("13 ACK cut short in the hours")
        << frame(ADD_ATTENDANCE_REQUEST_ACK, 3, 1, 0, storedEventBody("E2", 0) + le32(0) + floatBytes(1))
        << company << bothDepartments << allBulletins << QStringList{};
    // The refusal reports its code together with 1.
    QTest::newRow("14 check-in refused") << frame(ADD_ATTENDANCE_REQUEST_NACK, 3, 1, 0, le32(1281)) << company
                                         << bothDepartments << allBulletins << QStringList{"checkin error 1281 1"};
    QTest::newRow("23 server time") << frame(GET_SERVER_TIME_ACK, 2, 1, 0, le64(1399365000000LL)) << company
                                    << bothDepartments << allBulletins << QStringList{"bulletins"};
    // The refusal reports only a single line to the main window and leaves the caches alone.
    QTest::newRow("34 too many connections") << frame(TOO_MANY_CONNECTIONS_NACK, 1, 1, 0, {}) << company
                                             << bothDepartments << allBulletins << QStringList{"main 1874"};
}

void StationHandlersTest::eachTypeChangesCachesAndReports()
{
    QFETCH(QByteArray, frame);
    QFETCH(QStringList, employees);
    QFETCH(QStringList, departments);
    QFETCH(QList<int>, bulletins);
    QFETCH(QStringList, reported);

    // The return value is not checked, so a row may expect a failure. Only the outcome it leaves
    // behind is compared.
    run(frame);
    QCOMPARE(employeeSummary(), employees);
    QCOMPARE(departmentSummary(), departments);
    QCOMPARE(bulletinSummary(), bulletins);
    QCOMPARE(m_signals->lines, reported);
}

// A company copy cut short at each of its three parts in turn.
void StationHandlersTest::companyCopyCutShortKeepsTheRest_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QStringList>("employees");

    using namespace frames;
    // The count says 2 departments but only one follows.
    QTest::newRow("in the departments") << le32(2) + departmentBody() << QStringList{"Sales", "Ops"}
                                        << QStringList{"E1@1*", "E2@1", "E3@2"};
    // The employee stops before the end of its record.
    QTest::newRow("in the employees") << le32(1) + departmentBody() + le32(1) + employeeFields()
                                      << QStringList{"Other"} << QStringList{"E1@1*", "E2@1", "E3@2"};
    // The bulletin count is 1 but no bulletin follows.
    QTest::newRow("in the bulletins") << le32(0) + le32(1) + employeeBody() + le32(1)
                                      << QStringList{} << QStringList{"E001@4"};
}

void StationHandlersTest::companyCopyCutShortKeepsTheRest()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, departments);
    QFETCH(QStringList, employees);

    // The cut must let a failure out. The caches, the signals and the gallery's sync state then
    // match init, so a copy is applied whole or not at all.
    QVERIFY(run(frames::frame(GET_DB_REQUEST_ACK, 1, 1, 0, body)));
    QCOMPARE(departmentSummary(), departments);
    QCOMPARE(employeeSummary(), employees);
    QCOMPARE(bulletinSummary(), QList<int>({10, 11, 12}));
    QCOMPARE(m_signals->lines, QStringList());
    QVERIFY(isGalleryInSync());
}

void StationHandlersTest::checkInStateChangesDoNoCameraWork()
{
    using namespace frames;
    // An ACK, an IN broadcast and an OUT edit only change who is in. Neither gallery list may
    // grow.
    run(frame(ADD_ATTENDANCE_REQUEST_ACK, 3, 1, 0, station::ackBody("E2", 0, le32(0))));
    run(frame(ADD_ATTENDANCE_CMD, 0, 1, 1, text("E3") + le32(0)));
    run(frame(EDIT_ATTENDANCE_CMD, 0, 1, 1, text("E1") + le32(1)));
    QCOMPARE(employeeSummary(), QStringList({"E1@1", "E2@1*", "E3@2*"}));
    QVERIFY(m_gallery->enrolments.empty());
    QVERIFY(m_gallery->removals.empty());

    // A changed employee is enrolled again.
    run(frame(EDIT_EMPLOYEE_CMD, 0, 1, 1, employeeBody()));
    // Unlike attendance, an employee edit enrols exactly one face set.
    QCOMPARE(m_gallery->enrolments.size(), size_t(1));
}

void StationHandlersTest::ackStoresTheHoursInHundredths()
{
    // The three hours in the ACK are stored times 100. For example, 7.5 becomes 750 and 96.25
    // becomes 9625.
    run(frames::frame(ADD_ATTENDANCE_REQUEST_ACK, 3, 1, 0, station::ackBody("E2", 0, frames::le32(0), 7.5f, 24.0f, 96.25f)));
    QCOMPARE(cachedWorkingHours.today, 750.0f);
    QCOMPARE(cachedWorkingHours.week, 2400.0f);
    QCOMPARE(cachedWorkingHours.month, 9625.0f);
}

// A zone with no offset, one ahead of UTC and one behind it, so a conversion that ignored the zone
// would show up.
void StationHandlersTest::ackNamesTheStoredTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east of UTC") << QByteArray("Asia/Kolkata");
    QTest::newRow("west of UTC") << QByteArray("America/Los_Angeles");
}

// The answer tells the window when the server stored the check-in, in local
// time, before it reports the check-in itself.
void StationHandlersTest::ackNamesTheStoredTime()
{
    QFETCH(QByteArray, zone);
    // Sets the process time zone for this test only.
    ScopedTimeZone inZone(zone.constData());
    QStringList order;
    QDateTime storedAt;
    // Both lambdas capture locals by reference. They are disconnected before the function returns,
    // because the connections are tied to this object, which outlives those locals.
    const QMetaObject::Connection stored = connect(
        MessageHandler::getInstance(), &MessageHandler::checkInStored, this,
        [&](int type, const std::string &id, const QDateTime &time) {
            order << QString("stored %1 %2").arg(type).arg(QString::fromStdString(id));
            storedAt = time;
        });
    const QMetaObject::Connection status = connect(
        MessageHandler::getInstance(), &MessageHandler::updateEmployeeStatus, this,
        [&](int type, const std::string &id) {
            order << QString("status %1 %2").arg(type).arg(QString::fromStdString(id));
        });
    run(frames::frame(ADD_ATTENDANCE_REQUEST_ACK, 3, 1, 0, station::ackBody("E2", 0, frames::le32(0))));
    disconnect(stored);
    disconnect(status);
    // checkInStored has to come before updateEmployeeStatus.
    QCOMPARE(order, (QStringList{"stored 0 E2", "status 0 E2"}));
    // The instant is carried over unchanged, whatever the zone.
    QCOMPARE(storedAt.toMSecsSinceEpoch(), 1399365000000LL);
    // As the station's clock reads it, for the message it names it in.
    QCOMPARE(storedAt.time(), QDateTime::fromMSecsSinceEpoch(1399365000000LL).toLocalTime().time());
}

void StationHandlersTest::queuedCheckInBecomesTheRequest()
{
    // Two queued events for the same employee that differ only in Hash. Only the one named in the
    // message may be taken.
    AttendanceEvent queued;
    queued.EmployeeID = "E2";
    queued.EventType = 0;
    queued.Hash = "queued-hash";
    queued.EventTime.tm_year = 124;
    queued.EventTime.tm_mday = 3;
    pendingEvents.push_back(queued);
    AttendanceEvent other = queued;
    other.Hash = "other-hash";
    pendingEvents.push_back(other);

    // Made on the heap because the handler takes ownership of it.
    auto *message = new TrackerMessage;
    message->type = ADD_ATTENDANCE_EVENT;
    // The reference must come back unchanged on the request.
    message->reference = 9;
    message->writeString("queued-hash");
    // The handler returns a new ADD_ATTENDANCE_REQUEST carrying the queued event, and removes that
    // event from pendingEvents.
    std::unique_ptr<TrackerMessage> request(MessageHandler::findHandler(ADD_ATTENDANCE_EVENT)(message));

    QCOMPARE(request->type, qint32(ADD_ATTENDANCE_REQUEST));
    QCOMPARE(request->reference, 9);
    AttendanceEvent sent;
    readAttendanceEvent(*request, sent);
    QCOMPARE(sent.Hash, std::string("queued-hash"));
    QCOMPARE(sent.EmployeeID, std::string("E2"));
    // Nothing is left after the one event, so the request carries no extra fields.
    QCOMPARE(request->unreadSize(), qint64(0));
    // Only the matching entry leaves the queue. "other-hash" stays queued.
    QCOMPARE(pendingEvents.size(), size_t(1));
    QCOMPARE(pendingEvents.front().Hash, std::string("other-hash"));
}

// With no queued event matching the Hash, the handler throws instead of returning an empty
// request.
void StationHandlersTest::checkInNotQueuedSendsNothing()
{
    auto *message = new TrackerMessage;
    message->type = ADD_ATTENDANCE_EVENT;
    message->writeString("nothing-queued");
    try {
        std::unique_ptr<TrackerMessage> request(MessageHandler::findHandler(ADD_ATTENDANCE_EVENT)(message));
        QFAIL("a request was made");
    } catch (const RetExcept &failure) {
        QCOMPARE(failure.getCode(), unsigned(VKR_PENDING_EVENT_NOT_FOUND));
    }
}

void StationHandlersTest::serverTimeSetsTheStationClock()
{
    // The time manager is a shared instance, so its state outlasts this test. That is why it is
    // stopped at the end.
    TrackerTimeManager *clock = TrackerTimeManager::getInstance();
    // The command's 64-bit milliseconds become the server time, and the clock starts ticking from
    // it.
    run(frames::frame(CHANGE_SERVER_TIME_CMD, 0, 1, 1, frames::le64(1399365000250LL)));
    QCOMPARE(clock->serverTime().toMSecsSinceEpoch(), 1399365000250LL);
    QVERIFY(clock->isTicking());

    // A time no date can hold is refused and the clock keeps its time.
    QVERIFY(run(frames::frame(GET_SERVER_TIME_ACK, 1, 1, 0, frames::le64(std::numeric_limits<qint64>::max()))));
    QCOMPARE(clock->serverTime().toMSecsSinceEpoch(), 1399365000250LL);
    // Stopped so that the ticking clock does not run on into later tests.
    clock->stop();
    // The only line comes from the accepted time. The refused one reports nothing.
    QCOMPARE(m_signals->lines, QStringList({"bulletins"}));
}

QTEST_GUILESS_MAIN(StationHandlersTest)
#include "tst_stationhandlers.moc"
