#include <QTest>

#include <QDateEdit>

#include "../../network/handwrittenframes.h"
#include "../../network/stationfixture.h"
#include "core/metatypes.h"
#include "core/queuedcall.h"
#include "employeelistfixture.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "testdatabase.h"

namespace {

// What a station saw of one command: its type, broadcast flag and the
// employee IDs it carries ("type flag id,id").
QString commandSeen(TrackerMessage &message)
{
    QStringList ids;
    if (message.type == DELETE_EMPLOYEE_CMD) {
        qint32 count = 0;
        message.readInt32(&count);
        for (int i = 0; i < count; ++i) {
            std::string id;
            message.readString(id);
            ids << QString::fromStdString(id);
        }
    } else {
        std::string id;
        message.readString(id);
        ids << QString::fromStdString(id);
    }
    return QString("%1 %2 %3").arg(message.type).arg(message.broadcast).arg(ids.join(","));
}

} // namespace

// In server mode the page's four change signals reach a real server, which
// sends each change to a raw station on the loopback address.
class EmployeeListServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void changesReachTheStation();
};

void EmployeeListServerTest::initTestCase()
{
    prepareEditorTests();
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
    registerNetworkMetaTypes();
    qRegisterMetaType<QStringList>("QStringList");
}

void EmployeeListServerTest::changesReachTheStation()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    FakeCapturePanels panels(bothIrises());
    insertAnnWithAnOldIn();

    RunningServer server;
    QVERIFY(server.start());
    Station station(server.port());
    QVERIFY(station.waitConnected());
    // A round trip: the server has taken the station on, from its first
    // company-data request, before anything is sent.
    station.send(frames::frame(GET_DB_REQUEST, 1, 1, 0, {}));
    QVERIFY(station.waitForMessages(1));
    station.messages.clear();

    EmployeePage page;
    page.showFrame();
    TrackerServer *trackerServer = server.server();
    EmployeeList *list = page.page.get();
    connectQueued(list, &EmployeeList::addedEmployee, trackerServer, &TrackerServer::slotAddEmployee);
    connectQueued(list, &EmployeeList::editedEmployee, trackerServer, &TrackerServer::slotEditEmployee);
    connectQueued(list, &EmployeeList::deletedEmployee, trackerServer, &TrackerServer::slotDeleteEmployee);
    connectQueued(list, &EmployeeList::deletedEvent, trackerServer, &TrackerServer::slotDeleteAttendaceEvent);

    auto expect = [&station](const QStringList &expected) {
        if (!station.waitForMessages(size_t(expected.size())))
            return QString("only %1 commands").arg(station.messages.size());
        QStringList seen;
        for (auto &message : station.messages)
            seen << commandSeen(*message);
        station.messages.clear();
        return seen == expected ? QString() : seen.join(" | ");
    };

    ModalDialogDriver driver;
    MessageBoxRecorder boxes;

    driver.answer(addEve);
    page.button("btAddEmp")->click();
    QCOMPARE(expect({QString("%1 1 E9").arg(ADD_EMPLOYEE_CMD)}), QString());

    // An edit that moves the start date past E1's IN: the IN goes, and the
    // stations are told of the deleted event, then of the edit.
    page.selectIds({"E1"});
    driver.answer([](QWidget *dialog) {
        field<QDateEdit>(dialog, "detHireDate")->setDate(QDate::currentDate().addDays(-31));
        pressOk(dialog);
    });
    page.button("btEditEmp")->click();
    QCOMPARE(expect({QString("%1 1 E1").arg(DELETE_ATTENDANCE_CMD), QString("%1 1 E1").arg(EDIT_EMPLOYEE_CMD)}),
             QString());
    QCOMPARE(rowCount("Events"), 0);

    QStandardItemModel *shown = page.model();
    shown->item(page.rowOf("E9"), EmployeeList::ActiveColumn)->setCheckState(Qt::Unchecked);
    QCOMPARE(expect({QString("%1 1 E9").arg(EDIT_EMPLOYEE_CMD)}), QString());
    QTRY_VERIFY(page.model() != shown);

    page.selectIds({"E1", "E9"});
    page.page->deleteSelectedEmployees();
    QCOMPARE(expect({QString("%1 1 E1,E9").arg(DELETE_EMPLOYEE_CMD)}), QString());
    QVERIFY(driver.allAnswered());
}

QTEST_MAIN(EmployeeListServerTest)
#include "tst_employeelistserver.moc"
