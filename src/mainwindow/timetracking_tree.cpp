// The employee tree: employees grouped by department with their in/out
// state, rebuilt after wholesale changes and patched row by row otherwise,
// and the window's general refresh.
#include "mainwindow/timetracking.h"

#include <exception>
#include <memory>
#include <vector>

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QStandardItemModel>

#include "core/metatypes.h"
#include "services/datainterfaces.h"
#include "ui/common/scopeguards.h"
#include "ui/events/eventwidget.h"
#include "ui/people/employeelist.h"

#include "ui_timetracking.h"

namespace {

// Resource prefix that treeIcon joins to each icon file name.
const char *const iconFolder = ":/timetracking/Resources/icon/";

QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.c_str());
}

// The Department is stored under Qt::UserRole; findDepartmentItem, removeDepartmentItem and the
// group label refresh read it back from there.
QStandardItem *createGroupItem(const QString &text, const Department &department)
{
    auto *group = new QStandardItem(text);
    group->setData(QVariant::fromValue(department), Qt::UserRole);
    return group;
}

// ID 0 matches the getEmployees(0, …) query that fills this group. removeEmployeeItem relies on it
// to drop this group, and only this one, once it is empty.
Department othersDepartment()
{
    Department others;
    others.ID = 0;
    others.DeptName = "Others";
    return others;
}

// On a row that holds a Department rather than an Employee, value<Employee>() returns a default
// Employee, whose EmployeeID is empty.
Employee employeeOf(const QStandardItem *row)
{
    return row->data(Qt::UserRole).value<Employee>();
}

// On an employee row this yields a default Department with an empty DeptName, which
// findDepartmentItem treats as the sign of a flat tree.
Department departmentOf(const QStandardItem *row)
{
    return row->data(Qt::UserRole).value<Department>();
}

} // namespace

QStandardItem *timetracking::createEmployeeItem(const Employee &employee)
{
    const auto status = employeeStatusMap.find(employee.EmployeeID);
    // Inactive employees always get the disabled icon. Otherwise a last event type of 0 shows
    // online, and any other type, or no entry in the map, shows offline.
    const char *icon = !employee.IsActive                                           ? "disable.png"
                       : status != employeeStatusMap.end() && status->second == 0 ? "online-user-icon.png"
                                                                                    : "offline-user-icon.png";
    // Label form: "Ann Lee (E17)" for first name Ann, last name Lee and ID E17.
    auto *item = new QStandardItem(treeIcon(icon),
                                   utf8(employee.FirstName) + QLatin1Char(' ') + utf8(employee.LastName)
                                       + QStringLiteral(" (") + utf8(employee.EmployeeID) + QLatin1Char(')'));
    item->setData(QVariant::fromValue(employee), Qt::UserRole);
    item->setEditable(false);
    return item;
}

// Each icon file is loaded once and kept in treeIcons under its file name; later calls return the
// cached icon.
QIcon timetracking::treeIcon(const char *fileName)
{
    const QString name = QLatin1String(fileName);
    auto found = treeIcons.constFind(name);
    if (found == treeIcons.constEnd())
        found = treeIcons.insert(name, QIcon(QLatin1String(iconFolder) + name));
    return found.value();
}

void timetracking::rebuildEmployeeTreeModel()
{
    // The old model is kept so shareEmployeeTreeModel can swap it out; the count is reset because
    // the groups are counted again as the new model fills.
    QStandardItemModel *previous = employeeTreeModel;
    departmentGroupCount = 0;
    employeeTreeModel = new QStandardItemModel(this);
    // However the fill ends, nothing keeps showing the old model.
    const auto handOver = qScopeGuard([this, previous] { shareEmployeeTreeModel(previous); });
    fillEmployeeTreeModel();
}

// Every view and page that shows the tree gets the current model; the old
// one goes afterwards, later, as a rebuild may run inside one of its signals
// or its selection model's.
void timetracking::shareEmployeeTreeModel(QStandardItemModel *previous)
{
    // Nothing to swap when the same model is passed in, for example when no previous model existed
    // and none was made.
    if (previous == employeeTreeModel)
        return;
    // setModel gives the view a new selection model, so the old one's connections to this window
    // are cut first; otherwise its signals would keep reaching slotSelectionTreeViewChanged.
    if (QItemSelectionModel *old = m_ui->tvwEmployee->selectionModel())
        old->disconnect(this);
    m_ui->tvwEmployee->setModel(employeeTreeModel);
    connect(m_ui->tvwEmployee->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &timetracking::slotSelectionTreeViewChanged, Qt::UniqueConnection);
    if (eventWidget)
        eventWidget->setEmployeeModel(employeeTreeModel);
    if (previous)
        previous->deleteLater();
}

