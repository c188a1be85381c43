/*
 * Builds, runs and tears down the main window. The constructor copies the language under the
 * settings lock, then runs the construction steps in a fixed order; a std::exception from any of
 * them is shown in a box before the process quits with 1. The steps make the server thread, tray,
 * check-in widget, tracker client, message-handler connections, shortcuts and clock thread. Only
 * then do the start-up time check and the first mode run, with the tray menu held back, and the
 * timers start last. Settings shared with other threads are read and written under settingsMutex.
 * Two free functions let power callbacks stop and restart the clock thread.
 */
#include "mainwindow/timetracking.h"

#include <exception>
#include <mutex>
#include <stdexcept>

#include <QFrame>
#include <QMetaType>
#include <QResizeEvent>
#include <QShortcut>

#include "app/appmodedialog.h"
#include "app/clockthread.h"
#include "app/systemdatetimevalidation.h"
#include "camera/capture/singleiriswidget.h"
#include "camera/kesautil.h"
#include "core/clockguard.h"
#include "core/datafolder.h"
#include "core/metatypes.h"
#include "core/queuedcall.h"
#include "core/settings.h"
#include "mainwindow/damageddatabaseprompt.h"
#include "mainwindow/firstrunpassword.h"
#include "mainwindow/quitprocess.h"
#include "network/messagehandler.h"
#include "network/trackerclient.h"
#include "network/trackerserverthread.h"
#include "network/trackertimemanager.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"

#include "ui_timetracking.h"

