/*
 * Edits the times of stored events picked from a list. The constructor picks the events and fills
 * the rows before it connects them, then loads the employee. Every later time or date change runs
 * checkInputs, which tests the start day, the current time and a pair's span. OK checks the typed
 * times and asks about the clock. It then checks again, fixes each reading's pass of the repeated
 * hour, and compares against the stored events before saving through the event service. Errors
 * clear after five seconds, or when any key other than Return or Enter is released.
 */
#include "ui/events/editevent.h"

#include <exception>

#include <QDateTime>
#include <QKeyEvent>

#include "ui/common/dialoginput.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/ieventdb.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/formteardown.h"
#include "ui/common/programlocale.h"
#include "ui/events/clockchangequestion.h"
#include "ui/common/errorline.h"
#include "ui/common/typedtimeinput.h"
#include "ui/events/eventpick.h"
#include "ui/events/readingpasses.h"

#include "ui_editevent.h"

namespace {

// Exactly 86400 seconds is accepted. One second more is refused by showPairHours.
constexpr int longestPairSecs = 24 * 60 * 60;
// Given to ErrorLine only for usable lists. With 0, an error stays up.
constexpr int errorClearMs = 5000;
// Red is used for rule failures in the hours label, black for valid hours.
const char hourCountFailedStyleSheet[] = "color: rgb(255, 0, 0);";
const char hourCountStyleSheet[] = "color: rgb(0, 0, 0);";

// A row shows a reading, which in the hour repeated when daylight saving ends
// stands for two instants. A row left at its stored reading keeps the stored
// pass, so that saving the other event of a pair cannot move this one; a
// changed reading prefers the pass of the time it replaces.
RowReading rowReading(const struct tm &shown, const struct tm &stored)
{
    RowReading row;
    row.reading = shown;
    row.preferredFlag = stored.tm_isdst;
    // Every field down to the second is compared. tm_isdst is left out because it is the value
    // being decided.
    row.keepsPass = shown.tm_year == stored.tm_year && shown.tm_mon == stored.tm_mon
        && shown.tm_mday == stored.tm_mday && shown.tm_hour == stored.tm_hour && shown.tm_min == stored.tm_min
        && shown.tm_sec == stored.tm_sec;
    // Example: stored 01:30:00 in the second pass, and the row is still at 01:30:00, so the
    // reading keeps that pass. If the row becomes 01:45, keepsPass is false and only preferredFlag
    // remembers the stored pass.
    if (row.keepsPass)
        row.reading.tm_isdst = stored.tm_isdst;
    return row;
}

} // namespace

EditEvent::EditEvent(QWidget *parent, const std::vector<AttendanceEvent> &events, bool acceptedSystemChange)
    : QDialog(parent)
    , m_ui(new Ui::EditEvent)
    , m_events(events)
    , m_acceptedSystemChange(acceptedSystemChange)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);

    // The time inputs are built in code, next to the form's date inputs.
    m_rows = addEventTimeInputs(this, m_ui->gridLayout, m_ui->detCheckIn, m_ui->detCheckOut, programLocale());

    const PickedEvents picked = pickEventsToEdit(m_events);
    m_usable = picked.usable;
    m_edited.single = picked.single;
    m_edited.oldIn = m_edited.newIn = picked.first;
    m_edited.oldOut = m_edited.newOut = picked.second;

    // The error of a list that cannot be edited stays: OK never comes.
    m_errorLine = std::make_unique<ErrorLine>(m_ui->lblError, m_usable ? errorClearMs : 0);
    m_errorLine->clear();
    m_ui->lblError->hide();
    // Cancel is the default until a failed check gives that role to OK.
    m_ui->btCancel->setDefault(true);

    // This path disables every input and OK and connects only Cancel. It returns before the
    // employee is loaded.
    if (!m_usable) {
        const QList<QWidget *> inputs{m_ui->radAll,      m_ui->radIn,       m_ui->radOut,   m_ui->detCheckIn,
                                      m_ui->detCheckOut, m_rows.checkInTime, m_rows.checkOutTime};
        for (QWidget *input : inputs)
            input->setEnabled(false);
        m_ui->btOk->setEnabled(false);
        m_errorLine->show(tr("Please select one event to edit!"));
        connect(m_ui->btCancel, &QPushButton::clicked, this, &EditEvent::reject);
        return;
    }
    // Filling the rows before connectInputs means setting them fires no check, so OK stays off
    // until the administrator changes something.
    fillInputs();
    loadEmployee();
    connectInputs();
    // Only direct children get the filter, so key releases in those inputs reach clearErrorForKey.
    for (QWidget *input : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        input->installEventFilter(this);
}

EditEvent::~EditEvent()
{
    detachFormFrom(this);
    delete m_ui;
}

