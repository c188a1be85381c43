/*
 * Turns the rows of the report tables into cell values, with one function per table and a switch
 * over its columns. A column outside a table's range gives an empty string. Times, and most dates,
 * go through reportLocale. Some date cells instead use QDate::toString with the fixed plainDate
 * format. Fixed texts are translated in the model's context.
 */
#include "ui/reports/reportcells.h"

#include <iterator>

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>

#include "core/employeeshift.h"
#include "core/employeestatus.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "services/attendancereportrow.h"
#include "services/matchedevent.h"
#include "services/schedulerow.h"
#include "ui/reports/reportkind.h"

namespace {

// Fixed month/day/year order; some cells format with it directly, others through the report
// locale.
const QString plainDate = QStringLiteral("MM/dd/yyyy");
const QString timeFormat = QStringLiteral("hh:mm:ss AP");

QString trModel(const char *text)
{
    return QCoreApplication::translate("CustomModel", text);
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

QString localeTime(const struct tm &t)
{
    return reportLocale().toString(QTime(t.tm_hour, t.tm_min, t.tm_sec), timeFormat);
}

QString localeDate(const struct tm &t, const QString &format)
{
    return reportLocale().toString(dateOf(t), format);
}

} // namespace

// The first matching case wins. 3 comes from a check-in to check-out span over 86400 seconds or an
// invalid row, 2 from a shift name without a positive ShiftID while shifts are in use, 1 from an
// edited row, and 0 otherwise. Example: an invalid row that was edited gives 3. The span is 0 when
// either time is missing.
int attendanceStatusCode(const AttendanceReportRow &row)
{
    const struct tm *in = row.checkIn();
    const struct tm *out = row.checkOut();
    const int span = (in && out) ? tmDiffSecs(*out, *in) : 0;
    if (span > 86400 || !row.IsValid)
        return 3;
    if (usingShiftSetting() && row.ShiftID <= 0 && !row.ShiftName.empty())
        return 2;
    if (row.IsEdited)
        return 1;
    return 0;
}

QString statusText(int eventType)
{
    // Any nonzero event type reads as "Out".
    return eventType != 0 ? trModel("Out") : trModel("In");
}

QString weekdayName(int dayOfWeek)
{
    // Index 0 holds Monday, so day 1 maps to Monday and day 7 to Sunday; any other day gives an
    // empty text.
    static const char *const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return trModel(names[dayOfWeek - 1]);
}

QVariant statusCell(const EmployeeStatus &status, int row, int column)
{
    const struct tm &t = status.EventTime;
    switch (column) {
    case 0:
        // Rows are shown numbered from 1.
        return QString::number(row + 1);
    case 1:
        return fromUtf8(status.EmployeeID);
    case 2:
        return fromUtf8(status.FirstName) + QLatin1Char(' ') + fromUtf8(status.LastName);
    case 3:
        return statusText(status.EventType);
    case 4:
        // An employee without events carries an all-zero time.
        if (t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0)
            return QStringLiteral("-");
        return reportLocale().toString(tmToQDateTime(t), QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    default:
        return QString();
    }
}

QVariant attendanceCell(const AttendanceReportRow &row, int column)
{
    const struct tm *in = row.checkIn();
    const struct tm *out = row.checkOut();
    const QString dash = QStringLiteral("-");
    switch (column) {
    case 0:
        // The check-in date and time carry a leading space; the check-out cells do not.
        return in ? QLatin1Char(' ') + tmToQDateTime(*in).toString(plainDate) : dash;
    case 1:
        // A generated row with a check-out leaves the check-in time as a null value, not the dash,
        // while its date still shows.
        if (row.IsGenerated && out)
            return QVariant();
        return in ? QLatin1Char(' ') + localeTime(*in) : dash;
    case 2:
        return out ? tmToQDateTime(*out).toString(plainDate) : dash;
    case 3:
        if (row.IsGenerated && in)
            return QVariant();
        return out ? localeTime(*out) : dash;
    case 4:
        return fromUtf8(row.ExceptionName);
    case 5:
        return fromUtf8(row.ShiftName);
    case 6:
        // Break hours show with two decimals, and only for a row with a positive ShiftID.
        return row.ShiftID > 0 ? QString::number(row.BreakHours, 'f', 2) : QString();
    case 7:
        // A generated row with both times leaves attendance hours empty.
        return (row.IsGenerated && in && out) ? QString() : hundredthsText(row.AttendanceHours);
    case 8:
        return row.ShiftName.empty() ? hundredthsText(row.ExceptionPaidHours) : QString();
    case 9:
        return row.ExceptionName.empty() ? QString() : QString::number(row.Coefficient, 'f', 2);
    case 10:
        return hundredthsText(row.PaidHours);
    case 11:
        // The status code goes out as a number, not as text.
        return attendanceStatusCode(row);
    case 12:
        return QString::number(row.ShiftID);
    default:
        return QString();
    }
}

QVariant scheduleCell(const ScheduleRow &row, int column)
{
    switch (column) {
    case 0:
        return localeDate(row.Date, QStringLiteral("dddd"));
    case 1:
        // This date uses the fixed format directly, whereas absenceCell formats the same kind of
        // date through the report locale.
        return dateOf(row.Date).toString(plainDate);
    case 2:
        return fromUtf8(row.ShiftName);
    case 3:
        return fromUtf8(row.ExceptionName);
    case 4:
        return localeTime(row.StartShift);
    case 5:
        return localeTime(row.EndShift);
    default:
        return QString();
    }
}

QVariant defaultShiftCell(const EmployeeShift &row, int column)
{
    switch (column) {
    case 0:
        return weekdayName(row.DayOfWeek);
    case 1:
        return fromUtf8(row.ShiftName);
    case 2:
        return localeTime(row.StartShift);
    case 3:
        return localeTime(row.EndShift);
    default:
        return QString();
    }
}

QVariant absenceCell(const ScheduleRow &row, int column)
{
    switch (column) {
    case 0:
        return localeDate(row.Date, QStringLiteral("dddd"));
    case 1:
        return localeDate(row.Date, plainDate);
    case 2:
        return fromUtf8(row.ShiftName);
    case 3:
        return fromUtf8(row.ExceptionName);
    default:
        return QString();
    }
}

QVariant incorrectEventCell(const MatchedEvent &event, int column, bool earlyOut)
{
    switch (column) {
    case 0:
        return localeDate(event.EventTime, QStringLiteral("dddd"));
    case 1:
        return localeDate(event.EventTime, plainDate);
    case 2:
        // The third column shows the shift's end for early-out rows, and its start otherwise.
        return localeTime(earlyOut ? event.EndShift : event.StartShift);
    case 3:
        return localeTime(event.EventTime);
    case 4:
        return fromUtf8(event.ShiftName);
    default:
        return QString();
    }
}

QVariant shiftHoursCell(const std::map<std::string, double> &hoursByShift, int row, int column)
{
    // A row outside the map gives an empty text, before std::next could step past the end.
    if (row < 0 || row >= int(hoursByShift.size()))
        return QString();
    // std::next walks the map in key order, so row i is the i-th shift name in std::string order,
    // at a cost linear in row. Any column other than 0 gives the hours. Example: {"Day": 8.5,
    // "Night": 4} with row 1 and column 1 gives hundredthsText(4).
    const auto entry = std::next(hoursByShift.begin(), row);
    return column == 0 ? fromUtf8(entry->first) : hundredthsText(entry->second);
}
