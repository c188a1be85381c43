/*
 * Holds the program-wide service pointers and swaps them when the application mode changes. Each
 * interface has a registry whose constructor maps the server, standalone and client modes to a
 * creator. install asks that registry for the mode's service and stores it in a global holder
 * whose deleter does nothing. setMode empties the client caches, records the mode, repoints the
 * five data holders and then installs the service record loader. setModeHelper repoints only
 * modeHelper, so the two are called separately.
 */
#include "services/datainterfaces.h"

#include <atomic>

#include "core/recordloads.h"
#include "services/bulletinmanager.h"
#include "services/bulletinmanagerclient.h"
#include "services/clientcaches.h"
#include "services/departmentmanager.h"
#include "services/departmentmanagerclient.h"
#include "services/employeemanager.h"
#include "services/employeemanagerclient.h"
#include "services/modehelpmanager.h"
#include "services/modehelpmanagerclient.h"
#include "services/servicerecordloads.h"

InterfaceHolder<IEmployeeDB> employeeDB;
InterfaceHolder<IDepartmentDB> departmentDB;
InterfaceHolder<IEventDB> eventDB;
InterfaceHolder<IBulletinDB> bulletinDB;
InterfaceHolder<IReportHelper> reportHelper;
InterfaceHolder<IModeHelper> modeHelper;

namespace {

// Stays -1 until the first setMode; being atomic, currentMode can read it from any thread while
// another thread switches modes.
std::atomic<int> appliedMode{-1};

// The services live for the whole program; a holder only points at them.
template <class T>
void keepService(T *)
{
}

template <class T, class Registry>
void install(InterfaceHolder<T> &holder, int mode)
{
    // The deleter does nothing because the creators shown hand out function-local statics, which
    // must outlive every holder pointing at them.
    holder.deleter = keepService<T>;
    holder = Registry::getInstance().create(mode);
}

} // namespace

EmployeeDBFactory::EmployeeDBFactory()
{
    // Server and standalone both use the manager on the local database; only a client station gets
    // the cache-backed client.
    registerCreator(APP_MODE_SERVER, createEmployeeManager);
    registerCreator(APP_MODE_STANDALONE, createEmployeeManager);
    registerCreator(APP_MODE_CLIENT, createEmployeeManagerClient);
}

DepartmentDBFactory::DepartmentDBFactory()
{
    registerCreator(APP_MODE_SERVER, createDepartmentManager);
    registerCreator(APP_MODE_STANDALONE, createDepartmentManager);
    registerCreator(APP_MODE_CLIENT, createDepartmentManagerClient);
}

BulletinDBFactory::BulletinDBFactory()
{
    registerCreator(APP_MODE_SERVER, createBulletinManager);
    registerCreator(APP_MODE_STANDALONE, createBulletinManager);
    registerCreator(APP_MODE_CLIENT, createBulletinManagerClient);
}

ModeHelperFactory::ModeHelperFactory()
{
    registerCreator(APP_MODE_SERVER, createModeHelpManager);
    registerCreator(APP_MODE_STANDALONE, createModeHelpManager);
    registerCreator(APP_MODE_CLIENT, createModeHelpManagerClient);
}

void setModeHelper(int mode)
{
    install<IModeHelper, ModeHelperFactory>(modeHelper, mode);
}

void setMode(int mode)
{
    clearClientCaches();
    // The mode is recorded before the holders change, so for a short time currentMode can report
    // the new mode while a holder still points at the previous mode's service.
    appliedMode.store(mode);
    install<IEmployeeDB, EmployeeDBFactory>(employeeDB, mode);
    install<IDepartmentDB, DepartmentDBFactory>(departmentDB, mode);
    install<IEventDB, EventDBFactory>(eventDB, mode);
    install<IBulletinDB, BulletinDBFactory>(bulletinDB, mode);
    install<IReportHelper, ReportHelperFactory>(reportHelper, mode);
    setRecordLoads(&ServiceRecordLoads::instance());
}

int currentMode()
{
    return appliedMode.load();
}
