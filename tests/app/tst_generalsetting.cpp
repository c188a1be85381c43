/*
 * Drives the GeneralSetting dialog through Qt Test the way a person would, with mouse clicks and
 * key presses, and checks what it leaves in the settings file, the autostart entry and the
 * program's global setting variables. QTest runs init before each test: it points settingsFilePath
 * at a fresh temporary folder, removes any autostart entry, loads every default and saves it. A
 * test then sets the globals it needs, saves them when the file must hold them, and only then
 * opens the dialog. The helpers in the anonymous namespace find named widgets, read the INI file
 * back from disk, show the dialog with OK brought on, and run the event loop to catch an exit
 * code. Each data-driven test pairs a _data function that fills columns with a body that QFETCHes
 * them.
 */
#include <QTest>

#include <optional>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTimeEdit>
#include <QWindow>

#include "app/generalsetting.h"
#include "app/restartexitcode.h"
#include "core/clockguard.h"
#include "core/settings.h"
#include "desktopexec.h"
#include "filemodes.h"
#include "lookchecks.h"
#include "messageboxrecorder.h"
#include "typedtime.h"
#include "platform/autostart.h"

namespace {

// Looks a widget up by object name among all of dialog's descendants. A missing name stops the
// whole run through qFatal, with the name in the message, instead of passing a null pointer to a
// later line. A widget renamed in the form therefore shows up at once.
template <class T>
T *child(QObject *dialog, const QString &name)
{
    T *widget = dialog->findChild<T *>(name);
    if (widget == nullptr)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Opens the settings file as INI anew on every call, so it reads what is on disk at that moment
// rather than what the globals hold. A missing key gives an empty string.
QString fileValue(const QString &key)
{
    const QSettings ini(QString::fromStdString(settingsFilePath), QSettings::IniFormat);
    return ini.value(key).toString();
}

// Gives the file's raw bytes, or an empty array when it cannot be opened. Tests take this before
// and after an action to prove, byte for byte, that nothing was written.
QByteArray fileBytes()
{
    QFile file(QString::fromStdString(settingsFilePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The click is programmatic, with no mouse event, so it works on a dialog that was never shown. A
// failing QVERIFY returns from this helper only and records the failure; the caller still runs its
// own checks.
void clickOk(GeneralSetting &dialog)
{
    QPushButton *ok = child<QPushButton>(&dialog, "btOk");
    QVERIFY(ok->isEnabled());
    ok->click();
}

// Shows the dialog and ticks "Disabled sound" with the mouse, which brings
// OK on. False when the dialog never became active.
bool showWithSoundTicked(GeneralSetting &dialog)
{
    dialog.show();
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        return false;
    auto *sound = child<QCheckBox>(&dialog, "chkDisalbedPlaySound");
    // The click lands 8 pixels in from the left edge, half way down the box, so the box toggles as
    // it would under a real mouse press, through the same event path the dialog listens to.
    QTest::mouseClick(sound, Qt::LeftButton, {}, QPoint(8, sound->height() / 2));
    // Returning the checked state also catches a click that landed outside the box.
    return sound->isChecked();
}

// Opens the tab with the mouse and clicks into control, as a person does
// before typing: true once control has the focus.
bool clickInto(GeneralSetting &dialog, int tab, QWidget *control)
{
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    // Clicks the tab's rectangle on the bar instead of calling setCurrentIndex, so the switch goes
    // through mouse handling as it would for a user.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    // Four pixels from the left edge puts the text cursor in the control's first section, which is
    // the hour for a time edit.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    // qWaitFor keeps processing events until its timeout, so focus that arrives through queued
    // events still counts.
    return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; });
}

// The autostart entry's bytes; nullopt when there is none.
std::optional<QByteArray> entryBytes()
{
    // A failed open covers both a missing entry and an unreadable one; either way the result is
    // nullopt.
    QFile file(autoStartEntryPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeEntry(const QByteArray &bytes)
{
    // Creates the autostart folder first, since the test's environment may lack it. The result is
    // true only when the file opened and every byte was written.
    QDir().mkpath(QFileInfo(autoStartEntryPath()).path());
    QFile file(autoStartEntryPath());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An entry a person wrote: their own command, a delay, other keys.
const QByteArray handEditedEntry = "[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name=Kestravion at the front desk\n"
                                   "Exec=env KESTRAVION_DATA_ROOT=/srv/company /opt/kestravion/kestravion\n"
                                   "X-GNOME-Autostart-Delay=30\n"
                                   "# started late, after the network\n"
                                   "Terminal=false\n";

// Shows the dialog and waits until it takes keys. False when it never did.
bool showActive(GeneralSetting &dialog)
{
    dialog.show();
    // Activation is requested explicitly because key clicks sent to the window handle need an
    // active window.
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

// Sets KESTRAVION_DATA_ROOT while it lives, and puts back what was there.
class DataRootSet
{
public:
    // The previous value is kept only when the variable exists, so an empty-but-set variable is
    // told apart from an absent one, and the destructor restores exactly that state.
    explicit DataRootSet(const QString &root)
    {
        if (qEnvironmentVariableIsSet("KESTRAVION_DATA_ROOT"))
            m_saved = qgetenv("KESTRAVION_DATA_ROOT");
        // encodeName converts the path to the local 8-bit file name encoding, so non-ASCII paths
        // reach the environment intact.
        qputenv("KESTRAVION_DATA_ROOT", QFile::encodeName(root));
    }
    ~DataRootSet()
    {
        if (m_saved)
            qputenv("KESTRAVION_DATA_ROOT", *m_saved);
        else
            qunsetenv("KESTRAVION_DATA_ROOT");
    }
    // Copying is deleted so that exactly one object restores the variable.
    DataRootSet(const DataRootSet &) = delete;
    DataRootSet &operator=(const DataRootSet &) = delete;

private:
    // nullopt means the variable was unset before construction; the destructor then unsets it.
    std::optional<QByteArray> m_saved;
};

// Runs the application's event loop around action, as main does, and gives
// its exit code; -1 when nothing ended the loop within a few seconds.
int exitCodeAround(const std::function<void()> &action)
{
    // A zero-delay timer queues action to run once exec's loop is turning, so the clicks and any
    // QCoreApplication::exit they cause happen inside the loop, as in main.
    QTimer::singleShot(0, action);
    // The 5000 ms guard ends the loop with -1, so a test whose action never quits fails instead of
    // hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(-1); });
    return QCoreApplication::exec();
}

} // namespace

// Each private slot is one test that QTest runs in declaration order, with init before and cleanup
// after each. Slots ending in _data supply rows for the slot of the same name.
class GeneralSettingTest : public QObject
{
    Q_OBJECT

public:
    // Before the application: "system" names a locale without a translation
    // beside the test ("kestravion_de.qm" and "kestravion_fr.qm"), whatever
    // the machine's language.
    static void initMain() { qputenv("LC_ALL", "en_US.UTF-8"); }

private slots:
    void init();
    void cleanup();

    void opensWithStoredValues();
    void dailyHoursReadBackAsSaved_data();
    void dailyHoursReadBackAsSaved();
    void rangeCheckRevertsTheBox_data();
    void rangeCheckRevertsTheBox();
    void invalidPeriodRefusesOk();
    void typedPeriodTime_data();
    void typedPeriodTime();
    void storedTimeoutOutOfRangeShowsItsTab();
    void storedTimeoutOfADisabledBoxBlocksNoSave_data();
    void storedTimeoutOfADisabledBoxBlocksNoSave();
    void storedWeeklyHoursAboveTheBoxAreKept_data();
    void storedWeeklyHoursAboveTheBoxAreKept();
    void okSavesWithoutATemporaryFolder();
    void okThatWritesNothingShowsWhy();
    void loneDayHalfLetterEnablesOk();
    void okWritesSettingsAndAutostart();
    void autostartFailureKeepsOldValues();
    void autostartTurnedOffByDesktopStaysOff_data();
    void autostartTurnedOffByDesktopStaysOff();
    void autostartEntryAsItIsAtOpen_data();
    void autostartEntryAsItIsAtOpen();
    void autostartEntryThatCannotBeRemovedIsTold();
    void resetWritesTheEntryTheDesktopTurnedOff();
    void languageChangeRestarts_data();
    void languageChangeRestarts();
    void runningLanguageGivesSuccess_data();
    void runningLanguageGivesSuccess();
    void untouchedLanguageIsHandedBack_data();
    void untouchedLanguageIsHandedBack();
    void languageChosenByKeys_data();
    void languageChosenByKeys();
    void resetThenOkHandsBackSystem();
    void resetWritesDefaults();
    void synchronizeYesClearsTheClockRecord();
    void synchronizeNoChangesNothing();

private:
    // Holds settings.ini for the current test only; init replaces it and cleanup resets it, which
    // deletes the folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void GeneralSettingTest::init()
{
    // A new folder per test, so no test ever reads a file another one wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // settingsFilePath is the global std::string path that loadSettings and saveAppSettings in the
    // program use.
    settingsFilePath = m_dir->filePath("settings.ini").toStdString();
    // Every test starts without an autostart entry; tests that need one write it themselves.
    removeAutoStartEntry();
    loadSettings(settingsFilePath); // a missing file: every default
    // language and languageList are set explicitly. Tests that need translations in the combo fill
    // languageList themselves.
    language = "system";
    languageList.clear();
    // Writes the defaults to disk, so fileBytes has real content and the before/after comparisons
    // start from an existing file.
    saveAppSettings();
}

void GeneralSettingTest::cleanup()
{
    QFile::remove(QFileInfo(autoStartEntryPath()).path()); // left as a file by one test
    // Runs after the folder-as-file is gone, so the entry's own path can be reached again.
    removeAutoStartEntry();
    // Deletes the temporary folder together with the settings file.
    m_dir.reset();
}

void GeneralSettingTest::opensWithStoredValues()
{
    // Type 1 enables the daily group and disables the weekly one, as the checks further down show.
    overtimeType = 1;
    // Only two parts are given. Monday's 7.33 h is 439.8 minutes, which rounds to 440, so it shows
    // 7:20. Days without a part show 8:00.
    dailyOvertime = "7.33, 8";
    weeklyOvertime = 12; // not shown: the type has no weekly part
    cameraAlwayOn = false;
    cameraOnPeriod = true;
    languageList = {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)};

    // The third argument is the language the caller holds. "fr_FR" puts the combo on French, index
    // 3.
    GeneralSetting dialog(nullptr, nullptr, "fr_FR");
    QCOMPARE(dialog.windowTitle(), QString("Settings"));
    QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 0);
    // OK stays off until something changes, and Cancel takes Return.
    QVERIFY(!child<QPushButton>(&dialog, "btOk")->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "btReset")->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "btCancel")->isDefault());
    QVERIFY(child<QLabel>(&dialog, "lblError")->isHidden());
    // The system-time label stays empty until the timer slot first runs.
    QVERIFY(child<QLabel>(&dialog, "lblSystemTime")->text().isEmpty());

    QCOMPARE(child<QTimeEdit>(&dialog, "tetMon")->time(), QTime(7, 20));
    QCOMPARE(child<QTimeEdit>(&dialog, "tetTue")->time(), QTime(8, 0));
    QCOMPARE(child<QTimeEdit>(&dialog, "tetSun")->time(), QTime(8, 0));
    // The weekly box shows 40 here, not the stored 12.
    QCOMPARE(child<QSpinBox>(&dialog, "spxWeekly")->value(), 40);
    QVERIFY(child<QWidget>(&dialog, "groupDaily")->isEnabled());
    QVERIFY(!child<QWidget>(&dialog, "groupWeekly")->isEnabled());
    QVERIFY(child<QRadioButton>(&dialog, "radRequest")->isChecked());
    QVERIFY(child<QTimeEdit>(&dialog, "periodStartEdit")->isEnabled());

    const QComboBox *languages = child<QComboBox>(&dialog, "cbLanguage");
    QStringList items;
    for (int i = 0; i < languages->count(); ++i)
        items << languages->itemText(i);
    // The order is the system entry, English, then languageList in its own order. Each entry
    // carries an English name and, in brackets, the native name.
    QCOMPARE(items, QStringList({"<System Language>", "English (English)", "German (Deutsch)",
                                 "French (français)"}));
    QCOMPARE(languages->currentIndex(), 3);

    // Calls the timer's slot by name without waiting for the timer; invokeMethod returns false
    // when no such invokable exists.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotCallTimerUpdateCurrentTime"));
    QVERIFY(!child<QLabel>(&dialog, "lblSystemTime")->text().isEmpty());
    // With no clock offset stored, the internal clock and the system clock read the same.
    QCOMPARE(child<QLabel>(&dialog, "lblInternalTime")->text(), child<QLabel>(&dialog, "lblSystemTime")->text());
}

void GeneralSettingTest::dailyHoursReadBackAsSaved_data()
{
    QTest::addColumn<QString>("stored"); // Monday's part; Tuesday on has 8
    QTest::addColumn<QTime>("shown");
    QTest::addColumn<QString>("written");

    // Each row is the stored Monday text, the time the edit opens on, and the text the file holds
    // after an OK that changed only Tuesday. For example, 7.08 h is 424.8 minutes, so the edit
    // shows 7:05; 8.58 h is 514.8 minutes, so it shows 8:35.
    QTest::newRow("07:20 as OK wrote it") << "7.33" << QTime(7, 20) << "7.33";
    QTest::newRow("07:05") << "7.08" << QTime(7, 5) << "7.08";
    QTest::newRow("08:35") << "8.58" << QTime(8, 35) << "8.58";
    QTest::newRow("06:50") << "6.83" << QTime(6, 50) << "6.83";
    // Hand-edited hours no edit shows as written stay as they are.
    QTest::newRow("hundredths OK never writes") << "7.01" << QTime(7, 1) << "7.01";
    // Times of a whole day or more show 23:59. 23.999 h is 1439.94 minutes, which rounds to 1440
    // and cannot be shown either; both texts are still written back untouched.
    QTest::newRow("a whole day") << "24" << QTime(23, 59) << "24";
    QTest::newRow("end of the day") << "23.999" << QTime(23, 59) << "23.999";
    // A negative or unreadable value opens at midnight, and the stored text survives the save.
    QTest::newRow("negative") << "-1" << QTime(0, 0) << "-1";
    QTest::newRow("no number") << "x" << QTime(0, 0) << "x";
    QTest::newRow("whole hours as a person writes them") << "8" << QTime(8, 0) << "8";
    // Controls.
    QTest::newRow("08:30") << "8.50" << QTime(8, 30) << "8.50";
    QTest::newRow("08:00") << "8.00" << QTime(8, 0) << "8.00";
}

// Daily hours open to the nearest minute: what an OK wrote reads back as
// it was, and the next OK of another setting writes every day the user
// left alone as stored. A day the user changed is written as the edit shows
// it.
void GeneralSettingTest::dailyHoursReadBackAsSaved()
{
    QFETCH(QString, stored);
    QFETCH(QTime, shown);
    QFETCH(QString, written);
    overtimeType = 1;
    // Monday takes the row's text; Tuesday to Sunday hold 8.00, so only Tuesday's change can alter
    // the rest of the line.
    dailyOvertime = stored + ", 8.00, 8.00, 8.00, 8.00, 8.00, 8.00";

    GeneralSetting dialog(nullptr, nullptr, "system");
    QCOMPARE(child<QTimeEdit>(&dialog, "tetMon")->time(), shown);
    QCOMPARE(child<QTimeEdit>(&dialog, "tetTue")->time(), QTime(8, 0));
    QVERIFY(showWithSoundTicked(dialog));
    // Tuesday's hour up by a key, as a person does.
    auto *tuesday = child<QTimeEdit>(&dialog, "tetTue");
    // Tab 4 holds the overtime boxes.
    QVERIFY(clickInto(dialog, 4, tuesday));
    // The click put the cursor in the hour section, so Up steps 8:00 to 9:00.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(tuesday->time(), QTime(9, 0));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    // QTRY_COMPARE polls while processing events, so an accept that arrives through the event loop
    // still counts.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    // Monday's text is written as stored, Tuesday as the edit shows it with two decimals, and the
    // five untouched days as stored.
    QCOMPARE(fileValue("DailyOvertime"), written + ", 9.00, 8.00, 8.00, 8.00, 8.00, 8.00");
}

void GeneralSettingTest::rangeCheckRevertsTheBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("message");

    const QString welcome = "Please select welcome message timeout value in range [1, 60]!";
    const QString camera = "Please select shutdown camera timeout value in range [1, 60]!";
    const QString bulletin = "Please select show bulletin timeout value in range [1, 60]!";
    const QString weekly = "Please select min. weekly working hours value in range [1, 99]!";
    // Columns: the box's name, the index of the tab it sits on, the text typed over its selection,
    // the value it holds before and after, and the expected error.
    QTest::newRow("welcome 0") << "sbxTimeoutWelcomeMsg" << 0 << "0" << 5 << welcome;
    // 7 alone is within [1, 60]; the refusal comes at the second digit, when the text becomes 75.
    QTest::newRow("welcome 75 at its second digit") << "sbxTimeoutWelcomeMsg" << 0 << "75" << 5 << welcome;
    QTest::newRow("bulletin 61") << "sbxTimeoutShowBulletin" << 0 << "61" << 5 << bulletin;
    QTest::newRow("camera 600") << "sbxCloseCameraTimeout" << 1 << "600" << 5 << camera;
    QTest::newRow("weekly 100") << "spxWeekly" << 4 << "100" << 40 << weekly;
    // A stored 0, below the box's lower bound, is what the box falls back to after the refusal.
    QTest::newRow("weekly 100, stored 0") << "spxWeekly" << 4 << "100" << 0 << weekly;
}

void GeneralSettingTest::rangeCheckRevertsTheBox()
{
    QFETCH(QString, box);
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(int, saved);
    QFETCH(QString, message);
    // The camera is not set always on, so its time-out box is enabled.
    cameraAlwayOn = false;
    // Type 2 enables the weekly box that the last two rows use.
    overtimeType = 2;
    weeklyOvertime = saved;

    GeneralSetting dialog(nullptr, nullptr, "system");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(tab);
    QSpinBox *spin = child<QSpinBox>(&dialog, box);
    QCOMPARE(spin->value(), saved);
    spin->setFocus();
    // With all text selected, the first typed key replaces it, just as typing over a selection
    // does.
    spin->selectAll();
    QTest::keyClicks(spin, typed);

    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(), message);
    // After the refusal the box holds the value it opened with, keeps the focus, and leaves OK on.
    QCOMPARE(spin->value(), saved);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(spin));
    QVERIFY(child<QPushButton>(&dialog, "btOk")->isEnabled());
}

