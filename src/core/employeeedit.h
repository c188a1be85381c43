#pragma once

#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "core/employee.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"

// What lies before a start date moved later, as the administrator agreed to
// its removal: the dated shift and absence rows replaced by their trimmed
// copies, and the events counted before the new start. Each row and event
// must still be stored as read. When the last of removedEvents is an IN, the
// event that followed it (ID 0: none) must still be the one that follows it,
// so no OUT stays beside a deleted IN.
struct StartDateCleanup
{
    std::vector<EmployeeShift> removedShiftRows;
    std::vector<EmployeeShift> trimmedShiftRows;
    std::vector<EmployeeException> removedAbsenceRows;
    std::vector<EmployeeException> trimmedAbsenceRows;
    std::vector<AttendanceEvent> removedEvents;
    int eventAfterRemovedId = 0;
};

// What the employee editor's OK stores, and what it stores it over: the
// record and default weekly rows as the editor read them when it opened.
// The data layer writes only what differs from that and refuses when the
// stored rows no longer are the ones shown.
struct EmployeeEdit
{
    Employee shown;  // the record as read when the editor opened (AutoID included)
    Employee edited; // the working copy after the form was checked
    unsigned updateMask = 0;

    // Only when the user changed a weekday: the rows the editor loaded
    // (newest per weekday) and the rows that replace every default row.
    bool replacesDefaultShifts = false;
    std::vector<EmployeeShift> shownDefaultShifts;
    std::vector<EmployeeShift> defaultShifts;

    // The department the form chose, by the name it showed: the save
    // refuses when no department holds that ID and name any more. Not
    // looked at for DeptID 0 or an unchanged department.
    std::string chosenDeptName;

    // A new password in plain text, stored (hashed) with the row; empty keeps
    // the stored one.
    std::string newPassword;

    StartDateCleanup beforeStart;

    // Filled by the save: the Employees row as stored after it, and whether
    // the transaction committed (a later step, the camera gallery, may still
    // fail).
    Employee stored;
    bool written = false;
};