void EditEvent::fillInputs()
{
    // The mode follows the picked events, so it cannot be switched.
    m_ui->radAll->setEnabled(false);
    m_ui->radIn->setEnabled(false);
    m_ui->radOut->setEnabled(false);

    const QDateTime in = tmToQDateTime(m_edited.newIn.EventTime);
    m_ui->detCheckIn->setDate(in.date());
    m_rows.checkInTime->setTime(in.time());
    // In single mode, the OUT row shows the current time only to fill it. It is disabled below.
    const QDateTime out =
        m_edited.single ? QDateTime::currentDateTime() : tmToQDateTime(m_edited.newOut.EventTime);
    m_ui->detCheckOut->setDate(out.date());
    m_rows.checkOutTime->setTime(out.time());

    if (!m_edited.single) {
        try {
            showPairHours(m_edited.newIn.EventTime, m_edited.newOut.EventTime);
        } catch (const std::exception &e) {
            // A stored pair that breaks the span rules: shown as it is.
            m_ui->lblHourCount->setStyleSheet(QLatin1String(hourCountFailedStyleSheet));
            m_ui->lblHourCount->setText(tr(e.what()));
            return;
        }
    }
    if (m_edited.single) {
        m_ui->radIn->setChecked(true);
        m_ui->detCheckOut->setEnabled(false);
        m_rows.checkOutTime->setEnabled(false);
    } else {
        m_ui->radAll->setChecked(true);
    }
    m_ui->btOk->setEnabled(false);
}

void EditEvent::loadEmployee()
{
    // A single event sits in the IN slots, so its owner is read from there. For a pair, the OUT is
    // used.
    const AttendanceEvent &owner = m_edited.single ? m_edited.newIn : m_edited.newOut;
    try {
        employeeDB->getEmployee(owner.EmployeeID, &m_employee);
    } catch (const std::exception &e) {
        // On failure, m_employee stays default-constructed and the dialog remains open.
        m_errorLine->show(tr(e.what()));
    }
}

void EditEvent::connectInputs()
{
    connect(m_ui->btOk, &QPushButton::clicked, this, &EditEvent::slotUpdateEvent);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &EditEvent::reject);
    // The time and date overloads both lead to the same checks.
    connectEventRows(this, m_rows, qOverload<QTime>(&EditEvent::slotCheckValidEvent),
                     qOverload<QDate>(&EditEvent::slotCheckValidEvent), &EditEvent::slotSetCurrentCheckInDate,
                     &EditEvent::slotSetCurrentCheckOutDate);
}

void EditEvent::enableOk()
{
    setOkButtonEnabled(m_ui->btOk, true, m_ui->btCancel);
}

void EditEvent::slotCheckValidEvent(QTime)
{
    try {
        checkInputs();
    } catch (const std::exception &e) {
        m_ui->lblHourCount->setText(tr(e.what()));
        // Return goes to OK, which stays as it was, and never to Cancel,
        // which would close the dialog and drop the change.
        m_ui->btCancel->setDefault(false);
        m_ui->btOk->setDefault(true);
        return;
    }
    enableOk();
}

void EditEvent::slotCheckValidEvent(QDate)
{
    // The empty QTime is ignored; a date change runs the same checks as a time change.
    slotCheckValidEvent(QTime());
}

void EditEvent::slotSetCurrentCheckInDate(int year, int month)
{
    // If the date moves, its dateChanged runs the checks. OK is enabled here in either case.
    moveToMonthKeepingDay(m_ui->detCheckIn, year, month);
    enableOk();
}

void EditEvent::slotSetCurrentCheckOutDate(int year, int month)
{
    moveToMonthKeepingDay(m_ui->detCheckOut, year, month);
    enableOk();
}

void EditEvent::keyReleaseEvent(QKeyEvent *event)
{
    clearErrorForKey(event->key());
    QDialog::keyReleaseEvent(event);
}

bool EditEvent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease)
        clearErrorForKey(static_cast<QKeyEvent *>(event)->key());
    // Returning the base result lets the inputs still handle their keys.
    return QDialog::eventFilter(watched, event);
}

void EditEvent::clearErrorForKey(int key)
{
    // The error of an unusable list stays: nothing else can happen there.
    const bool confirms = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The default button acts when Return is pressed. Clearing on its release would wipe the error
    // that press just showed.
    if (!confirms && m_usable)
        m_errorLine->clear();
}

