/*
 * Runs the dialog that warns of shift assignments colliding with a planned one and lets the user
 * continue or cancel. The constructor sets the message from the number of rows and builds the
 * detail table, which starts hidden; View Detail shows and hides it through the shared helpers.
 * Each row's shift name is read from the shift service by its ShiftID.
 */
#include "ui/schedule/warningassignment.h"

#include <exception>

#include <QStandardItemModel>

#include "core/shift.h"
#include "services/shiftmanager.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/schedule/warningtable.h"

#include "ui_warningassignment.h"

WarningAssignment::WarningAssignment(QWidget *parent, const std::vector<EmployeeShift> &rows)
    : QDialog(parent)
    , m_ui(new Ui::WarningAssignment)
    , m_rows(rows)
{
    m_ui->setupUi(this);
    // Normal dialog frame with minimize and maximize buttons added.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // With no rows the form keeps its designed texts and layout, and no model is built.
    if (m_rows.empty())
        return;
    // The count is of rows, not of distinct employees.
    m_ui->lblMessage->setText(tr("Cannot assign this shift for ")
                              + (m_rows.size() == 1 ? tr("this employee") : tr("some employees"))
                              + tr(". Another shift has been assigned to them. Do you want to continue?"));
    // Hidden until View Detail is pressed; the dialog then opens at its compact size.
    m_ui->tblShift->hide();
    fillTable();
    resize(365, 100);
}

WarningAssignment::~WarningAssignment()
{
    delete m_ui;
}

void WarningAssignment::fillTable()
{
    // Null on the first call, where delete does nothing.
    delete m_model;
    m_model = new QStandardItemModel(int(m_rows.size()), 4, this);
    const QStringList headers = {tr("Employee ID"), tr("Shift Name"), tr("From"), tr("To")};
    for (int column = 0; column < headers.size(); ++column)
        m_model->setHorizontalHeaderItem(column, new QStandardItemCustom(headers[column]));
    // A failed shift read leaves the rest of the table empty.
    try {
        for (int row = 0; row < int(m_rows.size()); ++row) {
            const EmployeeShift &assignment = m_rows[row];
            Shift shift;
            // One shift read per row: a failure here stops filling at that row, and the rows after
            // it keep empty cells.
            ShiftManager::getShift(assignment.ShiftID, &shift);
            m_model->setItem(row, 0, new QStandardItemCustom(QString::fromStdString(assignment.EmployeeID)));
            m_model->setItem(row, 1, new QStandardItemCustom(QString::fromStdString(shift.Name)));
            m_model->setItem(row, 2, new QStandardItemCustom(assignment.FromDate));
            m_model->setItem(row, 3, new QStandardItemCustom(assignment.ToDate));
        }
    } catch (const std::exception &) {
    }
    // Base widths cover the first three of the four columns, and the last stretches to the edge.
    showWarningTable(this, m_ui->tblShift, m_model, {70, 90, 75});
}

void WarningAssignment::on_btDetail_clicked()
{
    toggleWarningDetail(this, m_ui->tblShift, m_ui->btDetail, tr("&Hide Detail"), tr("&View Detail"));
}

void WarningAssignment::on_btContinue_clicked()
{
    // Accepting means the caller goes on with the planned assignment.
    accept();
}

void WarningAssignment::on_btCancel_clicked()
{
    // Rejecting means the caller cancels the planned assignment.
    reject();
}
