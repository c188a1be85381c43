#pragma once

#include "services/idepartmentdb.h"

// Departments of a station with its own database.
class DepartmentManager : public IDepartmentDB
{
public:
    // Returns 0, or the code of a failed insert (512 empty name, 257 database
    // failure, a duplicate name included) instead of throwing it.
    int addDepartment(Department *department) override;
    void deleteDepartment(const std::string &deptName) override;
    void updateDepartment(const std::string &oldName, Department *department) override;
    void getAllDepartments(std::vector<Department> *out) override;
    void getDepartmentByName(const std::string &deptName, Department *out) override;
    void getDepartmentById(const int &id, Department *out) override;
    void getDepartmentOfEmployee(const std::string &employeeId, std::string *deptName) override;
    void deleteDepartmentMovingEmployees(const Department &shown, std::vector<Employee> *moved) override;
    void updateShownDepartment(const Department &shown, const Department &edited) override;
};

IDepartmentDB *createDepartmentManager();