void timetracking::fillEmployeeTreeModel()
{
    // With no employees the fresh model stays empty, and departmentGroupCount stays 0.
    int employees = 0;
    employeeDB->countEmployees(&employees);
    if (employees < 1)
        return;
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    // Loaded before any row is built, because createEmployeeItem picks each row's icon from this
    // map.
    reloadEmployeeStatusMap();
    // Without departments the tree is flat: all employees (query -1) sit at the top level, and
    // departmentGroupCount stays 0, which the lookups and selectedTreeEmployee use to recognise
    // this layout.
    if (departments.empty()) {
        groupEmployees.clear();
        employeeDB->getEmployees(-1, &groupEmployees);
        processing = true;
        for (const Employee &employee : groupEmployees)
            employeeTreeModel->appendRow(createEmployeeItem(employee));
        processing = false;
        employeeTreeModel->sort(0, Qt::AscendingOrder);
        return;
    }
    for (const Department &department : departments)
        addDepartmentGroup(department);
    employeeTreeModel->sort(0, Qt::AscendingOrder);
    // Appended after the sort: "Others" is always last, in the data's order.
    groupEmployees.clear();
    // groupEmployees is the hand-off to addOthersGroup, which reads it and not the database, so
    // this query must come right before that call.
    employeeDB->getEmployees(0, &groupEmployees);
    addOthersGroup();
}

void timetracking::reloadEmployeeStatusMap()
{
    employeeStatusMap.clear();
    employeeDB->getLastEventTypes(&employeeStatusMap);
}

void timetracking::addDepartmentGroup(const Department &department)
{
    // groupEmployees is reused by every group; appendGroupOfEmployees reads it. The label is
    // "Sales (3)" with three members and a bare "Sales" with none.
    groupEmployees.clear();
    employeeDB->getEmployees(department.ID, &groupEmployees);
    QString text = utf8(department.DeptName);
    if (!groupEmployees.empty())
        text += tr(" (") + QString::number(groupEmployees.size()) + tr(")");
    appendGroupOfEmployees(text, department);
}

void timetracking::addOthersGroup()
{
    // An empty Others group is never added, even though empty department groups are.
    if (groupEmployees.empty())
        return;
    appendGroupOfEmployees(tr("Others (") + QString::number(groupEmployees.size()) + tr(")"), othersDepartment());
}

// A group row with a row for each of groupEmployees, in their order.
void timetracking::appendGroupOfEmployees(const QString &text, const Department &department)
{
    QStandardItem *group = createGroupItem(text, department);
    processing = true;
    for (const Employee &employee : groupEmployees)
        group->appendRow(createEmployeeItem(employee));
    employeeTreeModel->appendRow(group);
    // Counts every top-level group, Others included; a value of 0 means the tree is flat.
    ++departmentGroupCount;
    processing = false;
}

void timetracking::attachEmployeeTree()
{
    // The name box is emptied here and refilled later through the selection timer and the slots
    // that use it.
    m_ui->cbName->clear();
    updateTreeHeader();
    m_ui->tvwEmployee->setModel(employeeTreeModel);
    m_ui->tvwEmployee->expandAll();
    m_ui->tvwEmployee->setColumnWidth(0, 180);
    connect(m_ui->tvwEmployee->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &timetracking::slotSelectionTreeViewChanged, Qt::UniqueConnection);
    connect(m_ui->tvwEmployee, &QAbstractItemView::clicked, this, &timetracking::slotSelectionTreeView,
            Qt::UniqueConnection);
}

void timetracking::updateTreeHeader()
{
    // Without a model there is nowhere to set the header, so nothing happens.
    if (!employeeTreeModel)
        return;
    int employees = 0;
    employeeDB->countEmployees(&employees);
    // For example, 12 employees give "Employees (12)", and zero gives just "Employees".
    const QString text = employees > 0 ? tr("Employees (") + QString::number(employees) + tr(")") : tr("Employees");
    employeeTreeModel->setHorizontalHeaderItem(
        0, new QStandardItem(treeIcon("Employee.png"), text));
}

