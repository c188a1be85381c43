/*
 * Applies the edits made on the employees page and in the editor. Each write first reads the
 * stored row inside its own transaction. rowAsShown checks that the stored row is the one the user
 * saw. changedColumns then builds the SET clause from the columns that differ between shown and
 * edited, and each of those columns must still hold its shown value. Any mismatch throws
 * VKR_DB_ROW_CHANGED before anything is written. updateEditedEmployee then runs its dependent
 * writes in a fixed order, reads the row back to refresh the copies of its name, commits, and
 * reports the stored row to the caller.
 */
#include "storage/employeeedits.h"

#include <vector>

#include <soci/soci.h>

#include "core/employee.h"
#include "core/employeeedit.h"
#include "core/iristemplate.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/chosendepartment.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/employeerows.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"
#include "storage/lockedtransaction.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/startdatecleanup.h"
#include "storage/tmreadings.h"
#include "storage/typeconversions.h"

namespace {

// Compares one member through a pointer-to-member, so each table entry needs no hand-written
// comparator.
template <auto Field>
bool sameField(const Employee &a, const Employee &b)
{
    return a.*Field == b.*Field;
}

// Dates are compared through sameReading rather than ==.
template <auto Field>
bool sameDate(const Employee &a, const Employee &b)
{
    return sameReading(a.*Field, b.*Field);
}

// The columns an edit may write; each is bound by its own name from the
// record. EmployeeID, Password, Salt and AutoID are never written here.
struct Column
{
    // Used both as the column name and as the bind name, so it must match the name by which the
    // Employee record binds that column.
    const char *name;
    bool (*same)(const Employee &, const Employee &);
};

// The order of the entries is the order of the assignments in the generated SET clause.
const Column editableColumns[] = {
    {"FirstName", sameField<&Employee::FirstName>},
    {"LastName", sameField<&Employee::LastName>},
    {"Birthday", sameDate<&Employee::Birthday>},
    {"StartedDay", sameDate<&Employee::StartedDay>},
    {"IsActive", sameField<&Employee::IsActive>},
    {"HomePhone", sameField<&Employee::HomePhone>},
    {"CellPhone", sameField<&Employee::CellPhone>},
    {"EmergencyPhone", sameField<&Employee::EmergencyPhone>},
    {"Email", sameField<&Employee::Email>},
    {"Address", sameField<&Employee::Address>},
    {"DeptID", sameField<&Employee::DeptID>},
    {"UsePassw", sameField<&Employee::UsePassw>},
};

// The Employees row as stored now, local dates, inside the caller's
// transaction; VKR_DB_ROW_CHANGED when it is gone or is another row under
// the shown ID.
Employee rowAsShown(soci::session &sql, const Employee &shown)
{
    Employee now;
    sql << "select * from Employees where EmployeeID = :EmployeeID", soci::into(now),
        soci::use(shown.EmployeeID, "EmployeeID");
    // An AutoID is never given twice; a record that never had one read is
    // known by its EmployeeID alone.
    if (!sql.got_data() || (shown.AutoID > 0 && now.AutoID != shown.AutoID))
        throw RetExcept(VKR_DB_ROW_CHANGED);
    // Converted so that the dates can be compared with the shown record's local dates.
    toLocalDates(now);
    return now;
}

// "A = :A, " for each column the edit changed, each still as shown in now.
std::string changedColumns(const Employee &shown, const Employee &edited, const Employee &now)
{
    std::string assignments;
    for (const Column &column : editableColumns) {
        // A column the user left unchanged is skipped even when another writer has changed it, so
        // that change survives.
        if (column.same(shown, edited))
            continue;
        if (!column.same(shown, now))
            throw RetExcept(VKR_DB_ROW_CHANGED);
        // Editing only LastName and Email gives "LastName = :LastName, Email = :Email, ". The
        // trailing ", " is followed by the IsWorking assignment in the update.
        assignments += std::string(column.name) + " = :" + column.name + ", ";
    }
    return assignments;
}

} // namespace

void updateEditedEmployee(EmployeeEdit &edit)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        // The templates are copied before the session is leased, and only when the mask asks for
        // them.
        std::vector<IrisTemplate> templates;
        if (edit.updateMask & EmployeeUpdateTemplates)
            edit.edited.getTemplates(&templates);
        const std::string id = edit.shown.EmployeeID;

        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Throws before any write, so a changed row leaves all later steps undone.
        const std::string assignments = changedColumns(edit.shown, edit.edited, rowAsShown(sql, edit.shown));
        // The chosen department is checked only when it changes.
        if (edit.edited.DeptID != edit.shown.DeptID)
            requireChosenDepartmentOn(sql, edit.edited.DeptID, edit.chosenDeptName);
        removeBeforeStartOn(sql, edit.beforeStart, id);
        if (edit.replacesDefaultShifts) {
            requireChosenShiftsOn(sql, edit.defaultShifts);
            replaceDefaultEmployeeShiftsOn(sql, id, edit.shownDefaultShifts, edit.defaultShifts);
        }
        {
            // The check-in state is what the events say at this moment.
            UtcDates utc(edit.edited);
            // IsWorking is 1 when the latest event has type 0 and 0 for any other type. With no
            // event the comparison is NULL, which coalesce turns into 0. UtcDates is scoped so the
            // caller's local dates come back right after this statement.
            sql << "update Employees set " + assignments + "IsWorking = coalesce(("
                       + lastEventTypeQuery("Employees.EmployeeID") + ") = 0, 0) where EmployeeID = :EmployeeID",
                soci::use(asRow(edit.edited));
        }
        // An empty new password means the password stays as it is.
        if (!edit.newPassword.empty()) {
            std::string password = edit.newPassword;
            updateEmployeePasswordOn(sql, password, id);
        }
        // Read back after every write, so the copies below use stored values, including columns
        // this edit did not change.
        Employee stored;
        sql << "select * from Employees where EmployeeID = :EmployeeID", soci::into(stored),
            soci::use(id, "EmployeeID");
        const std::string name = stored.FirstName + " " + stored.LastName;
        updateEventsEmployeeInfoOn(sql, id, name, eventDeptNameOn(sql, stored.DeptID), stored.IsActive);
        sql << "update EmployeeShift set EmployeeName = :empName where EmployeeID = :EmployeeID",
            soci::use(name, "empName"), soci::use(id, "EmployeeID");
        sql << "update EmployeeException set EmployeeName = :empName where EmployeeID = :EmployeeID",
            soci::use(name, "empName"), soci::use(id, "EmployeeID");
        if (edit.updateMask & EmployeeUpdateTemplates)
            replaceTemplatesOn(sql, id, templates);
        // The photo pointer is dereferenced without a null check.
        if (edit.updateMask & EmployeeUpdateAvatar)
            replaceAvatarOn(sql, id, *edit.edited.getAvatar(false));
        transaction.commit();
        // edit.stored and edit.written are set only after the commit. A failure leaves both as
        // they were.
        toLocalDates(stored);
        edit.stored = std::move(stored);
        edit.written = true;
    });
}

void updateEmployeeActive(const Employee &shown, int isActive)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Only IsActive is compared; changes to any other column do not block the toggle.
        if (rowAsShown(sql, shown).IsActive != shown.IsActive)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        sql << "update Employees set IsActive = :IsActive where EmployeeID = :EmployeeID",
            soci::use(isActive, "IsActive"), soci::use(shown.EmployeeID, "EmployeeID");
        transaction.commit();
    });
}
