/*
 * Reads and writes attendance events in the Events table through soci, turning every EventTime
 * between the local time the records hold and the UTC the table stores. Each public function
 * either leases a pooled session for the call or runs on one the caller passes in (the On and
 * session-taking forms). The leasing writers lock DatabaseMutex after the lease (insertEvent only
 * when asked) or open a LockedTransaction, and database failures go through withDbErrors with
 * VKR_DB_FAILED. An event's Hash is computed from the record's toString() on local time, before
 * any conversion, and updateEvent and the Hash delete find rows by it. Deletes and edits of rows a
 * page showed go through storedAsShown and shownRowMatch, and report VKR_DB_ROW_CHANGED when the
 * stored row no longer matches what the page read.
 */
#include "storage/eventstorage.h"

#include <optional>

#include <QMutexLocker>

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/hash.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/statementrows.h"
#include "storage/tmreadings.h"
#include "storage/typeconversions.h"

// The table name that get_last_insert_id is given when insertOn reads the new row's ID.
std::string eventsTableName = "Events";

namespace {

// Lists every stored column but ID, which the database assigns; the named placeholders are filled
// from the AttendanceEvent record conversion.
const char insertStatement[] =
    "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
    "IsActive)  values(:EventTime, :EventType, :Hash, :EmployeeID, :IsEdited, :EmployeeName, "
    ":DeptName, :IsActive)";

// Finds the row by its previous Hash, bound apart as old_hash, so a row whose Hash changes is
// still met; every row sharing that old Hash is rewritten.
const char updateStatement[] =
    "update Events set  EventTime = :EventTime, EventType = :EventType, Hash = :Hash, "
    "EmployeeID = :EmployeeID, IsEdited = :IsEdited, EmployeeName = :EmployeeName, "
    "DeptName = :DeptName, IsActive = :IsActive where Hash = :old_hash";

// Runs body on sql when given, else on a session leased for the call.
template <class Body>
void onSession(soci::session *sql, Body &&body)
{
    if (sql) {
        body(*sql);
        return;
    }
    // The leased session goes back to the pool when body returns or throws.
    soci::session leased(getConnectionPool());
    body(leased);
}

// Refuses a null output pointer with VKR_INVALID_PARAMETER before any session is leased.
void requireOut(const void *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
}

// Appends every row of the prepared select, its time turned local.
void appendRows(soci::rowset<AttendanceEvent> rows, std::vector<AttendanceEvent> *out)
{
    // out is appended to and never cleared, so rows already in it stay ahead of the new ones.
    for (AttendanceEvent &row : rows) {
        row.EventTime = toLocalTm(row.EventTime);
        out->push_back(row);
    }
}

// The optional bounds of the paged list and the count: the where-clause tail
// for the bounds given and their UTC forms, held here for as long as the
// statement bound to them runs.
class EventTimeBounds
{
public:
    // Each bound given is turned to UTC once, the form EventTime is stored in; a null pointer
    // leaves that bound out of both clause() and bindTo().
    EventTimeBounds(const tm *from, const tm *to)
    {
        if (from)
            m_utcFrom = toUtcTm(*from);
        if (to)
            m_utcTo = toUtcTm(*to);
    }

    // The tail begins with AND so it follows the EmployeeID condition; for example, only to given
    // yields " AND EventTime <= :To".
    const char *clause() const
    {
        if (m_utcFrom && m_utcTo)
            return " AND EventTime >= :From AND EventTime <= :To";
        if (m_utcFrom)
            return " AND EventTime >= :From";
        if (m_utcTo)
            return " AND EventTime <= :To";
        return "";
    }