void GeneralSettingTest::invalidPeriodRefusesOk()
{
    const QByteArray before = fileBytes();
    GeneralSetting dialog(nullptr, nullptr, "system");
    // The period check runs even while "always" is chosen: a start equal to the end is refused,
    // and the period's tab (index 1) is brought forward.
    QVERIFY(child<QRadioButton>(&dialog, "radAlways")->isChecked());
    child<QTimeEdit>(&dialog, "periodStartEdit")->setTime(QTime(9, 0));
    child<QTimeEdit>(&dialog, "periodEndEdit")->setTime(QTime(9, 0));
    // setTime counts as a change, so OK is on for clickOk's check.
    clickOk(dialog);

    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(), QString("Period time is invalid."));
    QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fileBytes(), before);
}

void GeneralSettingTest::typedPeriodTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QTime>("stored");

    for (const bool byClick : {true, false}) {
        const char *way = byClick ? "click" : "Return";
        // Each row pairs a typed text with the time expected in the file, or an invalid QTime
        // where the text is refused. Lower-case "pm" without seconds and "AM" without the blank
        // are accepted; letters and minute 61 are not. Every row runs once with a click and once
        // with Return.
        QTest::addRow("24-hour morning, %s", way) << "08:30" << byClick << QTime(8, 30);
        QTest::addRow("small pm, no seconds, %s", way) << "11:30 pm" << byClick << QTime(23, 30);
        QTest::addRow("AM without the blank, %s", way) << "9:15:00AM" << byClick << QTime(9, 15);
        QTest::addRow("letters, %s", way) << "xyz" << byClick << QTime();
        QTest::addRow("minute 61, %s", way) << "10:61" << byClick << QTime();
    }
}

