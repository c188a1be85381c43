// Which frame the window shows, and the administrator's login state. A
// minimal form: the management frames and their navigation come later.
#include "mainwindow/timetracking.h"

#include <exception>

#include <QFrame>

#include "app/login.h"
#include "services/datainterfaces.h"
#include "ui/common/scopeguards.h"

#include "ui_timetracking.h"

void timetracking::hideAllFrames()
{
    pauseCheckInCamera();
    const auto frames = m_ui->layoutWidget->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFrame *frame : frames)
        frame->hide();
}

void timetracking::showIrisCheckInView()
{
    welcomeTimer.stop();
    if (mainStatusCode != 0) {
        slotShowMainStatus(mainStatusCode);
        return;
    }
    const auto frames = m_ui->layoutWidget->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFrame *frame : frames)
        frame->setVisible(frame == m_ui->frameCheckInIris);
    m_ui->toolButtonBulletin->hide();
}

void timetracking::setAdminLogin(int state)
{
    adminLoggedIn = state;
    m_ui->toolButtonLogInOut->setText(state ? tr("&Log Out") : tr("&Log In"));
}

bool timetracking::runAdminLogin(const QString &title)
{
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    Login login(this);
    if (!title.isEmpty())
        login.setWindowTitle(title);
    centerDialog(&login);
    return login.exec() == QDialog::Accepted;
}

void timetracking::slotOpenLoginDialog()
{
    try {
        if (adminLoggedIn && !quitLoginPending) {
            setAdminLogin(0);
            slotRefreshGUI();
            return;
        }
        pauseCheckInCamera();
        const bool right = runAdminLogin(quitLoginPending ? tr("Input Administrator Password") : QString());
        if (right)
            setAdminLogin(1);
        else
            resumeCheckInCamera();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotRefreshGUI()
{
    try {
        int employees = 0;
        employeeDB->countEmployees(&employees);
        if (employees == 0)
            mainStatusCode = VKR_NO_EMPLOYEE;
        else if (mainStatusCode == VKR_NO_EMPLOYEE)
            mainStatusCode = VKR_OK;
        if (!adminLoggedIn) {
            refreshMainStatus();
            if (mainStatusCode == 0)
                showIrisCheckInView();
        }
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}
