/*
 * Builds the employee editor's form and its behaviour while the user types. The constructor sets
 * up the error timer, then initialize fills dates, the iris panel, the departments, the shifts and
 * the validators, and in edit mode the stored employee. Only then do connectSignals and
 * connectIrisCapture wire the slots, so filling the form fires none of them. OK starts disabled.
 * keyReleaseEvent enables it through evaluateOkRule, and in edit mode so does a change to a box,
 * combo, date or photo button, or a finished capture. Errors show in lblError until a single-shot
 * timer clears them.
 */
#include "ui/people/modifyemployee.h"

#include <exception>

#include <QCalendarWidget>
#include <QDateTime>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "ui/common/dialoginput.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/shiftsetting.h"
#include "ui/common/datemonth.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/formteardown.h"
#include "ui/common/programlocale.h"
#include "ui/common/typedtimeinput.h"
#include "ui/people/editorcamera.h"
#include "ui/people/editortext.h"

#include "ui_modifyemployee.h"

namespace {

// How long an error line stays before the timer clears it.
constexpr int errorClearMs = 5000;
// Index of the tab removed when shifts are not in use; the form must keep that tab at this
// position.
constexpr int shiftTab = 3;

// Validators restrict what can be typed; the checks on OK decide. The
// patterns are anchored so they apply to the whole input.
void setPattern(QLineEdit *edit, const char *pattern)
{
    // anchoredPattern makes the whole input match; the validator is parented to the edit, so it is
    // deleted with it.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    edit->setValidator(new QRegularExpressionValidator(expression, edit));
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

ModifyEmployee::ModifyEmployee(QWidget *parent, const QString &title, bool addMode, const Employee *employee)
    : QDialog(parent)
    , m_ui(new Ui::modifyEmployee)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    errorTimer.setSingleShot(true);
    errorTimer.setInterval(errorClearMs);
    initialize(title, addMode, employee);
    connectSignals();
    connectIrisCapture();
}

ModifyEmployee::~ModifyEmployee()
{
    detachFormFrom(this);
    delete m_ui;
}

std::string ModifyEmployee::getEmployeeId() const
{
    return employee.EmployeeID;
}

void ModifyEmployee::initialize(const QString &title, bool adding, const Employee *given)
{
    try {
        const QLocale locale = programLocale();
        m_ui->detDateOfBirth->calendarWidget()->setLocale(locale);
        m_ui->detHireDate->calendarWidget()->setLocale(locale);
        const QDateTime now = QDateTime::currentDateTime();
        // The birth date defaults to January 1 of the year 59 years before the current one, at the
        // current time of day; edit mode overwrites it.
        m_ui->detDateOfBirth->setDateTime(QDateTime(QDate(now.date().year() - 59, 1, 1), now.time()));
        m_ui->detHireDate->setDateTime(now);

        // The panel's widget may be null, which connectIrisCapture checks for.
        irisCapture = createIrisCapturePanel(m_ui->frame_select_eye_capture);
        m_ui->horizontalLayoutIris->addWidget(irisCapture.widget);

        setWindowTitle(title);
        addMode = adding;
        // With no employee given, the default-constructed record is kept, and shownEmployee copies
        // whichever is used.
        if (given)
            employee = *given;
        shownEmployee = employee.copyAsHeld();
        initialEmployeeId = QString::fromStdString(employee.EmployeeID);
        markEnrollingEmployee(addMode, employee.EmployeeID);

        loadDepartments();
        loadShifts();
        installValidators();

        // The password controls start off; in edit mode loadEmployeeIntoForm sets the box from the
        // stored record.
        m_ui->chkUsePass->setChecked(false);
        m_ui->txtPass->setEnabled(false);
        m_ui->txtConfirmPass->setEnabled(false);
        passwordChanged = false;
        usesPassword = false;

        if (!addMode) {
            loadEmployeeIntoForm();
            usesPassword = employee.UsePassw != 0;
            Department department;
            departmentDB->getDepartmentById(employee.DeptID, &department);
            departmentName = QString::fromStdString(department.DeptName);
        }

        // Visible when a password is in use or one is stored, usable only while one is in use.
        m_ui->btSetPass->setVisible(usesPassword || !employee.Password.empty());
        m_ui->btSetPass->setEnabled(usesPassword);

        m_ui->lblError->hide();
        resize(510, 450);
        // Must follow loadDepartments and the setting of departmentName, which it both reads.
        selectEmployeeDepartment();

        m_ui->txtId->setFocus();
        setOkButtonEnabled(m_ui->btOk, false, m_ui->btCancel);
        secondIrisAsked = false;
        m_ui->btCancel->setDefault(true);

        // Removed by fixed index, so this depends on the form's tab order.
        if (!isUsingShift())
            m_ui->tWtEmpInf->removeTab(shiftTab);
        // Last, so that a failure to read them leaves the rest of the form,
        // the employee's department above all, loaded.
        if (!addMode)
            loadDefaultShiftsOrShowFailure();
    } catch (const std::exception &failure) {
        showError(editorText(failure.what()));
    }
}

void ModifyEmployee::loadDepartments()
{
    try {
        // The ID combo filled below stays parallel to this list and to the name combo, index for
        // index.
        departmentDB->getAllDepartments(&departments);
    } catch (const std::exception &) {
        // The editor still opens; the employee then belongs to no department.
        departments.clear();
    }
    // With no departments both combos stay empty and no "Others" item is added.
    if (departments.empty())
        return;
    for (const Department &department : departments) {
        m_ui->cbDepartment->addItem(QString::fromStdString(department.DeptName));
        m_ui->cbDepartmentId->addItem(QString::number(department.ID));
    }
    // "Others" always comes last and carries ID 0.
    m_ui->cbDepartment->addItem(editorText("Others"));
    m_ui->cbDepartmentId->addItem(QStringLiteral("0"));
}

void ModifyEmployee::selectEmployeeDepartment()
{
    m_ui->cbDepartmentId->hide();
    // Defaults to the last item, "Others"; with empty combos the count is 0, so the index is -1
    // and nothing is selected.
    int index = m_ui->cbDepartment->count() - 1;
    if (!departmentName.isEmpty()) {
        for (int i = 0; i < int(departments.size()); ++i) {
            // Exact name match, first hit wins; an unmatched name leaves "Others" chosen.
            if (QString::fromStdString(departments[i].DeptName) == departmentName) {
                index = i;
                break;
            }
        }
    }
    m_ui->cbDepartment->setCurrentIndex(index);
    // The hidden ID combo follows the same index, so its text is the chosen department's ID.
    m_ui->cbDepartmentId->setCurrentIndex(index);
}

void ModifyEmployee::installValidators()
{
    // An ID needs at least two characters, the first a letter or digit.
    setPattern(m_ui->txtId, "^[A-Za-z0-9]+[A-Za-z0-9-_]+");
    setPattern(m_ui->txtEmail, "^[A-Za-z0-9._-]+@[A-Za-z0-9_]+.[a-zA-Z.]{2,}$");
    // Phones accept only digits and the listed symbols; empty passes.
    setPattern(m_ui->txtHomePhone, "^([0-9()+./*-]*)$");
    setPattern(m_ui->txtCellPhone, "^([0-9()+./*-]*)$");
}

void ModifyEmployee::loadEmployeeIntoForm()
{
    m_ui->txtId->setText(QString::fromStdString(employee.EmployeeID));
    // The ID of a stored employee cannot be changed.
    m_ui->txtId->setEnabled(false);
    m_ui->txtFirst->setText(QString::fromStdString(employee.FirstName));
    m_ui->txtLast->setText(QString::fromStdString(employee.LastName));
    m_ui->txtEmail->setText(QString::fromStdString(employee.Email));
    m_ui->txtAddress->setPlainText(QString::fromStdString(employee.Address));
    m_ui->txtHomePhone->setText(QString::fromStdString(employee.HomePhone));
    m_ui->txtCellPhone->setText(QString::fromStdString(employee.CellPhone));
    m_ui->detDateOfBirth->setDateTime(tmToQDateTime(employee.Birthday));
    m_ui->detHireDate->setDateTime(tmToQDateTime(employee.StartedDay));
    m_ui->chkUsePass->setChecked(employee.UsePassw == 1);
    m_ui->txtPass->setEnabled(false);
    m_ui->txtConfirmPass->setEnabled(false);
    // The stored password is never shown; a placeholder marks that one exists, and the fields stay
    // empty otherwise.
    const QString shown = employee.Password.empty() ? QString() : QString::fromLatin1(storedPasswordPlaceholder);
    m_ui->txtPass->setText(shown);
    m_ui->txtConfirmPass->setText(shown);
    m_ui->chkActive->setChecked(employee.IsActive == 0);
    showRegisteredIrises();
    showStoredPhoto();
    // Filling the fields must not leave OK enabled.
    setOkButtonEnabled(m_ui->btOk, false);
}

void ModifyEmployee::connectSignals()
{
    connect(m_ui->btOk, &QPushButton::clicked, this, &ModifyEmployee::slotModifyEmployee);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &ModifyEmployee::reject);
    connect(&errorTimer, &QTimer::timeout, this, &ModifyEmployee::slotClearError);
    connect(m_ui->detDateOfBirth->calendarWidget(), &QCalendarWidget::currentPageChanged, this,
            &ModifyEmployee::slotUpdateBirthDateLineEdit);
    connect(m_ui->detHireDate->calendarWidget(), &QCalendarWidget::currentPageChanged, this,
            &ModifyEmployee::slotUpdateHireDateLineEdit);
    acceptTypedDates(m_ui->detDateOfBirth);
    acceptTypedDates(m_ui->detHireDate);
    connect(m_ui->btBrowse, &QPushButton::clicked, this, &ModifyEmployee::slotOpenFileDialog);
    connect(m_ui->btNoPhoto, &QPushButton::clicked, this, &ModifyEmployee::slotClearEmployeePhoto);
    connect(m_ui->chkUsePass, &QCheckBox::toggled, this, &ModifyEmployee::slotCheckUsingPassword);
    connect(m_ui->btSetPass, &QPushButton::clicked, this, &ModifyEmployee::slotSetPasswordInput);
    connect(m_ui->txtPass, &QLineEdit::editingFinished, this, &ModifyEmployee::slotSetEmployeeChangePassword);
    connect(m_ui->txtConfirmPass, &QLineEdit::editingFinished, this,
            &ModifyEmployee::slotSetEmployeeChangePassword);
    connect(m_ui->chkActive, &QCheckBox::stateChanged, this, &ModifyEmployee::slotClearError);
    connect(m_ui->cbDepartment, &QComboBox::currentIndexChanged, this, &ModifyEmployee::slotClearError);
    connect(m_ui->detDateOfBirth, &QDateTimeEdit::dateTimeChanged, this, &ModifyEmployee::slotClearError);
    connect(m_ui->detHireDate, &QDateTimeEdit::dateTimeChanged, this, &ModifyEmployee::slotClearError);
    relayFieldKeyReleases(this);
    // In add mode OK follows only the key-release rule; the connections below let any change to a
    // stored employee enable it.
    if (addMode)
        return;

