#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "core/employeestatus.h"
#include "services/absencereport.h"
#include "services/attendancereport.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/schedulereport.h"
#include "services/shiftworkinghourreport.h"
#include "services/workinghourreport.h"

// The table of one report group of one report kind: one employee's report,
// or for the status report (kind 0) every active employee. The screen, the
// printed pages and the CSV writers all read their headers and cell texts
// here. Filled by the constructor and a setter; a setter may fill it again
// (a reset for its views).
class CustomModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Kind 0 fetches the status rows of every active employee and, for a sort
    // choice of 0 or more, sorts them (sortStatusRows). Kind 1 copies
    // *attendance, kinds 2 to 8 copy *workingHours; kinds 3 to 8 then get
    // their headers and rows from a setter. A failing fetch leaves the model
    // with its headers and no rows; fetchError() tells why.
    CustomModel(QObject *parent, int sortChoice, int kind, const AttendanceReport *attendance,
                const std::vector<WorkingHourReport> *workingHours);

    // A model of the kind with its headers and no rows, fetching nothing.
    static CustomModel *createEmpty(QObject *parent, int kind);
    // A kind-1 model that reads report in place instead of copying it; the
    // report must outlive the model.
    static CustomModel *overAttendanceReport(QObject *parent, const AttendanceReport &report);
    // A kind-2 model over reports in place; they must outlive the model.
    static CustomModel *overWorkingHourReports(QObject *parent, const std::vector<WorkingHourReport> &reports);

    // Reads report in place from now on (a kind-1 model); the report must
    // outlive the model's use of it. Views of the model are reset.
    void showAttendanceReport(const AttendanceReport &report);

    // Each setter replaces the headers and the report and resets the views
    // of the model, so one model can show one block after another.
    void setScheduleReport(const ScheduleReport &report);
    void setDefaultShiftReport(const DefaultShiftReport &report);
    void setAbsenceReport(const AbsenceReport &report);
    void setIncorrectEventReport(const IncorrectEventReport &report);
    void setShiftWorkingHourReport(const ShiftWorkingHourReport &report);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Cells outside the counts are null.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int reportKind() const { return kind; }
    const std::vector<EmployeeStatus> &statusRowList() const { return statusRows; }
    // The text of the failure the constructor dropped, or empty.
    QString fetchError() const { return m_fetchError; }

    // The headers of a kind, in column order.
    static QStringList headersOfKind(int kind);

private:
    CustomModel(QObject *parent, int kind);
    void fetchStatusRows(int sortChoice);
    const AttendanceReport &attendance() const
    {
        return attendanceSource ? *attendanceSource : attendanceReport;
    }

    const std::vector<WorkingHourReport> &workingHours() const
    {
        return workingHourSource ? *workingHourSource : workingHourReports;
    }

    QStringList headers;
    int kind = 0;
    std::vector<EmployeeStatus> statusRows;
    std::vector<WorkingHourReport> workingHourReports;
    const std::vector<WorkingHourReport> *workingHourSource = nullptr;
    AttendanceReport attendanceReport;
    const AttendanceReport *attendanceSource = nullptr;
    ScheduleReport scheduleReport;
    DefaultShiftReport defaultShiftReport;
    AbsenceReport absenceReport;
    IncorrectEventReport incorrectEventReport;
    ShiftWorkingHourReport shiftWorkingHourReport;

    QString m_fetchError;
};
