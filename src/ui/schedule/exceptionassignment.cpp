/*
 * Assigns one exception kind, picked in the list, to the chosen employees over a period on the
 * checked weekdays. The base dialog holds the choice of employees, the period and the weekdays.
 * This class supplies the list of kinds and builds one template row per employee from the selected
 * kind. It hands the row building, the overlap check and the refusal text to applyChanges.
 */
#include "ui/schedule/exceptionassignment.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/exceptionmanager.h"
#include "ui/common/formteardown.h"
#include "ui/schedule/assignmentrows.h"
#include "ui/schedule/exceptiontable.h"

#include "ui_exceptionassignment.h"

ExceptionAssignment::ExceptionAssignment(QWidget *parent, QWidget *mainWindow,
                                         QStandardItemModel *exceptionModel)
    : AssignmentDialog(parent)
    , m_ui(new Ui::ExceptionAssignment)
    , mainWindow(mainWindow)
{
    keepPageList(exceptionModel);
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setUpChoice(assignmentFormOf(m_ui), {tr("Employees"), tr("Departments"), tr("Warning Assignment")});
    resize(511, 610);
    setupExceptionTable();
    m_ui->btApplyChanges->setEnabled(false);
    // Qt::UniqueConnection matters because readListAgain connects again, and a second link to the
    // same selection model would run the slot twice.
    if (m_ui->tblException->selectionModel())
        connect(m_ui->tblException->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ExceptionAssignment::slotSelectionExceptionTableChanged, Qt::UniqueConnection);
}

ExceptionAssignment::~ExceptionAssignment()
{
    // This runs while m_ui still exists.
    detachFormFrom(this);
    delete m_ui;
}

void ExceptionAssignment::setupExceptionTable()
{
    showPageList(m_ui->tblException, {3, 0});
    adjustColumnWidths();
}

void ExceptionAssignment::adjustColumnWidths()
{
    // Example: at 1000 px wide, (1000 - 490) / 7 = 72, so both columns get 252; below 800 px both
    // get 180.
    const int extra = width() >= 800 ? (width() - 490) / 7 : 0;
    m_ui->tblException->setColumnWidth(0, extra + 180);
    m_ui->tblException->setColumnWidth(1, extra + 180);
}

void ExceptionAssignment::resizeEvent(QResizeEvent *event)
{
    AssignmentDialog::resizeEvent(event);
    adjustColumnWidths();
}

void ExceptionAssignment::readListAgain()
{
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    QTableView *table = m_ui->tblException;
    showListReadAgain(table, newExceptionTableModel(kinds, listHeaders(), this), {3, 0});
    // The reloaded list may bring a new selection model, so the slot is connected again;
    // UniqueConnection prevents a double link when the model is the same one.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ExceptionAssignment::slotSelectionExceptionTableChanged, Qt::UniqueConnection);
    adjustColumnWidths();
}

void ExceptionAssignment::slotSelectionExceptionTableChanged(const QItemSelection &, const QItemSelection &)
{
    slotClearError();
}

void ExceptionAssignment::on_tblException_clicked(const QModelIndex &)
{
    // Only a click on the list updates Apply Changes; a selection change just clears the error.
    updateApplyButton();
}

EmployeeException ExceptionAssignment::readSelectedException()
{
    const QItemSelectionModel *selection = m_ui->tblException->selectionModel();
    // With no kind selected, this fails with a result code before any row is built.
    if (!selection || selection->selectedIndexes().isEmpty())
        throw RetExcept(VKR_ASSIGN_NO_EXCEPTION_SELECTED);
    // Only the first selected index counts: the ID comes from column 0 and the name from column 1
    // of its row.
    const QModelIndex selected = selection->selectedIndexes().first();
    EmployeeException rowTemplate;
    rowTemplate.ExceptionID = selected.siblingAtColumn(0).data().toInt();
    rowTemplate.ExceptionName = selected.siblingAtColumn(1).data().toString().toStdString();
    return rowTemplate;
}

std::vector<EmployeeException> ExceptionAssignment::makeAssignmentRows()
{
    // These checks run first, so a bad selection or period throws before any row is built.
    checkSelection();
    validatePeriod();
    const QList<int> weekdays = checkedWeekdays();
    EmployeeException rowTemplate = readSelectedException();
    std::vector<EmployeeException> rows;
    for (const AssignedEmployee &employee : selectedEmployees()) {
        rowTemplate.DepartmentName = departmentOf(employee.id);
        rowTemplate.EmployeeID = employee.id;
        rowTemplate.EmployeeName = employee.name;
        const std::vector<EmployeeException> made =
            ::makeAssignmentRows(rowTemplate, firstDay(), lastDay(), weekdays);
        rows.insert(rows.end(), made.begin(), made.end());
        // Lets the window handle events between employees.
        QCoreApplication::processEvents();
    }
    return rows;
}

void ExceptionAssignment::on_btApplyChanges_clicked()
{
    // The lambdas build the rows and check them for overlaps; getAssignmentsForWeekday fills
    // overlapped, and the third list is ignored. The text tells of an overlap with another
    // exception.
    applyChanges<EmployeeException>(
        [this] { return makeAssignmentRows(); },
        [](std::vector<EmployeeException> &rows, std::vector<EmployeeException> *overlapped,
           const std::vector<EmployeeException> &) {
            return ExceptionManager::getAssignmentsForWeekday(rows, overlapped);
        },
        tr("Cannot assign this exception for employee(s). Another exception has been assigned to them. Please "
           "remove their assignment before applying this exception!"));
}
