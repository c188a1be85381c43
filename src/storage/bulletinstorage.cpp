/*
 * Reads and writes notices in Bulletins and their chosen-employee links in EmployeeBulletin. Times
 * are stored in UTC. Reads turn them local with toLocalTimes. Writes go through UtcTimes, which
 * converts the record for the statement and restores the caller's local values on scope exit. An
 * employee's notices come from up to three selects (for everybody, for the employee's department,
 * for chosen employees), and finishList then converts the new rows and sorts the whole list.
 * Inserts and updates run under a LockedTransaction, so a notice and its target rows are written
 * together.
 */
#include "storage/bulletinstorage.h"

#include <algorithm>

#include <QMutexLocker>

#include <soci/soci.h>

#include "core/bulletin.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/chosendepartment.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

// Named objects give soci::use something with static lifetime to bind, since the binding refers to
// the value until the statement runs.
const int allTarget = AllTarget;
const int deptTarget = DeptTarget;
const int empTarget = EmpTarget;

// Holds the record's three times in UTC for the statements and gives the
// caller's local times back on every path.
class UtcTimes
{
public:
    explicit UtcTimes(Bulletin &bulletin)
        : m_bulletin(bulletin)
        , m_created(bulletin.CreatedDate)
        , m_start(bulletin.StartDate)
        , m_end(bulletin.EndDate)
    {
        // The member initializers saved the local values before these lines overwrite the record
        // with UTC.
        bulletin.CreatedDate = toUtcTm(m_created);
        bulletin.StartDate = toUtcTm(m_start);
        bulletin.EndDate = toUtcTm(m_end);
    }
    // Also runs when the insert throws, so the caller's record never keeps UTC times.
    ~UtcTimes()
    {
        m_bulletin.CreatedDate = m_created;
        m_bulletin.StartDate = m_start;
        m_bulletin.EndDate = m_end;
    }

    UtcTimes(const UtcTimes &) = delete;
    UtcTimes &operator=(const UtcTimes &) = delete;

private:
    Bulletin &m_bulletin;
    tm m_created;
    tm m_start;
    tm m_end;
};

void toLocalTimes(Bulletin &bulletin)
{
    bulletin.CreatedDate = toLocalTm(bulletin.CreatedDate);
    bulletin.StartDate = toLocalTm(bulletin.StartDate);
    bulletin.EndDate = toLocalTm(bulletin.EndDate);
}

// Turns the rows appended from index first on to local time, then sorts the
// whole list newest first.
void finishList(std::vector<Bulletin> &bulletins, std::size_t first)
{
    for (std::size_t i = first; i < bulletins.size(); ++i)
        toLocalTimes(bulletins[i]);
    // The whole list is sorted, rows the caller already had included, by isBulletinNewer
    // (CreatedDate, then ID), so the SQL order of each select does not survive.
    std::sort(bulletins.begin(), bulletins.end(), isBulletinNewer);
}

// The filter strings below continue this text with either a joined subquery or a where clause.
// distinct drops repeated rows a join may produce.
const std::string bulletinColumns =
    "select  distinct b.ID as ID, Title, Content, b.CreatedDate as CreatedDate, IsImportant, "
    "b.IsActive as IsActive, Target, b.DeptID as DeptID, b.StartDate as StartDate, b.EndDate as EndDate  "
    "from Bulletins b";

// A notice whose UTC day range holds the UTC days of both ends of the local
// day; with the editor's start and end times that is every local day from the
// first to the last.
const std::string onDay = " AND (date(:From) BETWEEN date(b.StartDate) AND date(b.EndDate))"
                          " AND (date(:To) BETWEEN date(b.StartDate) AND date(b.EndDate))";

// The subquery picks the employee's department; with no such employee nothing matches.
const std::string forDepartment =
    ",       (select * from Employees where EmployeeID = :EID) emp   where b.IsActive > 0 AND b.Target = :DeptTarget AND b.DeptID = emp.DeptID";
// Matches chosen-employee notices that have an EmployeeBulletin link to this employee.
const std::string forChosenEmployees =
    ",       (select * from EmployeeBulletin where EmployeeID = :EID) AS eb   where b.IsActive > 0 AND b.Target = :EmpTarget AND (b.ID = eb.BulletinID)";
const std::string forEverybody = "   where b.IsActive > 0 AND b.Target = :AllTarget";
const std::string newestFirst = " order by IsImportant DESC, StartDate DESC";

void selectForEmployee(soci::session &sql, const std::string &employeeId, std::vector<Bulletin> &bulletins)
{
    {
        soci::rowset<Bulletin> rows = (sql.prepare << bulletinColumns + forEverybody + newestFirst,
                                       soci::use(allTarget, "AllTarget"));
        takeRows(rows, bulletins);
    }
    {
        soci::rowset<Bulletin> rows = (sql.prepare << bulletinColumns + forDepartment + " ",
                                       soci::use(employeeId, "EID"), soci::use(deptTarget, "DeptTarget"));
        takeRows(rows, bulletins);
    }
    {
        soci::rowset<Bulletin> rows = (sql.prepare << bulletinColumns + forChosenEmployees + newestFirst,
                                       soci::use(employeeId, "EID"), soci::use(empTarget, "EmpTarget"));
        takeRows(rows, bulletins);
    }
}

