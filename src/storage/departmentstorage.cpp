/*
 * Reads and writes the Departments table. Each function leases its own pooled session and turns
 * database failures into RetExcept codes through withDbErrors. Single-row lookups go through
 * selectOne, which yields a default Department when nothing matches. A write of one statement
 * holds DatabaseMutex, while a write of several steps uses a LockedTransaction so that its steps
 * succeed or fail together. The "shown" variants match the row the user saw, by ID and name. When
 * that row has changed they throw VKR_DB_ROW_CHANGED and write nothing.
 */
#include "storage/departmentstorage.h"

#include <QMutexLocker>

#include <soci/soci.h>

#include "core/department.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/employeerows.h"
#include "storage/eventstorage.h"
#include "storage/lockedtransaction.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

// The first row of a select, or a default Department when there is none.
template <class Key>
Department selectOne(const char *query, const char *name, const Key &key)
{
    Department found;
    soci::session sql(getConnectionPool());
    // Only the first row is read, so of two departments sharing a name the first one found is
    // returned.
    soci::rowset<Department> rows = (sql.prepare << query, soci::use(key, name));
    auto first = rows.begin();
    if (first != rows.end())
        found = *first;
    return found;
}

} // namespace

void selectDepartments(std::vector<Department> *departments)
{
    // Checked before any session is leased. The code passes unchanged because withDbErrors
    // rethrows RetExcept as it is.
    if (!departments)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_SELECT_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<Department> rows = (sql.prepare << "select * from Departments order by DeptName ASC");
        takeRows(rows, *departments);
    });
}

void selectDepartmentByName(const std::string &deptName, Department &department)
{
    withDbErrors(VKR_DB_SELECT_FAILED, [&] {
        department = selectOne("select * from Departments where DeptName = :DeptName", "DeptName", deptName);
    });
}

void insertDepartment(Department &department)
{
    // Rejected before any database work, so an empty name never reaches the uniqueness check.
    if (department.DeptName.empty())
        throw RetExcept(VKR_DEPARTMENT_NAME_INVALID);
    // Reset before the write because the ID the database gives the new row is not read back.
    department.ID = 0;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // The name is checked inside the same locked transaction as the insert, so no other writer
        // can store it between the check and the insert.
        requireKeyFreeOn(sql, "select count(*) from Departments where DeptName = :Key", department.DeptName);
        sql << "insert into Departments(DeptName, Description) values(:DeptName, :Description)",
            soci::use(static_cast<const Department &>(department));
        transaction.commit();
    });
}

void deleteDepartment(const std::string &deptName)
{
    withDbErrors(VKR_DB_REMOVE_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        // No transaction and no row check: deleting a name that is not stored is not an error.
        sql << "delete from Departments where DeptName = :DeptName", soci::use(deptName, "DeptName");
    });
}

void deleteDepartmentMovingEmployees(const Department &shown, std::vector<Employee> &moved)
{
    std::vector<Employee> members;
    withDbErrors(VKR_DB_REMOVE_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // A name another tool left NULL is the empty name the page showed.
        soci::statement gone =
            (sql.prepare << "delete from Departments where ID = :ID and coalesce(DeptName, '') = :DeptName",
             soci::use(shown.ID, "ID"), soci::use(shown.DeptName, "DeptName"));
        gone.execute(true);
        // Runs before anything else is touched, so a department that is gone or renamed leaves the
        // employees, events and bulletins as they were.
        requireRowAsShown(gone);
        soci::rowset<Employee> rows =
            (sql.prepare << "select * from Employees where DeptID = :DeptID", soci::use(shown.ID, "DeptID"));
        // Read before DeptID is reset, so the employees found are exactly the department's
        // members. Their records still carry the old DeptID until the loop after the commit sets
        // it to 0.
        takeRows(rows, members);
        sql << "update Employees set DeptID = 0 where DeptID = :DeptID", soci::use(shown.ID, "DeptID");
        // Their events and the department's bulletins follow in the same
        // write, so a failure leaves everything as it was, and a bulletin
        // another program aimed at the department meanwhile goes too.
        for (const Employee &member : members)
            updateEventsEmployeeInfoOn(sql, member.EmployeeID, member.FirstName + " " + member.LastName, "Other",
                                       member.IsActive);
        sql << "delete from Bulletins where DeptID = :DeptID", soci::use(shown.ID, "DeptID");
        transaction.commit();
    });
    // Reached only after a successful commit, because any failure leaves the lambda by an
    // exception. The date conversion happens outside the session.
    for (Employee &member : members) {
        member.DeptID = 0;
        toLocalDates(member);
        moved.push_back(std::move(member));
    }
}

