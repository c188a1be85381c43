#pragma once

#include <QDialog>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimer>

#include "app/behavioursettings.h"

class CustomQTimeEdit;
class QComboBox;
class QSpinBox;
class QTimeEdit;
class TrackerServer;

namespace Ui {
class GeneralSetting;
}

// The administrator's settings dialog. OK writes the settings file; Reset
// and Synchronize take effect at once. The language choice is handed back
// through language(): the caller stores it, and a change restarts the
// program.
class GeneralSetting : public QDialog
{
    Q_OBJECT

public:
    // server: the running network server, or null; told when the clock is
    // synchronised. language: the caller's current language choice.
    GeneralSetting(QWidget *parent, TrackerServer *server, const QString &language);
    ~GeneralSetting() override;

    QString language() const;

signals:
    void successMessage(QString message);
    void synchnorizedTime();
    void notifyTimeChangeToClients();

private slots:
    void slotSetEnabledRequestSettings(bool enabled);
    void slotSetEnabledPeriodTime(bool enabled);
    void slotCallTimerUpdateCurrentTime();
    void slotSaveSettings();
    void slotUpdateDefaultSettings();
    void slotSynchronizeTime();
    void slotClearError();
    void slotSetEnabledOvertimeDetail(bool);
    void slotSetEnabledOkButton(bool);
    void slotSetEnabledOkButton(int);
    void slotSetEnabledOkButton(QTime);
    void slotValueWelcomeTimeOutChanged(int value);
    void slotValueWeeklyOvertimeChanged(int value);
    void slotValueCloseCameraTimeoutChanged(int value);
    void slotValueShowBulletinTimeoutChanged(int value);

private:
    void initialize();
    void connectControls();
    void showValues();
    void showOvertimeType(int type);
    void showDailyOvertime(const QString &hours);
    void fillLanguageList(QComboBox *box);
    // The language choice at OK: the box's entry once the user chose in
    // it, else the choice as it was.
    QString chosenLanguage() const;

    // Enables OK and Reset; false (with the code's text shown and the box
    // focused) when the box is outside [1, max].
    bool checkSpinBoxRange(QSpinBox *box, unsigned code, int max);
    void showError(const QString &text);

    void saveSettings();
    // The controls' values. stored: the settings as they are; a box still
    // showing its stored value hands that value back, also one it cannot
    // show in full.
    BehaviourSettings valuesFromControls(const BehaviourSettings &stored) const;
    void showDefaults(const BehaviourSettings &defaults);
    int selectedOvertimeType() const;
    QString dailyOvertimeText() const;
    static QString timeEditHoursText(const QTimeEdit *edit);
    QList<QTimeEdit *> dayEdits() const;

    // Changes the autostart entry only when chkRunStartup no longer shows
    // it as it was: ticked writes it, unticked removes it. Otherwise the
    // entry keeps every byte, whatever the desktop or the user made of it.
    void applyAutoStart();
    // Writes (on) or removes the entry; throws a runtime error (General tab
    // shown) when that fails.
    void setAutoStart(bool on);
    // The success message, or the restart question after a language change.
    void reportUpdate();
    void makeOkDefault();

    Ui::GeneralSetting *m_ui;
    QString m_language;
    // The choice the dialog opened with.
    QString m_openedLanguage;
    // Whether the user chose in the language box (Reset moving it counts).
    bool m_languageChosen = false;
    // The stored daily hours the day edits were last given; empty when they
    // show the form's own.
    QString m_dailyOvertimeShown;
    // Whether the autostart entry was on as last read or written here.
    bool m_autoStartShown = false;
    QTimer m_clockTimer;
    CustomQTimeEdit *m_periodStartEdit = nullptr;
    CustomQTimeEdit *m_periodEndEdit = nullptr;
    TrackerServer *m_server;
};