// The camera period's end (shown "10:00:00 PM") typed over, then OK by a
// click or Return with the entry still open: a time is stored; a refused
// text leaves the dialog open on the field with nothing written.
void GeneralSettingTest::typedPeriodTime()
{
    QFETCH(QString, typed);
    QFETCH(bool, byClick);
    QFETCH(QTime, stored);
    cameraAlwayOn = false;
    cameraOnPeriod = true;
    cameraPeriodStart = QTime(8, 0);
    cameraPeriodEnd = QTime(22, 0);
    // Saved first, so the file holds 8:00 and 22:00 and the before snapshot matches what the
    // dialog opens on.
    saveAppSettings();
    const QByteArray before = fileBytes();

    GeneralSetting dialog(nullptr, nullptr, "system");
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    child<QCheckBox>(&dialog, "chkDisalbedPlaySound")->setChecked(true); // OK comes on
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(1);
    auto *end = child<QTimeEdit>(&dialog, "periodEndEdit");
    QCOMPARE(shownText(end), QString("10:00:00 PM"));
    typeTimeAsUser(end, typed, Qt::Key_unknown);
    QCOMPARE(shownText(end), typed);
    auto *ok = child<QPushButton>(&dialog, "btOk");
    // OK is the default button, so Return in the still-open time entry reaches it.
    QVERIFY(ok->isDefault());
    if (byClick)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    if (stored.isValid()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Reloads the file into the globals, so the check reads what OK actually wrote.
        loadSettings(settingsFilePath);
        QCOMPARE(cameraPeriodEnd, stored);
        return;
    }
    // The refused path: the dialog stays open, no success signal is sent, the file is unchanged,
    // the focus is back in the end field, and its time is still 22:00.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(success.count(), 0);
    QCOMPARE(fileBytes(), before);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(end));
    QVERIFY(timeRefusalShown(end));
    QCOMPARE(end->time(), QTime(22, 0));
}

