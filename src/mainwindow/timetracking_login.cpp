// The administrator's log-in and log-out, and the bulletins for everybody.
#include "mainwindow/timetracking.h"

#include <exception>

#include <QIcon>

#include "app/login.h"
#include "services/datainterfaces.h"
#include "services/iemployeedb.h"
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
