/*
 * Shows the stored behaviour settings in the dialog's controls, enables OK on any change, and on
 * OK writes the controls' values back under settingsMutex. showValues fills the controls and
 * records which daily hours and which autostart state it showed, so that valuesFromControls and
 * applyAutoStart leave untouched stored values and the autostart entry as they were. Saving stores
 * the new values in memory, prepares the save, updates the autostart entry and then commits. Any
 * failure puts the previous values back and throws, and slotSaveSettings shows the reason in
 * lblError. A one-second timer shows the wall clock beside the program's clock, which is the wall
 * clock shifted by resultApp milliseconds.
 */
#include "app/generalsetting.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutexLocker>
#include <QStringList>
#include <QTabBar>
#include <QVariant>

#include "ui/common/dialoginput.h"
#include "app/restartexitcode.h"
#include "app/translator.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/settings.h"
#include "core/translations.h"
#include "network/trackerserver.h"
#include "platform/autostart.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/formteardown.h"
#include "ui/common/messagebox.h"
#include "ui/common/pageof.h"
#include "ui/common/programlocale.h"
#include "ui/common/typedtimeinput.h"

#include "ui_generalsetting.h"

namespace {

// How long an error stays in lblError before slotClearError clears it.
const int errorDisplayMs = 6000;
// Upper bound of the three timeout boxes, each of which must hold 1 to this value while enabled.
const int timeoutMaximum = 60;
// Upper bound for spxWeekly, checked in the same way as the timeouts.
const int weeklyHoursMaximum = 99;
// Joins and splits the seven days' hours in the stored dailyOvertime text, Monday first, as
// dayEdits orders them.
const QString dayHoursSeparator = QStringLiteral(", ");
// A 12-hour clock with the day-half marker, used for both time labels.
const QString clockFormat = QStringLiteral("hh:mm:ss AP");
// 1439 minutes, which is 23:59, so dayHoursTime never asks QTime for 24:00, a time QTime cannot
// hold.
const int lastMinuteOfTheDay = 24 * 60 - 1;

// Indexes of the tabs that saveSettings and setAutoStart bring forward with an error.
enum Tab { GeneralTab = 0, CameraTab = 1 };

// The time a day's decimal hours show as, to the nearest minute: OK writes
// hours with two decimals, 07:20 as 7.33, which must read back as 07:20. No
// number, or a negative one, reads as 0; the day ends at 23:59.
QTime dayHoursTime(const QString &part)
{
    const double hours = part.toDouble();
    // 7.33 h is 439.8 min and rounds to 440, which is 07:20. A value of 30 is first capped to 24
    // h, which is 1440 min, and then to 1439.
    const int minutes = hours > 0 ? std::min(qRound(std::min(hours, 24.0) * 60), lastMinuteOfTheDay) : 0;
    return QTime(minutes / 60, minutes % 60);
}

// A box still showing the stored value as far as its range lets it (700
// shows as 600) hands back the stored value; one the user set counts.
int storedOrBoxValue(const QSpinBox *box, int stored)
{
    // With a stored 700 in a box whose maximum is 600, the clamp gives 600: a box still at 600
    // returns 700, and a box the user moved to 550 returns 550.
    return box->value() == std::clamp(stored, box->minimum(), box->maximum()) ? stored : box->value();
}

// A copy of the global settings, taken under settingsMutex, which guards them across threads.
BehaviourSettings savedSettings()
{
    QMutexLocker lock(&settingsMutex());
    return currentBehaviourSettings();
}

// The settings, with the autostart flag read afresh: the desktop's startup
// tool may have turned the entry off or removed it since the program started.
BehaviourSettings settingsWithAutoStartAsItIs()
{
    // The entry is queried before the lock is taken, so the desktop query holds up no other holder
    // of settingsMutex.
    const bool entryOn = queryAutoStartEntry();
    QMutexLocker lock(&settingsMutex());
    // The fresh state goes into the global, so later reads and the save both see it.
    autoStart = entryOn;
    return currentBehaviourSettings();
}

QString languageSetting()
{
    QMutexLocker lock(&settingsMutex());
    return language;
}

} // namespace

