/*
 * Reads and writes shifts (table Shifts) together with their rounding rules and the shift name and
 * hours copied into EmployeeShift rows. Times are held in UTC on file and in local form in memory:
 * toStoredForm converts before a write and makeLocal after a read. Public writes run in a
 * LockedTransaction on a pooled session and commit only after every step; the functions ending in
 * On use the caller's session instead. Edits and deletes decided on what the user saw compare it
 * with what is stored now, through ShownShiftColumns, requireShiftAsListedOn or the shift digests,
 * and refuse with VKR_DB_ROW_CHANGED when it differs.
 */
#include "storage/shiftstorage.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <soci/soci.h>

#include <QMutexLocker>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/shifthours.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/roundingrulestorage.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftdigests.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

// Only Start, End, Min and Max are converted to UTC; every other field, ID included, is copied as
// it is.
Shift toStoredForm(const Shift &shift)
{
    Shift stored = shift;
    stored.Start = toUtcTm(shift.Start);
    stored.End = toUtcTm(shift.End);
    stored.Min = toUtcTm(shift.Min);
    stored.Max = toUtcTm(shift.Max);
    return stored;
}

// The inverse of toStoredForm, for the same four times, applied to each row as read.
void makeLocal(Shift &shift)
{
    shift.Start = toLocalTm(shift.Start);
    shift.End = toLocalTm(shift.End);
    shift.Min = toLocalTm(shift.Min);
    shift.Max = toLocalTm(shift.Max);
}

// Stores the shift's rules as new rows of shiftId.
void insertRules(soci::session &sql, const Shift &shift, int shiftId)
{
    // The rules come from the shift in memory and are inserted on the caller's session, so they
    // share its transaction; rows already stored for shiftId are not removed here.
    std::vector<RoundingRule> rules;
    shift.getRoundingRules(&rules);
    for (const RoundingRule &rule : rules)
        insertRoundingRuleOn(sql, shiftId, rule);
}

// statement must bind :ID; it serves both the lookup of one shift and the list of all others. Rows
// come back in stored (UTC) form.
std::vector<Shift> readShifts(soci::session &sql, const char *statement, int id)
{
    std::vector<Shift> shifts;
    Shift row;
    soci::statement st = (sql.prepare << statement, soci::use(id, "ID"), soci::into(row));
    fetchRows(st, row, shifts);
    return shifts;
}

} // namespace

namespace {

void readAllShiftsOn(soci::session &sql, std::vector<Shift> *out)
{
    // Rows are appended to out without clearing it, each made local on the way.
    soci::rowset<Shift> rows = sql.prepare << "select * from Shifts";
    for (Shift shift : rows) {
        makeLocal(shift);
        out->push_back(shift);
    }
}

} // namespace

void selectShifts(std::vector<Shift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        readAllShiftsOn(sql, out);
    });
}

void selectListedShifts(std::vector<Shift> *out, std::map<int, std::string> *digests)
{
    if (!out || !digests)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // The rows and their digests of one state of the file, whatever
        // other programs commit meanwhile.
        soci::transaction snapshot(sql);
        readAllShiftsOn(sql, out);
        *digests = shiftDigestsOn(sql);
        // Only reads happen in this transaction; digests is replaced as a whole while out is
        // appended to, and deleteListedShift later compares one of these digests with the stored
        // state.
        snapshot.commit();
    });
}

void selectShiftById(int id, Shift *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    Shift shift;
    bool found = false;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // The select runs while DatabaseMutex is held; the conversion to local time follows after
        // the lock is released, and a missing ID leaves out unchanged.
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        sql << "select * from Shifts where ID = :ID", soci::use(id, "ID"), soci::into(shift);
        found = sql.got_data();
    });
    if (!found)
        return;
    makeLocal(shift);
    *out = shift;
}

