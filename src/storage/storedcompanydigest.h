#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

// Digests of the stored rows that the stations' company data is made of:
// the employees without IsWorking (a check-in sets it; the stations take it
// from the events), the departments, the bulletins, the iris templates, and
// of each photo its row, its length and its first 4 KB. Equal digests mean
// no change the stations could see, short of a photo overwritten in place
// with one of the same length and the same first 4 KB. Costs a read of the
// small rows, the templates and the photos' first pages, never of whole
// photos. Read in one transaction, so the digests are of one state of the
// file even while other programs write. Throws soci::soci_error.
struct StoredCompanyDigest
{
    // Of everything above.
    std::size_t company = 0;
    // Per EmployeeID: of its Employees row, its templates and its photo.
    std::unordered_map<std::string, std::size_t> employees;
};

StoredCompanyDigest readStoredCompanyDigest();
std::size_t storedCompanyDigest();
// The employee's entry of StoredCompanyDigest::employees, read alone; 0 when
// nothing of it is stored.
std::size_t storedEmployeeDigest(const std::string &employeeId);
