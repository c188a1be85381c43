/*
 * Runs the dialog that warns of absence assignments colliding with a planned one and lets the user
 * continue or cancel. The message depends on the number of rows, and the detail table starts
 * hidden until View Detail shows it through the shared helpers. Unlike the shift warning, every
 * cell comes from the rows themselves, so filling needs no reads and cannot stop partway.
 */
#include "ui/schedule/warningexceptionassignment.h"

#include <QStandardItemModel>

#include "ui/common/qstandarditemcustom.h"
#include "ui/schedule/warningtable.h"

#include "ui_warningexceptionassignment.h"

WarningExceptionAssignment::WarningExceptionAssignment(QWidget *parent,
                                                       const std::vector<EmployeeException> &rows)
    : QDialog(parent)
    , m_ui(new Ui::WarningExceptionAssignment)
    , m_rows(rows)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // With no rows the form keeps its designed texts and layout, and no model is built.
    if (m_rows.empty())
        return;
    // The count is of rows, not of distinct employees.
    m_ui->lblMessage->setText(tr("Cannot assign this exception for ")
                              + (m_rows.size() == 1 ? tr("this employee") : tr("some employees"))
                              + tr(". Another exception has been assigned to them. Do you want to continue?"));
    // Hidden until View Detail is pressed, so the dialog opens at its compact size.
    m_ui->tblException->hide();
    fillTable();
    resize(365, 100);
}

WarningExceptionAssignment::~WarningExceptionAssignment()
{
    delete m_ui;
}

void WarningExceptionAssignment::fillTable()
{
    delete m_model;
    // Null on the first call, where delete does nothing.
    m_model = new QStandardItemModel(int(m_rows.size()), 3, this);
    const QStringList headers = {tr("Employee ID"), tr("Exception Name"), tr("Date")};
    for (int column = 0; column < headers.size(); ++column)
        m_model->setHorizontalHeaderItem(column, new QStandardItemCustom(headers[column]));
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const EmployeeException &assignment = m_rows[row];
        m_model->setItem(row, 0, new QStandardItemCustom(QString::fromStdString(assignment.EmployeeID)));
        m_model->setItem(row, 1, new QStandardItemCustom(QString::fromStdString(assignment.ExceptionName)));
        // Only the start date of each row is shown, under the single Date column.
        m_model->setItem(row, 2, new QStandardItemCustom(assignment.FromDate));
    }
    // Base widths of the first two columns; the date column stretches to the edge.
    showWarningTable(this, m_ui->tblException, m_model, {90, 130});
}

void WarningExceptionAssignment::on_btDetail_clicked()
{
    toggleWarningDetail(this, m_ui->tblException, m_ui->btDetail, tr("&Hide Detail"), tr("&View Detail"));
}

void WarningExceptionAssignment::on_btContinue_clicked()
{
    accept();
}

void WarningExceptionAssignment::on_btCancel_clicked()
{
    reject();
}
