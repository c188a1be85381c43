/*
 * Runs the dialog that adds one employee's IN event, OUT event or IN/OUT pair, chosen by three
 * radio buttons. Each change of a time, date or choice reruns checkInputs, which shows either the
 * worked hours or a failure text in lblHourCount and makes OK the default button. OK first ends
 * typed entries and asks about a changed system clock. It then checks again, builds the events
 * from the shown times, checks them against the stored events and writes them. Any failure on that
 * path shows in the error line and keeps the dialog open, while success accepts it and emits
 * successMessage.
 */
#include "ui/events/addevent.h"

#include <exception>
#include <string>

#include <QDateTime>
#include <QLabel>
#include <QSizePolicy>

#include "ui/common/dialoginput.h"
#include "core/attendanceevent.h"
#include "core/errorhelper.h"
#include "core/eventtype.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/eventpair.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/formteardown.h"
#include "ui/common/programlocale.h"
#include "ui/events/clockchangequestion.h"
#include "ui/events/eventdepartment.h"
#include "ui/events/readingpasses.h"
#include "ui/common/errorline.h"
#include "ui/common/typedtimeinput.h"

#include "ui_addevent.h"

namespace {

// The longest span allowed between an IN and its OUT is 86400 seconds: IN 22:00 and OUT 07:30 the
// next day (34200 s) pass, while an OUT 25 hours after its IN fails.
constexpr int longestPairSecs = 24 * 60 * 60;
constexpr int errorClearMs = 5000;
// Red text set on lblHourCount at the start of each check; only a check that gets through resets
// it.
const char hourCountFailedStyleSheet[] = "color: rgb(255, 0, 0);";

// A lone event must come after the employee's previous event P, be of the
// other type, and as an OUT lie at most a day after its IN.
void checkAfterPrevious(const AttendanceEvent &previous, const AttendanceEvent &event)
{
    // tmDiffSecs(a, b) is used here and in checkInputs as a minus b in seconds, so an event at the
    // very second of P also fails.
    if (tmDiffSecs(previous.EventTime, event.EventTime) >= 0)
        throwEventError(3);
    if (previous.EventType == VKR_EVENT_IN && event.EventType == VKR_EVENT_OUT
        && tmDiffSecs(event.EventTime, previous.EventTime) > longestPairSecs)
        throwEventError(4);
    // Checked last, so an event earlier than P, or too far after its IN, reports that failure
    // rather than the repeated type.
    if (previous.EventType == event.EventType)
        throwEventError(5);
}

// Gives label the room of two lines from the start, also while hidden, so
// that a failure text shown in it later moves no control.
void reserveTwoLines(QLabel *label)
{
    // The label's margin and contents margins are added to the two line spacings so that they take
    // nothing from the two lines.
    const QMargins margins = label->contentsMargins();
    label->setMinimumHeight(2 * label->fontMetrics().lineSpacing() + 2 * label->margin() + margins.top()
                            + margins.bottom());
    QSizePolicy policy = label->sizePolicy();
    // Keeps the reserved height in the layout while the label is hidden, as lblError is from the
    // start.
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
}

} // namespace

AddEvent::AddEvent(QWidget *parent, const QString &employeeId, bool acceptedSystemChange)
    : QDialog(parent)
    , m_ui(new Ui::AddEvent)
    , m_acceptedSystemChange(acceptedSystemChange)
    , m_employeeId(employeeId)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);

    m_rows = addEventTimeInputs(this, m_ui->gridLayout, m_ui->detCheckIn, m_ui->detCheckOut, programLocale());
    m_rows.checkInTime->setTime(QTime(9, 0));
    m_rows.checkOutTime->setTime(QTime(17, 0));
    const QDate today = QDate::currentDate();
    m_ui->detCheckIn->setDate(today);
    m_ui->detCheckOut->setDate(today);

    m_errorLine = std::make_unique<ErrorLine>(m_ui->lblError, errorClearMs);
    reserveTwoLines(m_ui->lblHourCount);
    reserveTwoLines(m_ui->lblError);
    m_ui->lblError->hide();
    // Matches the eight hours between the default 09:00 and 17:00 rows; no check runs here, so the
    // text and the normal style are set directly.
    m_ui->lblHourCount->setText(QStringLiteral("8.00"));
    m_ui->lblHourCount->setStyleSheet(QString());
    // A failed load shows in the error line, and the dialog still opens.
    loadEmployee();

    // Cancel starts as the default button, so Return on an untouched dialog closes it; any input
    // hands the default to OK.
    m_ui->btCancel->setDefault(true);
    connectInputs();
}

AddEvent::~AddEvent()
{
    detachFormFrom(this);
    delete m_ui;
}

void AddEvent::loadEmployee()
{
    try {
        employeeDB->getEmployee(m_employeeId.toStdString(), &m_employee);
    } catch (const std::exception &e) {
        m_errorLine->show(tr(e.what()));
    }
}