    // qOverload picks the int overload among the same-named slots.
    const auto enableOnIndex = qOverload<int>(&ModifyEmployee::slotEnabledOkButton);
    connect(m_ui->chkUsePass, &QCheckBox::stateChanged, this, enableOnIndex);
    connect(m_ui->chkActive, &QCheckBox::stateChanged, this, enableOnIndex);
    connect(m_ui->cbDepartment, &QComboBox::currentIndexChanged, this, enableOnIndex);
    // One combo per weekday, numbered 1 to 7.
    for (int day = 1; day <= 7; ++day)
        connect(weekdayCombo(day), &QComboBox::currentIndexChanged, this, enableOnIndex);
    const auto enableOnDate = qOverload<const QDateTime &>(&ModifyEmployee::slotEnabledOkButton);
    connect(m_ui->detDateOfBirth, &QDateTimeEdit::dateTimeChanged, this, enableOnDate);
    connect(m_ui->detHireDate, &QDateTimeEdit::dateTimeChanged, this, enableOnDate);
    connect(m_ui->btBrowse, &QPushButton::clicked, this, &ModifyEmployee::processButtonClicked);
    connect(m_ui->btNoPhoto, &QPushButton::clicked, this, &ModifyEmployee::processButtonClicked);
}

void ModifyEmployee::connectIrisCapture()
{
    QWidget *panel = irisCapture.widget;
    if (!panel)
        return;
    // String-based connects, since the panel is a plain QWidget; a misspelt signal or slot is only
    // reported at run time and leaves no connection.
    connect(panel, SIGNAL(captureFinished()), this, SLOT(slotCaptureFinished()));
    connect(panel, SIGNAL(checkIrisExisted(QString)), this, SLOT(slotShowError(QString)));
    connect(panel, SIGNAL(errorHappened(QString)), this, SLOT(slotShowError(QString)));
    connect(panel, SIGNAL(clearError()), this, SLOT(slotClearError()));
}

