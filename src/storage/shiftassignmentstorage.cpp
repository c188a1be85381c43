/*
 * Reads and writes EmployeeShift rows of two kinds: dated rows with Enabled 1 and the weekly
 * default rows with IsDefault 1 and Enabled 0. Rows go to the table through toStoredForm, with UTC
 * times and the weekday moved with the date, and come back through employeeShiftToLocal. Reads
 * take a pooled session and DatabaseMutex and convert rows after releasing them. Writes run in a
 * LockedTransaction, and the ...On variants run on a caller's session so several steps can share
 * one transaction. The as-shown and as-read writes first check that the rows the caller displayed
 * are still stored unchanged, else VKR_DB_ROW_CHANGED, and only then delete and insert.
 */
#include "storage/shiftassignmentstorage.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include <soci/soci.h>

#include <QMutexLocker>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/assignmentrows.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/nightshiftwidening.h"
#include "storage/shiftstorage.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"
#include "storage/weekdaymoves.h"

namespace {

// The period binds crosswise: a row overlaps when it starts by the period's end and ends by its
// start, both ends included. A row from day 3 to 8 matches a period from 8 to 10 but not one from
// 9 to 10.
const char *const rowsOfEmployeeAndShift =
    "select es.* from EmployeeShift es where es.EmployeeID = :EmployeeID AND es.Enabled = 1 "
    "AND es.ShiftID = :ShiftID AND FromDate <= :ToDate AND ToDate >= :FromDate";

// The row as the table holds it: UTC times, weekday of the UTC FromDate.
EmployeeShift toStoredForm(const EmployeeShift &row)
{
    EmployeeShift stored = row;
    stored.FromDate = toUtcTm(row.FromDate);
    stored.ToDate = toUtcTm(row.ToDate);
    stored.StartShift = toUtcTm(row.StartShift);
    stored.EndShift = toUtcTm(row.EndShift);
    // moveDayOfWeek gets the local FromDate the weekday was counted from, while stored already
    // holds the UTC one.
    moveDayOfWeek(stored, row.FromDate);
    return stored;
}

// employeeShiftToLocal in the form the shared row steps call.
void rowToLocal(EmployeeShift &row)
{
    employeeShiftToLocal(&row);
}

void checkEmployeeAndOut(const std::string &employeeId, const std::vector<EmployeeShift> *out)
{
    // All three argument faults throw before any session is taken; requiring an empty out lets
    // callers fill it without mixing in earlier rows.
    if (employeeId.empty() || !out || !out->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
}

// Defaults are the rows with IsDefault 1 and Enabled 0; the dated queries in this file all require
// Enabled 1, so the two kinds never mix.
const char *const defaultRowsOfEmployee =
    "select * from EmployeeShift where EmployeeID = :EmployeeID AND IsDefault = 1 AND Enabled = 0";

// The rows a statement binding only :EmployeeID picks, as stored, read under
// DatabaseMutex.
std::vector<EmployeeShift> readRowsOfEmployee(const char *statement, const std::string &employeeId)
{
    // Rows come back as stored (UTC); converting them is left to the caller, after the mutex and
    // session are released.
    std::vector<EmployeeShift> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        EmployeeShift row;
        soci::statement st =
            (sql.prepare << statement, soci::use(employeeId, "EmployeeID"), soci::into(row));
        fetchRows(st, row, rows);
    });
    return rows;
}

