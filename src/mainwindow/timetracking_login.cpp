// The administrator's log-in and log-out, and the bulletins for everybody.
#include "mainwindow/timetracking.h"

#include <exception>
#include <mutex>
#include <stdexcept>

#include <QIcon>

#include "app/login.h"
#include "core/settings.h"
#include "services/datainterfaces.h"
#include "services/iemployeedb.h"
#include "storage/databaseopening.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"

#include "ui_timetracking.h"

bool timetracking::runAdminLogin(const QString &title, const std::optional<std::string> &storedPassword)
{
    Login login(this);
    if (!title.isEmpty())
        login.setWindowTitle(title);
    if (storedPassword)
        login.checkAgainst(*storedPassword);
    centerDialog(&login);
    return login.exec() == QDialog::Accepted;
}

bool timetracking::confirmAdministrator()
{
    if (adminLoggedIn)
        return true;
    const QString title = tr("Input Administrator Password");
    // The open database holds the password, as for every log-in.
    if (appMode != 2 && isDatabaseOpen())
        return runAdminLogin(title);
    const std::optional<std::string> stored = stationAdminPassword();
    if (!stored)
        return false;
    // Nothing to check against: a station without its own database can
    // still be pointed elsewhere or quit.
    return stored->empty() || runAdminLogin(title, *stored);
}

std::optional<std::string> timetracking::stationAdminPassword()
{
    // Read without opening the file for the pool, which would write to it.
    std::string path;
    {
        std::lock_guard lock(settingsMutex());
        path = databaseFullPath;
    }
    try {
        return readSetAdminPasswordOfFile(path);
    } catch (const std::runtime_error &failure) {
        // A file that may hold a password but cannot be read now is no file
        // without one: refused, and the next try may pass.
        showMessageBox(this, tr("Error"),
                       tr("The administrator password cannot be checked: %1. Please try again.")
                           .arg(QString::fromUtf8(failure.what())),
                       QMessageBox::Critical, false);
        return std::nullopt;
    }
}

void timetracking::slotOpenLoginDialog()
{
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    try {
        if (adminLoggedIn) {
            setAdminLogin(0);
            return;
        }
        int employees = 0;
        employeeDB->countEmployees(&employees);
        pauseCheckInCamera();
        if (runAdminLogin(quitLoginPending ? tr("Input Administrator Password") : QString())) {
            setAdminLogin(1);
            pauseCheckInCamera();
        } else if (employees != 0) {
            resumeCheckInCamera();
        }
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::setAdminLogin(int state, bool force)
{
    // The quit path logs in without changing the screen.
    if (quitLoginPending) {
        adminLoggedIn = state;
        return;
    }
    nameListDeptId = -2;
    if (state == 0 && !force
        && !showQuestionBox(this, tr("Log out Administrator"), tr("Do you want to log out Administrator?"), false,
                            QMessageBox::No))
        return;
    adminLoggedIn = state;
    hideAllFrames();
    slotClearStatusBarMessage();
    if (state == 1) {
        welcomeTimer.stop();
        m_ui->toolButtonBulletin->hide();
        enableEmployeeDependentTools();
    } else {
        slotRefreshGUI();
    }
    m_ui->frameMainAdminManagement->setVisible(state == 1);
    if (state == 1) {
        m_ui->toolButtonLogInOut->setText(tr("&Log Out"));
        m_ui->toolButtonLogInOut->setIcon(QIcon(QStringLiteral(":/timetracking/Resources/icon/log_out.png")));
    } else {
        m_ui->toolButtonLogInOut->setText(tr("&Log In"));
        m_ui->toolButtonLogInOut->setIcon(QIcon(QStringLiteral(":/timetracking/Resources/icon/login.png")));
    }
    showStatusMessage(state == 1 ? tr("Log in successfully.") : tr("Log out successfully."), false, false);
}

void timetracking::resetLoginButton()
{
    m_ui->toolButtonLogInOut->setText(tr("&Log In"));
    m_ui->toolButtonLogInOut->setIcon(QIcon(QStringLiteral(":/timetracking/Resources/icon/login.png")));
    adminLoggedIn = 0;
}
