#pragma once

#include "services/applicationmode.h"
#include "services/ibulletindb.h"
#include "services/idepartmentdb.h"
#include "services/iemployeedb.h"
#include "services/ieventdb.h"
#include "services/imodehelper.h"
#include "services/interfaceholder.h"
#include "services/interfaceregistry.h"
#include "services/ireporthelper.h"

// The data services of the current mode. Everything above the storage layer
// reaches company data through these.
extern InterfaceHolder<IEmployeeDB> employeeDB;
extern InterfaceHolder<IDepartmentDB> departmentDB;
extern InterfaceHolder<IEventDB> eventDB;
extern InterfaceHolder<IBulletinDB> bulletinDB;
extern InterfaceHolder<IReportHelper> reportHelper;
extern InterfaceHolder<IModeHelper> modeHelper;

// One registry per interface. A creator returns the program-wide instance of
// its service (services hold no state), never a new object: a mode switch
// must not destroy a service another thread may be calling.
class EmployeeDBFactory : public InterfaceRegistry<EmployeeDBFactory, IEmployeeDB>
{
public:
    EmployeeDBFactory();
};

class DepartmentDBFactory : public InterfaceRegistry<DepartmentDBFactory, IDepartmentDB>
{
public:
    DepartmentDBFactory();
};

class EventDBFactory : public InterfaceRegistry<EventDBFactory, IEventDB>
{
public:
    EventDBFactory();
};

class BulletinDBFactory : public InterfaceRegistry<BulletinDBFactory, IBulletinDB>
{
public:
    BulletinDBFactory();
};

class ReportHelperFactory : public InterfaceRegistry<ReportHelperFactory, IReportHelper>
{
public:
    ReportHelperFactory();
};

class ModeHelperFactory : public InterfaceRegistry<ModeHelperFactory, IModeHelper>
{
public:
    ModeHelperFactory();
};

// Empties the client caches, then points the five data holders at the
// services of mode. A mode outside 0 to 2 leaves them empty.
void setMode(int mode);

// Points modeHelper at the mode helper of mode.
void setModeHelper(int mode);

// The mode of the last setMode, or -1 before the first.
int currentMode();
