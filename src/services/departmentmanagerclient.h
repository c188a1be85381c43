/*
 * Declares the department service of a client station. Adds append to departmentCache, deletes
 * remove the first match by name, and lookups copy the first match, leaving out untouched when
 * none is found. Edits, renames and department-of-employee queries do nothing.
 */
#pragma once

#include "services/idepartmentdb.h"

// Departments of a client station, answered from departmentCache.
class DepartmentManagerClient : public IDepartmentDB
{
public:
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

IDepartmentDB *createDepartmentManagerClient();
