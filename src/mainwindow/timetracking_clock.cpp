// The clock tick and the reaction to a clock change.
#include "mainwindow/timetracking.h"

#include <mutex>

#include "core/settings.h"
#include "mainwindow/utctime.h"
#include "network/trackertimemanager.h"
#include "ui/common/messagebox.h"
#include "ui/common/programlocale.h"
#include "ui/common/scopeguards.h"

#include "ui_timetracking.h"

// Each call refreshes the clock labels and counts one tick. While autoReconnect is set, a
// reconnect is tried once tickCount passes 10, so on the eleventh tick after a reset. The counter
// goes back to 0 only when a reconnect is tried.
void timetracking::slotCallTimer()
{
    updateClockLabels();
    ++tickCount;
    if (autoReconnect && tickCount > 10) {
        tickCount = 0;
        reconnectClient();
    }
}

void timetracking::updateClockLabels()
{
    // The time comes from TrackerTimeManager::nowUtcTm for the current appMode, not from the local
    // clock, and is only turned into local time for display.
    const QDateTime now = utcTmToQDateTime(TrackerTimeManager::nowUtcTm(appMode)).toLocalTime();
    const QLocale locale = programLocale();
    QString time = locale.toString(now, QStringLiteral("hh:mm:ssAP"));
    // The format puts the AM/PM mark at the end and chop(2) cuts two characters, e.g. "09:05:07PM"
    // becomes "09:05:07". The mark itself goes to its own labels.
    time.chop(2);
    const QString amPm = locale.toString(now, QStringLiteral("AP"));
    const QString date = locale.toString(now, QStringLiteral("dddd, MMMM dd, yyyy"));
    // The same text goes to the clock on each of the three views, so whichever frame is visible
    // shows the current time.
    for (QLabel *label : {m_ui->lblCurrentTimeOfIrisWidget, m_ui->lblCurrentTimeOfPasswordWidget,
                          m_ui->lblCurrentTimeOfResult})
        label->setText(time);
    for (QLabel *label : {m_ui->lblApIrisWidget, m_ui->lblApPasswordWidget, m_ui->lblApResult})
        label->setText(amPm);
    m_ui->lblDateCurr->setText(date);
    m_ui->lblDateCurr_2->setText(date);
}

void timetracking::slotProcessSystemClockChanged()
{
    {
        std::lock_guard lock(settingsMutex());
        // These settings are read under settingsMutex, and the lock ends before the message box
        // opens. The method returns silently when clock changes are allowed, when resultApp is 0
        // or when appMode is 2.
        if (allowSystemClockChange || resultApp == 0 || appMode == 2)
            return;
    }
    // The guard lives until the method returns, so it covers the whole time the message box is
    // open.
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    showMessageBox(this, tr("System Clock Changed"),
                   tr("The system clock appears to have been changed while Kestravion was running.\n\n"
                      " You will not be able to check in or out from the software until a Kestravion\n"
                      " Administrator logs in to the Administrator account and re-enables the software."),
                   QMessageBox::Information, false);
}