    // Binds exactly the placeholders clause() wrote, testing the same members, so the statement
    // text and its bindings stay in step.
    void bindTo(soci::details::prepare_temp_type &query) const
    {
        if (m_utcFrom)
            query, soci::use(*m_utcFrom, "From");
        if (m_utcTo)
            query, soci::use(*m_utcTo, "To");
    }

private:
    std::optional<tm> m_utcFrom;
    std::optional<tm> m_utcTo;
};

// Returns page page of size rows, oldest first; ID breaks ties of equal times so consecutive pages
// neither skip nor repeat a row.
void selectEventsOfEmployeeOn(soci::session *session, const std::string &employeeId,
                              std::vector<AttendanceEvent> *out, int page, int size, const tm *from,
                              const tm *to)
{
    requireOut(out);
    withDbErrors(VKR_DB_FAILED, [&] {
        onSession(session, [&](soci::session &sql) {
            // Declared inside the lambda so the UTC times it binds outlive the rowset that runs
            // the statement below.
            const EventTimeBounds bounds(from, to);
            const std::string statement = std::string("select * from Events where EmployeeID = :EmployeeID")
                + bounds.clause() + " order by EventTime, ID limit :Offset, :Count";
            // For example, page 2 of size 50 skips 100 rows; in "limit :Offset, :Count" the offset
            // comes first.
            const int offset = page * size;
            soci::details::prepare_temp_type query = sql.prepare << statement;
            query, soci::use(employeeId, "EmployeeID");
            bounds.bindTo(query);
            query, soci::use(offset, "Offset"), soci::use(size, "Count");
            appendRows(soci::rowset<AttendanceEvent>(query), out);
        });
    });
}

// The three neighbour statements share their binding: the reference's UTC time
// and its Hash as plain text, so that an empty Hash leaves out no row (the
// record conversion would bind it as NULL, and "Hash <> NULL" holds for none).
void selectNeighbours(soci::session *session, const char *statement, const AttendanceEvent &reference,
                      const std::string *employeeId, int limit, std::vector<AttendanceEvent> *out)
{
    requireOut(out);
    withDbErrors(VKR_DB_FAILED, [&] {
        onSession(session, [&](soci::session &sql) {
            const tm utcTime = toUtcTm(reference.EventTime);
            soci::details::prepare_temp_type query = sql.prepare << statement;
            query, soci::use(utcTime, "EventTime"), soci::use(reference.Hash, "Hash"),
                soci::use(limit, "LIMIT");
            // Only the per-employee statements carry :EmployeeID; allAfterStatement is run with a
            // null employeeId and gets no such binding.
            if (employeeId)
                query, soci::use(*employeeId, "EmployeeID");
            appendRows(soci::rowset<AttendanceEvent>(query), out);
        });
    });
}

// Newest first; "<=" keeps events at the reference's own time, and "Hash <>" leaves out the
// reference itself and any row sharing its Hash.
const char beforeStatement[] =
    "select * from Events where EventTime <= :EventTime AND EmployeeID = :EmployeeID AND Hash <> :Hash "
    "order by EventTime DESC, ID DESC limit 0, :LIMIT";
// The same window forward in time, oldest first, ties ordered by ID.
const char afterStatement[] =
    "select * from Events where EventTime >= :EventTime AND EmployeeID = :EmployeeID AND Hash <> :Hash "
    "order by EventTime, ID limit 0, :LIMIT";
// afterStatement over every employee, without the EmployeeID condition.
const char allAfterStatement[] =
    "select * from Events where EventTime >= :EventTime AND Hash <> :Hash order by EventTime, ID limit "
    "0, :LIMIT";

// Reads at most one row into out, its time turned local; out is left as it
// was when the statement finds none.
void selectOne(soci::details::prepare_temp_type &query, AttendanceEvent *out)
{
    // Returning after the first row ends the iteration, so no further row is fetched.
    soci::rowset<AttendanceEvent> rows(query);
    for (AttendanceEvent &row : rows) {
        row.EventTime = toLocalTm(row.EventTime);
        *out = row;
        return;
    }
}

void selectLastEventOn(soci::session *session, const std::string &employeeId, AttendanceEvent *out)
{
    requireOut(out);
    withDbErrors(VKR_DB_FAILED, [&] {
        onSession(session, [&](soci::session &sql) {
            // The newest row by the (EmployeeID, EventTime) index, the last
            // stored of equal times. Grouping with max() gives the same row
            // but visits the whole history, which every check-in would pay
            // for.
            soci::details::prepare_temp_type query = sql.prepare
                << "select * from Events where EmployeeID = :EmployeeID order by EventTime desc, ID desc limit 1";
            query, soci::use(employeeId, "EmployeeID");
            selectOne(query, out);
        });
    });
}

// Writes a UTC copy so the caller's record keeps its local time; on success the record gains the
// new ID and its time back in local form.
void insertOn(soci::session &sql, AttendanceEvent &event)
{
    AttendanceEvent row = event;
    row.EventTime = toUtcTm(event.EventTime);
    sql << insertStatement, soci::use(static_cast<const AttendanceEvent &>(row));
    // Read on the same connection while the caller's lock is still held, so
    // no other insert comes between.
    long long id = 0;
    if (!sql.get_last_insert_id(eventsTableName, id))
        throw RetExcept(VKR_DB_FAILED);
    event.ID = int(id);
    // Taken from the UTC copy turned local again, the form a later read of the row gives back.
    event.EventTime = toLocalTm(row.EventTime);
}

// The hash is taken on the local time, before the time is turned to UTC.
void setHash(AttendanceEvent &event)
{
    // Overwrites Hash, so a caller that still needs the previous Hash, as updateEvent does, copies
    // it first.
    hashString(event.toString(), std::string(), event.Hash);
}

// A row a page showed, compared as the page read it: a NULL the record read
// as 0 or an empty text meets that record, so a row another tool stored
// without a Hash, an IsEdited or an EventType can still be written.
const char shownRowMatch[] =
    " where ID = :ID and coalesce(EmployeeID, '') = :EmployeeID and coalesce(EventType, 0) = :EventType "
    "and coalesce(IsEdited, 0) = :IsEdited and coalesce(Hash, '') = :ShownHash";

// Used by both the check and the write, so both test the same columns of the same record as the
// page read it.
void bindShownRow(soci::details::prepare_temp_type &query, const AttendanceEvent &shown)
{
    query, soci::use(shown.ID, "ID"), soci::use(shown.EmployeeID, "EmployeeID"),
        soci::use(shown.EventType, "EventType"), soci::use(shown.IsEdited, "IsEdited"),
        soci::use(shown.Hash, "ShownHash");
}

// Whether the row shown is stored as shown: the columns of shownRowMatch,
// and the time. The stored time is read back as the page read it (NULL as
// the all-zero time) and compared in UTC, the form it is stored in: a tool
// that moves a time and leaves the Hash is seen, and a repeated local hour
// cannot meet the other pass.
bool storedAsShown(soci::session &sql, const AttendanceEvent &shown)
{
    tm stored{};
    soci::indicator storedIndicator = soci::i_ok;
    soci::details::prepare_temp_type query = sql.prepare << std::string("select EventTime from Events") + shownRowMatch;
    query, soci::into(stored, storedIndicator);
    bindShownRow(query, shown);
    soci::statement st(query);
    // execute(true) fetches the first row; false means no row meets shownRowMatch, for example the
    // ID is gone or its Hash or EventType changed.
    if (!st.execute(true))
        return false;
    if (storedIndicator == soci::i_null)
        stored = tm{};
    return sameReading(stored, toUtcTm(shown.EventTime));
}

// Runs head (a delete or an update) on the row shown; the rows it met.
template <class Bind>
long long runOnShownRow(soci::session &sql, const char *head, const AttendanceEvent &shown, Bind &&bindMore)
{
    // The time is compared by sameReading and not in SQL, so it is checked first; the write below
    // then tests the other columns again, on the same session.
    if (!storedAsShown(sql, shown))
        return 0;
    soci::details::prepare_temp_type query = sql.prepare << std::string(head) + shownRowMatch;
    // bindMore fills the placeholders of head, bindShownRow those of shownRowMatch.
    bindMore(query);
    bindShownRow(query, shown);
    soci::statement st(query);
    st.execute(true);
    // The rows the delete or update met; 0 when none matched.
    return st.get_affected_rows();
}

// For a head with no placeholders of its own, such as the plain delete.
long long runOnShownRow(soci::session &sql, const char *head, const AttendanceEvent &shown)
{
    return runOnShownRow(sql, head, shown, [](soci::details::prepare_temp_type &) {});
}

} // namespace

