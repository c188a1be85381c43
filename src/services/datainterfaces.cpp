#include "services/datainterfaces.h"

#include "services/modehelpmanager.h"
#include "services/modehelpmanagerclient.h"

InterfaceHolder<IEmployeeDB> employeeDB;
InterfaceHolder<IDepartmentDB> departmentDB;
InterfaceHolder<IEventDB> eventDB;
InterfaceHolder<IBulletinDB> bulletinDB;
InterfaceHolder<IReportHelper> reportHelper;
InterfaceHolder<IModeHelper> modeHelper;

namespace {

// The services live for the whole program; a holder only points at them.
template <class T>
void keepService(T *)
{
}

template <class T, class Registry>
void install(InterfaceHolder<T> &holder, int mode)
{
    holder.deleter = keepService<T>;
    holder = Registry::getInstance().create(mode);
}

} // namespace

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
