/*
 * Lists every employee with ID, name, dates, In/Out status, department and an Active check box,
 * and updates single status cells. updateEmployeeList reads the employees, and fillModel builds a
 * fresh model with one read of the departments, storing each employee record under Qt::UserRole in
 * the ID cell. Status comes from the shared employeeStatusMap, which this class fills through
 * reloadEmployeeStatus; an ID missing from it is asked of employeeDB instead. Check-box changes in
 * the model reach slotActiveEmployee, and column widths and title size follow the page's size.
 */
#include "ui/people/employeelist.h"

#include <exception>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QStandardItemModel>

#include "core/department.h"
#include "core/eventtype.h"
#include "core/metatypes.h"
#include "services/datainterfaces.h"
#include "services/idepartmentdb.h"
#include "services/iemployeedb.h"
#include "services/shiftsetting.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"

#include "ui_employeelist.h"

namespace {

constexpr int rowHeight = 25;
// One base width per column except Active, the last, which stretches to fill the view.
constexpr int baseWidths[EmployeeList::ColumnCount - 1] = {60, 140, 90, 100, 80, 90};

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The ID cell carries the record; moving it into a QVariant that already
// holds an Employee costs no template reload.
QVariant recordData(Employee &&record)
{
    QVariant data{QMetaType::fromType<Employee>()};
    data.setValue(std::move(record));
    return data;
}

} // namespace

EmployeeList::EmployeeList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu,
                           std::map<std::string, int> *statusMap)
    : QWidget(parent)
    , m_ui(new Ui::EmployeeList)
    , mainWindow(mainWindow)
    , trayIcon(trayIcon)
    , trayMenu(trayMenu)
    , employeeStatusMap(statusMap)
{
    m_ui->setupUi(this);
    // A plain widget paints its style sheet's background only when asked.
    setAttribute(Qt::WA_StyledBackground, true);
    // The first fill lists by ID; later fills keep the user's sort.
    m_ui->tblEmployeeList->horizontalHeader()->setSortIndicator(IdColumn, Qt::AscendingOrder);
    // The constructor's first fill is a full reload.
    updateEmployeeList();
    connect(m_ui->btAddEmp, &QPushButton::clicked, this, &EmployeeList::slotOpenAddEmployeeDialog);
    connect(m_ui->btEditEmp, &QPushButton::clicked, this, qOverload<>(&EmployeeList::slotOpenEditEmployeeDialog));
    connect(m_ui->btDeleteEmp, &QPushButton::clicked, this, &EmployeeList::slotDeleteEmployee);
    connect(m_ui->tblEmployeeList, &QTableView::doubleClicked, this,
            qOverload<const QModelIndex &>(&EmployeeList::slotOpenEditEmployeeDialog));
}

EmployeeList::~EmployeeList()
{
    delete m_ui;
}

void EmployeeList::updateEmployeeList()
{
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(Qt::WaitCursor);
    // The old rows go before the read, so a failed read or fill leaves an empty table instead of
    // stale rows.
    employees.clear();
    if (model)
        model->setRowCount(0);
    try {
        employeeDB->getEmployees(-1, &employees);
        fillModel();
    } catch (const std::exception &failure) {
        // A failure from the employee or department read stops the fill and is reported as an
        // error.
        emit errorMessage(tr(failure.what()), true);
    }
}

