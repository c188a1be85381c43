/*
 * Tests how a mode switch rewires the six program-wide service holders and clears the client
 * caches. applyMode calls setModeHelper and then setMode. holds<> checks through dynamic_cast
 * which concrete manager a holder points at. Stand-alone and server modes are expected to use
 * local managers and client mode the client ones. An unknown mode is expected to empty all six
 * holders. The last case runs four caller threads through the holders while the test thread keeps
 * switching modes, and checks that the calls complete while the holders are swapped underneath
 * them.
 */
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/bulletinmanager.h"
#include "services/bulletinmanagerclient.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"
#include "services/departmentmanager.h"
#include "services/departmentmanagerclient.h"
#include "services/employeemanager.h"
#include "services/employeemanagerclient.h"
#include "services/eventmanager.h"
#include "services/eventmanagerclient.h"
#include "services/modehelpmanager.h"
#include "services/modehelpmanagerclient.h"
#include "services/reportgenerator.h"
#include "services/reportgeneratorclient.h"

namespace {

// Puts one entry in each client cache and sets non-zero cached working hours, so verifyCachesEmpty
// can tell that a switch actually cleared them.
void fillCaches()
{
    Employee employee;
    employee.EmployeeID = "E01";
    employeeCache.push_back(employee);
    departmentCache.push_back(Department());
    bulletinCache.push_back(Bulletin());
    AttendanceEvent event;
    event.EmployeeID = "E01";
    pendingEvents.push_back(event);
    setCachedWorkingHours(1, 2, 3);
}

void verifyCachesEmpty()
{
    QVERIFY(employeeCache.empty());
    QVERIFY(departmentCache.empty());
    QVERIFY(bulletinCache.empty());
    QVERIFY(pendingEvents.empty());
    QCOMPARE(cachedWorkingHours.today, 0.0f);
    QCOMPARE(cachedWorkingHours.week, 0.0f);
    QCOMPARE(cachedWorkingHours.month, 0.0f);
}

// True only when the holder is non-empty and its object is of type Expected or derives from it; an
// empty holder gives false.
template <class Expected, class T>
bool holds(const InterfaceHolder<T> &holder)
{
    return dynamic_cast<Expected *>(holder.get()) != nullptr;
}

// Standalone and server hold the same local managers.
void verifyLocalManagers()
{
    QVERIFY(holds<EmployeeManager>(employeeDB));
    QVERIFY(holds<DepartmentManager>(departmentDB));
    QVERIFY(holds<EventManager>(eventDB));
    QVERIFY(holds<BulletinManager>(bulletinDB));
    QVERIFY(holds<ReportGenerator>(reportHelper));
    QVERIFY(holds<ModeHelpManager>(modeHelper));
}

// Each test switches through this helper, so the mode helper and the other holders always change
// together.
void applyMode(int mode)
{
    setModeHelper(mode);
    setMode(mode);
}

} // namespace

class ModeSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    void localClientLocal();
    void unknownModeEmptiesHolders();
    void switchWhileOtherThreadsCall();
};

void ModeSwitchTest::localClientLocal()
{
    applyMode(APP_MODE_STANDALONE);
    QCOMPARE(currentMode(), int(APP_MODE_STANDALONE));
    verifyLocalManagers();

    fillCaches();
    // Switching from a local mode into client mode is expected to clear the caches filled just
    // before.
    applyMode(APP_MODE_CLIENT);
    verifyCachesEmpty();
    QVERIFY(holds<EmployeeManagerClient>(employeeDB));
    QVERIFY(holds<DepartmentManagerClient>(departmentDB));
    QVERIFY(holds<EventManagerClient>(eventDB));
    QVERIFY(holds<BulletinManagerClient>(bulletinDB));
    QVERIFY(holds<ReportGeneratorClient>(reportHelper));
    QVERIFY(holds<ModeHelpManagerClient>(modeHelper));

    fillCaches();
    // The caches are filled again so that leaving client mode is checked to clear them as well.
    applyMode(APP_MODE_SERVER);
    verifyCachesEmpty();
    verifyLocalManagers();
}

void ModeSwitchTest::unknownModeEmptiesHolders()
{
    applyMode(APP_MODE_CLIENT);
    IEmployeeDB *clientService = employeeDB.get();
    // 7 is not one of the known modes; every holder is expected to come back empty.
    applyMode(7);
    QCOMPARE(employeeDB.get(), nullptr);
    QCOMPARE(departmentDB.get(), nullptr);
    QCOMPARE(eventDB.get(), nullptr);
    QCOMPARE(bulletinDB.get(), nullptr);
    QCOMPARE(reportHelper.get(), nullptr);
    QCOMPARE(modeHelper.get(), nullptr);
    QVERIFY_THROWS_EXCEPTION(RetExcept, employeeDB->checkEmployeeId("E01"));
    QVERIFY_THROWS_EXCEPTION(RetExcept, reportHelper->getWorkingHoursTotal("E01", 0));

    // Records still copy: their loads swallow the empty holder's failure.
    Employee employee;
    employee.EmployeeID = "E01";
    // The copy constructor is expected to finish despite the empty holders, leaving getAutoID at
    // -1. A later query that needs a service still throws.
    Employee copy(employee);
    QCOMPARE(copy.getAutoID(), -1);
    QVERIFY_THROWS_EXCEPTION(RetExcept, copy.isCheckedIn());

    // The services outlive the switch: the next one finds the same object.
    applyMode(APP_MODE_CLIENT);
    QCOMPARE(employeeDB.get(), clientService);
}

void ModeSwitchTest::switchWhileOtherThreadsCall()
{
    // Connection threads keep calling through the holders while the GUI
    // thread switches modes; none of them may meet a destroyed service.
    applyMode(APP_MODE_SERVER);
    // The flags are atomic because the callers read and bump them while this thread writes stop
    // and reads calls.
    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::atomic<long> refusals{0};
    std::vector<std::thread> callers;
    // Each of the four threads makes three calls per pass and counts a pass as a call only if none
    // of them threw. A RetExcept from an empty holder counts as a refusal instead.
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            while (!stop.load()) {
                try {
                    employeeDB->checkEmployeeId("E01");
                    employeeDB->isUpdateMaskValid(15);
                    modeHelper->mapResultCode(VKR_NO_EMPLOYEE);
                    ++calls;
                } catch (const RetExcept &) {
                    ++refusals; // empty holders while the mode is 7
                }
            }
        });
    }
    // round % 4 walks these in turn; for example, round 6 applies modes[2], the unknown mode 7, so
    // callers meet empty holders a quarter of the time.
    const int modes[] = {APP_MODE_STANDALONE, APP_MODE_CLIENT, 7, APP_MODE_SERVER};
    // Keep switching until the callers have been busy for a while.
    for (long round = 0; round < 4000 || calls.load() < 20000; ++round)
        applyMode(modes[round % 4]);
    // Stop is raised only after the switching loop ends, and every thread is joined before the
    // holders are checked, so no caller outlives the test.
    stop = true;
    for (std::thread &caller : callers)
        caller.join();
    // refusals is counted but not checked: only the number of successful passes is asserted.
    QVERIFY(calls.load() > 0);
}

QTEST_GUILESS_MAIN(ModeSwitchTest)
#include "tst_modeswitch.moc"
