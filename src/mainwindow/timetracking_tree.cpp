// PLACEHOLDER until the employee tree and the check-in views land: the tree
// is always rebuilt whole instead of patched row by row, and the refresh
// returns to the minimal iris view. Their owner replaces this file in place.
#include "mainwindow/timetracking.h"

#include <exception>
#include <vector>

#include <QStandardItemModel>

#include "core/metatypes.h"
#include "services/datainterfaces.h"
#include "services/idepartmentdb.h"
#include "services/iemployeedb.h"
#include "ui/events/eventwidget.h"
#include "ui/people/employeelist.h"

#include "ui_timetracking.h"

namespace {

QStandardItem *createEmployeeItem(const Employee &employee, const EmployeeStatusMap &statusMap)
{
    const auto status = statusMap.find(employee.EmployeeID);
    const char *icon = !employee.IsActive                                   ? "disable.png"
                       : status != statusMap.end() && status->second == 0 ? "online-user-icon.png"
                                                                            : "offline-user-icon.png";
    auto *item = new QStandardItem(QIcon(QStringLiteral(":/timetracking/Resources/icon/") + QLatin1String(icon)),
                                   QString::fromStdString(employee.FirstName + " " + employee.LastName + " ("
                                                          + employee.EmployeeID + ")"));
    item->setData(QVariant::fromValue(employee), Qt::UserRole);
    item->setEditable(false);
    return item;
}

QStandardItem *createGroupItem(const QString &text, const Department &department)
{
    auto *group = new QStandardItem(text);
    group->setData(QVariant::fromValue(department), Qt::UserRole);
    return group;
}

} // namespace

void timetracking::rebuildEmployeeTreeModel()
{
    delete employeeTreeModel;
    departmentGroupCount = 0;
    employeeTreeModel = new QStandardItemModel(this);
    int employees = 0;
    employeeDB->countEmployees(&employees);
    if (employees < 1)
        return;
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    employeeStatusMap.clear();
    employeeDB->getLastEventTypes(&employeeStatusMap);
    const auto appendGroup = [this](const QString &name, const Department &department, int deptId) {
        std::vector<Employee> members;
        employeeDB->getEmployees(deptId, &members);
        QString text = name;
        if (!members.empty())
            text += tr(" (") + QString::number(members.size()) + tr(")");
        QStandardItem *group = createGroupItem(text, department);
        for (const Employee &employee : members)
            group->appendRow(createEmployeeItem(employee, employeeStatusMap));
        employeeTreeModel->appendRow(group);
        ++departmentGroupCount;
        return members.size();
    };
    if (departments.empty()) {
        std::vector<Employee> all;
        employeeDB->getEmployees(-1, &all);
        for (const Employee &employee : all)
            employeeTreeModel->appendRow(createEmployeeItem(employee, employeeStatusMap));
        employeeTreeModel->sort(0, Qt::AscendingOrder);
        return;
    }
    for (const Department &department : departments)
        appendGroup(QString::fromStdString(department.DeptName), department, department.ID);
    employeeTreeModel->sort(0, Qt::AscendingOrder);
    std::vector<Employee> others;
    employeeDB->getEmployees(0, &others);
    if (!others.empty()) {
        Department other;
        other.ID = 0;
        other.DeptName = "Others";
        QStandardItem *group =
            createGroupItem(tr("Others (") + QString::number(others.size()) + tr(")"), other);
        for (const Employee &employee : others)
            group->appendRow(createEmployeeItem(employee, employeeStatusMap));
        employeeTreeModel->appendRow(group);
        ++departmentGroupCount;
    }
}

void timetracking::attachEmployeeTree()
{
    updateTreeHeader();
    m_ui->tvwEmployee->setModel(employeeTreeModel);
    m_ui->tvwEmployee->expandAll();
    m_ui->tvwEmployee->setColumnWidth(0, 180);
}

void timetracking::updateTreeHeader()
{
    if (!employeeTreeModel)
        return;
    int employees = 0;
    employeeDB->countEmployees(&employees);
    const QString text = employees > 0 ? tr("Employees (") + QString::number(employees) + tr(")") : tr("Employees");
    employeeTreeModel->setHorizontalHeaderItem(
        0, new QStandardItem(QIcon(QStringLiteral(":/timetracking/Resources/icon/Employee.png")), text));
}

void timetracking::updateNoEmployeeStatus(int employeeCount)
{
    if (employeeCount > 0 && mainStatusCode == VKR_NO_EMPLOYEE)
        mainStatusCode = VKR_OK;
    else if (employeeCount < 1 && mainStatusCode == VKR_OK)
        mainStatusCode = VKR_NO_EMPLOYEE;
}

void timetracking::slotUpdateEmployeeTreeView(const Employee &employee, int action)
{
    try {
        if (action == 2) {
            employeeStatusMap.erase(employee.EmployeeID);
        } else {
            int type = 1;
            employeeDB->getLastEventType(employee.EmployeeID, &type);
            employeeStatusMap[employee.EmployeeID] = type;
            if (m_ui->frameEmployeeManagement->isVisible() && employeeList) {
                employeeList->updateStatusCell(employee.EmployeeID);
                return;
            }
            if (m_ui->frameAttendanceEventManagement->isVisible() && eventWidget)
                eventWidget->refreshEventsOfEmployee(QString::fromStdString(employee.EmployeeID));
        }
        updateNoEmployeeStatus(int(employeeStatusMap.size()));
        rebuildEmployeeTreeModel();
        attachEmployeeTree();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotUpdateDepartmentTreeView(const Department &department, int depAction)
{
    (void)department;
    (void)depAction;
    try {
        rebuildEmployeeTreeModel();
        attachEmployeeTree();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotSetProcessingStatus(bool busy)
{
    processing = busy;
}

void timetracking::slotRefreshGUI()
{
    try {
        int employees = 0;
        employeeDB->countEmployees(&employees);
        updateNoEmployeeStatus(employees);
        rebuildEmployeeTreeModel();
        attachEmployeeTree();
        if (!adminLoggedIn) {
            slotClearStatusBarMessage();
            refreshMainStatus();
            slotSetNumberOfBulletinForAll();
            if (mainStatusCode == 0)
                showIrisCheckInView();
        }
        if (m_ui->frameAttendanceEventManagement->isVisible())
            slotShowFrameEventManagement();
        nameListDeptId = -2;
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}
