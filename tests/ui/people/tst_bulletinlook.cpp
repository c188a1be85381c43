/*
 * Shows the bulletins page, its editor and the employee bulletins dialog with the application
 * style sheet, checks where their widgets lie, and saves a screenshot of each with shoot.
 * initTestCase opens one database and stores a company and four bulletins, one per audience plus
 * an older notice, and all three tests read that same data. The page and editor checks look at
 * geometry only, through geometryIn in the window's own coordinates. The employee dialog gets its
 * bulletins from the same store but is changed in memory before it is shown.
 */
#include <QTest>

#include <QApplication>
#include <QHeaderView>

#include "app/applicationstylesheet.h"
#include "bulletinfixture.h"
#include "core/metatypes.h"
#include "lookchecks.h"
#include "services/applicationmode.h"
#include "testdatabase.h"
#include "ui/people/bulletinboard.h"
#include "ui/people/employeebulletins.h"
#include "ui/people/modifybulletinboard.h"

// The bulletins page, its editor and the employee bulletins dialog under a
// real X server, for a person to look at.
class BulletinLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void page();
    void editor();
    void employeeDialog();

private:
    TestDatabase m_db;
};

void BulletinLookTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    openBulletinDatabase(m_db);
    // The style sheet is set before any widget is built, so every size checked below is the styled
    // one.
    qApp->setStyleSheet(applicationStyleSheet());
    addBulletinCompany();
    storeBulletin("Canteen closed on Friday", AllTarget);
    storeBulletin("Sales meeting at 9", DeptTarget, 1);
    storeBulletin("Safety training", EmpTarget, 0, {"E2", "E3"});
    storeBulletin("Old notice", AllTarget, 0, {}, 0);
}

void BulletinLookTest::page()
{
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.resize(900, 520);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Row 1 is selected so the screenshot also shows how a selected row looks.
    child<QTableView>(&page, "tblBulletinBoard")->selectRow(1);
    // The short wait lets pending layout and paint events run before geometry is read and the
    // picture is taken.
    QTest::qWait(50);

    const QRect table = geometryIn(&page, child<QTableView>(&page, "tblBulletinBoard"));
    QVERIFY(page.rect().contains(table));
    QVERIFY(geometryIn(&page, child<QLabel>(&page, "lblBulletinBoardManagement")).bottom() < table.top());
    QRect previous;
    // The buttons must lie inside the page, below the table, and in this order from left to right;
    // previous stays null for the first button.
    for (const char *name : {"btAddBul", "btEditBul", "btDeleteBul"}) {
        const QRect button = geometryIn(&page, child<QPushButton>(&page, name));
        QVERIFY2(page.rect().contains(button), name);
        QVERIFY2(button.top() > table.bottom(), name);
        QVERIFY2(previous.isNull() || button.left() > previous.right(), name);
        previous = button;
    }
    // Every visible column shows its header text in full.
    QHeaderView *header = child<QTableView>(&page, "tblBulletinBoard")->horizontalHeader();
    // Only sections 0 to 4 are checked, because column 5 holds the ID that the page hides.
    for (int section = 0; section < 5; ++section) {
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        // The section must be strictly wider than the header text's advance in the header's font.
        QVERIFY2(header->sectionSize(section) > header->fontMetrics().horizontalAdvance(text), qPrintable(text));
    }
    shoot(&page, "bulletinpage");
}

void BulletinLookTest::editor()
{
    std::vector<Bulletin> all;
    bulletinDB->getAllBulletins(&all);
    Bulletin chosen;
    // The last stored bulletin for chosen employees is kept, so the editor opens with an employee
    // selection; here that is "Safety training".
    for (const Bulletin &bulletin : all) {
        if (bulletin.Target == EmpTarget)
            chosen = bulletin;
    }
    ModifyBulletinBoard dialog(nullptr, "Edit Bulletin Board", false, &chosen);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(50);
    for (const char *name : {"txtTitle", "txtContent", "detStart", "detEnd", "tblEmp", "txtFilter", "cbDepartment",
                             "btOk", "btCancel"}) {
        QWidget *widget = dialog.findChild<QWidget *>(name);
        QVERIFY2(widget && dialog.rect().contains(geometryIn(&dialog, widget)), name);
    }
    shoot(&dialog, "bulletineditor-selection");

    child<QLineEdit>(&dialog, "txtTitle")->clear();
    // Clearing the title and calling slotModifyBulletin by name makes the editor show its error
    // label without a click on OK.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotModifyBulletin"));
    QTest::qWait(50);
    QVERIFY(dialog.rect().contains(geometryIn(&dialog, child<QLabel>(&dialog, "lblError"))));
    shoot(&dialog, "bulletineditor-error");
}

void BulletinLookTest::employeeDialog()
{
    std::vector<Bulletin> all;
    bulletinDB->getAllBulletins(&all);
    // Only the copy in memory is changed, to show line breaks, markup shown as text and an
    // important bulletin; the database stays as stored.
    all.front().Content = "The canteen stays closed on Friday.\nPlease bring your own lunch.\n<b>Not bold</b>";
    all.front().IsImportant = 1;
    EmployeeBulletins dialog(nullptr, all);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(50);
    const QRect table = geometryIn(&dialog, child<QTableView>(&dialog, "tblBulletinBoard"));
    const QRect title = geometryIn(&dialog, child<QLabel>(&dialog, "lblTitle"));
    // The table must end above the title label.
    QVERIFY(table.bottom() < title.top());
    QVERIFY(dialog.rect().contains(geometryIn(&dialog, child<QPushButton>(&dialog, "btOk"))));
    shoot(&dialog, "employeebulletins");
}

QTEST_MAIN(BulletinLookTest)
#include "tst_bulletinlook.moc"
