/*
 * Checks that, in server mode, the bulletins page's add, edit and delete signals reach the tracker
 * server of a PageServer and that the station receives the matching command, or none. For each
 * test, init builds a fresh test database with its company data and starts the server, and cleanup
 * destroys the server before deleting the database. Each test drives the page, answering its
 * editor through ModalDialogDriver when one opens. It then waits with collectUntilMarker and turns
 * every collected command into a string with describe. Finally it compares that list with the one
 * expected.
 */
#include <QSignalSpy>
#include <QTest>

#include <QComboBox>

#include "bulletinfixture.h"
#include "core/metatypes.h"
#include "core/queuedcall.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "network/messagehandler.h"
#include "network/recordbodies.h"
#include "pageserverfixture.h"
#include "services/applicationmode.h"
#include "testdatabase.h"
#include "ui/people/bulletinboard.h"

// In server mode the page's three bulletin signals reach a real server,
// which sends each change to a raw station on the loopback address.

namespace {

QTableView *table(QWidget *page) { return child<QTableView>(page, "tblBulletinBoard"); }

// Scans column 5 of the table model for the bulletin ID and returns its row, or -1 when no row
// holds it; the delete test uses -1 to show that a row left the table.
int rowOfId(QWidget *page, int id)
{
    const QAbstractItemModel *model = table(page)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 5).data().toInt() == id)
            return row;
    }
    return -1;
}

// Starts from an empty selection and adds the whole row of each ID in turn, so the page sees
// exactly these bulletins as selected.
void selectIds(QWidget *page, const QList<int> &ids)
{
    QTableView *view = table(page);
    view->clearSelection();
    for (const int id : ids) {
        view->selectionModel()->select(view->model()->index(rowOfId(page, id), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Fills the editor for an audience and presses OK.
void chooseAudience(QWidget *dialog, int target)
{
    // Title and content are filled only when the title is empty, as in a new bulletin's editor, so
    // an edit keeps the stored text and changes only the audience.
    if (child<QLineEdit>(dialog, "txtTitle")->text().isEmpty()) {
        child<QLineEdit>(dialog, "txtTitle")->setText("Notice");
        child<QPlainTextEdit>(dialog, "txtContent")->setPlainText("Text");
    }
    // Any target other than all or department falls to the last branch, which clicks cell (0, 1)
    // of the employee table to choose one employee.
    if (target == AllTarget) {
        child<QRadioButton>(dialog, "radAll")->setChecked(true);
    } else if (target == DeptTarget) {
        child<QRadioButton>(dialog, "radDep")->setChecked(true);
        child<QComboBox>(dialog, "cbDepartment")->setCurrentIndex(0);
    } else {
        child<QRadioButton>(dialog, "radSelect")->setChecked(true);
        clickCell(child<QTableView>(dialog, "tblEmp"), 0, 1);
    }
    // OK is enabled before the click because a click on a disabled QPushButton does nothing.
    child<QPushButton>(dialog, "btOk")->setEnabled(true);
    child<QPushButton>(dialog, "btOk")->click();
}

// A delete command carries a count and then that many int32 IDs, giving for example "type [4,9]";
// every other command carries one bulletin, giving "type ID broadcast flag".
QString describe(TrackerMessage &message)
{
    if (message.type == DELETE_BULLETIN_CMD) {
        qint32 count = 0;
        message.readInt32(&count);
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            qint32 id = 0;
            message.readInt32(&id);
            ids << QString::number(id);
        }
        return QString("%1 [%2]").arg(message.type).arg(ids.join(','));
    }
    Bulletin bulletin;
    readBulletin(message, bulletin);
    return QString("%1 %2 broadcast %3").arg(message.type).arg(bulletin.ID).arg(message.broadcast);
}

} // namespace

class BulletinBoardServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void transitions_data();
    void transitions();
    void deleteWithFailureInTheMiddle();

private:
    void connectPage(BulletinBoard &page);

    TestDatabase *m_db = nullptr;
    std::unique_ptr<PageServer> m_server;
};

// QList<int> is registered so the queued connection can carry the IDs that deleteBulletinForAll
// sends.
void BulletinBoardServerTest::initTestCase()
{
    registerMetaTypes();
    registerNetworkMetaTypes();
    qRegisterMetaType<QList<int>>("QList<int>");
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
}

void BulletinBoardServerTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    openBulletinDatabase(*m_db);
    addBulletinCompany();
    m_server = std::make_unique<PageServer>();
    QVERIFY(m_server->start());
}

void BulletinBoardServerTest::cleanup()
{
    m_server.reset();
    delete m_db;
    m_db = nullptr;
}

// As the main window wires the page to a new server.
void BulletinBoardServerTest::connectPage(BulletinBoard &page)
{
    TrackerServer *server = m_server->trackerServer();
    // The connections are queued, so the server slots run from the event loop after the click has
    // returned; the tests therefore wait with collectUntilMarker before reading the commands.
    connectQueued(&page, &BulletinBoard::addBulletinForAll, server, &TrackerServer::slotAddBulletinForAll);
    connectQueued(&page, &BulletinBoard::editBulletinForAll, server, &TrackerServer::slotEditBulletinForAll);
    connectQueued(&page, &BulletinBoard::deleteBulletinForAll, server, &TrackerServer::slotDeleteBulletinForAll);
}

