#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core/employeeexception.h"
#include "core/exception.h"
#include "core/rowsasread.h"

namespace soci {
class session;
}

// The assignments of absence kinds to employees (table EmployeeException).
// Rows have no ID: EmployeeID, ExceptionID, FromDate, ToDate and DayOfWeek
// identify one. Records hold local times and the local weekday; the table
// holds UTC times and the weekday of FromDate's UTC date.
//
// Period queries take rows with ToDate >= from and FromDate <= to, both ends
// included. Failures are RetExcept: 2 for a bad argument, before any
// database work; 256 for anything else.

// Stores the rows in one transaction: all of them or none.
void insertEmployeeExceptions(const std::vector<EmployeeException> &rows);

// Deletes the rows, each found by its full key, in one transaction.
void deleteEmployeeExceptions(const std::vector<EmployeeException> &rows);

// Deletes removeRows and stores insertRows in one transaction: a failure
// changes nothing. The assignment jobs use it, so a failed job keeps the
// rows it was to replace.
void replaceEmployeeExceptions(const std::vector<EmployeeException> &removeRows,
                               const std::vector<EmployeeException> &insertRows);
// The inserts and deletes on a session (and in a transaction) the caller
// holds; database errors pass as they are.
// Deletes removeRows and stores insertRows in one write transaction, for a
// write decided on rows read over a period: the rows of read must be
// exactly those stored now, each of removeRows must still be stored, and
// with listed the absence kind must still be stored with its ID and name;
// else VKR_DB_ROW_CHANGED and nothing changes.
void replaceEmployeeExceptionsAsRead(const RowsAsRead<EmployeeException> &read, const Exception *listed,
                                     const std::vector<EmployeeException> &removeRows,
                                     const std::vector<EmployeeException> &insertRows);
// Each employee's rows overlapping from..to, for such a write.
void selectEmployeeExceptionsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                                    const struct tm &to, RowsAsRead<EmployeeException> *out);
void insertEmployeeExceptionsOn(soci::session &sql, const std::vector<EmployeeException> &rows);
void deleteEmployeeExceptionsOn(soci::session &sql, const std::vector<EmployeeException> &rows);
// The deletes of rows read before a question: VKR_DB_ROW_CHANGED when one is
// no longer stored as read (a row listed twice counts once).
void deleteEmployeeExceptionsAsShownOn(soci::session &sql, const std::vector<EmployeeException> &rows);

// The employee's row with the latest FromDate; out stays as it was when the
// employee has none (callers test its EmployeeID).
void selectLatestEmployeeException(const std::string &employeeId, EmployeeException *out);

// The employee's rows of other kinds than exceptionId, or of that kind,
// overlapping from..to. out must be empty.
void selectOverlappingOtherEmployeeExceptions(const std::string &employeeId,
                                              const struct tm &from, const struct tm &to,
                                              int exceptionId,
                                              std::vector<EmployeeException> *out);
void selectOverlappingSameEmployeeExceptions(const std::string &employeeId,
                                             const struct tm &from, const struct tm &to,
                                             int exceptionId,
                                             std::vector<EmployeeException> *out);

// Every employee's rows overlapping from..to, by employee, each list as
// selectEmployeeExceptionsInPeriod gives it; an employee without such rows
// has no entry. out must be empty.
void selectEmployeeExceptionsOfAllInPeriod(const struct tm &from, const struct tm &to,
                                           std::map<std::string, std::vector<EmployeeException>> *out);

// The employee's rows overlapping from..to, in date order (see
// appendLocalInDateOrder). out must be empty.
void selectEmployeeExceptionsInPeriod(const std::string &employeeId,
                                      std::vector<EmployeeException> *out,
                                      const struct tm &from, const struct tm &to);

// The rows of key's employee on key's weekday overlapping key's period,
// newest FromDate first. Database errors pass as they are.
void selectEmployeeExceptionsOnWeekday(const EmployeeException &key,
                                       std::vector<EmployeeException> *out);

// Checks requested rows before they are stored. Returns true, at the first
// stored row of another kind on a requested row's weekday and period: the
// request must be refused. Otherwise every stored row of the same kind that
// a requested row overlaps goes to conflicts, and the requested row is
// stretched to cover it; the caller deletes conflicts and stores requested.
bool selectConflictingEmployeeExceptions(std::vector<EmployeeException> &requested,
                                         std::vector<EmployeeException> *conflicts);

// Turns a row as read (UTC, UTC weekday) into local form.
void employeeExceptionToLocal(EmployeeException &row);