// The hash is set before the lease, on the caller's local time; with takeLock false, serialising
// writers is left to the caller.
void insertEvent(AttendanceEvent *event, bool takeLock)
{
    if (!event)
        throw RetExcept(VKR_INVALID_PARAMETER);
    setHash(*event);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // Declared after the session, so the lock is released before the session goes back to the
        // pool, and taken after the lease as in the other writers.
        std::optional<QMutexLocker<QMutex>> lock;
        if (takeLock)
            lock.emplace(DatabaseMutex::instance().mutex());
        insertOn(sql, *event);
    });
}

void insertEventNoLock(AttendanceEvent *event)
{
    insertEvent(event, false);
}

void insertEventWithLock(AttendanceEvent *event)
{
    insertEvent(event, true);
}

// Runs on a session the caller leased and locked, for example inside its transaction; the new ID
// is read on that same connection.
void insertEventNoLock(soci::session &sql, AttendanceEvent *event)
{
    if (!event)
        throw RetExcept(VKR_INVALID_PARAMETER);
    setHash(*event);
    withDbErrors(VKR_DB_FAILED, [&] { insertOn(sql, *event); });
}

void deleteEvent(const AttendanceEvent *event)
{
    if (!event)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        // An ID above 0 selects the row by ID alone; otherwise by Hash, which removes every row
        // that carries that Hash.
        if (event->ID > 0) {
            sql << "delete from Events where ID = :ID", soci::use(event->ID, "ID");
        } else {
            // Bound as NULL when empty, so it matches no row.
            soci::indicator hashIndicator = nullWhenEmpty(event->Hash);
            sql << "delete from Events where Hash = :Hash", soci::use(event->Hash, hashIndicator, "Hash");
        }
    });
}

