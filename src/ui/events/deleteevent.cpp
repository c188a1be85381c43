/*
 * Confirms and carries out the deletion of events picked from a list. The constructor lets
 * pickEventsToDelete choose the events and copies the result into members. It shows one or two
 * rows of date and time and starts with Cancel as the default button. On OK, the employee is
 * looked up first and then the shown events are deleted in one call. A row changed elsewhere ends
 * the dialog through endWhenRowChanged. Every other failure leaves its text in the error line, and
 * the dialog stays open.
 */
#include "ui/events/deleteevent.h"

#include <exception>

#include <QDateTime>
#include <QLocale>

#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/programlocale.h"
#include "ui/common/errorline.h"
#include "ui/events/eventpick.h"

#include "ui_deleteevent.h"

DeleteEvent::DeleteEvent(QWidget *parent, const std::vector<AttendanceEvent> &events)
    : QDialog(parent)
    , m_ui(new Ui::DeleteEvent)
    , m_events(events)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);

    const PickedEvents picked = pickEventsToDelete(m_events);
    m_usable = picked.usable;
    m_single = picked.single;
    m_first = picked.first;
    m_second = picked.second;
    // The text of a failed delete stays while the dialog is open.
    m_errorLine = std::make_unique<ErrorLine>(m_ui->lblError, 0);

    showEvents();
    m_ui->lblError->hide();
    // With Cancel as the default button, Return closes the dialog without deleting anything.
    m_ui->btCancel->setDefault(true);
    if (!m_usable) {
        m_ui->btOk->setEnabled(false);
        m_errorLine->show(tr("Please select one event to delete!"));
    }

    connect(m_ui->btOk, &QPushButton::clicked, this, &DeleteEvent::slotDeleteEvent);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &DeleteEvent::reject);
}

DeleteEvent::~DeleteEvent()
{
    delete m_ui;
}

void DeleteEvent::showEvents()
{
    const QLocale locale = programLocale();
    const auto showTime = [&locale](const AttendanceEvent &event, QLabel *date, QLabel *time) {
        const QDateTime at = tmToQDateTime(event.EventTime);
        // The date always uses the fixed MM/dd/yyyy pattern. Only the time goes through the
        // program locale, for its AM/PM text.
        date->setText(at.toString(QStringLiteral("MM/dd/yyyy")));
        time->setText(locale.toString(at, QStringLiteral("hh:mm:ss AP")));
    };
    if (m_usable) {
        showTime(m_first, m_ui->lblDateCheckIn, m_ui->lblTimeCheckIn);
    } else {
        m_ui->lblDateCheckIn->clear();
        m_ui->lblTimeCheckIn->clear();
    }
    // The second row is shown only for a usable pair. A single event or an unusable list hides all
    // three OUT labels.
    if (m_usable && !m_single) {
        showTime(m_second, m_ui->lblDateCheckOut, m_ui->lblTimeCheckOut);
        return;
    }
    m_ui->lblCheckOut->hide();
    m_ui->lblDateCheckOut->hide();
    m_ui->lblTimeCheckOut->hide();
}

void DeleteEvent::slotDeleteEvent()
{
    if (!m_usable)
        return;
    try {
        // An event without an employee ID is refused here.
        Employee employee;
        // This runs before the delete, so if getEmployee throws, deleteShownEvents is never
        // reached and nothing is removed.
        employeeDB->getEmployee(m_first.EmployeeID, &employee);
        // The IN comes first in the list, followed by its OUT when the selection is a pair.
        std::vector<AttendanceEvent> shown{m_first};
        if (!m_single)
            shown.push_back(m_second);
        eventDB->deleteShownEvents(shown);
    } catch (const RetExcept &e) {
        // A RetExcept that reports a changed row closes the dialog with RowChanged. Any other
        // RetExcept only shows its text.
        if (!endWhenRowChanged(*this, e))
            m_errorLine->show(tr(e.what()));
        return;
    } catch (const std::exception &e) {
        m_errorLine->show(tr(e.what()));
        return;
    }
    // accept() runs before the emit, so receivers of the message already see the dialog accepted.
    accept();
    emit successMessage(tr("Event was deleted successfully."));
}