// m_language and m_openedLanguage both start at the caller's choice. reportUpdate compares them to
// decide whether to ask for a restart.
GeneralSetting::GeneralSetting(QWidget *parent, TrackerServer *server, const QString &language)
    : QDialog(parent), m_ui(new Ui::GeneralSetting), m_language(language), m_openedLanguage(language),
      m_server(server)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    // All five tab titles stay in sight, whatever the font's width.
    m_ui->tabWidget->setMinimumWidth(m_ui->tabWidget->tabBar()->sizeHint().width() + 4);

    // An error while filling the controls is shown in lblError, and the dialog still opens.
    try {
        initialize();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }

    connect(&m_clockTimer, &QTimer::timeout, this, &GeneralSetting::slotCallTimerUpdateCurrentTime);
    // From here on, the clock labels are updated every second.
    if (!m_clockTimer.isActive())
        m_clockTimer.start(1000);

    // The controls are connected only after initialize, so showing the stored values fires none of
    // these slots.
    connectControls();

    // Without a server, notifyTimeChangeToClients is still emitted but reaches no receiver.
    if (m_server != nullptr)
        connect(this, &GeneralSetting::notifyTimeChangeToClients, m_server, &TrackerServer::slotServerTimeChange);
}

GeneralSetting::~GeneralSetting()
{
    detachFormFrom(this);
    delete m_ui;
}

QString GeneralSetting::language() const
{
    return m_language;
}

void GeneralSetting::initialize()
{
    const QLocale locale = programLocale();
    // The two period edits are made in code as children of the camera tab and placed in the grid
    // at row 4, columns 2 and 4.
    m_periodStartEdit = new CustomQTimeEdit(m_ui->tabLumavisor);
    m_periodEndEdit = new CustomQTimeEdit(m_ui->tabLumavisor);
    for (CustomQTimeEdit *edit : {m_periodStartEdit, m_periodEndEdit}) {
        edit->setLocale(locale);
        edit->setMinimumHeight(28);
        edit->setMaximumHeight(30);
        edit->setStyleSheet(QStringLiteral("border-image:none; "));
    }
    m_periodStartEdit->setObjectName(QStringLiteral("periodStartEdit"));
    m_periodEndEdit->setObjectName(QStringLiteral("periodEndEdit"));
    m_ui->gridLayout_camera->addWidget(m_periodStartEdit, 4, 2);
    m_ui->gridLayout_camera->addWidget(m_periodEndEdit, 4, 4);

    // The tab order puts the new edits between chkPeriod and chkNotChangeClock, matching where the
    // grid shows them.
    setTabOrder(m_ui->chkPeriod, m_periodStartEdit);
    setTabOrder(m_periodStartEdit, m_periodEndEdit);
    setTabOrder(m_periodEndEdit, m_ui->chkNotChangeClock);

    // Both start disabled; showValues then sets the enabled state that the stored camera mode
    // calls for.
    slotSetEnabledRequestSettings(false);
    slotSetEnabledPeriodTime(false);
    showValues();
    m_ui->lblError->hide();

    // OK ends up disabled, whatever the calls above enabled. Cancel is the default until a change
    // makes OK the default.
    m_ui->btOk->setEnabled(false);
    m_ui->btOk->setDefault(false);
    m_ui->btOk->setAutoDefault(false);
    m_ui->btCancel->setAutoDefault(true);
    m_ui->btCancel->setDefault(true);
    m_ui->btReset->setAutoDefault(true);
    resize(432, 350);
}