// Stored (UTC) times compare field by field, free of any zone.
auto secondsOf(const struct tm &t)
{
    return std::tie(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

bool storedLater(const struct tm &a, const struct tm &b)
{
    // Compares year first and second last, so a later day wins whatever the hours: day 5 at 01:00
    // is later than day 4 at 23:00.
    return secondsOf(a) > secondsOf(b);
}

// The employee's dated rows of shiftId overlapping fromUtc..toUtc, read under
// DatabaseMutex on a session of its own.
std::vector<EmployeeShift> readRowsOfEmployeeAndShift(const std::string &employeeId,
                                                      const struct tm &fromUtc,
                                                      const struct tm &toUtc, int shiftId)
{
    std::vector<EmployeeShift> rows;
    // Not wrapped in withDbErrors: the callers wrap it, so raw database errors become
    // VKR_DB_FAILED there.
    soci::session sql(getConnectionPool());
    QMutexLocker lock(DatabaseMutex::instance().mutex());
    EmployeeShift row;
    soci::statement st = (sql.prepare << rowsOfEmployeeAndShift,
                          soci::use(employeeId, "EmployeeID"), soci::use(shiftId, "ShiftID"),
                          soci::use(toUtc, "ToDate"), soci::use(fromUtc, "FromDate"),
                          soci::into(row));
    fetchRows(st, row, rows);
    return rows;
}

// The dated rows of each shift, shift by shift, read on sql with one
// prepared statement; any lock is the caller's.
template <typename Shifts>
std::vector<EmployeeShift> readRowsOfShifts(soci::session &sql, const Shifts &shifts)
{
    std::vector<EmployeeShift> rows;
    EmployeeShift row;
    // soci::use binds shiftId by reference, so each assignment in the loop is what the next
    // fetchRows run reads; rows are appended shift by shift. With no shifts the statement is
    // prepared but never run.
    int shiftId = 0;
    soci::statement st = (sql.prepare << "select es.* from EmployeeShift es where "
                                         "es.ShiftID = :ShiftID AND es.Enabled = 1",
                          soci::use(shiftId, "ShiftID"), soci::into(row));
    for (const Shift &shift : shifts) {
        shiftId = shift.ID;
        fetchRows(st, row, rows);
    }
    return rows;
}

// Per local weekday, the default row with the largest stored ToDate, Monday
// first: what the employee editor shows of the rows as read.
std::vector<EmployeeShift> newestPerLocalWeekday(std::vector<EmployeeShift> rows)
{
    // Grouped by the local weekday, not the stored one: a stored weekday
    // follows the UTC date of its own row's FromDate, which is the moment of
    // the edit, so rows saved at different times of day can hold two local
    // weekdays under one stored number.
    struct Newest
    {
        struct tm storedTo;
        EmployeeShift row;
    };
    // A std::map keyed by the local weekday, so the result comes out in ascending weekday order,
    // one row per weekday.
    std::map<int, Newest> byWeekday;
    for (EmployeeShift &row : rows) {
        // The stored ToDate is kept before conversion, so rows are ranked on their UTC values and
        // no zone rule can reorder them.
        const struct tm storedTo = row.ToDate;
        employeeShiftToLocal(&row);
        const auto found = byWeekday.find(row.DayOfWeek);
        // Ties keep the row read first, since only a strictly later ToDate replaces it.
        if (found == byWeekday.end())
            byWeekday.emplace(row.DayOfWeek, Newest{storedTo, row});
        else if (storedLater(storedTo, found->second.storedTo))
            found->second = Newest{storedTo, row};
    }
    std::vector<EmployeeShift> newest;
    for (const auto &entry : byWeekday)
        newest.push_back(entry.second.row);
    return newest;
}

// A default row as the editor loaded it against one read now: the same shift
// on the same weekday, from and to the same second.
bool sameStoredRow(const EmployeeShift &a, const EmployeeShift &b)
{
    // Shift times, names and Enabled are not compared; a default row whose hours alone changed
    // still counts as the same.
    return a.ShiftID == b.ShiftID && a.DayOfWeek == b.DayOfWeek && a.EmployeeID == b.EmployeeID
           && secondsOf(a.FromDate) == secondsOf(b.FromDate) && secondsOf(a.ToDate) == secondsOf(b.ToDate);
}

// The key of a dated row as a page read it.
auto datedRowKey(const EmployeeShift &row)
{
    // The key joins the identity columns with both dates' stored keys, so rows with equal values
    // share a key and count once.
    return std::tuple_cat(std::make_tuple(row.EmployeeID, row.ShiftID, row.DayOfWeek, row.IsDefault),
                          storedTimeKey(row.FromDate), storedTimeKey(row.ToDate));
}

// Deletes the dated rows, each found by its values. asShown: each must
// still be stored (a row listed twice counts once), else VKR_DB_ROW_CHANGED.
void deleteRowsOn(soci::session &sql, const std::vector<EmployeeShift> &rows, bool asShown)
{
    // An empty list returns before a statement is prepared.
    if (rows.empty())
        return;
    EmployeeShift stored;
    // A NULL another tool stored reads as 0: it is compared as read.
    soci::statement st =
        (sql.prepare << "delete from EmployeeShift where EmployeeID = :EmployeeID AND "
                        "coalesce(IsDefault, 0) = :IsDefault AND DayOfWeek = :DayOfWeek AND "
                        "FromDate = :FromDate AND ToDate = :ToDate AND "
                        "coalesce(ShiftID, 0) = :ShiftID AND Enabled = 1",
         soci::use(stored));
    // With asShown false, rows no longer stored are passed over without an error.
    deleteEachRow(st, stored, rows, [](const EmployeeShift &row) { return toStoredForm(row); }, datedRowKey, asShown);
}

// The crosswise period test of rowsOfEmployeeAndShift, over all shifts of the employee.
const char *const datedRowsOfEmployeeInPeriod =
    "select es.* from EmployeeShift es where es.EmployeeID = :EmployeeID "
    "AND es.Enabled = 1 AND FromDate <= :ToDate AND ToDate >= :FromDate";

} // namespace

void employeeShiftToLocal(EmployeeShift *row)
{
    if (!row)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // The stored FromDate is saved before conversion because moveDayOfWeek needs the date the
    // weekday was counted from.
    const struct tm storedFrom = row->FromDate;
    row->FromDate = toLocalTm(row->FromDate);
    row->ToDate = toLocalTm(row->ToDate);
    row->StartShift = toLocalTm(row->StartShift);
    row->EndShift = toLocalTm(row->EndShift);
    moveDayOfWeek(*row, storedFrom);
}

void insertEmployeeShifts(const std::vector<EmployeeShift> &rows)
{
    // An insert is a replace that removes nothing: one transaction, and no database work when rows
    // is empty.
    replaceEmployeeShifts({}, rows);
}

void insertChosenEmployeeShifts(const std::vector<EmployeeShift> &rows)
{
    if (rows.empty())
        return;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // The check runs in the same transaction as the insert; if it throws, commit is not
        // reached and no row is inserted.
        requireChosenShiftsOn(sql, rows);
        insertEmployeeShiftsOn(sql, rows);
        transaction.commit();
    });
}

