/*
 * Table access for Employees: inserting with a salted password digest, deleting, listing, reading
 * check-in states, updating rows, passwords and IDs, and reading photos and templates. Each
 * function leases its own pooled session. Writes of several steps use a LockedTransaction so that
 * they succeed or fail together. Most failures reach the caller as RetExcept codes through
 * withDbErrors. insertEmployee, selectEmployeeState and selectEmployeeStates catch only
 * soci_error, and updateEmployeeId, selectAvatar and selectEmployeeState map failures in their own
 * way. The check-in state of an employee is the type of the latest event from lastEventTypeQuery,
 * and VKR_EVENT_OUT when there is none.
 */
#include "storage/employeestorage.h"

#include <new>
#include <utility>

#include <QMutexLocker>
#include <QObject>

#include <soci/soci.h>

#include "camera/gallery.h"
#include "core/avatardata.h"
#include "core/employee.h"
#include "core/errorhelper.h"
#include "core/eventpump.h"
#include "core/eventtype.h"
#include "core/hash.h"
#include "core/iristemplate.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/chosendepartment.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/employeerows.h"
#include "storage/lockedtransaction.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

// Number of characters makeRandomSalt writes into a new employee's Salt.
constexpr int saltLength = 6;
// Rows fetched per round trip in selectEmployeeStates.
constexpr std::size_t stateBatchSize = 1000;

} // namespace

void insertEmployee(Employee &employee, const std::string *chosenDeptName)
{
    try {
        std::vector<IrisTemplate> templates;
        employee.getTemplates(&templates);
        // The photo pointer is dereferenced below without a null check.
        const AvatarData *avatar = employee.getAvatar(false);

        soci::session sql(getConnectionPool());
        // A new salt is made on every insert, before the digest that uses it.
        makeRandomSalt(employee.Salt, saltLength);
        // Passwords are kept as digests only, whether or not the employee
        // signs in with one: checks compare digests anyway.
        if (!employee.Password.empty()) {
            std::string digest;
            hashString(employee.Password, employee.Salt, digest);
            employee.Password = digest;
        }
        // Constructed before the transaction, so it is destroyed after it. The caller's local
        // dates come back on every path, a throw included.
        UtcDates utc(employee);

        LockedTransaction transaction(sql);
        // Checked inside the locked transaction, so no other writer can take the ID between the
        // check and the insert.
        requireKeyFreeOn(sql, "select count(*) from Employees where EmployeeID = :Key", employee.EmployeeID);
        // The department is checked only when the caller passes the name that was chosen.
        if (chosenDeptName)
            requireChosenDepartmentOn(sql, employee.DeptID, *chosenDeptName);
        sql << "insert into Employees(EmployeeID, FirstName, LastName, Password, Birthday, StartedDay, IsActive, HomePhone, CellPhone, EmergencyPhone, Email, Address, DeptID, Salt, UsePassw, IsWorking) values(:EmployeeID, :FirstName, :LastName, :Password, :Birthday, :StartedDay, :IsActive, :HomePhone, :CellPhone, :EmergencyPhone, :Email, :Address, :DeptID, :Salt, :UsePassw, :IsWorking)",
            soci::use(asRow(employee));

        for (const IrisTemplate &irisTemplate : templates) {
            // Templates without bytes are not stored, whereas replaceTemplatesOn writes them as
            // empty.
            if (!irisTemplate.data.data || irisTemplate.data.length <= 0)
                continue;
            soci::blob data(sql);
            writeBytes(data, irisTemplate.data.data, irisTemplate.data.length);
            sql << "insert into Templates(EmployeeID, Data, EyeSide) values(:EmployeeID, :Data, :EyeSide)",
                soci::use(employee.EmployeeID, "EmployeeID"), soci::use(data, "Data"),
                soci::use(irisTemplate.EyeSide, "EyeSide");
        }

        // An empty photo is not stored at all.
        if (avatar->getLength() > 0) {
            soci::blob data(sql);
            writeBytes(data, avatar->getData(), avatar->getLength());
            sql << "insert into Avatars(EmployeeID, Data) values(:EID, :Data)",
                soci::use(employee.EmployeeID, "EID"), soci::use(data, "Data");
        }
        transaction.commit();
        // The new row's AutoID is not read back. With 0, rowAsShown later matches the row by
        // EmployeeID alone.
        employee.AutoID = 0;
    } catch (const soci::soci_error &cause) {
        throw DbFailure(VKR_DB_FAILED, cause);
    }
}

