#pragma once

#include "core/recordloads.h"

// The record loads of Employee and Bulletin, through the data services of the
// current mode. setMode installs it.
class ServiceRecordLoads : public RecordLoads
{
public:
    void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) override;
    void getAvatar(const std::string &employeeId, AvatarData *out) override;
    void getAutoId(const std::string &employeeId, int *autoId) override;
    void getLastEventType(const std::string &employeeId, int *eventType) override;
    // Loads nothing on a client station or while no database was ever
    // opened: the pool would open whatever path it last had.
    void getBulletinEmployees(int bulletinId, std::vector<Employee> *out) override;

    static ServiceRecordLoads &instance();
};
