#pragma once

#include <string>
#include <vector>

class AvatarData;
class Employee;
class IrisTemplate;

// What Employee and Bulletin load from the data layer on demand. The data
// services install one object at start-up; until then (and in tests that
// install none) the loads do nothing and an Employee copy copies plainly.
//
// Each operation may throw (RetExcept from the data layer). Employee swallows
// the failures of getTemplates, getAvatar and getAutoId; the failures of
// getLastEventType and getBulletinEmployees reach the record's caller.
class RecordLoads
{
public:
    virtual ~RecordLoads() = default;

    // The stored templates of the employee replace *out. A service without a
    // store (a client station) leaves *out as it is.
    virtual void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) = 0;

    // Fills *out with the stored photo; no photo leaves it as it is.
    virtual void getAvatar(const std::string &employeeId, AvatarData *out) = 0;

    // Writes the employee's automatic row number; an unknown employee leaves
    // it as it is.
    virtual void getAutoId(const std::string &employeeId, int *autoId) = 0;

    // Writes the type of the employee's latest event (VKR_EVENT_TYPE); an
    // employee without events leaves it as it is.
    virtual void getLastEventType(const std::string &employeeId, int *eventType) = 0;

    // Appends the employees a bulletin is aimed at (EmployeeBulletin rows).
    virtual void getBulletinEmployees(int bulletinId, std::vector<Employee> *out) = 0;
};

// Installs the loader; nullptr empties the seam. The object is not owned and
// must outlive every record operation that may run while it is installed.
void setRecordLoads(RecordLoads *loads);

// The installed loader, or nullptr.
RecordLoads *recordLoads();
