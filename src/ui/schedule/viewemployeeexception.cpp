/*
 * Runs the absence calendar dialog for one employee. Picking a kind in the table, or turning the
 * month, reloads that month: first the rows as read, then the days of the chosen kind to mark and
 * the days of other kinds to gray. Apply Changes turns the marks into rows to remove and insert
 * and stores them in one step, only if the month is still as it was read. If another program
 * changed it meanwhile, the dialog shows the month as stored now. Unsaved marks are offered for
 * saving before any reload drops them.
 */
#include "ui/schedule/viewemployeeexception.h"

#include <exception>

#include <QPixmap>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTimer>

#include "core/exception.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"
#include "ui/schedule/assignmentcalendar.h"
#include "ui/schedule/calendarfiltermodel.h"
#include "ui/schedule/calendarwidget.h"
#include "ui/schedule/exceptiontable.h"
#include "ui/schedule/monthrows.h"
#include "ui/schedule/recordtable.h"

#include "ui_viewemployeeexception.h"

namespace {

// One whole selected row gives five selected indexes; no selection, part of a row or several rows
// (two rows give 10) leave the current kind as it is.
constexpr int exceptionColumns = 5;
// Upper bound handed to the calendar, so no later day can be shown.
const QDate lastAssignableDay(7999, 12, 31);

} // namespace

ViewEmployeeException::ViewEmployeeException(QWidget *parent, const Employee &employee)
    : CalendarDialog(parent, employee)
    , m_ui(new Ui::ViewEmployeeException)
{
    m_ui->setupUi(this);
    initialize();
}

ViewEmployeeException::~ViewEmployeeException()
{
    delete m_ui;
}

