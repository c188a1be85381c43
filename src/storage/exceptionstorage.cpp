/*
 * Keeps the absence kinds of the Exceptions table and their names in EmployeeException. Each call
 * leases its own pooled session and turns database errors into VKR_DB_FAILED through withDbErrors.
 * Every write runs under a LockedTransaction, so what it reads first (the stored row, the count of
 * assignments) cannot change before its commit, and any RetExcept thrown inside the lambda leaves
 * that transaction to roll back. The shown-row writes compare the stored row with what the page
 * read before they delete or rewrite. Every rewrite goes through writeKind, which also carries the
 * name into the assignment rows.
 */
#include "storage/exceptionstorage.h"

#include <soci/soci.h>

#include <QMutexLocker>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/tmreadings.h"
#include "storage/typeconversions.h"

namespace {

// The stored row; 268 when there is none.
Exception readStoredKind(soci::session &sql, int id)
{
    Exception stored;
    sql << "select * from Exceptions where ID = :ID", soci::use(id, "ID"), soci::into(stored);
    // got_data is false when no row has this ID, for instance after another program deleted it.
    // That counts as a changed row, and the throw rolls back the caller's transaction.
    if (!sql.got_data())
        throw RetExcept(VKR_DB_ROW_CHANGED);
    return stored;
}

// Every column the rows are written with must match, ID included. Paid goes through sameReading
// because std::tm has no equality operator.
bool sameKindColumns(const Exception &a, const Exception &b)
{
    return a.ID == b.ID && a.Name == b.Name && sameReading(a.Paid, b.Paid) && a.PaidCoefficient == b.PaidCoefficient
        && a.WorkCoefficient == b.WorkCoefficient && a.IsOvertimePaid == b.IsOvertimePaid
        && a.IsOvertimeWork == b.IsOvertimeWork;
}

// Only the time of day of Paid counts; the editor stamps it on today's date.
bool samePaidTime(const tm &a, const tm &b)
{
    // Date fields and tm_isdst are ignored, so 08:30:00 on any two days compares equal.
    return a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

void requireUnassigned(soci::session &sql, int id)
{
    // The count runs inside the caller's write transaction, so no writer can add an assignment
    // between this check and the delete that follows it.
    int assignments = 0;
    sql << "select count(*) from EmployeeException where ExceptionID = :ExceptionID", soci::use(id, "ExceptionID"),
        soci::into(assignments);
    if (assignments > 0)
        throw RetExcept(VKR_EXCEPTION_IN_USE);
}

void renameAssignments(soci::session &sql, const Exception &kind)
{
    // EmployeeException keeps its own copy of the kind's name, matched here by ExceptionID. A kind
    // without assignments updates no rows, and that is not an error.
    sql << "update EmployeeException set ExceptionName = :name where ExceptionID = :ExceptionID",
        soci::use(kind.Name, "name"), soci::use(kind.ID, "ExceptionID");
}

// Rewrites the kind's row and names it so in its assignment rows.
void writeKind(soci::session &sql, const Exception &kind)
{
    // ID appears only in the where clause, so it is never changed. An ID without a row updates
    // nothing and raises no error.
    sql << "update Exceptions set  Name = :Name, Paid = :Paid, "
           "PaidCoefficient = :PaidCoefficient, WorkCoefficient = :WorkCoefficient, "
           "IsOvertimePaid = :IsOvertimePaid, IsOvertimeWork = :IsOvertimeWork "
           "where ID = :ID",
        soci::use(kind);
    // It runs in the same transaction as the row update, so a rollback undoes both together.
    renameAssignments(sql, kind);
}

} // namespace

void selectExceptions(std::vector<Exception> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<Exception> rows = sql.prepare << "select * from Exceptions";
        // Rows are appended while the rowset is walked, so a failure partway leaves the rows read
        // before it in out.
        for (const Exception &kind : rows)
            out->push_back(kind);
    });
}

