#pragma once

#include <map>
#include <string>

#include <QString>
#include <QVariant>

class AttendanceReportRow;
class EmployeeShift;
class EmployeeStatus;
class MatchedEvent;
class ScheduleRow;

// The display texts of the report table's cells, one function per kind of
// row. Columns past a kind's last give the empty text.

// Kind 0; row is the row's place in the report (the Index column).
QVariant statusCell(const EmployeeStatus &status, int row, int column);
// Kind 1. Column 11 is the row state as a number (0 normal, 1 edited,
// 2 not assigned, 3 invalid); the time columns of an absence day are null.
QVariant attendanceCell(const AttendanceReportRow &row, int column);
QVariant scheduleCell(const ScheduleRow &row, int column);         // kind 3
QVariant defaultShiftCell(const EmployeeShift &row, int column);   // kind 4
QVariant absenceCell(const ScheduleRow &row, int column);          // kind 5
// Kinds 6 and 7: the shift start beside a late check-in, the shift end
// beside an early check-out.
QVariant incorrectEventCell(const MatchedEvent &event, int column, bool earlyOut);
// Kind 8: row r is the r-th shift in name order.
QVariant shiftHoursCell(const std::map<std::string, double> &hoursByShift, int row, int column);

// The row state of an attendance row, shared by the table, the page colours
// and the CSV note: 3 invalid (also a pair longer than a day), 2 no shift
// matched while shifts are in use, 1 edited, 0 normal.
int attendanceStatusCode(const AttendanceReportRow &row);

// "In" for event type 0, "Out" for any other.
QString statusText(int eventType);
// 1 "Monday" ... 7 "Sunday"; empty for any other number.
QString weekdayName(int dayOfWeek);
