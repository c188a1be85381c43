/*
 * Checks the three password entries and passes the old and new password to changeAdminPassword.
 * Key releases enable OK only while every field holds a non-blank character. OK runs
 * slotChangePassword, which turns any exception from validation or from the change into the error
 * line that a single-shot timer clears. On success the dialog accepts and emits successMessage.
 */
#include "app/changepassword.h"

#include <stdexcept>

#include <QKeyEvent>
#include <QTimer>

#include "ui/common/dialoginput.h"
#include "app/passwordrules.h"
#include "core/retexcept.h"
#include "storage/adminpassword.h"
#include "ui/common/dialogstyle.h"

#include "ui_changepassword.h"

namespace {

// The error line stays for 6 s; each new error restarts the timer, so it gets the full 6 s.
constexpr int clearErrorDelayMs = 6000;

} // namespace

ChangePassword::ChangePassword(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::ChangePassword)
    , m_clearErrorTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    relayFieldKeyReleases(this);
    initialize();
    connectSignals();
}

ChangePassword::~ChangePassword()
{
    delete m_ui;
}

void ChangePassword::initialize()
{
    m_ui->btCancel->setDefault(true);
    m_ui->btOk->setEnabled(false);
    // isEnabled() is false at this point, so OK is not made the default and Cancel keeps Enter.
    m_ui->btOk->setDefault(m_ui->btOk->isEnabled());
    m_ui->lblError->hide();
    resize(380, 180);

    m_clearErrorTimer->setSingleShot(true);
    m_clearErrorTimer->setInterval(clearErrorDelayMs);
}

void ChangePassword::connectSignals()
{
    connect(m_ui->btOk, &QPushButton::clicked, this, &ChangePassword::slotChangePassword);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &ChangePassword::reject);
    connect(m_clearErrorTimer, &QTimer::timeout, this, &ChangePassword::slotClearError);
}

// The rules run in this order and the first failure throws. So a new "ab c" reports its blank even
// when the old field is empty, and a new password equal to the old one is cleared before its
// length is judged.
std::pair<QString, QString> ChangePassword::validateInput()
{
    const QString oldPassword = m_ui->txtOldPass->text();
    const QString newPassword = m_ui->txtNewPass->text();
    const QString retyped = m_ui->txtRetypeNewPass->text();

    // Blanks in the old password are allowed: it must match what is stored.
    if (containsBlank(newPassword))
        raiseInputError(m_ui->txtNewPass, Field::Emptied, VKR_PASSWORD_HAS_SPACES);
    if (oldPassword.isEmpty())
        raiseInputError(m_ui->txtOldPass, Field::Kept, VKR_OLD_PASSWORD_EMPTY);
    if (newPassword.isEmpty())
        raiseInputError(m_ui->txtNewPass, Field::Kept, VKR_NEW_PASSWORD_EMPTY);
    if (newPassword == oldPassword)
        raiseInputError(m_ui->txtNewPass, Field::Emptied, VKR_NEW_PASSWORD_SAME_AS_OLD);
    if (newPassword.size() < minimumAdminPasswordLength)
        raiseInputError(m_ui->txtNewPass, Field::Emptied, VKR_PASSWORD_TOO_SHORT);
    if (retyped.isEmpty())
        raiseInputError(m_ui->txtRetypeNewPass, Field::Kept, VKR_RETYPED_NEW_PASSWORD_EMPTY);
    if (retyped != newPassword)
        raiseInputError(m_ui->txtRetypeNewPass, Field::Emptied, VKR_RETYPED_NEW_PASSWORD_MISMATCH);
    return {oldPassword, newPassword};
}

// An empty field is only focused, while a field with a wrong entry is also cleared. The throw
// passes through changePassword to slotChangePassword.
void ChangePassword::raiseInputError(QLineEdit *field, Field emptied, VKR_RESULT_CODE code)
{
    if (emptied == Field::Emptied) {
        field->clear();
        // OK needs all three fields, as after typing.
        setOkButtonEnabled(m_ui->btOk, false);
    }
    field->setFocus();
    throw RetExcept(code);
}

void ChangePassword::slotChangePassword()
{
    try {
        changePassword();
    } catch (const std::exception &e) {
        showError(tr(e.what()));
    }
}

void ChangePassword::changePassword()
{
    const auto [oldPassword, newPassword] = validateInput();
    // A failed change clears only the old password, which leaves OK disabled, and rethrows so
    // slotChangePassword shows it like a validation error.
    try {
        changeAdminPassword(oldPassword.toStdString(), newPassword.toStdString());
    } catch (const std::exception &) {
        m_ui->txtOldPass->setFocus();
        m_ui->txtOldPass->clear();
        setOkButtonEnabled(m_ui->btOk, false);
        throw;
    }
    // accept() comes first, so successMessage is emitted after the dialog has closed.
    accept();
    emit successMessage(tr(" Password was changed successfully."));
}

void ChangePassword::showError(const QString &text)
{
    showErrorLine(m_ui->lblError, text);
    m_clearErrorTimer->start();
}

void ChangePassword::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void ChangePassword::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing Enter or Return is skipped so that it does not clear an error shown when the key
    // was pressed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    slotClearError();
    // The fields are trimmed here, so a field of blanks keeps OK off, although validateInput reads
    // the untrimmed text.
    setOkButtonEnabled(m_ui->btOk, !m_ui->txtOldPass->text().trimmed().isEmpty()
                                       && !m_ui->txtNewPass->text().trimmed().isEmpty()
                                       && !m_ui->txtRetypeNewPass->text().trimmed().isEmpty());
}
