#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/employeeexception.h"
#include "core/exception.h"
#include "core/rowsasread.h"

// The one entry point of the absence-kind editors and assignment pages to
// the storage of absence kinds and their assignments. Each function forwards
// to one storage function; failures pass with its codes. Local database
// only: there is no client form.
namespace ExceptionManager {

void getExceptions(std::vector<Exception> *out);
// Fails with 5126 while the kind is still assigned.
void deleteException(int id);
void addException(Exception &exception);
void updateException(Exception &exception);
// The absence kinds page's delete and edit, on the kind as the page read it:
// 268 when another program changed, deleted or replaced it meanwhile.
void deleteShownException(const Exception &shown);
void updateShownException(const Exception &shown, const Exception &edited);

void assignException(const std::vector<EmployeeException> &rows);
// Deletes removeRows and stores insertRows in one transaction: a failure
// changes nothing.
void replaceExceptionAssignments(const std::vector<EmployeeException> &removeRows,
                                 const std::vector<EmployeeException> &insertRows);
// The same for a write decided on the rows read over a period: read must
// still be stored exactly, and with listed the kind as listed (ID, name);
// else VKR_DB_ROW_CHANGED and nothing changes.
void replaceExceptionAssignmentsAsRead(const RowsAsRead<EmployeeException> &read, const Exception *listed,
                                       const std::vector<EmployeeException> &removeRows,
                                       const std::vector<EmployeeException> &insertRows);
// Each employee's rows overlapping from..to, for such a write.
void getExceptionAssignmentsAsRead(const std::vector<std::string> &employeeIds, const struct tm &from,
                                   const struct tm &to, RowsAsRead<EmployeeException> *out);
void getLatestExceptionAssignment(const std::string &employeeId, EmployeeException *out);
void getOverlappingOtherAssignments(const std::string &employeeId, const struct tm &from,
                                    const struct tm &to, int exceptionId,
                                    std::vector<EmployeeException> *out);
void getOverlappingSameAssignments(const std::string &employeeId, const struct tm &from,
                                   const struct tm &to, int exceptionId,
                                   std::vector<EmployeeException> *out);
void deleteExceptionAssignment(const std::vector<EmployeeException> &rows);
// True when another kind is assigned on a requested weekday and period;
// otherwise the requested rows are stretched over the stored rows of their
// kind, which are listed in conflicts.
bool getAssignmentsForWeekday(std::vector<EmployeeException> &requested,
                              std::vector<EmployeeException> *conflicts);
void getExceptionAssignments(const std::string &employeeId, std::vector<EmployeeException> *out,
                             const struct tm &from, const struct tm &to);

} // namespace ExceptionManager