// A stored camera time-out the box's range refuses (kept as stored): OK
// clicked on the General tab brings the box's tab forward with the error,
// the focus in the box, and saves nothing.
void GeneralSettingTest::storedTimeoutOutOfRangeShowsItsTab()
{
    cameraAlwayOn = false;
    // 500 lies outside the [1, 60] range that the camera's error names, yet it is written to the
    // file as it stands.
    cameraStopTimeout = 500;
    saveAppSettings();
    const QByteArray before = fileBytes();

    GeneralSetting dialog(nullptr, nullptr, "system");
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    // The dialog opens on the General tab, away from the camera box.
    QCOMPARE(tabs->currentWidget(), child<QWidget>(&dialog, "tabGeneral"));
    auto *sound = child<QCheckBox>(&dialog, "chkDisalbedPlaySound");
    QTest::mouseClick(sound, Qt::LeftButton, {}, QPoint(8, sound->height() / 2)); // OK comes on
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    auto *box = child<QSpinBox>(&dialog, "sbxCloseCameraTimeout");
    QVERIFY(dialog.isVisible());
    // On failure the message names the tab that is showing instead.
    QVERIFY2(tabs->currentWidget()->isAncestorOf(box), qPrintable(tabs->currentWidget()->objectName()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    QVERIFY(child<QLabel>(&dialog, "lblError")->isVisible());
    QVERIFY(!child<QLabel>(&dialog, "lblError")->text().isEmpty());
    QCOMPARE(fileBytes(), before);
}

void GeneralSettingTest::storedTimeoutOfADisabledBoxBlocksNoSave_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed"); // into the box before the camera is set always on; empty: none
    QTest::addColumn<QString>("written");

    // Columns: the stored time-out, the text typed into the box before "always" is clicked (empty
    // for none), and the text expected in the file.
    QTest::newRow("above the box's 600") << 700 << "" << "700";
    // Controls.
    QTest::newRow("above the range, in the box") << 500 << "" << "500";
    QTest::newRow("in range") << 45 << "" << "45";
    QTest::newRow("set by the user, then disabled") << 700 << "30" << "30";
}

// A stored time-out with the camera always on: its box is disabled, keeps
// its value and blocks no save. A value the user set before disabling it
// counts.
void GeneralSettingTest::storedTimeoutOfADisabledBoxBlocksNoSave()
{
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Rows without typing open with the camera already always on. The typed row opens with it off,
    // so the box takes keys before "always" disables it.
    cameraAlwayOn = typed.isEmpty();
    cameraStopTimeout = stored;
    saveAppSettings();

    GeneralSetting dialog(nullptr, nullptr, "system");
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    QVERIFY(showWithSoundTicked(dialog));
    auto *box = child<QSpinBox>(&dialog, "sbxCloseCameraTimeout");
    if (!typed.isEmpty()) {
        QVERIFY(clickInto(dialog, 1, box));
        // Ctrl+A selects the box's whole text, so the typed digits replace it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        auto *always = child<QRadioButton>(&dialog, "radAlways");
        QTest::mouseClick(always, Qt::LeftButton, {}, QPoint(8, always->height() / 2));
        QVERIFY(always->isChecked());
    }
    // In every row the box is disabled by the time OK is clicked.
    QVERIFY(!box->isEnabled());
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.count(), 1);
    // PlaySound false shows the save went through; the time-out column shows which value it took.
    QCOMPARE(fileValue("PlaySound"), QString("false"));
    QCOMPARE(fileValue("CameraStopTimeout"), written);
}

void GeneralSettingTest::storedWeeklyHoursAboveTheBoxAreKept_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed"); // empty: the box left alone
    QTest::addColumn<QString>("written");

    // Columns: the stored weekly hours, digits typed into the box (empty leaves it alone), and the
    // text expected in the file.
    QTest::newRow("above the box's 1000") << 5000 << "" << "5000";
    // Controls.
    QTest::newRow("above the range, in the box") << 200 << "" << "200";
    QTest::newRow("set by the user") << 5000 << "45" << "45";
}

// Weekly hours the box cannot show: an OK of another setting writes them
// as stored, and hours the user set count.
void GeneralSettingTest::storedWeeklyHoursAboveTheBoxAreKept()
{
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Type 2 enables the weekly box, so typed rows can reach it.
    overtimeType = 2;
    weeklyOvertime = stored;
    saveAppSettings();

    GeneralSetting dialog(nullptr, nullptr, "system");
    QVERIFY(showWithSoundTicked(dialog));
    if (!typed.isEmpty()) {
        QVERIFY(clickInto(dialog, 4, child<QSpinBox>(&dialog, "spxWeekly")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
    }
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(fileValue("WeeklyOvertime"), written);
}

namespace {

// A regular file where the temporary folder should be, as TMPDIR.
class TemporaryFolderIsAFile
{
public:
    // Keeps TMPDIR's previous text, creates a regular one-byte file at the given path, and points
    // TMPDIR at that file. Anything that builds temporary files under TMPDIR then cannot create
    // them there.
    explicit TemporaryFolderIsAFile(const QString &file) : m_previous(qgetenv("TMPDIR"))
    {
        QFile made(file);
        // m_made is true only when the file opened and its single byte was written.
        m_made = made.open(QIODevice::WriteOnly) && made.write("x") == 1;
        qputenv("TMPDIR", QFile::encodeName(file));
    }
    // Puts TMPDIR's previous text back when the object goes out of scope.
    ~TemporaryFolderIsAFile() { qputenv("TMPDIR", m_previous); }
    bool isMade() const { return m_made; }

private:
    QByteArray m_previous;
    bool m_made = false;
};

} // namespace

// "Disabled sound" ticked and OK, with a file for a temporary folder: the
// change is in the file, and success is said.
void GeneralSettingTest::okSavesWithoutATemporaryFolder()
{
    // The file sits inside the test folder, so cleanup deletes it along with the folder.
    TemporaryFolderIsAFile temporary(m_dir->filePath("not-a-folder"));
    QVERIFY(temporary.isMade());
    GeneralSetting dialog(nullptr, nullptr, "system");
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    QVERIFY(showWithSoundTicked(dialog));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    // The save succeeds without a usable temporary folder; the next test shows it writes beside
    // the settings file.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(fileValue("PlaySound"), QString("false"));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QString("The settings were updated successfully."));
}

// Nothing can be made beside the file nor in the temporary folder: OK says
// why, the dialog stays open, and neither the file nor the program's values
// change.
void GeneralSettingTest::okThatWritesNothingShowsWhy()
{
    TemporaryFolderIsAFile temporary(m_dir->filePath("not-a-folder"));
    QVERIFY(temporary.isMade());
    const QByteArray before = fileBytes();
    GeneralSetting dialog(nullptr, nullptr, "system");
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    QVERIFY(showWithSoundTicked(dialog));
    // The settings folder becomes read and execute only for its owner, so nothing new can be made
    // beside settings.ini. The block below limits FileModesEnforced to the click.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    {
        FileModesEnforced asAnyUser;
        // Qt Test fails the test if the expected warning never appears, and it swallows that
        // warning when it does.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
        QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);
    }
    // Restores write permission, so cleanup can delete the folder.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QVERIFY(dialog.isVisible());
    // Takes a screenshot only when that variable names a folder.
    if (!qEnvironmentVariableIsEmpty("KESTRAVION_SCREENSHOT_DIR"))
        shoot(&dialog, QStringLiteral("settings-not-written"));
    QCOMPARE(success.count(), 0);
    const QString shown = child<QLabel>(&dialog, "lblError")->text();
    // The error names the settings file's path, and the message shows the text on failure.
    QVERIFY2(shown.contains(QString::fromStdString(settingsFilePath)), qPrintable(shown));
    QCOMPARE(fileBytes(), before);
    // playSound stays true even though the box was ticked, so the program's values did not change.
    QVERIFY(playSound);
}