// Only switches between VKR_OK and VKR_NO_EMPLOYEE; any other stored code is left alone, so a
// server error is not hidden by an employee count.
void timetracking::updateNoEmployeeStatus(int employeeCount)
{
    if (employeeCount > 0 && mainStatusCode == VKR_NO_EMPLOYEE)
        mainStatusCode = VKR_OK;
    else if (employeeCount < 1 && mainStatusCode == VKR_OK)
        mainStatusCode = VKR_NO_EMPLOYEE;
}

void timetracking::slotSelectionTreeViewChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    (void)selected;
    (void)deselected;
    // A burst of changes fills the name box once.
    nameListTimer.stop();
    // Restarting resets the 50 ms countdown on each change.
    nameListTimer.start(50);
}

void timetracking::slotSelectionTreeView(const QModelIndex &index)
{
    (void)index;
    // Clicking goes the same way, so clicking a row that is already selected still restarts the
    // timer.
    slotSelectionTreeViewChanged(QItemSelection(), QItemSelection());
}

void timetracking::selectedTreeIds(QStringList &ids)
{
    // Before any model is set the view may have no selection model; then no IDs are added.
    const QModelIndexList selected = m_ui->tvwEmployee->selectionModel()
        ? m_ui->tvwEmployee->selectionModel()->selectedIndexes()
        : QModelIndexList();
    for (const QModelIndex &index : selected)
        ids << utf8(index.data(Qt::UserRole).value<Employee>().EmployeeID);
}

void timetracking::selectedTreeEmployee(QModelIndex &index, QModelIndex &parent, bool &isEmployeeRow)
{
    if (!m_ui->tvwEmployee->selectionModel())
        return;
    const QModelIndexList selected = m_ui->tvwEmployee->selectionModel()->selectedIndexes();
    // Anything other than exactly one selected index leaves the outputs untouched.
    if (selected.size() != 1)
        return;
    index = selected.first();
    parent = index.parent();
    // With groups, employees are children (parent row 0 or more); in a flat tree they are
    // top-level (parent row -1). So a top-level row in a grouped tree is a group, not an employee.
    isEmployeeRow = (parent.row() >= 0 && departmentGroupCount > 0) || (parent.row() < 0 && departmentGroupCount < 1);
    if (!isEmployeeRow)
        return;
    QStringList ids;
    selectedTreeIds(ids);
    Employee employee;
    // The record is reloaded by ID instead of using the copy stored in the row, so the check-in
    // input sees current data.
    employeeDB->getEmployee(ids.first().toStdString(), &employee);
    showCheckInInputFor(employee);
}

QStandardItem *timetracking::findDepartmentItem(int deptId) const
{
    // Scans the top-level rows only; the first row with an empty department name, which is an
    // employee row in a flat tree, ends the search with null.
    for (int row = 0; row < employeeTreeModel->rowCount(); ++row) {
        QStandardItem *group = employeeTreeModel->item(row);
        const Department department = departmentOf(group);
        if (department.DeptName.empty())
            return nullptr;
        if (department.ID == deptId)
            return group;
    }
    return nullptr;
}

// The employee's row in group, or at the top level without a group.
QStandardItem *timetracking::findEmployeeItem(const std::string &employeeId, QStandardItem *group) const
{
    // An empty ID never matches, which also keeps the empty IDs read from group rows from being
    // found.
    if (employeeId.empty())
        return nullptr;
    const int rows = group ? group->rowCount() : employeeTreeModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        QStandardItem *item = group ? group->child(row) : employeeTreeModel->item(row);
        if (item && employeeOf(item).EmployeeID == employeeId)
            return item;
    }
    return nullptr;
}

