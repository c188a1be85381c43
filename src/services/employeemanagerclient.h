#pragma once

#include "services/iemployeedb.h"

// Employees of a client station: answers from employeeCache and keeps the
// station's camera gallery in step with it.
class EmployeeManagerClient : public IEmployeeDB
{
public:
    // Camera failures are absorbed: the gallery is emptied and marked out of
    // date instead, so the next identification rebuilds it.
    void addEmployee(Employee *employee) override;
    // Replaces the cached record whatever the mask, then re-enrolls it.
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
};

IEmployeeDB *createEmployeeManagerClient();
