/*
 * Stores and reads the assignments of absence kinds to employees in the EmployeeException table.
 * Records enter and leave in local form; toStoredForm and employeeExceptionToLocal convert between
 * that and the stored UTC times and weekday. Writes run inside a LockedTransaction on a pooled
 * session: replaceEmployeeExceptions deletes first and then inserts. The AsRead form first
 * confirms that the kind and the rows read earlier are still stored unchanged. Reads hold
 * DatabaseMutex only while the statement fetches, and convert rows to local form afterwards. All
 * database work runs inside withDbErrors with VKR_DB_FAILED.
 */
#include "storage/exceptionassignmentstorage.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <soci/soci.h>

#include <QMutexLocker>

#include "core/eventpump.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/assignmentrows.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"
#include "storage/weekdaymoves.h"

namespace {

// The row as the table holds it: UTC times, weekday of the UTC FromDate.
EmployeeException toStoredForm(const EmployeeException &row)
{
    // The copy keeps the IDs and name copies unchanged. moveDayOfWeek gets the original local
    // FromDate as well, because stored.FromDate already holds UTC by then.
    EmployeeException stored = row;
    stored.FromDate = toUtcTm(row.FromDate);
    stored.ToDate = toUtcTm(row.ToDate);
    moveDayOfWeek(stored, row.FromDate);
    return stored;
}

// The employee's rows overlapping from..to, read under DatabaseMutex. With
// an exceptionId the statement also binds :ExceptionID.
std::vector<EmployeeException> readOverlapping(const char *statement,
                                               const std::string &employeeId,
                                               const struct tm &from, const struct tm &to,
                                               const int *exceptionId)
{
    // The bounds are converted to UTC so they compare against the stored UTC columns. This happens
    // before the session is leased and the lock is taken.
    const struct tm fromUtc = toUtcTm(from);
    const struct tm toUtc = toUtcTm(to);
    std::vector<EmployeeException> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // The lock is taken after the session is leased. It is released when the lambda ends, so
        // it covers only the prepare and the fetch.
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        EmployeeException row;
        // The two statements bind different placeholders, so the choice between them is made
        // before preparing. The :ExceptionID binding exists only in the first branch.
        soci::statement st = exceptionId
            ? (sql.prepare << statement, soci::use(employeeId, "EmployeeID"),
               soci::use(*exceptionId, "ExceptionID"), soci::use(fromUtc, "FromDate"),
               soci::use(toUtc, "ToDate"), soci::into(row))
            : (sql.prepare << statement, soci::use(employeeId, "EmployeeID"),
               soci::use(fromUtc, "FromDate"), soci::use(toUtc, "ToDate"), soci::into(row));
        // Rows arrive in stored form. Each caller converts them to local form after the lock is
        // released.
        fetchRows(st, row, rows);
    });
    return rows;
}