void timetracking::addEmployeeItem(const Employee &employee, QStandardItem *group)
{
    QStandardItem *row = createEmployeeItem(employee);
    const QString text = row->text();
    // Three cases: into the department's group, at the top level of a flat tree, or, when groups
    // exist but none matched, into a new Others group whose count comes from the database.
    if (group) {
        group->appendRow(row);
    } else if (departmentGroupCount < 1) {
        employeeTreeModel->appendRow(row);
    } else {
        std::vector<Employee> others;
        employeeDB->getEmployees(0, &others);
        QStandardItem *othersGroup =
            createGroupItem(tr("Others (") + QString::number(others.size()) + tr(")"), othersDepartment());
        othersGroup->appendRow(row);
        employeeTreeModel->appendRow(othersGroup);
        ++departmentGroupCount;
    }
    // nameListDeptId -2 means the name box lists every department; the box and nameListEmployees
    // are kept in the same order.
    if (employee.UsePassw && (nameListDeptId == -2 || nameListDeptId == employee.DeptID)) {
        m_ui->cbName->addItem(text);
        nameListEmployees.push_back(employee);
    }
}

bool timetracking::updateEmployeeItem(QStandardItem *row, const Employee &employee)
{
    // Refuses a record for another employee and leaves the row unchanged; the row keeps its place
    // and children.
    if (employee.EmployeeID.empty() || employee.EmployeeID != employeeOf(row).EmployeeID)
        return false;
    // A throwaway item reuses createEmployeeItem's label and icon rules; the unique_ptr frees it
    // once they are copied.
    std::unique_ptr<QStandardItem> fresh(createEmployeeItem(employee));
    row->setText(fresh->text());
    row->setIcon(fresh->icon());
    row->setData(QVariant::fromValue(employee), Qt::UserRole);
    row->setEditable(false);
    return true;
}

bool timetracking::removeEmployeeItem(QStandardItem *group, QStandardItem *row)
{
    const Employee employee = employeeOf(row);
    employeeStatusMap.erase(employee.EmployeeID);
    removeEmployeeUsePassword(findNameItem(row->text()), employee.EmployeeID);
    // An empty status map is taken to mean the last employee is gone: the whole model, header
    // included, is cleared and the tree counts as flat again.
    if (employeeStatusMap.empty()) {
        employeeTreeModel->clear();
        departmentGroupCount = 0;
        return true;
    }
    if (group) {
        group->removeRow(row->row());
        // Only the Others group (ID 0) is removed when it empties; department groups stay with no
        // rows.
        if (departmentOf(group).ID == 0 && group->rowCount() == 0) {
            employeeTreeModel->removeRow(group->row());
            --departmentGroupCount;
        }
    } else {
        employeeTreeModel->removeRow(row->row());
    }
    return true;
}