int insertShiftOn(soci::session &sql, const Shift &shift)
{
    const Shift stored = toStoredForm(shift);
    // ID is left out of the column list so the database assigns it; the values bound are the UTC
    // form.
    sql << "insert into Shifts(Name, Start, End, Min, Max, BreakDeduction, MinOfBreak, "
           "RoundTo, RoundDownIn, RoundDownOut, DeptID)  values(:Name, :Start, :End, :Min, "
           ":Max, :BreakDeduction, :MinOfBreak, :RoundTo, :RoundDownIn, :RoundDownOut, "
           ":DeptID)",
        soci::use(stored);
    long long id = 0;
    // Without the new ID the rules cannot be tied to the shift, so the call fails with
    // VKR_DB_FAILED and insertShift never reaches its commit.
    if (!sql.get_last_insert_id("Shifts", id))
        throw RetExcept(VKR_DB_FAILED);
    insertRules(sql, shift, static_cast<int>(id));
    return static_cast<int>(id);
}

void insertShift(Shift *shift)
{
    if (!shift)
        throw RetExcept(VKR_INVALID_PARAMETER);
    const int newId = withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        const int id = insertShiftOn(sql, *shift);
        transaction.commit();
        return id;
    });
    // shift->ID is set only after the commit succeeded; on any failure the caller's shift keeps
    // its old ID.
    shift->ID = newId;
}