void GeneralSetting::connectControls()
{
    Ui::GeneralSetting *ui = m_ui;
    // qOverload picks among the three slotSetEnabledOkButton overloads, and each of them ends in
    // the int one.
    const auto okForBool = qOverload<bool>(&GeneralSetting::slotSetEnabledOkButton);
    const auto okForInt = qOverload<int>(&GeneralSetting::slotSetEnabledOkButton);
    const auto okForTime = qOverload<QTime>(&GeneralSetting::slotSetEnabledOkButton);

    // Toggling radRequest enables or disables the on-request camera controls and then enables OK.
    connect(ui->radRequest, &QRadioButton::toggled, this, &GeneralSetting::slotSetEnabledRequestSettings);
    connect(ui->chkPeriod, &QCheckBox::toggled, this, &GeneralSetting::slotSetEnabledPeriodTime);
    connect(ui->btOk, &QPushButton::clicked, this, &GeneralSetting::slotSaveSettings);
    connect(ui->btReset, &QPushButton::clicked, this, &GeneralSetting::slotUpdateDefaultSettings);
    connect(ui->btSynchnorize, &QPushButton::clicked, this, &GeneralSetting::slotSynchronizeTime);
    // The overtime radios enable their detail groups and OK; radNo is connected to OK alone.
    for (QRadioButton *overtime : {ui->radDaily, ui->radWeekly, ui->radMixed})
        connect(overtime, &QRadioButton::toggled, this, &GeneralSetting::slotSetEnabledOvertimeDetail);
    connect(ui->radSimple, &QRadioButton::toggled, this, okForBool);
    connect(ui->radNo, &QRadioButton::toggled, this, okForBool);
    for (QCheckBox *box : {ui->chkRunStartup, ui->chkShowWarning, ui->chkPeriod, ui->chkNotChangeClock,
                           ui->chkValidTime, ui->chkDisalbedPlaySound})
        connect(box, &QCheckBox::stateChanged, this, okForInt);
    // The OK-button slot first: the range check may set the box back.
    connect(ui->spxWeekly, &QSpinBox::valueChanged, this, okForInt);
    connect(ui->cbLanguage, &QComboBox::currentIndexChanged, this, okForInt);
    // A choice in the box counts, also one of the entry it stands on.
    connect(ui->cbLanguage, &QComboBox::currentIndexChanged, this, [this] { m_languageChosen = true; });
    // activated fires even when the user picks the entry that is already current, which
    // currentIndexChanged does not do.
    connect(ui->cbLanguage, &QComboBox::activated, this, [this] {
        m_languageChosen = true;
        slotSetEnabledOkButton(0);
    });
    connect(m_periodStartEdit, &QTimeEdit::timeChanged, this, okForTime);
    connect(m_periodEndEdit, &QTimeEdit::timeChanged, this, okForTime);
    // The day edits take typed times, and typedTimesAccepted checks these before a save.
    for (QTimeEdit *day : dayEdits()) {
        acceptTypedTimes(day);
        connect(day, &QTimeEdit::timeChanged, this, okForTime);
    }
    // A typed change that is no time yet (a lone day-half letter, which the
    // field takes when its entry ends) enables OK as any change does; OK
    // ends the entry first.
    for (QTimeEdit *edit : findChildren<QTimeEdit *>()) {
        // Only the edit's own line edit is connected, not one belonging to a nested widget.
        if (auto *line = edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            connect(line, &QLineEdit::textEdited, this, [this] { slotSetEnabledOkButton(0); });
    }
    connect(ui->sbxTimeoutWelcomeMsg, &QSpinBox::valueChanged, this, &GeneralSetting::slotValueWelcomeTimeOutChanged);
    // This is connected after okForInt on the same signal, so OK is already enabled when a refused
    // value is set back.
    connect(ui->spxWeekly, &QSpinBox::valueChanged, this, &GeneralSetting::slotValueWeeklyOvertimeChanged);
    connect(ui->sbxCloseCameraTimeout, &QSpinBox::valueChanged, this,
            &GeneralSetting::slotValueCloseCameraTimeoutChanged);
    connect(ui->sbxTimeoutShowBulletin, &QSpinBox::valueChanged, this,
            &GeneralSetting::slotValueShowBulletinTimeoutChanged);
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<QTimeEdit *> GeneralSetting::dayEdits() const
{
    // Monday first, which matches the order of the parts in the stored dailyOvertime text.
    return {m_ui->tetMon, m_ui->tetTue, m_ui->tetWed, m_ui->tetThu, m_ui->tetFri, m_ui->tetSat, m_ui->tetSun};
}

void GeneralSetting::showValues()
{
    // The autostart entry is read afresh, so the tick shows the entry as the desktop has it now.
    const BehaviourSettings values = settingsWithAutoStartAsItIs();
    Ui::GeneralSetting *ui = m_ui;
    // Recorded so that applyAutoStart touches the entry only when the tick changes.
    m_autoStartShown = values.autoStart;
    ui->chkRunStartup->setChecked(values.autoStart);
    ui->chkShowWarning->setChecked(values.showWarningIrisEnroll);
    // chkNotChangeClock and chkDisalbedPlaySound show the negation of their settings, and
    // valuesFromControls negates them back.
    ui->chkNotChangeClock->setChecked(!values.allowSystemClockChange);
    ui->chkValidTime->setChecked(values.requireAdminValidSystemTime);
    ui->chkDisalbedPlaySound->setChecked(!values.playSound);

    ui->radAlways->setChecked(values.cameraAlwayOn);
    ui->radRequest->setChecked(!values.cameraAlwayOn);
    // The enabled state is also set here directly, because these setChecked calls reach no slot
    // yet.
    ui->sbxCloseCameraTimeout->setEnabled(!values.cameraAlwayOn);
    ui->chkPeriod->setEnabled(!values.cameraAlwayOn);

    // A stored value outside a box's range shows clamped. storedOrBoxValue keeps the stored value
    // at OK unless the user changes the box.
    ui->sbxCloseCameraTimeout->setValue(values.cameraStopTimeout);
    ui->sbxTimeoutWelcomeMsg->setValue(values.messageWelcomeTimeout);
    ui->sbxTimeoutShowBulletin->setValue(values.showBulletinTimeout);

    ui->chkPeriod->setChecked(values.cameraOnPeriod);
    if (values.usingShift)
        ui->radAdvanced->setChecked(true);
    else
        ui->radSimple->setChecked(true);

    const bool periodEditable = values.cameraOnPeriod && !values.cameraAlwayOn;
    m_periodStartEdit->setEnabled(periodEditable);
    m_periodEndEdit->setEnabled(periodEditable);
    m_periodStartEdit->setTime(values.cameraPeriodStart);
    m_periodEndEdit->setTime(values.cameraPeriodEnd);

    // Type 0 is none, 1 daily, 2 weekly and 3 both. Only the details that belong to the type are
    // filled; the others keep the form's values.
    showOvertimeType(values.overtimeType);
    if (values.overtimeType == 1 || values.overtimeType == 3)
        showDailyOvertime(values.dailyOvertime);
    if (values.overtimeType == 2 || values.overtimeType == 3)
        ui->spxWeekly->setValue(values.weeklyOvertime);

    fillLanguageList(ui->cbLanguage);
}

void GeneralSetting::showOvertimeType(int type)
{
    switch (type) {
    case 0: m_ui->radNo->setChecked(true); break;
    case 1: m_ui->radDaily->setChecked(true); break;
    case 2: m_ui->radWeekly->setChecked(true); break;
    case 3: m_ui->radMixed->setChecked(true); break;
    default: break; // an unknown type leaves the form's choice
    }
    // Called directly, because the radios' toggles reach no slot while the dialog is being filled.
    slotSetEnabledOvertimeDetail(false);
}

void GeneralSetting::showDailyOvertime(const QString &hours)
{
    // Kept so that dailyOvertimeText can hand back a day's hours as written while its edit stays
    // untouched.
    m_dailyOvertimeShown = hours;
    // KeepEmptyParts keeps each part at its day's position: "8, , 6" leaves Tuesday empty, and
    // that day shows as 00:00.
    const QStringList parts = hours.split(dayHoursSeparator, Qt::KeepEmptyParts);
    const QList<QTimeEdit *> days = dayEdits();
    // Extra parts are ignored, and when parts are missing the later days' edits stay as they were.
    for (qsizetype i = 0; i < parts.size() && i < days.size(); ++i)
        days.at(i)->setTime(dayHoursTime(parts.at(i)));
}

void GeneralSetting::fillLanguageList(QComboBox *box)
{
    // Entry 0 is the system language and entry 1 the built-in English. Translations start at index
    // 2, which chosenLanguage relies on.
    box->clear();
    box->addItem(tr("<System Language>"));
    box->addItem(QStringLiteral("English (English)"));
    box->setCurrentIndex(0);
    if (namesBuiltInTexts(m_language))
        box->setCurrentIndex(1);
    // A name stands at the listed translation the program loads for it.
    std::optional<QLocale> loaded;
    // No translation is looked up for the system choice, so entry 0 stays current unless
    // namesBuiltInTexts picked entry 1.
    if (!namesSystemLanguage(m_language))
        loaded = translationLocale(QFileInfo(programTranslationFile(m_language)).fileName());
    for (const QLocale &locale : std::as_const(languageList)) {
        box->addItem(QLocale::languageToString(locale.language()) + QStringLiteral(" (")
                         + locale.nativeLanguageName() + QStringLiteral(")"),
                     QVariant::fromValue(locale));
        // reset stops a later entry with the same locale from moving the choice again, so the
        // first match wins.
        if (loaded && locale == *loaded) {
            box->setCurrentIndex(box->count() - 1);
            loaded.reset();
        }
    }
}

QString GeneralSetting::chosenLanguage() const
{
    // A box the user never chose in hands the choice back as it was: "de"
    // stays "de", and a name that no entry shows does not become "system".
    if (!m_languageChosen)
        return m_language;
    // Indexes 0 and 1 map to the fixed names "system" and "default". A translation entry gives its
    // locale's name, such as "de_DE".
    const int index = m_ui->cbLanguage->currentIndex();
    if (index == 0)
        return QStringLiteral("system");
    if (index == 1)
        return QStringLiteral("default");
    if (index >= 2)
        return m_ui->cbLanguage->itemData(index).value<QLocale>().name();
    // Reached only for index -1, which is an empty box.
    return m_language;
}

void GeneralSetting::slotSetEnabledRequestSettings(bool enabled)
{
    m_ui->sbxCloseCameraTimeout->setEnabled(enabled);
    m_ui->chkPeriod->setEnabled(enabled);
    // The period edits are editable only in on-request mode with chkPeriod ticked.
    const bool periodEditable = enabled && m_ui->chkPeriod->isChecked();
    m_periodStartEdit->setEnabled(periodEditable);
    m_periodEndEdit->setEnabled(periodEditable);
    slotSetEnabledOkButton(0);
}

void GeneralSetting::slotSetEnabledPeriodTime(bool enabled)
{
    m_periodStartEdit->setEnabled(enabled);
    m_periodEndEdit->setEnabled(enabled);
    // Reset is enabled, but OK is not. OK's default flags only follow whether OK is already
    // enabled.
    m_ui->btReset->setEnabled(true);
    m_ui->btOk->setAutoDefault(m_ui->btOk->isEnabled());
    m_ui->btOk->setDefault(m_ui->btOk->isEnabled());
}

void GeneralSetting::slotCallTimerUpdateCurrentTime()
{
    const QLocale locale = programLocale();
    const QDateTime now = QDateTime::currentDateTime();
    int offsetMs = 0;
    {
        // resultApp is shared across threads, so it is copied out under settingsMutex and the lock
        // is released before formatting.
        QMutexLocker lock(&settingsMutex());
        offsetMs = resultApp;
    }
    m_ui->lblSystemTime->setText(locale.toString(now, clockFormat));
    // The internal time is the wall clock plus resultApp ms. With resultApp at -60000, this label
    // shows one minute behind the system label.
    m_ui->lblInternalTime->setText(locale.toString(now.addMSecs(offsetMs), clockFormat));
    m_ui->btOk->setAutoDefault(m_ui->btOk->isEnabled());
}

void GeneralSetting::slotSetEnabledOvertimeDetail(bool)
{
    // The mixed type enables both groups.
    m_ui->groupDaily->setEnabled(m_ui->radDaily->isChecked() || m_ui->radMixed->isChecked());
    m_ui->groupWeekly->setEnabled(m_ui->radWeekly->isChecked() || m_ui->radMixed->isChecked());
    slotSetEnabledOkButton(0);
}

// This overload and the QTime one only adapt their signals to the int overload.
void GeneralSetting::slotSetEnabledOkButton(bool)
{
    slotSetEnabledOkButton(0);
}

void GeneralSetting::slotSetEnabledOkButton(int)
{
    // Any change enables OK and Reset and makes OK the default button for Enter.
    m_ui->btReset->setEnabled(true);
    m_ui->btOk->setEnabled(true);
    makeOkDefault();
}

void GeneralSetting::slotSetEnabledOkButton(QTime)
{
    slotSetEnabledOkButton(0);
}

void GeneralSetting::makeOkDefault()
{
    m_ui->btOk->setAutoDefault(true);
    m_ui->btOk->setDefault(true);
}

// Each box is checked as it changes, keystroke by keystroke, and goes back
// to its saved value when out of range.
void GeneralSetting::slotValueWelcomeTimeOutChanged(int)
{
    if (!checkSpinBoxRange(m_ui->sbxTimeoutWelcomeMsg, VKR_WELCOME_TIMEOUT_OUT_OF_RANGE, timeoutMaximum))
        m_ui->sbxTimeoutWelcomeMsg->setValue(savedSettings().messageWelcomeTimeout);
}

void GeneralSetting::slotValueWeeklyOvertimeChanged(int)
{
    if (!checkSpinBoxRange(m_ui->spxWeekly, VKR_WEEKLY_HOURS_OUT_OF_RANGE, weeklyHoursMaximum))
        m_ui->spxWeekly->setValue(savedSettings().weeklyOvertime);
}

void GeneralSetting::slotValueCloseCameraTimeoutChanged(int)
{
    if (!checkSpinBoxRange(m_ui->sbxCloseCameraTimeout, VKR_CAMERA_TIMEOUT_OUT_OF_RANGE, timeoutMaximum))
        m_ui->sbxCloseCameraTimeout->setValue(savedSettings().cameraStopTimeout);
}

void GeneralSetting::slotValueShowBulletinTimeoutChanged(int)
{
    if (!checkSpinBoxRange(m_ui->sbxTimeoutShowBulletin, VKR_BULLETIN_TIMEOUT_OUT_OF_RANGE, timeoutMaximum))
        m_ui->sbxTimeoutShowBulletin->setValue(savedSettings().showBulletinTimeout);
}

bool GeneralSetting::checkSpinBoxRange(QSpinBox *box, unsigned code, int max)
{
    // OK is enabled before the check, so even a refused value counts as a change.
    slotSetEnabledOkButton(0);
    // A box the user cannot change keeps its stored value, whatever it is:
    // refused, it would block every save until the mode that enables it is
    // chosen.
    const int value = box->value();
    // isEnabledTo also sees a box disabled through any disabled ancestor up to this dialog. In an
    // enabled timeout box, both 0 and 61 fail.
    if (!box->isEnabledTo(this) || (value >= 1 && value <= max))
        return true;
    showError(ErrorHelper::getErrorMessage(code));
    showPageOf(box);
    box->setFocus();
    return false;
}

void GeneralSetting::showError(const QString &text)
{
    showErrorLine(m_ui->lblError, text);
    // The line is cleared errorDisplayMs after this call.
    QTimer::singleShot(errorDisplayMs, this, &GeneralSetting::slotClearError);
}

void GeneralSetting::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void GeneralSetting::slotSaveSettings()
{
    // An unfinished typed time stops the save before any value is read.
    if (!typedTimesAccepted(this))
        return;
    // An error thrown while saving appears in lblError, and the dialog stays open.
    try {
        saveSettings();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void GeneralSetting::saveSettings()
{
    // Checked whatever the camera mode: a period is stored either way.
    if (!(m_periodStartEdit->time() < m_periodEndEdit->time())) {
        m_ui->tabWidget->setCurrentIndex(CameraTab);
        throwRuntimeError(tr("Period time is invalid."));
    }
    // The stored values that a refused box is set back to.
    const BehaviourSettings saved = savedSettings();
    // Each refused box ends the save without writing anything and leaves its own error shown.
    if (!checkSpinBoxRange(m_ui->sbxTimeoutWelcomeMsg, VKR_WELCOME_TIMEOUT_OUT_OF_RANGE, timeoutMaximum)) {
        m_ui->sbxTimeoutWelcomeMsg->setValue(saved.messageWelcomeTimeout);
        return;
    }
    if (!checkSpinBoxRange(m_ui->sbxCloseCameraTimeout, VKR_CAMERA_TIMEOUT_OUT_OF_RANGE, timeoutMaximum)) {
        m_ui->sbxCloseCameraTimeout->setValue(saved.cameraStopTimeout);
        return;
    }
    if (!checkSpinBoxRange(m_ui->sbxTimeoutShowBulletin, VKR_BULLETIN_TIMEOUT_OUT_OF_RANGE, timeoutMaximum)) {
        m_ui->sbxTimeoutShowBulletin->setValue(saved.showBulletinTimeout);
        return;
    }

    {
        // One step for the clock watch's thread: it never saves the new
        // values half written, nor ones whose autostart entry failed.
        QMutexLocker lock(&settingsMutex());
        const BehaviourSettings before = currentBehaviourSettings();
        storeBehaviourSettings(valuesFromControls(before));
        // The new file is on disk beside "settings.ini" before the autostart
        // entry changes: settings that cannot be written change neither.
        PreparedAppSettingsSave save;
        // If preparing fails, the old values go back into memory and the method throws before the
        // autostart entry is touched.
        if (!save.failure().isEmpty()) {
            storeBehaviourSettings(before);
            throwRuntimeError(save.failure());
        }
        // The entry as it is now, so that a failed commit can put it back.
        const AutoStartEntryCopy entryBefore = copyAutoStartEntry();
        const bool shownBefore = m_autoStartShown;
        try {
            // The exception is rethrown with the old values stored. save is never committed on
            // this path.
            applyAutoStart();
        } catch (const std::exception &) {
            // Nothing of a failed save may reach the file with a later save.
            storeBehaviourSettings(before);
            throw;
        }

        const QString languageBefore = m_language;
        // Taken before the commit; a failed commit sets it back to languageBefore.
        m_language = chosenLanguage();
        const QString failure = save.commit();
        if (!failure.isEmpty()) {
            // The file keeps the old values: so do the program and the
            // autostart entry, and the dialog stays open with the reason.
            storeBehaviourSettings(before);
            m_language = languageBefore;
            QString reason = failure;
            // The entry is put back only when applyAutoStart changed it. If that fails too, both
            // reasons are shown, one per line.
            if (m_autoStartShown != shownBefore) {
                const QString entryFailure = restoreAutoStartEntry(entryBefore);
                if (entryFailure.isEmpty())
                    m_autoStartShown = shownBefore;
                else
                    reason += QLatin1Char('\n') + tr("The autostart entry \"%1\" cannot be put back: %2.")
                                                      .arg(autoStartEntryPath(), entryFailure);
            }
            // The global flag then follows the entry as it now stands: restored, or still changed
            // when restoring failed.
            autoStart = m_autoStartShown;
            throwRuntimeError(reason);
        }
    }
    // Reached only after a successful commit, once the lock has been released.
    reportUpdate();
    accept();
}

BehaviourSettings GeneralSetting::valuesFromControls(const BehaviourSettings &stored) const
{
    BehaviourSettings values;
    values.cameraAlwayOn = m_ui->radAlways->isChecked();
    values.usingShift = m_ui->radAdvanced->isChecked();
    values.cameraOnPeriod = m_ui->chkPeriod->isChecked();
    values.allowSystemClockChange = !m_ui->chkNotChangeClock->isChecked();
    values.requireAdminValidSystemTime = m_ui->chkValidTime->isChecked();
    values.playSound = !m_ui->chkDisalbedPlaySound->isChecked();
    // The timeouts and the weekly hours keep their stored value unless the user set the box.
    values.cameraStopTimeout = storedOrBoxValue(m_ui->sbxCloseCameraTimeout, stored.cameraStopTimeout);
    values.messageWelcomeTimeout = storedOrBoxValue(m_ui->sbxTimeoutWelcomeMsg, stored.messageWelcomeTimeout);
    values.showBulletinTimeout = storedOrBoxValue(m_ui->sbxTimeoutShowBulletin, stored.showBulletinTimeout);
    values.overtimeType = selectedOvertimeType();
    values.dailyOvertime = dailyOvertimeText();
    values.weeklyOvertime = storedOrBoxValue(m_ui->spxWeekly, stored.weeklyOvertime);
    values.cameraPeriodStart = m_periodStartEdit->time();
    values.cameraPeriodEnd = m_periodEndEdit->time();
    // autoStart follows the tick, and applyAutoStart carries the tick to the entry.
    values.autoStart = m_ui->chkRunStartup->isChecked();
    values.showWarningIrisEnroll = m_ui->chkShowWarning->isChecked();
    return values;
}

int GeneralSetting::selectedOvertimeType() const
{
    // The radios are tested in this order, and none checked gives 0.
    if (m_ui->radDaily->isChecked())
        return 1;
    if (m_ui->radWeekly->isChecked())
        return 2;
    if (m_ui->radMixed->isChecked())
        return 3;
    return 0;
}

QString GeneralSetting::dailyOvertimeText() const
{
    // Split the same way showDailyOvertime split it, so part i belongs to day i.
    const QStringList shown = m_dailyOvertimeShown.split(dayHoursSeparator, Qt::KeepEmptyParts);
    const QList<QTimeEdit *> edits = dayEdits();
    QStringList days;
    for (qsizetype i = 0; i < edits.size(); ++i) {
        // A day the user left as it was shown keeps its stored hours as
        // written (a hand-edited 7.01 or 24), not as the edit rounds them.
        const QString stored = i < shown.size() ? shown.at(i) : QString();
        // A stored "7.01" shows as 07:01, since 420.6 min rounds to 421. While the edit still
        // shows 07:01, "7.01" is kept rather than the "7.02" the edit would give. An empty part
        // always takes the edit's text.
        const bool leftAsShown = !stored.isEmpty() && edits.at(i)->time() == dayHoursTime(stored);
        days.append(leftAsShown ? stored : timeEditHoursText(edits.at(i)));
    }
    return days.join(dayHoursSeparator);
}

QString GeneralSetting::timeEditHoursText(const QTimeEdit *edit)
{
    const QTime time = edit->time();
    // 08:45 gives "8.75", and 00:00 gives "0.00".
    return QString::number(time.hour() + time.minute() / 60.0, 'f', 2);
}

void GeneralSetting::applyAutoStart()
{
    if (m_ui->chkRunStartup->isChecked() != m_autoStartShown)
        setAutoStart(m_ui->chkRunStartup->isChecked());
}

void GeneralSetting::setAutoStart(bool on)
{
    // Turning autostart on writes an entry for this executable's path. A failure throws before
    // m_autoStartShown changes.
    if (on && !setAutoStartEntry(QCoreApplication::applicationFilePath())) {
        m_ui->tabWidget->setCurrentIndex(GeneralTab);
        throwRuntimeError(tr("Failed to update information. Program cannot automatically start when windows start up."));
    }
    if (!on) {
        // An empty failure text means the entry was removed.
        const QString failure = removeAutoStartEntry();
        if (!failure.isEmpty()) {
            m_ui->tabWidget->setCurrentIndex(GeneralTab);
            throwRuntimeError(tr("The autostart entry \"%1\" cannot be removed: %2.").arg(autoStartEntryPath(), failure));
        }
    }
    // Reached only when the write or the removal succeeded.
    m_autoStartShown = on;
}

void GeneralSetting::reportUpdate()
{
    // No restart for the choice the dialog opened with, nor for one that
    // brings the translation the program already runs with ("de_DE" while
    // "de" runs).
    if (m_language == m_openedLanguage
        || programTranslationFile(m_language) == programTranslationFile(languageSetting())) {
        emit successMessage(tr("The settings were updated successfully."));
        return;
    }
    // The question defaults to No. Yes ends the event loop with RestartExitCode, and
    // successMessage is not emitted on this path.
    if (showQuestionBox(this, tr("Restart Kestravion"),
                        tr("The language was changed.\nDo you want to restart application to apply change?"), false,
                        QMessageBox::No))
        QCoreApplication::exit(RestartExitCode);
}