// Each row: the bulletin there before (none for an add), the action, the
// audience it ends with, and the command the station gets, or none.
void BulletinBoardServerTest::transitions_data()
{
    QTest::addColumn<int>("before"); // -1: none
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("command"); // 0: none

    // Only a change that ends with an audience of everybody reaches the station: a bulletin newly
    // for all is sent as ADD, one already for all as EDIT, and department or selection audiences
    // send nothing.
    QTest::newRow("add for all") << -1 << "add" << int(AllTarget) << int(ADD_BULLETIN_CMD);
    QTest::newRow("add for a department") << -1 << "add" << int(DeptTarget) << 0;
    QTest::newRow("add for a selection") << -1 << "add" << int(EmpTarget) << 0;
    QTest::newRow("edit all to department") << int(AllTarget) << "edit" << int(DeptTarget) << int(EDIT_BULLETIN_CMD);
    QTest::newRow("edit department to all") << int(DeptTarget) << "edit" << int(AllTarget) << int(ADD_BULLETIN_CMD);
    QTest::newRow("edit department to selection") << int(DeptTarget) << "edit" << int(EmpTarget) << 0;
    QTest::newRow("edit selection to all") << int(EmpTarget) << "edit" << int(AllTarget) << int(ADD_BULLETIN_CMD);
    QTest::newRow("switch active, all") << int(AllTarget) << "active" << int(AllTarget) << int(EDIT_BULLETIN_CMD);
    QTest::newRow("switch active, department") << int(DeptTarget) << "active" << int(DeptTarget) << 0;
    QTest::newRow("switch active, selection") << int(EmpTarget) << "active" << int(EmpTarget) << 0;
}

void BulletinBoardServerTest::transitions()
{
    QFETCH(int, before);
    QFETCH(QString, action);
    QFETCH(int, after);
    QFETCH(int, command);

    int id = 0;
    // The stored bulletin gets department 2 when it is for a department and employee E3 when it is
    // for a selection; an add starts with id 0 and no stored row.
    if (before >= 0)
        id = storeBulletin("old", before, before == DeptTarget ? 2 : 0, before == EmpTarget
                                                                           ? std::vector<std::string>{"E3"}
                                                                           : std::vector<std::string>{});
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    connectPage(page);
    ModalDialogDriver driver;

    if (action == "active") {
        // Column 4 holds the Active check box; clicking it must turn the stored flag to 0 without
        // opening the editor.
        clickCheckBox(table(&page), rowOfId(&page, id), 4);
        QCOMPARE(storedBulletin(id).IsActive, 0);
    } else {
        driver.answer([after](QWidget *dialog) { chooseAudience(dialog, after); });
        if (action == "add") {
            child<QPushButton>(&page, "btAddBul")->click();
            // The new bulletin's ID is taken as the largest ID in the table after the add.
            id = intOf("SELECT MAX(ID) FROM Bulletins");
        } else {
            selectIds(&page, {id});
            child<QPushButton>(&page, "btEditBul")->click();
        }
        // Fails if the editor never opened or its answer was not used.
        QVERIFY(driver.allAnswered());
    }
    QCOMPARE(storedBulletin(id).Target, after);

    QVERIFY(m_server->collectUntilMarker());
    QStringList seen;
    for (auto &message : m_server->commands)
        seen << describe(*message);
    // For example, "edit department to all" on bulletin 4 expects the single string
    // "<ADD_BULLETIN_CMD> 4 broadcast 1"; a command of 0 expects an empty list.
    const QStringList expected =
        command == 0 ? QStringList() : QStringList({QString("%1 %2 broadcast 1").arg(command).arg(id)});
    QCOMPARE(seen, expected);
}

// The second of three bulletins of mixed audiences cannot be deleted: the
// first is deleted and announced, the other two stay.
void BulletinBoardServerTest::deleteWithFailureInTheMiddle()
{
    const int forAll = storeBulletin("all", AllTarget);
    const int forSales = storeBulletin("sales", DeptTarget, 1);
    const int chosen = storeBulletin("chosen", EmpTarget, 0, {"E1"});
    // The fixture is set to make the database refuse the delete of the department bulletin.
    refuseDeleteOf(forSales);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    connectPage(page);
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    MessageBoxRecorder boxes;
    // The selection order is chosen, forSales, forAll: only chosen goes, the refusal of forSales
    // leaves it in place, and forAll, which comes after it, stays as well.
    selectIds(&page, {chosen, forSales, forAll});
    child<QPushButton>(&page, "btDeleteBul")->click();

    // The delete asks through exactly one message box.
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(messages.last().at(0).toString(),
             QString("Deleting 1 bulletin board(s) succeeded. The rest were not deleted: Failed to operate database."));
    QVERIFY(messages.last().at(1).toBool());
    // Each ID is counted separately in the database, so the result does not depend on the order of
    // the table.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Bulletins WHERE ID = " + std::to_string(chosen)), 0);
    QCOMPARE(intOf("SELECT COUNT(*) FROM Bulletins WHERE ID IN (" + std::to_string(forAll) + ", "
                   + std::to_string(forSales) + ")"),
             2);
    // The table no longer lists what is gone.
    QCOMPARE(rowOfId(&page, chosen), -1);
    QVERIFY(rowOfId(&page, forSales) >= 0);

    QVERIFY(m_server->collectUntilMarker());
    QStringList seen;
    for (auto &message : m_server->commands)
        seen << describe(*message);
    // The delete is announced for the bulletin aimed at chosen employees too, unlike add and edit;
    // the station receives only the ID that was really deleted.
    QCOMPARE(seen, QStringList({QString("%1 [%2]").arg(DELETE_BULLETIN_CMD).arg(chosen)}));
}

QTEST_MAIN(BulletinBoardServerTest)
#include "tst_bulletinboardserver.moc"
