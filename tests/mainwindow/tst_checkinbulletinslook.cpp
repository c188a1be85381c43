/*
 * Stores five bulletins through bulletinDB, starts the station, and checks in the employee with ID
 * P1 by password. The bulletin list then opens as a modal dialog. A ModalDialogDriver callback
 * reads the dialog's table and title label, takes screenshots and presses OK. The test then checks
 * which bulletins were listed, which one came first, and that the welcome frame shows once the
 * list closes.
 */
#include <QTest>

#include <QTableView>

#include "checkinfixture.h"
#include "core/bulletin.h"
#include "lookchecks.h"
#include "modaldialogdriver.h"
#include "services/ibulletindb.h"
#include "ui/people/employeebulletins.h"

// The bulletins an employee sees after checking in at the real main window,
// under X: the ones for everybody, for the employee's department and for the
// employee personally, important ones first.
class CheckInBulletinsLookTest : public QObject
{
    Q_OBJECT

private slots:
    void bulletinsAfterCheckIn();
};

namespace {

// Builds an active bulletin that runs from yesterday at midnight to 23:59:59 three days ahead, so
// that today falls inside it. Each employee ID becomes a target Employee that carries only that
// ID. The bulletin is important only when the last argument is nonzero.
void storeBulletin(const char *title, const char *content, int target, int deptId,
                   const std::vector<std::string> &employeeIds = {}, int important = 0)
{
    Bulletin bulletin;
    bulletin.Title = title;
    bulletin.Content = content;
    bulletin.IsActive = 1;
    bulletin.IsImportant = important;
    bulletin.Target = target;
    bulletin.DeptID = deptId;
    bulletin.StartDate = qDateTimeToTm(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    bulletin.EndDate = qDateTimeToTm(QDateTime(QDate::currentDate().addDays(3), QTime(23, 59, 59)));
    std::vector<Employee> targets;
    for (const std::string &id : employeeIds) {
        Employee employee;
        employee.EmployeeID = id;
        targets.push_back(employee);
    }
    bulletin.setTargetEmployees(targets);
    bulletinDB->addBulletin(&bulletin);
}

} // namespace

void CheckInBulletinsLookTest::bulletinsAfterCheckIn()
{
    StationFixture station;
    QVERIFY(station.isValid());
    const CheckInCompany company = storeCheckInCompany();
    storeBulletin("Canteen closed on Friday", "Please bring your own lunch.", AllTarget, 0);
    storeBulletin("A dept: stock count", "After the late shift.", DeptTarget, company.deptA);
    // This one and the P2 bulletin test the filtering: neither may reach the list shown to P1.
    storeBulletin("B dept: meeting", "Not for Anna.", DeptTarget, company.deptB);
    // This is the only bulletin marked important (last argument 1), so the test expects it in the
    // first row.
    storeBulletin("Anna: badge ready", "Pick it up at the desk.\n<b>Bring</b> an ID.", EmpTarget, 0, {"P1"}, 1);
    storeBulletin("Bao: badge ready", "Not for Anna.", EmpTarget, 0, {"P2"});

    auto window = startStation();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    {
        std::lock_guard lock(settingsMutex());
        showBulletinTimeout = 60; // time enough to look; the driver closes it
    }
    ModalDialogDriver driver;
    QStringList titles;
    QString shownTitle;
    // The callback runs while the dialog is open, so titles and shownTitle are read before the OK
    // click closes the dialog.
    driver.answer([&](QWidget *dialog) {
        QVERIFY(qobject_cast<EmployeeBulletins *>(dialog));
        const QAbstractItemModel *model = dialog->findChild<QTableView *>("tblBulletinBoard")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            titles << model->index(row, 0).data().toString();
        shownTitle = dialog->findChild<QLabel *>("lblTitle")->text();
        // The short wait lets the dialog paint before it is captured.
        QTest::qWait(200);
        shoot(dialog, "checkin-bulletins");
        shoot(window.get(), "checkin-bulletins-window");
        ModalDialogDriver::clickButton(dialog, "OK");
    });
    QTest::qWait(1100); // presses within a second of the last are dropped
    // These calls do what a user pressing check-in does; the bulletins dialog opens while
    // slotProcessResultCheckInUsePass runs.
    window->slotShowPasswordCheckInWidget();
    childNamed<QComboBox>(window.get(), "cbName")->setEditText("Anna Adler (P1)");
    childNamed<QLineEdit>(window.get(), "txtPass")->setText("pw1");
    window->slotProcessResultCheckInUsePass();

    QVERIFY(driver.allAnswered());
    // The order is checked before sorting; after the sort, only the set of the three titles is
    // compared.
    QCOMPARE(titles.first(), QString("Anna: badge ready"));
    titles.sort();
    QCOMPARE(titles, QStringList({"A dept: stock count", "Anna: badge ready", "Canteen closed on Friday"}));
    // The title label shows the first row's bulletin.
    QCOMPARE(shownTitle, QString("Anna: badge ready"));
    // Once the list is closed the welcome panel shows, its time just begun.
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    QTest::qWait(200);
    shoot(window.get(), "checkin-welcome-after-bulletins");
}

QTEST_MAIN(CheckInBulletinsLookTest)
#include "tst_checkinbulletinslook.moc"