void checkPeriodQuery(const std::string &employeeId, const std::vector<EmployeeException> *out)
{
    // A null out, or one that already holds rows, is rejected before any database work. Callers
    // append to out, so leftover rows would mix into the result.
    if (employeeId.empty() || !out || !out->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
}

// The employee's rows overlapping from..to that the statement picks by
// :ExceptionID, appended in local form.
void selectOverlappingByKind(const char *statement, const std::string &employeeId,
                             const struct tm &from, const struct tm &to, int exceptionId,
                             std::vector<EmployeeException> *out)
{
    checkPeriodQuery(employeeId, out);
    // A negative kind ID is refused with the same code as the other bad arguments.
    if (exceptionId < 0)
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::vector<EmployeeException> rows =
        readOverlapping(statement, employeeId, from, to, &exceptionId);
    appendLocal(rows, employeeExceptionToLocal, out);
}

// The key of a row as a page read it.
auto rowKey(const EmployeeException &row)
{
    // Two rows are equal when employee, kind, weekday and the stored-time keys of both dates
    // match. Rows have no ID of their own, so this is what deleteEachRow and requireRowsAsRead
    // compare.
    return std::tuple_cat(std::make_tuple(row.EmployeeID, row.ExceptionID, row.DayOfWeek),
                          storedTimeKey(row.FromDate), storedTimeKey(row.ToDate));
}

// Both ends are included. A row from the 1st to the 5th overlaps a query from the 5th to the 10th,
// since its ToDate of the 5th is >= the query's FromDate of the 5th.
const char *const rowsOfEmployeeInPeriod =
    "select ex.* from EmployeeException ex where ex.EmployeeID = :EmployeeID AND "
    "ToDate >= :FromDate AND FromDate <= :ToDate";

// Deletes the rows, each found by its values; asShown as deleteEachRow.
void deleteRowsOn(soci::session &sql, const std::vector<EmployeeException> &rows, bool asShown)
{
    // With no rows, no statement is prepared.
    if (rows.empty())
        return;
    // stored is the variable bound to the statement. Each execution deletes by whatever values it
    // holds at that moment.
    EmployeeException stored;
    // A NULL another tool stored reads as 0: it is compared as read.
    soci::statement st = (sql.prepare << "delete from EmployeeException where "
                                         "EmployeeID = :EmployeeID AND FromDate = :FromDate "
                                         "AND ToDate = :ToDate AND DayOfWeek = :DayOfWeek "
                                         "AND coalesce(ExceptionID, 0) = :ExceptionID",
                          soci::use(stored));
    // Rows are matched in stored form. asShown is false for plain deletes and true for the AsShown
    // and AsRead paths.
    deleteEachRow(st, stored, rows, [](const EmployeeException &row) { return toStoredForm(row); }, rowKey, asShown);
}

// The absence kind must still be stored with the listed ID and name (what
// the rows copy).
void requireKindAsListedOn(soci::session &sql, const Exception &listed)
{
    // The name is checked along with the ID because the assignment rows carry a copy of
    // ExceptionName.
    requireStoredNameOn(sql, "select Name from Exceptions where ID = :ID", listed.ID, listed.Name);
}

} // namespace

void employeeExceptionToLocal(EmployeeException &row)
{
    // The stored FromDate is saved before it is overwritten, because moveDayOfWeek needs the UTC
    // date the weekday was taken from.
    const struct tm storedFrom = row.FromDate;
    row.FromDate = toLocalTm(row.FromDate);
    row.ToDate = toLocalTm(row.ToDate);
    moveDayOfWeek(row, storedFrom);
}

void insertEmployeeExceptions(const std::vector<EmployeeException> &rows)
{
    // Inserting through replaceEmployeeExceptions with an empty remove list makes the whole batch
    // one transaction.
    replaceEmployeeExceptions({}, rows);
}

void deleteEmployeeExceptions(const std::vector<EmployeeException> &rows)
{
    replaceEmployeeExceptions(rows, {});
}

void replaceEmployeeExceptions(const std::vector<EmployeeException> &removeRows,
                               const std::vector<EmployeeException> &insertRows)
{
    // With nothing to do, no session is leased and no transaction is opened.
    if (removeRows.empty() && insertRows.empty())
        return;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Deletes run before inserts, so a row that appears in both lists ends up stored exactly
        // once.
        deleteEmployeeExceptionsOn(sql, removeRows);
        insertEmployeeExceptionsOn(sql, insertRows);
        // When anything above throws, commit is never reached. Per the header, a failure changes
        // nothing.
        transaction.commit();
    });
}

