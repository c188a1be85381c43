#pragma once

#include <string>
#include <vector>

class Department;

// Departments. Failures are thrown as RetExcept, except by addDepartment,
// which returns the code of a failed insert (0 on success).
class IDepartmentDB
{
public:
    virtual int addDepartment(Department *department) = 0;
    virtual void deleteDepartment(const std::string &deptName) = 0;
    virtual void updateDepartment(const std::string &oldName, Department *department) = 0;
    virtual void getAllDepartments(std::vector<Department> *out) = 0;
    virtual void getDepartmentByName(const std::string &deptName, Department *out) = 0;
    virtual void getDepartmentById(const int &id, Department *out) = 0;
    virtual void getDepartmentOfEmployee(const std::string &employeeId, std::string *deptName) = 0;

    virtual ~IDepartmentDB() = default;
};
