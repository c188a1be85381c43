#include "storage/shownbulletinwrites.h"

#include <algorithm>
#include <string>
#include <vector>

#include <soci/soci.h>

#include "core/bulletin.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/bulletinstorage.h"
#include "storage/chosendepartment.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/tmreadings.h"
#include "storage/typeconversions.h"

namespace {

// The stored row with its times in UTC, as the table holds them; 268 when
// there is none.
Bulletin readStoredBulletin(soci::session &sql, int id)
{
    Bulletin stored;
    sql << "select * from Bulletins where ID = :ID", soci::into(stored), soci::use(id, "ID");
    if (!sql.got_data())
        throw RetExcept(VKR_DB_ROW_CHANGED);
    return stored;
}

Bulletin inLocalTime(Bulletin row)
{
    row.CreatedDate = toLocalTm(row.CreatedDate);
    row.StartDate = toLocalTm(row.StartDate);
    row.EndDate = toLocalTm(row.EndDate);
    return row;
}

// The same notice: a delete and a new insert that took the ID give another
// creation time.
void requireSameNotice(const Bulletin &storedUtc, const Bulletin &shown)
{
    if (!sameReading(toLocalTm(storedUtc.CreatedDate), shown.CreatedDate))
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

bool sameBulletinColumns(const Bulletin &a, const Bulletin &b)
{
    return a.ID == b.ID && a.Title == b.Title && a.Content == b.Content && sameReading(a.CreatedDate, b.CreatedDate)
        && a.IsImportant == b.IsImportant && a.IsActive == b.IsActive && a.Target == b.Target
        && a.DeptID == b.DeptID && sameReading(a.StartDate, b.StartDate) && sameReading(a.EndDate, b.EndDate);
}

// The chosen employees' IDs in order, to compare two lists.
std::vector<std::string> sortedTargetIds(Bulletin &bulletin)
{
    std::vector<std::string> ids = targetEmployeeIds(bulletin);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void writeTargets(soci::session &sql, int id, const std::vector<std::string> &employeeIds)
{
    sql << "delete from EmployeeBulletin where BulletinID = :BulletinID", soci::use(id, "BulletinID");
    if (employeeIds.empty())
        return;
    std::vector<int> bulletinIds(employeeIds.size(), id);
    sql << "insert into EmployeeBulletin(EmployeeID, BulletinID) values(:EmployeeID, :BulletinID)",
        soci::use(employeeIds, "EmployeeID"), soci::use(bulletinIds, "BulletinID");
}

// Takes a field from edited where the user changed it, else keeps the stored
// one. A field the user changed is written only where it is still as shown:
// a value another program wrote meanwhile is not written over unseen.
template <typename T>
void takeChanged(T &stored, const T &shown, const T &edited)
{
    if (shown == edited)
        return;
    if (!(stored == shown))
        throw RetExcept(VKR_DB_ROW_CHANGED);
    stored = edited;
}

void takeChangedTime(tm &storedUtc, const tm &shown, const tm &edited)
{
    if (sameReading(shown, edited))
        return;
    if (!sameReading(toLocalTm(storedUtc), shown))
        throw RetExcept(VKR_DB_ROW_CHANGED);
    storedUtc = toUtcTm(edited);
}

// The chosen employees stored for the notice, in order, as a page reads
// them: those whose employee row is stored.
std::vector<std::string> storedTargetIds(soci::session &sql, int id)
{
    std::vector<std::string> ids;
    soci::rowset<std::string> rows = (sql.prepare << "select e.EmployeeID from Employees e, EmployeeBulletin eb "
                                                     "where eb.BulletinID = :BulletinID and eb.EmployeeID = e.EmployeeID",
                                      soci::use(id, "BulletinID"));
    for (const std::string &employeeId : rows)
        ids.push_back(employeeId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The audience counts as one field: the user's is written only over the
// audience as shown.
void requireAudienceAsShown(soci::session &sql, const Bulletin &storedRow, const Bulletin &shown,
                            const std::vector<std::string> &shownTargets)
{
    if (storedRow.Target != shown.Target || storedRow.DeptID != shown.DeptID
        || (shown.Target == EmpTarget && storedTargetIds(sql, shown.ID) != shownTargets))
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

} // namespace

void deleteShownBulletin(const Bulletin &shown)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        if (!sameBulletinColumns(inLocalTime(readStoredBulletin(sql, shown.ID)), shown))
            throw RetExcept(VKR_DB_ROW_CHANGED);
        sql << "delete from Bulletins where ID = :ID ", soci::use(shown.ID, "ID");
        transaction.commit();
    });
}

void updateShownBulletin(Bulletin &shown, Bulletin &edited, const std::string &chosenDeptName)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        const std::vector<std::string> shownTargets = sortedTargetIds(shown);
        const std::vector<std::string> editedTargets = sortedTargetIds(edited);
        const bool audienceChanged =
            shown.Target != edited.Target || shown.DeptID != edited.DeptID || shownTargets != editedTargets;

        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        Bulletin row = readStoredBulletin(sql, shown.ID);
        requireSameNotice(row, shown);
        takeChanged(row.Title, shown.Title, edited.Title);
        takeChanged(row.Content, shown.Content, edited.Content);
        takeChanged(row.IsImportant, shown.IsImportant, edited.IsImportant);
        takeChanged(row.IsActive, shown.IsActive, edited.IsActive);
        takeChangedTime(row.StartDate, shown.StartDate, edited.StartDate);
        takeChangedTime(row.EndDate, shown.EndDate, edited.EndDate);
        if (audienceChanged)
            requireAudienceAsShown(sql, row, shown, shownTargets);
        if (audienceChanged && edited.Target == DeptTarget)
            requireChosenDepartmentOn(sql, edited.DeptID, chosenDeptName);
        if (audienceChanged) {
            row.Target = edited.Target;
            row.DeptID = edited.DeptID;
        }
        sql << "update Bulletins set Title = :Title, Content = :Content, IsImportant = :IsImportant, "
               "IsActive = :IsActive, Target = :Target, DeptID = :DeptID, StartDate = :StartDate, "
               "EndDate = :EndDate where ID = :ID",
            soci::use(row.Title, "Title"), soci::use(row.Content, "Content"),
            soci::use(row.IsImportant, "IsImportant"), soci::use(row.IsActive, "IsActive"),
            soci::use(row.Target, "Target"), soci::use(row.DeptID, "DeptID"), soci::use(row.StartDate, "StartDate"),
            soci::use(row.EndDate, "EndDate"), soci::use(row.ID, "ID");
        if (audienceChanged)
            writeTargets(sql, row.ID, editedTargets);
        transaction.commit();

        // The caller goes on with the notice as stored now; its chosen
        // employees load again when asked for.
        edited = inLocalTime(row);
    });
}

void setShownBulletinActive(const Bulletin &shown, int isActive)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        requireSameNotice(readStoredBulletin(sql, shown.ID), shown);
        sql << "update Bulletins set IsActive = :IsActive where ID = :ID", soci::use(isActive, "IsActive"),
            soci::use(shown.ID, "ID");
        transaction.commit();
    });
}