void insertEmployeeExceptionsOn(soci::session &sql, const std::vector<EmployeeException> &rows)
{
    if (rows.empty())
        return;

    // One column per placeholder. Each row's weekday moves by its own
    // FromDate: rows on both sides of a daylight-saving change may move by
    // different days.
    std::vector<std::string> employeeIds, exceptionNames, employeeNames, departmentNames;
    // Each text column has an indicator list running parallel to its values, filled by
    // nullWhenEmpty for each row.
    std::vector<soci::indicator> employeeIdNulls, exceptionNameNulls, employeeNameNulls,
        departmentNameNulls;
    std::vector<int> exceptionIds, weekdays;
    std::vector<std::tm> fromDates, toDates;
    for (const EmployeeException &row : rows) {
        const EmployeeException stored = toStoredForm(row);
        employeeIds.push_back(stored.EmployeeID);
        employeeIdNulls.push_back(nullWhenEmpty(stored.EmployeeID));
        exceptionIds.push_back(stored.ExceptionID);
        fromDates.push_back(stored.FromDate);
        toDates.push_back(stored.ToDate);
        weekdays.push_back(stored.DayOfWeek);
        exceptionNames.push_back(stored.ExceptionName);
        exceptionNameNulls.push_back(nullWhenEmpty(stored.ExceptionName));
        employeeNames.push_back(stored.EmployeeName);
        employeeNameNulls.push_back(nullWhenEmpty(stored.EmployeeName));
        departmentNames.push_back(stored.DepartmentName);
        departmentNameNulls.push_back(nullWhenEmpty(stored.DepartmentName));
    }

    // Vector bindings run the insert once per row, all within the caller's transaction, and row i
    // takes element i of every column list.
    sql << "insert into EmployeeException(EmployeeID, ExceptionID, FromDate, ToDate, "
           "DayOfWeek, ExceptionName, EmployeeName, DepartmentName) values(:EmployeeID, "
           ":ExceptionID, :FromDate, :ToDate, :DayOfWeek, :ExceptionName, :EmployeeName, "
           ":DepartmentName)",
        soci::use(employeeIds, employeeIdNulls), soci::use(exceptionIds), soci::use(fromDates),
        soci::use(toDates), soci::use(weekdays), soci::use(exceptionNames, exceptionNameNulls),
        soci::use(employeeNames, employeeNameNulls),
        soci::use(departmentNames, departmentNameNulls);
}

void deleteEmployeeExceptionsOn(soci::session &sql, const std::vector<EmployeeException> &rows)
{
    deleteRowsOn(sql, rows, false);
}

void replaceEmployeeExceptionsAsRead(const RowsAsRead<EmployeeException> &read, const Exception *listed,
                                     const std::vector<EmployeeException> &removeRows,
                                     const std::vector<EmployeeException> &insertRows)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // The kind is checked only when the caller passes one.
        if (listed)
            requireKindAsListedOn(sql, *listed);
        // All checks finish before the first delete, so a mismatch fails the call with nothing
        // written.
        requireRowsAsRead(sql, rowsOfEmployeeInPeriod, read, [](const EmployeeException &row) { return toStoredForm(row); }, rowKey);
        // Here a listed row that is no longer stored fails the call instead of being skipped.
        deleteRowsOn(sql, removeRows, true);
        insertEmployeeExceptionsOn(sql, insertRows);
        transaction.commit();
    });
}

void selectEmployeeExceptionsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                                    const struct tm &to, RowsAsRead<EmployeeException> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    *out = selectRowsAsRead<EmployeeException>(rowsOfEmployeeInPeriod, employeeIds, from, to,
                                               employeeExceptionToLocal);
}

void deleteEmployeeExceptionsAsShownOn(soci::session &sql, const std::vector<EmployeeException> &rows)
{
    deleteRowsOn(sql, rows, true);
}

