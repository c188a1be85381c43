/*
 * Administrator login dialog: OK runs logIn, which rejects a blank or empty password and then
 * checks it against the stored form given to checkAgainst, or opens the database when needed and
 * checks it there, or offers to store it as the first administrator password. Any exception from
 * logIn goes to showError, which empties the field, disables OK, grows the dialog and restarts the
 * single clear timer. A key release other than Return or Enter clears the error line and enables
 * OK only while the trimmed field holds text.
 */
#include "app/login.h"

#include <stdexcept>
#include <string>

#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "ui/common/dialoginput.h"
#include "app/passwordrules.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/databaseopening.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/messagebox.h"

#include "ui_login.h"

namespace {

constexpr int clearErrorDelayMs = 8000;
// 80 px without the error line and 110 px with it; resizeEvent uses the same pair as the minimum
// height.
constexpr int heightWithoutError = 80;
constexpr int heightWithError = 110;

} // namespace

Login::Login(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::Login)
    , m_clearErrorTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    applyDialogStyle(this, DialogFrame::MinimizeOnly);
    relayFieldKeyReleases(this);
    initialize();
    connectSignals();
}

Login::~Login()
{
    delete m_ui;
}

void Login::initialize()
{
    m_ui->btOk->setEnabled(false);
    m_ui->lblError->hide();
    m_ui->btCancel->setDefault(true);
    // OK was disabled just above, so this makes it non-default and leaves Cancel as the default.
    m_ui->btOk->setDefault(m_ui->btOk->isEnabled());
    resize(360, heightWithoutError);

    // One timer, restarted by each failure, so an earlier failure's timer
    // cannot cut a later message short.
    m_clearErrorTimer->setSingleShot(true);
    m_clearErrorTimer->setInterval(clearErrorDelayMs);
}

void Login::connectSignals()
{
    connect(m_ui->btOk, &QPushButton::clicked, this, &Login::slotLogin);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &Login::reject);
    connect(m_clearErrorTimer, &QTimer::timeout, this, &Login::slotClearError);
}

void Login::slotLogin()
{
    try {
        logIn();
    } catch (const std::exception &e) {
        showError(tr(e.what()));
    }
}

void Login::logIn()
{
    const QString password = m_ui->txtPass->text();
    // The blank test comes first and looks at the text as typed, so " " reports spaces, not an
    // empty password.
    if (containsBlank(password))
        throw RetExcept(VKR_PASSWORD_HAS_SPACES);
    if (password.isEmpty())
        throw RetExcept(VKR_PASSWORD_EMPTY);

    // With a stored form set, the database is neither opened nor written.
    if (m_storedPassword) {
        checkAdminPasswordAgainst(password.toStdString(), *m_storedPassword);
        accept();
        return;
    }

    // The database is opened only once, from the path in the settings.
    if (!isDatabaseOpen()) {
        std::string path;
        readDatabasePathSetting(&path);
        openDatabase(path);
    }

    if (isAdminPasswordUnset()) {
        const bool usePassword = showQuestionBox(
            this, tr("Confirm Set Administrator Password"),
            tr("You have not yet set an administrator password. Do you want to use this "
               "password as the administrator password?"),
            false, QMessageBox::Yes);
        // Answering No returns without accepting and without an error: the dialog stays open with
        // the text still in the field.
        if (!usePassword)
            return;
        // The minimum length applies only when a first password is set. For example "abc" (3 < 4)
        // is refused here, while an existing password is checked at any length.
        if (password.size() < minimumAdminPasswordLength)
            throw RetExcept(VKR_PASSWORD_TOO_SHORT);
        initDefaultRows();
        try {
            setFirstAdminPassword(password.toStdString());
        } catch (const RetExcept &refused) {
            // Every other refusal is rethrown to slotLogin and shown.
            if (refused.getCode() != VKR_DB_ROW_CHANGED)
                throw;
            // Another installation set one meanwhile: the typed password
            // must be that one.
            checkAdminPassword(password.toStdString());
        }
    } else {
        checkAdminPassword(password.toStdString());
    }
    accept();
}

void Login::showError(const QString &text)
{
    m_ui->txtPass->clear();
    // OK follows the field as after typing: an emptied field cannot log in.
    setOkButtonEnabled(m_ui->btOk, false);
    m_ui->txtPass->setFocus();
    showErrorLine(m_ui->lblError, text);
    // The dialog only grows here; a dialog that is already taller keeps its height.
    if (height() < heightWithError)
        resize(width(), heightWithError);
    m_clearErrorTimer->start();
}

void Login::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void Login::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing the Return or Enter key that triggered OK would otherwise clear the error line
    // just shown and enable OK again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    slotClearError();
    setOkButtonEnabled(m_ui->btOk, !m_ui->txtPass->text().trimmed().isEmpty());
}

void Login::resizeEvent(QResizeEvent *event)
{
    setMinimumHeight(m_ui->lblError->isVisible() ? heightWithError : heightWithoutError);
    QDialog::resizeEvent(event);
}
