// Check-in by iris and by password: the two views, the name box, the checks
// and the recording of the IN or OUT, also through a client's server.
#include "mainwindow/timetracking.h"

#include <exception>
#include <optional>

#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QShortcut>

#include "camera/capture/clickableqlabel.h"
#include "camera/capture/gallerysync.h"
#include "camera/capture/singleiriswidget.h"
#include "camera/kesautil.h"
#include "core/clockguard.h"
#include "core/errorhelper.h"
#include "core/hash.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "mainwindow/reportsframe.h"
#include "network/messagehandler.h"
#include "network/trackertimemanager.h"
#include "network/trackerclient.h"
#include "services/datainterfaces.h"
#include "ui/common/programlocale.h"
#include "ui/common/scopeguards.h"

#include "ui_timetracking.h"

namespace {

// Minimum gap, in milliseconds, between two accepted password check-in presses.
constexpr qint64 kPressDebounceMs = 1000;

// Converts through c_str, so the text ends at its first zero byte.
QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.c_str());
}

// Builds the name-box entry "First Last (ID)"; splitNameBoxText and fillNameBox rely on this exact
// form.
QString nameItemText(const Employee &employee)
{
    return utf8(employee.FirstName) + QLatin1Char(' ') + utf8(employee.LastName) + QStringLiteral(" (")
        + utf8(employee.EmployeeID) + QLatin1Char(')');
}

// A name-box text "First Last (ID)" taken apart.
struct NameBoxText
{
    QString name; // without the blank in front of "("
    QString id;
};

// The text of one of listed's entries is that employee's, whatever its name
// or ID hold. Other text is read by its last parenthesised part, with nested
// parentheses kept together, so that an ID such as "Q(1)" stays whole.
NameBoxText splitNameBoxText(const QString &text, const std::vector<Employee> &listed)
{
    for (const Employee &employee : listed) {
        // Only employees with a password get an entry in the box, so only they are matched here.
        if (employee.UsePassw && nameItemText(employee) == text)
            return {utf8(employee.FirstName) + QLatin1Char(' ') + utf8(employee.LastName), utf8(employee.EmployeeID)};
    }
    const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    int depth = 0;
    for (qsizetype at = close; at >= 0; --at) {
        if (text.at(at) == QLatin1Char(')')) {
            ++depth;
        } else if (text.at(at) == QLatin1Char('(') && --depth == 0) {
            // at - 1 drops the blank before "("; a "(" at position 0 gives an empty name rather
            // than a negative length.
            return {text.left(std::max<qsizetype>(at - 1, 0)), text.mid(at + 1, close - at - 1)};
        }
    }
    return {};
}

} // namespace

// Wires the iris widget, the password controls, the Enter and Return shortcuts and the server's
// answers to their slots; both answer paths end in settlePendingIrisCheckIn.
void timetracking::connectCheckIn()
{
    connect(checkInWidget, &SingleIrisWidget::captureFinished, this, &timetracking::slotProcessResultCheckInUseIris);
    connect(checkInWidget, &SingleIrisWidget::noEyeSeen, this, [this] { irisRepeatGuard.noteEyeLeft(); });
    // A capture someone starts by a click is asked for, not a lingering eye
    // caught by the automatic restart: it counts like an eye that left (the
    // time bound still holds).
    connect(checkInWidget->captureLabel(), &ClickableQLabel::clicked, this, [this] { irisRepeatGuard.noteEyeLeft(); });
    connect(m_ui->btCheckIn, &QAbstractButton::clicked, this, &timetracking::slotProcessResultCheckInUsePass);
    connect(m_ui->btPass, &QAbstractButton::clicked, this, &timetracking::slotShowPasswordCheckInWidget);
    connect(m_ui->btShowAll, &QAbstractButton::clicked, this, &timetracking::slotShowAllEmployeeUsePassword);
    // Any change of the selected name relabels the check button.
    connect(m_ui->cbName, qOverload<int>(&QComboBox::currentIndexChanged), this,
            qOverload<int>(&timetracking::slotUpdateEmployeeUsePassword));
    connect(&nameListTimer, &QTimer::timeout, this, qOverload<>(&timetracking::slotUpdateEmployeeUsePassword));
    connect(enterShortcut, &QShortcut::activated, this, &timetracking::slotActivatedShortcut);
    connect(returnShortcut, &QShortcut::activated, this, &timetracking::slotActivatedShortcut);
    // Comes just before updateEmployeeStatus, with the time the server stored.
    connect(MessageHandler::getInstance(), &MessageHandler::checkInStored, this,
            [this](int eventType, const std::string &employeeId, const QDateTime &storedAt) {
                settlePendingIrisCheckIn(employeeId, eventType, storedAt);
            });
    connect(MessageHandler::getInstance(), &MessageHandler::updateEmployeeStatus, this,
            &timetracking::slotUpdateEmployeeStatus);
}