void AddEvent::connectInputs()
{
    connect(m_ui->btOk, &QPushButton::clicked, this, &AddEvent::slotAddEvent);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &AddEvent::reject);
    connectEventRows(this, m_rows, qOverload<QTime>(&AddEvent::slotCheckValidEventTime),
                     qOverload<QDate>(&AddEvent::slotCheckValidEventTime), &AddEvent::slotFillCheckInDateInput,
                     &AddEvent::slotFillCheckOutDateInput);
    connect(m_ui->radIn, &QRadioButton::toggled, this, &AddEvent::slotProcessToggledCheckIn);
    connect(m_ui->radOut, &QRadioButton::toggled, this, &AddEvent::slotProcessToggledCheckOut);
    connect(m_ui->radAll, &QRadioButton::toggled, this, &AddEvent::slotProcessToggledCheckAll);
}

AddEvent::Choice AddEvent::choice() const
{
    // Any state other than radIn or radOut checked, radAll included, counts as a pair.
    if (m_ui->radIn->isChecked())
        return Choice::InOnly;
    if (m_ui->radOut->isChecked())
        return Choice::OutOnly;
    return Choice::Pair;
}

// Once the user has entered something, Return means OK, also after a failed
// check: OK checks again and keeps the dialog open with the reason, where
// Cancel would close it and drop the entry.
void AddEvent::slotCheckValidEventTime(QTime)
{
    checkInputsShowingFailure();
    makeOkDefault();
}

void AddEvent::slotCheckValidEventTime(QDate)
{
    checkInputsShowingFailure();
    makeOkDefault();
}

void AddEvent::slotProcessToggledCheckIn(bool on)
{
    slotClearError();
    makeOkDefault();
    // Each radio enables the rows it uses while checked and disables them when unchecked; the In
    // and Out slots recheck because a row's time starts or stops counting.
    enableRow(m_rows.checkInDate, m_rows.checkInTime, on);
    checkInputsShowingFailure();
}

void AddEvent::slotProcessToggledCheckOut(bool on)
{
    slotClearError();
    makeOkDefault();
    enableRow(m_rows.checkOutDate, m_rows.checkOutTime, on);
    checkInputsShowingFailure();
}

void AddEvent::slotProcessToggledCheckAll(bool on)
{
    slotClearError();
    makeOkDefault();
    enableRow(m_rows.checkInDate, m_rows.checkInTime, on);
    enableRow(m_rows.checkOutDate, m_rows.checkOutTime, on);
}

void AddEvent::enableRow(QDateTimeEdit *date, QTimeEdit *time, bool on)
{
    date->setEnabled(on);
    time->setEnabled(on);
}

void AddEvent::slotFillCheckInDateInput(int year, int month)
{
    slotClearError();
    makeOkDefault();
    moveToMonthKeepingDay(m_ui->detCheckIn, year, month);
}

void AddEvent::slotFillCheckOutDateInput(int year, int month)
{
    slotClearError();
    makeOkDefault();
    moveToMonthKeepingDay(m_ui->detCheckOut, year, month);
}

void AddEvent::slotClearError()
{
    m_errorLine->clear();
}

void AddEvent::makeOkDefault()
{
    setOkButtonEnabled(m_ui->btOk, true, m_ui->btCancel);
}

void AddEvent::checkInputs()
{
    // The failure style and an empty text come first, so a throw from any check below leaves the
    // label red for checkInputsShowingFailure to fill.
    m_ui->lblHourCount->setStyleSheet(QLatin1String(hourCountFailedStyleSheet));
    m_ui->lblHourCount->clear();
    slotClearError();

    const PairPasses shown = shownTimes();
    const struct tm &in = shown.in;
    const struct tm &out = shown.out;
    const struct tm now = currentEventTime();
    const Choice chosen = choice();
    // Only an IN time is held against the employee's start day; an OUT alone is not.
    if (chosen != Choice::OutOnly && tmDiffSecs(m_employee.StartedDay, in) > 0)
        throwEventError(0);
    // The later shown time must not lie after now: the IN for an IN alone, otherwise the OUT,
    // which in a pair also covers the IN once the order check below passes.
    const struct tm &latest = chosen == Choice::InOnly ? in : out;
    if (tmDiffSecs(latest, now) > 0)
        throwEventError(8);
    if (chosen != Choice::Pair)
        return;
    // Example: IN 09:00 and OUT 17:00 on one day give 28800 s, shown as the hour count; an OUT
    // before its IN gives a negative count and fails.
    const int secs = tmDiffSecs(out, in);
    if (secs < 0)
        throwEventError(1);
    if (secs > longestPairSecs)
        throwEventError(2);
    m_ui->lblHourCount->setText(addedHoursText(secs));
    m_ui->lblHourCount->setStyleSheet(QString());
}

// Used by the input slots, where the failure text takes the place of the hour count; OK calls
// checkInputs itself so that its failure goes to the error line.
bool AddEvent::checkInputsShowingFailure()
{
    try {
        checkInputs();
    } catch (const std::exception &e) {
        m_ui->lblHourCount->setText(tr(e.what()));
        return false;
    }
    return true;
}