// Each bit of targetMask turns on one of the three selects; a mask of 0 appends nothing.
void selectForEmployeeOnDay(soci::session &sql, const std::string &employeeId, unsigned targetMask,
                            const tm &from, const tm &to, std::vector<Bulletin> &bulletins)
{
    if (targetMask & BulletinsForEverybody) {
        soci::rowset<Bulletin> rows = (sql.prepare << bulletinColumns + forEverybody + onDay + newestFirst,
                                       soci::use(allTarget, "AllTarget"), soci::use(from, "From"),
                                       soci::use(to, "To"));
        takeRows(rows, bulletins);
    }
    if (targetMask & BulletinsForDepartment) {
        soci::rowset<Bulletin> rows = (sql.prepare << bulletinColumns + forDepartment + onDay + newestFirst,
                                       soci::use(employeeId, "EID"), soci::use(deptTarget, "DeptTarget"),
                                       soci::use(from, "From"), soci::use(to, "To"));
        takeRows(rows, bulletins);
    }
    if (targetMask & BulletinsForChosenEmployees) {
        soci::rowset<Bulletin> rows = (sql.prepare << bulletinColumns + forChosenEmployees + onDay + newestFirst,
                                       soci::use(employeeId, "EID"), soci::use(empTarget, "EmpTarget"),
                                       soci::use(from, "From"), soci::use(to, "To"));
        takeRows(rows, bulletins);
    }
}

// Inserts the notice and its EmployeeBulletin rows on a session whose
// transaction and lock the caller holds. Returns the stored ID.
int storeBulletin(soci::session &sql, Bulletin &bulletin, const std::vector<std::string> &targetIds)
{
    {
        UtcTimes utc(bulletin);
        sql << "insert into Bulletins(ID, Title, Content, CreatedDate, IsImportant, IsActive, Target, DeptID, StartDate, EndDate)  values(:ID, :Title, :Content, :CreatedDate, :IsImportant, :IsActive, :Target, :DeptID, :StartDate, :EndDate)",
            soci::use(static_cast<const Bulletin &>(bulletin));
    }
    // By the row just inserted, not by its content: two equal notices must
    // not share an ID.
    long long storedId = 0;
    if (!sql.get_last_insert_id("Bulletins", storedId))
        throw soci::soci_error("The new bulletin's ID is unknown.");
    const int id = static_cast<int>(storedId);

    if (!targetIds.empty()) {
        // One BulletinID per target gives two vectors of equal length, bound as one bulk insert of
        // (employee, notice) pairs.
        std::vector<int> bulletinIds(targetIds.size(), id);
        sql << "insert into EmployeeBulletin(EmployeeID, BulletinID) values(:EmployeeID, :BulletinID)",
            soci::use(targetIds, "EmployeeID"), soci::use(bulletinIds, "BulletinID");
    }
    return id;
}

} // namespace

// Only chosen-employee notices have targets; any other Target gives an empty list, and
// storeBulletin then writes no EmployeeBulletin rows.
std::vector<std::string> targetEmployeeIds(Bulletin &bulletin)
{
    std::vector<std::string> ids;
    if (bulletin.Target != EmpTarget)
        return ids;
    std::vector<Employee> targets;
    bulletin.getTargetEmployees(&targets);
    ids.reserve(targets.size());
    for (const Employee &employee : targets)
        ids.push_back(employee.EmployeeID);
    return ids;
}

bool isBulletinNewer(const Bulletin &a, const Bulletin &b)
{
    // Notices are ordered by the sign of tmDiffSecs on CreatedDate; equal times fall back to the
    // larger ID, so the order stays strict.
    const int diff = tmDiffSecs(a.CreatedDate, b.CreatedDate);
    if (diff != 0)
        return diff > 0;
    return a.ID > b.ID;
}

void selectBulletinById(int id, Bulletin &bulletin)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        sql << "select * from Bulletins where ID = :ID", soci::into(bulletin), soci::use(id, "ID");
        // The record is converted to local time only when a row was found.
        if (sql.got_data())
            toLocalTimes(bulletin);
    });
}

void selectActiveBulletinAt(int id, const tm &at, Bulletin &bulletin)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        const int active = 1;
        // at is made UTC to compare with the stored UTC StartDate and EndDate.
        const tm from = toUtcTm(at);
        soci::session sql(getConnectionPool());
        sql << "select * from Bulletins where ID = :ID AND IsActive = :IsActive AND :From BETWEEN StartDate AND EndDate order by IsImportant DESC, StartDate DESC",
            soci::into(bulletin), soci::use(id, "ID"), soci::use(active, "IsActive"), soci::use(from, "From");
        if (sql.got_data())
            toLocalTimes(bulletin);
    });
}