void deleteEmployee(const std::string &employeeId)
{
    if (employeeId.empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_REMOVE_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Deleting an ID that is not stored is not an error.
        sql << "delete from Employees where EmployeeID = :EmployeeID", soci::use(employeeId, "EmployeeID");
        transaction.commit();
    });
}

void deleteShownEmployee(const std::string &employeeId, int autoId)
{
    if (employeeId.empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_REMOVE_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Matching AutoID as well keeps a row that was deleted and added again under the same
        // EmployeeID from being removed.
        soci::statement gone = (sql.prepare << "delete from Employees where EmployeeID = :EmployeeID and AutoID = :AutoID",
                                soci::use(employeeId, "EmployeeID"), soci::use(autoId, "AutoID"));
        gone.execute(true);
        // Throws when the delete matched no row, so a changed row leads to a rollback instead of a
        // commit.
        requireRowAsShown(gone);
        transaction.commit();
    });
}

void selectEmployees(int deptId, std::vector<Employee> *employees)
{
    if (!employees)
        throw RetExcept(VKR_INVALID_PARAMETER);

    std::vector<Employee> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // A negative deptId lists every employee. A deptId of 0 lists those whose DeptID is 0,
        // such as employees moved out of a deleted department.
        if (deptId < 0) {
            soci::rowset<Employee> found = (sql.prepare << "select * from Employees");
            takeRows(found, rows);
        } else {
            soci::rowset<Employee> found = (sql.prepare << "select * from Employees where DeptID = :DeptID",
                                            soci::use(deptId, "DeptID"));
            takeRows(found, rows);
        }
    });

    // The session is back in the pool before any event runs: a handler that
    // backs up or restores the database waits for every session.
    EventPump pump;
    for (const Employee &row : rows) {
        Employee employee(row); // a copy loads the stored templates
        toLocalDates(employee);
        employees->push_back(std::move(employee));
        // Events are processed after each employee, so a long list does not freeze the interface.
        pump.processEvents();
    }
}

void selectTemplatesOfEmployee(const std::string &employeeId, std::vector<IrisTemplate> &templates)
{
    // The list is cleared on entry and again on any failure, so the caller never receives a
    // partial list.
    templates.clear();
    try {
        withDbErrors(VKR_DB_FAILED, [&] {
            soci::session sql(getConnectionPool());
            soci::rowset<IrisTemplate> found = (sql.prepare << "select * from Templates where EmployeeID = :EmployeeID",
                                                soci::use(employeeId, "EmployeeID"));
            takeRows(found, templates);

            for (IrisTemplate &irisTemplate : templates) {
                soci::blob data(sql);
                // A template stored without bytes reads as NULL.
                soci::indicator indicator = soci::i_ok;
                // Each template's bytes are read by its own query on its ID: one extra round trip
                // per template.
                sql << "select Data from Templates where ID = :ID", soci::into(data, indicator),
                    soci::use(irisTemplate.ID, "ID");
                if (indicator == soci::i_ok)
                    irisTemplate.setDataFromBlob(data);
                else
                    irisTemplate.releaseData();
            }
        });
    } catch (...) {
        templates.clear();
        throw;
    }
}

