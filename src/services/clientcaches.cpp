#include "services/clientcaches.h"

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
    cachedWorkingHours = CachedWorkingHours();
}

void setCachedWorkingHours(float today, float week, float month)
{
    cachedWorkingHours.today = today;
    cachedWorkingHours.week = week;
    cachedWorkingHours.month = month;
}
