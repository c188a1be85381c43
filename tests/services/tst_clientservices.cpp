/*
 * Checks the data services in client mode, where employee, bulletin, department and working-hour
 * queries are answered from in-memory caches and most event and report calls are refused with
 * VKR_NOT_AVAILABLE_IN_CLIENT. The one exception is the check-in path: it is still refused, but it
 * leaves the event in pendingEvents until takePendingEvent claims it by hash. Employee changes are
 * mirrored into a FakeCameraGallery under enrollee names built from AutoID. Each test fills the
 * global caches directly, calls the service through its global pointer, and compares either the
 * cache contents or the result code that codeOf reports.
 */
#include <QTest>

#include <functional>

#include "camera/gallery.h"
#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/employeestatus.h"
#include "core/hash.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "codeof.h"
#include "fakecameragallery.h"
#include "iristemplates.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"
#include "services/editedevents.h"

// QTest data columns need a registered metatype, so this lets eventSlotsNeedTheServer_data store
// each call as a std::function<void()> row.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Hashes with an empty salt, so the test can build the same digests the services store and compare
// them directly.
std::string digestOf(const std::string &password)
{
    std::string digest;
    hashString(password, std::string(), digest);
    return digest;
}

// Every event falls on one fixed day (tm_year counts from 1900 and tm_mon from zero), and only the
// hour and ID vary. The hash is taken over toString(), so events that differ in ID or hour get
// distinct hashes, and the pending queue is searched by that hash.
AttendanceEvent makeEvent(const std::string &employeeId, int hour, int type)
{
    AttendanceEvent event;
    event.EmployeeID = employeeId;
    event.EventTime.tm_year = 124;
    event.EventTime.tm_mon = 4;
    event.EventTime.tm_mday = 10;
    event.EventTime.tm_hour = hour;
    event.EventType = type;
    event.Hash = digestOf(event.toString());
    return event;
}

Employee makeEmployee(const std::string &id, int deptId, int isWorking = 0)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.DeptID = deptId;
    employee.IsWorking = isWorking;
    return employee;
}

// The value-initialised tm leaves seconds and the other unset fields at zero, so two dates compare
// only on day, hour and minute.
tm day(int mday, int hour = 0, int minute = 0)
{
    tm t{};
    t.tm_year = 124;
    t.tm_mon = 4;
    t.tm_mday = mday;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

// The bulletin covers whole days: it starts at 00:00 on firstDay and ends at 23:59 on lastDay.
// With the defaults it is active from day 10 to day 12 inclusive.
Bulletin makeBulletin(int id, int target, int firstDay = 10, int lastDay = 12, int isActive = 1)
{
    Bulletin bulletin;
    bulletin.ID = id;
    bulletin.Target = target;
    bulletin.IsActive = isActive;
    bulletin.StartDate = day(firstDay, 0, 0);
    bulletin.EndDate = day(lastDay, 23, 59);
    return bulletin;
}

std::vector<int> idsOf(const std::vector<Bulletin> &bulletins)
{
    std::vector<int> ids;
    for (const Bulletin &b : bulletins)
        ids.push_back(b.ID);
    return ids;
}

} // namespace

class ClientServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void checkInIsQueuedAndTakenBackByHash();
    void queuedEventsAreTakenIndependently();
    void emptyEmployeeIdIsNotQueued();
    void eventSlotsNeedTheServer_data();
    void eventSlotsNeedTheServer();

    void verifyPassword_data();
    void verifyPassword();
    void changePasswordCachesDigest();
    void addEmployeeNeedsPasswordWhenUsingOne();
    void getEmployeesAppendsOrReplaces();
    void lastEventTypeFollowsIsWorking();
    void galleryFollowsCachedEmployees();
    void refusedEnrolmentEmptiesGallery();
    void deleteReturnsGalleryResult();

    void addBulletinReplacesSameId();
    void updateBulletin_data();
    void updateBulletin();
    void activeBulletins_data();
    void activeBulletins();
    void clearTargetedLeavesOnlyBulletinsForAll();

    void departmentsFromCache();
    void workingHoursTotal_data();
    void workingHoursTotal();
    void reportsNeedTheServer();
    void bulletinTargetsNotLoadedOnStation();
};

// Runs before every test function and puts both mode settings into client mode, which every test
// here assumes.
void ClientServicesTest::init()
{
    setModeHelper(APP_MODE_CLIENT);
    setMode(APP_MODE_CLIENT);
}

