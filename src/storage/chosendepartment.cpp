/*
 * Checks and reads department names on a session the caller passes in: a department chosen from a
 * list is checked against the name shown to the user, and the department name of events falls back
 * to "Other".
 */
#include "storage/chosendepartment.h"

#include <soci/soci.h>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/statementrows.h"

namespace {

// The stored name, or nothing when no department holds id.
bool readName(soci::session &sql, int id, std::string &name)
{
    soci::indicator indicator = soci::i_ok;
    sql << "select DeptName from Departments where ID = :ID", soci::use(id, "ID"), soci::into(name, indicator);
    if (!sql.got_data())
        return false;
    if (indicator != soci::i_ok)
        name.clear();
    return true;
}

} // namespace

void requireChosenDepartmentOn(soci::session &sql, int id, const std::string &shownName)
{
    if (id == 0)
        return;
    requireStoredNameOn(sql, "select DeptName from Departments where ID = :ID", id, shownName);
}

std::string eventDeptNameOn(soci::session &sql, int deptId)
{
    std::string name;
    // Department 0, an ID that no row holds, and a null or empty stored name all give "Other".
    if (deptId == 0 || !readName(sql, deptId, name) || name.empty())
        return "Other";
    return name;
}
