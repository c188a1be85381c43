// The events page's actions: add, edit, delete, the Delete key and the
// check-out.
#include "ui/events/eventwidget.h"

#include <set>

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QStandardItemModel>

#include "core/attendanceevent.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/events/addevent.h"
#include "ui/events/deleteevent.h"
#include "ui/events/editevent.h"
#include "ui/events/eventdepartment.h"
#include "ui/events/eventinputs.h"
#include "ui/events/eventselection.h"

#include "ui_eventwidget.h"

namespace {

// One day in seconds, 24 × 60 × 60 = 86400: checkCheckOutTime refuses a check-out that lies more
// than this after the employee's latest event.
constexpr int longestPairSecs = 24 * 60 * 60;
// Index of the event table's hidden column that collectSelectedEvents reads PositionRole from.
constexpr int idColumn = 7;

// Depth-first search below parent: each child's own UserRole data is checked before its subtree,
// and the first item holding an Employee with that EmployeeID wins; other items are searched
// through but never matched.
QStandardItem *employeeItemUnder(QStandardItem *parent, const std::string &employeeId)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem *item = parent->child(row);
        if (item == nullptr)
            continue;
        const QVariant data = item->data(Qt::UserRole);
        if (data.metaType() == QMetaType::fromType<Employee>() && data.value<Employee>().EmployeeID == employeeId)
            return item;
        if (QStandardItem *found = employeeItemUnder(item, employeeId))
            return found;
    }
    return nullptr;
}

} // namespace

// Throws a runtime_error with the edit or delete wording when the page has no rows, no model or no
// selected row. Otherwise each selected row's position goes, with the current employee ID and a
// vector copy of m_rows, to eventsWithPartners, whose result is returned.
std::vector<AttendanceEvent> EventWidget::collectSelectedEvents(SelectionUse use) const
{
    const QString none =
        use == SelectionUse::Edit ? tr("Please select one event to edit!") : tr("Please select one event to delete!");
    const QItemSelectionModel *selection = m_ui->tblEvent->selectionModel();
    if (m_rows.empty() || m_eventModel == nullptr || selection == nullptr)
        throw std::runtime_error(none.toStdString());
    const QModelIndexList selectedRows = selection->selectedRows();
    if (selectedRows.isEmpty())
        throw std::runtime_error(none.toStdString());

    // The hidden cell of each row names its event, whatever the sort.
    std::vector<int> positions;
    for (const QModelIndex &row : selectedRows)
        positions.push_back(m_eventModel->index(row.row(), idColumn).data(PositionRole).toInt());
    std::vector<AttendanceEvent> pageEvents(m_rows.begin(), m_rows.end());
    return eventsWithPartners(currentEmployeeId(), pageEvents, positions);
}

// The first selected index of the employee tree as an item, or nullptr when there is no tree
// model, no selection model or nothing selected.
QStandardItem *EventWidget::selectedTreeItem() const
{
    const QItemSelectionModel *selection = m_ui->tvwEmployee->selectionModel();
    if (m_employeeTreeModel == nullptr || selection == nullptr || selection->selectedIndexes().isEmpty())
        return nullptr;
    return m_employeeTreeModel->itemFromIndex(selection->selectedIndexes().first());
}

// Read by callers after showChangedEmployee, so it reflects whatever the reload left in
// m_currentEmployee: IN when that employee is checked in, OUT otherwise.
VKR_EVENT_TYPE EventWidget::stateAfterChange() const
{
    return m_currentEmployee.isCheckedIn() ? VKR_EVENT_IN : VKR_EVENT_OUT;
}

QStandardItem *EventWidget::treeItemOf(const QString &employeeId) const
{
    if (m_employeeTreeModel == nullptr)
        return nullptr;
    return employeeItemUnder(m_employeeTreeModel->invisibleRootItem(), employeeId.toStdString());
}

// After a change the page stays on the employee whose events changed, and
// the tree shows that employee chosen, whatever was chosen meanwhile.
void EventWidget::showChangedEmployee(const QString &employeeId, bool refreshIcon)
{
    m_currentEmployeeId = employeeId;
    QStandardItem *item = treeItemOf(employeeId);
    // The current index moves only when the employee's item exists and is not already the selected
    // one, so an unchanged choice is not set again.
    if (item != nullptr && selectedTreeItem() != item)
        m_ui->tvwEmployee->setCurrentIndex(item->index());
    showCurrentEmployee();
    // Looked up again: the reload may let events run, and a rebuilt tree
    // holds other items.
    item = refreshIcon ? treeItemOf(employeeId) : nullptr;
    if (item != nullptr)
        updateEmployeeIcon(item);
}

// Items without Employee data or with an empty EmployeeID keep their icon. The disabled icon wins
// whenever IsActive is 0, checked in or not; otherwise check-in picks online or offline.
void EventWidget::updateEmployeeIcon(QStandardItem *item)
{
    const QVariant data = item->data(Qt::UserRole);
    if (data.metaType() != QMetaType::fromType<Employee>())
        return;
    const Employee employee = data.value<Employee>();
    if (employee.EmployeeID.empty())
        return;
    const char *icon = employee.IsActive == 0   ? ":/timetracking/Resources/icon/disable.png"
                       : employee.isCheckedIn() ? ":/timetracking/Resources/icon/online-user-icon.png"
                                                : ":/timetracking/Resources/icon/offline-user-icon.png";
    item->setIcon(QIcon(QLatin1String(icon)));
}