void ModifyEmployee::showError(const QString &text)
{
    // The device-not-found text is dropped entirely rather than shown.
    if (text == deviceNotFoundText())
        return;
    errorTimer.stop();
    showErrorLine(m_ui->lblError, text);
    // Set after showErrorLine on every call, so each error appears left and top aligned.
    m_ui->lblError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    errorTimer.start(errorClearMs);
}

void ModifyEmployee::slotShowError(const QString &text)
{
    showError(text);
}

void ModifyEmployee::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void ModifyEmployee::slotUpdateBirthDateLineEdit(int year, int month)
{
    moveDateEditToMonth(m_ui->detDateOfBirth, year, month);
    slotClearError();
}

void ModifyEmployee::slotUpdateHireDateLineEdit(int year, int month)
{
    moveDateEditToMonth(m_ui->detHireDate, year, month);
    slotClearError();
}

void ModifyEmployee::slotEnabledOkButton(int)
{
    slotClearError();
    m_ui->btOk->setEnabled(true);
    m_ui->btOk->setDefault(false);
    m_ui->btCancel->setDefault(true);
}

void ModifyEmployee::slotEnabledOkButton(const QDateTime &)
{
    slotClearError();
    setOkButtonEnabled(m_ui->btOk, true, m_ui->btCancel);
}

