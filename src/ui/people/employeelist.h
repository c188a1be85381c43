#pragma once

#include <map>
#include <string>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "core/employee.h"
#include "core/eventtype.h"

class QKeyEvent;
class QMenu;
class QModelIndex;
class QResizeEvent;
class QStandardItem;
class QStandardItemModel;
class QSystemTrayIcon;

namespace Ui {
class EmployeeList;
}

// The employees page: every employee with dates, IN/OUT status, department
// and an Active box; Add and Edit through the employee editor, Delete, the
// Active toggle, and the two read-only views of one employee's schedule.
// Every text leaves through errorMessage for the main window's status bar;
// the changes are announced for the stations.
class EmployeeList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 7;
    enum Column { IdColumn, NameColumn, BirthColumn, StartColumn, StatusColumn, DepartmentColumn, ActiveColumn };

    // mainWindow is disabled during deletes and views; statusMap is the main
    // window's map from employee ID to last event type. None is owned; any
    // may be null.
    EmployeeList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu,
                 std::map<std::string, int> *statusMap);
    ~EmployeeList() override;

    // Refills the table (each time the window shows the page).
    void updateEmployeeList();
    // Refills the status map from the data layer; failures reach the caller.
    void reloadEmployeeStatus();
    // Brings the employee's Status cell up to date from the map; fills the
    // table when there is none yet. Failures reach the caller.
    void updateStatusCell(const std::string &employeeId);
    // The window's Delete key.
    void deleteSelectedEmployees();
    // The shift view button follows the UsingShift setting.
    void applyUsingShiftSetting();

    // The shown table, readable without the view.
    QStandardItemModel *employeeModel() const { return model; }

signals:
    void errorMessage(QString text, bool isError);
    void addedEmployee(std::string employeeId);
    void editedEmployee(std::string employeeId);
    void deletedEmployee(QStringList employeeIds);
    void processing(bool busy);
    void deletedEvent(std::string employeeId, VKR_EVENT_TYPE state);

public slots:
    void slotProcessSucessAddEmployeee(const Employee &employee);

private slots:
    void slotOpenAddEmployeeDialog();
    void slotOpenEditEmployeeDialog();
    void slotDeleteEmployee();
    void slotOpenEditEmployeeDialog(const QModelIndex &index);
    void slotActiveEmployee(QStandardItem *item);
    void on_btViewAssignment_clicked();
    void on_btViewExceptionAssignment_clicked();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Table (employeelist.cpp).
    void fillModel();
    QString statusText(const std::string &employeeId) const;
    // True when the status map holds IN for the employee; never asks the
    // data layer and never adds an entry.
    bool mapShowsIn(const std::string &employeeId) const;
    void adjustLayout();

    // Actions (employeelist_actions.cpp).
    QStringList selectedEmployeeIds() const;
    // Appends id to deleted once the row the page showed is gone.
    void deleteEmployee(const QString &id, QStringList &deleted);
    void showChangedMeanwhile();
    // The record of the one selected row for a view; throws the reason
    // when there is none or it is disabled.
    Employee employeeToView() const;

    Ui::EmployeeList *m_ui;
    int columnCount = 0;
    QStandardItemModel *model = nullptr;
    std::vector<Employee> employees;
    QWidget *mainWindow;
    QSystemTrayIcon *trayIcon;
    QMenu *trayMenu;
    std::map<std::string, int> *employeeStatusMap;
};
