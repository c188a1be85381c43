#pragma once

#include <ctime>
#include <string>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <soci/soci.h>

#include "codeof.h"
#include "core/timehelpers.h"
#include "rawsql.h"
#include "storage/connectionpool.h"

// Small helpers shared by the schedule and report storage tests: local times
// and employees for the assignment rows and events to point at. Test-written
// SQL only.

inline struct tm localTm(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0)
{
    return qDateTimeToTm(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

// A period of whole local days as the editors store it: the first day from
// 00:00:00, the last one to 23:59:59.
inline struct tm dayStart(QDate day)
{
    return localTm(day.year(), day.month(), day.day());
}

inline struct tm dayEnd(QDate day)
{
    return localTm(day.year(), day.month(), day.day(), 23, 59, 59);
}

inline QTime timeOf(const struct tm &t)
{
    return QTime(t.tm_hour, t.tm_min, t.tm_sec);
}

inline void addEmployee(const std::string &employeeId)
{
    soci::session sql(getConnectionPool());
    sql << "insert into Employees(EmployeeID, FirstName, LastName, IsActive) "
           "values(:id, 'First', 'Last', 1)",
        soci::use(employeeId, "id");
}

// An employee of a department (0: none) with the ID as last name, born on
// 1 May 1990 at 17:00 UTC as stored.
inline void addEmployee(const std::string &employeeId, int deptId, int active = 1)
{
    soci::session sql(getConnectionPool());
    sql << "insert into Employees(EmployeeID, FirstName, LastName, DeptID, IsActive, Birthday) "
           "values(:ID, 'First', :Last, :Dept, :Active, '1990-05-01 17:00:00')",
        soci::use(employeeId), soci::use(employeeId), soci::use(deptId), soci::use(active);
}
