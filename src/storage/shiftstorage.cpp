#include "storage/shiftstorage.h"

#include <soci/soci.h>

#include <QMutexLocker>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/lockedtransaction.h"
#include "storage/roundingrulestorage.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

Shift toStoredForm(const Shift &shift)
{
    Shift stored = shift;
    stored.Start = toUtcTm(shift.Start);
    stored.End = toUtcTm(shift.End);
    stored.Min = toUtcTm(shift.Min);
    stored.Max = toUtcTm(shift.Max);
    return stored;
}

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
    std::vector<RoundingRule> rules;
    shift.getRoundingRules(&rules);
    for (const RoundingRule &rule : rules)
        insertRoundingRuleOn(sql, shiftId, rule);
}

std::vector<Shift> readShifts(soci::session &sql, const char *statement, int id)
{
    std::vector<Shift> shifts;
    Shift row;
    soci::statement st = (sql.prepare << statement, soci::use(id, "ID"), soci::into(row));
    fetchRows(st, row, shifts);
    return shifts;
}

} // namespace

void selectShifts(std::vector<Shift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<Shift> rows = sql.prepare << "select * from Shifts";
        for (Shift shift : rows) {
            makeLocal(shift);
            out->push_back(shift);
        }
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
    sql << "insert into Shifts(Name, Start, End, Min, Max, BreakDeduction, MinOfBreak, "
           "RoundTo, RoundDownIn, RoundDownOut, DeptID)  values(:Name, :Start, :End, :Min, "
           ":Max, :BreakDeduction, :MinOfBreak, :RoundTo, :RoundDownIn, :RoundDownOut, "
           ":DeptID)",
        soci::use(stored);
    long long id = 0;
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
    shift->ID = newId;
}

namespace {

// The writes of updateShift on a transaction the caller holds.
void updateShiftOn(soci::session &sql, const Shift &shift, const std::vector<RoundingRule> *shownRules)
{
    const Shift stored = toStoredForm(shift);
    sql << "update Shifts set  Name = :Name, Start = :Start, End = :End, Min = :Min, "
           "Max = :Max, BreakDeduction = :BreakDeduction, MinOfBreak = :MinOfBreak, "
           "RoundTo = :RoundTo, RoundDownIn = :RoundDownIn, RoundDownOut = :RoundDownOut "
           "where ID = :ID",
        soci::use(stored);
    std::vector<RoundingRule> rules;
    shift.getRoundingRules(&rules);
    writeRoundingRulesOfShiftOn(sql, shift.ID, rules, shownRules);
    sql << "update EmployeeShift set ShiftName = :name, StartShift = :start, "
           "EndShift = :end where ShiftID = :ShiftID",
        soci::use(stored.Name, "name"), soci::use(stored.Start, "start"),
        soci::use(stored.End, "end"), soci::use(stored.ID, "ShiftID");
}

} // namespace

void updateShift(Shift &shift)
{
    updateShiftDeletingAssignments(shift, {});
}

void updateShiftDeletingAssignments(Shift &shift, const std::vector<EmployeeShift> &rows,
                                    const std::vector<RoundingRule> *shownRules)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        deleteEmployeeShiftsOn(sql, rows);
        updateShiftOn(sql, shift, shownRules);
        transaction.commit();
    });
}

namespace {

void deleteShiftRows(soci::session &sql, int id)
{
    sql << "delete from Shifts where ID = :ID", soci::use(id, "ID");
    sql << "delete from RoundingRules where ShiftID = :ID", soci::use(id, "ID");
    sql << "delete from EmployeeShift where ShiftID = :ID AND Enabled = 0", soci::use(id, "ID");
}

} // namespace

void deleteShift(int id)
{
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        deleteShiftRows(sql, id);
        transaction.commit();
    });
}

bool deleteUnassignedShift(int id)
{
    return withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        LockedTransaction transaction(sql);
        int assignments = 0;
        sql << "select count(*) from EmployeeShift where ShiftID = :ShiftID AND Enabled = 1",
            soci::use(id, "ShiftID"), soci::into(assignments);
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
        soci::session sql(getConnectionPool());
        others = readShifts(sql, "select * from Shifts where ID != :ID", shift.ID);
    }
    for (Shift &other : others) {
        makeLocal(other);
        if (shiftWindowsOverlap(other.Start, other.End, shift.Start, shift.End))
            out->push_back(other);
    }
}

bool shiftWindowsOverlap(struct tm start1, struct tm end1, struct tm start2, struct tm end2)
{
    if (timeOfDayDiffSecs(start1, start2) == 0 && timeOfDayDiffSecs(end1, end2) == 0)
        return true;
    return isTimeOfDayInRange(start1, end1, start2, false)
        || isTimeOfDayInRange(start1, end1, end2, false)
        || isTimeOfDayInRange(start2, end2, start1, false)
        || isTimeOfDayInRange(start2, end2, end1, false);
}