void ViewEmployeeException::initialize()
{
    // The form is prepared before the calendar and table are built, since both report failures
    // through showError.
    prepareForm(QSize(640, 620), m_ui->lblName, m_ui->lblError, m_ui->btApplyChanges);
    try {
        setupCalendar();
        loadExceptionTable();

        // Connected only after setupCalendar has set the opening page, so that page change does
        // not run a reload; setupCalendar runs one itself.
        connect(calendar, &CalendarWidget::selectPrevMonth, this, &ViewEmployeeException::slotShowPrevMonth);
        connect(calendar, &CalendarWidget::selectNextMonth, this, &ViewEmployeeException::slotShowNextMonth);
        connect(calendar, &QCalendarWidget::currentPageChanged, this,
                &ViewEmployeeException::slotCurrentPageChanged);
        connect(calendar, &CalendarWidget::selectChanged, this, &ViewEmployeeException::slotSelectChanged);
        // Connected after the table's row is selected, so that first selection does not reload the
        // month a second time.
        connectTableSelection();
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void ViewEmployeeException::setupCalendar()
{
    createCalendar(m_ui->frame, lastAssignableDay);

    try {
        EmployeeException latest;
        ExceptionManager::getLatestExceptionAssignment(employee.EmployeeID, &latest);
        // An empty EmployeeID means the employee has no absence yet: the calendar stays on this
        // month and no kind is chosen.
        if (!latest.EmployeeID.empty()) {
            const QDate page = dateOf(latest.ToDate);
            currentExceptionId = latest.ExceptionID;
            currentExceptionName = latest.ExceptionName;
            calendar->setCurrentPage(page.year(), page.month());
        }
    } catch (const std::exception &) {
        // Without the latest assignment the dialog opens on this month,
        // with no kind chosen; the table read that follows reports a
        // database that cannot be read.
    }
    // Loads the month shown on opening. At this point the table has no model, so
    // syncSelectedException leaves the kind taken from the latest assignment.
    slotCurrentPageChanged(calendar->yearShown(), calendar->monthShown());
}

void ViewEmployeeException::loadExceptionTable()
{
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(Qt::WaitCursor);
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);

    auto *fresh = newExceptionTableModel(kinds,
                                         {tr("ID"), tr("Name"), tr("Paid Hours"), tr("Paid Coefficient"),
                                          tr("Work Coefficient")},
                                         this);
    // If several rows carry the same ID, the last of them is used; -1 means the current kind is
    // not in the list.
    int shownRow = -1;
    for (int row = 0; row < int(kinds.size()); ++row)
        if (kinds[row].ID == currentExceptionId)
            shownRow = row;
    replaceTableModel(m_ui->tblException, exceptionModel, fresh);
    // With no matching row the calendar frame stays disabled until a row is picked, and
    // slotSelectionChanged enables it again.
    if (shownRow >= 0)
        m_ui->tblException->selectRow(shownRow);
    else
        m_ui->frame->setEnabled(false);
    applyRecordTableSettings(m_ui->tblException, this);
    adjustColumnWidths();
}

void ViewEmployeeException::syncSelectedException()
{
    const QItemSelectionModel *selection = m_ui->tblException->selectionModel();
    // Leaves the current kind as it is unless exactly one whole row is selected.
    if (!selection || selection->selectedIndexes().size() != exceptionColumns)
        return;
    const int row = selection->selectedIndexes().first().row();
    // The ID is read from the text of column 0 and the name from column 1 of the selected row.
    currentExceptionId = exceptionModel->index(row, 0).data().toString().toInt();
    currentExceptionName = exceptionModel->index(row, 1).data().toString().toStdString();
}

void ViewEmployeeException::slotCurrentPageChanged(int year, int month)
{
    try {
        // Focus moves to the table before the month is reloaded.
        calendar->clearFocus();
        m_ui->tblException->setFocus();
        calendarModel->setMonth(month, year);
        // Asked before syncSelectedException, so the question and any save still use the kind the
        // marks were made on, not the newly selected one.
        promptUnsavedChanges();
        syncSelectedException();

        // From here the calendar is rebuilt for the new month; Apply starts disabled and is
        // enabled again only by a change reported through slotSelectChanged.
        calendar->resetMonth();
        m_ui->btApplyChanges->setEnabled(false);
        assignedDays.clear();
        loadAssignedDays(month, year);
        loadUnavailableDays(month, year);
        // If nothing is assigned or grayed, the calendar keeps the empty month set by resetMonth.
        if (!assignedDays.isEmpty() || !unavailableDays.isEmpty()) {
            calendar->setFocus();
            slotSetAssignedDates();
        }
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void ViewEmployeeException::slotSetAssignedDates()
{
    calendar->setAssignedDays(assignedDays, true);
    calendar->setUnavailableDays(unavailableDays);
    m_ui->tblException->setFocus();
}

void ViewEmployeeException::loadAssignedDays(int month, int year)
{
    assignedDays.clear();
    loadedRows.clear();
    monthAsRead = {};
    // With no kind chosen (ID 0 or below), the month has no marks, no rows and an empty read, so
    // Apply has nothing to store.
    if (currentExceptionId <= 0)
        return;
    struct tm from, to;
    monthPeriod(year, month, from, to);
    // Read first: whatever changes after it refuses Apply Changes.
    ExceptionManager::getExceptionAssignmentsAsRead({employee.EmployeeID}, from, to, &monthAsRead);
    ExceptionManager::getOverlappingSameAssignments(employee.EmployeeID, from, to, currentExceptionId,
                                                    &loadedRows);
    // Only the days of the shown month count: a row running 28 March to 3 April marks days 1 to 3
    // on the April page.
    assignedDays = daysCoveredInMonth(loadedRows, year, month);
}

void ViewEmployeeException::loadUnavailableDays(int month, int year)
{
    unavailableDays.clear();
    // Gray days too depend on the chosen kind, being the days of every other kind.
    if (currentExceptionId <= 0)
        return;
    struct tm from, to;
    monthPeriod(year, month, from, to);
    std::vector<EmployeeException> others;
    ExceptionManager::getOverlappingOtherAssignments(employee.EmployeeID, from, to, currentExceptionId,
                                                     &others);
    unavailableDays = daysCoveredInMonth(others, year, month);
}

void ViewEmployeeException::slotSelectChanged(bool hasChanged)
{
    // At the initial -1 no kind is chosen, and the calendar's changes never enable Apply.
    if (currentExceptionId >= 0)
        m_ui->btApplyChanges->setEnabled(hasChanged);
}

void ViewEmployeeException::slotSelectionChanged(const QItemSelection &, const QItemSelection &)
{
    // insideTableSignal is true for the whole handling and goes back to its earlier value on any
    // exit, an exception included.
    const QScopedValueRollback<bool> inSignal(insideTableSignal, true);
    try {
        m_ui->frame->setEnabled(true);
        slotClearError();
        slotCurrentPageChanged(calendar->yearShown(), calendar->monthShown());
        // Disabled again after the reload, so a freshly picked kind starts with nothing to apply.
        m_ui->btApplyChanges->setEnabled(false);
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}



void ViewEmployeeException::promptUnsavedChanges()
{
    // An enabled Apply is the only sign of unsaved marks; with it disabled there is nothing to ask
    // about.
    if (!m_ui->btApplyChanges->isEnabled())
        return;
    // A yes saves through the same path as the button, with the month and marks the calendar still
    // holds.
    if (askToSaveUnsaved(tr(" on exception "), currentExceptionName, tr("Employee Assignment"),
                         tr("The assignment of employee "), tr(" is not saved. Do you want to save it?")))
        on_btApplyChanges_clicked();
}

void ViewEmployeeException::on_btApplyChanges_clicked()
{
    QList<int> days;
    int month = 0, year = 0;
    // Month and year come from the calendar itself, so the write covers the page the marks were
    // made on.
    calendar->getMarkedDays(days, month, year);
    try {
        EmployeeException rowTemplate;
        rowTemplate.EmployeeID = employee.EmployeeID;
        rowTemplate.EmployeeName = employeeFullName(employee).toStdString();
        // The department is looked up each time and copied into every inserted row through the
        // template.
        departmentDB->getDepartmentOfEmployee(employee.EmployeeID, &rowTemplate.DepartmentName);
        rowTemplate.ExceptionID = currentExceptionId;
        rowTemplate.ExceptionName = currentExceptionName;

        // Compares the marked days, and the gray days that may not be marked, with the rows loaded
        // for the month to give the rows to remove, the rows to insert and the rows the month
        // holds afterwards.
        const MonthWrite<EmployeeException> write =
            monthWrite(rowTemplate, year, month, days, calendar->grayDaysOfMarks(), loadedRows);
        // One step, and only over the month as it was read: a failure or a
        // change another program made meanwhile keeps the month as stored.
        Exception listed;
        listed.ID = currentExceptionId;
        listed.Name = currentExceptionName;
        ExceptionManager::replaceExceptionAssignmentsAsRead(monthAsRead, &listed, write.removed, write.inserted);
        // Brings the read up to the rows just stored, so a second Apply in this month is checked
        // against them, not against the older read.
        replaceRowsAsRead(monthAsRead, write.removed, write.inserted);
        // The rows written become the loaded rows, so the next Apply starts from what is stored
        // now.
        loadedRows = write.loaded;
        calendar->setAssignedDays(days, false);
        showError(tr("Assignment was changed successfully."), false);
        m_ui->btApplyChanges->setEnabled(false);
        // The success text clears itself after five seconds.
        QTimer::singleShot(5000, this, &ViewEmployeeException::slotClearError);
        calendar->setFocus();
    } catch (const RetExcept &e) {
        // Marks made on a month another program changed since: it is shown
        // as stored now.
        if (e.getCode() == VKR_DB_ROW_CHANGED)
            showRefusalAsStored(tr(e.what()));
        else
            showError(tr(e.what()), true);
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void ViewEmployeeException::connectTableSelection()
{
    // The connection belongs to the table's current selection model, so it is made again after
    // every model swap.
    connect(m_ui->tblException->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ViewEmployeeException::slotSelectionChanged);
}

void ViewEmployeeException::reloadShownMonth()
{
    m_ui->btApplyChanges->setEnabled(false);
    // The list too: the shown row may be what another program changed.
    loadExceptionTable();
    // Reconnected after the table is reloaded, whose model swap can give the table a new selection
    // model; the row selected while loading therefore does not trigger a reload, and the next line
    // runs it once.
    connectTableSelection();
    slotCurrentPageChanged(calendar->yearShown(), calendar->monthShown());
}



void ViewEmployeeException::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    adjustColumnWidths();
}

void ViewEmployeeException::adjustColumnWidths()
{
    // Base widths of the first four of the five columns; the table is fitted against the frame and
    // group box.
    fitTable(m_ui->tblException, {90, 80, 80, 120}, m_ui->frame, m_ui->groupBox);
}
