#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <QTime>

#include "core/employee.h"
#include "core/settings.h"
#include "fakecameragallery.h"
#include "services/datainterfaces.h"

// Capture settings for the capture widget tests.
struct CaptureSettingsValues
{
    bool alwaysOn = false;
    bool sound = true;
    bool onPeriod = false;
    QTime periodStart{0, 0};
    QTime periodEnd{23, 59, 59, 999};
};

inline void applyCaptureSettings(const CaptureSettingsValues &values)
{
    std::lock_guard lock(settingsMutex());
    cameraAlwayOn = values.alwaysOn;
    playSound = values.sound;
    cameraOnPeriod = values.onPeriod;
    cameraPeriodStart = values.periodStart;
    cameraPeriodEnd = values.periodEnd;
    cameraStopTimeout = 60;
}

// Short captures, so a loaded machine still finishes them well inside the waits.
inline const QStringList fastCamera{"--frame-interval", "20", "--complete-after", "3"};
constexpr int kCaptureWaitMs = 20000;

// Stores an employee with the given irises through the employee service;
// the camera is not touched.
inline void storeEmployee(const std::string &id, std::vector<IrisTemplate> templates)
{
    FakeCameraGallery aside;
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = "First";
    employee.LastName = id;
    employee.Birthday.tm_year = 90;
    employee.Birthday.tm_mday = 1;
    employee.StartedDay.tm_year = 120;
    employee.StartedDay.tm_mday = 1;
    employee.setTemplates(templates);
    employeeDB->addEmployee(&employee);
}
