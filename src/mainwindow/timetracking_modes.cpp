// Choosing and applying the mode: stand-alone, server or client station.
#include "mainwindow/timetracking.h"

#include <exception>
#include <mutex>

#include <QDir>
#include <QFileInfo>

#include "app/appmodedialog.h"
#include "core/datafolder.h"
#include "core/errorhelper.h"
#include "core/metatypes.h"
#include "core/queuedcall.h"
#include "core/settings.h"
#include "core/settingsinmemory.h"
#include "mainwindow/damageddatabaseprompt.h"
#include "mainwindow/firstrunpassword.h"
#include "mainwindow/quitprocess.h"
#include "network/checkinnotices.h"
#include "network/messagehandler.h"
#include "network/serverbusy.h"
#include "network/serversettingsfault.h"
#include "network/trackerclient.h"
#include "network/trackerserver.h"
#include "network/trackerserverthread.h"
#include "network/trackertimemanager.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"
#include "storage/databaseopening.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"

#include "ui_timetracking.h"

void timetracking::checkSingleInstance()
{
    singleInstance.setPath(singleInstanceLockPath().toStdString());
    {
        std::lock_guard lock(settingsMutex());
        appMode = ::appMode;
    }
    if (appMode == 2)
        return;
    if (!isAnotherInstanceRunning())
        return;
    if (!showQuestionBox(nullptr, tr("Confirm Run Only A Single Instance"),
                         tr("There is another instance of Kestravion running. Do you really want to run this "
                            "instance with Client mode?"),
                         false, QMessageBox::No))
        quitProcess(0);
    forceClientMode();
    // The settings file belongs to the instance that holds the lock: a
    // restart of that one must find its own mode there.
    keepSettingsInMemory();
}

bool timetracking::isAnotherInstanceRunning()
{
    if (singleInstance.tryAcquire())
        return false;
    // A lock file that cannot be made is no other instance but a data folder
    // this instance cannot write: it could neither keep a second instance off
    // the database nor save there, so it must not run as if it could.
    if (!singleInstance.openFailure().empty()) {
        const QString folder = QDir::toNativeSeparators(
            QFileInfo(QString::fromStdString(singleInstance.path())).absolutePath());
        throwRuntimeError(tr("The data folder \"%1\" cannot be written to (%2). Kestravion needs it to run "
                             "stand-alone or as a server: please make the folder writable.")
                              .arg(folder, QString::fromLocal8Bit(singleInstance.openFailure().c_str())));
    }
    return true;
}

void timetracking::forceClientMode()
{
    if (runModeDialog(&appMode, true) != QDialog::Accepted)
        quitProcess(0);
    appMode = 2;
}

int timetracking::runModeDialog(int *outMode, bool clientOnly)
{
    if (!modeDialog)
        modeDialog = new AppModeDialog;
    if (clientOnly)
        modeDialog->clearServerAddress();
    else if (singleInstance.isHeldElsewhere())
        clientOnly = true;
    modeDialog->clearError();
    modeDialog->setClientOnly(clientOnly);
    modeDialog->showValues();
    centerDialog(modeDialog);
    const int result = modeDialog->exec();
    if (result == QDialog::Accepted)
        *outMode = modeDialog->mode();
    return result;
}