bool AddEvent::confirmClockChange()
{
    const ClockChangeAnswer answer = askAboutClockChange(
        this, m_acceptedSystemChange, tr("Add Event"), tr("System clock has been changed. Do you want to continue?"));
    // Any answer other than No or Yes goes on without recording a new acceptance.
    if (answer == ClockChangeAnswer::No)
        return false;
    if (answer == ClockChangeAnswer::Yes) {
        m_acceptedSystemChange = true;
        emit acceptedSystemChange(true);
    }
    return true;
}

PairPasses AddEvent::shownTimes() const
{
    RowReading in;
    in.reading = m_rows.checkIn();
    RowReading out;
    out.reading = m_rows.checkOut();
    const Choice chosen = choice();
    // A pair's two readings are chosen together by choosePairPasses.
    if (chosen == Choice::Pair)
        return choosePairPasses(in, out);
    PairPasses shown{preferredPass(in), preferredPass(out)};
    // A lone event must follow the employee's latest event: a reading of
    // the repeated hour takes the pass that does.
    const RowReading &lone = chosen == Choice::InOnly ? in : out;
    // Only a lone reading with two passes is reconsidered; with no stored event the preferred pass
    // stays.
    if (passesOf(lone.reading).size() == 2) {
        if (const std::optional<struct tm> latest = latestEventTime())
            (chosen == Choice::InOnly ? shown.in : shown.out) = passAfter(lone, *latest);
    }
    return shown;
}

std::optional<struct tm> AddEvent::latestEventTime() const
{
    AttendanceEvent latest;
    // An empty EmployeeID in the result is taken as no event found.
    eventDB->getPreviousEventExcept(m_employee.EmployeeID, &latest, afterEveryEventTime(), -1);
    if (latest.EmployeeID.empty())
        return std::nullopt;
    return latest.EventTime;
}

AttendanceEvent AddEvent::buildCheckIn(const struct tm &time) const
{
    AttendanceEvent event;
    event.EventTime = time;
    event.EventType = VKR_EVENT_IN;
    event.EmployeeID = m_employee.EmployeeID;
    event.IsEdited = 1;
    event.EmployeeName = m_employee.FirstName + " " + m_employee.LastName;
    event.DeptName = eventDepartmentName(m_employee);
    event.IsActive = m_employee.IsActive;
    return event;
}

void AddEvent::checkAgainstStoredEvents(AttendanceEvent &in, AttendanceEvent &out)
{
    const Choice chosen = choice();
    // A lone event is checked against the employee's latest event of all.
    const struct tm reference = chosen == Choice::Pair ? in.EventTime : afterEveryEventTime();
    AttendanceEvent previous;
    eventDB->getPreviousEventExcept(m_employee.EmployeeID, &previous, reference, -1);
    const bool found = !previous.EmployeeID.empty();

    // tm_year counts years from 1900, so the stored-event validation of a pair runs only for an IN
    // in 1970 or later.
    if (chosen == Choice::Pair && in.EventTime.tm_year >= 70) {
        EventPair pair;
        pair.first = &in;
        pair.second = &out;
        eventDB->validateNewEvents(m_employee.EmployeeID, &pair);
    }
    // With no earlier event, an OUT alone fails, while an IN alone or a pair goes on.
    if (!found) {
        if (chosen == Choice::OutOnly)
            throwEventError(5);
        return;
    }
    if (chosen == Choice::Pair) {
        // A pair placed right after a stored IN, with no event between them, fails.
        if (previous.EventType == VKR_EVENT_IN)
            throwEventError(7);
        return;
    }
    checkAfterPrevious(previous, chosen == Choice::InOnly ? in : out);
}

void AddEvent::writeEvents(AttendanceEvent &in, AttendanceEvent &out)
{
    switch (choice()) {
    case Choice::InOnly:
        eventDB->addEventCheckingLast(&in);
        return;
    case Choice::OutOnly:
        eventDB->addEventCheckingLast(&out);
        return;
    case Choice::Pair:
        break;
    }
    // One write: a refused OUT leaves no lone IN behind.
    eventDB->addEventPairCheckingNeighbours(&in, &out);
}

void AddEvent::slotAddEvent()
{
    // Ends any typed entry first, so the time edits hold their final values before anything reads
    // them; an unseen refusal stops OK here.
    if (!typedTimesAccepted(this))
        return;
    // Asked before any check, so a No leaves the dialog as it was, with no failure shown.
    if (!confirmClockChange())
        return;
    try {
        // Rerun here so that a failure reaches the error line rather than the hour count, and the
        // times are read only after the checks pass.
        checkInputs();
        const PairPasses shown = shownTimes();
        AttendanceEvent in = buildCheckIn(shown.in);
        // The OUT is a copy of the IN with only its time and type changed, so both carry the same
        // employee, name, department and flags.
        AttendanceEvent out = in;
        out.EventTime = shown.out;
        out.EventType = VKR_EVENT_OUT;
        checkAgainstStoredEvents(in, out);
        writeEvents(in, out);
    } catch (const std::exception &e) {
        m_errorLine->show(tr(e.what()));
        return;
    }
    // Accepted before the message, so the dialog is already hidden when receivers of
    // successMessage run.
    accept();
    emit successMessage(tr("Event was added successfully."));
}
