/*
 * Implements the RecordLoads hooks: the employee loads go straight to employeeDB, and a bulletin's
 * employees are read from bulletin storage. instance returns one function-local static object,
 * built on its first call.
 */
#include "services/servicerecordloads.h"

#include "core/bulletin.h"
#include "services/datainterfaces.h"
#include "storage/bulletinstorage.h"
#include "storage/databaseopening.h"

void ServiceRecordLoads::getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out)
{
    employeeDB->getTemplates(employeeId, out);
}

void ServiceRecordLoads::getAvatar(const std::string &employeeId, AvatarData *out)
{
    employeeDB->getAvatar(employeeId, out);
}

void ServiceRecordLoads::getAutoId(const std::string &employeeId, int *autoId)
{
    employeeDB->getAutoId(employeeId, autoId);
}

void ServiceRecordLoads::getLastEventType(const std::string &employeeId, int *eventType)
{
    employeeDB->getLastEventType(employeeId, eventType);
}

void ServiceRecordLoads::getBulletinEmployees(int bulletinId, std::vector<Employee> *out)
{
    // In client mode, or with no open database, it returns with out untouched.
    if (currentMode() == APP_MODE_CLIENT || !isDatabaseOpen())
        return;
    Bulletin bulletin;
    // Only ID is set; the rest of the Bulletin stays default-built.
    bulletin.ID = bulletinId;
    selectBulletinEmployees(bulletin, out);
}

ServiceRecordLoads &ServiceRecordLoads::instance()
{
    static ServiceRecordLoads loads;
    return loads;
}
