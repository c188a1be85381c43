#pragma once

#include <string>
#include <vector>

class Department;
class Employee;

// Departments. Failures are thrown as RetExcept, except by addDepartment,
// which returns the code of a refused insert (0 on success, 257 for a taken
// name) and throws a database failure, whose text names its cause.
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

    // Deletes the department, when it is still the one shown (its ID and
    // name), moves its employees as they are now to no department with their
    // events' copies, and deletes its bulletins, in one write; moved gets
    // those employees as stored afterwards.
    // VKR_DB_ROW_CHANGED when the department is gone or another one took
    // its place.
    virtual void deleteDepartmentMovingEmployees(const Department &shown, std::vector<Employee> *moved) = 0;

    // The department editor's OK: writes, by shown's ID, the name and the
    // description where edited differs from shown, in one write with the
    // events' copies of a changed name. VKR_DB_ROW_CHANGED, with nothing
    // written, unless the row still has shown's name and each changed
    // column still holds what shown holds.
    virtual void updateShownDepartment(const Department &shown, const Department &edited) = 0;
};
