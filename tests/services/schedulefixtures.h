/*
 * Builds and stores departments, employees, shifts with rounding rules, shift and absence
 * assignments, and events through the storage functions, so matching and report tests start from
 * rows like those the application writes. makeShift, makeRule, assignment and absenceAssignment
 * only fill a struct; the store functions write rows. Assignments refer to a shift or absence kind
 * by ID, so store those first and build the assignment from the returned value, with the employee
 * stored beforehand.
 */
#pragma once

#include <string>
#include <vector>

#include <QDate>

#include "core/attendanceevent.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/exception.h"
#include "core/roundingrule.h"
#include "core/shift.h"
#include "reportfixtures.h"
#include "storage/departmentstorage.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionstorage.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"

// Stores shifts, assignments, absence kinds and events the way the editors
// and the check-in do, for the matching and report tests. Times of day are
// given as hours and minutes; they are stored on a day long ago.

// A department by name; returns its ID.
inline int storeDepartment(const std::string &name)
{
    Department department;
    department.DeptName = name;
    insertDepartment(department);
    // The ID is read back by name after the insert, so department names in one test should be
    // unique.
    selectDepartmentByName(name, department);
    return department.ID;
}

// An active employee; assignments need one.
inline void storeEmployee(const std::string &employeeId, int deptId = 0)
{
    Employee employee;
    employee.EmployeeID = employeeId;
    employee.FirstName = "Name";
    employee.LastName = employeeId;
    employee.Birthday = makeTm(1990, 5, 5);
    employee.StartedDay = makeTm(2020, 1, 1);
    employee.DeptID = deptId;
    insertEmployee(employee);
}

// Start and end take whole hours plus the optional minutes; min and max are whole hours only.
struct ShiftHours
{
    int start;
    int end;
    int min;
    int max;
    int startMinute = 0;
    int endMinute = 0;
};

inline Shift makeShift(const std::string &name, const ShiftHours &h, int roundTo = 0, int roundDownIn = 0,
                       int roundDownOut = 0)
{
    Shift shift;
    shift.Name = name;
    shift.Start = timeOfDay(h.start, h.startMinute);
    shift.End = timeOfDay(h.end, h.endMinute);
    shift.Min = timeOfDay(h.min);
    shift.Max = timeOfDay(h.max);
    shift.RoundTo = roundTo;
    shift.RoundDownIn = roundDownIn;
    shift.RoundDownOut = roundDownOut;
    // Every shift gets the same break settings, so tests differ only in hours and rounding.
    shift.MinOfBreak = makeTm(1900, 1, 1, 6, 0);
    shift.BreakDeduction = 30;
    return shift;
}

inline RoundingRule makeRule(int type, const struct tm &from, const struct tm &to, const struct tm &rounded)
{
    RoundingRule rule;
    rule.ShiftType = type;
    rule.FromTime = from;
    rule.ToTime = to;
    rule.Rounded = rounded;
    return rule;
}

// The shift is taken by value and insertShift writes through a pointer to that copy, so later
// calls such as assignment, which reads its ID, need the returned Shift, not the argument.
inline Shift storeShift(Shift shift, const std::vector<RoundingRule> &rules = {})
{
    shift.addRoundingRules(rules);
    insertShift(&shift);
    return shift;
}

inline int isoDay(const QDate &d)
{
    // Qt numbers the days 1 for Monday to 7 for Sunday; passing this as dayOfWeek makes an
    // assignment match that date.
    return d.dayOfWeek();
}

// A dated assignment of shift on dayOfWeek from first to last, as the
// assignment page stores it (00:00:00 to 23:59:59).
inline EmployeeShift assignment(const std::string &employeeId, const Shift &shift, const QDate &first,
                                const QDate &last, int dayOfWeek)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = shift.ID;
    row.FromDate = makeTm(first.year(), first.month(), first.day());
    // Ending at 23:59:59 counts the last day in full; with first equal to last, the row covers
    // exactly one day.
    row.ToDate = makeTm(last.year(), last.month(), last.day(), 23, 59, 59);
    row.DayOfWeek = dayOfWeek;
    row.Enabled = 1;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    row.ShiftName = shift.Name;
    row.EmployeeName = "Name " + employeeId;
    return row;
}

inline void storeAssignment(const EmployeeShift &row)
{
    // Wraps the single row in the list that insertEmployeeShifts takes.
    insertEmployeeShifts({row});
}

inline Exception storeKind(const std::string &name, int paidHour, int paidMinute, double paidCoefficient,
                           double workCoefficient, int overtimePaid = 0, int overtimeWork = 0)
{
    Exception kind;
    kind.Name = name;
    kind.Paid = makeTm(2000, 1, 1, paidHour, paidMinute);
    kind.PaidCoefficient = paidCoefficient;
    kind.WorkCoefficient = workCoefficient;
    kind.IsOvertimePaid = overtimePaid;
    kind.IsOvertimeWork = overtimeWork;
    insertException(&kind);
    // The ID is read back from the full list of kinds; the loop does not stop at a match, so with
    // a repeated name the last one listed wins.
    std::vector<Exception> kinds;
    selectExceptions(&kinds);
    for (const Exception &stored : kinds) {
        if (stored.Name == name)
            kind.ID = stored.ID;
    }
    return kind;
}

inline EmployeeException absenceAssignment(const std::string &employeeId, const Exception &kind,
                                           const QDate &first, const QDate &last, int dayOfWeek)
{
    EmployeeException row;
    row.EmployeeID = employeeId;
    row.ExceptionID = kind.ID;
    row.ExceptionName = kind.Name;
    row.FromDate = makeTm(first.year(), first.month(), first.day());
    row.ToDate = makeTm(last.year(), last.month(), last.day(), 23, 59, 59);
    row.DayOfWeek = dayOfWeek;
    row.EmployeeName = "Name " + employeeId;
    row.DepartmentName = "Dept";
    return row;
}

// deptName is the department copy the check-in stores: the employee's
// department name, "Other" without one; edited marks an event changed by hand.
inline AttendanceEvent storeEvent(const std::string &employeeId, const struct tm &time, int type,
                                  const std::string &deptName = "Dept", bool edited = false)
{
    AttendanceEvent event;
    event.EmployeeID = employeeId;
    event.EventTime = time;
    event.EventType = type;
    event.EmployeeName = "Name " + employeeId;
    event.DeptName = deptName;
    event.IsEdited = edited ? 1 : 0;
    // The event is handed over by pointer, and the returned value is that same local copy.
    insertEventWithLock(&event);
    return event;
}
