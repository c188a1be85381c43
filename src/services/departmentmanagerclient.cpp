#include "services/departmentmanagerclient.h"

#include <algorithm>

#include "core/department.h"
#include "core/resultcode.h"
#include "services/argumentchecks.h"
#include "services/clientcaches.h"

namespace {

template <class Match>
void copyFirstMatch(Department *out, Match match)
{
    requireOut(out);
    const auto found = std::find_if(departmentCache.begin(), departmentCache.end(), match);
    if (found != departmentCache.end())
        *out = *found;
}

} // namespace

int DepartmentManagerClient::addDepartment(Department *department)
{
    if (!department)
        return VKR_INVALID_PARAMETER;
    departmentCache.push_back(*department);
    return VKR_OK;
}

void DepartmentManagerClient::deleteDepartment(const std::string &deptName)
{
    const auto found = std::find_if(departmentCache.begin(), departmentCache.end(),
                                    [&](const Department &d) { return d.DeptName == deptName; });
    if (found != departmentCache.end())
        departmentCache.erase(found);
}

void DepartmentManagerClient::updateShownDepartment(const Department &, const Department &)
{
    // A station has no department editor; edits reach it with the company data.
}

// A station has no departments page; its cache loses the department.
void DepartmentManagerClient::deleteDepartmentMovingEmployees(const Department &shown, std::vector<Employee> *)
{
    deleteDepartment(shown.DeptName);
}

void DepartmentManagerClient::updateDepartment(const std::string &, Department *)
{
    // Renames reach a station as a fresh copy of the company data.
}

void DepartmentManagerClient::getAllDepartments(std::vector<Department> *out)
{
    requireOut(out);
    *out = departmentCache;
}

void DepartmentManagerClient::getDepartmentByName(const std::string &deptName, Department *out)
{
    copyFirstMatch(out, [&](const Department &d) { return d.DeptName == deptName; });
}

void DepartmentManagerClient::getDepartmentById(const int &id, Department *out)
{
    copyFirstMatch(out, [&](const Department &d) { return d.ID == id; });
}

void DepartmentManagerClient::getDepartmentOfEmployee(const std::string &, std::string *)
{
    // Check-ins on a station take the department from the server's reply.
}

IDepartmentDB *createDepartmentManagerClient()
{
    static DepartmentManagerClient instance;
    return &instance;
}