// language is shared with code that saves settings from other threads, so it is copied under the
// lock; the destructor writes languageName back the same way.
timetracking::timetracking(bool restartedWithAdmin, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_ui(new Ui::timetrackingClass)
    , restartedWithAdmin(restartedWithAdmin)
{
    {
        std::lock_guard lock(settingsMutex());
        languageName = language;
    }
    try {
        constructWindow();
    } catch (const std::exception &failure) {
        // While the error box is open, the tray guard keeps the tray menu from acting on the
        // half-built window; the single-instance lock is let go before the process ends.
        TrayMenuGuard trayGuard(trayIcon, trayMenu);
        showMessageBox(this, tr("Error"), QString::fromUtf8(failure.what()), QMessageBox::Critical, false);
        singleInstance.release();
        // A window that could not be built is a failed start.
        quitProcess(1);
    }
}

void timetracking::constructWindow()
{
    // Must come first: every later step reaches its widgets through m_ui.
    m_ui->setupUi(this);
    resize(676, 429);
    checkSingleInstance();
    hideAllFrames();
    m_ui->toolButtonBulletin->hide();
    m_ui->frameNoEmployee->show();
    createServerThread();
    applyShiftVisibility();
    initTrayIcon();
    connectToolButtons();
    createCheckInWidget();
    connect(m_ui->btIris, &QAbstractButton::clicked, this, &timetracking::showIrisCheckInView);
    connect(m_ui->btClose, &QAbstractButton::clicked, this, &timetracking::showIrisCheckInView);
    // Relies on checkInWidget from createCheckInWidget; run before it, this would add and connect
    // a null widget.
    connectCheckInWidget();
    createTrackerClient();
    connectMessageHandler();
    createShortcuts();
    connectCheckIn();
    createClockThread();
    setupSplitter();
    {
        // The tray icon is shown already: its menu would open the half-built
        // window, or start a login, beside the start-up dialogs.
        TrayMenuGuard trayGuard(trayIcon, trayMenu);
        // The time check can end the process, force client mode or throw, so it runs before the
        // first mode is applied.
        validateSystemTimeAtStart();
        applyNewMode();
    }
    // The timers start only after this, so no tick or timeout reaches a window whose first mode is
    // not yet applied.
    windowStarted = true;
    setupTimers();
    setFocus();
}

// The server, client and clock thread are stopped first, and the clock thread is waited for, so
// none of them is still running while the window saves its settings and frees its members.
timetracking::~timetracking()
{
    stopServerIfServing();
    slotStopClient();
    if (clockThread) {
        clockThread->stop();
        clockThread->wait();
    }
    {
        std::lock_guard lock(settingsMutex());
        language = languageName;
        // Ending: a failure is in the log, and nobody is left to tell.
        saveModeSettings();
    }
    // trackerClient was made without a parent, so nothing else deletes it; the same goes here for
    // modeDialog and the form.
    delete trackerClient;
    delete modeDialog;
    delete m_ui;
}

void timetracking::createServerThread()
{
    serverThread = new TrackerServerThread(this);
    connect(serverThread, &TrackerServerThread::connectTrackerServer, this, &timetracking::slotConnectTrackerServer);
    // Emitted from the server's thread.
    connectQueued(serverThread, &TrackerServerThread::raiseServerError, this, &timetracking::slotShowServerError);
    connectQueued(serverThread, &TrackerServerThread::serverListening, this, &timetracking::slotServerListening);
}

void timetracking::applyShiftVisibility()
{
    // usingShift is a shared setting, so it is read under the lock.
    std::lock_guard lock(settingsMutex());
    m_ui->toolShift->setVisible(usingShift);
}

void timetracking::connectToolButtons()
{
    connect(m_ui->toolButtonExit, &QAbstractButton::clicked, this, &timetracking::slotConfirmQuitKestravion);
    connect(m_ui->toolButtonLogInOut, &QAbstractButton::clicked, this, &timetracking::slotOpenLoginDialog);
    connect(m_ui->toolButtonMode, &QAbstractButton::clicked, this, &timetracking::slotSwitchApplicationMode);
    connect(m_ui->toolButtonBack, &QAbstractButton::clicked, this, &timetracking::slotGoBack);
    connect(m_ui->toolDepartment, &QAbstractButton::clicked, this, &timetracking::slotShowFrameDepartmentsManagement);
    connect(m_ui->toolEmployees, &QAbstractButton::clicked, this, &timetracking::slotShowFrameEmployeesManagement);
    connect(m_ui->toolEvent, &QAbstractButton::clicked, this, &timetracking::slotShowFrameEventManagement);
    connect(m_ui->toolException, &QAbstractButton::clicked, this, &timetracking::slotShowFrameExceptionManagement);
    connect(m_ui->toolShift, &QAbstractButton::clicked, this, &timetracking::slotShowFrameShiftManagement);
    connect(m_ui->toolReports, &QAbstractButton::clicked, this, &timetracking::slotShowFrameReportsManagement);
    connect(m_ui->toolBulletin_Board, &QAbstractButton::clicked, this,
            &timetracking::slotShowFrameBulletinBoardsManagement);
    connect(m_ui->toolTools, &QAbstractButton::clicked, this, &timetracking::slotShowFrameToolManagement);
    connect(m_ui->toolButtonBulletin, &QAbstractButton::clicked, this, &timetracking::slotShowBulletinForAll);
    connect(m_ui->toolButtonAbout, &QAbstractButton::clicked, this, &timetracking::slotShowAboutDialog);
    connect(m_ui->toolButtonHelp, &QAbstractButton::clicked, this, &timetracking::slotShowGettingStartedDocument);
    connect(m_ui->toolBackup_data, &QAbstractButton::clicked, this, &timetracking::slotBackupData);
    connect(m_ui->toolRestore_data, &QAbstractButton::clicked, this, &timetracking::slotRestoreData);
    connect(m_ui->toolChange_database, &QAbstractButton::clicked, this, &timetracking::slotOpenChangeDatabaseDialog);
    connect(m_ui->toolChange_password, &QAbstractButton::clicked, this, &timetracking::slotOpenChangePasswordDialog);
    connect(m_ui->toolSettings, &QAbstractButton::clicked, this, &timetracking::slotOpenGeneralSettingDialog);
}

void timetracking::createCheckInWidget()
{
    // Parented to the eye-capture frame here; connectCheckInWidget later puts it in the iris
    // layout.
    checkInWidget = new SingleIrisWidget(m_ui->frame_select_eye_capture);
    m_ui->btPass->hide();
}

void timetracking::connectCheckInWidget()
{
    m_ui->horizontalLayoutIris->addWidget(checkInWidget);
    connect(checkInWidget, &SingleIrisWidget::errorDev, this, &timetracking::slotProcessErrorDevice);
    connect(checkInWidget, &SingleIrisWidget::errorHappened, this, &timetracking::slotProcessErrorHappened);
    connect(this, &timetracking::imgNotEnoughQuality, checkInWidget, &SingleIrisWidget::imgNotEnoughQuality);
}

void timetracking::createTrackerClient()
{
    // Made with a null address, port 50001 and no parent; the destructor deletes it.
    trackerClient = new TrackerClient(QHostAddress(), 50001, nullptr);
    try {
        trackerClient->keepUnansweredCheckInsIn(unansweredCheckInsPath());
    } catch (const std::exception &) {
        // No data folder: they are kept in memory only, until the program ends.
    }
    connect(this, &timetracking::addNewEvent, trackerClient, &TrackerClient::slotAddEvent);
    connect(trackerClient, &TrackerClient::showMessage, this, &timetracking::slotProcessConnectToServerError);
    connect(trackerClient, &TrackerClient::checkInRecordedEarlier, this, &timetracking::slotCheckInRecordedEarlier);
    connect(TrackerTimeManager::getInstance(), &TrackerTimeManager::clientGetServerTime, trackerClient,
            &TrackerClient::slotGetServerTime);
}

void timetracking::connectMessageHandler()
{
    // Comes before the handler's signals are connected; they carry result codes, employees and
    // departments.
    registerNetworkMetaTypes();
    MessageHandler *handler = MessageHandler::getInstance();
    connect(handler, &MessageHandler::refreshGUI, this, &timetracking::slotRefreshGUI);
    connect(handler, &MessageHandler::clearLastStatusError, this, &timetracking::slotClearLastStatusError);
    connect(handler, &MessageHandler::stopClient, this, &timetracking::slotStopClient);
    connect(handler, &MessageHandler::raiseErrorAddEvent, this, &timetracking::slotShowStatus);
    connect(handler, &MessageHandler::raiseError, this, &timetracking::slotShowServerError);
    connect(handler, &MessageHandler::changeMainStatus, this, &timetracking::slotShowMainStatus);
    connect(handler, &MessageHandler::updateEmployeeTreeView, this, &timetracking::slotUpdateEmployeeTreeView);
    connect(handler, &MessageHandler::updateDepartmentTreeView, this, &timetracking::slotUpdateDepartmentTreeView);
    connect(handler, &MessageHandler::updateBulletinForAll, this, &timetracking::slotSetNumberOfBulletinForAll);
}

void timetracking::createShortcuts()
{
    // No slot is given here; with Qt::WindowShortcut, Enter and Return fire anywhere in this
    // window.
    enterShortcut = new QShortcut(QKeySequence(Qt::Key_Enter), this, nullptr, nullptr, Qt::WindowShortcut);
    returnShortcut = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
}

void timetracking::createClockThread()
{
    // Parented to the window. The destructor stops it and waits for it, and the power callbacks
    // stop it and start it again.
    clockThread = new ClockThread(this);
    connect(clockThread, &ClockThread::notifySystemClockChanged, this, &timetracking::slotProcessSystemClockChanged);
    clockThread->start(QThread::InheritPriority);
}

void timetracking::setupSplitter()
{
    m_ui->splitter->setSizes({229, 450});
    // Set on the whole window, so every QSplitter under it uses this handle image.
    setStyleSheet(QStringLiteral("QSplitter::handle {image: url(:/timetracking/Resources/icon/handleV.png);}"));
}

void timetracking::validateSystemTimeAtStart()
{
    {
        std::lock_guard lock(settingsMutex());
        // Skipped when appMode is 2, when requireAdminValidSystemTime is off, or when
        // restartedWithAdmin is set. The lock is let go before any dialog runs.
        if (appMode == 2 || !requireAdminValidSystemTime || restartedWithAdmin)
            return;
    }
    // The dialog is shown again after a damaged database or an unset password has been dealt with;
    // the other answers end the check.
    for (;;) {
        SystemDatetimeValidation dialog;
        dialog.initialize();
        switch (dialog.exec()) {
        case SystemDatetimeValidation::Exit:
            // quitProcess never returns, so this case does not fall through.
            quitProcess(0);
        case SystemDatetimeValidation::Confirmed:
            // A confirmed system time is taken as it stands, with an offset of 0.
            storeClockOffset(0);
            return;
        case SystemDatetimeValidation::SwitchMode:
            forceClientMode();
            // A failed save is shown, but the start goes on with the forced mode.
            if (const QString failure = saveModeSettings(); !failure.isEmpty())
                showMessageBox(this, tr("Error"), failure, QMessageBox::Critical, false);
            return;
        case SystemDatetimeValidation::DatabaseDamaged:
            // The offer of every start; it returns with another database
            // open, and the confirmation is asked on that one.
            recoverFromDamagedDatabase(this, *dialog.damage(), dialog.uncheckedPasswordNote());
            continue;
        case SystemDatetimeValidation::PasswordUnset:
            askFirstRunPasswordIfUnset();
            continue;
        case SystemDatetimeValidation::DatabaseUnavailable:
            // Reported as any start that cannot open its database.
            throw std::runtime_error(dialog.openFailure());
        default:
            return;
        }
    }
}

void timetracking::setupTimers()
{
    try {
        // One tick runs at once, before the 500 ms timer's first timeout.
        slotCallTimer();
        // The tick counts towards the reconnect, and the welcome and bulletin
        // panels stay their given time: none of them may end early, as
        // coarse timers (up to 5% early) would.
        for (QTimer *timer : {&clockTimer, &welcomeTimer, &bulletinTimer})
            timer->setTimerType(Qt::PreciseTimer);
        connect(&clockTimer, &QTimer::timeout, this, &timetracking::slotCallTimer);
        // The check keeps a timer that is already running from being restarted.
        if (!clockTimer.isActive())
            clockTimer.start(500);
        for (QTimer *timer : {&welcomeTimer, &statusTimer, &bulletinTimer, &nameListTimer})
            timer->setSingleShot(true);
        connect(&welcomeTimer, &QTimer::timeout, this, &timetracking::showIrisCheckInView);
        connect(&statusTimer, &QTimer::timeout, this, &timetracking::slotClearStatusBarMessage);
        connect(&bulletinTimer, &QTimer::timeout, this, &timetracking::slotCloseBulletinDialog);
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

bool timetracking::isAdminLoggedIn() const
{
    return adminLoggedIn != 0;
}

// Logs the administrator in with state 1 and pauses the camera. A failure of either is shown in
// the status bar instead of being passed on.
void timetracking::restoreAdminLogin()
{
    try {
        setAdminLogin(1);
        pauseCheckInCamera();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::pauseCheckInCamera()
{
    setCheckInCameraEnabled(false);
    setCheckInPaused(true);
}

void timetracking::resumeCheckInCamera()
{
    // A main status shows instead of the check-in: the camera rests.
    if (mainStatusCode != VKR_OK)
        return;
    // The camera is enabled before check-in is unpaused, the reverse of pauseCheckInCamera.
    setCheckInCameraEnabled(true);
    setCheckInPaused(false);
}

void timetracking::resizeEvent(QResizeEvent *event)
{
    scaleLayout();
    // Wider than 850 px, for example 900, the iris check-in frame gets a 500 px minimum width; at
    // 850 or less it gets 490.
    m_ui->frameCheckInIris->setMinimumWidth(width() > 850 ? 500 : 490);
    QWidget::resizeEvent(event);
}

void onPowerSuspend(void *mainWindow)
{
    // The window comes as an untyped pointer; a null one, or a window without a clock thread yet,
    // is ignored.
    auto *window = static_cast<timetracking *>(mainWindow);
    if (window && window->clockThread)
        window->clockThread->stop();
}

void onPowerResume(void *mainWindow)
{
    auto *window = static_cast<timetracking *>(mainWindow);
    // QThread::start does nothing when the thread is still running.
    if (window && window->clockThread)
        window->clockThread->start(QThread::InheritPriority);
}