void ClientServicesTest::checkInIsQueuedAndTakenBackByHash()
{
    AttendanceEvent event = makeEvent("E01", 8, 0);
    // A client check-in is refused but still queued. The refusal code and the single pending entry
    // are both expected.
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingLast(&event); }), unsigned(VKR_NOT_AVAILABLE_IN_CLIENT));
    QCOMPARE(pendingEvents.size(), size_t(1));
    QCOMPARE(pendingEvents.front().Hash, event.Hash);

    AttendanceEvent taken;
    eventDB->takePendingEvent(event.Hash, &taken);
    QCOMPARE(taken.EmployeeID, std::string("E01"));
    QCOMPARE(taken.Hash, event.Hash);
    QVERIFY(pendingEvents.empty());
    // The entry was removed by the first take, so taking it again with the same hash reports that
    // nothing is pending.
    QCOMPARE(codeOf([&] { eventDB->takePendingEvent(event.Hash, &taken); }),
             unsigned(VKR_PENDING_EVENT_NOT_FOUND));
}

void ClientServicesTest::queuedEventsAreTakenIndependently()
{
    AttendanceEvent first = makeEvent("E01", 8, 0);
    AttendanceEvent second = makeEvent("E02", 9, 0);
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingLast(&first); }), unsigned(VKR_NOT_AVAILABLE_IN_CLIENT));
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingNeighbours(&second); }),
             unsigned(VKR_NOT_AVAILABLE_IN_CLIENT));

    AttendanceEvent taken;
    // The events are taken in reverse order of queuing, which shows the queue is searched by hash
    // rather than popped in order. It also shows that addEventCheckingNeighbours queues just as
    // addEventCheckingLast does.
    eventDB->takePendingEvent(second.Hash, &taken);
    QCOMPARE(taken.EmployeeID, std::string("E02"));
    eventDB->takePendingEvent(first.Hash, &taken);
    QCOMPARE(taken.EmployeeID, std::string("E01"));
    QVERIFY(pendingEvents.empty());
}

