#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core/employeeshift.h"
#include "core/shift.h"

namespace soci {
class session;
}

// The shifts (table Shifts) with their rounding rules. A shift's Start, End,
// Min and Max are times of day held as full date-times: stored in UTC, read
// back in local time, so the time of day survives a daylight-saving change.
// MinOfBreak is stored as it stands. Failures are RetExcept: 2 for a bad
// argument, before any database work; 256 for anything else.

// Appends every shift to out.
void selectShifts(std::vector<Shift> *out);
// The same, and each one's digest (shiftdigests.h) by ID in digests, all
// read in one transaction, for a list whose deletes must meet the shifts
// as it read them.
void selectListedShifts(std::vector<Shift> *out, std::map<int, std::string> *digests);

// Fills out with the shift id; an id without a row leaves out as it was.
// Neither the rule list nor RoundUpIn/RoundUpOut are read.
void selectShiftById(int id, Shift *out);

// Stores the shift and its rules in one transaction and sets shift->ID.
void insertShift(Shift *shift);
// The same writes on a session (and in a transaction) the caller holds,
// returning the new ID: database errors pass as they are, a missing ID is
// RetExcept 256.
int insertShiftOn(soci::session &sql, const Shift &shift);

// Rewrites the shift (not its DeptID), brings its rules to the shift's list
// (writeRoundingRulesOfShiftOn, the stored rules taken as shown) and updates
// the copies of its name and hours in its assignments, in one transaction.
void updateShift(Shift &shift);
// The same, after deleting the given dated assignment rows (each found by
// its values) and storing keptRows (the parts of the deleted rows that
// stay), all in one transaction: a failed update keeps the rows whole. With
// shownRules, the rules an editor loaded: a changed one refuses the update
// with VKR_DB_ROW_CHANGED.
// With shown, the shift as the editor read it: only the fields the user
// changed are written, each only where the stored row still holds the shown
// value, the rows must each still be stored, and the copies in the
// assignments follow only a changed name or hours; a shift gone or changed
// there is VKR_DB_ROW_CHANGED and nothing is written, no rule either.
void updateShiftReplacingAssignments(Shift &shift, const std::vector<EmployeeShift> &rows,
                                     const std::vector<EmployeeShift> &keptRows,
                                     const std::vector<RoundingRule> *shownRules = nullptr,
                                     const Shift *shown = nullptr);
// On a write transaction the caller holds: the shift must still be stored
// with the listed ID, name and hours (what assignment rows copy), else
// VKR_DB_ROW_CHANGED. Database errors pass as they are.
void requireShiftAsListedOn(soci::session &sql, const Shift &listed);

// Deletes the shift with its rounding rules and its default weekly rows, in
// one transaction; its dated assignment rows stay (callers refuse shifts
// that have any).
void deleteShift(int id);
// deleteShift of a shift a list read with listedDigest and without dated
// assignment rows, the checks and the delete in one write transaction, so
// nothing another program changes or assigns meanwhile goes with it or is
// left naming a deleted shift. VKR_DB_ROW_CHANGED, nothing deleted, when the
// shift is gone or its digest is no longer listedDigest (renamed, other
// hours, a rule or a default row added, changed or removed); false, nothing
// deleted, when it is assigned.
bool deleteListedShift(int id, const std::string &listedDigest);

// Appends every other shift whose working hours overlap shift's (taken from
// the record, local). Database errors pass as they are.
void selectOverlappingShifts(const Shift &shift, std::vector<Shift> *out);