void updateDepartment(const std::string &oldName, const Department &newValues)
{
    withDbErrors(VKR_DB_UPDATE_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        sql << "update Departments set DeptName = :newName, Description = :Description where DeptName = :oldName",
            soci::use(newValues.DeptName), soci::use(newValues.Description), soci::use(oldName);
    });
}

void updateShownDepartment(const Department &shown, const Department &edited)
{
    // Builds the SET list from the differences only. A new name alone gives "DeptName = :NewName";
    // both changes give "DeptName = :NewName, Description = :NewDescription".
    const bool renamed = edited.DeptName != shown.DeptName;
    const bool described = edited.Description != shown.Description;
    std::string assignments;
    if (renamed)
        assignments += "DeptName = :NewName";
    if (described)
        assignments += std::string(renamed ? ", " : "") + "Description = :NewDescription";
    // The shown name is what the editor showed: a department renamed
    // elsewhere is another one to its user.
    std::string match = " where ID = :ID and coalesce(DeptName, '') = :ShownName";
    // The description is compared only when it is being changed. The name is always compared.
    if (described)
        match += " and coalesce(Description, '') = :ShownDescription";
    withDbErrors(VKR_DB_UPDATE_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // With nothing to write, a count over the same WHERE clause checks that the row is still
        // as shown. An unchanged edit therefore still reports a department that is gone or
        // renamed.
        const bool writes = renamed || described;
        soci::details::prepare_temp_type query = sql.prepare
            << (writes ? "update Departments set " + assignments + match
                       : "select count(*) from Departments" + match);
        int found = 0;
        if (!writes)
            query, soci::into(found);
        if (renamed)
            query, soci::use(edited.DeptName, "NewName");
        if (described)
            query, soci::use(edited.Description, "NewDescription");
        query, soci::use(shown.ID, "ID"), soci::use(shown.DeptName, "ShownName");
        if (described)
            query, soci::use(shown.Description, "ShownDescription");
        soci::statement st(query);
        st.execute(true);
        // For an update this is the number of rows the WHERE clause matched; for the count it is
        // the row count. Either way 0 means the row shown no longer exists as shown.
        if ((writes ? st.get_affected_rows() : found) < 1)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        if (renamed)
            updateEventsDeptNameOn(sql, shown.DeptName, edited.DeptName);
        transaction.commit();
    });
}

void selectDepartmentById(int id, Department &department)
{
    withDbErrors(VKR_DB_SELECT_FAILED, [&] {
        department = selectOne("select * from Departments where ID = :ID", "ID", id);
    });
}

void selectDepartmentOfEmployee(const std::string &employeeId, std::string &deptName)
{
    withDbErrors(VKR_DB_SELECT_FAILED, [&] {
        // An unknown employee, an employee whose DeptID matches no department, and a department
        // with an empty name all give a default Department with an empty name, and so the result
        // "Other".
        const Department department = selectOne(
            "select * from Departments where ID =  (Select DeptID From Employees Where EmployeeID = :empID)",
            "empID", employeeId);
        deptName = department.DeptName.empty() ? "Other" : department.DeptName;
    });
}
