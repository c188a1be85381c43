/*
 * Runs the departments page in server mode against a real server and checks which commands reach a
 * station. A test database is opened and filled with a synthetic company. The page's
 * addedDepartment and deletedDepartment signals are connected through queued calls to the tracker
 * server's slots. After each user action, the commands received up to a marker are decoded into
 * short strings and compared. An add sends the stored department with its new ID, an edit sends
 * nothing, and deleting two rows sends one command naming both in selection order.
 */
#include <QTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>

#include "core/department.h"
#include "core/metatypes.h"
#include "core/queuedcall.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "network/messagehandler.h"
#include "network/recordbodies.h"
#include "pageserverfixture.h"
#include "rawsql.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/idepartmentdb.h"
#include "storage/databaseopening.h"
#include "syntheticcompany.h"
#include "testdatabase.h"
#include "ui/people/departmentlist.h"
#include "widgetlookup.h"

// In server mode the departments page's add and delete reach a raw station
// through a real server; an edit reaches none.
class DepartmentListServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addEditDelete();
};

namespace {

QTableView *table(QWidget *page) { return child<QTableView>(page, "tblDepartmentList"); }

// Returns the first row whose name matches, or -1.
int rowOfName(QWidget *page, const QString &name)
{
    const QAbstractItemModel *model = table(page)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

// Decodes a received command into a comparable line: adds read a whole Department, deletes read a
// 32-bit count followed by that many names, and any other type gives just its number.
QString describe(TrackerMessage &message)
{
    if (message.type == ADD_DEPARTMENT_CMD) {
        Department department;
        readDepartment(message, department);
        return QString("add %1 %2 broadcast %3")
            .arg(department.ID)
            .arg(QString::fromStdString(department.DeptName))
            .arg(message.broadcast);
    }
    if (message.type == DELETE_DEPARTMENT_CMD) {
        qint32 count = 0;
        message.readInt32(&count);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            std::string name;
            message.readString(name);
            names << QString::fromStdString(name);
        }
        return QString("delete %1").arg(names.join(','));
    }
    return QString("type %1").arg(message.type);
}

// Collects up to the server's marker and describes each command; a missing marker yields the
// single entry 'no marker', so the comparison fails with a readable list.
QStringList commandsSeen(PageServer &server)
{
    QStringList seen;
    if (!server.collectUntilMarker())
        return {"no marker"};
    for (auto &message : server.commands)
        seen << describe(*message);
    return seen;
}

} // namespace

void DepartmentListServerTest::initTestCase()
{
    registerMetaTypes();
    registerNetworkMetaTypes();
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<QList<std::string>>("QList<string>");
    qRegisterMetaType<QList<int>>("QList<int>");
    // Both mode setters are switched to server mode for the whole test.
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
}

void DepartmentListServerTest::addEditDelete()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    openDatabase(db.path());
    SyntheticCompanyOptions company;
    // Six employees in two departments over five days; the first stored department is deleted at
    // the end.
    company.employees = 6;
    company.departments = 2;
    company.lastDay = company.firstDay.addDays(4);
    fillSyntheticCompany(company);
    std::vector<Department> stored;
    departmentDB->getAllDepartments(&stored);
    QCOMPARE(int(stored.size()), 2);
    const QString first = QString::fromStdString(stored[0].DeptName);

    PageServer server;
    QVERIFY(server.start());
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    // Queued connections carry the page's signals to the server's slots through the event loop.
    connectQueued(&page, &DepartmentList::addedDepartment, server.trackerServer(),
                     &TrackerServer::slotAddDepartment);
    connectQueued(&page, &DepartmentList::deletedDepartment, server.trackerServer(),
                     &TrackerServer::slotDeleteDepartment);
    ModalDialogDriver driver;

    // Add: the stations get the stored department with its ID.
    driver.answer([](QWidget *dialog) {
        child<QLineEdit>(dialog, "txtName")->setText("Kitchen");
        child<QPushButton>(dialog, "btOk")->setEnabled(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    child<QPushButton>(&page, "btAddDep")->click();
    // The expected command carries the ID the database assigned.
    const int kitchen = intOf("SELECT ID FROM Departments WHERE DeptName = 'Kitchen'");
    QCOMPARE(commandsSeen(server), QStringList({QString("add %1 Kitchen broadcast 1").arg(kitchen)}));
    QVERIFY(rowOfName(&page, "Kitchen") >= 0);

    // Edit by a double-click: stored, and nothing is sent.
    driver.answer([](QWidget *dialog) {
        // In the edit dialog the name field is disabled, so only the description changes.
        QVERIFY(!child<QLineEdit>(dialog, "txtName")->isEnabled());
        child<QTextEdit>(dialog, "txtContent")->setPlainText("Hot food");
        child<QPushButton>(dialog, "btOk")->setEnabled(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    const QModelIndex cell = table(&page)->model()->index(rowOfName(&page, "Kitchen"), 1);
    const QPoint at = table(&page)->visualRect(cell).center();
    // A single click selects the Kitchen row before the double-click that opens the editor.
    QTest::mouseClick(table(&page)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table(&page)->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(driver.allAnswered());
    QCOMPARE(textOf("SELECT Description FROM Departments WHERE DeptName = 'Kitchen'"), std::string("Hot food"));
    // The edit reaches no station: no command arrives before the next marker.
    QCOMPARE(commandsSeen(server), QStringList());

    // Delete two: one command with both names, in selection order.
    MessageBoxRecorder boxes;
    table(&page)->clearSelection();
    // Kitchen is selected before the first stored department, and the command must list them in
    // that order.
    for (const QString &name : {QString("Kitchen"), first}) {
        table(&page)->selectionModel()->select(table(&page)->model()->index(rowOfName(&page, name), 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    child<QPushButton>(&page, "btDeleteDep")->click();
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(commandsSeen(server), QStringList({"delete Kitchen," + first}));
    // Two departments plus Kitchen, minus the two deleted, leaves one, and no employee still
    // points at the deleted one's ID.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments"), 1);
    QCOMPARE(intOf("SELECT COUNT(*) FROM Employees WHERE DeptID = " + std::to_string(stored[0].ID)), 0);
}

QTEST_MAIN(DepartmentListServerTest)
#include "tst_departmentlistserver.moc"
