#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeView>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "mainwindow/timetracking.h"
#include "recordingsoundsink.h"
#include "services/datainterfaces.h"
#include "stationfixture.h"

// A stand-alone station with a small company for the check-in tests:
// departments "B dept" and "A dept" (stored in that order), and
//   P1 Anna Adler   in A, uses password "pw1"
//   P2 Bao Baptiste in B, uses password "pw2"
//   N1 Carlos Chen  without department, no password use
//   N2 Dilnoza Dumas without department, uses password "pw4", disabled
//   N3 Emeka Eriksen without department, uses password "pw5", last event an IN
struct CheckInCompany
{
    int deptA = 0;
    int deptB = 0;
};

inline void storeEmployee(const std::string &id, const std::string &first, const std::string &last, int deptId,
                          const std::string &password, int active = 1)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = first;
    employee.LastName = last;
    employee.Birthday.tm_year = 90;
    employee.Birthday.tm_mday = 1;
    employee.StartedDay.tm_year = 120;
    employee.StartedDay.tm_mday = 1;
    employee.DeptID = deptId;
    employee.UsePassw = password.empty() ? 0 : 1;
    employee.Password = password;
    employee.IsActive = active;
    employeeDB->addEmployee(&employee);
}

inline int storeDepartment(const std::string &name)
{
    Department department;
    department.DeptName = name;
    department.Description = "test";
    return departmentDB->addDepartment(&department);
}

// An event an hour before now, of type, for employee.
inline void storePastEvent(const std::string &employeeId, int type, int isEdited = 0, int secondsAgo = 3600)
{
    AttendanceEvent event;
    event.EventTime = addSecsToTm(currentLocalTm(), -secondsAgo);
    event.EventType = type;
    event.EmployeeID = employeeId;
    event.IsEdited = isEdited;
    event.EmployeeName = employeeId;
    event.DeptName = "Other";
    eventDB->addEventCheckingLast(&event);
}

// A bulletin for everybody, active from yesterday to tomorrow.
inline void storeActiveBulletin()
{
    Bulletin bulletin;
    bulletin.Title = "Fire drill";
    bulletin.Content = "At noon.";
    bulletin.IsActive = 1;
    bulletin.StartDate = addSecsToTm(currentLocalTm(), -86400);
    bulletin.EndDate = addSecsToTm(currentLocalTm(), 86400);
    bulletinDB->addBulletin(&bulletin);
}

inline CheckInCompany storeCheckInCompany()
{
    setModeHelper(0);
    setMode(0);
    CheckInCompany company;
    company.deptB = storeDepartment("B dept");
    company.deptA = storeDepartment("A dept");
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    for (const Department &department : departments) {
        if (department.DeptName == "A dept")
            company.deptA = department.ID;
        if (department.DeptName == "B dept")
            company.deptB = department.ID;
    }
    storeEmployee("P1", "Anna", "Adler", company.deptA, "pw1");
    storeEmployee("P2", "Bao", "Baptiste", company.deptB, "pw2");
    storeEmployee("N1", "Carlos", "Chen", 0, "");
    storeEmployee("N2", "Dilnoza", "Dumas", 0, "pw4", 0);
    storeEmployee("N3", "Emeka", "Eriksen", 0, "pw5");
    storePastEvent("N3", VKR_EVENT_IN);
    return company;
}

inline std::vector<AttendanceEvent> eventsOf(const std::string &employeeId)
{
    std::vector<AttendanceEvent> events;
    eventDB->getEvents(employeeId, &events, 0, 1000, nullptr, nullptr);
    return events;
}

template <typename T>
T *childNamed(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

inline QString statusText(timetracking &window)
{
    return window.statusBar()->currentMessage();
}

inline std::unique_ptr<timetracking> startStation(int width = 1100, int height = 760)
{
    {
        std::lock_guard lock(settingsMutex());
        appMode = 0;
        playSound = true;
        cameraAlwayOn = false;
        messageWelcomeTimeout = 60;
        showBulletinTimeout = 1;
        saveAppSettings();
    }
    auto window = std::make_unique<timetracking>(false);
    window->resize(width, height);
    window->show();
    return window;
}
