// The employee check table of the bulletin editor: filling, ticking,
// filtering and the row colours that mark the chosen employees. Every change
// of a box, a click or Space alike, gathers the choice again.

#include "ui/people/modifybulletinboard.h"

#include <exception>

#include <QColor>
#include <QHeaderView>
#include <QStandardItemModel>

#include "core/eventpump.h"
#include "services/datainterfaces.h"
#include "services/iemployeedb.h"
#include "ui/common/checktable.h"

#include "ui_modifybulletinboard.h"

namespace {

const QColor loadedChoiceColor(170, 255, 255);
const QColor chosenColor(227, 227, 225);
const int rowHeight = 20;

QString rowText(const Employee &employee)
{
    return QString::fromUtf8(employee.FirstName.c_str()) + QLatin1Char(' ') + QString::fromUtf8(employee.LastName.c_str())
        + QStringLiteral(" (") + QString::fromUtf8(employee.EmployeeID.c_str()) + QLatin1Char(')');
}

} // namespace

void ModifyBulletinBoard::fillEmployeeTable()
{
    try {
        employeeDB->getEmployees(-1, &m_employees);
        if (m_employees.empty())
            m_ui->radSelect->setEnabled(false);
        m_employeeModel = new QStandardItemModel(0, 2, this);
        m_employeeModel->setHorizontalHeaderLabels({QString(), tr("Employees")});
        // A thousand rows must not freeze the window, nor pay an event round each.
        EventPump pump;
        for (const Employee &employee : m_employees) {
            auto *check = new QStandardItem;
            check->setCheckable(true);
            check->setCheckState(Qt::Unchecked);
            check->setEditable(false);
            auto *name = new QStandardItem(rowText(employee));
            name->setEditable(false);
            m_employeeModel->appendRow({check, name});
            pump.processEvents();
        }
        m_ui->tblEmp->setModel(m_employeeModel);
        m_ui->tblEmp->verticalHeader()->setDefaultSectionSize(rowHeight);
        m_ui->tblEmp->setColumnWidth(0, 22);
        m_ui->tblEmp->setColumnWidth(1, 95);
        m_ui->tblEmp->horizontalHeader()->setStretchLastSection(true);
    } catch (const std::exception &e) {
        showError(tr(e.what()));
    }
}

void ModifyBulletinBoard::loadChosenEmployees()
{
    m_ui->tblEmp->setEnabled(true);
    std::vector<Employee> targets;
    m_bulletin.getTargetEmployees(&targets);
    m_chosenRows.clear();
    for (const Employee &target : targets) {
        for (int row = 0; row < int(m_employees.size()); ++row) {
            if (m_employees[std::size_t(row)].EmployeeID != target.EmployeeID)
                continue;
            m_employeeModel->item(row, 0)->setCheckState(Qt::Checked);
            m_chosenRows.push_back(row);
            paintRow(row, loadedChoiceColor);
            break;
        }
    }
    m_ui->txtFilter->setEnabled(true);
}

void ModifyBulletinBoard::paintRow(int row, const QColor &color)
{
    m_employeeModel->item(row, 0)->setBackground(color);
    m_employeeModel->item(row, 1)->setBackground(color);
}

void ModifyBulletinBoard::slotUpdateSelectedEmployee(const QModelIndex &index)
{
    if (!m_employeeModel)
        return;
    // A toggled label gathers the choice through the model's change.
    if (!toggleClickedLabel(m_employeeModel, index))
        gatherChosenEmployees();
}

void ModifyBulletinBoard::gatherChosenEmployees()
{
    // Hidden rows count too: a filter never drops a choice.
    const QList<int> rows = paintCheckedRows(m_employeeModel, chosenColor, QColor(Qt::white));
    m_chosenRows.assign(rows.begin(), rows.end());
    enableOk();
}

void ModifyBulletinBoard::slotFilterEmployee(const QString &filter)
{
    enableOk();
    for (int row = 0; row < int(m_employees.size()); ++row) {
        const bool shown = rowText(m_employees[std::size_t(row)]).contains(filter, Qt::CaseInsensitive);
        m_ui->tblEmp->setRowHidden(row, !shown);
    }
}