void deleteShownEvents(const std::vector<AttendanceEvent> &events)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // commit is reached only when every row was met; a VKR_DB_ROW_CHANGED thrown earlier
        // leaves the transaction uncommitted.
        LockedTransaction transaction(sql);
        deleteShownEventsOn(sql, events);
        transaction.commit();
    });
}

// Stops at the first row not stored as shown with VKR_DB_ROW_CHANGED; the rows before it are
// deleted within the caller's transaction and stay so only if it commits.
void deleteShownEventsOn(soci::session &sql, const std::vector<AttendanceEvent> &events)
{
    for (const AttendanceEvent &event : events) {
        if (runOnShownRow(sql, "delete from Events", event) < 1)
            throw RetExcept(VKR_DB_ROW_CHANGED);
    }
}

// Returns false when no row with that ID is stored any more, true when the shown row was deleted;
// a row still stored under the ID but changed since the page read it throws VKR_DB_ROW_CHANGED and
// deletes nothing.
bool deleteShownEvent(const AttendanceEvent &event)
{
    bool deleted = false;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        deleted = runOnShownRow(sql, "delete from Events", event) > 0;
        if (!deleted) {
            int stored = 0;
            // Tells a row already gone, which is not an error, from one that is still there but
            // differs from what the page showed.
            sql << "select count(*) from Events where ID = :ID", soci::into(stored), soci::use(event.ID, "ID");
            if (stored > 0)
                throw RetExcept(VKR_DB_ROW_CHANGED);
        }
        transaction.commit();
    });
    return deleted;
}

// Checks without writing, for a caller that writes the row itself later on the same session.
void requireShownEventOn(soci::session &sql, const AttendanceEvent &shown)
{
    if (!storedAsShown(sql, shown))
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

// Rewrites the shown row's time, marks it edited and stores the new Hash; edited carries IsEdited
// 1 and the new Hash even when VKR_DB_ROW_CHANGED is thrown.
void updateShownEventOn(soci::session &sql, const AttendanceEvent &shown, AttendanceEvent &edited)
{
    edited.IsEdited = 1;
    // On the local time and the IsEdited stored beside it.
    setHash(edited);
    const tm utcTime = toUtcTm(edited.EventTime);
    const std::string &hash = edited.Hash;
    const long long met =
        runOnShownRow(sql, "update Events set EventTime = :EventTime, IsEdited = 1, Hash = :Hash", shown,
                      [&](soci::details::prepare_temp_type &query) {
                          query, soci::use(utcTime, "EventTime"), soci::use(hash, "Hash");
                      });
    if (met < 1)
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

// Rewrites the row found by the caller's previous Hash with every field of the record and a
// freshly computed Hash; when that Hash differs, IsEdited becomes 1 in both the row and the
// record.
void updateEvent(AttendanceEvent *event)
{
    if (!event)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // Kept before setHash overwrites it; it is the key the update searches by.
    const std::string oldHash = event->Hash;
    setHash(*event);
    AttendanceEvent row = *event;
    // Converted outside the lock; the Hash in row was already taken on the local time.
    row.EventTime = toUtcTm(event->EventTime);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        // After the hash: the stored Hash is that of the IsEdited the caller
        // gave, not of the 1 stored beside it.
        if (row.Hash != oldHash)
            row.IsEdited = 1;
        sql << updateStatement, soci::use(static_cast<const AttendanceEvent &>(row)),
            soci::use(oldHash, "old_hash");
    });
    // For example, a record saved again unchanged gets the same Hash and keeps the IsEdited it
    // had, so the caller's copy matches what was written.
    event->IsEdited = row.IsEdited;
}

