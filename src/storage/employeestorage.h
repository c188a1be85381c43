#pragma once

#include <map>
#include <string>
#include <vector>

class AvatarData;
class Employee;
class IrisTemplate;

namespace soci {
class session;
}

// Table access for Employees with their Templates and Avatars. Every function
// leases one pooled session for the call; the writers lock DatabaseMutex after
// the lease. Failures travel as RetExcept with the code each function names.
// Birthday and StartedDay are UTC in the database and local in every record.

// Bits of the mask of updateEmployee.
enum EmployeeUpdateMask : unsigned {
    EmployeeUpdateRow = 1,      // the Employees row and the name copies
    EmployeeUpdateRowToo = 2,   // the same as EmployeeUpdateRow
    EmployeeUpdateTemplates = 4,
    EmployeeUpdateAvatar = 8,
};

// Stores the row, its templates with bytes and a non-empty photo in one
// transaction. Draws a new Salt, and replaces a non-empty Password by its
// digest in the caller's record; AutoID becomes 0, to be looked up on demand.
// VKR_DB_ADD_FAILED when an employee of that EmployeeID is stored already,
// VKR_DB_FAILED (with the cause in its text) on a database error. With
// chosenDeptName, the DeptID
// must still name the department the form showed (requireChosenDepartmentOn),
// else VKR_DB_ROW_CHANGED and nothing is stored.
void insertEmployee(Employee &employee, const std::string *chosenDeptName = nullptr);

// VKR_INVALID_PARAMETER for an empty ID; VKR_DB_REMOVE_FAILED otherwise.
void deleteEmployee(const std::string &employeeId);
// Deletes the row with the ID and the AutoID a page read (an AutoID is never
// given twice); VKR_DB_ROW_CHANGED, with nothing deleted, when no such row is
// stored.
void deleteShownEmployee(const std::string &employeeId, int autoId);

// Appends the employees of a department (all for deptId below 0, those
// without one for 0), each with its stored templates. Processes pending
// events between rows, with no session held.
void selectEmployees(int deptId, std::vector<Employee> *employees);

// Replaces the list with the employee's stored templates and their bytes; on
// failure the list is left empty.
void selectTemplatesOfEmployee(const std::string &employeeId, std::vector<IrisTemplate> &templates);

// Writes what the EmployeeUpdateMask bits choose, in one transaction.
void updateEmployee(Employee &employee, unsigned updateMask);

// Sets IsWorking alone, on a session the caller leased and locked, inside the
// caller's transaction (the check-in stores its event and the flag together).
// Database errors pass through as soci errors.
void updateEmployeeWorkingNoLock(soci::session &sql, const std::string &employeeId, int isWorking);

// Stores the digest of the password and leaves it in password. VKR_FAILED on
// any failure.
void updateEmployeePassword(std::string &password, const std::string &employeeId);
// The same inside a write transaction the caller holds; database errors pass
// as they are.
void updateEmployeePasswordOn(soci::session &sql, std::string &password, const std::string &employeeId);

// Moves the employee and its events to a new ID in one transaction, then its
// gallery entries. Throws std::runtime_error with a translated text on any
// failure, and changes nothing then.
void updateEmployeeId(const std::string &oldId, const std::string &newId);

// VKR_FAILED when the password's digest is not the stored one (an unknown
// employee included).
void checkEmployeePassword(const std::string &employeeId, const std::string &password);

// The row into employee (templates and photo untouched); no row leaves it as
// it was.
void selectEmployeeById(const std::string &employeeId, Employee &employee);
void selectEmployeeAutoId(const std::string &employeeId, int &autoId);

// Fills the photo when the employee has a non-empty one. VKR_INVALID_PARAMETER
// for a missing photo or one over the size limit.
void selectAvatar(const std::string &employeeId, AvatarData *avatar);

// VKR_EVENT_IN or VKR_EVENT_OUT: the type of the latest event that is not in
// the future; OUT without one.
void selectEmployeeState(const std::string &employeeId, int &state);
// The same for every employee, into the map (not emptied first).
void selectEmployeeStates(std::map<std::string, int> *states);

void countEmployees(int &count);
// Employees with at least one stored template.
void countEnrolledEmployees(int &count);
