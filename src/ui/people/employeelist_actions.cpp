// The employees page's actions: add, edit, delete, the Active toggle and
// the two schedule views.
#include "ui/people/employeelist.h"

#include <algorithm>
#include <exception>

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTimer>

#include "core/deleterun.h"
#include "core/errorhelper.h"
#include "core/metatypes.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "services/iemployeedb.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/people/modifyemployee.h"
#include "ui/schedule/employeeassignment.h"
#include "ui/schedule/viewemployeeexception.h"

#include "ui_employeelist.h"

namespace {

// Returns every selected cell in all columns, so one fully selected row gives columnCount cells;
// an empty list when the view has no selection model.
QModelIndexList selectedCells(const QTableView *view)
{
    const QItemSelectionModel *selection = view->selectionModel();
    return selection ? selection->selectedIndexes() : QModelIndexList();
}

} // namespace

// Opens the employee editor in add mode on a default-constructed Employee. The editor's success
// signal goes to slotProcessSucessAddEmployeee, which appends the record to the cached list and
// the status map. An accepted dialog then posts the message, refills the table and announces the
// new ID, in that order. Any exception becomes an error message.
void EmployeeList::slotOpenAddEmployeeDialog()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    try {
        const Employee fresh;
        ModifyEmployee dialog(this, tr("Add Employee"), true, &fresh);
        connect(&dialog, &ModifyEmployee::sucessAddEmployeee, this, &EmployeeList::slotProcessSucessAddEmployeee);
        if (dialog.exec() != QDialog::Accepted) {
            // A cancelled or failed dialog that reports a meanwhile change refreshes the table
            // with the row-changed error; a plain cancel says nothing.
            if (dialog.changedMeanwhile())
                showChangedMeanwhile();
            return;
        }
        emit errorMessage(tr("Employee was added successfully."), false);
        updateEmployeeList();
        emit addedEmployee(dialog.getEmployeeId());
    } catch (const std::exception &failure) {
        emit errorMessage(tr(failure.what()), true);
    }
}

// The new employee enters the status map as OUT, so the Status cell has an entry before any event
// exists for them.
void EmployeeList::slotProcessSucessAddEmployeee(const Employee &employee)
{
    employees.push_back(employee.copyAsHeld());
    if (employeeStatusMap)
        (*employeeStatusMap)[employee.EmployeeID] = VKR_EVENT_OUT;
}

// Edit needs exactly one whole row, counted as selected cells against columnCount. With 7 columns,
// one row gives 7 cells; two rows give 14 ("only one at a time"); 3 cells of a partial selection
// give "Please select one employee".
void EmployeeList::slotOpenEditEmployeeDialog()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    try {
        const QModelIndexList cells = selectedCells(m_ui->tblEmployeeList);
        if (cells.size() > columnCount)
            throwRuntimeError(tr("You can only edit one employee at a time."));
        if (cells.size() < columnCount)
            throwRuntimeError(tr("Please select one employee to edit!"));
        // The ID comes from the Id column of the first selected cell's row, whatever column that
        // cell is in.
        const std::string id = cells.first().siblingAtColumn(IdColumn).data().toString().toUtf8().toStdString();
        Employee record;
        // The editor gets the record as stored now, not the cached row; an empty EmployeeID after
        // the lookup means no row was found.
        employeeDB->getEmployee(id, &record);
        // Deleted meanwhile (by another administrator action or a restore).
        if (record.EmployeeID.empty())
            throw RetExcept(VKR_OBJECT_NOT_FOUND);

        ModifyEmployee dialog(this, tr("Edit Employee"), false, &record);
        // The editor's deletedEvent leaves through this page's signal of the same name.
        connect(&dialog, &ModifyEmployee::deletedEvent, this, &EmployeeList::deletedEvent);
        if (dialog.exec() != QDialog::Accepted) {
            if (dialog.changedMeanwhile())
                showChangedMeanwhile();
            // Stored, though a later step failed: the page and the stations
            // hear of it as of any edit.
            if (dialog.storedAnEdit()) {
                // showChangedMeanwhile has already refilled the table in that case, so it is not
                // refilled twice.
                if (!dialog.changedMeanwhile())
                    updateEmployeeList();
                emit editedEmployee(id);
            }
            return;
        }
        emit errorMessage(tr("Employee was updated successfully."), false);
        updateEmployeeList();
        emit editedEmployee(id);
    } catch (const std::exception &failure) {
        emit errorMessage(tr(failure.what()), true);
    }
}

// The index is ignored: the current selection decides, and nothing happens when there is none.
void EmployeeList::slotOpenEditEmployeeDialog(const QModelIndex &)
{
    if (!selectedCells(m_ui->tblEmployeeList).isEmpty())
        slotOpenEditEmployeeDialog();
}

void EmployeeList::deleteSelectedEmployees()
{
    slotDeleteEmployee();
}

QStringList EmployeeList::selectedEmployeeIds() const
{
    QStringList ids;
    for (const QModelIndex &cell : selectedCells(m_ui->tblEmployeeList)) {
        if (cell.column() == IdColumn)
            ids << cell.data().toString();
    }
    return ids;
}