// A lone "p" typed in the AM/PM section of the period's start, the only
// change: OK comes on at once, and one click on it stores that half of the
// day.
void GeneralSettingTest::loneDayHalfLetterEnablesOk()
{
    cameraAlwayOn = false;
    cameraOnPeriod = true;
    // 1:00 is an AM time, so "p" has something to change.
    cameraPeriodStart = QTime(1, 0);
    cameraPeriodEnd = QTime(17, 0);
    saveAppSettings();

    GeneralSetting dialog(nullptr, nullptr, "system");
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    // The camera tab is found by its widget, not by a fixed index.
    const QRect cameraTab = tabs->tabBar()->tabRect(tabs->indexOf(child<QWidget>(&dialog, "tabLumavisor")));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, cameraTab.center());
    auto *start = child<QTimeEdit>(&dialog, "periodStartEdit");
    auto *ok = child<QPushButton>(&dialog, "btOk");
    QVERIFY(!ok->isEnabled());
    start->setFocus(Qt::BacktabFocusReason); // as Shift+Tab from the end: the AM/PM section
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    // "p" in the AM/PM section turns 1:00 AM into 1:00 PM, the only change in the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
    QVERIFY(ok->isEnabled());

    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    loadSettings(settingsFilePath);
    // 13:00 confirms that the half of the day was stored.
    QCOMPARE(cameraPeriodStart, QTime(13, 0));
}

void GeneralSettingTest::okWritesSettingsAndAutostart()
{
    // With one translation the combo holds the system entry, English and German, so index 2 is
    // German.
    languageList = {QLocale(QLocale::German, QLocale::Germany)};
    MessageBoxRecorder boxes;
    // Questions are answered no, so the restart question ends nothing and the test can inspect the
    // dialog.
    boxes.answerQuestions(false); // no restart now
    {
        GeneralSetting dialog(nullptr, nullptr, "system");
        QSignalSpy success(&dialog, &GeneralSetting::successMessage);
        child<QRadioButton>(&dialog, "radDaily")->setChecked(true);
        child<QTimeEdit>(&dialog, "tetSat")->setTime(QTime(4, 30));
        // Saturday's 4:30 becomes 4.50 and Sunday's midnight becomes 0.00, as the file check
        // shows.
        child<QTimeEdit>(&dialog, "tetSun")->setTime(QTime(0, 0));
        child<QCheckBox>(&dialog, "chkRunStartup")->setChecked(true);
        child<QCheckBox>(&dialog, "chkDisalbedPlaySound")->setChecked(true);
        child<QComboBox>(&dialog, "cbLanguage")->setCurrentIndex(2);
        clickOk(dialog);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The choice is handed back through language(), while the file's Language key still reads
        // system. When the restart question was asked, no success signal is sent.
        QCOMPARE(dialog.language(), QString("de_DE"));
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().at(0).title, QString("Restart Kestravion"));
        QCOMPARE(success.count(), 0);
    }
    QCOMPARE(fileValue("DailyOvertime"), QString("8.00, 8.00, 8.00, 8.00, 8.00, 4.50, 0.00"));
    QCOMPARE(fileValue("OvertimeType"), QString("1"));
    QCOMPARE(fileValue("PlaySound"), QString("false"));
    QCOMPARE(fileValue("Language"), QString("system"));
    QVERIFY(QFile::exists(autoStartEntryPath()));

    // Opened with "de_DE" held, as a caller would after the first choice.
    GeneralSetting again(nullptr, nullptr, "de_DE");
    QSignalSpy success(&again, &GeneralSetting::successMessage);
    QVERIFY(child<QCheckBox>(&again, "chkRunStartup")->isChecked());
    child<QCheckBox>(&again, "chkRunStartup")->setChecked(false);
    clickOk(again);
    // Unticking removes the entry, and this save, with no question asked, sends the success
    // message.
    QVERIFY(!QFile::exists(autoStartEntryPath()));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QString("The settings were updated successfully."));
}

void GeneralSettingTest::autostartFailureKeepsOldValues()
{
    // A file where the autostart folder belongs: the entry cannot be made.
    const QString folder = QFileInfo(autoStartEntryPath()).path();
    // Replaces the autostart folder with an empty regular file of the same name, after making sure
    // its parent exists, so no entry can be created beneath it.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    GeneralSetting dialog(nullptr, nullptr, "system");
    // Tab 2 is showing when OK is clicked; the failure brings tab 0 forward.
    child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(2);
    child<QCheckBox>(&dialog, "chkRunStartup")->setChecked(true);
    child<QCheckBox>(&dialog, "chkValidTime")->setChecked(true);
    child<QSpinBox>(&dialog, "sbxTimeoutWelcomeMsg")->setValue(30);
    clickOk(dialog);

    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(),
             QString("Failed to update information. Program cannot automatically start when windows start up."));
    QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The dialog is closed without saving before the globals are checked.
    dialog.reject();

    // The next save of anybody (the clock watch, the window at exit) writes
    // what was there before.
    saveAppSettings();
    // The failed OK left the globals unchanged: the valid-time check is still off, the welcome
    // time-out is still 5, and autoStart is still off.
    QCOMPARE(fileValue("RequireAdminValidSystemTime"), QString("false"));
    QCOMPARE(fileValue("MessageWelcomeTimeout"), QString("5"));
    QVERIFY(!autoStart);
}

void GeneralSettingTest::autostartTurnedOffByDesktopStaysOff_data()
{
    QTest::addColumn<QByteArray>("turnedOff");
    QTest::addColumn<bool>("on");
    // Each row is the line appended to the program's own entry and whether the box shows on.
    // Hidden=true and X-GNOME-Autostart-enabled=false both mark an autostart entry as off.
    QTest::newRow("plain entry") << QByteArray() << true;
    QTest::newRow("Hidden") << QByteArray("Hidden=true\n") << false;
    QTest::newRow("GNOME's key") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
}

// An entry the desktop's startup tool turned off shows off, and an OK that
// changes something else does not turn it on again.
void GeneralSettingTest::autostartTurnedOffByDesktopStaysOff()
{
    QFETCH(QByteArray, turnedOff);
    QFETCH(bool, on);
    // Writes the program's own entry pointing at the given path.
    QVERIFY(setAutoStartEntry(QStringLiteral("/usr/bin/kestravion")));
    QFile entry(autoStartEntryPath());
    // Append adds the row's key after the entry's existing lines.
    QVERIFY(entry.open(QIODevice::Append));
    QCOMPARE(entry.write(turnedOff), turnedOff.size());
    entry.close();
    // Reloads as the program's start does, after the entry was changed.
    loadSettings(settingsFilePath);

    GeneralSetting dialog(nullptr, nullptr, "system");
    QCOMPARE(child<QCheckBox>(&dialog, "chkRunStartup")->isChecked(), on);
    QVERIFY(showWithSoundTicked(dialog));
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // After an OK that changed only the sound, the entry reads the same as before, and so does the
    // global.
    QCOMPARE(queryAutoStartEntry(), on);
    QCOMPARE(autoStart, on);
}