void timetracking::slotUpdateEmployeeTreeView(const Employee &employee, int action)
{
    // action is handled as 0 add, 1 edit, 2 delete. The status map is updated first; if the lookup
    // writes nothing, the employee counts as out.
    try {
        if (action == 2) {
            employeeStatusMap.erase(employee.EmployeeID);
        } else {
            int type = VKR_EVENT_OUT;
            employeeDB->getLastEventType(employee.EmployeeID, &type);
            employeeStatusMap[employee.EmployeeID] = type;
            if (m_ui->frameCheckInPass->isVisible())
                updateCheckButtonFor(employee.EmployeeID);
            if (m_ui->frameEmployeeManagement->isVisible() && employeeList) {
                employeeList->updateStatusCell(employee.EmployeeID);
                return;
            }
            if (m_ui->frameAttendanceEventManagement->isVisible() && eventWidget)
                eventWidget->refreshEventsOfEmployee(utf8(employee.EmployeeID));
        }
        updateNoEmployeeStatus(int(employeeStatusMap.size()));
        // An empty model or status map cannot be patched, so the tree is rebuilt and the name
        // list, main status and header are refreshed.
        if (!employeeTreeModel || employeeTreeModel->rowCount() == 0 || employeeStatusMap.empty()) {
            nameListEmployees.clear();
            reloadEmployeesAndShowCheckIn();
            slotUpdateEmployeeUsePassword();
            refreshMainStatus();
            updateTreeHeader();
            return;
        }
        // The row is searched only in a flat tree or in the found group; with groups but no
        // matching group, row stays null.
        QStandardItem *group = departmentGroupCount > 0 ? findDepartmentItem(employee.DeptID) : nullptr;
        QStandardItem *row = nullptr;
        if (departmentGroupCount < 1 || group)
            row = findEmployeeItem(employee.EmployeeID, group);
        // An add for a row that already exists, or an edit or delete for a missing one, falls back
        // to a full reload.
        if (action == 0 && !row)
            addEmployeeItem(employee, group);
        else if (action == 1 && row)
            updateEmployeeItem(row, employee);
        else if (action == 2 && row)
            removeEmployeeItem(group, row);
        else
            reloadEmployeesAndShowCheckIn();
        // An edit does not change any counts, so the header and group label are left as they are.
        if (action == 1)
            return;
        updateTreeHeader();
        std::vector<Employee> members;
        employeeDB->getEmployees(employee.DeptID, &members);
        // The department's label gets its new count, for example "Sales (4)" after an add to a
        // three-member group.
        if (employeeTreeModel && departmentGroupCount > 0) {
            if (QStandardItem *changed = findDepartmentItem(employee.DeptID)) {
                QString text = utf8(departmentOf(changed).DeptName);
                if (!members.empty())
                    text += tr(" (") + QString::number(members.size()) + tr(")");
                changed->setText(text);
            }
        }
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotUpdateDepartmentTreeView(const Department &department, int depAction)
{
    try {
        // Rebuilds when there is no model, when the first department arrives in a flat tree, or on
        // depAction 1 with two groups or fewer, such as one department plus Others.
        const bool rebuild = !employeeTreeModel || (depAction == 0 && departmentGroupCount == 0)
            || (depAction == 1 && departmentGroupCount <= 2);
        QStandardItem *group = rebuild ? nullptr : findDepartmentItem(department.ID);
        // Only a new group is appended, and only an empty group is removed; anything else reloads
        // the whole tree.
        if (!rebuild && depAction == 0 && !group)
            addDepartmentItem(department);
        else if (!rebuild && depAction == 1 && group && group->rowCount() == 0)
            removeDepartmentItem(department.ID);
        else
            reloadEmployeesAndShowCheckIn();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::addDepartmentItem(const Department &department)
{
    // Appended after the existing rows and not sorted, so it may follow Others; the label has no
    // count.
    employeeTreeModel->appendRow(createGroupItem(utf8(department.DeptName), department));
    ++departmentGroupCount;
}

void timetracking::removeDepartmentItem(int departmentId)
{
    // Removes the first top-level row whose stored ID matches; departmentGroupCount drops with it.
    for (int row = 0; row < employeeTreeModel->rowCount(); ++row) {
        if (departmentOf(employeeTreeModel->item(row)).ID == departmentId) {
            employeeTreeModel->removeRow(row);
            --departmentGroupCount;
            return;
        }
    }
}

void timetracking::slotSetProcessingStatus(bool busy)
{
    processing = busy;
}

void timetracking::reloadEmployeesAndShowCheckIn()
{
    try {
        // Both guards last until the method returns, including when an exception is caught.
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        m_ui->btPass->hide();
        rebuildEmployeeTreeModel();
        attachEmployeeTree();
        slotShowIrisCheckInWidget();
    } catch (const std::exception &failure) {
        // The fill sets processing while it appends rows, and a throw there would leave it set, so
        // it is cleared here.
        processing = false;
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotRefreshGUI()
{
    try {
        int employees = 0;
        employeeDB->countEmployees(&employees);
        updateNoEmployeeStatus(employees);
        // With no employees the model is cleared rather than rebuilt, and the header falls back to
        // "Employees".
        if (employees < 1) {
            if (employeeTreeModel) {
                employeeTreeModel->clear();
                departmentGroupCount = 0;
                updateTreeHeader();
            }
        } else {
            reloadEmployeesAndShowCheckIn();
        }
        // Only when no admin is logged in are the status bar, bulletin count and name list reset.
        if (!adminLoggedIn) {
            slotClearStatusBarMessage();
            refreshMainStatus();
            slotSetNumberOfBulletinForAll();
            nameListEmployees.clear();
            // In a flat tree, every employee who uses a password is offered in the name box.
            if (departmentGroupCount < 1)
                slotShowAllEmployeeUsePassword();
        }
        if (m_ui->frameAttendanceEventManagement->isVisible())
            slotShowFrameEventManagement();
        // Resets the name list filter to all departments, which addEmployeeItem checks for.
        nameListDeptId = -2;
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}
