// PLACEHOLDER until the employees page lands (see the header).
#include "ui/people/employeelist.h"

#include <QLabel>
#include <QVBoxLayout>

#include "services/datainterfaces.h"
#include "services/iemployeedb.h"

EmployeeList::EmployeeList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu,
                           std::map<std::string, int> *statusMap)
    : QWidget(parent)
    , statusMap(statusMap)
{
    (void)mainWindow;
    (void)trayIcon;
    (void)trayMenu;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Employees"), this));
}

EmployeeList::~EmployeeList() = default;

void EmployeeList::reloadEmployeeStatus()
{
    if (!statusMap)
        return;
    statusMap->clear();
    employeeDB->getLastEventTypes(statusMap);
}

void EmployeeList::updateEmployeeList() {}

void EmployeeList::updateStatusCell(const std::string &employeeId)
{
    (void)employeeId;
}

void EmployeeList::applyUsingShiftSetting() {}

void EmployeeList::deleteSelectedEmployees() {}
