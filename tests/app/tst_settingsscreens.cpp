/*
 * Screens of the general settings dialog and the change-database dialog are shown against a
 * settings file in a temporary folder. Each screen is checked for widgets pushed outside it by
 * their layout, then saved as a screenshot. initTestCase must run first: it points the settings
 * path at the temporary folder, loads that file, sets the camera, overtime, database path and
 * language values, and saves them, so each dialog built afterwards meets those values. Each tab of
 * the settings dialog is made current before it is checked, since the pages of other tabs are
 * hidden.
 */
#include <QTest>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/changedatabase.h"
#include "app/generalsetting.h"
#include "core/settings.h"
#include "platform/autostart.h"
#include "screenshot.h"

namespace {

// True when every visible label, button and input of the page lies inside
// it: a form squeezed by its layout would cut some off.
bool everythingInside(QWidget *page)
{
    // page->rect() starts at 0,0, the same origin that mapTo(page, ...) uses, so both rectangles
    // are in page coordinates.
    const QRect area = page->rect();
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        // Only visible direct children are measured; widgets nested deeper are not looked at.
        if (!widget->isVisible() || widget->parentWidget() != page)
            continue;
        const QRect placed(widget->mapTo(page, QPoint(0, 0)), widget->size());
        // contains needs the whole rectangle inside, so a widget one pixel past the edge fails;
        // its objectName is logged to tell which one.
        if (!area.contains(placed)) {
            qWarning("%s lies outside %s", qPrintable(widget->objectName()), qPrintable(page->objectName()));
            return false;
        }
    }
    return true;
}

} // namespace

class SettingsScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void settingsTabs();
    void changeDatabase();

private:
    QTemporaryDir m_dir;
};

void SettingsScreensTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before loadSettings, so both the load and saveAppSettings use a file that goes away with
    // m_dir.
    settingsFilePath = m_dir.filePath("settings.ini").toStdString();
    loadSettings(settingsFilePath);
    cameraAlwayOn = false;
    cameraOnPeriod = true;
    overtimeType = 3;
    databaseFullPath = m_dir.filePath("default.sqlite").toStdString();
    languageList = {QLocale(QLocale::German, QLocale::Germany)};
    saveAppSettings();
}

void SettingsScreensTest::settingsTabs()
{
    GeneralSetting dialog(nullptr, nullptr, "system");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The slot is called by name through the meta-object, so it need not be public; the call
    // returns false, failing the test, if no slot of that name exists.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotCallTimerUpdateCurrentTime"));

    auto *tabs = dialog.findChild<QTabWidget *>("tabWidget");
    QVERIFY(tabs != nullptr);
    // There must be one name per tab, in tab order; a sixth tab would index past the list.
    const QStringList names = {"general", "camera", "security", "timecalculation", "overtime"};
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Lets the newly current page lay out and show its children before they are measured.
        QCoreApplication::processEvents();
        QVERIFY2(everythingInside(tabs->currentWidget()), qPrintable(names.at(i)));
        QVERIFY(!saveScreenshot(&dialog, "generalsetting-" + names.at(i)).isEmpty());
    }
}

void SettingsScreensTest::changeDatabase()
{
    ChangeDatabase dialog(nullptr, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The file field starts with the database path that initTestCase set.
    QCOMPARE(dialog.findChild<QLineEdit *>("txtFile")->text(), QString::fromStdString(databaseFullPath));
    QVERIFY(everythingInside(&dialog));
    QVERIFY(!saveScreenshot(&dialog, "changedatabase").isEmpty());

    // A bare file name with no folder makes slotChangeDatabase refuse it with the error checked
    // below.
    dialog.findChild<QLineEdit *>("txtFile")->setText("company.sqlite");
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotChangeDatabase"));
    QCOMPARE(dialog.findChild<QLabel *>("lblError")->text(), QString("Please select specific path!"));
    // Lets the error label repaint before the screenshot is taken.
    QCoreApplication::processEvents();
    QVERIFY(!saveScreenshot(&dialog, "changedatabase-error").isEmpty());
}

QTEST_MAIN(SettingsScreensTest)
#include "tst_settingsscreens.moc"
