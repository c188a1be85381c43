#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <QList>

#include "core/employeeshift.h"
#include "core/rowsasread.h"
#include "core/shift.h"

namespace soci {
class session;
}

// Which shift an employee works on which weekday (table EmployeeShift).
// Dated assignments have Enabled 1 and apply on DayOfWeek of every week from
// FromDate to ToDate; default weekly rows have Enabled 0 and IsDefault 1.
// Rows have no ID and are found by their values. Records hold local times
// and the local weekday; the table holds UTC times and the weekday of
// FromDate's UTC date.
//
// Period queries take rows with FromDate <= to and ToDate >= from, both ends
// included. Failures are RetExcept: 2 for a bad argument, before any
// database work; 256 for anything else.

// Stores the rows in one transaction: all of them or none.
void insertEmployeeShifts(const std::vector<EmployeeShift> &rows);
// The same for rows that name shifts chosen from a list: each shift must
// still be stored under its ID with the name the row copied, checked in the
// same transaction; else VKR_DB_ROW_CHANGED and nothing is stored.
void insertChosenEmployeeShifts(const std::vector<EmployeeShift> &rows);
// That check alone, on a write transaction the caller holds.
void requireChosenShiftsOn(soci::session &sql, const std::vector<EmployeeShift> &rows);

// Deletes the dated rows removeRows and stores insertRows in one
// transaction: a failure changes nothing. The assignment jobs use it, so a
// failed job keeps the rows it was to replace.
void replaceEmployeeShifts(const std::vector<EmployeeShift> &removeRows,
                           const std::vector<EmployeeShift> &insertRows);
// The same, for rows decided on before a question: each row of removeRows
// must still be stored as read, else VKR_DB_ROW_CHANGED and nothing changes
// (no piece of a row another program deleted comes back).
void replaceEmployeeShiftsAsShown(const std::vector<EmployeeShift> &removeRows,
                                  const std::vector<EmployeeShift> &insertRows);
// The same for a write decided on rows read over a period (the calendar's
// month, an assignment job's period): besides, the rows of read must be
// exactly those stored now, and with listed, the shift must still be stored
// with the ID, name and hours the rows copy; else VKR_DB_ROW_CHANGED.
void replaceEmployeeShiftsAsRead(const RowsAsRead<EmployeeShift> &read, const Shift *listed,
                                 const std::vector<EmployeeShift> &removeRows,
                                 const std::vector<EmployeeShift> &insertRows);
// The dated rows of each employee overlapping from..to, for such a write.
void selectEmployeeShiftsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                                const struct tm &to, RowsAsRead<EmployeeShift> *out);
// Deletes rows read before a question on a session (and in a write
// transaction) the caller holds: each must still be stored, else
// VKR_DB_ROW_CHANGED.
void deleteEmployeeShiftsAsShownOn(soci::session &sql, const std::vector<EmployeeShift> &rows);
// The inserts on a session (and in a transaction) the caller holds.
void insertEmployeeShiftsOn(soci::session &sql, const std::vector<EmployeeShift> &rows);

// Deletes the dated rows, each found by its values, in one transaction.
// Default weekly rows are never deleted here.
void deleteEmployeeShifts(const std::vector<EmployeeShift> &rows);
// The same deletes on a session (and in a transaction) the caller holds;
// database errors pass as they are.
void deleteEmployeeShiftsOn(soci::session &sql, const std::vector<EmployeeShift> &rows);

// Deletes all default weekly rows of the employee.
void deleteDefaultEmployeeShifts(std::string employeeId);

// Per local weekday, the employee's default weekly row with the largest
// ToDate, Monday first. out must be empty.
void selectDefaultEmployeeShifts(std::string employeeId, std::vector<EmployeeShift> *out);

// The employee editor's save of the default weekly rows, on a session (and in
// a write transaction) the caller holds: when the newest row per local
// weekday is still shown (as selectDefaultEmployeeShifts gave it), every
// default row of the employee goes and rows are stored; otherwise
// VKR_DB_ROW_CHANGED and nothing is written. Database errors pass as they are.
void replaceDefaultEmployeeShiftsOn(soci::session &sql, const std::string &employeeId,
                                    const std::vector<EmployeeShift> &shown,
                                    const std::vector<EmployeeShift> &rows);

// Every default weekly row of the employee. out must be empty.
void selectAllDefaultEmployeeShifts(std::vector<EmployeeShift> *out, std::string employeeId);

// The employee's dated rows overlapping from..to; with widenForNightShifts
// the period first takes in the night before and the morning after (see
// widenPeriodStartForNightShifts). In date order (see appendLocalInDateOrder);
// out must be empty.
void selectEmployeeShiftsOfEmployee(std::string employeeId, std::vector<EmployeeShift> *out,
                                    const struct tm &from, const struct tm &to,
                                    bool widenForNightShifts);

// Every employee's dated rows overlapping from..to (not widened), by
// employee, each list as selectEmployeeShiftsOfEmployee gives it; an
// employee without such rows has no entry. out must be empty.
void selectEmployeeShiftsOfAllEmployees(const struct tm &from, const struct tm &to,
                                        std::map<std::string, std::vector<EmployeeShift>> *out);

// The employee's dated rows of shiftId overlapping from..to. out must be
// empty; shiftId must not be negative.
void selectEmployeeShiftsOfEmployeeAndShift(std::string employeeId, const struct tm &from,
                                            const struct tm &to, int shiftId,
                                            std::vector<EmployeeShift> *out);

// The employee's dated rows, overlapping from..to, of every other shift whose
// working hours overlap those of shiftId. out must be empty.
void selectEmployeeShiftsOfOverlappingShifts(std::string employeeId, const struct tm &from,
                                             const struct tm &to, int shiftId,
                                             std::vector<EmployeeShift> *out);

// The employee's dated row with the latest FromDate; out stays as it was
// when there is none (callers test its EmployeeID).
void selectLatestEmployeeShift(std::string employeeId, EmployeeShift *out);

// The dated rows of the shifts, shift by shift. shifts must not be empty,
// out must be.
void selectEmployeeShiftsOfShifts(const QList<Shift> &shifts, std::vector<EmployeeShift> *out);

// Whether the shift has a dated row; default weekly rows do not count.
bool isShiftAssigned(int shiftId);

// Turns a row as read (UTC, UTC weekday) into local form.
void employeeShiftToLocal(EmployeeShift *row);

// The employee's dated rows on key's weekday overlapping key's period,
// newest FromDate first. Database errors pass as they are.
void selectEmployeeShiftsOnWeekday(const EmployeeShift &key, std::vector<EmployeeShift> *out);

// The dated rows of every other shift whose working hours overlap shift's.
// Database errors pass as they are.
void selectAllEmployeeShiftsOfOverlappingShifts(const Shift &shift,
                                                std::vector<EmployeeShift> *out);