void selectExceptionById(int id, Exception *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        // The row is read into a local, so out is assigned only when a row came back.
        Exception kind;
        sql << "select * from Exceptions where ID = :ID", soci::use(id, "ID"), soci::into(kind);
        if (sql.got_data())
            *out = kind;
    });
}

void insertException(Exception *exception)
{
    if (!exception)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        const Exception &kind = *exception;
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // ID is left out of the columns. The ID the database assigns is not read back into
        // *exception.
        sql << "insert into Exceptions(Name, Paid, PaidCoefficient, WorkCoefficient, "
               "IsOvertimePaid, IsOvertimeWork)  values(:Name, :Paid, :PaidCoefficient, "
               ":WorkCoefficient, :IsOvertimePaid, :IsOvertimeWork)",
            soci::use(kind);
        transaction.commit();
    });
}

void updateException(const Exception &exception)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Unlike updateShownException, it writes every field as given, without reading or
        // comparing the stored row.
        writeKind(sql, exception);
        transaction.commit();
    });
}

void deleteException(int id)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // The check comes before the delete, so a refusal throws while nothing has been removed
        // yet.
        requireUnassigned(sql, id);
        sql << "delete from Exceptions where ID = :ID", soci::use(id, "ID");
        transaction.commit();
    });
}

void deleteShownException(const Exception &shown)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // The full compare catches edits to any column, and also a kind that was deleted and whose
        // ID went to a newly inserted kind.
        if (!sameKindColumns(readStoredKind(sql, shown.ID), shown))
            throw RetExcept(VKR_DB_ROW_CHANGED);
        requireUnassigned(sql, shown.ID);
        sql << "delete from Exceptions where ID = :ID", soci::use(shown.ID, "ID");
        transaction.commit();
    });
}

void updateShownException(const Exception &shown, const Exception &edited)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // The stored row is the base of the write, so fields the user left alone keep whatever
        // another program stored there.
        Exception row = readStoredKind(sql, shown.ID);
        if (row.Name != shown.Name)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        // Once the stored name equals shown's, a rename needs no further check.
        row.Name = edited.Name;
        // A field the user changed is written only where it still holds
        // the shown value: another program's change there refuses it all.
        auto take = [](auto &stored, const auto &editedValue, bool changed, bool storedAsShown) {
            if (!changed)
                return;
            if (!storedAsShown)
                throw RetExcept(VKR_DB_ROW_CHANGED);
            stored = editedValue;
        };
        // Paid is compared by time of day only. Shown 08:00 on one day and edited 08:00 on today's
        // date count as unchanged, so the stored Paid stays as it is.
        take(row.Paid, edited.Paid, !samePaidTime(shown.Paid, edited.Paid), samePaidTime(row.Paid, shown.Paid));
        // Worked case: shown 1.5, edited 2 and stored 1.5 writes 2. Stored 1.8 instead throws.
        // Edited 1.5 keeps whatever is stored.
        take(row.PaidCoefficient, edited.PaidCoefficient, shown.PaidCoefficient != edited.PaidCoefficient,
             row.PaidCoefficient == shown.PaidCoefficient);
        take(row.WorkCoefficient, edited.WorkCoefficient, shown.WorkCoefficient != edited.WorkCoefficient,
             row.WorkCoefficient == shown.WorkCoefficient);
        take(row.IsOvertimePaid, edited.IsOvertimePaid, shown.IsOvertimePaid != edited.IsOvertimePaid,
             row.IsOvertimePaid == shown.IsOvertimePaid);
        take(row.IsOvertimeWork, edited.IsOvertimeWork, shown.IsOvertimeWork != edited.IsOvertimeWork,
             row.IsOvertimeWork == shown.IsOvertimeWork);
        // This line is reached only when no take threw, so the changed fields are written all
        // together or not at all.
        writeKind(sql, row);
        transaction.commit();
    });
}