void timetracking::slotSwitchApplicationMode()
{
    // Taken before the password is asked: while either dialog is open the
    // tray's Exit cannot start a second login.
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    try {
        pauseCheckInCamera();
        // Changing the mode stops a server or repoints the station: only the
        // administrator may. A password asked here logs nobody in.
        if (!confirmAdministrator()) {
            resumeCheckInCamera();
            return;
        }
        // Kept before the dialog's OK changes it: a refused switch goes back.
        const ModeInUse running = modeInUse();
        if (runModeDialog(&appMode, false) == QDialog::Accepted) {
            if (!applyChosenMode(running))
                return;
            // At once, so that a crash does not lose it; the next start
            // runs the old mode where it cannot be written.
            const QString failure = saveModeSettings();
            if (!failure.isEmpty())
                showMessageBox(this, tr("Error"), failure, QMessageBox::Critical, false);
        } else if (!adminLoggedIn)
            resumeCheckInCamera();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

timetracking::ModeInUse timetracking::modeInUse() const
{
    return {appMode, serverAddressText(), serverPort()};
}

bool timetracking::applyChosenMode(const ModeInUse &running)
{
    try {
        // Asked here so that this refusal goes back as the others do; the
        // same question in applyNewMode then finds the lock this window's.
        if (!refuseModeIfOtherInstance()) {
            applyNewMode();
            return true;
        }
    } catch (const std::exception &failure) {
        // A station told to run on a database it cannot open: said as at a
        // start, and the station goes on as it was instead of running on
        // nothing.
        showMessageBox(this, tr("Error"), QString::fromUtf8(failure.what()), QMessageBox::Critical, false);
    }
    goBackToMode(running);
    return false;
}

void timetracking::goBackToMode(const ModeInUse &running)
{
    appMode = running.mode;
    // Before the mode is applied, so that a station reaches its own server
    // again at once; the dialog's OK had already replaced it.
    if (modeDialog) {
        modeDialog->setPort(running.port);
        modeDialog->setMode(running.mode);
        modeDialog->setServerAddressText(running.address);
    }
    applyNewMode();
}

bool timetracking::refuseModeIfOtherInstance()
{
    if (appMode == 2)
        return false;
    QString refusal;
    try {
        if (!isAnotherInstanceRunning())
            return false;
        refusal = tr("There is another instance of Kestravion running. Cannot change mode of this instance.");
    } catch (const std::exception &failure) {
        refusal = QString::fromUtf8(failure.what());
    }
    // A mode chosen in the mode dialog is refused through applyChosenMode,
    // which gives the dialog the station's own server back.
    appMode = 2;
    showMessageBox(this, tr("Error"), refusal, QMessageBox::Critical, false);
    return true;
}

void timetracking::applyNewMode()
{
    refuseModeIfOtherInstance();
    switchModeWhileBusy();
    // Stations are answered "busy" while the switch runs: the server only
    // listens once it is over.
    if (appMode == 1)
        startServerThread();
}

void timetracking::switchModeWhileBusy()
{
    ServerBusyGuard busy;
    slotStopClient();
    stopServerIfServing();
    updateWindowTitle();
    applyModeToServices(appMode);
    if (appMode != 2) {
        openLocalDatabase();
        autoReconnect = false;
        createManagementPages();
    }
    mainStatusCode = VKR_OK;
    if (appMode == 2)
        startClient();
    slotRefreshGUI();
    if (!adminLoggedIn)
        resumeCheckInCamera();
    m_ui->toolButtonLogInOut->setVisible(appMode != 2);
}

void timetracking::applyModeToServices(int mode)
{
    setModeHelper(mode);
    setMode(mode);
}

void timetracking::openLocalDatabase()
{
    // A station closed the pool, and its file may have been moved, damaged
    // or made read-only since: it passes the checks of a start again.
    if (!isDatabaseOpen() || databaseClosedByStation) {
        std::string path;
        {
            std::lock_guard lock(settingsMutex());
            path = databaseFullPath;
        }
        try {
            openDatabase(path);
        } catch (const UnusableDatabase &damage) {
            // Once the window runs, such a file refuses the switch as any
            // file that cannot be opened does, and a station stays one.
            if (windowStarted)
                throw;
            // Nothing is served or saved until another database is open.
            recoverFromDamagedDatabase(this, damage);
        }
        databaseClosedByStation = false;
    }
    askFirstRunPasswordIfUnset();
}

void timetracking::startServerThread()
{
    // The settings file is not checked on loading: a value that is no
    // address or port must not make the server listen somewhere else.
    const VKR_RESULT_CODE unusable = serverSettingsFault(serverAddressText(), serverPort());
    if (unusable != VKR_OK) {
        slotShowServerError(unusable);
        return;
    }
    serverThread->setAddress(serverAddress());
    serverThread->setPort(serverPort());
    serverThread->start(QThread::InheritPriority);
}

void timetracking::stopServerIfServing()
{
    // At any moment of the run: also one still starting (its socket may
    // listen while the start reads the company) or waiting for its port.
    if (serverThread && serverThread->isRunning())
        serverThread->stopServing();
}

void timetracking::slotConnectTrackerServer()
{
    registerNetworkMetaTypes();
    TrackerServer *server = serverThread->getServer();
    if (!server || server == wiredServer)
        return;
    wiredServer = server;
    wireCheckInNotices(server);
    connectQueued(this, &timetracking::addAttendanceEvent, server, &TrackerServer::slotAddAttendaceEvent);
    connectQueued(this, &timetracking::editedAttendanceEvent, server, &TrackerServer::slotEditAttendaceEvent);
    connect(this, &timetracking::notifyDBChangeToClients, server, &TrackerServer::slotServerDBChange);
    connectPagesToServer(server);
}

void timetracking::startClient()
{
    singleInstance.release();
    if (adminLoggedIn)
        setAdminLogin(0, true);
    stopServerIfServing();
    trackerClient->setServerAddress(serverAddress());
    trackerClient->setServerPort(serverPort());
    connecting = true;
    trackerClient->connectToServer();
    autoReconnect = true;
    closeDatabase();
    databaseClosedByStation = true;
}

void timetracking::slotStopClient()
{
    TrackerTimeManager::getInstance()->stopTimer();
    if (!trackerClient)
        return;
    if (trackerClient->isConnected())
        trackerClient->disconnectFromServer();
    else
        trackerClient->abortConnection();
}

void timetracking::reconnectClient()
{
    if (appMode != 2 || !trackerClient || trackerClient->isConnected())
        return;
    // A server without a free slot was reached: its answer stays in view
    // while the station tries again.
    if (mainStatusCode != VKR_TOO_MANY_CONNECTIONS)
        m_ui->lblBulletinNoEmployee->setText(tr("Cannot connect to server, please check server's IP!"));
    trackerClient->connectToServer();
}

void timetracking::slotProcessConnectToServerError(const QString &title, const QString &msg)
{
    (void)title;
    if (appMode != 2)
        return;
    // A slow reply times out while the connection stays up; the company copy
    // only comes again on connecting, so the caches go with the connection.
    if (!trackerClient || !trackerClient->isConnected()) {
        clearClientCaches();
        // The server cannot be reached now: no longer a matter of its limit.
        const bool wasRefused = mainStatusCode == VKR_TOO_MANY_CONNECTIONS;
        if (wasRefused)
            mainStatusCode = VKR_CANNOT_CONNECT;
        if (mainStatusCode != VKR_CANNOT_CONNECT || wasRefused)
            slotRefreshGUI();
    }
    showStatusMessage(msg, true, false);
}

void timetracking::refreshMainStatus()
{
    if (mainStatusCode == 0)
        return;
    // A server that answered "too many connections" was reached; that stays
    // in view until it takes the station or cannot be reached.
    if (appMode == 2 && !trackerClient->isConnected() && mainStatusCode != VKR_TOO_MANY_CONNECTIONS) {
        mainStatusCode = connecting ? VKR_CONNECTING : VKR_CANNOT_CONNECT;
        connecting = false;
    }
    slotShowMainStatus(mainStatusCode);
}

void timetracking::slotShowMainStatus(VKR_RESULT_CODE resultCode)
{
    mainStatusCode = resultCode;
    // Nothing of the check-in or of the administration stays in view, and
    // the camera rests.
    hideAllFrames();
    m_ui->frameNoEmployee->show();
    m_ui->toolButtonBulletin->hide();
    const unsigned shown = modeHelper.get() ? modeHelper->mapResultCode(resultCode) : unsigned(resultCode);
    m_ui->lblBulletinNoEmployee->setText(ErrorHelper::getErrorMessage(shown));
}

QString timetracking::saveModeSettings()
{
    std::lock_guard lock(settingsMutex());
    // Without the mode dialog they are the settings' own. The dialog hands
    // an address that does not parse back as written too, rather than as
    // every address.
    if (modeDialog) {
        ::serverPort = modeDialog->port();
        ::serverAddress = modeDialog->serverAddressText();
    }
    ::appMode = appMode;
    return saveAppSettings();
}

QHostAddress timetracking::serverAddress() const
{
    return QHostAddress(serverAddressText());
}

QString timetracking::serverAddressText() const
{
    if (modeDialog)
        return modeDialog->serverAddressText();
    std::lock_guard lock(settingsMutex());
    return ::serverAddress;
}

int timetracking::serverPort() const
{
    if (modeDialog)
        return modeDialog->port();
    std::lock_guard lock(settingsMutex());
    return ::serverPort;
}

void timetracking::updateWindowTitle()
{
    const QString kind = appMode == 1 ? tr("Server ") : appMode == 2 ? tr("Client ") : QStringLiteral(" ");
    setWindowTitle(tr("Kestravion %1- Time And Attendance Management System").arg(kind));
}