void selectEventsOfEmployee(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page,
                            int size, const tm *from, const tm *to)
{
    selectEventsOfEmployeeOn(nullptr, employeeId, out, page, size, from, to);
}

void selectEventsOfEmployee(soci::session &sql, const std::string &employeeId,
                            std::vector<AttendanceEvent> *out, int page, int size, const tm *from,
                            const tm *to)
{
    selectEventsOfEmployeeOn(&sql, employeeId, out, page, size, from, to);
}

// Pages through the employee's events up to to, oldest first, leaving out the event with
// excludedId; a null to throws VKR_DB_FAILED.
void selectEventsOfEmployeeUntilExcept(const std::string &employeeId, std::vector<AttendanceEvent> *out,
                                       int page, int size, const tm *to, int excludedId)
{
    requireOut(out);
    withDbErrors(VKR_DB_FAILED, [&] {
        if (!to)
            throw RetExcept(VKR_DB_FAILED);
        soci::session sql(getConnectionPool());
        const tm utcTo = toUtcTm(*to);
        const int offset = page * size;
        soci::details::prepare_temp_type query = sql.prepare
            << "select * from Events where EmployeeID = :EmployeeID AND EventTime <= :To AND ID != :ID "
               "order by EventTime, ID limit :Offset, :Count";
        query, soci::use(employeeId, "EmployeeID"), soci::use(utcTo, "To"), soci::use(excludedId, "ID"),
            soci::use(offset, "Offset"), soci::use(size, "Count");
        appendRows(soci::rowset<AttendanceEvent>(query), out);
    });
}

// Up to limit events of the employee at or before the reference's time, newest first, the
// reference left out by its Hash.
void selectEventsOfEmployeeBefore(const AttendanceEvent &reference, const std::string &employeeId,
                                  int limit, std::vector<AttendanceEvent> *out)
{
    selectNeighbours(nullptr, beforeStatement, reference, &employeeId, limit, out);
}

void selectEventsOfEmployeeBefore(soci::session &sql, const AttendanceEvent &reference,
                                  const std::string &employeeId, int limit,
                                  std::vector<AttendanceEvent> *out)
{
    selectNeighbours(&sql, beforeStatement, reference, &employeeId, limit, out);
}

// Up to limit events of the employee at or after the reference's time, oldest first.
void selectEventsOfEmployeeAfter(const AttendanceEvent &reference, const std::string &employeeId,
                                 int limit, std::vector<AttendanceEvent> *out)
{
    selectNeighbours(nullptr, afterStatement, reference, &employeeId, limit, out);
}

void selectEventsOfEmployeeAfter(soci::session &sql, const AttendanceEvent &reference,
                                 const std::string &employeeId, int limit,
                                 std::vector<AttendanceEvent> *out)
{
    selectNeighbours(&sql, afterStatement, reference, &employeeId, limit, out);
}

// Up to limit events of any employee at or after the reference's time, oldest first.
void selectEventsAfter(const AttendanceEvent &reference, int limit, std::vector<AttendanceEvent> *out)
{
    selectNeighbours(nullptr, allAfterStatement, reference, nullptr, limit, out);
}

