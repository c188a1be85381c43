// The tray icon, hiding to it, closing and quitting.
#include "mainwindow/timetracking.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>

#include "camera/capture/singleiriswidget.h"
#include "camera/kesautil.h"
#include "mainwindow/closedecision.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"

void timetracking::initTrayIcon()
{
    openAction = new QAction(tr("&Open"), this);
    connect(openAction, &QAction::triggered, this, &timetracking::slotOpenKestravion);
    minimizeAction = new QAction(tr("Mi&nimize"), this);
    connect(minimizeAction, &QAction::triggered, this, &timetracking::slotHideKestravion);
    exitAction = new QAction(tr("&Exit"), this);
    connect(exitAction, &QAction::triggered, this, &timetracking::slotConfirmQuitKestravion);

    trayMenu = new QMenu(this);
    trayMenu->addAction(openAction);
    trayMenu->addAction(minimizeAction);
    trayMenu->addSeparator();
    trayMenu->addAction(exitAction);

    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setIcon(QIcon(QStringLiteral(":/timetracking/Resources/icon/Brimost.png")));
    trayIcon->setContextMenu(trayMenu);
    connect(trayIcon, &QSystemTrayIcon::activated, this, &timetracking::slotTrayIconActivated);
    trayIcon->setToolTip(QStringLiteral("Kestravion"));
    // Where no tray exists the icon stays hidden, and closing follows the
    // rules for a station without one.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon->show();
}

void timetracking::slotTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick)
        slotOpenKestravion();
}

void timetracking::slotOpenKestravion()
{
    if (!processing)
        resumeCheckInCamera();
    showNormal();
    activateWindow();
}

void timetracking::slotHideKestravion()
{
    pauseCheckInCamera();
    hide();
}

void timetracking::slotEnabledMenuSystemTray()
{
    trayIcon->setContextMenu(trayMenu);
}

void timetracking::slotDisabledMenuSystemTray()
{
    trayIcon->setContextMenu(nullptr);
}

void timetracking::closeEvent(QCloseEvent *event)
{
    const bool modalOpen = trayIcon && !trayIcon->contextMenu();
    // Without a tray to bring it back, a hidden window would be out of reach.
    const bool trayVisible = trayIcon && trayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
    switch (decideClose(modalOpen, trayVisible, adminLoggedIn != 0, quitRequested)) {
    case CloseDecision::Ignore:
        event->ignore();
        return;
    case CloseDecision::HideToTray:
        if (adminLoggedIn && checkInWidget)
            checkInWidget->stopCapture();
        pauseCheckInCamera();
        hide();
        event->ignore();
        if (trayBalloonPending) {
            trayIcon->showMessage(windowTitle(),
                                  tr("The program will keep running in the system tray. To terminate the "
                                     "program, choose Exit in the context menu of the system tray entry."),
                                  QSystemTrayIcon::Information, 1000);
            trayBalloonPending = false;
        }
        return;
    case CloseDecision::Close:
        if (checkInWidget)
            checkInWidget->stopCapture();
        event->accept();
        return;
    }
}

void timetracking::slotConfirmQuitKestravion()
{
    slotOpenKestravion();
    // A station has no database of its own to log in to: it checks the
    // password its file holds, and asks alone where it holds none.
    if (adminLoggedIn || appMode == 2) {
        // The quit closes the window, which refuses while the tray menu is
        // detached: the menu is back first.
        if (confirmQuitWithoutLoggingIn())
            quitApplication();
        return;
    }
    quitLoginPending = true;
    slotOpenLoginDialog();
    quitLoginPending = false;
    if (adminLoggedIn)
        quitApplication();
}

bool timetracking::confirmQuitWithoutLoggingIn()
{
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    if (!adminLoggedIn) {
        const std::optional<std::string> stored = stationAdminPassword();
        if (!stored)
            return false;
        if (!stored->empty())
            return runAdminLogin(tr("Input Administrator Password"), *stored);
    }
    return showQuestionBox(this, tr("Quit Kestravion"), tr("Do you want to quit Kestravion?"), false,
                           QMessageBox::No);
}

void timetracking::quitApplication()
{
    quitRequested = true;
    QCoreApplication::quit();
}

void timetracking::centerDialog(QWidget *dialog)
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    dialog->move(origin.x() + (width() - dialog->width()) / 2, origin.y() + (height() - dialog->height()) / 2 - 20);
}