// Only in appMode 2, with a tracker client still waiting for the answer to an added event, is a
// new check-in refused, with the waiting status shown.
bool timetracking::isClientBusy()
{
    if (appMode != 2 || !trackerClient || !trackerClient->isAddEventPending())
        return false;
    slotShowStatus(VKR_WAIT_SERVER_RESPONSE, false);
    return true;
}

void timetracking::checkClockGuard()
{
    // Skipped in appMode 2; elsewhere a flagged clock change stops every check-in before any
    // lookup.
    if (appMode != 2 && isClockChangeFlagged())
        throwRuntimeError(tr("The system clock has been changed! Please contact Administrator to correct it!"));
}

// Throws for no match, then for a weak match after emitting imgNotEnoughQuality, then for an
// inactive employee; a normal return means employee holds an active, sufficiently matched record.
void timetracking::identifyByIris(Employee &employee)
{
    bool weak = false;
    if (!identifyEmployee(&employee, &weak))
        throwRuntimeError(tr("Employee was not found."));
    if (weak) {
        emit imgNotEnoughQuality();
        throw RetExcept(VKR_IMAGE_NOT_MATCHABLE);
    }
    if (!employee.IsActive)
        throw RetExcept(VKR_EMPLOYEE_DISABLED_CHECKIN);
}

