#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/avatardata.h"
#include "core/iristemplate.h"

// One employee: the Employees row, the enrolled iris templates and the photo.
//
// A copy (construction or assignment) reloads the stored templates of the
// employee through the installed RecordLoads and merges the source's
// templates into them by eye side. A move takes the source's templates as
// they are and loads nothing, so containers can grow without queries.
class Employee
{
public:
    Employee() = default;
    Employee(const Employee &other);
    Employee(Employee &&other) noexcept = default;
    Employee &operator=(const Employee &other);
    Employee &operator=(Employee &&other) noexcept = default;
    ~Employee() = default;

    // A copy of the record as it is held, templates and photo included, that
    // loads nothing: for filling tables with many records.
    Employee copyAsHeld() const;

    // Copies the template list into *out (cleared first); null does nothing.
    void getTemplates(std::vector<IrisTemplate> *out) const;
    void setTemplates(const std::vector<IrisTemplate> &list);
    void clearTemplates();
    int templateCount() const;

    // Asks the data services for the stored templates; every failure is
    // ignored. Returns the number of templates held afterwards.
    int loadTemplates();
    // Reloads the stored templates, then merges the given ones by eye side
    // (mergeTemplatesByEyeSide). Returns 0.
    int mergeTemplates(const std::vector<IrisTemplate> &given);

    // The photo; with loadIfEmpty an empty photo is first loaded from the
    // data services, ignoring any failure.
    AvatarData *getAvatar(bool loadIfEmpty);
    void setAvatar(const AvatarData &photo);
    void setAvatarBytes(const char *bytes, int length);

    // AutoID, looked up first while it is below 1; a failed lookup gives -1.
    int getAutoID();
    // True when the employee's latest event is an IN. Failures of the data
    // services reach the caller.
    bool isCheckedIn() const;

    std::string EmployeeID;
    std::string FirstName;
    std::string LastName;
    std::string Password; // as typed until stored, then its SHA-256 hex digest
    tm Birthday{};
    tm StartedDay{};
    int IsActive = 1;
    std::string HomePhone;
    std::string CellPhone;
    std::string EmergencyPhone;
    std::string Email;
    std::string Address;
    int DeptID = 0;  // 0: no department
    int AutoID = 0;  // below 1: not fetched yet
    std::string Salt;
    int UsePassw = 0;
    int IsWorking = 0;

private:
    void copyFields(const Employee &other);

    std::vector<IrisTemplate> templates;
    AvatarData avatar;
};
