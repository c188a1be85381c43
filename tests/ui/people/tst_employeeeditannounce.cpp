/*
 * Runs a server-mode edit of E1 through the employee page's Edit button, with a modal-dialog
 * driver playing the user. The edit moves the hire date past E1's old IN and renames the employee,
 * while the gallery refuses one enrolment so the first OK fails. The user then cancels or presses
 * OK again. The test checks that the event is gone and the name stored, and that the server
 * received exactly one delete-attendance and one edit-employee broadcast for E1, in that order.
 */
#include <QTest>

#include <QDateEdit>
#include <QPushButton>

#include "core/metatypes.h"
#include "core/queuedcall.h"
#include "employeelistfixture.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "pageserverfixture.h"
#include "testdatabase.h"

// Server mode: Edit Employee moves the start date past the employee's IN
// with new irises, and the camera gallery refuses the enrolment after the
// row's transaction committed. What the commit stored reaches the stations
// once, whether the user then gives up (Cancel) or presses OK again.
class EmployeeEditAnnounceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storedEditToldDespiteGallery_data();
    void storedEditToldDespiteGallery();
};

void EmployeeEditAnnounceTest::initTestCase()
{
    prepareEditorTests();
    setModeHelper(APP_MODE_SERVER);
    // Both the helper and the application mode are set to server.
    setMode(APP_MODE_SERVER);
    // Queued connections and network messages need these types registered before any signal
    // carries them.
    registerNetworkMetaTypes();
    qRegisterMetaType<QStringList>("QStringList");
}

void EmployeeEditAnnounceTest::storedEditToldDespiteGallery_data()
{
    QTest::addColumn<bool>("okAgain");
    QTest::newRow("cancel after the failure") << false;
    QTest::newRow("ok again after the failure") << true;
}

void EmployeeEditAnnounceTest::storedEditToldDespiteGallery()
{
    QFETCH(bool, okAgain);
    TestDatabase db;
    QVERIFY(db.isValid());
    FakeCapturePanels panels(bothIrises());
    // With the hire date moved to 31 days ago, that old IN falls before it, so the save deletes
    // it.
    insertAnnWithAnOldIn();

    PageServer server;
    QVERIFY(server.start());

    EmployeePage page;
    page.showFrame();
    EmployeeList *list = page.page.get();
    TrackerServer *trackerServer = server.trackerServer();
    // These are queued, as the page's signals are in use, so the server's handlers run from the
    // event loop.
    connectQueued(list, &EmployeeList::editedEmployee, trackerServer, &TrackerServer::slotEditEmployee);
    connectQueued(list, &EmployeeList::deletedEvent, trackerServer, &TrackerServer::slotDeleteAttendaceEvent);

    ModalDialogDriver driver;
    MessageBoxRecorder boxes;
    QString failure;
    page.selectIds({"E1"});
    // Runs inside the modal editor: the first OK records the error, then the user either presses
    // OK again or cancels.
    driver.answer([&](QWidget *dialog) {
        field<QDateEdit>(dialog, "detHireDate")->setDate(QDate::currentDate().addDays(-31));
        lineEdit(dialog, "txtLast")->setText("Lund");
        panels.gallery.refuseEnrolment(1);
        pressOk(dialog);
        failure = errorText(dialog);
        if (okAgain)
            pressOk(dialog);
        else
            field<QPushButton>(dialog, "btCancel")->click();
    });
    page.button("btEditEmp")->click();
    QVERIFY(driver.allAnswered());

    QVERIFY(!failure.isEmpty());
    QCOMPARE(rowCount("Events"), 0);
    QVERIFY(page.cell("E1", EmployeeList::NameColumn).contains("Lund"));
    // Each command once, before the marker sent after the action.
    QVERIFY(server.collectUntilMarker());
    QStringList seen;
    for (auto &message : server.commands) {
        std::string id;
        message->readString(id);
        seen << QString("%1 %2 %3").arg(message->type).arg(message->broadcast).arg(QString::fromStdString(id));
    }
    // Exactly two commands, each broadcast once for E1, and the delete comes before the edit.
    QCOMPARE(seen, QStringList({QString("%1 1 E1").arg(DELETE_ATTENDANCE_CMD), QString("%1 1 E1").arg(EDIT_EMPLOYEE_CMD)}));
}

QTEST_MAIN(EmployeeEditAnnounceTest)
#include "tst_employeeeditannounce.moc"