void GeneralSettingTest::autostartEntryAsItIsAtOpen_data()
{
    QTest::addColumn<QString>("atStart"); // "program's", "hand-edited" or "none"
    QTest::addColumn<QByteArray>("whileRunning"); // appended; "removed"; "hand-edited"
    QTest::addColumn<QString>("box"); // the box clicked: "sound" or "startup"
    QTest::addColumn<bool>("shownOn");
    QTest::addColumn<QString>("outcome"); // "kept" (every byte, or still none), "removed", "written"

    // Each row gives the entry's state at the program's start, the change made while it runs, the
    // box clicked, whether the startup box opens checked, and what the entry must look like after
    // OK.
    QTest::newRow("desktop adds Hidden=true") << "program's" << QByteArray("Hidden=true\n") << "sound" << false
                                              << "kept";
    QTest::newRow("desktop adds GNOME's enabled=false")
        << "program's" << QByteArray("X-GNOME-Autostart-enabled=false\n") << "sound" << false << "kept";
    QTest::newRow("desktop removes the entry") << "program's" << QByteArray("removed") << "sound" << false << "kept";
    QTest::newRow("entry edited by hand meanwhile")
        << "program's" << QByteArray("hand-edited") << "sound" << true << "kept";
    QTest::newRow("entry edited by hand before the start") << "hand-edited" << QByteArray() << "sound" << true << "kept";
    // Ticking an entry the desktop turned off writes a fresh one that runs this program.
    QTest::newRow("turned off by the desktop, then ticked")
        << "program's" << QByteArray("Hidden=true\n") << "startup" << false << "written";
    // Controls.
    QTest::newRow("entry left on stays on") << "program's" << QByteArray() << "sound" << true << "kept";
    QTest::newRow("unticking removes it") << "program's" << QByteArray() << "startup" << true << "removed";
    QTest::newRow("unticking removes a hand-edited one") << "hand-edited" << QByteArray() << "startup" << true
                                                        << "removed";
    // With no entry at all, ticking writes one.
    QTest::newRow("ticking writes it") << "none" << QByteArray() << "startup" << false << "written";
}

// The box shows the entry as it is when the dialog opens, whatever the
// desktop did to it since the program started, and OK touches the entry
// only when the box changed. Written, it starts this program on its data
// root.
void GeneralSettingTest::autostartEntryAsItIsAtOpen()
{
    QFETCH(QString, atStart);
    QFETCH(QByteArray, whileRunning);
    QFETCH(QString, box);
    QFETCH(bool, shownOn);
    QFETCH(QString, outcome);
    // The data root's name holds a blank and quotes, so the written Exec line must quote it for
    // desktopExecArguments to split it back into the expected three arguments.
    const DataRootSet dataRoot(m_dir->filePath("company \"root\""));

    if (atStart == "program's")
        QVERIFY(setAutoStartEntry(QCoreApplication::applicationFilePath()));
    else if (atStart == "hand-edited")
        QVERIFY(writeEntry(handEditedEntry));
    loadSettings(settingsFilePath); // the program's start
    // Changes made after the start: the entry is deleted, replaced by the hand-written one, or has
    // a line appended to its current bytes.
    if (whileRunning == "removed")
        QVERIFY(QFile::remove(autoStartEntryPath()));
    else if (whileRunning == "hand-edited")
        QVERIFY(writeEntry(handEditedEntry));
    else if (!whileRunning.isEmpty())
        QVERIFY(writeEntry(*entryBytes() + whileRunning));
    // A snapshot of the entry as the dialog will find it, used by the "kept" rows.
    const std::optional<QByteArray> before = entryBytes();

    GeneralSetting dialog(nullptr, nullptr, "system");
    QVERIFY(showActive(dialog));
    auto *startup = child<QCheckBox>(&dialog, "chkRunStartup");
    QCOMPARE(startup->isChecked(), shownOn);
    if (box == "startup") {
        // Alt+U is the startup box's shortcut, sent to the window as a person would press it.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_U, Qt::AltModifier);
        QTRY_COMPARE(startup->isChecked(), !shownOn); // a shortcut's click lands a moment later
    } else {
        auto *sound = child<QCheckBox>(&dialog, "chkDisalbedPlaySound");
        QTest::mouseClick(sound, Qt::LeftButton, {}, QPoint(8, sound->height() / 2));
        QVERIFY(sound->isChecked());
    }
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));

    const std::optional<QByteArray> after = entryBytes();
    if (outcome == "kept") {
        // "kept" also covers "still no entry", since two nullopts compare equal.
        QCOMPARE(after, before);
    } else if (outcome == "removed") {
        QVERIFY(!QFileInfo::exists(autoStartEntryPath()));
    } else {
        QVERIFY(after);
        QCOMPARE(desktopExecArguments(*after),
                 QStringList({"env", "KESTRAVION_DATA_ROOT=" + m_dir->filePath("company \"root\""),
                              QCoreApplication::applicationFilePath()}));
    }
    // The global, the entry on disk and the box must all agree after OK.
    QCOMPARE(autoStart, queryAutoStartEntry());
    QCOMPARE(autoStart, startup->isChecked());
}

// A removal that fails is told, and nothing of the save is kept.
void GeneralSettingTest::autostartEntryThatCannotBeRemovedIsTold()
{
    // A hand-written entry, loaded as at the program's start, so autoStart begins on.
    QVERIFY(writeEntry(handEditedEntry));
    loadSettings(settingsFilePath);
    const QByteArray settingsBefore = fileBytes();
    const QString folder = QFileInfo(autoStartEntryPath()).path();
    // The autostart folder becomes read-only, so removing the entry fails.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    GeneralSetting dialog(nullptr, nullptr, "system");
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    QVERIFY(showActive(dialog));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(!child<QCheckBox>(&dialog, "chkRunStartup")->isChecked());
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    // Tab 2 is brought forward by mouse, so the error's return to tab 0 can be seen.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
    QCOMPARE(tabs->currentIndex(), 2);
    {
        FileModesEnforced asAnyUser;
        QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);
    }
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QVERIFY(dialog.isVisible());
    QCOMPARE(success.count(), 0);
    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(),
             QString("The autostart entry \"%1\" cannot be removed: Permission denied.").arg(autoStartEntryPath()));
    QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 0);
    // The entry, the settings file and autoStart are all left as they were before OK.
    QCOMPARE(entryBytes(), std::optional<QByteArray>(handEditedEntry));
    QCOMPARE(fileBytes(), settingsBefore);
    QVERIFY(autoStart);
}

// Reset leaves the program's own entry, on, whatever stood there; the box
// then counts as showing it, so unticking it afterwards removes it.
void GeneralSettingTest::resetWritesTheEntryTheDesktopTurnedOff()
{
    // The hand-edited entry with Hidden=true added opens with the box unchecked.
    QVERIFY(writeEntry(handEditedEntry + "Hidden=true\n"));
    GeneralSetting dialog(nullptr, nullptr, "system");
    QVERIFY(showActive(dialog));
    auto *startup = child<QCheckBox>(&dialog, "chkRunStartup");
    QVERIFY(!startup->isChecked());

    // Reset writes the program's own entry at once, before any OK, replacing the hand-edited one.
    QTest::mouseClick(child<QPushButton>(&dialog, "btReset"), Qt::LeftButton);
    QVERIFY(startup->isChecked());
    QVERIFY(queryAutoStartEntry());
    QVERIFY(autoStart);
    // The Exec line's last argument is this program's path.
    QCOMPARE(desktopExecArguments(*entryBytes()).constLast(), QCoreApplication::applicationFilePath());

    // Unticking after Reset counts as a change from the on state that Reset wrote, so OK removes
    // the entry.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(!startup->isChecked());
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!QFileInfo::exists(autoStartEntryPath()));
    QVERIFY(!autoStart);
}

void GeneralSettingTest::languageChangeRestarts_data()
{
    QTest::addColumn<QString>("button");
    // Both rows must lead to the restart question and the restart exit code.
    QTest::newRow("OK after choosing the system language") << "btOk";
    QTest::newRow("Reset") << "btReset";
}