void selectActiveBulletinsForEmployee(const std::string &employeeId, std::vector<Bulletin> &bulletins)
{
    // Only the rows appended after this index are converted later, so rows the caller already had
    // are not shifted a second time.
    const std::size_t first = bulletins.size();
    try {
        soci::session sql(getConnectionPool());
        selectForEmployee(sql, employeeId, bulletins);
    } catch (const soci::soci_error &cause) {
        throw DbFailure(VKR_DB_FAILED, cause);
    }
    finishList(bulletins, first);
}

void selectBulletinsForEmployeeOnDate(const std::string &employeeId, unsigned targetMask, const tm &date,
                                      std::vector<Bulletin> &bulletins)
{
    const std::size_t first = bulletins.size();
    tm from{};
    tm to{};
    // from and to are the UTC bounds of date's local day; onDay needs both inside a notice's
    // range.
    dayBoundsUtc(date, from, to);
    try {
        soci::session sql(getConnectionPool());
        selectForEmployeeOnDay(sql, employeeId, targetMask, from, to, bulletins);
    } catch (const soci::soci_error &cause) {
        throw DbFailure(VKR_DB_FAILED, cause);
    }
    finishList(bulletins, first);
}

void selectBulletinEmployees(const Bulletin &bulletin, std::vector<Employee> *employees)
{
    // A null list is rejected before any query runs.
    if (!employees)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<Employee> rows = (sql.prepare << "select AutoID, e.EmployeeID, FirstName, LastName, Password, Birthday, StartedDay, IsActive, HomePhone, CellPhone, EmergencyPhone, Email, Address, DeptID, Salt, UsePassw, IsWorking   from Employees e, EmployeeBulletin eb  where eb.BulletinID = :BullID AND eb.EmployeeID = e.EmployeeID",
                                       soci::use(bulletin.ID, "BullID"));
        for (Employee &row : rows) {
            // Both dates are read in UTC and turned local, like the notice times.
            row.Birthday = toLocalTm(row.Birthday);
            row.StartedDay = toLocalTm(row.StartedDay);
            employees->push_back(std::move(row));
        }
    });
}

void selectBulletins(std::vector<Bulletin> &bulletins)
{
    const std::size_t first = bulletins.size();
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<Bulletin> rows = (sql.prepare << "select * from Bulletins order by IsActive DESC, IsImportant DESC, StartDate DESC");
        takeRows(rows, bulletins);
    });
    finishList(bulletins, first);
}

void selectBulletinsByTarget(int target, std::vector<Bulletin> &bulletins)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // Unlike selectBulletins, this keeps the SQL order and does not re-sort.
        soci::rowset<Bulletin> rows = (sql.prepare << "select * from Bulletins where Target = :BullTarget order by IsActive DESC, IsImportant DESC, StartDate DESC ",
                                       soci::use(target, "BullTarget"));
        for (Bulletin &row : rows) {
            toLocalTimes(row);
            bulletins.push_back(std::move(row));
        }
    });
}

void insertNewBulletin(Bulletin *bulletin, const std::string *chosenDeptName)
{
    insertBulletin(bulletin, true, chosenDeptName);
}

void insertBulletin(Bulletin *bulletin, bool isNew, const std::string *chosenDeptName)
{
    if (!bulletin)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        const std::vector<std::string> targetIds = targetEmployeeIds(*bulletin);
        soci::session sql(getConnectionPool());
        // Clearing the ID for a new notice makes the stored ID the one the insert assigns.
        if (isNew)
            bulletin->ID = 0;
        LockedTransaction transaction(sql);
        // The department check runs inside the transaction, so the insert commits against the
        // department it saw. It applies only to department notices when a name is given.
        if (chosenDeptName && bulletin->Target == DeptTarget)
            requireChosenDepartmentOn(sql, bulletin->DeptID, *chosenDeptName);
        const int id = storeBulletin(sql, *bulletin, targetIds);
        transaction.commit();
        // The ID is written back only after commit; on failure the caller keeps its old ID.
        bulletin->ID = id;
    });
}

void deleteBulletin(int id)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // One delete under DatabaseMutex without a transaction; a missing ID deletes nothing.
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        sql << "delete from Bulletins where ID = :ID ", soci::use(id, "ID");
    });
}

void updateBulletin(Bulletin &bulletin)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        const std::vector<std::string> targetIds = targetEmployeeIds(bulletin);
        soci::session sql(getConnectionPool());
        // Delete and insert again under the same ID, as one step: a failed
        // insert leaves the old notice and its targets in place.
        LockedTransaction transaction(sql);
        sql << "delete from Bulletins where ID = :ID ", soci::use(bulletin.ID, "ID");
        // The reinsert carries bulletin.ID, so the notice keeps its ID.
        const int id = storeBulletin(sql, bulletin, targetIds);
        transaction.commit();
        bulletin.ID = id;
    });
}