void selectLatestEmployeeException(const std::string &employeeId, EmployeeException *out)
{
    if (employeeId.empty() || !out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // The employee is checked above, and out keeps its old contents when the query finds no row.
    selectLatestRow("select ex.* from EmployeeException ex where ex.EmployeeID = :EmployeeID "
                    "group by ex.EmployeeID having MAX(ex.FromDate)",
                    employeeId, employeeExceptionToLocal, out);
}

void selectOverlappingOtherEmployeeExceptions(const std::string &employeeId,
                                              const struct tm &from, const struct tm &to,
                                              int exceptionId,
                                              std::vector<EmployeeException> *out)
{
    // The query differs from the one below only in != versus = on ExceptionID.
    selectOverlappingByKind(
        "select ex.* from EmployeeException ex where ex.EmployeeID = :EmployeeID AND "
        "ex.ExceptionID != :ExceptionID AND ToDate >= :FromDate AND FromDate <= :ToDate",
        employeeId, from, to, exceptionId, out);
}

void selectOverlappingSameEmployeeExceptions(const std::string &employeeId,
                                             const struct tm &from, const struct tm &to,
                                             int exceptionId,
                                             std::vector<EmployeeException> *out)
{
    selectOverlappingByKind(
        "select ex.* from EmployeeException ex where ex.EmployeeID = :EmployeeID AND "
        "ex.ExceptionID = :ExceptionID AND ToDate >= :FromDate AND FromDate <= :ToDate",
        employeeId, from, to, exceptionId, out);
}

void selectEmployeeExceptionsInPeriod(const std::string &employeeId,
                                      std::vector<EmployeeException> *out,
                                      const struct tm &from, const struct tm &to)
{
    checkPeriodQuery(employeeId, out);
    // nullptr makes readOverlapping prepare without an :ExceptionID binding, which matches this
    // statement.
    std::vector<EmployeeException> rows = readOverlapping(rowsOfEmployeeInPeriod, employeeId, from, to, nullptr);
    appendLocalInDateOrder(rows, employeeExceptionToLocal, out);
}

void selectEmployeeExceptionsOfAllInPeriod(const struct tm &from, const struct tm &to,
                                           std::map<std::string, std::vector<EmployeeException>> *out)
{
    // The map must be empty, since splitLocalInDateOrder's result replaces it wholesale.
    if (!out || !out->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    const struct tm fromUtc = toUtcTm(from);
    const struct tm toUtc = toUtcTm(to);
    std::vector<EmployeeException> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        EmployeeException row;
        // Each employee's rows in the order of the (EmployeeID, DayOfWeek)
        // index that the query of one employee walks.
        soci::statement st = (sql.prepare << "select ex.* from EmployeeException ex where "
                                             "ToDate >= :FromDate AND FromDate <= :ToDate "
                                             "order by ex.EmployeeID, ex.DayOfWeek, ex.rowid",
                              soci::use(fromUtc, "FromDate"), soci::use(toUtc, "ToDate"), soci::into(row));
        fetchRows(st, row, rows);
    });
    *out = splitLocalInDateOrder(rows, employeeExceptionToLocal);
}

void selectEmployeeExceptionsOnWeekday(const EmployeeException &key,
                                       std::vector<EmployeeException> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    selectRowsOnWeekday("select * from EmployeeException where EmployeeID = :EmployeeID "
                        "AND DayOfWeek in (:Before, :DayOfWeek, :After) "
                        "AND FromDate <= :ToDate AND ToDate >= :FromDate "
                        "order by FromDate DESC",
                        toStoredForm(key), key.DayOfWeek, employeeExceptionToLocal, out);
}

bool selectConflictingEmployeeExceptions(std::vector<EmployeeException> &requested,
                                         std::vector<EmployeeException> *conflicts)
{
    if (!conflicts)
        throw RetExcept(VKR_INVALID_PARAMETER);
    return withDbErrors(VKR_DB_FAILED, [&] {
        EventPump pump;
        for (EmployeeException &request : requested) {
            std::vector<EmployeeException> stored;
            // The stored rows are fetched with the request's period before it is stretched.
            // Stretching therefore does not widen this request's query.
            selectEmployeeExceptionsOnWeekday(request, &stored);
            for (const EmployeeException &row : stored) {
                // A row of another kind returns at once. Rows already added to conflicts and
                // stretches made for earlier requests stay in place.
                if (row.ExceptionID != request.ExceptionID)
                    return true;
                stretchOver(request, row);
                conflicts->push_back(row);
            }
            // processEvents runs once after each request's rows have been handled.
            pump.processEvents();
        }
        return false;
    });
}
