#pragma once

#include <string>
#include <vector>

class AttendanceEvent;
class Bulletin;
class Department;
class Employee;

// Worked-hours totals of the last check-in reply, in hundredths of an hour.
struct CachedWorkingHours
{
    float today = 0;
    float week = 0;
    float month = 0;
};

// What a client station knows of the company. Filled by the network client,
// read and changed by the client services, used on the GUI thread only.
extern std::vector<Employee> employeeCache;
extern std::vector<Department> departmentCache;
// Bulletins for everybody, plus the targeted ones of the last check-in.
extern std::vector<Bulletin> bulletinCache;
// Check-ins waiting to be sent to the server.
extern std::vector<AttendanceEvent> pendingEvents;
extern CachedWorkingHours cachedWorkingHours;

void clearClientCaches();
void setCachedWorkingHours(float today, float week, float month);

// A whole cache replaced by what the server sent.
void setEmployeeCache(const std::vector<Employee> &employees);
void setEmployeeCache(std::vector<Employee> &&employees);
void setDepartmentCache(const std::vector<Department> &departments);
void setBulletinCache(const std::vector<Bulletin> &bulletins);

// Sets IsWorking of the cached employee of that ID and nothing else: a
// check-in changes no irises, so the camera gallery is left alone. False when
// the ID is not cached.
bool setCachedEmployeeWorking(const std::string &employeeId, int isWorking);