void EmployeeList::fillModel()
{
    // One read of the departments serves every row.
    std::vector<Department> departments;
    // A failing department read throws out of fillModel before any model is built.
    departmentDB->getAllDepartments(&departments);
    std::map<int, QString> departmentNames;
    for (const Department &department : departments)
        departmentNames[department.ID] = fromUtf8(department.DeptName);

    columnCount = ColumnCount;
    auto *fresh = new QStandardItemModel(int(employees.size()), columnCount, this);
    const QString headers[ColumnCount] = {tr("ID"),     tr("Full Name"),  tr("Birth Date"), tr("Start Date"),
                                          tr("Status"), tr("Department"), tr("Active")};
    for (int column = 0; column < ColumnCount; ++column)
        fresh->setHorizontalHeaderItem(column, new QStandardItemCustom(headers[column]));

    for (int row = 0; row < int(employees.size()); ++row) {
        const Employee &employee = employees[size_t(row)];
        auto *id = new QStandardItemCustom(fromUtf8(employee.EmployeeID));
        // The ID cell carries the employee record under Qt::UserRole.
        id->setData(recordData(employee.copyAsHeld()), Qt::UserRole);
        fresh->setItem(row, IdColumn, id);
        fresh->setItem(row, NameColumn,
                       new QStandardItemCustom(fromUtf8(employee.FirstName + " " + employee.LastName)));
        fresh->setItem(row, BirthColumn, new QStandardItemCustom(employee.Birthday));
        fresh->setItem(row, StartColumn, new QStandardItemCustom(employee.StartedDay));
        fresh->setItem(row, StatusColumn, new QStandardItemCustom(statusText(employee.EmployeeID)));
        QString department;
        // Department ID 0 shows "Others"; an ID with no stored department leaves the cell empty.
        if (employee.DeptID == 0) {
            department = tr("Others");
        } else if (const auto found = departmentNames.find(employee.DeptID); found != departmentNames.end()) {
            department = found->second;
        }
        fresh->setItem(row, DepartmentColumn, new QStandardItemCustom(department));
        auto *active = new QStandardItemCustom(true);
        active->setCheckable(true);
        // Any nonzero IsActive counts as active.
        active->setCheckState(employee.IsActive != 0 ? Qt::Checked : Qt::Unchecked);
        fresh->setItem(row, ActiveColumn, active);
    }

    // Connected only after the rows are set, so filling the model does not call
    // slotActiveEmployee; later check-box edits do.
    connect(fresh, &QStandardItemModel::itemChanged, this, &EmployeeList::slotActiveEmployee);
    QTableView *view = m_ui->tblEmployeeList;
    replaceTableModel(view, model, fresh);
    for (int row = 0; row < model->rowCount(); ++row)
        view->setRowHeight(row, rowHeight);
    view->horizontalHeader()->setStretchLastSection(true);
    // Switching sorting on sorts by what the header shows, so a sort the
    // user chose survives the refill.
    view->setSortingEnabled(true);
    replaceTableItemDelegate(view, this);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    adjustLayout();
}

// The map is only read here: an ID without an entry (an employee added
// elsewhere since the last reload) is asked of the data layer.
QString EmployeeList::statusText(const std::string &employeeId) const
{
    // Out is the default, and every type but VKR_EVENT_IN shows as "Out".
    int type = VKR_EVENT_OUT;
    bool known = false;
    if (employeeStatusMap) {
        const auto found = employeeStatusMap->find(employeeId);
        known = found != employeeStatusMap->end();
        if (known)
            type = found->second;
    }
    if (!known)
        employeeDB->getLastEventType(employeeId, &type);
    return type == VKR_EVENT_IN ? tr("In") : tr("Out");
}

// Unlike statusText, this never asks the data layer: no map or no entry gives false.
bool EmployeeList::mapShowsIn(const std::string &employeeId) const
{
    if (!employeeStatusMap)
        return false;
    const auto found = employeeStatusMap->find(employeeId);
    return found != employeeStatusMap->end() && found->second == VKR_EVENT_IN;
}

// The whole map is emptied first, so only IDs the data layer returns keep an entry.
void EmployeeList::reloadEmployeeStatus()
{
    if (!employeeStatusMap)
        return;
    employeeStatusMap->clear();
    employeeDB->getLastEventTypes(employeeStatusMap);
}

// Without a model there is no row to patch, so the whole list is reloaded.
void EmployeeList::updateStatusCell(const std::string &employeeId)
{
    if (!model) {
        updateEmployeeList();
        return;
    }
    // Matched by the exact ID text in the ID column; the model's row is used, so the user's sort
    // does not matter.
    const QList<QStandardItem *> ids = model->findItems(fromUtf8(employeeId), Qt::MatchExactly, IdColumn);
    // An ID not in the table changes nothing.
    if (ids.isEmpty())
        return;
    model->item(ids.first()->row(), StatusColumn)->setText(statusText(employeeId));
}

void EmployeeList::applyUsingShiftSetting()
{
    // The assignment button shows only when shifts are used; the exception-assignment button is
    // always shown.
    m_ui->btViewAssignment->setVisible(isUsingShift());
    m_ui->btViewExceptionAssignment->setVisible(true);
}

void EmployeeList::adjustLayout()
{
    QFont font = m_ui->lblEmployeeManagement->font();
    font.setPointSize(width() > 1200 && height() > 750 ? 40 : 20);
    m_ui->lblEmployeeManagement->setFont(font);

    // From 800 wide, an eighth of the width beyond 490 goes to each column but Active: at 1290
    // each gets 100 more, so ID becomes 160 and Full Name 240.
    const int extra = width() >= 800 ? (width() - 490) / 8 : 0;
    for (int column = 0; column < ColumnCount - 1; ++column)
        m_ui->tblEmployeeList->setColumnWidth(column, baseWidths[column] + extra);
}

void EmployeeList::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing Delete on the page deletes the selected employees.
    if (event->key() == Qt::Key_Delete)
        slotDeleteEmployee();
}

void EmployeeList::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so adjustLayout reads the new size.
    QWidget::resizeEvent(event);
    adjustLayout();
}
