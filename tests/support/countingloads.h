#pragma once

#include <atomic>

#include "core/recordloads.h"
#include "services/servicerecordloads.h"

// Counts the template and photo loads that records make through the data
// services (photos from any thread).
// Install with setRecordLoads, and put ServiceRecordLoads::instance() back
// afterwards.
class CountingLoads : public RecordLoads
{
public:
    void getTemplates(const std::string &id, std::vector<IrisTemplate> *out) override
    {
        ++templateLoads;
        ServiceRecordLoads::instance().getTemplates(id, out);
    }
    void getAvatar(const std::string &id, AvatarData *out) override
    {
        ++avatarLoads;
        ServiceRecordLoads::instance().getAvatar(id, out);
    }
    void getAutoId(const std::string &id, int *autoId) override
    {
        ServiceRecordLoads::instance().getAutoId(id, autoId);
    }
    void getLastEventType(const std::string &id, int *type) override
    {
        ServiceRecordLoads::instance().getLastEventType(id, type);
    }
    void getBulletinEmployees(int bulletinId, std::vector<Employee> *out) override
    {
        ServiceRecordLoads::instance().getBulletinEmployees(bulletinId, out);
    }

    int templateLoads = 0;
    std::atomic<int> avatarLoads{0};
};
