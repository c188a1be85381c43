// The settings dialog's two immediate actions: Reset and Synchronize.

#include "app/generalsetting.h"

#include <exception>

#include <QMessageBox>
#include <QMutexLocker>

#include "app/behavioursettings.h"
#include "core/clockguard.h"
#include "core/errorhelper.h"
#include "core/settings.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/messagebox.h"

#include "ui_generalsetting.h"

namespace {

// Tab index that slotSynchronizeTime selects after the question, whichever answer was given.
const int securityTab = 2;
// 6000 ms: the synchronization result or error stays six seconds before slotClearError is called.
const int messageDisplayMs = 6000;

} // namespace

// Stores the defaults and saves them under the settings mutex, then shows them in the controls,
// then applies autostart; a failure at any step ends in showError, and reportUpdate runs only when
// every step passed.
void GeneralSetting::slotUpdateDefaultSettings()
{
    try {
        const BehaviourSettings defaults = defaultBehaviourSettings();
        {
            QMutexLocker lock(&settingsMutex());
            // Kept so that a failed save leaves the in-memory settings as they were before Reset,
            // and the failure reaches showError without the controls being changed.
            const BehaviourSettings before = currentBehaviourSettings();
            storeBehaviourSettings(defaults);
            const QString failure = saveAppSettings();
            if (!failure.isEmpty()) {
                storeBehaviourSettings(before);
                throwRuntimeError(failure);
            }
            // Set only after the save succeeded, still under the lock, so a failed save leaves the
            // language untouched.
            m_language = QStringLiteral("system");
        }
        // Runs outside the lock: the controls' slots fire while the defaults are shown.
        showDefaults(defaults);
        // Reset writes the program's own entry whatever stood there.
        try {
            setAutoStart(defaults.autoStart);
        } catch (const std::exception &) {
            // The stored defaults stay saved, but autoStart is put back to the value the controls
            // showed before, and the rethrow skips reportUpdate and reaches showError.
            QMutexLocker lock(&settingsMutex());
            autoStart = m_autoStartShown;
            throw;
        }
        reportUpdate();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// The controls' slots stay connected: whatever changes here enables OK and
// Reset again and updates the enabled states.
void GeneralSetting::showDefaults(const BehaviourSettings &defaults)
{
    Ui::GeneralSetting *ui = m_ui;
    // Several controls are inverted against their setting: radSimple is checked when shift is off,
    // chkNotChangeClock when clock changes are not allowed, and chkDisalbedPlaySound when sound is
    // off.
    ui->radSimple->setChecked(!defaults.usingShift);
    ui->radAlways->setChecked(defaults.cameraAlwayOn);
    ui->chkPeriod->setChecked(defaults.cameraOnPeriod);
    ui->chkNotChangeClock->setChecked(!defaults.allowSystemClockChange);
    ui->chkValidTime->setChecked(defaults.requireAdminValidSystemTime);
    ui->chkRunStartup->setChecked(defaults.autoStart);
    ui->chkDisalbedPlaySound->setChecked(!defaults.playSound);
    ui->chkShowWarning->setChecked(defaults.showWarningIrisEnroll);
    ui->btReset->setEnabled(false);
    ui->btOk->setEnabled(false);
    ui->sbxCloseCameraTimeout->setValue(defaults.cameraStopTimeout);
    ui->sbxTimeoutWelcomeMsg->setValue(defaults.messageWelcomeTimeout);
    ui->sbxTimeoutShowBulletin->setValue(defaults.showBulletinTimeout);
    ui->cbLanguage->setCurrentIndex(0);
    // radNo is checked only for overtimeType 0; this line sets no other radio button.
    ui->radNo->setChecked(defaults.overtimeType == 0);
    showDailyOvertime(defaults.dailyOvertime);
    ui->spxWeekly->setValue(defaults.weeklyOvertime);
    m_periodStartEdit->setTime(defaults.cameraPeriodStart);
    m_periodEndEdit->setTime(defaults.cameraPeriodEnd);
    // Cancel becomes the default only while it is enabled, and gets autoDefault only if it did
    // become the default.
    if (ui->btCancel->isEnabled())
        ui->btCancel->setDefault(true);
    if (ui->btCancel->isDefault())
        ui->btCancel->setAutoDefault(true);
}

void GeneralSetting::slotSynchronizeTime()
{
    // Enabled before the question, so OK and Reset stay enabled even when the user answers No.
    m_ui->btReset->setEnabled(true);
    m_ui->btOk->setEnabled(true);
    makeOkDefault();

    if (showQuestionBox(this, tr("Synchronizing the Kestravion clock with the system clock"),
                        tr("The Kestravion clock will be synchronized with the system clock. Do you want to continue?"),
                        false, QMessageBox::No)) {
        // The clock watch forgets its own sum first, so it cannot save its
        // old offset again over the cleared one.
        emit synchnorizedTime();
        // notifyTimeChangeToClients below is emitted whether storing the zero offset failed or
        // not.
        const QString failure = storeClockOffset(0);
        emit notifyTimeChangeToClients();
        if (failure.isEmpty()) {
            m_ui->lblError->setStyleSheet(
                QStringLiteral("color: rgb(255, 255, 255);background-color:green;border-image: none;"));
            m_ui->lblError->show();
            m_ui->lblError->setText(tr("The Kestravion clock was synchronized with the system clock."));
        } else {
            showError(failure);
        }
    }

    // Reached after either answer: the timer also runs after a No, when no message was shown.
    m_ui->tabWidget->setCurrentIndex(securityTab);
    m_ui->btOk->setEnabled(true);
    makeOkDefault();
    QTimer::singleShot(messageDisplayMs, this, &GeneralSetting::slotClearError);
}
