/*
 * Implements the report table model. A constructor or factory fixes the kind, headersOfKind
 * supplies the headers, and rowCount and data dispatch on the kind to the matching stored report.
 * Kinds 1 and 2 can read a report the caller owns through a pointer instead of a copy;
 * attendance() and workingHours() prefer the pointer when it is set. Setters replace the headers
 * and the report between beginResetModel and endResetModel. Kind 0 fetches its rows through
 * reportHelper during construction.
 */
#include "ui/reports/custommodel.h"

#include <exception>

#include <QCursor>
#include <QPixmap>

#include "core/shift.h"
#include "services/datainterfaces.h"
#include "ui/common/scopeguards.h"
#include "ui/reports/reportcells.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/statussort.h"

namespace {

// Each source text is translated in the model's context, keeping the given order.
QStringList translated(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << CustomModel::tr(text);
    return list;
}

} // namespace

CustomModel::CustomModel(QObject *parent, int sortChoice, int kind, const AttendanceReport *attendance,
                         const std::vector<WorkingHourReport> *workingHours)
    : QAbstractTableModel(parent)
    , kind(kind)
    // The default constructor of this report reads the shifts from the
    // database; the model of any other kind must not need the database.
    , shiftWorkingHourReport(std::vector<Shift>{})
{
    // A model that got only part of its data shows what it has; the preview
    // then opens an empty report rather than failing.
    try {
        // Any kind other than 0 and 1 gets the kind-2 headers here; kinds 3 to 8 replace them
        // through their setter.
        if (kind == REPORT_EMPLOYEE_STATUS) {
            headers = headersOfKind(kind);
            fetchStatusRows(sortChoice);
        } else if (kind == REPORT_EMPLOYEE_ATTENDANCE) {
            headers = headersOfKind(kind);
            if (attendance)
                attendanceReport = *attendance;
        } else {
            headers = headersOfKind(REPORT_EMPLOYEE_WORKING_HOUR);
            if (workingHours)
                workingHourReports = *workingHours;
        }
    } catch (const std::exception &e) {
        // Only the message is kept; the model remains usable with whatever was filled before the
        // throw.
        m_fetchError = QString::fromUtf8(e.what());
    }
}

// Sets only the kind and its headers; the factories then point the model at a caller's report
// where needed.
CustomModel::CustomModel(QObject *parent, int kind)
    : QAbstractTableModel(parent)
    , kind(kind)
    , shiftWorkingHourReport(std::vector<Shift>{})
{
    headers = headersOfKind(kind);
}

CustomModel *CustomModel::createEmpty(QObject *parent, int kind)
{
    return new CustomModel(parent, kind);
}

CustomModel *CustomModel::overAttendanceReport(QObject *parent, const AttendanceReport &report)
{
    auto *created = new CustomModel(parent, REPORT_EMPLOYEE_ATTENDANCE);
    // Set after construction, so attendance() returns the caller's report instead of the empty
    // copy.
    created->attendanceSource = &report;
    return created;
}

void CustomModel::showAttendanceReport(const AttendanceReport &report)
{
    // The pointer changes inside the reset, so attached views reload all rows from the new report.
    beginResetModel();
    attendanceSource = &report;
    endResetModel();
}

CustomModel *CustomModel::overWorkingHourReports(QObject *parent, const std::vector<WorkingHourReport> &reports)
{
    auto *created = new CustomModel(parent, REPORT_EMPLOYEE_WORKING_HOUR);
    created->workingHourSource = &reports;
    return created;
}

// columnCount returns the size of these lists, so data serves only the listed columns. Any kind
// not listed, including the working-hour kind, gets the last list.
QStringList CustomModel::headersOfKind(int kind)
{
    switch (kind) {
    case REPORT_EMPLOYEE_STATUS:
        return translated({"Index", "ID", "Full Name", "Status", "Date/Time"});
    case REPORT_EMPLOYEE_ATTENDANCE:
        return translated({"Date", "Time", "Date", "Time", "Exception", "Shift", "Break", "Attendance",
                           "Exception Hrs", "Coefficient", "Paid", "Event Type", "Shift ID"});
    case REPORT_EMPLOYEE_SCHEDULE:
        return translated({"Day Of Week", "Date", "Shift", "Exception", "Shift Start", "Shift End"});
    case REPORT_DEFAULT_SHIFT:
        return translated({"Day Of Week", "Shift", "Shift Start", "Shift End"});
    case REPORT_ABSENCE:
        return translated({"Day Of Week", "Date", "Shift", "Exception"});
    case REPORT_LATE_COMER:
        return translated({"Day Of Week", "Date", "Shift Start", "Check In", "Shift"});
    case REPORT_EARLY_OUT:
        return translated({"Day Of Week", "Date", "Shift End", "Check Out", "Shift"});
    case REPORT_SHIFT_WORKING_HOUR:
        return translated({"Shift", "Working Hours"});
    default:
        return translated({"Employee", "Working Hours", "Exception Hours", "Total Paid Hours", "Department Name"});
    }
}

