/*
 * Compares absence rows on their key fields and their calendar dates only, so ExceptionName,
 * EmployeeName and DepartmentName take no part in equality.
 */
#include "core/employeeexception.h"

#include <QDate>
#include <QDateTime>

#include "core/timehelpers.h"

bool EmployeeException::operator==(const EmployeeException &other) const
{
    return EmployeeID == other.EmployeeID && ExceptionID == other.ExceptionID && DayOfWeek == other.DayOfWeek
           && tmToQDateTime(FromDate).date() == tmToQDateTime(other.FromDate).date()
           && tmToQDateTime(ToDate).date() == tmToQDateTime(other.ToDate).date();
}
