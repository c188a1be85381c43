/*
 * Writes the CSV tables of the schedule, default-shift, absence, late-comer or early-out, and
 * shift working-hour reports. Each writer hands writeEmployeeBlocksCsv four things: a header line,
 * the reports, a lambda that picks each report's rows, and a lambda that turns one row into a
 * comma-terminated line. The absence and incorrect-event writers also pass the summary label from
 * their kind's block scheme. Dates and times go through the report locale, except the absence
 * date. Names go through csvStoredCell.
 */
#include "ui/reports/tablereportcsv.h"

#include <QLocale>
#include <QTime>

#include "core/timehelpers.h"
#include "services/absencereport.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/schedulereport.h"
#include "services/shiftworkinghourreport.h"
#include "ui/reports/csvcell.h"
#include "ui/reports/employeeblockcsv.h"
#include "ui/reports/employeeblockscheme.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportcells.h"
#include "ui/reports/reportkind.h"

namespace {

using previewtext::tr;

// A 12-hour clock with seconds; with a QLocale, AP gives the locale's AM/PM text.
const QString timeFormat = QStringLiteral("hh:mm:ss AP");

QString timeOfDay(const QLocale &locale, const struct tm &t)
{
    // Only the hour, minute and second fields of the tm are read; its date fields play no part.
    return locale.toString(QTime(t.tm_hour, t.tm_min, t.tm_sec), timeFormat);
}

// The cells joined by commas, each followed by one.
QString cells(std::initializer_list<QString> texts)
{
    // For example, {"Mon", "Day"} gives "Mon,Day,", with the trailing comma kept; an empty list
    // gives an empty line.
    QString line;
    for (const QString &text : texts)
        line += text + QLatin1Char(',');
    return line;
}

// The full weekday name in the report locale.
const QString weekdayFormat = QStringLiteral("dddd");
// Month, day, four-digit year.
const QString dateFormat = QStringLiteral("MM/dd/yyyy");

} // namespace

void writeScheduleCsv(QStringList *list, QTextStream &data, const std::vector<ScheduleReport> &reports)
{
    const QLocale locale = reportLocale();
    writeEmployeeBlocksCsv(
        list, data, tr("Day Of Week,Date,Shift,Exception,Shift Start,Shift End"), reports,
        [](const ScheduleReport &report) -> const auto & { return report.Rows; },
        [&locale](const ScheduleRow &row) {
            // The tm date becomes a QDateTime so the locale can give its weekday and date.
            const QDateTime day = tmToQDateTime(row.Date);
            // The six cells follow the order of the header names above.
            return cells({locale.toString(day, weekdayFormat), locale.toString(day, dateFormat),
                          csvStoredCell(row.ShiftName), csvStoredCell(row.ExceptionName),
                          timeOfDay(locale, row.StartShift), timeOfDay(locale, row.EndShift)});
        });
}

void writeDefaultShiftCsv(QStringList *list, QTextStream &data, const std::vector<DefaultShiftReport> &reports)
{
    const QLocale locale = reportLocale();
    writeEmployeeBlocksCsv(
        list, data, tr("Day Of Week,Shift,Shift Start,Shift End,"), reports,
        [](const DefaultShiftReport &report) -> const auto & { return report.Shifts; },
        [&locale](const EmployeeShift &row) {
            // There is no date here: the weekday comes from the row's day number through
            // weekdayName.
            return cells({weekdayName(row.DayOfWeek), csvStoredCell(row.ShiftName), timeOfDay(locale, row.StartShift),
                          timeOfDay(locale, row.EndShift)});
        });
}

void writeAbsenceCsv(QStringList *list, QTextStream &data, const std::vector<AbsenceReport> &reports)
{
    const QLocale locale = reportLocale();
    writeEmployeeBlocksCsv(
        list, data, tr("Day Of Week,Date,Shift,Exception,"), reports,
        [](const AbsenceReport &report) -> const auto & { return report.Rows; },
        [&locale](const ScheduleRow &row) {
            const QDateTime day = tmToQDateTime(row.Date);
            // The date goes through QDateTime::toString, not the report locale, so it does not
            // follow the locale the other cells use.
            return cells({locale.toString(day, weekdayFormat), day.toString(dateFormat), csvStoredCell(row.ShiftName),
                          csvStoredCell(row.ExceptionName)});
        },
        employeeBlockScheme(REPORT_ABSENCE).summaryLabel);
}

void writeIncorrectEventCsv(QStringList *list, QTextStream &data, const std::vector<IncorrectEventReport> &reports,
                            bool earlyOut)
{
    const QLocale locale = reportLocale();
    writeEmployeeBlocksCsv(
        list, data,
        earlyOut ? tr("Day Of Week,Date,Shift End,Check Out,Shift,") : tr("Day Of Week,Date,Shift Start,Check In,Shift,"),
        reports, [](const IncorrectEventReport &report) -> const auto & { return report.Events; },
        [&locale, earlyOut](const MatchedEvent &event) {
            const QDateTime time = tmToQDateTime(event.EventTime);
            // The third cell is the shift's end for early outs and its start for late comers. The
            // fourth is the event's own clock time.
            return cells({locale.toString(time, weekdayFormat), locale.toString(time, dateFormat),
                          timeOfDay(locale, earlyOut ? event.EndShift : event.StartShift),
                          locale.toString(time, timeFormat), csvStoredCell(event.ShiftName)});
        },
        employeeBlockScheme(earlyOut ? REPORT_EARLY_OUT : REPORT_LATE_COMER).summaryLabel);
}

void writeShiftWorkingHourCsv(QStringList *list, QTextStream &data,
                              const std::vector<ShiftWorkingHourReport> &reports)
{
    // No locale is read: the cells are a name and a number.
    writeEmployeeBlocksCsv(
        list, data, tr("Shift,Working Hours,"), reports,
        [](const ShiftWorkingHourReport &report) -> const auto & { return report.HoursByShift; },
        [](const std::pair<const std::string, double> &entry) {
            // The hours become text through hundredthsText.
            return cells({csvStoredCell(entry.first), hundredthsText(entry.second)});
        });
}
