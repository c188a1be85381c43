#pragma once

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