void requireChosenShiftsOn(soci::session &sql, const std::vector<EmployeeShift> &rows)
{
    // One lookup per row, so a shift repeated across rows is checked each time.
    for (const EmployeeShift &row : rows)
        requireStoredNameOn(sql, "select Name from Shifts where ID = :ID", row.ShiftID, row.ShiftName);
}

void replaceEmployeeShifts(const std::vector<EmployeeShift> &removeRows,
                           const std::vector<EmployeeShift> &insertRows)
{
    // Both lists empty: returns without taking a session.
    if (removeRows.empty() && insertRows.empty())
        return;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Deletes before inserts, so a row both removed and inserted ends up stored. Removed rows
        // already gone are ignored here.
        deleteEmployeeShiftsOn(sql, removeRows);
        insertEmployeeShiftsOn(sql, insertRows);
        transaction.commit();
    });
}

void insertEmployeeShiftsOn(soci::session &sql, const std::vector<EmployeeShift> &rows)
{
    // soci does not accept bulk binding of empty vectors, so an empty list must return before
    // binding.
    if (rows.empty())
        return;

    // One column per placeholder. Each row's weekday moves by its own
    // FromDate: rows on both sides of a daylight-saving change may move by
    // different days.
    std::vector<std::string> employeeIds, shiftNames, employeeNames, departmentNames;
    std::vector<soci::indicator> employeeIdNulls, shiftNameNulls, employeeNameNulls,
        departmentNameNulls;
    std::vector<int> shiftIds, weekdays, enabled, isDefault;
    std::vector<std::tm> fromDates, toDates, startShifts, endShifts;
    for (const EmployeeShift &row : rows) {
        // Each row gets its own toStoredForm, so rows on either side of a daylight-saving change
        // move their weekdays by their own dates.
        const EmployeeShift stored = toStoredForm(row);
        employeeIds.push_back(stored.EmployeeID);
        // Each indicator vector runs parallel to its string column, one entry per row.
        employeeIdNulls.push_back(nullWhenEmpty(stored.EmployeeID));
        shiftIds.push_back(stored.ShiftID);
        fromDates.push_back(stored.FromDate);
        toDates.push_back(stored.ToDate);
        weekdays.push_back(stored.DayOfWeek);
        enabled.push_back(stored.Enabled);
        isDefault.push_back(stored.IsDefault);
        shiftNames.push_back(stored.ShiftName);
        shiftNameNulls.push_back(nullWhenEmpty(stored.ShiftName));
        employeeNames.push_back(stored.EmployeeName);
        employeeNameNulls.push_back(nullWhenEmpty(stored.EmployeeName));
        startShifts.push_back(stored.StartShift);
        endShifts.push_back(stored.EndShift);
        departmentNames.push_back(stored.DepartmentName);
        departmentNameNulls.push_back(nullWhenEmpty(stored.DepartmentName));
    }

    // Every bound vector holds one entry per row in the same order, and soci runs the insert once
    // per element, all on the caller's session and transaction.
    sql << "insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, DayOfWeek, "
           "Enabled, IsDefault, ShiftName, EmployeeName, StartShift, EndShift, "
           "DepartmentName) values(:EmployeeID, :ShiftID, :FromDate, :ToDate, :DayOfWeek, "
           ":Enabled, :IsDefault, :ShiftName, :EmployeeName, :StartShift, :EndShift, "
           ":DepartmentName)",
        soci::use(employeeIds, employeeIdNulls), soci::use(shiftIds), soci::use(fromDates),
        soci::use(toDates), soci::use(weekdays), soci::use(enabled), soci::use(isDefault),
        soci::use(shiftNames, shiftNameNulls), soci::use(employeeNames, employeeNameNulls),
        soci::use(startShifts), soci::use(endShifts),
        soci::use(departmentNames, departmentNameNulls);
}