namespace {

bool sameTime(const struct tm &a, const struct tm &b)
{
    // Compares date and time of day only; tm_wday, tm_yday and tm_isdst are ignored.
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour
           && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// An editor stores times of day on today's date: a time is changed when
// its time of day is.
bool sameTimeOfDay(const struct tm &a, const struct tm &b)
{
    return a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// The columns of an edit to write: each one the user changed (edited
// against shown), refused with VKR_DB_ROW_CHANGED when the stored row (now)
// no longer holds the shown value there. Holds the bound values until the
// statement has run.
class ShownShiftColumns
{
public:
    ShownShiftColumns(const Shift &shown, const Shift &edited, const Shift &now)
        : m_shown(shown), m_edited(edited), m_now(now), m_stored(toStoredForm(edited))
    {
    }

    // All three checks share one rule: a field the user left as shown is skipped even when another
    // program changed it, so that change stands; a changed field is refused when the stored value
    // no longer equals the shown one.
    void text(const char *column, std::string Shift::*field)
    {
        if (m_edited.*field == m_shown.*field)
            return;
        if (m_now.*field != m_shown.*field)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        m_columns.push_back(column);
        m_texts.push_back(m_stored.*field);
    }
    void number(const char *column, int Shift::*field)
    {
        if (m_edited.*field == m_shown.*field)
            return;
        if (m_now.*field != m_shown.*field)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        m_columns.push_back(column);
        m_numbers.push_back(m_stored.*field);
    }
    void time(const char *column, struct tm Shift::*field)
    {
        // Editing is judged by time of day alone, while the stored value must match the shown one
        // in full, date included.
        if (sameTimeOfDay(m_edited.*field, m_shown.*field))
            return;
        if (!sameTime(m_now.*field, m_shown.*field))
            throw RetExcept(VKR_DB_ROW_CHANGED);
        m_columns.push_back(column);
        m_times.push_back(m_stored.*field);
    }

    // Tells updateShiftOn which copies in EmployeeShift need rewriting.
    bool changed(const char *column) const
    {
        return std::find(m_columns.begin(), m_columns.end(), std::string(column)) != m_columns.end();
    }

    // Writes the changed columns of the shift's row.
    void write(soci::session &sql, int id)
    {
        if (m_columns.empty())
            return;
        std::string assignments;
        soci::statement st(sql);
        std::size_t text = 0, number = 0, time = 0;
        for (const std::string &column : m_columns) {
            if (!assignments.empty())
                assignments += ", ";
            // Values were pushed per kind in column order, so one index per kind finds each: with
            // Name and End changed, the text is m_texts[0] and the time m_times[0], and the
            // statement reads update Shifts set "Name" = :Name, "End" = :End where ID = :ID.
            assignments += "\"" + column + "\" = :" + column;
            if (column == "Name")
                st.exchange(soci::use(m_texts[text++], column));
            else if (isTime(column))
                st.exchange(soci::use(m_times[time++], column));
            else
                st.exchange(soci::use(m_numbers[number++], column));
        }
        // Every use is registered before prepare, so define_and_bind can bind them all by name.
        st.exchange(soci::use(id, "ID"));
        st.alloc();
        st.prepare("update Shifts set " + assignments + " where ID = :ID");
        st.define_and_bind();
        st.execute(true);
    }

private:
    static bool isTime(const std::string &column)
    {
        // Must name the same columns updateShiftOn passes to time(), or write would take a value
        // from the wrong queue.
        return column == "Start" || column == "End" || column == "Min" || column == "Max" || column == "MinOfBreak";
    }

    // Held by reference: the object must not outlive the three shifts given to its constructor.
    const Shift &m_shown;
    const Shift &m_edited;
    const Shift &m_now;
    const Shift m_stored;
    std::vector<std::string> m_columns;
    // Deques keep references to earlier elements valid on push_back, and write binds these
    // elements by reference until the statement runs.
    std::deque<std::string> m_texts;
    std::deque<int> m_numbers;
    std::deque<struct tm> m_times;
};

// The writes of updateShift on a transaction the caller holds. With shown
// (the shift as the editor read it), only the fields the user changed are
// written, each only where still as shown, and a shift gone refuses it all;
// without it every column is written. Either way before any rule.
void updateShiftOn(soci::session &sql, const Shift &shift, const Shift *shown,
                   const std::vector<RoundingRule> *shownRules)
{
    const Shift stored = toStoredForm(shift);
    bool nameChanged = true, startChanged = true, endChanged = true;
    if (shown) {
        const std::vector<Shift> rows = readShifts(sql, "select * from Shifts where ID = :ID", shift.ID);
        // A shift gone, or a shown copy of a different shift, refuses the whole edit.
        if (rows.empty() || shown->ID != shift.ID)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        Shift now = rows.front();
        makeLocal(now);
        // Any refusal throws before write, so the shift's row stays untouched and the caller's
        // transaction never commits.
        ShownShiftColumns columns(*shown, shift, now);
        columns.text("Name", &Shift::Name);
        columns.time("Start", &Shift::Start);
        columns.time("End", &Shift::End);
        columns.time("Min", &Shift::Min);
        columns.time("Max", &Shift::Max);
        columns.number("BreakDeduction", &Shift::BreakDeduction);
        columns.time("MinOfBreak", &Shift::MinOfBreak);
        columns.number("RoundTo", &Shift::RoundTo);
        columns.number("RoundDownIn", &Shift::RoundDownIn);
        columns.number("RoundDownOut", &Shift::RoundDownOut);
        columns.write(sql, shift.ID);
        nameChanged = columns.changed("Name");
        startChanged = columns.changed("Start");
        endChanged = columns.changed("End");
    } else {
        // Without shown, every column but ID and DeptID is overwritten with the UTC form, and all
        // three copies in EmployeeShift are rewritten below; neither path writes DeptID.
        sql << "update Shifts set  Name = :Name, Start = :Start, End = :End, Min = :Min, "
               "Max = :Max, BreakDeduction = :BreakDeduction, MinOfBreak = :MinOfBreak, "
               "RoundTo = :RoundTo, RoundDownIn = :RoundDownIn, RoundDownOut = :RoundDownOut "
               "where ID = :ID",
            soci::use(stored);
    }
    std::vector<RoundingRule> rules;
    shift.getRoundingRules(&rules);
    // The rules are written after the shift's columns, with shownRules passed through unchanged.
    writeRoundingRulesOfShiftOn(sql, shift.ID, rules, shownRules);
    // The assignments' copies of the name and hours follow what changed.
    if (nameChanged)
        sql << "update EmployeeShift set ShiftName = :name where ShiftID = :ShiftID", soci::use(stored.Name, "name"),
            soci::use(stored.ID, "ShiftID");
    if (startChanged)
        sql << "update EmployeeShift set StartShift = :start where ShiftID = :ShiftID",
            soci::use(stored.Start, "start"), soci::use(stored.ID, "ShiftID");
    if (endChanged)
        sql << "update EmployeeShift set EndShift = :end where ShiftID = :ShiftID", soci::use(stored.End, "end"),
            soci::use(stored.ID, "ShiftID");
}

} // namespace

void updateShift(Shift &shift)
{
    // No rows to delete or store; the update still runs in its own transaction.
    updateShiftReplacingAssignments(shift, {}, {});
}

void updateShiftReplacingAssignments(Shift &shift, const std::vector<EmployeeShift> &rows,
                                     const std::vector<EmployeeShift> &keptRows,
                                     const std::vector<RoundingRule> *shownRules, const Shift *shown)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // Rows decided on before the editor's question must still be there.
        if (shown)
            deleteEmployeeShiftsAsShownOn(sql, rows);
        else
            deleteEmployeeShiftsOn(sql, rows);
        // Before the update, so the parts take the shift's new copies too.
        insertEmployeeShiftsOn(sql, keptRows);
        // The shift's row and rules are written last, and commit is reached only when every step
        // before it succeeded.
        updateShiftOn(sql, shift, shown, shownRules);
        transaction.commit();
    });
}

