/*
 * Builds the company as stations hold it and works out what changed between two such copies.
 * readCompany reads the departments, the for-all bulletins encoded as message bodies, and the last
 * event types, then the employees through the shared cache using those types. companyChanges runs
 * three comparisons. Each one indexes `told` by ID, walks `now` in order and erases every match,
 * so whatever is left over was removed. The pointers in CompanyChanges point into `now`, which
 * must outlive them. addMembersOfRenamedDepartments uses the renamed IDs that companyChanges
 * records, so it runs after it.
 */
#include "network/stationcompany.h"

#include <unordered_map>
#include <unordered_set>

#include "core/bulletin.h"
#include "core/employee.h"
#include "network/messagebytes.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"
#include "services/datainterfaces.h"

namespace {

bool sameEncoding(const EmployeeWireCache::Entry &told, const EmployeeWireCache::Entry &now)
{
    // A digest of 0 never matches, even against another 0: an employee whose encoding was
    // forgotten always counts as changed.
    return told.digest != 0 && told.digest == now.digest;
}

QByteArray bulletinBody(const Bulletin &bulletin)
{
    TrackerMessage message;
    writeBulletin(message, bulletin);
    return messageBody(message);
}

void compareEmployees(const StationCompany &told, const StationCompany &now, CompanyChanges &changes)
{
    // Holds pointers into `told`, so `told` must not change during the comparison.
    std::unordered_map<std::string, const EmployeeWireCache::Entry *> toldById;
    toldById.reserve(told.employees.size());
    for (const EmployeeWireCache::Entry &entry : told.employees)
        toldById.emplace(entry.employeeId, &entry);
    for (const EmployeeWireCache::Entry &entry : now.employees) {
        const auto found = toldById.find(entry.employeeId);
        if (found == toldById.end()) {
            changes.addedEmployees.push_back(&entry);
            continue;
        }
        if (!sameEncoding(*found->second, entry))
            changes.changedEmployees.push_back(&entry);
        // Only unmatched entries stay in the map, and these are the removed ones.
        toldById.erase(found);
    }
    // Removed ones in the order the stations were told them.
    for (const EmployeeWireCache::Entry &entry : told.employees) {
        // `told` is walked again, rather than the map, so the removals keep the stations' order.
        if (toldById.count(entry.employeeId) != 0)
            changes.removedEmployees.push_back(entry.employeeId);
    }
}

void compareDepartments(const StationCompany &told, const StationCompany &now, CompanyChanges &changes)
{
    // An ordered map, so leftover departments are removed in ascending ID order, unlike employees.
    std::map<int, const Department *> toldById;
    for (const Department &department : told.departments)
        toldById.emplace(department.ID, &department);
    for (const Department &department : now.departments) {
        const auto found = toldById.find(department.ID);
        if (found == toldById.end()) {
            changes.addedDepartments.push_back(&department);
            continue;
        }
        // For example, department 4 renamed from "Sales" to "Retail" gives removed "Sales", added
        // the "Retail" record, and renamed ID 4.
        if (found->second->DeptName != department.DeptName) {
            changes.removedDepartments.push_back(found->second->DeptName);
            changes.addedDepartments.push_back(&department);
            changes.renamedDepartmentIds.push_back(department.ID);
        }
        toldById.erase(found);
    }
    for (const auto &[id, department] : toldById)
        changes.removedDepartments.push_back(department->DeptName);
}

void compareBulletins(const StationCompany &told, const StationCompany &now, CompanyChanges &changes)
{
    // Bulletins are compared by their whole encoded body, so a change in any field counts as
    // changed.
    std::map<int, const QByteArray *> toldById;
    for (const StationCompany::BulletinBody &bulletin : told.bulletins)
        toldById.emplace(bulletin.id, &bulletin.body);
    for (const StationCompany::BulletinBody &bulletin : now.bulletins) {
        const auto found = toldById.find(bulletin.id);
        if (found == toldById.end()) {
            changes.addedBulletins.push_back(&bulletin);
            continue;
        }
        if (*found->second != bulletin.body)
            changes.changedBulletins.push_back(&bulletin);
        toldById.erase(found);
    }
    for (const auto &[id, body] : toldById)
        changes.removedBulletins.push_back(id);
}

template<typename ReadEmployees>
StationCompany readCompany(ReadEmployees readEmployees)
{
    StationCompany company;
    departmentDB->getAllDepartments(&company.departments);
    std::vector<Bulletin> bulletins;
    bulletinDB->getBulletinsByTarget(AllTarget, &bulletins);
    company.bulletins.reserve(bulletins.size());
    for (const Bulletin &bulletin : bulletins)
        company.bulletins.push_back(StationCompany::BulletinBody{bulletin.ID, bulletinBody(bulletin)});
    employeeDB->getLastEventTypes(&company.lastEventTypes);
    // Employees come last because their read takes the last event types read just before.
    company.employees = readEmployees(company.lastEventTypes);
    return company;
}

} // namespace

