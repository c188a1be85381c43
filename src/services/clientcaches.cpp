/*
 * Defines the client station's global caches. Its functions either clear all caches, replace one
 * cache whole with what the server sent, or change a single cached employee's IsWorking.
 */
#include "services/clientcaches.h"

#include <algorithm>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"

std::vector<Employee> employeeCache;
std::vector<Department> departmentCache;
std::vector<Bulletin> bulletinCache;
std::vector<AttendanceEvent> pendingEvents;
CachedWorkingHours cachedWorkingHours;

void clearClientCaches()
{
    employeeCache.clear();
    departmentCache.clear();
    bulletinCache.clear();
    pendingEvents.clear();
    // Assigning a value-initialized struct sets all three totals back to 0.
    cachedWorkingHours = CachedWorkingHours();
}

void setCachedWorkingHours(float today, float week, float month)
{
    cachedWorkingHours.today = today;
    cachedWorkingHours.week = week;
    cachedWorkingHours.month = month;
}

void setEmployeeCache(const std::vector<Employee> &employees)
{
    employeeCache = employees;
}

void setEmployeeCache(std::vector<Employee> &&employees)
{
    // The rvalue overload moves the list in, sparing a copy of every employee.
    employeeCache = std::move(employees);
}

void setDepartmentCache(const std::vector<Department> &departments)
{
    departmentCache = departments;
}

void setBulletinCache(const std::vector<Bulletin> &bulletins)
{
    bulletinCache = bulletins;
}

bool setCachedEmployeeWorking(const std::string &employeeId, int isWorking)
{
    // Only the first employee with that ID is changed.
    const auto cached = std::find_if(employeeCache.begin(), employeeCache.end(),
                                     [&](const Employee &e) { return e.EmployeeID == employeeId; });
    if (cached == employeeCache.end())
        return false;
    cached->IsWorking = isWorking;
    // The return value reports only whether the ID was found, not whether IsWorking actually
    // changed.
    return true;
}
