#pragma once

#include "services/iemployeedb.h"

// Employees of a station with its own database. Keeps the camera's gallery in
// step with the stored templates: always the database first, then the
// gallery; only an add is undone when the gallery refuses it.
class EmployeeManager : public IEmployeeDB
{
public:
    void addEmployee(Employee *employee) override;
    void updateEmployee(Employee *employee, unsigned updateMask) override;
    int deleteEmployee(Employee &employee) override;
    void getEmployees(int deptId, std::vector<Employee> *out) override;
    void getEmployee(const std::string &employeeId, Employee *out) override;
    void countEmployees(int *count) override;
    void verifyPassword(const std::string &employeeId, const std::string &password) override;
    void changePassword(std::string &password, const std::string &employeeId) override;
    void countEnrolledEmployees(int *count) override;
    void changeEmployeeId(const std::string &oldId, const std::string &newId) override;
    int checkEmployeeId(const std::string &employeeId) override;
    void getLastEventTypes(std::map<std::string, int> *out) override;
    void getLastEventType(const std::string &employeeId, int *eventType) override;
    void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) override;
    void getAutoId(const std::string &employeeId, int *autoId) override;
    void getAvatar(const std::string &employeeId, AvatarData *out) override;
    bool isUpdateMaskValid(unsigned updateMask) override;
    bool checkPassword(const std::string &password, bool usesPassword) override;
    void updateEditedEmployee(EmployeeEdit &edit) override;
    void updateEmployeeActive(const Employee &shown, int isActive) override;
    void addEmployeeInDepartment(Employee *employee, const std::string &chosenDeptName) override;

private:
    // chosenDeptName: null, or the name the editor showed for DeptID.
    void addEmployeeChecked(Employee *employee, const std::string *chosenDeptName);
};

IEmployeeDB *createEmployeeManager();
