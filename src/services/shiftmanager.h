#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core/employeeshift.h"
#include "core/rowsasread.h"
#include "core/roundingrule.h"
#include "core/shift.h"

// The one entry point of the shift editors, the assignment pages, the
// assignment worker and the rounding of event times to the storage of
// shifts, rounding rules and shift assignments. Each function forwards to
// one storage function; failures pass with its codes. Local database only:
// there is no client form.
namespace ShiftManager {

void getRoundingRules(std::vector<RoundingRule> *out, int shiftType, int shiftId);
void getRoundingRulesForDate(int shiftId, const struct tm &time, const int &shiftType,
                             std::vector<RoundingRule> *out);
void getShifts(std::vector<Shift> *out);
// The same, with each shift's digest of what its delete takes away, for
// deleteListedShift.
void getListedShifts(std::vector<Shift> *out, std::map<int, std::string> *digests);
void deleteShift(int id);
// VKR_DB_ROW_CHANGED when the shift, its rules or its default rows are no
// longer as listed; false when it has dated assignments: nothing is deleted.
bool deleteListedShift(int id, const std::string &listedDigest);
void addShift(Shift *shift);
void updateShift(Shift &shift);
// Deletes the given dated assignment rows, stores keptRows (the parts of
// them that stay) and updates the shift in one transaction: a failed update
// keeps the rows whole. shownRules: the rules the editor loaded
// (VKR_DB_ROW_CHANGED when one it changed or dropped no longer is as
// loaded).
// With shown (the shift as the editor read it): only the fields changed
// against it are written, each where still as shown; the rows must still be
// stored; else VKR_DB_ROW_CHANGED and nothing is written.
void updateShiftReplacingAssignments(Shift &shift, const std::vector<EmployeeShift> &rows,
                                     const std::vector<EmployeeShift> &keptRows,
                                     const std::vector<RoundingRule> *shownRules = nullptr,
                                     const Shift *shown = nullptr);
// True when the request must be refused: another shift with overlapping
// hours is assigned on a requested weekday and period. Otherwise the
// requested rows are stretched over the stored rows of their shift, which
// are listed in conflicts.
bool adjustShiftAssignments(std::vector<EmployeeShift> &requested,
                            std::vector<EmployeeShift> *conflicts);
void getShift(int id, Shift *out);

void assignShifts(const std::vector<EmployeeShift> &rows);
// The same for rows naming shifts chosen from a list, each still stored as
// listed; else VKR_DB_ROW_CHANGED and nothing is stored.
void assignChosenShifts(const std::vector<EmployeeShift> &rows);
// Deletes the dated rows removeRows and stores insertRows in one
// transaction: a failure changes nothing.
void replaceShiftAssignments(const std::vector<EmployeeShift> &removeRows,
                             const std::vector<EmployeeShift> &insertRows);
// The same for rows read before a question: VKR_DB_ROW_CHANGED, and nothing
// changes, when a row of removeRows is no longer stored as read.
void replaceShiftAssignmentsAsShown(const std::vector<EmployeeShift> &removeRows,
                                    const std::vector<EmployeeShift> &insertRows);
// The same for a write decided on the rows read over a period: read must
// still be stored exactly, and with listed the shift as listed (ID, name,
// hours); else VKR_DB_ROW_CHANGED and nothing changes.
void replaceShiftAssignmentsAsRead(const RowsAsRead<EmployeeShift> &read, const Shift *listed,
                                   const std::vector<EmployeeShift> &removeRows,
                                   const std::vector<EmployeeShift> &insertRows);
// Each employee's dated rows overlapping from..to, for such a write.
void getShiftAssignmentsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                               const struct tm &to, RowsAsRead<EmployeeShift> *out);
void getDefaultShifts(std::string employeeId, std::vector<EmployeeShift> *out);
void deleteDefaultShifts(std::string employeeId);
void getDefaultShiftRows(std::vector<EmployeeShift> *out, std::string employeeId);
void getDatedShiftAssignments(std::string employeeId, std::vector<EmployeeShift> *out,
                              const struct tm &from, const struct tm &to,
                              bool widenForNightShifts);
void getDatedAssignmentsOfShift(std::string employeeId, const struct tm &from,
                                const struct tm &to, int shiftId,
                                std::vector<EmployeeShift> *out);
void getLatestShiftAssignment(std::string employeeId, EmployeeShift *out);
void deleteDatedShiftAssignment(const std::vector<EmployeeShift> &rows);
// The shift's dated rows that collide, with its new hours, with a row of
// another shift of the same employee on some day; with keptParts, the parts
// of those rows without the colliding days.
void checkAssignmentsOfShift(const Shift &shift, std::vector<EmployeeShift> *conflicts,
                             std::vector<EmployeeShift> *keptParts = nullptr);
void getAssignmentsOfOverlappingShifts(std::string employeeId, const struct tm &from,
                                       const struct tm &to, int shiftId,
                                       std::vector<EmployeeShift> *out);
bool isShiftAssigned(int shiftId);

} // namespace ShiftManager