void GeneralSettingTest::languageChangeRestarts()
{
    QFETCH(QString, button);
    // The program runs German, and the combo opens on German at index 2.
    language = "de_DE";
    languageList = {QLocale(QLocale::German, QLocale::Germany)};
    MessageBoxRecorder boxes;

    GeneralSetting dialog(nullptr, nullptr, "de_DE");
    QCOMPARE(child<QComboBox>(&dialog, "cbLanguage")->currentIndex(), 2);
    // The clicks run inside the event loop. With no answer set on the recorder, the question leads
    // to the restart exit code in both rows.
    const int code = exitCodeAround([&] {
        if (button == "btOk")
            child<QComboBox>(&dialog, "cbLanguage")->setCurrentIndex(0);
        child<QPushButton>(&dialog, button)->click();
    });

    QCOMPARE(code, RestartExitCode);
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().at(0).text,
             QString("The language was changed.\nDo you want to restart application to apply change?"));
    // The choice handed back is "system", while the file's Language key stays de_DE.
    QCOMPARE(dialog.language(), QString("system"));
    QCOMPARE(fileValue("Language"), QString("de_DE"));
}

void GeneralSettingTest::runningLanguageGivesSuccess_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("held"); // the caller's choice from an earlier opening
    QTest::addColumn<int>("key");

    // Each row is the running language name, the choice the caller holds, and the key that moves
    // the combo onto German: Down from English at index 1, or Up from French at index 3.
    QTest::newRow("German over English, de running") << "de" << "default" << int(Qt::Key_Down);
    // Control.
    QTest::newRow("German over French, de_DE running") << "de_DE" << "fr_FR" << int(Qt::Key_Up);
}

// German chosen while the program runs German, under whatever name: the
// success message, no restart question.
void GeneralSettingTest::runningLanguageGivesSuccess()
{
    QFETCH(QString, running);
    QFETCH(QString, held);
    QFETCH(int, key);
    language = running;
    languageList = {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)};
    MessageBoxRecorder boxes;

    GeneralSetting dialog(nullptr, nullptr, held);
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    QVERIFY(showActive(dialog));
    auto *box = child<QComboBox>(&dialog, "cbLanguage");
    // Focus is given by a mouse reason, so the combo takes the arrow key without opening its
    // popup.
    box->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(box->currentText(), QString("German (Deutsch)"));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(success.count(), 1);
    // The handed-back choice is always "de_DE", however the running language is spelled.
    QCOMPARE(dialog.language(), QString("de_DE"));
}

void GeneralSettingTest::untouchedLanguageIsHandedBack_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("shownIndex");
    // shownIndex: 0 is the system entry, 1 English, 2 German, 3 French. Codes are matched
    // regardless of case, de_AT falls to German's file, and codes with no translation (it, deu)
    // open on the system entry.
    QTest::newRow("language code") << "de" << 2;
    QTest::newRow("language code in capitals") << "DE" << 2;
    QTest::newRow("full name") << "de_DE" << 2;
    QTest::newRow("other full name") << "fr_FR" << 3;
    QTest::newRow("system") << "system" << 0;
    QTest::newRow("default") << "default" << 1;
    QTest::newRow("code without a translation") << "it" << 0;
    QTest::newRow("territory the language's file serves") << "de_AT" << 2;
    QTest::newRow("default in capitals") << "Default" << 1;
    QTest::newRow("code of another language's locale") << "deu" << 0;
}

// The box opens on the translation the program loads for the setting, and
// an OK after only another change hands the setting back as it was, with
// no restart.
void GeneralSettingTest::untouchedLanguageIsHandedBack()
{
    QFETCH(QString, setting);
    QFETCH(int, shownIndex);
    // Both the global and the file hold the row's setting, so an OK has something to keep.
    language = setting;
    saveAppSettings();
    languageList = {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)};
    MessageBoxRecorder boxes;

    GeneralSetting dialog(nullptr, nullptr, setting);
    QSignalSpy success(&dialog, &GeneralSetting::successMessage);
    QCOMPARE(child<QComboBox>(&dialog, "cbLanguage")->currentIndex(), shownIndex);
    QVERIFY(showWithSoundTicked(dialog));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    // The setting comes back exactly as spelled, not normalised to the combo's entry.
    QCOMPARE(dialog.language(), setting);
    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(success.count(), 1);
    QCOMPARE(fileValue("PlaySound"), QString("false"));
    QCOMPARE(fileValue("Language"), setting);
}

void GeneralSettingTest::languageChosenByKeys_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("handedBack");
    QTest::addColumn<bool>("restartAsked");
    // The combo holds the system entry, English and German at indexes 0 to 2.
    const QList<int> up{Qt::Key_Up};
    const QList<int> upDown{Qt::Key_Up, Qt::Key_Down};
    // German opens at index 2; Up moves to English, which is handed back as "default" and brings
    // the restart question.
    QTest::newRow("English chosen over a full name") << "de_DE" << up << "default" << true;
    QTest::newRow("English chosen over a code") << "de" << up << "default" << true;
    // Up then Down returns to German, handed back as "de_DE" rather than the stored "de", and no
    // question is asked.
    QTest::newRow("English chosen, then German again") << "de" << upDown << "de_DE" << false;
    // "it" opens on the system entry; two Downs reach German, and the question is asked.
    QTest::newRow("German chosen over a code without a translation")
        << "it" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "de_DE" << true;
    QTest::newRow("English, then the system language, over a code without a translation")
        << "it" << QList<int>{Qt::Key_Down, Qt::Key_Up} << "system" << false;
    // de_AT opens on German; two Ups reach the system entry, and the question is asked, since
    // initMain makes the system locale en_US.
    QTest::newRow("English, then the system language, over a territory German serves")
        << "de_AT" << QList<int>{Qt::Key_Up, Qt::Key_Up} << "system" << true;
    // F4 opens the combo's popup and Return picks the highlighted entry, the one it opened on,
    // which is then handed back as "system".
    QTest::newRow("the system language chosen where the box opened on it")
        << "it" << QList<int>{Qt::Key_F4, Qt::Key_Return} << "system" << false;
}

// The box chosen with the keyboard, as a person does: the choice it shows
// is handed back, also where it is the entry the box opened on. The
// restart question comes where the choice brings another translation than
// the running one.
void GeneralSettingTest::languageChosenByKeys()
{
    QFETCH(QString, setting);
    QFETCH(QList<int>, keys);
    QFETCH(QString, handedBack);
    QFETCH(bool, restartAsked);
    language = setting;
    saveAppSettings();
    languageList = {QLocale(QLocale::German, QLocale::Germany)};
    MessageBoxRecorder boxes;
    // Answering no keeps the program running after the question.
    boxes.answerQuestions(false);

    GeneralSetting dialog(nullptr, nullptr, setting);
    QVERIFY(showActive(dialog));
    auto *box = child<QComboBox>(&dialog, "cbLanguage");
    box->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), box);
    for (const int key : std::as_const(keys))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.language(), handedBack);
    QCOMPARE(boxes.requests().size(), restartAsked ? 1 : 0);
}

// Reset makes the choice "system"; an OK then hands that back, also where
// the box had opened on it for a name without a translation.
void GeneralSettingTest::resetThenOkHandsBackSystem()
{
    // "it" has no translation, so the combo opens on the system entry.
    language = "it";
    saveAppSettings();
    languageList = {QLocale(QLocale::German, QLocale::Germany)};
    MessageBoxRecorder boxes;

    GeneralSetting dialog(nullptr, nullptr, "it");
    QVERIFY(showActive(dialog));
    QTest::mouseClick(child<QPushButton>(&dialog, "btReset"), Qt::LeftButton);
    QCOMPARE(child<QComboBox>(&dialog, "cbLanguage")->currentIndex(), 0);
    auto *sound = child<QCheckBox>(&dialog, "chkDisalbedPlaySound");
    // The sound tick brings OK on, since Reset alone changed nothing the box shows.
    QTest::mouseClick(sound, Qt::LeftButton, {}, QPoint(8, sound->height() / 2));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.language(), QString("system"));
}

