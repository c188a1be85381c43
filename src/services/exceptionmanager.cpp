/*
 * Forwards from the ExceptionManager namespace to the global storage functions for absence kinds
 * and their assignments. Arguments pass through unchanged and nothing is caught, so every storage
 * failure reaches the caller as thrown.
 */
#include "services/exceptionmanager.h"

#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionstorage.h"

namespace ExceptionManager {

void getExceptions(std::vector<Exception> *out)
{
    ::selectExceptions(out);
}

// The leading :: is needed here. Unqualified, deleteException would name this function itself and
// call it without end. The same holds for updateException and the two shown-kind functions, whose
// names also match their storage functions.
void deleteException(int id)
{
    ::deleteException(id);
}

// Storage gets the caller's object through a non-const pointer, so anything it writes into it is
// seen by the caller.
void addException(Exception &exception)
{
    ::insertException(&exception);
}

void updateException(Exception &exception)
{
    ::updateException(exception);
}

void deleteShownException(const Exception &shown)
{
    ::deleteShownException(shown);
}

void updateShownException(const Exception &shown, const Exception &edited)
{
    ::updateShownException(shown, edited);
}

void assignException(const std::vector<EmployeeException> &rows)
{
    ::insertEmployeeExceptions(rows);
}

void replaceExceptionAssignments(const std::vector<EmployeeException> &removeRows,
                                 const std::vector<EmployeeException> &insertRows)
{
    ::replaceEmployeeExceptions(removeRows, insertRows);
}

void getLatestExceptionAssignment(const std::string &employeeId, EmployeeException *out)
{
    ::selectLatestEmployeeException(employeeId, out);
}

void getOverlappingOtherAssignments(const std::string &employeeId, const struct tm &from,
                                    const struct tm &to, int exceptionId,
                                    std::vector<EmployeeException> *out)
{
    ::selectOverlappingOtherEmployeeExceptions(employeeId, from, to, exceptionId, out);
}

void getOverlappingSameAssignments(const std::string &employeeId, const struct tm &from,
                                   const struct tm &to, int exceptionId,
                                   std::vector<EmployeeException> *out)
{
    ::selectOverlappingSameEmployeeExceptions(employeeId, from, to, exceptionId, out);
}

void deleteExceptionAssignment(const std::vector<EmployeeException> &rows)
{
    ::deleteEmployeeExceptions(rows);
}

bool getAssignmentsForWeekday(std::vector<EmployeeException> &requested,
                              std::vector<EmployeeException> *conflicts)
{
    // requested is passed by non-const reference, so storage may rewrite the caller's rows. The
    // boolean result is returned unchanged.
    return ::selectConflictingEmployeeExceptions(requested, conflicts);
}

void getExceptionAssignments(const std::string &employeeId, std::vector<EmployeeException> *out,
                             const struct tm &from, const struct tm &to)
{
    ::selectEmployeeExceptionsInPeriod(employeeId, out, from, to);
}

// listed is handed on exactly as given, including when it is null.
void replaceExceptionAssignmentsAsRead(const RowsAsRead<EmployeeException> &read, const Exception *listed,
                                       const std::vector<EmployeeException> &removeRows,
                                       const std::vector<EmployeeException> &insertRows)
{
    ::replaceEmployeeExceptionsAsRead(read, listed, removeRows, insertRows);
}

// One call covers every employee in employeeIds and fills a single RowsAsRead.
void getExceptionAssignmentsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                                   const struct tm &to, RowsAsRead<EmployeeException> *out)
{
    ::selectEmployeeExceptionsAsRead(employeeIds, from, to, out);
}

} // namespace ExceptionManager
