/*
 * Implements the employee service of a client station on employeeCache alone, with no database.
 * Writes change the cached record that findCached locates and keep the camera gallery in step.
 * When enrollment fails, enrollOrResetGallery swallows the error and marks the gallery for a
 * rebuild instead of refusing the change. Reads copy from the cache, derive last event types from
 * IsWorking and check passwords by hashing with the cached salt, while renames, template reads and
 * photos do nothing here.
 */
#include "services/employeemanagerclient.h"

#include <algorithm>
#include <exception>

#include "camera/gallery.h"
#include "core/employee.h"
#include "core/employeeedit.h"
#include "core/eventtype.h"
#include "core/hash.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/argumentchecks.h"
#include "services/clientcaches.h"

namespace {

std::vector<Employee>::iterator findCached(const std::string &employeeId)
{
    return std::find_if(employeeCache.begin(), employeeCache.end(),
                        [&](const Employee &e) { return e.EmployeeID == employeeId; });
}

void enrollOrResetGallery(Employee &employee)
{
    try {
        addEmployeeToGallery(employee);
    } catch (const std::exception &) {
        // A station must not refuse a change the server already made. An
        // empty gallery marked out of date is rebuilt from employeeCache
        // before the next identification.
        cameraGallery().removeEnrollee(nullptr);
        setGalleryOutdated(true);
    }
}

} // namespace

void EmployeeManagerClient::addEmployee(Employee *employee)
{
    requireOut(employee);
    checkPassword(employee->Password, employee->UsePassw != 0);
    // An ID already cached is appended again, and findCached keeps finding the earlier record.
    employeeCache.push_back(*employee);
    enrollOrResetGallery(*employee);
}

void EmployeeManagerClient::updateEmployee(Employee *employee, unsigned)
{
    requireOut(employee);
    const auto cached = findCached(employee->EmployeeID);
    if (cached != employeeCache.end())
        *cached = *employee;
    // The mask is ignored: the enrollee is always removed and re-enrolled when templates remain,
    // and an ID not in the cache still reaches the gallery.
    removeEmployeeFromGallery(*employee);
    if (employee->templateCount() > 0)
        enrollOrResetGallery(*employee);
}

// A station has no employees page; these keep its cache as the others do.
void EmployeeManagerClient::addEmployeeInDepartment(Employee *employee, const std::string &)
{
    addEmployee(employee);
}

void EmployeeManagerClient::updateEditedEmployee(EmployeeEdit &edit)
{
    updateEmployee(&edit.edited, edit.updateMask);
    // stored becomes a held copy of edited, matching the record as it now sits in the cache.
    edit.stored = edit.edited.copyAsHeld();
}

void EmployeeManagerClient::updateEmployeeActive(const Employee &shown, int isActive)
{
    const auto cached = findCached(shown.EmployeeID);
    if (cached != employeeCache.end())
        cached->IsActive = isActive;
}

int EmployeeManagerClient::deleteEmployee(Employee &employee)
{
    requireEmployeeId(employee.EmployeeID);
    const auto cached = findCached(employee.EmployeeID);
    if (cached != employeeCache.end())
        employeeCache.erase(cached);
    return removeEmployeeFromGallery(employee);
}

void EmployeeManagerClient::getEmployees(int deptId, std::vector<Employee> *out)
{
    requireOut(out);
    // A deptId below 0 replaces out with the whole cache; otherwise matching records are appended
    // to whatever out holds, for example deptId 0 appends those with DeptID 0.
    if (deptId < 0) {
        *out = employeeCache;
        return;
    }
    for (const Employee &employee : employeeCache) {
        if (employee.DeptID == deptId)
            out->push_back(employee);
    }
}

void EmployeeManagerClient::getEmployee(const std::string &employeeId, Employee *out)
{
    requireEmployeeId(employeeId);
    requireOut(out);
    const auto cached = findCached(employeeId);
    // An unknown ID leaves out as it was and raises nothing.
    if (cached != employeeCache.end())
        *out = *cached;
}

