// The administrator's tools: backup, restore, change of database and of
// password, settings; and the about box and help page for everybody.
#include "mainwindow/timetracking.h"

#include <exception>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>

#include "app/changedatabase.h"
#include "app/changepassword.h"
#include "app/clockthread.h"
#include "ui/common/filedialogs.h"
#include "app/generalsetting.h"
#include "app/restorethread.h"
#include "core/settings.h"
#include "mainwindow/backupname.h"
#include "mainwindow/membercallguard.h"
#include "network/serverbusy.h"
#include "network/trackerserver.h"
#include "network/trackerserverthread.h"
#include "platform/fileaccess.h"
#include "storage/connectionpool.h"
#include "storage/databasefiles.h"
#include "ui/common/desktopfile.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/people/employeelist.h"

#include "ui_timetracking.h"

namespace {
const char programVersion[] = "3.1.34";
const int copyrightYear = 2014;
} // namespace

// Asks for confirmation, a target file and, when the completed name differs from the chosen one
// and already exists, a second confirmation; then writes the backup under a splash and a wait
// cursor and reports the outcome in the status bar. Any refusal or cancel returns with nothing
// written.
void timetracking::slotBackupData()
{
    try {
        // Every guard ends before a failure reaches the status bar.
        TrayMenuGuard trayGuard(trayIcon, trayMenu);
        // The default button is No, so pressing Enter without choosing leaves the database
        // untouched.
        if (!showQuestionBox(this, tr("Backup Database Warning"),
                             tr("This will backup database that contains all Kestravion data.\n Are you sure you want "
                                "to do this?"),
                             false, QMessageBox::No))
            return;
        // Held to the end of the method, so the server stays marked busy while the file dialog is
        // open and while the backup runs.
        ServerBusyGuard busy;
        const QString chosen = chooseSaveFileName(this, tr("Backup Database Kestravion"), proposedBackupName(),
                                                  tr("All Files (*);;Database Files (*.sqlite)"));
        // An empty name means the dialog was cancelled.
        if (chosen.isEmpty())
            return;
        const QString file = completeBackupName(chosen);
        // The save dialog asked only about the name it returned.
        if (file != chosen && QFileInfo::exists(file)
            && !showQuestionBox(this, tr("Backup Database Warning"),
                                tr("%1 already exists.\nDo you want to replace it?").arg(file), false,
                                QMessageBox::No))
            return;
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        showStatusMessage(tr("Waiting for database to backup..."), false, true);
        warmUpConnectionPool();
        // The UTF-8 bytes are kept in target so the pointer handed to grantSharedAccess stays
        // valid, and both calls receive the same path bytes.
        const QByteArray target = file.toUtf8();
        backupDatabase(target.toStdString());
        // Runs only after backupDatabase returned; a throw from it skips this and the success
        // message.
        grantSharedAccess(target.constData());
        showStatusMessage(tr("Database was backed up successfully."), false, false);
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// Paired with unlockAfterRestore by slotRestoreData's guard: the tray menu and the whole window
// stay disabled until the restore attempt ends.
void timetracking::lockForRestore()
{
    slotDisabledMenuSystemTray();
    setEnabled(false);
}

// Reached once per restore attempt: from the guard when slotRestoreData leaves before the thread
// starts, otherwise from the thread's success or failure slot. Its setServerBusy(false) ends the
// busy mark that ServerBusyGuard::keep left in place.
void timetracking::unlockAfterRestore()
{
    setServerBusy(false);
    slotEnabledMenuSystemTray();
    // The flag pairs this with the setOverrideCursor in slotRestoreData, so an attempt cancelled
    // before the cursor was set pops no cursor.
    if (restoreCursorSet) {
        QApplication::restoreOverrideCursor();
        restoreCursorSet = false;
    }
    setEnabled(true);
}

// Confirms, asks for the backup file and starts a RestoreThread whose success or failure signal
// finishes the job; the window stays locked in between.
void timetracking::slotRestoreData()
{
    // Every way out of here before the thread runs unlocks once; the
    // thread's report unlocks after a start.
    MemberCallGuard<timetracking> lock(this, &timetracking::lockForRestore, &timetracking::unlockAfterRestore);
    try {
        if (!showQuestionBox(this, tr("Restore Database Warning"),
                             tr("This will use the backup database to overwrite all the existing Kestravion data.")
                                 + tr("\n Are you sure you want to do this?"),
                             false, QMessageBox::No))
            return;
        ServerBusyGuard busy;
        const QString file = chooseOpenFileName(this, tr("Restore Database Kestravion"), proposedBackupName(),
                                                tr("Database Files (*.sqlite);;All Files (*)"));
        if (file.isEmpty())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        restoreCursorSet = true;
        showStatusMessage(tr("Waiting for loading..."), false, true);
        // Both signals are connected before start, so a thread that ends at once still reaches one
        // of the two slots.
        auto *thread = new RestoreThread(this, file);
        connect(thread, &RestoreThread::restoreSucceeded, this, &timetracking::slotRestoreDataSucceeded);
        connect(thread, &RestoreThread::restoreFailed, this, &timetracking::slotRestoreDataFailed);
        thread->start(QThread::InheritPriority);
        // Clearing the exit call keeps the guard from unlocking on return, and keep() leaves the
        // busy mark set; unlockAfterRestore later clears both the lock and the busy mark.
        lock.setExitCall(nullptr);
        busy.keep();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    } catch (...) {
        // A failure without a text of its own still reaches the user.
        showStatusMessage(tr("Unknown error."), true, false);
    }
}

// Rebuilds the employee tree and tells clients the database changed. The unlock sits outside the
// try, so the window is enabled again even when the rebuild throws.
void timetracking::slotRestoreDataSucceeded()
{
    try {
        rebuildEmployeeTreeModel();
        emit notifyDBChangeToClients();
        showStatusMessage(tr("Database was restored successfully."), false, false);
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
    unlockAfterRestore();
}

// The text comes from the thread and is shown as it is, without tr.
void timetracking::slotRestoreDataFailed(const QString &text)
{
    showStatusMessage(text, true, false);
    unlockAfterRestore();
}

// The dialog receives the running server, or null when no server thread exists; the employee list
// is reloaded only on Accepted. The server stays marked busy while the dialog is open.
void timetracking::slotOpenChangeDatabaseDialog()
{
    ServerBusyGuard busy;
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    try {
        ChangeDatabase dialog(this, serverThread ? serverThread->getServer() : nullptr);
        connect(&dialog, &ChangeDatabase::successMessage, this, &timetracking::slotProcessSuccessMessage);
        if (dialog.exec() == QDialog::Accepted)
            reloadEmployeesAndShowCheckIn();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotOpenChangePasswordDialog()
{
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    ChangePassword dialog(this);
    connect(&dialog, &ChangePassword::successMessage, this, &timetracking::slotProcessSuccessMessage);
    dialog.exec();
}

void timetracking::slotOpenGeneralSettingDialog()
{
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    GeneralSetting dialog(this, serverThread ? serverThread->getServer() : nullptr, languageName);
    connect(&dialog, &GeneralSetting::successMessage, this, &timetracking::slotProcessSuccessMessage);
    // The time synchronisation signal is connected only when a clock thread exists.
    if (clockThread)
        connect(&dialog, &GeneralSetting::synchnorizedTime, clockThread, &ClockThread::processSlotSynchnorizedTime);
    dialog.exec();
    // Read back after exec whichever way the dialog closed; the shift setting is then applied to
    // the window and, when present, to the employee list.
    languageName = dialog.language();
    applyShiftVisibility();
    if (employeeList)
        employeeList->applyUsingShiftSetting();
}

// The check-in camera is paused only when no administrator is logged in, and resumed under the
// same condition.
void timetracking::slotShowAboutDialog()
{
    if (!adminLoggedIn)
        pauseCheckInCamera();
    {
        // The inner block ends the tray guard before the camera is resumed.
        TrayMenuGuard trayGuard(trayIcon, trayMenu);
        const QString text = tr("Kestravion version %1\nCopyright (C) %2 Brimost. All rights reserved.")
                                 .arg(QString::fromLatin1(programVersion))
                                 .arg(copyrightYear);
        showMessageBox(this, tr("About Kestravion"), text, QMessageBox::Information, true);
    }
    if (!adminLoggedIn)
        resumeCheckInCamera();
}

// Same camera pause and tray guard as the about box, wrapped around opening the HTML page.
void timetracking::slotShowGettingStartedDocument()
{
    if (!adminLoggedIn)
        pauseCheckInCamera();
    {
        TrayMenuGuard trayGuard(trayIcon, trayMenu);
        // The getting-started page beside the program.
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Kestravion.html");
        openFileOnDesktop(this, tr("Help"), path);
    }
    if (!adminLoggedIn)
        resumeCheckInCamera();
}