void ClientServicesTest::emptyEmployeeIdIsNotQueued()
{
    AttendanceEvent event = makeEvent("", 8, 0);
    // An empty employee ID is refused with its own code before anything is queued. A null event
    // gives the generic invalid-parameter code.
    QCOMPARE(codeOf([&] { eventDB->addEventCheckingLast(&event); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([&] { eventDB->addEvent(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QVERIFY(pendingEvents.empty());
}

void ClientServicesTest::eventSlotsNeedTheServer_data()
{
    QTest::addColumn<std::function<void()>>("call");
    // The lambdas have no captures and run after this function returns, so all of their arguments
    // live in statics that last for the whole run.
    static AttendanceEvent event = makeEvent("E01", 8, 0);
    static std::vector<AttendanceEvent> events;
    static EventPair pair;
    static int count = 0;
    static tm when = day(10);
    QTest::newRow("getEvents") << std::function<void()>([] { eventDB->getEvents("E01", &events, 0, 10, nullptr, nullptr); });
    QTest::newRow("countEvents") << std::function<void()>([] { eventDB->countEvents("E01", &count, nullptr, nullptr); });
    QTest::newRow("deleteEvent") << std::function<void()>([] { eventDB->deleteEvent(&event); });
    QTest::newRow("validateNewEvents") << std::function<void()>([] { eventDB->validateNewEvents("E01", &pair); });
    QTest::newRow("checkAgainstLastEvent") << std::function<void()>([] { eventDB->checkAgainstLastEvent(&event); });
    QTest::newRow("getPreviousEvent") << std::function<void()>([] { eventDB->getPreviousEvent("E01", &event, when); });
    QTest::newRow("getEventsFrom") << std::function<void()>([] { eventDB->getEventsFrom(when, 5, &events); });
    QTest::newRow("checkPairSpan") << std::function<void()>([] { eventDB->checkPairSpan(&event, &event); });
    QTest::newRow("renameDepartmentInEvents") << std::function<void()>([] { eventDB->renameDepartmentInEvents("A", "B"); });
    QTest::newRow("deleteShownEvent") << std::function<void()>([] { eventDB->deleteShownEvent(event); });
    static EditedEvents edit;
    QTest::newRow("updateEditedEvents") << std::function<void()>([] { eventDB->updateEditedEvents("E01", edit); });
    QTest::newRow("addEventPairCheckingNeighbours")
        << std::function<void()>([] { eventDB->addEventPairCheckingNeighbours(&event, &event); });
}

void ClientServicesTest::eventSlotsNeedTheServer()
{
    QFETCH(std::function<void()>, call);
    // Unlike the check-in calls, none of these slots may leave anything in the pending queue.
    QCOMPARE(codeOf(call), unsigned(VKR_NOT_AVAILABLE_IN_CLIENT));
    QVERIFY(pendingEvents.empty());
}

void ClientServicesTest::verifyPassword_data()
{
    QTest::addColumn<QString>("employeeId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<unsigned>("code");
    QTest::newRow("right password") << "E01" << "1234" << unsigned(VKR_OK);
    QTest::newRow("wrong password") << "E01" << "4321" << unsigned(VKR_FAILED);
    QTest::newRow("empty password") << "E01" << "" << unsigned(VKR_FAILED);
    QTest::newRow("unknown employee") << "E99" << "1234" << unsigned(VKR_FAILED);
    // An empty ID is refused as an invalid ID, while an unknown ID is just a failed check.
    QTest::newRow("empty ID") << "" << "1234" << unsigned(VKR_EMPLOYEE_ID_INVALID);
}

void ClientServicesTest::verifyPassword()
{
    QFETCH(QString, employeeId);
    QFETCH(QString, password);
    QFETCH(unsigned, code);
    Employee employee = makeEmployee("E01", 1);
    employee.Password = digestOf("1234");
    // The stored digest was made with an empty salt, yet the right password is expected to pass.
    // The cached Salt field therefore plays no part in the client check.
    employee.Salt = "abc123";
    employeeCache.push_back(employee);
    QCOMPARE(codeOf([&] { employeeDB->verifyPassword(employeeId.toStdString(), password.toStdString()); }),
             code);
}

void ClientServicesTest::changePasswordCachesDigest()
{
    employeeCache.push_back(makeEmployee("E01", 1));
    std::string password = "secret";
    employeeDB->changePassword(password, "E01");
    // changePassword replaces the cached Password with the digest of the plain text, the same
    // value digestOf yields. verifyPassword then accepts the new password.
    QCOMPARE(employeeCache.front().Password, digestOf("secret"));
    employeeDB->verifyPassword("E01", "secret");
    QCOMPARE(codeOf([&] { employeeDB->changePassword(password, ""); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
}

void ClientServicesTest::addEmployeeNeedsPasswordWhenUsingOne()
{
    FakeCameraGallery gallery;
    Employee employee = makeEmployee("E01", 1);
    employee.UsePassw = 1;
    // A password is required when UsePassw is set, and the refusal comes before anything reaches
    // the cache or the gallery.
    QCOMPARE(codeOf([&] { employeeDB->addEmployee(&employee); }), unsigned(VKR_EMPLOYEE_PASSWORD_WRONG));
    QVERIFY(employeeCache.empty());
    QVERIFY(gallery.enrolments.empty());
}

void ClientServicesTest::getEmployeesAppendsOrReplaces()
{
    employeeCache = {makeEmployee("A", 3), makeEmployee("B", 1), makeEmployee("C", 3)};
    std::vector<Employee> list = {makeEmployee("X", 9)};
    // A department ID appends the matching cached employees after what the list already holds, in
    // cache order: X stays first, then A and C. B in department 1 is skipped.
    employeeDB->getEmployees(3, &list);
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE(list[0].EmployeeID, std::string("X"));
    QCOMPARE(list[1].EmployeeID, std::string("A"));
    QCOMPARE(list[2].EmployeeID, std::string("C"));

    // -1 selects every cached employee and replaces the list instead of appending: it holds 3
    // entries starting with A, not 6.
    employeeDB->getEmployees(-1, &list);
    QCOMPARE(list.size(), size_t(3));
    QCOMPARE(list[0].EmployeeID, std::string("A"));
    QCOMPARE(codeOf([] { employeeDB->getEmployees(-1, nullptr); }), unsigned(VKR_INVALID_PARAMETER));
}

void ClientServicesTest::lastEventTypeFollowsIsWorking()
{
    employeeCache = {makeEmployee("IN", 1, 1), makeEmployee("OUT", 1, 0)};
    int type = 7;
    // The type is derived from IsWorking alone: a working employee reports 0 and one who is not
    // working reports 1.
    employeeDB->getLastEventType("IN", &type);
    QCOMPARE(type, 0);
    employeeDB->getLastEventType("OUT", &type);
    QCOMPARE(type, 1);
    type = 7;
    // An unknown ID leaves the output untouched, so the sentinel 7 survives.
    employeeDB->getLastEventType("nobody", &type);
    QCOMPARE(type, 7);
    // An empty ID here gives the generic invalid-parameter code, not the invalid-ID code.
    QCOMPARE(codeOf([&] { employeeDB->getLastEventType("", &type); }), unsigned(VKR_INVALID_PARAMETER));

    std::map<std::string, int> types;
    employeeDB->getLastEventTypes(&types);
    QCOMPARE(types.size(), size_t(2));
    QCOMPARE(types["IN"], 0);
    QCOMPARE(types["OUT"], 1);
}

void ClientServicesTest::galleryFollowsCachedEmployees()
{
    FakeCameraGallery gallery;
    Employee employee = makeEmployee("E01", 1);
    employee.AutoID = 7;
    employee.setTemplates({filledTemplate(1, 0x01), filledTemplate(2, 0x02)});
    employeeDB->addEmployee(&employee);
    QCOMPARE(employeeCache.size(), size_t(1));
    QCOMPARE(employeeCache.front().templateCount(), 2);
    // The enrollee name comes from AutoID, zero-padded to three digits, and each template counts
    // as one enrolment.
    QCOMPARE(gallery.enrollees["enrollee007"], 2);

    // An update re-enrolls whatever the mask says.
    employee.FirstName = "Ann";
    employee.setTemplates({filledTemplate(2, 0x02)});
    // With mask 1, the update removes the enrollee and enrols the single remaining template. The
    // cached record also takes the new FirstName.
    employeeDB->updateEmployee(&employee, 1);
    QCOMPARE(employeeCache.front().FirstName, std::string("Ann"));
    QCOMPARE(gallery.removals.back(), std::string("enrollee007"));
    QCOMPARE(gallery.enrollees["enrollee007"], 1);

    int enrolled = 0;
    employeeDB->countEnrolledEmployees(&enrolled);
    QCOMPARE(enrolled, 1);

    // Without templates an update only unenrolls.
    employee.clearTemplates();
    const size_t enrolments = gallery.enrolments.size();
    // The update has no templates and mask 15. It adds no enrolment, yet it still removes the
    // enrollee.
    employeeDB->updateEmployee(&employee, 15);
    QCOMPARE(gallery.enrolments.size(), enrolments);
    QVERIFY(!gallery.enrollees.count("enrollee007"));
}

void ClientServicesTest::refusedEnrolmentEmptiesGallery()
{
    FakeCameraGallery gallery;
    Employee other = makeEmployee("E00", 1);
    other.AutoID = 3;
    other.setTemplates({filledTemplate(1, 0x01)});
    employeeDB->addEmployee(&other);
    // Marks the gallery as in sync, so the later isGalleryInSync check can show that the refused
    // enrolment cleared the flag.
    setGalleryOutdated(false);

    gallery.refuseEnrolment(3);
    Employee employee = makeEmployee("E01", 1);
    employee.AutoID = 7;
    employee.setTemplates({filledTemplate(1, 0x01), filledTemplate(2, 0x02)});
    // In client mode a refused enrolment is not an error. The employee stays cached, and the whole
    // gallery is wiped (the "<all>" removal) and marked out of sync.
    employeeDB->addEmployee(&employee); // must not throw
    QCOMPARE(employeeCache.size(), size_t(2));
    QCOMPARE(gallery.removals.back(), std::string("<all>"));
    QVERIFY(gallery.enrollees.empty());
    QVERIFY(!isGalleryInSync());
}

void ClientServicesTest::deleteReturnsGalleryResult()
{
    FakeCameraGallery gallery;
    Employee employee = makeEmployee("E01", 1);
    employee.AutoID = 7;
    employee.setTemplates({filledTemplate(1, 0x01)});
    employeeDB->addEmployee(&employee);
    // deleteEmployee returns its gallery result instead of throwing it: 0 when the unenrolment
    // worked.
    QCOMPARE(employeeDB->deleteEmployee(employee), 0);
    QVERIFY(employeeCache.empty());
    QVERIFY(gallery.enrollees.empty());

    employeeDB->addEmployee(&employee);
    gallery.failRemoval(1);
    // A failed removal comes back as VKR_UNENROLL_FAILED, yet the cache entry is gone anyway.
    QCOMPARE(employeeDB->deleteEmployee(employee), int(VKR_UNENROLL_FAILED));
    QVERIFY(employeeCache.empty());

    Employee unnamed;
    QCOMPARE(codeOf([&] { employeeDB->deleteEmployee(unnamed); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
}

void ClientServicesTest::addBulletinReplacesSameId()
{
    bulletinCache = {makeBulletin(1, 0), makeBulletin(2, 0), makeBulletin(3, 0), makeBulletin(4, 0)};
    Bulletin replacement = makeBulletin(3, 0);
    replacement.Title = "new";
    bulletinDB->addBulletin(&replacement);
    // A bulletin with an existing ID replaces the old one: the old entry is removed and the new
    // one is appended at the end, so 3 moves behind 4.
    QCOMPARE(idsOf(bulletinCache), (std::vector<int>{1, 2, 4, 3}));
    QCOMPARE(bulletinCache.back().Title, std::string("new"));
}

void ClientServicesTest::updateBulletin_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("newTarget");
    QTest::addColumn<std::vector<int>>("expectedIds");
    // Set only where bulletin 2 is expected at index 1. An empty value skips the title check,
    // because after a removal index 1 holds bulletin 3.
    QTest::addColumn<QString>("titleOf2");
    QTest::newRow("stays for everybody") << 2 << 0 << std::vector<int>{1, 2, 3} << "new";
    // Once its target is no longer everybody, the bulletin is dropped from the cache rather than
    // updated.
    QTest::newRow("becomes a department bulletin") << 2 << 1 << std::vector<int>{1, 3} << "";
    QTest::newRow("becomes an employee bulletin") << 2 << 2 << std::vector<int>{1, 3} << "";
    // An update for an ID that is not cached adds nothing, and bulletin 2 keeps its old title.
    QTest::newRow("unknown is not added") << 9 << 0 << std::vector<int>{1, 2, 3} << "old";
}

void ClientServicesTest::updateBulletin()
{
    QFETCH(int, id);
    QFETCH(int, newTarget);
    QFETCH(std::vector<int>, expectedIds);
    QFETCH(QString, titleOf2);
    bulletinCache = {makeBulletin(1, 0), makeBulletin(2, 0), makeBulletin(3, 0)};
    bulletinCache[1].Title = "old";
    Bulletin changed = makeBulletin(id, newTarget);
    changed.Title = "new";
    bulletinDB->updateBulletin(&changed);
    QCOMPARE(idsOf(bulletinCache), expectedIds);
    if (!titleOf2.isEmpty())
        QCOMPARE(QString::fromStdString(bulletinCache[1].Title), titleOf2);
}

void ClientServicesTest::activeBulletins_data()
{
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<int>("mday");
    QTest::addColumn<int>("hour");
    QTest::addColumn<std::vector<int>>("expectedIds");
    // 1: everybody, 2: department, 3: employees, 4: inactive, all 10-12 May.
    QTest::newRow("first day, midnight") << 7u << 10 << 0 << std::vector<int>{1, 2, 3};
    // The query uses minute 30. At 23:30 on day 12 it is still before the 23:59 end, and 23:30 on
    // day 9 is still before the start.
    QTest::newRow("last day, late") << 7u << 12 << 23 << std::vector<int>{1, 2, 3};
    QTest::newRow("day before") << 7u << 9 << 23 << std::vector<int>{};
    QTest::newRow("day after") << 7u << 13 << 0 << std::vector<int>{};
    QTest::newRow("everybody only") << 1u << 11 << 12 << std::vector<int>{1};
    QTest::newRow("targeted only") << 6u << 11 << 12 << std::vector<int>{2, 3};
    QTest::newRow("employees only") << 4u << 11 << 12 << std::vector<int>{3};
}

void ClientServicesTest::activeBulletins()
{
    QFETCH(unsigned, mask);
    QFETCH(int, mday);
    QFETCH(int, hour);
    QFETCH(std::vector<int>, expectedIds);
    bulletinCache = {makeBulletin(1, 0), makeBulletin(2, 1), makeBulletin(3, 2), makeBulletin(4, 0, 10, 12, 0)};
    const tm date = day(mday, hour, 30);
    std::vector<Bulletin> out;
    // The employee ID "anyone" matches none of the cached bulletins, yet the targeted ones are
    // still returned. Inside the cache, only the mask filters them.
    bulletinDB->getActiveBulletins("anyone", mask, &date, &out);
    QCOMPARE(idsOf(out), expectedIds);
}

void ClientServicesTest::clearTargetedLeavesOnlyBulletinsForAll()
{
    bulletinCache = {makeBulletin(1, 1), makeBulletin(2, 0), makeBulletin(3, 2)};
    // Removes every bulletin with target 1 or 2. A following query with mask 6, which selects
    // targeted bulletins only, finds nothing.
    bulletinDB->clearTargetedBulletins();
    QCOMPARE(idsOf(bulletinCache), std::vector<int>{2});
    const tm date = day(11);
    std::vector<Bulletin> out;
    bulletinDB->getActiveBulletins("E01", 6, &date, &out);
    QVERIFY(out.empty());

    bulletinCache.push_back(makeBulletin(5, 0));
    // Deletion is by bulletin ID, so only the newly pushed bulletin 5 remains.
    bulletinDB->deleteBulletin(2);
    QCOMPARE(idsOf(bulletinCache), std::vector<int>{5});
}

void ClientServicesTest::departmentsFromCache()
{
    Department sales;
    sales.ID = 4;
    sales.DeptName = "Sales";
    // addDepartment returns 0 on success, and the department can then be found by ID and by name.
    QCOMPARE(departmentDB->addDepartment(&sales), 0);

    Department found;
    departmentDB->getDepartmentById(4, &found);
    QCOMPARE(found.DeptName, std::string("Sales"));
    Department byName;
    departmentDB->getDepartmentByName("Sales", &byName);
    QCOMPARE(byName.ID, 4);

    departmentDB->deleteDepartment("Sales");
    QVERIFY(departmentCache.empty());
    Department untouched;
    untouched.ID = 11;
    // A lookup that finds nothing leaves the output untouched, so the sentinel ID 11 survives.
    departmentDB->getDepartmentById(4, &untouched);
    QCOMPARE(untouched.ID, 11);
}

void ClientServicesTest::workingHoursTotal_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<float>("expected");
    QTest::newRow("today") << 0 << 150.0f;
    QTest::newRow("week") << 1 << 900.0f;
    QTest::newRow("month") << 2 << 3250.0f;
    // Any period outside 0 to 2 totals 0, negative ones included.
    QTest::newRow("other") << 3 << 0.0f;
    QTest::newRow("negative") << -1 << 0.0f;
}

void ClientServicesTest::workingHoursTotal()
{
    QFETCH(int, period);
    QFETCH(float, expected);
    // The arguments are the cached totals for today, the week and the month, in that order.
    // Periods 0, 1 and 2 pick them.
    setCachedWorkingHours(150, 900, 3250);
    QCOMPARE(reportHelper->getWorkingHoursTotal("anyone", period), expected);
}

void ClientServicesTest::reportsNeedTheServer()
{
    std::vector<EmployeeStatus> statuses;
    QCOMPARE(codeOf([&] { reportHelper->getEmployeeStatusReport(-1, &statuses); }),
             unsigned(VKR_NOT_AVAILABLE_IN_CLIENT));
    const int kind = 0;
    // The null range arguments are not reported as invalid, because the client refusal comes
    // first.
    QCOMPARE(codeOf([&] { reportHelper->getIncorrectEventReportByEmployee("E01", nullptr, nullptr, nullptr, &kind); }),
             unsigned(VKR_NOT_AVAILABLE_IN_CLIENT));
}

void ClientServicesTest::bulletinTargetsNotLoadedOnStation()
{
    // A station has no database; the bulletin keeps the list it was sent.
    Bulletin bulletin = makeBulletin(1, EmpTarget);
    // The vector is prefilled, so that an untouched result can be told apart from an empty one.
    std::vector<Employee> targets = {makeEmployee("keep", 0)};
    bulletin.getTargetEmployees(&targets);
    QCOMPARE(targets.size(), size_t(1));
    QCOMPARE(targets.front().EmployeeID, std::string("keep"));

    // A list set on the bulletin is what getTargetEmployees then returns.
    bulletin.setTargetEmployees({makeEmployee("E01", 0)});
    bulletin.getTargetEmployees(&targets);
    QCOMPARE(targets.front().EmployeeID, std::string("E01"));

    // Nor does a local mode before any database was opened.
    setMode(APP_MODE_STANDALONE);
    Bulletin unopened = makeBulletin(2, EmpTarget);
    // targets still holds E01 from the previous call. The unchanged value shows that unopened left
    // the vector alone rather than filling it.
    unopened.getTargetEmployees(&targets);
    QCOMPARE(targets.front().EmployeeID, std::string("E01"));
}

QTEST_GUILESS_MAIN(ClientServicesTest)
#include "tst_clientservices.moc"