void updateEmployee(Employee &employee, unsigned updateMask)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        std::vector<IrisTemplate> templates;
        if (updateMask & EmployeeUpdateTemplates)
            employee.getTemplates(&templates);
        // Fetched on every call, but dereferenced only when the mask includes
        // EmployeeUpdateAvatar.
        const AvatarData *avatar = employee.getAvatar(false);

        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);

        if (updateMask & (EmployeeUpdateRow | EmployeeUpdateRowToo)) {
            {
                UtcDates utc(employee);
                // Writes every listed column from the record, IsWorking included, without
                // comparing against the stored row as updateEditedEmployee does.
                sql << "update Employees set  FirstName = :FirstName, LastName = :LastName, Birthday = :Birthday, StartedDay = :StartedDay, IsActive = :IsActive, HomePhone = :HomePhone, CellPhone= :CellPhone, EmergencyPhone = :EmergencyPhone, Email = :Email, Address = :Address, DeptID = :DeptID, UsePassw = :UsePassw, IsWorking = :IsWorking where EmployeeID = :EmployeeID",
                    soci::use(asRow(employee));
            }
            // The name copies in the assignments change in the same transaction, so a rollback
            // keeps them in step with the row.
            const std::string name = employee.FirstName + " " + employee.LastName;
            sql << "update EmployeeShift set EmployeeName = :empName where EmployeeID = :EmployeeID",
                soci::use(name, "empName"), soci::use(employee.EmployeeID, "EmployeeID");
            sql << "update EmployeeException set EmployeeName = :empName where EmployeeID = :EmployeeID",
                soci::use(name, "empName"), soci::use(employee.EmployeeID, "EmployeeID");
        }

        if (updateMask & EmployeeUpdateTemplates)
            replaceTemplatesOn(sql, employee.EmployeeID, templates);
        if (updateMask & EmployeeUpdateAvatar)
            replaceAvatarOn(sql, employee.EmployeeID, *avatar);
        transaction.commit();
    });
}

void updateEmployeeWorkingNoLock(soci::session &sql, const std::string &employeeId, int isWorking)
{
    // Opens no transaction and takes no lock; the statement runs on the caller's session as it
    // stands.
    sql << "update Employees set IsWorking = :IsWorking where EmployeeID = :EmployeeID",
        soci::use(isWorking, "IsWorking"), soci::use(employeeId, "EmployeeID");
}

void updateEmployeePassword(std::string &password, const std::string &employeeId)
{
    withDbErrors(VKR_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        updateEmployeePasswordOn(sql, password, employeeId);
    });
}

void updateEmployeePasswordOn(soci::session &sql, std::string &password, const std::string &employeeId)
{
    std::string digest;
    // The digest is computed with an empty salt, and the Salt column is not written.
    hashString(password, std::string(), digest);
    sql << "update Employees set Password = :Password where EmployeeID = :EmployeeID",
        soci::use(digest, "Password"), soci::use(employeeId, "EmployeeID");
    // The caller's string is replaced by the digest only after the update succeeded.
    password = digest;
}

void updateEmployeeId(const std::string &oldId, const std::string &newId)
{
    // Tells the handler below whether the commit has happened.
    bool moved = false;
    try {
        soci::session sql(getConnectionPool());
        // One transaction: the employee never ends up under the new ID with
        // its events under the old one. The foreign keys carry templates,
        // photo, assignments and bulletin targets along.
        LockedTransaction transaction(sql);
        sql << "update Employees set EmployeeID = :newID where EmployeeID = :oldID",
            soci::use(newId, "newID"), soci::use(oldId, "oldID");
        sql << "update Events set EmployeeID = :newID where EmployeeID = :oldID",
            soci::use(newId, "newID"), soci::use(oldId, "oldID");
        transaction.commit();
        moved = true;
        // Runs after the commit. If the gallery rename fails, moved is true and its exception
        // reaches the caller as it is.
        renameGalleryEmployee(oldId, newId);
    } catch (const std::exception &) {
        if (moved)
            throw;
        // Any failure before the commit is reported through throwRuntimeError with a fixed
        // message.
        throwRuntimeError(QObject::tr("Failed to change employee ID, perhaps it is exists."));
    }
}

void checkEmployeePassword(const std::string &employeeId, const std::string &password)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        Employee row;
        {
            // The session is scoped so that it goes back to the pool before the digest is
            // computed.
            soci::session sql(getConnectionPool());
            sql << "select * from Employees where EmployeeID = :EmployeeID", soci::into(row),
                soci::use(employeeId, "EmployeeID");
        }
        std::string digest;
        hashString(password, row.Salt, digest);
        // The mismatch is a RetExcept, so it passes through withDbErrors as VKR_FAILED rather than
        // as a database failure.
        if (digest != row.Password)
            throw RetExcept(VKR_FAILED);
    });
}

void selectEmployeeById(const std::string &employeeId, Employee &employee)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        sql << "select * from Employees where EmployeeID = :EmployeeID", soci::into(employee),
            soci::use(employeeId, "EmployeeID");
        // With no row, employee keeps whatever it held before, and no date conversion takes place.
        if (sql.got_data())
            toLocalDates(employee);
    });
}

