/*
 * Writes the attendance report as CSV. writeAttendanceCsv writes the header line, then walks each
 * report and turns each row into one line through rowLine. rowLine builds its cells with timeCell,
 * twoDecimals, the stored-cell encoder and attendanceStatusNote. The shift setting and the report
 * locale are read once, so the header and every row agree on the columns and formats.
 * processEvents is called after each row and after each report.
 */
#include "ui/reports/attendancecsv.h"

#include <cmath>

#include <QDateTime>

#include "core/timehelpers.h"
#include "core/eventpump.h"
#include "services/attendancereport.h"
#include "ui/reports/csvcell.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportcells.h"
#include "ui/reports/reportcsvlines.h"
#include "ui/reports/reportkind.h"

namespace {

using previewtext::tr;

QString twoDecimals(double value)
{
    // Fixed point with two digits: 1.5 gives "1.50" and 7 gives "7.00".
    return QString::number(value, 'f', 2);
}

// A check-in or check-out cell: "-" for none, the date alone on an absence day.
QString timeCell(const QLocale &locale, const struct tm *t, bool dateOnly)
{
    // A missing time still writes a cell, so the column count stays the same.
    if (!t)
        return QStringLiteral("-");
    // On absence days only MM/dd/yyyy is written; otherwise the 12-hour time with AM/PM follows
    // the date, formatted through the report locale.
    return locale.toString(tmToQDateTime(*t),
                           dateOnly ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

QString rowLine(const QLocale &locale, const AttendanceReportRow &row, bool shifts)
{
    const struct tm *in = row.checkIn();
    const struct tm *out = row.checkOut();
    // A generated row with both times counts as an absence day: its times show as dates only and
    // its attendance hours cell stays empty.
    const bool absenceDay = row.IsGenerated && in && out;
    QString line = timeCell(locale, in, absenceDay) + QLatin1Char(',') + timeCell(locale, out, absenceDay)
        + QLatin1Char(',') + csvStoredCell(row.ExceptionName);
    // The shift and break cells exist only under the shift setting, as in the header; break hours
    // are written only for a positive shift ID.
    if (shifts) {
        line += QLatin1Char(',') + csvStoredCell(row.ShiftName) + QLatin1Char(',')
            + (row.ShiftID > 0 ? twoDecimals(row.BreakHours) : QString());
    }
    line += QLatin1Char(',') + (absenceDay ? QString() : hundredthsText(row.AttendanceHours));
    // Exception paid hours are written only for a row without a shift name, and the coefficient
    // only when there is an exception name.
    line += QLatin1Char(',') + (row.ShiftName.empty() ? hundredthsText(row.ExceptionPaidHours) : QString());
    line += QLatin1Char(',') + (row.ExceptionName.empty() ? QString() : twoDecimals(row.Coefficient));
    line += QLatin1Char(',') + hundredthsText(row.PaidHours);
    // The trailing comma matches the comma the header puts after Note.
    line += QLatin1Char(',') + attendanceStatusNote(attendanceStatusCode(row)) + QLatin1Char(',');
    return line;
}

} // namespace

QString attendanceStatusNote(int statusCode)
{
    // Codes 3, 2 and 1 get their own notes; any other code, including 0, reads Normal.
    switch (statusCode) {
    case 3:
        return tr("Invalid");
    case 2:
        return tr("Not assigned");
    case 1:
        return tr("Edited by administrator");
    default:
        return tr("Normal");
    }
}

void writeAttendanceCsv(QStringList *list, QTextStream &data, const std::vector<AttendanceReport> &reports)
{
    // Read once so that the header and every row line agree on whether the shift columns appear.
    const bool shifts = usingShiftSetting();
    const QLocale locale = reportLocale();
    QString header = tr("Date/Time In,Date/Time Out,Exception,");
    if (shifts)
        header += tr("Shift,Break Hours,");
    header += tr("Attendance Hours,Exception Paid Hours,Coefficient,Paid Hours,Note,");
    writeCsvLine(list, data, header);

    EventPump pump;
    for (const AttendanceReport &report : reports) {
        // The department line is written even for a report with no rows; such a report gets no
        // employee, row or total lines.
        if (!report.DeptName.empty())
            writeCsvLine(list, data, csvDepartmentLine(report.DeptName));
        if (report.Rows.empty())
            continue;
        writeCsvLine(list, data, csvEmployeeLine(report.EmployeeName, report.EmployeeID));

        float attendance = 0;
        float paid = 0;
        for (const AttendanceReportRow &row : report.Rows) {
            writeCsvLine(list, data, rowLine(locale, row, shifts));
            // The sums add the values parsed back from the same text the row writes, so each total
            // matches the written cells rather than the unformatted hours.
            attendance += hundredthsText(row.AttendanceHours).toFloat();
            paid += hundredthsText(row.PaidHours).toFloat();
            pump.processEvents();
        }
        // The first part ends in a tab and a newline, so this one call puts the two totals on two
        // lines.
        writeCsvLine(list, data,
                  tr(" Total Attendance Hours: ") + twoDecimals(attendance) + tr(" hours,\t\n")
                      + tr(" Total Paid Hours: ") + twoDecimals(paid) + tr(" hours,\t"));
        pump.processEvents();
    }
}
