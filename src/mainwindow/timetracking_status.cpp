// The status bar: one writer, and the slots that feed it.
#include "mainwindow/timetracking.h"

#include <QStatusBar>

#include "camera/capture/singleiriswidget.h"
#include "core/errorhelper.h"
#include "mainwindow/statusmessage.h"
#include "mainwindow/utctime.h"
#include "network/serversettingsfault.h"
#include "network/trackertimemanager.h"
#include "ui/common/programlocale.h"

#include "ui_timetracking.h"

namespace {
// What the camera access reports for a missing camera; the capture label
// shows its own picture for it, so the status bar stays quiet.
const char deviceNotFoundText[] = "Device was not found.\n";
} // namespace

void timetracking::showStatusMessage(const QString &text, bool isError, bool persistent)
{
    if (statusTimer.isActive())
        statusTimer.stop();
    QStatusBar *bar = statusBar();
    bar->setVisible(true);
    const QDateTime now = utcTmToQDateTime(TrackerTimeManager::nowUtcTm(appMode)).toLocalTime();
    const QString message = statusMessageText(now, programLocale(), text);
    bar->setStyleSheet(isError ? statusErrorStyleSheet : statusSuccessStyleSheet);
    bar->showMessage(message, persistent ? 0 : statusMessageTimeoutMs);
    if (!persistent)
        statusTimer.start(statusMessageTimeoutMs);
}

void timetracking::slotClearStatusBarMessage()
{
    statusBar()->setStyleSheet(statusClearedStyleSheet);
    statusBar()->showMessage(QString(), 0);
}

void timetracking::slotUpdateErrorMessage(const QString &text, bool isError)
{
    showStatusMessage(text, isError, false);
}

void timetracking::slotProcessSuccessMessage(const QString &text)
{
    showStatusMessage(text, false, false);
}

void timetracking::slotProcessErrorHappened(const QString &text)
{
    showStatusMessage(text, true, false);
}

void timetracking::slotShowStatus(VKR_RESULT_CODE errorCode, bool isError)
{
    showStatusMessage(ErrorHelper::getErrorMessage(errorCode), isError, false);
}

void timetracking::slotProcessErrorDevice(const QString &text)
{
    if (text != QString::fromUtf8(deviceNotFoundText))
        showStatusMessage(text, true, false);
    if (checkInWidget)
        checkInWidget->showIdleImage(false);
}

void timetracking::slotShowServerError(VKR_RESULT_CODE errorCode)
{
    if (checkInWidget)
        checkInWidget->processingCheckIn = false;
    slotShowMainStatus(errorCode);
    if (appMode == 1) {
        if (adminLoggedIn)
            resetLoginButton();
        m_ui->toolButtonBulletin->hide();
    }
}

void timetracking::slotServerListening()
{
    // The port was held, or the address missing, when the server started;
    // the stations can reach it now, so the check-in comes back.
    if (appMode != 1 || !listenIsTriedAgain(mainStatusCode))
        return;
    mainStatusCode = VKR_OK;
    slotRefreshGUI();
}

void timetracking::slotClearLastStatusError()
{
    mainStatusCode = VKR_OK;
}