void CustomModel::fetchStatusRows(int sortChoice)
{
    const int allDepartments = -1;
    // The rows land in statusRows; a negative sort choice keeps the fetched order.
    reportHelper->getEmployeeStatusReport(allDepartments, &statusRows);
    if (sortChoice < 0)
        return;
    // The splash and wait-cursor guards live until the function returns, covering the sort.
    SplashGuard splash(nullptr, QPixmap());
    OverrideCursorGuard cursor(QCursor(Qt::WaitCursor));
    sortStatusRows(statusRows, sortChoice);
}

void CustomModel::setScheduleReport(const ScheduleReport &report)
{
    beginResetModel();
    headers = headersOfKind(REPORT_EMPLOYEE_SCHEDULE);
    scheduleReport = report;
    endResetModel();
}

void CustomModel::setDefaultShiftReport(const DefaultShiftReport &report)
{
    beginResetModel();
    headers = headersOfKind(REPORT_DEFAULT_SHIFT);
    defaultShiftReport = report;
    endResetModel();
}

void CustomModel::setAbsenceReport(const AbsenceReport &report)
{
    beginResetModel();
    headers = headersOfKind(REPORT_ABSENCE);
    absenceReport = report;
    endResetModel();
}

void CustomModel::setIncorrectEventReport(const IncorrectEventReport &report)
{
    beginResetModel();
    // Early-out headers go only to an early-out model; any other kind gets the late-comer headers.
    headers = headersOfKind(kind == REPORT_EARLY_OUT ? REPORT_EARLY_OUT : REPORT_LATE_COMER);
    incorrectEventReport = report;
    endResetModel();
}

void CustomModel::setShiftWorkingHourReport(const ShiftWorkingHourReport &report)
{
    beginResetModel();
    headers = headersOfKind(REPORT_SHIFT_WORKING_HOUR);
    shiftWorkingHourReport = report;
    endResetModel();
}

int CustomModel::rowCount(const QModelIndex &) const
{
    // Kind 0 and any unlisted kind count the status rows.
    switch (kind) {
    case REPORT_EMPLOYEE_ATTENDANCE:
        return int(attendance().Rows.size());
    case REPORT_EMPLOYEE_WORKING_HOUR:
        return int(workingHours().size());
    case REPORT_EMPLOYEE_SCHEDULE:
        return int(scheduleReport.Rows.size());
    case REPORT_DEFAULT_SHIFT:
        return int(defaultShiftReport.Shifts.size());
    case REPORT_ABSENCE:
        return int(absenceReport.Rows.size());
    case REPORT_LATE_COMER:
    case REPORT_EARLY_OUT:
        return int(incorrectEventReport.Events.size());
    case REPORT_SHIFT_WORKING_HOUR:
        return int(shiftWorkingHourReport.HoursByShift.size());
    default:
        return int(statusRows.size());
    }
}

int CustomModel::columnCount(const QModelIndex &) const
{
    return int(headers.size());
}

QVariant CustomModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display-role headers within the list come from it; everything else goes to
    // the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
        return headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant CustomModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    // Bounds are checked against the counts of the current kind, so the vectors below are indexed
    // only in range.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QVariant();
    switch (kind) {
    case REPORT_EMPLOYEE_ATTENDANCE:
        return attendanceCell(attendance().Rows[row], column);
    case REPORT_EMPLOYEE_WORKING_HOUR:
        // A working-hour model gives no cell texts here, only its row count.
        return QVariant();
    case REPORT_EMPLOYEE_SCHEDULE:
        return scheduleCell(scheduleReport.Rows[row], column);
    case REPORT_DEFAULT_SHIFT:
        return defaultShiftCell(defaultShiftReport.Shifts[row], column);
    case REPORT_ABSENCE:
        return absenceCell(absenceReport.Rows[row], column);
    case REPORT_LATE_COMER:
    case REPORT_EARLY_OUT:
        return incorrectEventCell(incorrectEventReport.Events[row], column, kind == REPORT_EARLY_OUT);
    case REPORT_SHIFT_WORKING_HOUR:
        return shiftHoursCell(shiftWorkingHourReport.HoursByShift, row, column);
    default:
        // The status cells also receive the row index.
        return statusCell(statusRows[row], row, column);
    }
}
