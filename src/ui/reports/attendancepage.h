#pragma once

#include <functional>
#include <vector>

#include <QColor>

class AttendanceLayout;
class AttendanceReport;
class QAbstractItemModel;
class ReportPages;

// The page drawing of the attendance report (kind 1).

// The table model of one block; the renderer reads the block's headers and
// cells from it. The preview installs it as its current model.
using AttendanceModelFor = std::function<const QAbstractItemModel *(const AttendanceReport &)>;

// The text colour of a row state (attendanceStatusCode).
QColor attendanceStatusColour(int statusCode);

// Draws the lines firstLine .. endLine - 1 of the report onto the pages'
// scene: department and employee lines, the two-line captions, the column
// headers, the rows coloured by their state and the totals; line endLine
// takes the four date and time headers of a block whose captions end the
// page. Only the blocks reaching the page are visited, and only the lines
// inside it get items. On the last page also the "Printed on" line. An empty
// report list draws nothing.
void drawAttendancePage(ReportPages &pages, const std::vector<AttendanceReport> &reports,
                        const AttendanceLayout &layout, int firstLine, int page, int endLine,
                        const AttendanceModelFor &modelFor);