void selectEmployeeAutoId(const std::string &employeeId, int &autoId)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        int found = 0;
        sql << "select AutoID from Employees where EmployeeID = :EmployeeID", soci::into(found),
            soci::use(employeeId, "EmployeeID");
        // autoId is left unchanged when no row has that EmployeeID.
        if (sql.got_data())
            autoId = found;
    });
}

void selectAvatar(const std::string &employeeId, AvatarData *avatar)
{
    if (!avatar)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // Its own catch chain instead of withDbErrors, so that bad_alloc becomes VKR_OUT_OF_MEMORY and
    // other exceptions become VKR_FAILED.
    try {
        soci::session sql(getConnectionPool());
        soci::blob data(sql);
        soci::indicator indicator = soci::i_ok;
        sql << "select data from Avatars where EmployeeID = :EID", soci::into(data, indicator),
            soci::use(employeeId, "EID");
        // The photo is loaded only from an existing, non-NULL and non-empty blob. Otherwise avatar
        // is left as it was.
        if (sql.got_data() && indicator == soci::i_ok && data.get_len() > 0)
            avatar->loadFromBlob(data);
    } catch (const RetExcept &) {
        throw;
    } catch (const soci::soci_error &cause) {
        throw DbFailure(VKR_DB_FAILED, cause);
    } catch (const std::bad_alloc &) {
        throw RetExcept(VKR_OUT_OF_MEMORY);
    } catch (const std::exception &) {
        throw RetExcept(VKR_FAILED);
    }
}

void selectEmployeeState(const std::string &employeeId, int &state)
{
    // The result when no event exists, or when the query gives NULL.
    state = VKR_EVENT_OUT;
    try {
        soci::session sql(getConnectionPool());
        int eventType = VKR_EVENT_OUT;
        soci::indicator indicator = soci::i_null;
        // The bind name is passed to lastEventTypeQuery as its employeeId text, so the subquery
        // compares against the bound value.
        sql << lastEventTypeQuery(":EmployeeID"), soci::into(eventType, indicator), soci::use(employeeId, "EmployeeID");
        if (sql.got_data() && indicator == soci::i_ok)
            state = eventType;
    } catch (const soci::soci_error &cause) {
        throw DbFailure(VKR_DB_FAILED, cause);
    }
}

void selectEmployeeStates(std::map<std::string, int> *states)
{
    if (!states)
        throw RetExcept(VKR_INVALID_PARAMETER);
    try {
        soci::session sql(getConnectionPool());
        std::vector<std::string> ids(stateBatchSize);
        std::vector<int> types(stateBatchSize);
        std::vector<soci::indicator> typeIndicators(stateBatchSize);
        // Employees.EmployeeID is unique: one row per employee.
        soci::statement statement = (sql.prepare << "select em.EmployeeID, (" + lastEventTypeQuery("em.EmployeeID")
                                         + ") from Employees em",
                                     soci::into(ids), soci::into(types, typeIndicators));
        // soci shrinks the vectors on a fetch that returns fewer rows. With 2500 employees the
        // loop handles batches of 1000, 1000 and 500.
        statement.execute();
        while (statement.fetch()) {
            // Existing keys are overwritten. Entries for IDs not in the table stay in the map.
            for (std::size_t i = 0; i < ids.size(); ++i)
                (*states)[ids[i]] = typeIndicators[i] == soci::i_ok ? types[i] : int(VKR_EVENT_OUT);
            // Restored to full size after each batch, so the next fetch can read a whole batch
            // again.
            ids.resize(stateBatchSize);
            types.resize(stateBatchSize);
            typeIndicators.resize(stateBatchSize);
        }
    } catch (const soci::soci_error &cause) {
        throw DbFailure(VKR_DB_FAILED, cause);
    }
}

void countEmployees(int &count)
{
    count = 0;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        sql << "select count(*) from Employees", soci::into(count);
    });
}

void countEnrolledEmployees(int &count)
{
    count = 0;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // DISTINCT counts an employee with templates for both eyes once.
        sql << "select count(DISTINCT EmployeeID) from Templates", soci::into(count);
    });
}
