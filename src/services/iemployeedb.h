#pragma once

#include <map>
#include <string>
#include <vector>

class AvatarData;
class Employee;
class IrisTemplate;
struct EmployeeEdit;

// Employees, their templates, photos, passwords and IN/OUT state. Failures
// are thrown as RetExcept. The declaration order is the slot order; the
// destructor keeps its place between the readers and the two checks.
class IEmployeeDB
{
public:
    virtual void addEmployee(Employee *employee) = 0;
    virtual void updateEmployee(Employee *employee, unsigned updateMask) = 0;
    // Uses EmployeeID and AutoID (which it may look up). Returns the result of
    // removing the employee from the camera's gallery: 0, or 9.
    // A record read with its AutoID deletes only that row: VKR_DB_ROW_CHANGED
    // when another program deleted it or stored another under its ID.
    virtual int deleteEmployee(Employee &employee) = 0;
    // deptId below 0: every employee.
    virtual void getEmployees(int deptId, std::vector<Employee> *out) = 0;
    virtual void getEmployee(const std::string &employeeId, Employee *out) = 0;
    virtual void countEmployees(int *count) = 0;
    virtual void verifyPassword(const std::string &employeeId, const std::string &password) = 0;
    // The local service leaves the stored digest in password.
    virtual void changePassword(std::string &password, const std::string &employeeId) = 0;
    virtual void countEnrolledEmployees(int *count) = 0;
    virtual void changeEmployeeId(const std::string &oldId, const std::string &newId) = 0;
    virtual int checkEmployeeId(const std::string &employeeId) = 0;
    // Employee ID -> VKR_EVENT_TYPE.
    virtual void getLastEventTypes(std::map<std::string, int> *out) = 0;
    virtual void getLastEventType(const std::string &employeeId, int *eventType) = 0;
    virtual void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) = 0;
    virtual void getAutoId(const std::string &employeeId, int *autoId) = 0;
    virtual void getAvatar(const std::string &employeeId, AvatarData *out) = 0;

    virtual ~IEmployeeDB() = default;

    virtual bool isUpdateMaskValid(unsigned updateMask) = 0;
    // Throws 768 when usesPassword is set and password is empty.
    virtual bool checkPassword(const std::string &password, bool usesPassword) = 0;

    // The writes of the employees page and the employee editor: only what the
    // user changed, over the row as it is now; VKR_DB_ROW_CHANGED (nothing
    // written) when the stored row is no longer the one shown.
    virtual void updateEditedEmployee(EmployeeEdit &edit) = 0;
    virtual void updateEmployeeActive(const Employee &shown, int isActive) = 0;
    // The employee editor's add: as addEmployee, where the DeptID still names
    // the department the form showed by chosenDeptName; else
    // VKR_DB_ROW_CHANGED and nothing is added.
    virtual void addEmployeeInDepartment(Employee *employee, const std::string &chosenDeptName) = 0;
};
