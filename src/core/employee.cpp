/*
 * Holds an employee record with its templates and photo, and fills missing parts through the
 * installed RecordLoads on demand. A copy goes through copyFields for the plain columns, then
 * mergeTemplates, which reloads the stored templates for the copied EmployeeID before merging in
 * the source's. copyAsHeld makes no query at all. The lookups catch std::exception and go on,
 * except the one in isCheckedIn.
 */
#include "core/employee.h"

#include <exception>

#include "core/eventtype.h"
#include "core/recordloads.h"
#include "core/templatemerge.h"

Employee::Employee(const Employee &other)
{
    // copyFields runs first so that the template load below asks for the source's EmployeeID.
    copyFields(other);
    mergeTemplates(other.templates);
    avatar = other.avatar;
}

Employee &Employee::operator=(const Employee &other)
{
    if (this == &other)
        return *this;
    copyFields(other);
    // The list is cleared so the merge starts from the stored templates, not this object's old
    // ones; if nothing is loaded, only the source's templates remain.
    templates.clear();
    mergeTemplates(other.templates);
    avatar = other.avatar;
    return *this;
}

Employee Employee::copyAsHeld() const
{
    Employee copy;
    copy.copyFields(*this);
    copy.templates = templates;
    copy.avatar = avatar;
    return copy;
}

void Employee::copyFields(const Employee &other)
{
    EmployeeID = other.EmployeeID;
    FirstName = other.FirstName;
    LastName = other.LastName;
    Password = other.Password;
    Birthday = other.Birthday;
    StartedDay = other.StartedDay;
    IsActive = other.IsActive;
    HomePhone = other.HomePhone;
    CellPhone = other.CellPhone;
    EmergencyPhone = other.EmergencyPhone;
    Email = other.Email;
    Address = other.Address;
    DeptID = other.DeptID;
    AutoID = other.AutoID;
    Salt = other.Salt;
    UsePassw = other.UsePassw;
    IsWorking = other.IsWorking;
}

void Employee::getTemplates(std::vector<IrisTemplate> *out) const
{
    if (out)
        *out = templates;
}

void Employee::setTemplates(const std::vector<IrisTemplate> &list)
{
    templates = list;
}

void Employee::clearTemplates()
{
    templates.clear();
}

int Employee::templateCount() const
{
    return static_cast<int>(templates.size());
}

int Employee::loadTemplates()
{
    // With no RecordLoads installed nothing is queried, and the count of the templates already
    // held is returned.
    if (RecordLoads *loads = recordLoads()) {
        try {
            loads->getTemplates(EmployeeID, &templates);
        } catch (const std::exception &) {
            // A record without its stored templates is still usable: copies
            // and gallery code go on with the templates they hold.
        }
    }
    return templateCount();
}

int Employee::mergeTemplates(const std::vector<IrisTemplate> &given)
{
    loadTemplates();
    mergeTemplatesByEyeSide(templates, given);
    return 0;
}

AvatarData *Employee::getAvatar(bool loadIfEmpty)
{
    if (loadIfEmpty && avatar.getLength() == 0) {
        if (RecordLoads *loads = recordLoads()) {
            try {
                loads->getAvatar(EmployeeID, &avatar);
            } catch (const std::exception &) {
                // No photo is shown rather than failing the caller's view.
            }
        }
    }
    return &avatar;
}

void Employee::setAvatar(const AvatarData &photo)
{
    avatar = photo;
}

void Employee::setAvatarBytes(const char *bytes, int length)
{
    avatar.setData(length, bytes);
}

int Employee::getAutoID()
{
    // Both 0 and the -1 of a failed lookup are below 1, so each call asks again until a positive
    // ID is stored; without RecordLoads the value is returned as it is.
    if (AutoID < 1) {
        if (RecordLoads *loads = recordLoads()) {
            try {
                loads->getAutoId(EmployeeID, &AutoID);
            } catch (const std::exception &) {
                // -1 marks a failed lookup; the next call asks again.
                AutoID = -1;
            }
        }
    }
    return AutoID;
}

bool Employee::isCheckedIn() const
{
    // OUT is the default, so the result is false when there is no RecordLoads or the lookup leaves
    // the value untouched.
    int eventType = VKR_EVENT_OUT;
    if (RecordLoads *loads = recordLoads())
        loads->getLastEventType(EmployeeID, &eventType);
    return eventType == VKR_EVENT_IN;
}
