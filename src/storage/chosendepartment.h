#pragma once

#include <string>

namespace soci {
class session;
}

// A department the user chose from a list, checked inside the caller's write
// transaction before the row that names it is written: VKR_DB_ROW_CHANGED
// when no department holds id with the shown name any more (another program
// deleted or renamed it, or a new one took a freed ID). ID 0, no department,
// always passes.
void requireChosenDepartmentOn(soci::session &sql, int id, const std::string &shownName);

// The department name the events of an employee of deptId carry: its stored
// name, "Other" for none.
std::string eventDeptNameOn(soci::session &sql, int deptId);