void StationCompany::forgetEmployees(const EmployeeWireCache::ToldEmployees &forgotten)
{
    if (forgotten.empty())
        return;
    for (EmployeeWireCache::Entry &entry : employees) {
        if (forgotten.count(entry.employeeId) != 0)
            entry.digest = 0;
    }
}

void StationCompany::keepDigestsOnly()
{
    for (EmployeeWireCache::Entry &entry : employees) {
        // Only the ID and the digest are kept, which is enough for sameEncoding.
        entry.fields = QByteArray();
        entry.irisesAndPhoto = QByteArray();
    }
}

StationCompany readStationCompany()
{
    return readCompany([](const std::map<std::string, int> &storedIds) {
        return EmployeeWireCache::instance().employees(storedIds);
    });
}

StationCompany readStationCompany(const EmployeeWireCache::SnapshotRows &snapshot)
{
    return readCompany([&](const std::map<std::string, int> &storedIds) {
        // Inside a snapshot the cache encodes from the rows read in it.
        return EmployeeWireCache::instance().employees(storedIds, snapshot);
    });
}

bool CompanyChanges::isEmpty() const
{
    return removedDepartments.empty() && addedDepartments.empty() && removedEmployees.empty()
        && addedEmployees.empty() && changedEmployees.empty() && removedBulletins.empty() && addedBulletins.empty()
        && changedBulletins.empty();
}

CompanyChanges companyChanges(const StationCompany &told, const StationCompany &now)
{
    CompanyChanges changes;
    compareDepartments(told, now, changes);
    compareEmployees(told, now, changes);
    compareBulletins(told, now, changes);
    return changes;
}

void addMembersOfRenamedDepartments(CompanyChanges &changes, const StationCompany &now)
{
    if (changes.renamedDepartmentIds.empty())
        return;
    // Employees already being told, so no member is sent twice.
    std::unordered_set<const EmployeeWireCache::Entry *> told(changes.addedEmployees.begin(),
                                                             changes.addedEmployees.end());
    told.insert(changes.changedEmployees.begin(), changes.changedEmployees.end());
    std::unordered_map<std::string, const EmployeeWireCache::Entry *> byId;
    for (const EmployeeWireCache::Entry &entry : now.employees)
        byId.emplace(entry.employeeId, &entry);
    for (int departmentId : changes.renamedDepartmentIds) {
        std::vector<Employee> members;
        // Members come from the data services, which may throw and leave `changes` half extended.
        employeeDB->getEmployees(departmentId, &members);
        for (const Employee &member : members) {
            const auto found = byId.find(member.EmployeeID);
            // Members missing from `now` are skipped; insert fails for those already in the set.
            if (found != byId.end() && told.insert(found->second).second)
                changes.changedEmployees.push_back(found->second);
        }
    }
}
