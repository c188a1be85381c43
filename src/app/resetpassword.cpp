/*
 * First-run dialog that stores the administrator password. OK runs storePassword, which checks the
 * password field and then the retype field. Each failure empties and focuses the field at fault
 * and throws a result code. When both fields pass, it stores the password, sets passwordResult to
 * 0 and accepts. slotSetAdministratorPassword turns exceptions into the error line, which a
 * single-shot timer clears after 8 s, and runModal returns passwordResult.
 */
#include "app/resetpassword.h"

#include <stdexcept>

#include <QKeyEvent>
#include <QTimer>

#include "ui/common/dialoginput.h"
#include "app/passwordrules.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/adminpassword.h"
#include "ui/common/dialogstyle.h"

#include "ui_resetpassword.h"

namespace {

constexpr int clearErrorDelayMs = 8000;

} // namespace

ResetPassWord::ResetPassWord(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::ResetPassWord)
    , m_clearErrorTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    relayFieldKeyReleases(this);
    m_ui->btOk->setEnabled(false);
    m_ui->lblError->hide();
    // Stays 1 until a store succeeds, so Cancel, close and Escape all give 1.
    passwordResult = 1;
    m_ui->btCancel->setDefault(true);
    m_ui->txtPass->setFocus();

    m_clearErrorTimer->setSingleShot(true);
    m_clearErrorTimer->setInterval(clearErrorDelayMs);

    connect(m_ui->btOk, &QPushButton::clicked, this, &ResetPassWord::slotSetAdministratorPassword);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &ResetPassWord::reject);
    connect(m_clearErrorTimer, &QTimer::timeout, this, &ResetPassWord::slotClearError);
    resize(250, 165);
}

ResetPassWord::~ResetPassWord()
{
    delete m_ui;
}

int ResetPassWord::runModal()
{
    exec();
    return passwordResult;
}

void ResetPassWord::slotSetAdministratorPassword()
{
    try {
        storePassword();
    } catch (const RetExcept &e) {
        // Another installation on the same file set a password meanwhile:
        // it stays, and this dialog can no longer set one.
        if (e.getCode() == VKR_DB_ROW_CHANGED)
            showError(tr("Another program set an administrator password meanwhile. Nothing was changed."));
        else
            showError(tr(e.what()));
    } catch (const std::exception &e) {
        showError(tr(e.what()));
    }
}

void ResetPassWord::storePassword()
{
    const QString password = m_ui->txtPass->text();
    // Order matters: " " reports spaces before emptiness, and "ab" passes both checks and then
    // fails on length (2 < 4).
    if (containsBlank(password))
        raiseInputError(m_ui->txtPass, VKR_PASSWORD_HAS_SPACES);
    if (password.isEmpty())
        raiseInputError(m_ui->txtPass, VKR_PASSWORD_EMPTY);
    if (password.size() < minimumAdminPasswordLength)
        raiseInputError(m_ui->txtPass, VKR_PASSWORD_TOO_SHORT);

    const QString retyped = m_ui->txtRetypePass->text();
    // The retyped field is checked only once the password itself passed; a mismatch empties the
    // retyped field alone.
    if (retyped.isEmpty())
        raiseInputError(m_ui->txtRetypePass, VKR_RETYPED_PASSWORD_EMPTY);
    if (retyped != password)
        raiseInputError(m_ui->txtRetypePass, VKR_RETYPED_PASSWORD_MISMATCH);

    // If setFirstAdminPassword throws, passwordResult stays 1 and the dialog stays open showing
    // the error.
    setFirstAdminPassword(password.toStdString());
    passwordResult = 0;
    accept();
}

void ResetPassWord::raiseInputError(QLineEdit *field, VKR_RESULT_CODE code)
{
    field->clear();
    // OK needs both fields, as after typing.
    setOkButtonEnabled(m_ui->btOk, false);
    field->setFocus();
    throw RetExcept(code);
}

void ResetPassWord::showError(const QString &text)
{
    showErrorLine(m_ui->lblError, text);
    // Restarting the one timer keeps an earlier failure's timeout from cutting this message short.
    m_clearErrorTimer->start();
}

void ResetPassWord::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void ResetPassWord::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    slotClearError();
    // Both fields must hold non-blank text after trimming; "a b" still enables OK, and
    // storePassword then refuses it for its blank.
    setOkButtonEnabled(m_ui->btOk, !m_ui->txtPass->text().trimmed().isEmpty()
                                       && !m_ui->txtRetypePass->text().trimmed().isEmpty());
}