void deleteEmployeeShifts(const std::vector<EmployeeShift> &rows)
{
    // An empty list returns before a session or transaction is taken.
    if (rows.empty())
        return;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        deleteEmployeeShiftsOn(sql, rows);
        transaction.commit();
    });
}

void deleteEmployeeShiftsOn(soci::session &sql, const std::vector<EmployeeShift> &rows)
{
    // Not as shown: rows missing from the table are skipped, not reported.
    deleteRowsOn(sql, rows, false);
}

void deleteEmployeeShiftsAsShownOn(soci::session &sql, const std::vector<EmployeeShift> &rows)
{
    // Each row must still be stored, else VKR_DB_ROW_CHANGED and the caller's transaction must not
    // commit.
    deleteRowsOn(sql, rows, true);
}

void replaceEmployeeShiftsAsShown(const std::vector<EmployeeShift> &removeRows,
                                  const std::vector<EmployeeShift> &insertRows)
{
    // Unlike replaceEmployeeShifts, the removed rows are deleted as shown, so one already gone
    // throws VKR_DB_ROW_CHANGED. A session and transaction are opened even when both lists are
    // empty.
    replaceEmployeeShiftsAsRead({}, nullptr, removeRows, insertRows);
}

void replaceEmployeeShiftsAsRead(const RowsAsRead<EmployeeShift> &read, const Shift *listed,
                                 const std::vector<EmployeeShift> &removeRows,
                                 const std::vector<EmployeeShift> &insertRows)
{
    // Checks and writes share one session and transaction: the listed shift, then the rows as
    // read, then the as-shown delete, then the insert. A throw at any step leaves commit
    // unreached.
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        if (listed)
            requireShiftAsListedOn(sql, *listed);
        requireRowsAsRead(sql, datedRowsOfEmployeeInPeriod, read, [](const EmployeeShift &row) { return toStoredForm(row); }, datedRowKey);
        deleteRowsOn(sql, removeRows, true);
        insertEmployeeShiftsOn(sql, insertRows);
        transaction.commit();
    });
}

void selectEmployeeShiftsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                                const struct tm &to, RowsAsRead<EmployeeShift> *out)
{
    // out is overwritten, not appended to; rows are turned local through rowToLocal.
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    *out = selectRowsAsRead<EmployeeShift>(datedRowsOfEmployeeInPeriod, employeeIds, from, to, rowToLocal);
}

void deleteDefaultEmployeeShifts(std::string employeeId)
{
    // Removes every default row of the employee, not only the newest per weekday; dated rows are
    // untouched.
    if (employeeId.empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        sql << "delete from EmployeeShift where EmployeeID = :EmployeeID AND Enabled = 0 AND "
               "IsDefault = 1",
            soci::use(employeeId, "EmployeeID");
        transaction.commit();
    });
}