// Counts under the same bounds as selectEventsOfEmployee, so the count and the pages agree; *count
// is 0 before the query runs.
void countEventsOfEmployee(const std::string &employeeId, int *count, const tm *from, const tm *to)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        if (!count)
            throw RetExcept(VKR_DB_FAILED);
        *count = 0;
        soci::session sql(getConnectionPool());
        const EventTimeBounds bounds(from, to);
        const std::string statement =
            std::string("select count(*) from Events where EmployeeID = :EmployeeID") + bounds.clause();
        soci::details::prepare_temp_type query = sql.prepare << statement;
        query, soci::into(*count), soci::use(employeeId, "EmployeeID");
        bounds.bindTo(query);
        // execute(true) runs the count and fetches its one row into *count.
        soci::statement(query).execute(true);
    });
}

// The count of the rows selectEventsOfEmployeeUntilExcept pages through; a null count or to throws
// VKR_DB_FAILED.
void countEventsOfEmployeeUntilExcept(const std::string &employeeId, int *count, const tm *to,
                                      int excludedId)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        if (!count || !to)
            throw RetExcept(VKR_DB_FAILED);
        *count = 0;
        soci::session sql(getConnectionPool());
        const tm utcTo = toUtcTm(*to);
        sql << "select count(*) from Events where EmployeeID = :EmployeeID AND EventTime <= :To AND "
               "ID != :ID",
            soci::into(*count), soci::use(employeeId, "EmployeeID"), soci::use(utcTo, "To"),
            soci::use(excludedId, "ID");
    });
}

// Rewrites the name, department name and IsActive copies kept in each event of the employee, under
// DatabaseMutex.
void updateEventsEmployeeInfo(const std::string &employeeId, const std::string &employeeName,
                              const std::string &deptName, int isActive)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        updateEventsEmployeeInfoOn(sql, employeeId, employeeName, deptName, isActive);
    });
}

void updateEventsEmployeeInfoOn(soci::session &sql, const std::string &employeeId,
                                const std::string &employeeName, const std::string &deptName, int isActive)
{
    // An empty ID is refused with VKR_FAILED before any statement runs, so rows stored with an
    // empty EmployeeID are never rewritten here.
    if (employeeId.empty())
        throw RetExcept(VKR_FAILED);
    sql << "update Events set EmployeeName = :empName, DeptName = :deptName, IsActive = :isActive "
           "where EmployeeID = :empID",
        soci::use(employeeName, "empName"), soci::use(deptName, "deptName"), soci::use(isActive, "isActive"),
        soci::use(employeeId, "empID");
}

// Renames the department copy in every event that stores oldName, under DatabaseMutex.
void updateEventsDeptName(const std::string &oldName, const std::string &newName)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        updateEventsDeptNameOn(sql, oldName, newName);
    });
}

// Takes no lock; the caller holds it, or the transaction the change belongs to.
void updateEventsDeptNameOn(soci::session &sql, const std::string &oldName, const std::string &newName)
{
    sql << "update Events set DeptName = :newName where DeptName = :oldName", soci::use(newName, "newName"),
        soci::use(oldName, "oldName");
}

void selectLastEventOfEmployee(const std::string &employeeId, AttendanceEvent *out)
{
    selectLastEventOn(nullptr, employeeId, out);
}

void selectLastEventOfEmployee(soci::session &sql, const std::string &employeeId, AttendanceEvent *out)
{
    selectLastEventOn(&sql, employeeId, out);
}

// The latest event of the employee at or before to, other than excludedId, ties broken by the
// highest ID; out keeps its value when there is none.
void selectLastEventOfEmployeeUntil(const std::string &employeeId, const tm &to, int excludedId,
                                    AttendanceEvent *out)
{
    requireOut(out);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        const tm utcTo = toUtcTm(to);
        soci::details::prepare_temp_type query = sql.prepare
            << "select * from Events where EmployeeID = :EmployeeID AND EventTime <= :To AND ID != :ID "
               "order by EventTime desc, ID desc limit 1";
        query, soci::use(employeeId, "EmployeeID"), soci::use(utcTo, "To"), soci::use(excludedId, "ID");
        selectOne(query, out);
    });
}