void requireShiftAsListedOn(soci::session &sql, const Shift &listed)
{
    // Only the name and the full Start and End times are compared, in local form; other columns
    // may differ.
    const std::vector<Shift> rows = readShifts(sql, "select * from Shifts where ID = :ID", listed.ID);
    if (rows.empty())
        throw RetExcept(VKR_DB_ROW_CHANGED);
    Shift now = rows.front();
    makeLocal(now);
    if (now.Name != listed.Name || !sameTime(now.Start, listed.Start) || !sameTime(now.End, listed.End))
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

namespace {

// Removes the shift, its rounding rules and its default weekly rows; dated assignments (Enabled 1)
// stay.
void deleteShiftRows(soci::session &sql, int id)
{
    sql << "delete from Shifts where ID = :ID", soci::use(id, "ID");
    sql << "delete from RoundingRules where ShiftID = :ID", soci::use(id, "ID");
    sql << "delete from EmployeeShift where ShiftID = :ID AND Enabled = 0", soci::use(id, "ID");
}

} // namespace

// Unlike deleteListedShift, it checks neither a digest nor dated assignments.
void deleteShift(int id)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        deleteShiftRows(sql, id);
        transaction.commit();
    });
}

bool deleteListedShift(int id, const std::string &listedDigest)
{
    return withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        // The digest covers exactly the rows deleteShiftRows removes, so an equal digest means
        // none of them changed since listing; an empty one means the shift is gone.
        const std::string stored = shiftDigestOn(sql, id);
        if (stored.empty() || stored != listedDigest)
            throw RetExcept(VKR_DB_ROW_CHANGED);
        int assignments = 0;
        sql << "select count(*) from EmployeeShift where ShiftID = :ShiftID AND Enabled = 1",
            soci::use(id, "ShiftID"), soci::into(assignments);
        // A shift with dated assignments is not deleted: false comes back and the transaction ends
        // without commit, having written nothing.
        if (assignments > 0)
            return false;
        deleteShiftRows(sql, id);
        transaction.commit();
        return true;
    });
}

void selectOverlappingShifts(const Shift &shift, std::vector<Shift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::vector<Shift> others;
    {
        // The session is scoped to the read alone and, unlike the other reads here, runs without
        // withDbErrors.
        soci::session sql(getConnectionPool());
        others = readShifts(sql, "select * from Shifts where ID != :ID", shift.ID);
    }
    for (Shift &other : others) {
        makeLocal(other);
        // shift is compared in local form, as the rows are after makeLocal; the shift itself was
        // left out by its ID.
        if (shiftWindowsOverlap(other.Start, other.End, shift.Start, shift.End))
            out->push_back(other);
    }
}