// processingCheckIn stays true after a recorded or pending check-in and is reset on a failure or a
// refused repeat, so capture can continue.
void timetracking::slotProcessResultCheckInUseIris()
{
    if (isClientBusy())
        return;
    checkInWidget->processingCheckIn = true;
    try {
        checkClockGuard();
        Employee employee;
        identifyByIris(employee);
        if (refuseIrisRepeat(employee))
            return;
        // In appMode 2 the event is only queued; the repeat guard is noted when the server answers
        // for this ID.
        if (appMode == 2)
            pendingIrisCheckIn = employee.EmployeeID;
        // processCheckIn sets IsWorking to 1 for an IN before returning true, so the type here
        // matches the stored event, and storedCheckInTime is the time createAndStoreEvent just
        // stored.
        if (processCheckIn(employee))
            noteIrisCheckIn(employee.EmployeeID, employee.IsWorking == 1 ? VKR_EVENT_IN : VKR_EVENT_OUT,
                            storedCheckInTime);
    } catch (const std::exception &failure) {
        checkInWidget->processingCheckIn = false;
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// Returns true and shows when the earlier event happened, for example "Already checked in at
// 08:05:12 AM.", when irisRepeatGuard reports a repeated check-in for this employee.
bool timetracking::refuseIrisRepeat(const Employee &employee)
{
    const std::optional<IrisRepeatGuard::CheckIn> repeated = irisRepeatGuard.repeatedCheckIn(employee.EmployeeID);
    if (!repeated)
        return false;
    // The capture goes on, so that the camera sees the eye leave.
    checkInWidget->processingCheckIn = false;
    const QString time = programLocale().toString(repeated->time, QStringLiteral("hh:mm:ss AP"));
    showStatusMessage(repeated->eventType == VKR_EVENT_IN ? tr("Already checked in at %1.").arg(time)
                                                          : tr("Already checked out at %1.").arg(time),
                      false, false);
    return true;
}

void timetracking::noteIrisCheckIn(const std::string &employeeId, int eventType, const QDateTime &storedAt)
{
    irisRepeatGuard.noteCheckIn(employeeId, {eventType, storedAt});
}

// The server's answer to a client's check-in: an iris one is held back from
// now on. An answer without the stored time (a check-in recorded earlier)
// names the server's time as the station keeps it.
void timetracking::settlePendingIrisCheckIn(const std::string &employeeId, int eventType, const QDateTime &storedAt)
{
    // A mismatched or empty pending ID notes nothing, but the pending ID is cleared either way, so
    // one answer settles at most one iris check-in.
    if (!pendingIrisCheckIn.empty() && pendingIrisCheckIn == employeeId)
        noteIrisCheckIn(employeeId, eventType,
                        storedAt.isValid() ? storedAt
                                           : tmToQDateTime(toLocalTm(TrackerTimeManager::nowUtcTm(appMode))));
    pendingIrisCheckIn.clear();
}

// Refuses an empty name or one not ending in ")" before any lookup, since every entry built by
// nameItemText ends so; then verifies name and password and records the event. Any failure clears
// and focuses the password.
void timetracking::slotProcessResultCheckInUsePass()
{
    // One timer for the process's life: a held key or a double click
    // records one event.
    static QElapsedTimer lastPress;
    // The timer restarts on every press that gets past this check, even one then refused as busy
    // or invalid, so two presses 400 ms apart record at most one event.
    if (lastPress.isValid() && lastPress.elapsed() < kPressDebounceMs)
        return;
    lastPress.start();
    if (isClientBusy())
        return;
    const QString name = m_ui->cbName->currentText().trimmed();
    QString refusal;
    if (name.isEmpty())
        refusal = tr("Please input the employee name!");
    else if (!name.endsWith(QLatin1Char(')')))
        refusal = tr("Employee name is invalid!");
    if (!refusal.isEmpty()) {
        m_ui->cbName->setFocus();
        checkInWidget->processingCheckIn = false;
        showStatusMessage(refusal, true, false);
        return;
    }
    try {
        checkInWidget->processingCheckIn = true;
        checkClockGuard();
        Employee employee;
        verifyNameAndPassword(employee);
        processCheckIn(employee);
    } catch (const std::exception &failure) {
        m_ui->txtPass->setFocus();
        m_ui->txtPass->clear();
        checkInWidget->processingCheckIn = false;
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// Checks run in this order: spaces, emptiness, the ID's employee, the name match, active state,
// then the password; the first failure throws its code.
void timetracking::verifyNameAndPassword(Employee &employee)
{
    const QString password = m_ui->txtPass->text();
    if (password.contains(QLatin1Char(' '))) {
        m_ui->txtPass->clear();
        throw RetExcept(VKR_PASSWORD_HAS_SPACES);
    }
    if (password.isEmpty()) {
        m_ui->txtPass->setFocus();
        throw RetExcept(VKR_PASSWORD_EMPTY);
    }
    // The ID is taken from the typed text, and the typed name must then equal the stored first and
    // last name of that ID.
    const NameBoxText typed = splitNameBoxText(m_ui->cbName->currentText(), nameListEmployees);
    const std::string id = typed.id.toStdString();
    employeeDB->getEmployee(id, &employee);
    // An empty EmployeeID after getEmployee counts as no employee found; that case falls through
    // to the name check.
    if (!employee.EmployeeID.empty() && !employee.UsePassw)
        throw RetExcept(VKR_EMPLOYEE_NO_PASSWORD);
    // An ID that no employee has leaves an empty name, a single blank, which
    // never matches.
    if (typed.name != utf8(employee.FirstName) + QLatin1Char(' ') + utf8(employee.LastName))
        throw RetExcept(VKR_EMPLOYEE_NOT_EXIST);
    if (!employee.IsActive)
        throw RetExcept(VKR_EMPLOYEE_DISABLED_CHECKIN);
    try {
        employeeDB->verifyPassword(id, password.toStdString());
    } catch (const std::exception &) {
        // Any verification failure is reported as a missing employee when the ID had no record,
        // otherwise as a wrong password, whatever the original error was.
        throw RetExcept(employee.EmployeeID.empty() ? VKR_EMPLOYEE_NOT_EXIST : VKR_EMPLOYEE_PASSWORD_WRONG);
    }
}

// The employee's last event type from the status map. A missing entry is
// asked of the data layer, where an employee without events counts as OUT,
// and kept: taking it for an IN would make the first check-in an OUT.
int timetracking::statusOf(const std::string &employeeId)
{
    const auto found = employeeStatusMap.find(employeeId);
    if (found != employeeStatusMap.end())
        return found->second;
    int type = VKR_EVENT_OUT;
    employeeDB->getLastEventType(employeeId, &type);
    // Cached so the next call, and the check button labels that read the map, see the same type.
    employeeStatusMap[employeeId] = type;
    return type;
}

// Records the opposite of the employee's last type and, when stored locally, shows bulletins for
// an IN, the welcome panel, worked hours and the tree update; returns true only in that case.
bool timetracking::processCheckIn(Employee &employee)
{
    // For example a last type of IN gives OUT, and OUT gives IN.
    int newType = statusOf(employee.EmployeeID) == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
    // A check-in whose answer was lost may be stored: its retry asks for the
    // same type, never the opposite.
    if (appMode == 2 && trackerClient) {
        if (const std::optional<int> unanswered = trackerClient->unansweredCheckInType(employee.EmployeeID))
            newType = *unanswered;
    }
    if (!createAndStoreEvent(employee, newType) || appMode == 2)
        return false; // the server's answer finishes it (slotUpdateEmployeeStatus)
    // Stored together with the event; the record follows.
    employee.IsWorking = newType == VKR_EVENT_IN ? 1 : 0;
    // Only appMode 1 emits addAttendanceEvent for the new event.
    if (appMode == 1)
        emit addAttendanceEvent(employee.EmployeeID, VKR_EVENT_TYPE(newType));
    if (newType == VKR_EVENT_IN)
        showCheckInBulletins(employee);
    showWelcomePanel(employee);
    showWorkedHours(employee);
    slotUpdateEmployeeTreeView(employee, 1);
    return true;
}

// Fills an event for now, stores it and on success keeps its time in storedCheckInTime and shows
// the success message. Returns false when a client must wait for the server; other failures throw.
bool timetracking::createAndStoreEvent(Employee &employee, int eventType)
{
    AttendanceEvent event;
    event.ID = 0;
    event.EventTime = currentLocalTm();
    event.EventType = eventType;
    // Taken before the employee is set: only the key of a client's queue.
    hashString(event.toString(), std::string(), event.Hash);
    event.EmployeeID = employee.EmployeeID;
    event.IsEdited = 0;
    event.IsActive = employee.IsActive;
    event.EmployeeName = employee.FirstName + " " + employee.LastName;
    // A department ID below 1 is stored under the name "Other" without a lookup.
    if (employee.DeptID < 1) {
        event.DeptName = "Other";
    } else {
        Department department;
        departmentDB->getDepartmentById(employee.DeptID, &department);
        event.DeptName = department.DeptName;
    }
    // In appMode 2 the event keeps IsEdited 0.
    if (appMode != 2)
        copyEditedFlagFromIn(event);
    try {
        eventDB->addEventCheckingLast(&event);
    } catch (const RetExcept &failure) {
        // The client path: the event's hash is emitted for sending, and the caller treats the
        // event as pending.
        if (failure.getCode() == VKR_NOT_AVAILABLE_IN_CLIENT) {
            emit addNewEvent(event.Hash);
            slotShowStatus(VKR_WAIT_SERVER_RESPONSE, false);
            return false;
        }
        if (failure.getCode() == VKR_EVENT_OVERLAPPED)
            throwRuntimeError(tr("You cannot check in/out because you are checking in/out in other event."));
        // Passed on as it came: a storage failure's text says why (a full
        // disk, a read-only file), which its code alone does not.
        throw;
    }
    // Set only after a successful store; the iris path reads it right after processCheckIn returns
    // true.
    storedCheckInTime = tmToQDateTime(event.EventTime);
    showStatusMessage(eventType == VKR_EVENT_OUT ? tr("Employee checked out successfully.")
                                                 : tr("Employee checked in successfully."),
                      false, false);
    return true;
}

// An OUT takes the IsEdited flag of the IN it closes.
void timetracking::copyEditedFlagFromIn(AttendanceEvent &event)
{
    if (event.EventType != VKR_EVENT_OUT)
        return;
    AttendanceEvent previous;
    eventDB->getPreviousEvent(event.EmployeeID, &previous, event.EventTime);
    if (!previous.Hash.empty() && previous.EventType != VKR_EVENT_OUT)
        event.IsEdited = previous.IsEdited;
}

// The client side finish of processCheckIn once the server stored the event: the same status text,
// bulletins for an IN, welcome panel, worked hours and tree update.
void timetracking::slotUpdateEmployeeStatus(int eventType, const std::string &employeeId)
{
    // When checkInStored came first it already noted the iris check-in with the stored time and
    // cleared the pending ID, so this call finds nothing pending and changes nothing.
    settlePendingIrisCheckIn(employeeId, eventType);
    try {
        Employee employee;
        employeeDB->getEmployee(employeeId, &employee);
        if (eventType != VKR_EVENT_IN) {
            showStatusMessage(tr("Employee checked out successfully."), false, false);
        } else {
            showStatusMessage(tr("Employee checked in successfully."), false, false);
            showCheckInBulletins(employee);
        }
        showWelcomePanel(employee);
        showWorkedHours(employee);
        slotUpdateEmployeeTreeView(employee, 1);
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// The server already held the check-in whose answer was lost: the employee
// sees it as recorded. The worked hours of that answer never came, so none
// are shown.
void timetracking::slotCheckInRecordedEarlier(int eventType, const std::string &employeeId)
{
    settlePendingIrisCheckIn(employeeId, eventType);
    try {
        Employee employee;
        employeeDB->getEmployee(employeeId, &employee);
        showWelcomePanel(employee);
        clearWorkedHours();
        slotUpdateEmployeeTreeView(employee, 1);
        showStatusMessage(eventType == VKR_EVENT_IN ? tr("Your check-in was already recorded.")
                                                    : tr("Your check-out was already recorded."),
                          false, false);
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// Enter and Return both arrive here; the password check runs only while its frame is visible, and
// showReportForShortcut is called every time.
void timetracking::slotActivatedShortcut()
{
    if (m_ui->frameCheckInPass->isVisible())
        slotProcessResultCheckInUsePass();
    showReportForShortcut(reportConfiguration, m_ui->frameReportsManagement);
}

// Does nothing while an administrator is logged in or mainStatusCode is non-zero. With no
// employees it shows the no-employee frame; otherwise the iris view.
void timetracking::slotShowIrisCheckInWidget()
{
    if (adminLoggedIn || mainStatusCode != 0)
        return;
    try {
        int count = 0;
        employeeDB->countEmployees(&count);
        slotClearStatusBarMessage();
        hideAllFrames();
        slotSetNumberOfBulletinForAll();
        if (count == 0) {
            m_ui->toolButtonBulletin->hide();
            m_ui->frameNoEmployee->show();
        } else {
            m_ui->tvwEmployee->show();
            m_ui->frameCheckInIris->show();
            // The camera is resumed only when no dialog is active.
            if (!isDialogActive())
                resumeCheckInCamera();
            checkInWidget->startCheckInCapture();
            checkInWidget->processingCheckIn = false;
            bool alwaysOn = false;
            {
                // Copied under settingsMutex, so the lock is released before stopCapture runs.
                std::lock_guard lock(settingsMutex());
                alwaysOn = cameraAlwayOn;
            }
            if (!alwaysOn)
                checkInWidget->stopCapture();
        }
        welcomeTimer.stop();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// Stops the iris capture first, then shows the password frame with an empty password and relabels
// the check button.
void timetracking::slotShowPasswordCheckInWidget()
{
    checkInWidget->stopCapture();
    hideAllFrames();
    m_ui->txtPass->clear();
    m_ui->frameCheckInPass->show();
    m_ui->tvwEmployee->show();
    m_ui->btIris->setText(tr("Iri&s"));
    m_ui->txtPass->setFocus();
    welcomeTimer.stop();
    slotUpdateEmployeeUsePassword(0);
}

// Templates are loaded only when none are held yet. An employee with templates gets the iris view,
// with the password button shown only when UsePassw is set; one without gets the password view, or
// just the password focus when that view is already shown.
void timetracking::showCheckInInputFor(Employee &employee)
{
    if (employee.templateCount() < 1)
        employee.loadTemplates();
    if (employee.templateCount() > 0) {
        m_ui->btPass->setVisible(employee.UsePassw != 0);
        if (!m_ui->frameCheckInIris->isVisible())
            slotShowIrisCheckInWidget();
    } else if (m_ui->frameCheckInPass->isVisible()) {
        m_ui->txtPass->setFocus();
    } else {
        slotShowPasswordCheckInWidget();
    }
}

// The index is ignored; the current text decides. Only the status map is read, so an employee not
// yet in it shows "Check In", and text with no ID leaves the label as it was while the password is
// still cleared.
void timetracking::slotUpdateEmployeeUsePassword(int index)
{
    (void)index;
    try {
        const QString id = splitNameBoxText(m_ui->cbName->currentText(), nameListEmployees).id;
        if (!id.isEmpty()) {
            Employee employee;
            employeeDB->getEmployee(id.toStdString(), &employee);
            const auto status = employeeStatusMap.find(employee.EmployeeID);
            const bool checkedIn =
                !employee.EmployeeID.empty() && status != employeeStatusMap.end() && status->second == VKR_EVENT_IN;
            m_ui->btCheckIn->setText(checkedIn ? tr("Check Out") : tr("Check In"));
        }
        m_ui->txtPass->clear();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// Relabels the check button only when the name box currently shows employeeId.
void timetracking::updateCheckButtonFor(const std::string &employeeId)
{
    if (splitNameBoxText(m_ui->cbName->currentText(), nameListEmployees).id != utf8(employeeId))
        return;
    const auto status = employeeStatusMap.find(employeeId);
    const bool checkedIn = status != employeeStatusMap.end() && status->second == VKR_EVENT_IN;
    m_ui->btCheckIn->setText(checkedIn ? tr("Check Out") : tr("Check In"));
}

int timetracking::findNameItem(const QString &text) const
{
    // Qt::MatchCaseSensitive alone means an exact, case-sensitive match; -1 when no item has this
    // text.
    return m_ui->cbName->findText(text, Qt::MatchCaseSensitive);
}

// index and employeeId must name the same entry: the item is removed by position, the first
// employee with that ID by value.
void timetracking::removeEmployeeUsePassword(int index, const std::string &employeeId)
{
    m_ui->cbName->removeItem(index);
    for (auto it = nameListEmployees.begin(); it != nameListEmployees.end(); ++it) {
        if (it->EmployeeID == employeeId) {
            nameListEmployees.erase(it);
            break;
        }
    }
}

// Refills the name box from nameListEmployees; selectedId's item becomes
// current when given, else the first.
void timetracking::fillNameBox(const std::string &selectedId)
{
    // Left true here; both callers set it back to false.
    processing = true;
    m_ui->cbName->clear();
    QStringList texts;
    int match = -1;
    for (const Employee &employee : nameListEmployees) {
        if (!employee.UsePassw)
            continue;
        if (!selectedId.empty() && employee.EmployeeID == selectedId)
            match = int(texts.size());
        texts << nameItemText(employee);
    }
    m_ui->cbName->addItems(texts);
    auto *completer = new QCompleter(texts, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_ui->cbName->setCompleter(completer);
    // The new completer is installed before the old one is deleted, so the box never holds the
    // deleted one.
    delete nameCompleter;
    nameCompleter = completer;
    // With no match the first item is current, or none (-1) when no employee has a password.
    m_ui->cbName->setCurrentIndex(match >= 0 ? match : (texts.isEmpty() ? -1 : 0));
}

// Reloads nameListEmployees for the department of the tree's current row, then refills the name
// box for the selected tree rows; department -2 stands for no group.
void timetracking::slotUpdateEmployeeUsePassword()
{
    try {
        QModelIndex index;
        QModelIndex parent;
        bool isEmployeeRow = false;
        selectedTreeEmployee(index, parent, isEmployeeRow);
        int department = -2;
        if (departmentGroupCount > 0 && index.isValid()) {
            const QModelIndex groupIndex = parent.isValid() ? parent : index;
            // For example "Sales (3)" with rows: the last "(" is at 6, so the name is "Sales"; the
            // translated "Others" group maps to department 0.
            QString group = groupIndex.data().toString();
            // Only a group with rows carries " (count)"; an empty one is its
            // bare name, which may hold a "(" of its own.
            if (groupIndex.model()->rowCount(groupIndex) > 0)
                group = group.left(std::max<qsizetype>(group.lastIndexOf(QLatin1Char('(')) - 1, 0));
            if (group == tr("Others")) {
                department = 0;
            } else {
                Department found;
                departmentDB->getDepartmentByName(group.toStdString(), &found);
                department = found.ID;
            }
        }
        // The list is queried again only when the department changed or the list is empty; -2 is
        // queried as 0.
        if (department != nameListDeptId || nameListEmployees.empty()) {
            nameListEmployees.clear();
            employeeDB->getEmployees(department == -2 ? 0 : department, &nameListEmployees);
            nameListDeptId = department;
        }
        m_ui->cbName->clear();
        QStringList ids;
        selectedTreeIds(ids);
        // With no selected tree rows the name box stays empty.
        if (ids.isEmpty()) {
            processing = false;
            return;
        }
        // An item is preselected only when exactly one row is selected and it is an employee row.
        fillNameBox(ids.size() == 1 && isEmployeeRow ? ids.first().toStdString() : std::string());
        m_ui->btShowAll->setEnabled(true);
        processing = false;
    } catch (const std::exception &failure) {
        processing = false;
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotShowAllEmployeeUsePassword()
{
    try {
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        showStatusMessage(tr("Waiting for loading..."), false, true);
        nameListEmployees.clear();
        // -1 asks for every employee; with nameListDeptId at -2, a later refresh with no group
        // selected keeps this full list, while a refresh for a group reloads it.
        employeeDB->getEmployees(-1, &nameListEmployees);
        nameListDeptId = -2;
        fillNameBox(std::string());
        // Stays disabled until slotUpdateEmployeeUsePassword enables it again.
        m_ui->btShowAll->setEnabled(false);
        slotClearStatusBarMessage();
        processing = false;
    } catch (const std::exception &failure) {
        processing = false;
        showStatusMessage(tr(failure.what()), true, false);
    }
}
