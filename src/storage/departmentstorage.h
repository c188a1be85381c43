#pragma once

#include <string>
#include <vector>

class Department;
class Employee;

// Table access for Departments. Departments are found, renamed and deleted by
// name. Failures travel as RetExcept with the code each function names.

// Appends every department in name order. VKR_INVALID_PARAMETER for a missing
// list; VKR_DB_SELECT_FAILED otherwise.
void selectDepartments(std::vector<Department> *departments);

// The first department of that name; a default Department when none has it.
// VKR_DB_SELECT_FAILED.
void selectDepartmentByName(const std::string &deptName, Department &department);

// Stores DeptName and Description; the new ID is not read back, the record's
// ID becomes 0. VKR_DEPARTMENT_NAME_INVALID for an empty name,
// VKR_DB_ADD_FAILED for a name stored already, VKR_DB_FAILED (with the cause
// in its text) for any other failure.
void insertDepartment(Department &department);

// VKR_DB_REMOVE_FAILED.
void deleteDepartment(const std::string &deptName);

// In one write transaction: deletes the department with shown's ID and name,
// gives its employees, as they are now, DeptID 0 and nothing else, writes
// their name, "Other" and IsActive into their events' copies, and deletes
// every bulletin carrying the department's ID, whatever its target.
// Appends those employees as stored afterwards (local dates).
// VKR_DB_ROW_CHANGED when no such department is stored, and then nothing
// changes; VKR_DB_REMOVE_FAILED otherwise.
void deleteDepartmentMovingEmployees(const Department &shown, std::vector<Employee> &moved);

// Gives every department named oldName the new name and description.
// VKR_DB_UPDATE_FAILED.
void updateDepartment(const std::string &oldName, const Department &newValues);

// By shown's ID in one write transaction: the name and the description
// where edited differs from shown, and with a new name the events' copies of
// the old one. VKR_DB_ROW_CHANGED, with nothing written, unless the row
// still has shown's name and each changed column still holds shown's value
// (a NULL description reads as an empty one); VKR_DB_UPDATE_FAILED otherwise.
void updateShownDepartment(const Department &shown, const Department &edited);

// A default Department when no row has the ID. VKR_DB_SELECT_FAILED.
void selectDepartmentById(int id, Department &department);

// The name of the employee's department, or "Other" for an employee without
// one (or an unknown employee). VKR_DB_SELECT_FAILED.
void selectDepartmentOfEmployee(const std::string &employeeId, std::string &deptName);
