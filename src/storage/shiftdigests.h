#pragma once

#include <map>
#include <string>

namespace soci {
class session;
}

// Digests of what deleting a shift takes away: its Shifts row and its
// rounding rules, every column as stored, and its default weekly rows
// (EmployeeShift, Enabled 0) by their own columns, not the copies of the
// shift's and the employee's data they carry. The rows of each table count
// as a set, whatever their order on file. Equal digests mean none of those
// rows was added, removed or changed. On a session (and in a transaction)
// the caller holds; database errors pass as they are.

// Of every stored shift, by ID.
std::map<int, std::string> shiftDigestsOn(soci::session &sql);
// Of one shift; empty when no such shift is stored.
std::string shiftDigestOn(soci::session &sql, int shiftId);
