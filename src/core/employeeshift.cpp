/*
 * Compares shift rows on their key fields and calendar dates only; Enabled, IsDefault, the shift
 * times and the copied names are ignored.
 */
#include "core/employeeshift.h"

#include <QDate>
#include <QDateTime>

#include "core/timehelpers.h"

bool EmployeeShift::operator==(const EmployeeShift &other) const
{
    return EmployeeID == other.EmployeeID && ShiftID == other.ShiftID && DayOfWeek == other.DayOfWeek
           && tmToQDateTime(FromDate).date() == tmToQDateTime(other.FromDate).date()
           && tmToQDateTime(ToDate).date() == tmToQDateTime(other.ToDate).date();
}
