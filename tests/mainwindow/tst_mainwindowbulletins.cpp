/*
 * Checks the main window's bulletin button and its bulletin slots against a fresh database for
 * each test. storeBulletin writes bulletins through the global bulletinDB with a chosen target,
 * active flag and start day. The tests then look at which titles the EmployeeBulletins dialog
 * lists, with a ModalDialogDriver answering the dialog. start saves the settings before the window
 * is built, and the counting test stores its data before start so that the button reflects it.
 */
#include <memory>
#include <mutex>

#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/bulletin.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "mainwindow/timetracking.h"
#include "modaldialogdriver.h"
#include "services/datainterfaces.h"
#include "services/ibulletindb.h"
#include "services/iemployeedb.h"
#include "stationfixture.h"
#include "ui/people/employeebulletins.h"
#include "unusedport.h"

// The bulletins for everybody behind the main window's bulletin button, and
// the bulletin timer's slot that ends a bulletins dialog.
class MainWindowBulletinsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonShowsActiveBulletinsForAll();
    void buttonWithoutBulletins();
    void buttonCountsBulletinsForAll_data();
    void buttonCountsBulletinsForAll();
    void timerSlotClosesTheDialog();

private:
    std::unique_ptr<timetracking> start();

    std::unique_ptr<StationFixture> m_station;
};

namespace {


// The bulletin runs from midnight of the start day to 23:59:59 two days later. For example,
// startInDays 5 starts five days from today, so the bulletin is not current yet. DeptID is 1 only
// for a department target.
void storeBulletin(const std::string &title, int target, int isActive, int startInDays = 0)
{
    Bulletin bulletin;
    bulletin.Title = title;
    bulletin.Content = title + " text";
    bulletin.IsActive = isActive;
    bulletin.Target = target;
    bulletin.DeptID = target == DeptTarget ? 1 : 0;
    const QDate start = QDate::currentDate().addDays(startInDays);
    bulletin.StartDate = qDateTimeToTm(QDateTime(start, QTime(0, 0)));
    bulletin.EndDate = qDateTimeToTm(QDateTime(start.addDays(2), QTime(23, 59, 59)));
    bulletinDB->addBulletin(&bulletin);
}

// Reads the first column of every row of the dialog's bulletin table. The table is looked up by
// name and not checked for null.
QStringList shownTitles(QWidget *dialog)
{
    QStringList titles;
    const QAbstractItemModel *model = dialog->findChild<QTableView *>("tblBulletinBoard")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data().toString();
    return titles;
}

} // namespace

void MainWindowBulletinsTest::init()
{
    m_station = std::make_unique<StationFixture>();
    QVERIFY(m_station->isValid());
}

void MainWindowBulletinsTest::cleanup()
{
    m_station.reset();
}

std::unique_ptr<timetracking> MainWindowBulletinsTest::start()
{
    {
        std::lock_guard lock(settingsMutex());
        // The settings are saved before the window exists, so it reads appMode 0 and a port that
        // is free at this moment.
        appMode = 0;
        serverPort = unusedLocalPort();
        saveAppSettings();
    }
    auto window = std::make_unique<timetracking>(false);
    window->show();
    return window;
}

void MainWindowBulletinsTest::buttonShowsActiveBulletinsForAll()
{
    auto window = start();
    // Stored after the window is built; the dialog reads them when the button is clicked. Only the
    // active bulletin for all that has already started is listed.
    storeBulletin("for all", AllTarget, 1);
    storeBulletin("for all, off", AllTarget, 0);
    storeBulletin("for all, later", AllTarget, 1, 5);
    storeBulletin("for a department", DeptTarget, 1);

    ModalDialogDriver driver;
    QStringList titles;
    driver.answer([&titles](QWidget *dialog) {
        QVERIFY(qobject_cast<EmployeeBulletins *>(dialog));
        titles = shownTitles(dialog);
        ModalDialogDriver::clickButton(dialog, "OK");
    });
    window->findChild<QToolButton *>("toolButtonBulletin")->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(titles, QStringList({"for all"}));
}

void MainWindowBulletinsTest::buttonWithoutBulletins()
{
    auto window = start();
    storeBulletin("for all, off", AllTarget, 0);
    ModalDialogDriver driver;
    window->findChild<QToolButton *>("toolButtonBulletin")->click();
    // With no active bulletin for all, no dialog opens and the status bar says so instead.
    QVERIFY(driver.seenTitles().isEmpty());
    QVERIFY2(window->statusBar()->currentMessage().endsWith("]  No bulletin exists."),
             qPrintable(window->statusBar()->currentMessage()));
}

void MainWindowBulletinsTest::buttonCountsBulletinsForAll_data()
{
    QTest::addColumn<bool>("withEmployee");
    QTest::addColumn<bool>("withBulletins");
    QTest::addColumn<bool>("shown");

    QTest::newRow("bulletins and an employee") << true << true << true;
    QTest::newRow("no employee") << false << true << false;
    QTest::newRow("no active bulletin for all") << true << false << false;
}

void MainWindowBulletinsTest::buttonCountsBulletinsForAll()
{
    QFETCH(bool, withEmployee);
    QFETCH(bool, withBulletins);
    QFETCH(bool, shown);

    if (withEmployee) {
        Employee employee;
        employee.EmployeeID = "E1";
        employee.FirstName = "Ann";
        employee.LastName = "Lee";
        employeeDB->addEmployee(&employee);
    }
    if (withBulletins) {
        storeBulletin("first", AllTarget, 1);
        storeBulletin("second", AllTarget, 1);
    }
    storeBulletin("for all, off", AllTarget, 0);
    storeBulletin("for a department", DeptTarget, 1);
    // Built after the data, so the button's count is taken at startup. It counts only active
    // bulletins for all, and it is shown only when an employee also exists.
    auto window = start();

    auto *button = window->findChild<QToolButton *>("toolButtonBulletin");
    QCOMPARE(button->text(), withBulletins ? QStringLiteral("2") : QStringLiteral("0"));
    QCOMPARE(button->isVisible(), shown);
}

void MainWindowBulletinsTest::timerSlotClosesTheDialog()
{
    auto window = start();
    storeBulletin("for all", AllTarget, 1);
    ModalDialogDriver driver;
    bool closedBySlot = false;
    driver.answer([&](QWidget *dialog) {
        // The slot is called while the dialog runs modally. If it fails to close the dialog, OK is
        // clicked so the loop ends and the test fails on closedBySlot instead of hanging.
        QVERIFY(QMetaObject::invokeMethod(window.get(), "slotCloseBulletinDialog"));
        closedBySlot = !dialog->isVisible();
        if (!closedBySlot)
            ModalDialogDriver::clickButton(dialog, "OK");
    });
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slotShowBulletinForAll"));
    QVERIFY(driver.allAnswered());
    QVERIFY(closedBySlot);
    // Closing the bulletin dialog must leave the main window shown.
    QVERIFY(window->isVisible());
}

QTEST_MAIN(MainWindowBulletinsTest)
#include "tst_mainwindowbulletins.moc"
