#pragma once

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "network/trackermessage.h"

// The records that travel in message bodies. Each writer and its reader agree
// field for field; a reader fills a freshly constructed record and leaves the
// read position after the record. Readers throw RetExcept 7 for a body that
// ends early or announces more than it holds (the record is then partly
// filled and is dropped by the caller); writers throw what the primitives
// throw. Times: see wiretime.h.
//
// Department: int32 ID, string DeptName. Description does not travel.
//
// Employee: string EmployeeID, FirstName, LastName, Password; time Birthday,
// StartedDay; int32 IsActive; string HomePhone, CellPhone, EmergencyPhone,
// Email, Address; int32 DeptID, AutoID; string Salt; int32 UsePassw,
// IsWorking; int32 template count, then per template: int32 ID, string
// EmployeeID, int32 data length L, blob of the data (L again, then L bytes),
// int32 EyeSide; int32 photo length N, then when N > 0 the photo as a blob
// (N again, then N bytes). The lengths written twice must agree on reading.
//
// AttendanceEvent: int32 ID; time EventTime; int32 EventType; string Hash,
// EmployeeID; int32 IsEdited; string EmployeeName, DeptName; int32 IsActive.
//
// Bulletin: int32 ID; string Title, Content; time CreatedDate; int32
// IsImportant, IsActive, Target, DeptID; time StartDate, EndDate. The target
// employee list does not travel.

void writeDepartment(TrackerMessage &message, const Department &department);
void readDepartment(TrackerMessage &message, Department &department);

// Replaces the employee's templates with the stored ones and loads a missing
// photo (through the data services of the current mode; failures are
// ignored and the record is written with what it holds), then writes it.
void writeEmployee(TrackerMessage &message, Employee &employee);
// The same body in its parts, for writers that reuse some of them: the
// fields before IsWorking, and the templates and photo the record holds
// (nothing is loaded).
void writeEmployeeFields(TrackerMessage &message, const Employee &employee);
void writeHeldIrisesAndPhoto(TrackerMessage &message, Employee &employee);
void readEmployee(TrackerMessage &message, Employee &employee);

void writeAttendanceEvent(TrackerMessage &message, const AttendanceEvent &event);
void readAttendanceEvent(TrackerMessage &message, AttendanceEvent &event);

void writeBulletin(TrackerMessage &message, const Bulletin &bulletin);
void readBulletin(TrackerMessage &message, Bulletin &bulletin);