void EditEvent::showPairHours(const struct tm &in, const struct tm &out)
{
    // Example: IN 08:00 and OUT 17:30 give 34200 seconds, shown as "9.50". OUT before IN fails as
    // out of order.
    const int secs = tmDiffSecs(out, in);
    if (secs < 0)
        throwRuntimeError(tr("The \"IN\" event must be followed by \"OUT\" event."));
    if (secs > longestPairSecs)
        throwRuntimeError(tr("Time between \"IN\" and \"OUT\" cannot be more than 24 hours."));
    m_ui->lblHourCount->setText(addedHoursText(secs));
    m_ui->lblHourCount->setStyleSheet(QLatin1String(hourCountStyleSheet));
}

PairPasses EditEvent::shownTimes() const
{
    // In single mode only the IN row is resolved. The raw OUT row is passed along and never saved.
    const RowReading in = rowReading(m_rows.checkIn(), m_edited.oldIn.EventTime);
    if (m_edited.single)
        return {preferredPass(in), m_rows.checkOut()};
    return choosePairPasses(in, rowReading(m_rows.checkOut(), m_edited.oldOut.EventTime));
}

void EditEvent::checkInputs()
{
    // The label is set to red before the rules run, so a thrown text shows in red. showPairHours
    // sets it back to black. For a single event, success leaves the label empty.
    m_ui->lblHourCount->setStyleSheet(QLatin1String(hourCountFailedStyleSheet));
    m_ui->lblHourCount->clear();
    m_errorLine->clear();

    const PairPasses shown = shownTimes();
    const struct tm &in = shown.in;
    const struct tm &out = shown.out;
    const struct tm now = currentEventTime();
    // An IN earlier than the employee's StartedDay fails.
    if (tmDiffSecs(m_employee.StartedDay, in) > 0)
        throwEventError(0);
    // The event checked against now is the lone event, or the OUT of a pair. Anything later than
    // the wall clock fails.
    if (tmDiffSecs(m_edited.single ? in : out, now) > 0)
        throwEventError(9);
    if (!m_edited.single)
        showPairHours(in, out);
}

bool EditEvent::confirmClockChange()
{
    const ClockChangeAnswer answer = askAboutClockChange(
        this, m_acceptedSystemChange, tr("Edit Event"), tr("System clock has been changed. Do you want to continue?"));
    if (answer == ClockChangeAnswer::No)
        return false;
    // A Yes is kept for the rest of this dialog and reported to the owner through
    // acceptedSystemChange.
    if (answer == ClockChangeAnswer::Yes) {
        m_acceptedSystemChange = true;
        emit acceptedSystemChange(true);
    }
    return true;
}

void EditEvent::checkAgainstPreviousEvent()
{
    AttendanceEvent &edited = m_edited.newIn;
    // A single event is checked against the employee's latest other event.
    const struct tm reference = m_edited.single ? afterEveryEventTime() : edited.EventTime;
    AttendanceEvent previous;
    eventDB->getPreviousEventExcept(m_employee.EmployeeID, &previous, reference, edited.ID);
    // An empty EmployeeID means there is no earlier event to compare against.
    if (previous.EmployeeID.empty())
        return;

    if (m_edited.single) {
        // The lone event must be strictly later than that previous event, so the same second
        // fails.
        if (tmDiffSecs(previous.EventTime, edited.EventTime) >= 0)
            throwRuntimeError(tr("The current event should be later than the previous event."));
        if (previous.EventType == edited.EventType)
            throwRuntimeError(ErrorHelper::getErrorMessage(VKR_EVENT_OVERLAPPED));
    }
    eventDB->checkEventNeighbours(edited.EmployeeID, &edited);
    // For a pair, an event of the IN's own type just before it breaks the IN/OUT alternation.
    if (!m_edited.single && previous.EventType == edited.EventType)
        throwRuntimeError(tr("Cannot add this event. The \"IN\" event must be followed by \"OUT\" event."));
}

void EditEvent::slotUpdateEvent()
{
    if (!typedTimesAccepted(this))
        return;
    // Both cases return silently. For a declined clock change, the question box was the only
    // message.
    if (!m_usable || !confirmClockChange())
        return;
    try {
        // The checks run again because the current time has moved on since the last input change.
        checkInputs();
        const PairPasses shown = shownTimes();
        // The resolved passes go into the new copies before the stored-event checks, so those
        // checks see the times that will be saved.
        m_edited.newIn.EventTime = shown.in;
        m_edited.newOut.EventTime = shown.out;
        checkAgainstPreviousEvent();
        eventDB->updateEditedEvents(m_employee.EmployeeID, m_edited);
    } catch (const RetExcept &e) {
        if (!endWhenRowChanged(*this, e))
            m_errorLine->show(tr(e.what()));
        return;
    } catch (const std::exception &e) {
        m_errorLine->show(tr(e.what()));
        return;
    }
    // Accepted before the emit, as in the delete dialog.
    accept();
    emit successMessage(tr("Event was updated successfully."));
}
