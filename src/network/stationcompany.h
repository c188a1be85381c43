#pragma once

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include <QByteArray>

#include "core/department.h"
#include "network/employeewirecache.h"

// The company as the stations receive it: every employee's encoding (the
// bytes the company replies share), the departments, and the bulletins for
// everybody as their bodies. Kept of what the stations were told, it is
// compared with the stored company to tell them only what changed.
struct StationCompany
{
    struct BulletinBody
    {
        int id = 0;
        QByteArray body;
    };

    // In the order the data services list them. Of what the stations were
    // told only the IDs and digests are kept (keepDigestsOnly); digest 0
    // stands for an employee told in a form not known here, which counts as
    // changed.
    std::vector<EmployeeWireCache::Entry> employees;
    // Each employee's last event type, as read with the employees.
    std::map<std::string, int> lastEventTypes;
    std::vector<Department> departments;
    std::vector<BulletinBody> bulletins;

    // The employees' encodings of these IDs are no longer known.
    void forgetEmployees(const EmployeeWireCache::ToldEmployees &employees);
    // Drops the employees' bytes, which the cache may replace: what is kept
    // of what the stations were told.
    void keepDigestsOnly();
};

// Reads the stored company, the employees through the shared cache; inside
// a snapshot by what was read in it. Throws what the data services throw.
StationCompany readStationCompany();
StationCompany readStationCompany(const EmployeeWireCache::SnapshotRows &snapshot);

// What the stations must be told to hold `now` instead of `told`. Entries
// and records point into `now`.
struct CompanyChanges
{
    // A renamed department is removed under its old name and added again:
    // the stations have no other way to rename one.
    std::vector<std::string> removedDepartments;
    std::vector<const Department *> addedDepartments;
    std::vector<int> renamedDepartmentIds;
    std::vector<std::string> removedEmployees;
    std::vector<const EmployeeWireCache::Entry *> addedEmployees;
    std::vector<const EmployeeWireCache::Entry *> changedEmployees;
    std::vector<int> removedBulletins;
    std::vector<const StationCompany::BulletinBody *> addedBulletins;
    std::vector<const StationCompany::BulletinBody *> changedBulletins;

    bool isEmpty() const;
};

CompanyChanges companyChanges(const StationCompany &told, const StationCompany &now);

// A department removed at a station takes its employees out of it: the
// stored employees of the renamed departments are told again, after the
// department is added under its new name. Reads them from the data services.
void addMembersOfRenamedDepartments(CompanyChanges &changes, const StationCompany &now);