void ModifyEmployee::processButtonClicked()
{
    setOkButtonEnabled(m_ui->btOk, true, m_ui->btCancel);
}

void ModifyEmployee::slotCaptureFinished()
{
    // In add mode a capture does not enable OK; the key-release rule decides.
    if (!addMode)
        setOkButtonEnabled(m_ui->btOk, true, m_ui->btCancel);
}

bool ModifyEmployee::keyReleaseClearsError() const
{
    // May be null, in which case only the two checks after the loop can return true.
    const QWidget *focused = focusWidget();
    const QWidget *clearing[] = {m_ui->txtId,         m_ui->txtFirst,       m_ui->txtLast,     m_ui->btSetPass,
                                 m_ui->cbDepartment,  m_ui->detDateOfBirth, m_ui->detHireDate, m_ui->btBrowse,
                                 m_ui->btNoPhoto,     m_ui->txtEmail,       m_ui->txtHomePhone, m_ui->txtCellPhone,
                                 m_ui->txtAddress,    m_ui->frame_select_eye_capture};
    for (const QWidget *widget : clearing) {
        // The ancestor test also covers widgets inside a listed one, such as the controls inside
        // the iris capture frame.
        if (focused && (focused == widget || widget->isAncestorOf(focused)))
            return true;
    }
    // Whenever chkActive is ticked, any key release clears the error, wherever the focus is.
    if (m_ui->chkActive->isChecked())
        return true;
    return m_ui->chkUsePass->isChecked() && (focused == m_ui->txtPass || focused == m_ui->txtConfirmPass);
}

void ModifyEmployee::evaluateOkRule()
{
    // The ID and both names must be non-blank: ID "E1", first "Ann" and a blank last name keep OK
    // disabled.
    bool enabled = !isBlank(m_ui->txtId->text()) && !isBlank(m_ui->txtFirst->text())
                   && !isBlank(m_ui->txtLast->text());
    // Passwords are required only while the box is ticked; in edit mode the placeholder already
    // fills both fields.
    if (m_ui->chkUsePass->isChecked())
        enabled = enabled && !isBlank(m_ui->txtPass->text()) && !isBlank(m_ui->txtConfirmPass->text());
    setOkButtonEnabled(m_ui->btOk, enabled);
}

void ModifyEmployee::keyReleaseEvent(QKeyEvent *event)
{
    QDialog::keyReleaseEvent(event);
    // Releasing Return or Enter neither clears an error just raised nor re-evaluates OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    if (keyReleaseClearsError())
        slotClearError();
    evaluateOkRule();
}
