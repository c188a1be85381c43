#pragma once

#include <ctime>
#include <string>
#include <vector>

class Bulletin;
class Employee;

// Table access for Bulletins and the chosen employees of a notice
// (EmployeeBulletin). Times are UTC in the database and local in records.
// Failures travel as RetExcept VKR_DB_FAILED unless a function says
// otherwise. List functions append; pass an empty list, as the lists are
// re-sorted whole.

// Bits of the target mask of selectBulletinsForEmployeeOnDate.
enum BulletinTargetMask : unsigned {
    BulletinsForEverybody = 1,
    BulletinsForDepartment = 2,
    BulletinsForChosenEmployees = 4,
};

// The chosen employees' IDs of a notice aimed at them, none for another
// audience. Read before any session is leased: the list may load from the
// database.
std::vector<std::string> targetEmployeeIds(Bulletin &bulletin);

// True when a was created after b, or at the same second with a higher ID:
// newest first.
bool isBulletinNewer(const Bulletin &a, const Bulletin &b);

// No row leaves the record as it was.
void selectBulletinById(int id, Bulletin &bulletin);
// The notice when it is active (IsActive 1) and at lies within its start and
// end times, both included.
void selectActiveBulletinAt(int id, const tm &at, Bulletin &bulletin);

// Every active notice for the employee: those for everybody, for the
// employee's department and for the employee in person.
void selectActiveBulletinsForEmployee(const std::string &employeeId, std::vector<Bulletin> &bulletins);

// The active notices of the kinds the mask chooses whose day range holds the
// local calendar day of date. Errors of the database become VKR_DB_FAILED;
// other failures pass unchanged.
void selectBulletinsForEmployeeOnDate(const std::string &employeeId, unsigned targetMask, const tm &date,
                                      std::vector<Bulletin> &bulletins);

// The employees a notice is aimed at. VKR_INVALID_PARAMETER for a missing list.
void selectBulletinEmployees(const Bulletin &bulletin, std::vector<Employee> *employees);

void selectBulletins(std::vector<Bulletin> &bulletins);
// In the statement's order: active first, then important, then latest start.
void selectBulletinsByTarget(int target, std::vector<Bulletin> &bulletins);

// insertBulletin with a new ID.
void insertNewBulletin(Bulletin *bulletin, const std::string *chosenDeptName = nullptr);
// Stores the notice with its chosen employees in one transaction, under a new
// ID (isNew) or the record's own; the record's ID becomes the stored one.
// VKR_INVALID_PARAMETER for a missing record. With chosenDeptName, a
// department notice's DeptID must still name the department the editor
// showed (requireChosenDepartmentOn), else VKR_DB_ROW_CHANGED and nothing is
// stored.
void insertBulletin(Bulletin *bulletin, bool isNew, const std::string *chosenDeptName = nullptr);

void deleteBulletin(int id);
// Replaces the stored notice and its chosen employees by the record, under
// its ID, in one transaction: on failure the old notice stays as it was.
void updateBulletin(Bulletin &bulletin);