void EventWidget::slotOpenAddEventDialog()
{
    try {
        openAddEventDialog();
    } catch (const std::exception &failure) {
        reportFailure(failure);
    }
}

void EventWidget::openAddEventDialog()
{
    if (m_currentEmployeeId.isEmpty()) {
        emit errorMessage(tr("Please select one employee to add event!"), true);
        return;
    }
    // Copied before the dialog runs, so the refresh and the signal afterwards name the employee
    // the dialog worked on even if m_currentEmployeeId changes meanwhile.
    const QString employeeId = m_currentEmployeeId;
    TrayMenuGuard tray(m_trayIcon, m_trayMenu);
    AddEvent dialog(this, employeeId, m_acceptedSystemChange);
    connect(&dialog, &AddEvent::successMessage, this, &EventWidget::slotShowSuccessMessage);
    connect(&dialog, &AddEvent::acceptedSystemChange, this, &EventWidget::slotAcceptedSystemTimeChange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // true: the icon is refreshed too, as a new event can change whether the employee is checked
    // in.
    showChangedEmployee(employeeId, true);
    emit addedAttendanceEvent(employeeId.toStdString(), stateAfterChange());
}

void EventWidget::slotOpenEditEventDialog()
{
    try {
        openEditEventDialog();
    } catch (const std::exception &failure) {
        reportFailure(failure);
    }
}

// The double-click path refuses with VKR_EMPLOYEE_DISABLED while m_inactive is set; the button
// path above does not check m_inactive.
void EventWidget::slotOpenEditEventDialog(QModelIndex)
{
    try {
        if (m_inactive)
            throw RetExcept(VKR_EMPLOYEE_DISABLED);
        openEditEventDialog();
    } catch (const std::exception &failure) {
        reportFailure(failure);
    }
}

void EventWidget::openEditEventDialog()
{
    const QItemSelectionModel *selection = m_ui->tblEvent->selectionModel();
    // More than one selected row is refused before any event is collected; zero rows are refused
    // inside collectSelectedEvents.
    if (selection != nullptr && selection->selectedRows().size() > 1)
        throw std::runtime_error(tr("You can only edit one event at a time.").toStdString());
    const QString employeeId = m_currentEmployeeId;
    const std::vector<AttendanceEvent> events = collectSelectedEvents(SelectionUse::Edit);

    TrayMenuGuard tray(m_trayIcon, m_trayMenu);
    EditEvent dialog(this, events, m_acceptedSystemChange);
    connect(&dialog, &EditEvent::successMessage, this, &EventWidget::slotShowSuccessMessage);
    connect(&dialog, &EditEvent::acceptedSystemChange, this, &EventWidget::slotAcceptedSystemTimeChange);
    const int result = dialog.exec();
    // RowChanged: the stored events differ from the shown ones, so the page is reloaded and the
    // failure reported, and no edited signal is emitted.
    if (result == EditEvent::RowChanged) {
        showRowChanged(employeeId);
        return;
    }
    if (result != QDialog::Accepted)
        return;
    showChangedEmployee(employeeId, false);
    emit editedAttendanceEvent(employeeId.toStdString(), stateAfterChange());
}

void EventWidget::slotOpenDeleteEventDialog()
{
    try {
        deleteSelectedEvents();
    } catch (const std::exception &failure) {
        reportFailure(failure);
    }
}

void EventWidget::deleteSelectedEvents()
{
    const QString employeeId = m_currentEmployeeId;
    const std::vector<AttendanceEvent> events = collectSelectedEvents(SelectionUse::Delete);

    TrayMenuGuard tray(m_trayIcon, m_trayMenu);
    WidgetDisableGuard window(m_mainWindow);
    int failed = 0;
    // One or two events go through the DeleteEvent dialog; three or more are confirmed with a
    // question box and deleted one by one through deleteEvents.
    if (events.size() <= 2) {
        DeleteEvent dialog(this, events);
        connect(&dialog, &DeleteEvent::successMessage, this, &EventWidget::slotShowSuccessMessage);
        const int result = dialog.exec();
        if (result == DeleteEvent::RowChanged) {
            showRowChanged(employeeId);
            return;
        }
        if (result != QDialog::Accepted)
            return;
    } else {
        if (!showQuestionBox(this, tr("Delete Events"), tr("Do you really want to delete all selected events?"),
                             false, QMessageBox::No))
            return;
        bool changed = false;
        failed = deleteEvents(events, changed);
        // failed counts each distinct ID once, so it is compared with the number of distinct IDs:
        // for IDs 5, 5, 6 and 7 there are three, and failed == 3 means nothing was deleted.
        std::set<int> distinct;
        for (const AttendanceEvent &event : events)
            distinct.insert(event.ID);
        if (failed == int(distinct.size())) {
            // Nothing was deleted; a row another program changed is shown as stored.
            if (changed)
                showChangedEmployee(employeeId, true);
            emit errorMessage(tr("Failed to delete %1 events.").arg(failed), true);
            return;
        }
        // The success text only when every attempt succeeded; a partial failure is reported after
        // the refresh below.
        if (failed == 0)
            emit errorMessage(tr("Events were deleted successfully."), false);
    }

    showChangedEmployee(employeeId, true);
    emit deletedAttendanceEvent(employeeId.toStdString(), stateAfterChange());
    // Some were deleted and the page shows the rest; the failures still count.
    if (failed > 0)
        emit errorMessage(tr("Failed to delete %1 events.").arg(failed), true);
}

// Returns how many distinct event IDs threw on delete. changed is only ever set to true, never
// cleared, so the caller starts it at false; a refusal carrying VKR_DB_ROW_CHANGED sets it.
int EventWidget::deleteEvents(const std::vector<AttendanceEvent> &events, bool &changed)
{
    int failed = 0;
    // A pair whose two rows are both selected is listed twice: it is tried,
    // and a refusal counted, once.
    std::set<int> triedIds;
    for (const AttendanceEvent &event : events) {
        if (!triedIds.insert(event.ID).second)
            continue;
        try {
            // One another program already deleted counts as done.
            eventDB->deleteShownEvent(event);
        } catch (const RetExcept &e) {
            ++failed; // counted and reported once the loop is through
            changed = changed || e.getCode() == VKR_DB_ROW_CHANGED;
        } catch (const std::exception &) {
            ++failed;
        }
        QApplication::processEvents();
    }
    return failed;
}

// Another program deleted or replaced an event the page showed: nothing was
// deleted, and the page shows the events as stored now.
void EventWidget::showRowChanged(const QString &employeeId)
{
    showChangedEmployee(employeeId, true);
    reportFailure(RetExcept(VKR_DB_ROW_CHANGED));
}

void EventWidget::deleteByKey()
{
    if (!m_inactive)
        slotOpenDeleteEventDialog();
}

void EventWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        deleteByKey();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void EventWidget::slotCheckOutEmployee()
{
    try {
        checkOutEmployee();
    } catch (const std::exception &failure) {
        // Unlike the other slots, a check-out failure goes out through errorMessage with the
        // exception's own text rather than through reportFailure.
        emit errorMessage(QString::fromUtf8(failure.what()), true);
    }
}

// An OUT event stamped with currentEventTime() for the current employee; the name joins FirstName
// and LastName with one space.
AttendanceEvent EventWidget::buildCheckOutEvent()
{
    AttendanceEvent event;
    event.EventTime = currentEventTime();
    event.EventType = VKR_EVENT_OUT;
    event.EmployeeID = currentEmployeeId();
    event.IsEdited = 1;
    event.EmployeeName = m_currentEmployee.FirstName + " " + m_currentEmployee.LastName;
    event.DeptName = eventDepartmentName(m_currentEmployee);
    return event;
}

void EventWidget::checkCheckOutTime(const AttendanceEvent &checkOut)
{
    // The latest event overall: a clock set back before it must be refused.
    AttendanceEvent previous;
    eventDB->getPreviousEventExcept(currentEmployeeId(), &previous, afterEveryEventTime(), -1);
    // With no earlier event stored for the employee, previous stays empty and any check-out time
    // is allowed.
    if (previous.EmployeeID.empty())
        return;
    // secs is previous minus check-out. Example: previous 08:00, check-out 17:00 the same day
    // gives −32400 and passes; check-out 07:00 gives 3600 and throws error 3; two days later gives
    // less than −86400 and throws error 4.
    const int secs = tmDiffSecs(previous.EventTime, checkOut.EventTime);
    if (secs >= 0)
        throwEventError(3);
    if (secs < -longestPairSecs)
        throwEventError(4);
}

// Confirm, build, check, store: only after the store succeeds are the message, status map, signals
// and reload touched, so a refused or failed check-out changes nothing on the page.
void EventWidget::checkOutEmployee()
{
    if (!showQuestionBox(this, tr("Check out employee"), tr("Do you want to check out this employee?"), false,
                         QMessageBox::No))
        return;
    AttendanceEvent checkOut = buildCheckOutEvent();
    checkCheckOutTime(checkOut);
    eventDB->addEventCheckingLast(&checkOut);
    emit errorMessage(tr("Employee was checked out successfully."), false);

    const std::string employeeId = checkOut.EmployeeID;
    if (m_statusMap != nullptr)
        (*m_statusMap)[employeeId] = VKR_EVENT_OUT;
    // A copy of the employee as known before the reload, with IsWorking set to 0, is what
    // updateEmployeeTreeView receives.
    Employee changed = m_currentEmployee;
    changed.IsWorking = 0;
    emit addedAttendanceEvent(employeeId, VKR_EVENT_OUT);
    refreshEventsOfEmployee(QString::fromStdString(employeeId));
    emit updateEmployeeTreeView(changed, 1);
}
