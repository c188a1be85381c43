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

// The editor's OK: the changed columns of the row, IsWorking from the
// employee's events, the name copies in the assignments from the stored
// name, the templates (EmployeeUpdateTemplates) and the photo
// (EmployeeUpdateAvatar) as the mask chooses, and with replacesDefaultShifts
// the default weekly rows (replaceDefaultEmployeeShiftsOn). Fills
// edit.stored with the row as stored afterwards.
void updateEditedEmployee(EmployeeEdit &edit);

// The Active toggle: IsActive alone, where it still holds shown's value.
void updateEmployeeActive(const Employee &shown, int isActive);