void selectDefaultEmployeeShifts(std::string employeeId, std::vector<EmployeeShift> *out)
{
    // Only the newest row of each local weekday is kept, the same reduction
    // replaceDefaultEmployeeShiftsOn checks against.
    checkEmployeeAndOut(employeeId, out);
    *out = newestPerLocalWeekday(readRowsOfEmployee(defaultRowsOfEmployee, employeeId));
}

void replaceDefaultEmployeeShiftsOn(soci::session &sql, const std::string &employeeId,
                                    const std::vector<EmployeeShift> &shown,
                                    const std::vector<EmployeeShift> &rows)
{
    std::vector<EmployeeShift> stored;
    {
        // Read on the caller's session without taking DatabaseMutex; any lock is the caller's.
        EmployeeShift row;
        soci::statement st = (sql.prepare << defaultRowsOfEmployee,
                              soci::use(employeeId, "EmployeeID"), soci::into(row));
        fetchRows(st, row, stored);
    }
    const std::vector<EmployeeShift> now = newestPerLocalWeekday(std::move(stored));
    // shown must match in count and order, which is ascending weekday as
    // selectDefaultEmployeeShifts gives it. Example: stored Monday rows ending at times A and a
    // later B reduce to the B row; shown must hold that B row or the edit is refused.
    if (now.size() != shown.size() || !std::equal(now.begin(), now.end(), shown.begin(), sameStoredRow))
        throw RetExcept(VKR_DB_ROW_CHANGED);
    // Deletes all default rows, older ones no editor showed included, before the new set is
    // inserted.
    sql << "delete from EmployeeShift where EmployeeID = :EmployeeID AND Enabled = 0 AND "
           "IsDefault = 1",
        soci::use(employeeId, "EmployeeID");
    insertEmployeeShiftsOn(sql, rows);
}


void selectAllDefaultEmployeeShifts(std::vector<EmployeeShift> *out, std::string employeeId)
{
    checkEmployeeAndOut(employeeId, out);
    // Every default row, older ones of the same weekday included, each made local.
    std::vector<EmployeeShift> rows = readRowsOfEmployee(defaultRowsOfEmployee, employeeId);
    appendLocal(rows, rowToLocal, out);
}

void selectEmployeeShiftsOfEmployee(std::string employeeId, std::vector<EmployeeShift> *out,
                                    const struct tm &from, const struct tm &to,
                                    bool widenForNightShifts)
{
    checkEmployeeAndOut(employeeId, out);
    std::vector<EmployeeShift> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        struct tm periodFrom = from;
        struct tm periodTo = to;
        // The local period is widened before the UTC conversion, so the widening follows local
        // days.
        if (widenForNightShifts)
            widenPeriodForNightShifts(&periodFrom, &periodTo);
        const struct tm fromUtc = toUtcTm(periodFrom);
        const struct tm toUtc = toUtcTm(periodTo);
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        EmployeeShift row;
        soci::statement st =
            (sql.prepare << datedRowsOfEmployeeInPeriod, soci::use(employeeId, "EmployeeID"), soci::use(toUtc, "ToDate"),
             soci::use(fromUtc, "FromDate"), soci::into(row));
        fetchRows(st, row, rows);
    });
    // Conversion and ordering happen after the mutex and session are released.
    appendLocalInDateOrder(rows, rowToLocal, out);
}

void selectEmployeeShiftsOfAllEmployees(const struct tm &from, const struct tm &to,
                                        std::map<std::string, std::vector<EmployeeShift>> *out)
{
    // A non-empty map is refused, so each employee's list holds only this call's rows.
    if (!out || !out->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::vector<EmployeeShift> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        const struct tm fromUtc = toUtcTm(from);
        const struct tm toUtc = toUtcTm(to);
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        EmployeeShift row;
        // Each employee's rows in the order of the (EmployeeID, Enabled,
        // DayOfWeek) index that the query of one employee walks.
        soci::statement st =
            (sql.prepare << "select es.* from EmployeeShift es where es.Enabled = 1 "
                            "AND FromDate <= :ToDate AND ToDate >= :FromDate "
                            "order by es.EmployeeID, es.DayOfWeek, es.rowid",
             soci::use(toUtc, "ToDate"), soci::use(fromUtc, "FromDate"), soci::into(row));
        fetchRows(st, row, rows);
    });
    *out = splitLocalInDateOrder(rows, rowToLocal);
}