// Failures are collected in failure rather than reported in the catch, so one summary covers both
// the deletes that succeeded and what stopped the run. The guards live until the method returns.
void EmployeeList::slotDeleteEmployee()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    WidgetDisableGuard disabled(mainWindow);
    QStringList deleted;
    DeleteRun run;
    QString failure;
    try {
        if (selectedCells(m_ui->tblEmployeeList).isEmpty())
            throwRuntimeError(tr("Please select one employee to delete!"));
        // Only Id-column cells give IDs, so each fully selected row counts once.
        const QStringList ids = selectedEmployeeIds();
        const QString question = ids.size() == 1 ? tr("Do you really want to delete employee?")
                                                 : tr("Do you really want to delete employees?");
        // No is the default button; declining ends the method before anything is deleted or
        // reported.
        if (!showQuestionBox(this, tr("Delete Employee"), question, false, QMessageBox::No))
            return;
        emit errorMessage(tr("Waiting for deleting........."), false);
        // DeleteRun gets the count and a callback taking an index into ids; each successful call
        // appends its ID to deleted.
        run.run(int(ids.size()), [&](int row) { deleteEmployee(ids.at(row), deleted); });
    } catch (const std::exception &caught) {
        failure = tr(caught.what());
    } catch (...) {
        failure = tr("Unknown error.");
    }
    emit errorMessage(run.message(tr("Deleting %1 employee(s) succeeded. ").arg(run.deleted()), failure),
                      run.isError(failure));
    // Employees already gone leave the table and the stations whatever
    // stopped the run; one another program changed is shown as stored.
    if (!deleted.isEmpty() || run.refused() > 0)
        updateEmployeeList();
    if (!deleted.isEmpty())
        emit deletedEmployee(deleted);
}

// Deletes one employee through the cached row the page showed; an ID no longer cached, or a cached
// row with AutoID below 1, throws VKR_DB_ROW_CHANGED instead of deleting.
void EmployeeList::deleteEmployee(const QString &id, QStringList &deleted)
{
    const std::string employeeId = id.toUtf8().toStdString();
    // The row the page showed, by its AutoID: a person another program
    // stored under the same ID meanwhile is refused, not deleted.
    auto shown = std::find_if(employees.begin(), employees.end(),
                              [&](const Employee &employee) { return employee.EmployeeID == employeeId; });
    if (shown == employees.end() || shown->AutoID < 1)
        throw RetExcept(VKR_DB_ROW_CHANGED);
    Employee record = *shown;
    employeeDB->deleteEmployee(record);
    // The status entry is erased only after the data layer call returned, and the ID is appended
    // last. deleted therefore lists only employees whose delete went through.
    if (employeeStatusMap)
        employeeStatusMap->erase(employeeId);
    deleted << id;
}

// Reacts only to Active-column items. A box that already matches the cached IsActive does nothing,
// so setting it back to the stored state causes no write.
void EmployeeList::slotActiveEmployee(QStandardItem *item)
{
    if (!item || item->column() != ActiveColumn)
        return;
    const QStandardItemModel *changed = item->model();
    const bool active = item->checkState() == Qt::Checked;
    const std::string id = changed->item(item->row(), IdColumn)->text().toUtf8().toStdString();
    auto record = std::find_if(employees.begin(), employees.end(),
                               [&id](const Employee &employee) { return employee.EmployeeID == id; });
    if (record == employees.end() || (record->IsActive != 0) == active)
        return;
    try {
        // The flag alone: the name, the dates and the check-in state stay as
        // stored. Disabling creates no OUT: a checked-in employee stays IN.
        employeeDB->updateEmployeeActive(*record, active ? 1 : 0);
        // The cached flag changes only after the data layer accepted it.
        record->IsActive = active ? 1 : 0;
        emit editedEmployee(id);
    } catch (const RetExcept &failure) {
        // Only a row-changed refusal goes on to the refill below; any other failure returns after
        // its message.
        if (failure.getCode() != VKR_DB_ROW_CHANGED) {
            emit errorMessage(tr(failure.what()), true);
            return;
        }
        emit errorMessage(ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED), true);
    } catch (const std::exception &failure) {
        emit errorMessage(tr(failure.what()), true);
        return;
    }
    // The model that sent this must outlive its own signal: refill after it.
    QTimer::singleShot(0, this, &EmployeeList::updateEmployeeList);
}

// Another program changed or replaced the employee meanwhile: the page shows
// the rows as stored now.
void EmployeeList::showChangedMeanwhile()
{
    emit errorMessage(ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED), true);
    updateEmployeeList();
}

// Refuses an empty selection and one spanning more than one row's cells; a partial single row is
// accepted. The record is read from the Id cell's UserRole data, and a disabled employee is
// refused.
Employee EmployeeList::employeeToView() const
{
    const QModelIndexList cells = selectedCells(m_ui->tblEmployeeList);
    if (cells.isEmpty())
        throwRuntimeError(ErrorHelper::getErrorMessage(VKR_ASSIGN_VIEW_NO_EMPLOYEE_SELECTED));
    if (cells.size() > columnCount)
        throwRuntimeError(ErrorHelper::getErrorMessage(VKR_ASSIGN_VIEW_MANY_EMPLOYEES));
    Employee record = cells.first().siblingAtColumn(IdColumn).data(Qt::UserRole).value<Employee>();
    if (record.IsActive == 0)
        throwRuntimeError(ErrorHelper::getErrorMessage(VKR_EMPLOYEE_DISABLED));
    return record;
}

void EmployeeList::on_btViewAssignment_clicked()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    WidgetDisableGuard disabled(mainWindow);
    try {
        // employeeToView throws before any dialog is built, so the catch covers both a missing or
        // disabled selection and a failing dialog.
        EmployeeAssignment dialog(this, employeeToView());
        dialog.exec();
    } catch (const std::exception &failure) {
        emit errorMessage(tr(failure.what()), true);
    }
}

void EmployeeList::on_btViewExceptionAssignment_clicked()
{
    TrayMenuGuard tray(trayIcon, trayMenu);
    WidgetDisableGuard disabled(mainWindow);
    try {
        ViewEmployeeException dialog(this, employeeToView());
        dialog.exec();
    } catch (const std::exception &failure) {
        emit errorMessage(tr(failure.what()), true);
    }
}
