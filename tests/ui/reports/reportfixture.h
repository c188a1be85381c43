#pragma once

#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "core/employee.h"
#include "core/employeestatus.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "services/reportgenerator.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"
#include "tmfields.h"

// Employees and events for the report preview tests, stored the way the
// editors and the check-in store them.

inline void storeNamedEmployee(const std::string &id, const std::string &first, const std::string &last,
                               int deptId = 0)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = first;
    employee.LastName = last;
    employee.Birthday = makeTm(1990, 5, 5);
    employee.StartedDay = makeTm(2020, 1, 1);
    employee.DeptID = deptId;
    insertEmployee(employee);
}

inline void storeCheck(const std::string &employeeId, const struct tm &time, int type)
{
    AttendanceEvent event;
    event.EmployeeID = employeeId;
    event.EventTime = time;
    event.EventType = type;
    event.EmployeeName = "Name " + employeeId;
    event.DeptName = "Other";
    insertEventWithLock(&event);
}

inline EmployeeStatus statusRow(const std::string &id, const std::string &first, const std::string &last,
                                int type, const struct tm &time)
{
    EmployeeStatus row;
    row.EmployeeID = id;
    row.FirstName = first;
    row.LastName = last;
    row.EventType = type;
    row.EventTime = time;
    return row;
}

// The report service of stand-alone mode with chosen operations failing.
class FailingReportService : public ReportGenerator
{
public:
    bool failStatus = false;
    // Employee IDs whose by-employee reports fail.
    std::vector<std::string> failingEmployees;

    void getEmployeeStatusReport(const int &deptId, std::vector<EmployeeStatus> *out) override
    {
        if (failStatus)
            throw RetExcept(VKR_DB_FAILED);
        ReportGenerator::getEmployeeStatusReport(deptId, out);
    }
};

// Puts service into the reportHelper holder for the scope, then the
// stand-alone service back.
class ScopedReportService
{
public:
    explicit ScopedReportService(IReportHelper *service)
    {
        reportHelper.deleter = [](IReportHelper *) {};
        reportHelper = service;
    }
    ~ScopedReportService() { setMode(APP_MODE_STANDALONE); }
    ScopedReportService(const ScopedReportService &) = delete;
    ScopedReportService &operator=(const ScopedReportService &) = delete;
};