void selectEmployeeShiftsOfEmployeeAndShift(std::string employeeId, const struct tm &from,
                                            const struct tm &to, int shiftId,
                                            std::vector<EmployeeShift> *out)
{
    checkEmployeeAndOut(employeeId, out);
    // shiftId 0 is accepted; only negative IDs are refused.
    if (shiftId < 0)
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::vector<EmployeeShift> rows = withDbErrors(VKR_DB_FAILED, [&] {
        return readRowsOfEmployeeAndShift(employeeId, toUtcTm(from), toUtcTm(to), shiftId);
    });
    appendLocal(rows, rowToLocal, out);
}

void selectEmployeeShiftsOfOverlappingShifts(std::string employeeId, const struct tm &from,
                                             const struct tm &to, int shiftId,
                                             std::vector<EmployeeShift> *out)
{
    checkEmployeeAndOut(employeeId, out);
    if (shiftId < 0)
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::vector<EmployeeShift> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        Shift shift;
        selectShiftById(shiftId, &shift);
        // Without the shift there are no hours to overlap.
        if (shift.ID != shiftId)
            return;
        std::vector<Shift> overlapping;
        selectOverlappingShifts(shift, &overlapping);
        const struct tm fromUtc = toUtcTm(from);
        const struct tm toUtc = toUtcTm(to);
        // One readRowsOfEmployeeAndShift per overlapping shift, each with its own session and
        // mutex; rows are appended shift by shift.
        for (const Shift &other : overlapping) {
            std::vector<EmployeeShift> ofOther =
                readRowsOfEmployeeAndShift(employeeId, fromUtc, toUtc, other.ID);
            rows.insert(rows.end(), ofOther.begin(), ofOther.end());
        }
    });
    appendLocal(rows, rowToLocal, out);
}

void selectLatestEmployeeShift(std::string employeeId, EmployeeShift *out)
{
    if (employeeId.empty() || !out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // Grouping by the single employee gives at most one row; only dated rows take part.
    selectLatestRow("select es.* from EmployeeShift es where es.EmployeeID = :EmployeeID AND "
                    "es.Enabled = 1 group by es.EmployeeID having MAX(es.FromDate)",
                    employeeId, rowToLocal, out);
}

void selectEmployeeShiftsOfShifts(const QList<Shift> &shifts, std::vector<EmployeeShift> *out)
{
    // An empty list of shifts is refused along with a null or non-empty out.
    if (shifts.isEmpty() || !out || !out->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::vector<EmployeeShift> rows = withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        return readRowsOfShifts(sql, shifts);
    });
    appendLocal(rows, rowToLocal, out);
}

bool isShiftAssigned(int shiftId)
{
    return withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        int count = 0;
        // Counts dated rows only: a shift that appears only in default rows reports false.
        sql << "select count(*) from EmployeeShift where ShiftID = :ShiftID AND Enabled = 1",
            soci::use(shiftId, "ShiftID"), soci::into(count);
        return count > 0;
    });
}

void selectEmployeeShiftsOnWeekday(const EmployeeShift &key, std::vector<EmployeeShift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // The key's stored form fills the bound values, and its DayOfWeek goes in separately as the
    // middle of the three weekdays searched. Rows come newest FromDate first.
    selectRowsOnWeekday("select * from EmployeeShift where EmployeeID = :EmployeeID AND "
                        "DayOfWeek in (:Before, :DayOfWeek, :After) AND Enabled = 1 AND "
                        "FromDate <= :ToDate AND ToDate >= :FromDate order by FromDate DESC",
                        toStoredForm(key), key.DayOfWeek, rowToLocal, out);
}

void selectAllEmployeeShiftsOfOverlappingShifts(const Shift &shift,
                                                std::vector<EmployeeShift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // No withDbErrors and no DatabaseMutex: database errors pass as they are. out is appended to,
    // not checked for emptiness.
    std::vector<Shift> overlapping;
    selectOverlappingShifts(shift, &overlapping);
    std::vector<EmployeeShift> rows;
    {
        // The session lives only in this block, so it is handed back before the rows are made
        // local.
        soci::session sql(getConnectionPool());
        rows = readRowsOfShifts(sql, overlapping);
    }
    appendLocal(rows, rowToLocal, out);
}