void EmployeeManagerClient::countEmployees(int *count)
{
    requireOut(count);
    *count = int(employeeCache.size());
}

void EmployeeManagerClient::verifyPassword(const std::string &employeeId, const std::string &password)
{
    requireEmployeeId(employeeId);
    // An ID the station does not know has no password to match.
    const auto cached = findCached(employeeId);
    if (cached == employeeCache.end())
        throw RetExcept(VKR_FAILED);
    // The digest of the given password with the cached Salt must equal the cached Password
    // exactly; a mismatch gives the same VKR_FAILED as an unknown ID.
    std::string digest;
    hashString(password, cached->Salt, digest);
    if (digest != cached->Password)
        throw RetExcept(VKR_FAILED);
}

void EmployeeManagerClient::changePassword(std::string &password, const std::string &employeeId)
{
    requireEmployeeId(employeeId);
    // An unknown ID is ignored, and unlike the local manager an empty password is hashed and
    // stored without a check.
    const auto cached = findCached(employeeId);
    if (cached == employeeCache.end())
        return;
    // Passwords are cached as the server stores them: as their digest.
    std::string digest;
    hashString(password, cached->Salt, digest);
    cached->Password = digest;
}

void EmployeeManagerClient::countEnrolledEmployees(int *count)
{
    requireOut(count);
    *count = int(std::count_if(employeeCache.begin(), employeeCache.end(),
                               [](const Employee &e) { return e.templateCount() > 0; }));
}

void EmployeeManagerClient::changeEmployeeId(const std::string &, const std::string &)
{
    // The server renames employees; the station learns of it through the
    // server's broadcasts.
}

int EmployeeManagerClient::checkEmployeeId(const std::string &employeeId)
{
    requireEmployeeId(employeeId);
    return VKR_OK;
}

void EmployeeManagerClient::getLastEventTypes(std::map<std::string, int> *out)
{
    requireOut(out);
    // Entries are written into out without clearing it: a non-zero IsWorking gives VKR_EVENT_IN,
    // zero gives VKR_EVENT_OUT, and an existing key is overwritten.
    for (const Employee &employee : employeeCache)
        (*out)[employee.EmployeeID] = employee.IsWorking != 0 ? VKR_EVENT_IN : VKR_EVENT_OUT;
}

void EmployeeManagerClient::getLastEventType(const std::string &employeeId, int *eventType)
{
    if (employeeId.empty() || !eventType)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // Every record is scanned, so with a duplicate ID the last one wins, whereas findCached would
    // take the first; an unknown ID leaves eventType unchanged.
    for (const Employee &employee : employeeCache) {
        if (employee.EmployeeID == employeeId)
            *eventType = employee.IsWorking != 0 ? VKR_EVENT_IN : VKR_EVENT_OUT;
    }
}

void EmployeeManagerClient::getTemplates(const std::string &, std::vector<IrisTemplate> *)
{
    // A station stores no templates: the cached records carry them.
}

void EmployeeManagerClient::getAutoId(const std::string &employeeId, int *autoId)
{
    requireEmployeeId(employeeId);
    requireOut(autoId);
    const auto cached = findCached(employeeId);
    // An unknown ID leaves autoId as it was.
    if (cached != employeeCache.end())
        *autoId = cached->AutoID;
}

void EmployeeManagerClient::getAvatar(const std::string &, AvatarData *)
{
    // Photos are not sent to stations.
}

bool EmployeeManagerClient::isUpdateMaskValid(unsigned)
{
    return true;
}

bool EmployeeManagerClient::checkPassword(const std::string &password, bool usesPassword)
{
    if (usesPassword && password.empty())
        throw RetExcept(VKR_EMPLOYEE_PASSWORD_WRONG);
    return false;
}

IEmployeeDB *createEmployeeManagerClient()
{
    static EmployeeManagerClient instance;
    return &instance;
}
