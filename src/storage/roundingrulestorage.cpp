/*
 * Reads and writes the RoundingRules rows of a shift, turning their three times to UTC on the way
 * in and back to local on the way out. Reads take their own pooled session inside withDbErrors, so
 * database failures become VKR_DB_FAILED. Writes run on the caller's session and let errors
 * through. writeRoundingRulesOfShiftOn compares the editor's list with the rows as shown and as
 * stored now, then updates, deletes or inserts row by row.
 */
#include "storage/roundingrulestorage.h"

#include <algorithm>
#include <tuple>

#include <soci/soci.h>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

void makeLocal(RoundingRule &rule)
{
    rule.FromTime = toLocalTm(rule.FromTime);
    rule.ToTime = toLocalTm(rule.ToTime);
    rule.Rounded = toLocalTm(rule.Rounded);
}

// Copies the rule and sets its ShiftID, so the caller's value always wins over what the rule held.
RoundingRule toStoredForm(const RoundingRule &rule, int shiftId)
{
    RoundingRule stored = rule;
    stored.ShiftID = shiftId;
    stored.FromTime = toUtcTm(rule.FromTime);
    stored.ToTime = toUtcTm(rule.ToTime);
    stored.Rounded = toUtcTm(rule.Rounded);
    return stored;
}

// Only the times of day of a rule count.
bool sameRule(const RoundingRule &a, const RoundingRule &b)
{
    // std::tie builds tuples of references, so the == below compares hour, then minute, then
    // second; ID and date fields never take part.
    const auto timeOfDay = [](const struct tm &t) { return std::tie(t.tm_hour, t.tm_min, t.tm_sec); };
    return a.ShiftType == b.ShiftType && timeOfDay(a.FromTime) == timeOfDay(b.FromTime)
           && timeOfDay(a.ToTime) == timeOfDay(b.ToTime) && timeOfDay(a.Rounded) == timeOfDay(b.Rounded);
}

std::vector<RoundingRule> storedRulesOfShift(soci::session &sql, int shiftId)
{
    std::vector<RoundingRule> rules;
    RoundingRule row;
    // Reads every rule of the shift, of both shift types, so the shown rules can be checked
    // against all of them.
    soci::statement st = (sql.prepare << "select * from RoundingRules where ShiftID = :ShiftID",
                          soci::use(shiftId, "ShiftID"), soci::into(row));
    fetchRows(st, row, rules);
    for (RoundingRule &rule : rules)
        makeLocal(rule);
    return rules;
}

const RoundingRule *findById(const std::vector<RoundingRule> &rules, int id)
{
    const auto found =
        std::find_if(rules.begin(), rules.end(), [id](const RoundingRule &rule) { return rule.ID == id; });
    // The pointer points into rules and is valid only while that vector is unchanged; with a
    // repeated ID the first match is taken.
    return found == rules.end() ? nullptr : &*found;
}

// The shown rule's row must still be this shift's and hold the shown values.
void requireStoredAsShown(const std::vector<RoundingRule> &stored, const RoundingRule &shown)
{
    const RoundingRule *now = findById(stored, shown.ID);
    // A row missing from this shift's stored rules, deleted or moved to another shift, counts as
    // changed, as do different times.
    if (!now || !sameRule(*now, shown))
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

} // namespace

void insertRoundingRuleOn(soci::session &sql, int shiftId, const RoundingRule &rule)
{
    RoundingRule stored = toStoredForm(rule, shiftId);
    stored.ID = 0; // a new row: SQLite gives the ID
    sql << "insert into RoundingRules(ID, FromTime, ToTime, Rounded, ShiftType, ShiftID) "
           "values(:ID, :FromTime, :ToTime, :Rounded, :ShiftType, :ShiftID)",
        soci::use(stored);
}

void writeRoundingRulesOfShiftOn(soci::session &sql, int shiftId, const std::vector<RoundingRule> &rules,
                                 const std::vector<RoundingRule> *shown)
{
    // Read before any write, so every check below compares against the table as it was when the
    // call began.
    const std::vector<RoundingRule> stored = storedRulesOfShift(sql, shiftId);
    // Without shown, the base is the stored list itself, so requireStoredAsShown looks each row up
    // in the list it came from.
    const std::vector<RoundingRule> &base = shown ? *shown : stored;
    for (const RoundingRule &before : base) {
        // IDs below 1 mark rules the editor has not stored yet; they have no row to update or
        // delete.
        if (before.ID < 1)
            continue;
        const RoundingRule *after = findById(rules, before.ID);
        // Unchanged rules are skipped before the check, so a row someone else changed is only
        // refused when this editor also changed it.
        if (after && sameRule(*after, before))
            continue;
        requireStoredAsShown(stored, before);
        if (after) {
            const RoundingRule row = toStoredForm(*after, shiftId);
            // The ShiftID condition keeps the update from touching a row of the same ID that now
            // belongs to another shift.
            sql << "update RoundingRules set FromTime = :FromTime, ToTime = :ToTime, Rounded = :Rounded, "
                   "ShiftType = :ShiftType where ID = :ID and ShiftID = :ShiftID",
                soci::use(row);
        } else {
            sql << "delete from RoundingRules where ID = :ID", soci::use(before.ID, "ID");
        }
    }
    // Example: the base holds IDs 3 and 5, and rules holds 3 with new times, 7 and 0. Row 3 is
    // updated, row 5 is deleted, and 7 (not in the base) and 0 are inserted as new rows. A second
    // entry with an ID already in the base is neither updated nor inserted.
    for (const RoundingRule &rule : rules) {
        if (rule.ID < 1 || !findById(base, rule.ID))
            insertRoundingRuleOn(sql, shiftId, rule);
    }
}

void selectRoundingRulesOfShiftType(std::vector<RoundingRule> *out, int shiftType, int shiftId)
{
    // The null check comes before the session is taken, so a bad argument does no database work.
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<RoundingRule> rows =
            (sql.prepare << "select * from RoundingRules where ShiftType = :ShiftType AND "
                            "ShiftID = :ShiftID",
             soci::use(shiftType), soci::use(shiftId));
        // Each row is copied out of the rowset before it is made local, then appended; out keeps
        // whatever it held before.
        for (RoundingRule rule : rows) {
            makeLocal(rule);
            out->push_back(rule);
        }
    });
}

void selectRoundingRulesForTime(int shiftId, const struct tm &time, const int &shiftType,
                                std::vector<RoundingRule> *out)
{
    // A non-empty out is refused as well, so the result holds only the rules matched by this call.
    if (!out || !out->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<RoundingRule> rows =
            (sql.prepare << "select * from RoundingRules where ShiftID = :ShiftID AND "
                            "ShiftType = :ShiftType",
             soci::use(shiftId, "ShiftID"), soci::use(shiftType, "ShiftType"));
        for (RoundingRule rule : rows) {
            makeLocal(rule);
            // The window test uses the local times, so both the rule and time are compared in the
            // same zone.
            if (isInTimeWindow(rule.FromTime, rule.ToTime, time))
                out->push_back(rule);
        }
    });
}
