/*
 * Passes each ShiftManager call to one storage function of the same purpose with its arguments
 * unchanged: reads and writes of shifts, rounding rules, default and dated shift assignments, and
 * the conflict checks between them. Nothing here adds locking, validation or caching, so the
 * storage function's outputs, return values and failures reach the caller exactly as produced. The
 * leading :: on each call selects the global storage function. That matters where the storage name
 * equals the ShiftManager name, as with deleteShift, updateShift, deleteListedShift,
 * updateShiftReplacingAssignments and isShiftAssigned: unqualified, the lookup would find the
 * ShiftManager function itself and the call would recurse.
 */
#include "services/shiftmanager.h"

#include <utility>

#include "storage/roundingrulestorage.h"
#include "storage/shiftassignmentchecks.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"

namespace ShiftManager {

void getRoundingRules(std::vector<RoundingRule> *out, int shiftType, int shiftId)
{
    ::selectRoundingRulesOfShiftType(out, shiftType, shiftId);
}

void getRoundingRulesForDate(int shiftId, const struct tm &time, const int &shiftType,
                             std::vector<RoundingRule> *out)
{
    ::selectRoundingRulesForTime(shiftId, time, shiftType, out);
}

void getShifts(std::vector<Shift> *out)
{
    ::selectShifts(out);
}

// Resolves to the global ::deleteShift, not back to this function; unlike deleteListedShift, no
// listed digest is checked here.
void deleteShift(int id)
{
    ::deleteShift(id);
}

void getListedShifts(std::vector<Shift> *out, std::map<int, std::string> *digests)
{
    ::selectListedShifts(out, digests);
}

bool deleteListedShift(int id, const std::string &listedDigest)
{
    // The storage bool is returned unchanged.
    return ::deleteListedShift(id, listedDigest);
}

// shift goes on as a non-const pointer, so the caller's object is open to change by the storage
// insert.
void addShift(Shift *shift)
{
    ::insertShift(shift);
}

void updateShift(Shift &shift)
{
    ::updateShift(shift);
}

// shownRules and shown default to null in the header; null or not, they are passed on as given.
void updateShiftReplacingAssignments(Shift &shift, const std::vector<EmployeeShift> &rows,
                                     const std::vector<EmployeeShift> &keptRows,
                                     const std::vector<RoundingRule> *shownRules, const Shift *shown)
{
    ::updateShiftReplacingAssignments(shift, rows, keptRows, shownRules, shown);
}

bool adjustShiftAssignments(std::vector<EmployeeShift> &requested,
                            std::vector<EmployeeShift> *conflicts)
{
    // requested goes by non-const reference to selectConflictingEmployeeShifts, which may rewrite
    // it; its bool is returned unchanged.
    return ::selectConflictingEmployeeShifts(requested, conflicts);
}

void getShift(int id, Shift *out)
{
    ::selectShiftById(id, out);
}

void assignShifts(const std::vector<EmployeeShift> &rows)
{
    ::insertEmployeeShifts(rows);
}

void assignChosenShifts(const std::vector<EmployeeShift> &rows)
{
    ::insertChosenEmployeeShifts(rows);
}

void replaceShiftAssignments(const std::vector<EmployeeShift> &removeRows,
                             const std::vector<EmployeeShift> &insertRows)
{
    ::replaceEmployeeShifts(removeRows, insertRows);
}

void replaceShiftAssignmentsAsShown(const std::vector<EmployeeShift> &removeRows,
                                    const std::vector<EmployeeShift> &insertRows)
{
    ::replaceEmployeeShiftsAsShown(removeRows, insertRows);
}

void replaceShiftAssignmentsAsRead(const RowsAsRead<EmployeeShift> &read, const Shift *listed,
                                   const std::vector<EmployeeShift> &removeRows,
                                   const std::vector<EmployeeShift> &insertRows)
{
    ::replaceEmployeeShiftsAsRead(read, listed, removeRows, insertRows);
}

void getShiftAssignmentsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                               const struct tm &to, RowsAsRead<EmployeeShift> *out)
{
    ::selectEmployeeShiftsAsRead(employeeIds, from, to, out);
}

// employeeId is taken by value and moved on, so a caller passing a temporary causes no extra
// string copy; the same holds for the other by-value ids below.
void getDefaultShifts(std::string employeeId, std::vector<EmployeeShift> *out)
{
    ::selectDefaultEmployeeShifts(std::move(employeeId), out);
}

void deleteDefaultShifts(std::string employeeId)
{
    ::deleteDefaultEmployeeShifts(std::move(employeeId));
}

// out comes first here, the reverse of getDefaultShifts, and a different storage query
// (selectAllDefaultEmployeeShifts) is called.
void getDefaultShiftRows(std::vector<EmployeeShift> *out, std::string employeeId)
{
    ::selectAllDefaultEmployeeShifts(out, std::move(employeeId));
}

// widenForNightShifts is passed through as is; the storage query decides what it changes.
void getDatedShiftAssignments(std::string employeeId, std::vector<EmployeeShift> *out,
                              const struct tm &from, const struct tm &to,
                              bool widenForNightShifts)
{
    ::selectEmployeeShiftsOfEmployee(std::move(employeeId), out, from, to, widenForNightShifts);
}

void getDatedAssignmentsOfShift(std::string employeeId, const struct tm &from,
                                const struct tm &to, int shiftId,
                                std::vector<EmployeeShift> *out)
{
    ::selectEmployeeShiftsOfEmployeeAndShift(std::move(employeeId), from, to, shiftId, out);
}

void getLatestShiftAssignment(std::string employeeId, EmployeeShift *out)
{
    ::selectLatestEmployeeShift(std::move(employeeId), out);
}

void deleteDatedShiftAssignment(const std::vector<EmployeeShift> &rows)
{
    ::deleteEmployeeShifts(rows);
}

// keptParts defaults to null in the header and is forwarded as is.
void checkAssignmentsOfShift(const Shift &shift, std::vector<EmployeeShift> *conflicts,
                             std::vector<EmployeeShift> *keptParts)
{
    ::selectShiftAssignmentConflicts(shift, conflicts, keptParts);
}

void getAssignmentsOfOverlappingShifts(std::string employeeId, const struct tm &from,
                                       const struct tm &to, int shiftId,
                                       std::vector<EmployeeShift> *out)
{
    ::selectEmployeeShiftsOfOverlappingShifts(std::move(employeeId), from, to, shiftId, out);
}

bool isShiftAssigned(int shiftId)
{
    // Resolves to the global ::isShiftAssigned.
    return ::isShiftAssigned(shiftId);
}

} // namespace ShiftManager
