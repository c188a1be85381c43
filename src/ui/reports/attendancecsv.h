#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QTextStream>

class AttendanceReport;
class AttendanceReportRow;

// The CSV table of the attendance report (kind 1): the header line, then per
// report its department line (also for a report without rows), and for a
// report with rows the employee line, one line per row and the two total
// lines. Names pass the CSV cell encoder. list is the caller's work list.
void writeAttendanceCsv(QStringList *list, QTextStream &data, const std::vector<AttendanceReport> &reports);

// The CSV note of a row state (attendanceStatusCode).
QString attendanceStatusNote(int statusCode);