void GeneralSettingTest::resetWritesDefaults()
{
    // Every setting is moved away from its default before saving.
    cameraAlwayOn = false;
    cameraOnPeriod = false;
    allowSystemClockChange = true;
    requireAdminValidSystemTime = true;
    playSound = false;
    usingShift = true;
    showWarningIrisEnroll = false;
    cameraStopTimeout = 7;
    messageWelcomeTimeout = 9;
    showBulletinTimeout = 11;
    overtimeType = 3;
    weeklyOvertime = 20;
    dailyOvertime = "7, 7, 7, 7, 7, 7, 7";
    cameraPeriodStart = QTime(10, 0);
    cameraPeriodEnd = QTime(17, 0);
    storeClockOffset(1234); // saves; the clock record is no behaviour setting
    // AppMode is not a dialog setting; the expected list shows that Reset keeps it.
    appMode = 1;
    saveAppSettings();

    {
        GeneralSetting dialog(nullptr, nullptr, "system");
        QSignalSpy success(&dialog, &GeneralSetting::successMessage);
        // Reset writes at once and sends the success message without OK.
        child<QPushButton>(&dialog, "btReset")->click();

        QCOMPARE(success.count(), 1);
        QCOMPARE(dialog.language(), QString("system"));
        QVERIFY(child<QRadioButton>(&dialog, "radAlways")->isChecked());
        QVERIFY(child<QCheckBox>(&dialog, "chkPeriod")->isChecked());
        QVERIFY(child<QCheckBox>(&dialog, "chkRunStartup")->isChecked());
        QVERIFY(child<QRadioButton>(&dialog, "radNo")->isChecked());
        QCOMPARE(child<QSpinBox>(&dialog, "spxWeekly")->value(), 40);
        QCOMPARE(child<QTimeEdit>(&dialog, "tetSat")->time(), QTime(8, 0));
        QCOMPARE(child<QTimeEdit>(&dialog, "periodEndEdit")->time(), QTime(18, 30));
        dialog.reject(); // Cancel undoes nothing
    }

    // ResultApp keeps the stored clock offset and AppMode keeps 1. Times are written as hours,
    // minutes, seconds and milliseconds.
    const QList<QPair<QString, QString>> expected = {
        {"CameraAlwayOn", "true"},           {"CameraOnPeriod", "true"},
        {"AllowSystemClockChange", "false"}, {"RequireAdminValidSystemTime", "false"},
        {"PlaySound", "true"},               {"UsingShift", "false"},
        {"ShowWarningIrisEnroll", "true"},   {"CameraStopTimeout", "5"},
        {"MessageWelcomeTimeout", "5"},      {"ShowBulletinTimeout", "5"},
        {"OvertimeType", "0"},               {"WeeklyOvertime", "40"},
        {"DailyOvertime", "8, 8, 8, 8, 8, 8, 8"}, {"CameraPeriodStart", "09:00:00.000"},
        {"CameraPeriodEnd", "18:30:00.000"},     {"ResultApp", "1234"},
        {"AppMode", "1"},                    {"Language", "system"},
    };
    for (const auto &[key, value] : expected)
        QVERIFY2(fileValue(key) == value, qPrintable(key + "=" + fileValue(key)));
    QVERIFY(QFile::exists(autoStartEntryPath()));

    // Everything already at its default: Reset leaves OK and Reset off.
    GeneralSetting again(nullptr, nullptr, "system");
    QSignalSpy success(&again, &GeneralSetting::successMessage);
    child<QPushButton>(&again, "btReset")->click();
    // Reset still reports success when there was nothing to change.
    QCOMPARE(success.count(), 1);
    QVERIFY(!child<QPushButton>(&again, "btOk")->isEnabled());
    QVERIFY(!child<QPushButton>(&again, "btReset")->isEnabled());
}

void GeneralSettingTest::synchronizeYesClearsTheClockRecord()
{
    // -3600000 ms is one hour. Storing it flags a clock change.
    storeClockOffset(-3600000);
    QVERIFY(isClockChangeFlagged());
    MessageBoxRecorder boxes;

    GeneralSetting dialog(nullptr, nullptr, "system");
    QStringList order;
    // Each lambda records resultApp at the moment its signal fires, so the list proves both the
    // order and the value each one sees.
    connect(&dialog, &GeneralSetting::synchnorizedTime, this,
            [&] { order << QStringLiteral("clock watch at %1").arg(resultApp); });
    connect(&dialog, &GeneralSetting::notifyTimeChangeToClients, this,
            [&] { order << QStringLiteral("clients at %1").arg(resultApp); });
    child<QPushButton>(&dialog, "btSynchnorize")->click();

    // The clock watch hears first, while the old offset is still set; the clients hear after it
    // was cleared to 0.
    QCOMPARE(order, QStringList({"clock watch at -3600000", "clients at 0"}));
    QCOMPARE(boxes.requests().size(), 1);
    // The question defaults to No, so Return alone does not clear the record.
    QCOMPARE(boxes.requests().at(0).defaultButton, QMessageBox::No);
    QCOMPARE(fileValue("ResultApp"), QString("0"));
    // HashSave holds the digest of offset 0.
    QCOMPARE(fileValue("HashSave"), QString::fromStdString(clockOffsetDigest(0)));
    QVERIFY(!isClockChangeFlagged());
    const QLabel *line = child<QLabel>(&dialog, "lblError");
    QCOMPARE(line->text(), QString("The Kestravion clock was synchronized with the system clock."));
    QVERIFY(line->styleSheet().contains("green"));
    // The clock controls are on tab 2, where the green message shows.
    QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 2);

    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotCallTimerUpdateCurrentTime"));
    // With the offset cleared, the internal clock reads the same as the system clock.
    QCOMPARE(child<QLabel>(&dialog, "lblInternalTime")->text(), child<QLabel>(&dialog, "lblSystemTime")->text());
}

void GeneralSettingTest::synchronizeNoChangesNothing()
{
    storeClockOffset(-3600000);
    const QByteArray before = fileBytes();
    MessageBoxRecorder boxes;
    // Answering no must leave every part of the clock state as it was.
    boxes.answerQuestions(false);

    GeneralSetting dialog(nullptr, nullptr, "system");
    QSignalSpy watch(&dialog, &GeneralSetting::synchnorizedTime);
    QSignalSpy clients(&dialog, &GeneralSetting::notifyTimeChangeToClients);
    child<QPushButton>(&dialog, "btSynchnorize")->click();

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(watch.count(), 0);
    QCOMPARE(clients.count(), 0);
    QCOMPARE(resultApp, -3600000);
    QCOMPARE(fileBytes(), before);
    QCOMPARE(child<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 2);
    // OK and Reset stay on after the refused question, and the message line stays empty.
    QVERIFY(child<QPushButton>(&dialog, "btOk")->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "btReset")->isEnabled());
    QVERIFY(child<QLabel>(&dialog, "lblError")->text().isEmpty());
}

// QTEST_MAIN builds the application, calls initMain before doing so, and runs every private slot.
QTEST_MAIN(GeneralSettingTest)
#include "tst_generalsetting.moc"
