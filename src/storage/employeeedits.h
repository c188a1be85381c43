#pragma once

#include <string>

class Employee;
struct EmployeeEdit;

// Writes of the employees page and the employee editor over the Employees row
// as it is now, each in one write transaction. The row shown is the one with
// the shown EmployeeID and AutoID (a row deleted and added again has another
// AutoID). Only what the user changed is written, each column where it still
// holds the value shown; anything else gives VKR_DB_ROW_CHANGED and writes
// nothing. Other failures: VKR_DB_FAILED.

// The editor's OK: the clean-up before a later start date
// (removeBeforeStartOn), the changed columns of the row (a changed
// department only where it is still stored as chosen), IsWorking from the
// employee's events, a new password, the name copies in the assignments and
// the name, department and IsActive copies in the events from the row as
// stored, the templates (EmployeeUpdateTemplates) and the photo
// (EmployeeUpdateAvatar) as the mask chooses, and with replacesDefaultShifts
// the default weekly rows (replaceDefaultEmployeeShiftsOn). Fills
// edit.stored with the row as stored afterwards and sets edit.written.
void updateEditedEmployee(EmployeeEdit &edit);

// The Active toggle: IsActive alone, where it still holds shown's value.
void updateEmployeeActive(const Employee &shown, int isActive);
