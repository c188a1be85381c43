#pragma once

#include <functional>
#include <vector>

#include <QDateTime>
#include <QWidget>

#include "core/department.h"
#include "core/employee.h"

class QMenu;
class QModelIndex;
class QResizeEvent;
class QStandardItemModel;
class QSystemTrayIcon;

namespace Ui {
class ReportConfiguration;
}

// The clock the reports page takes "now" from; tests replace it. An empty
// function puts the system clock back.
QDateTime reportClockNow();
void setReportClock(std::function<QDateTime()> clock);

// The reports page: the report kind, the employees (all, a department or a
// checked selection) and the period; Show checks them and runs the preview
// modally. The main window refreshes it on every showing of its frame
// (updateDepartmentList, resetConfiguration, updateEmployeeList).
class ReportConfiguration : public QWidget
{
    Q_OBJECT

public:
    // mainWindow (the main window, seen as a widget only: this layer lies
    // below it) is disabled and the tray menu taken off trayIcon while a
    // report runs; any of the three may be null.
    ReportConfiguration(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu);
    ~ReportConfiguration() override;

    void resetConfiguration();
    // Lets a failure of the department service pass to the caller.
    void updateDepartmentList();
    // Reports a failure of the employee service as errorMessage.
    void updateEmployeeList();
    void showReport();

    const std::vector<Employee> &employeeList() const { return employees; }
    const std::vector<Employee> &selectedEmployees() const { return selection; }
    int reportKind() const { return kind; }

signals:
    void clearMessage();
    void errorMessage(const QString &text, bool isError);

public slots:
    void slotShowReport();
    void slotSetEnabledDepartmentList(bool enabled);
    void slotProcessToggledSelectRadio(bool enabled);
    void slotSetEnabledGroupCustomReport(bool enabled);
    void slotUpdateSelectedEmployeeReport(const QModelIndex &index);
    void slotFilterSelectedEmployee(const QString &filter);
    void slotSetStartEndShowReportToDay(bool);
    void slotSetStartEndShowReportThisWeek(bool);
    void slotSetStartEndShowReportThisMonth(bool);
    void slotProcessStartDateReportChanged(int year, int month);
    void slotProcessEndDateReportChanged(int year, int month);
    void slotSetEnabledConfigurationReport(bool);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openReport();
    bool computeReportPeriod(QDateTime &from, QDateTime &to);
    // Monday of the week of end into start; end stays (it is now).
    void currentWeekRange(QDateTime &end, QDateTime &start);
    void buildEmployeeModel();
    // The ticked employees, painted: after every change of a box.
    void gatherSelection();
    void selectedKindFromButtons();

    Ui::ReportConfiguration *m_ui = nullptr;
    QStandardItemModel *employeeModel = nullptr;
    std::vector<Employee> employees;
    std::vector<Employee> selection;
    std::vector<Department> departments;
    QWidget *mainWindow = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayMenu = nullptr;
    int kind = 0;
};
