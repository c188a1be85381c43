/*
 * Widget tests for the bulletin board page. Each test gets a new test database holding the small
 * company, stores bulletins, builds the page, and drives it through buttons, table clicks, keys
 * and modal dialogs. It then checks the table model, the errorMessage texts, the add, edit and
 * delete-for-all signals, and the stored rows. ModalDialogDriver, MessageBoxRecorder or an answer
 * function answers every dialog, so no test blocks.
 */
#include <QTest>

#include <QHeaderView>
#include <QSignalSpy>

#include "bulletinfixture.h"
#include "core/metatypes.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "services/applicationmode.h"
#include "testdatabase.h"
#include "ui/people/bulletinboard.h"

namespace {

// Looks widgets up by object name, so renaming a widget in the page breaks these tests.
QTableView *table(QWidget *page) { return child<QTableView>(page, "tblBulletinBoard"); }
QPushButton *button(QWidget *page, const char *name) { return child<QPushButton>(page, name); }

QStandardItemModel *model(QWidget *page)
{
    // Always asks the view for its current model, so the helpers read whatever the view shows at
    // that moment.
    return qobject_cast<QStandardItemModel *>(table(page)->model());
}

// A linear search over column 0 where the first match wins. It gives -1 when no title matches, and
// selectTitles turns that into a failure.
int rowOfTitle(QWidget *page, const QString &title)
{
    for (int row = 0; row < model(page)->rowCount(); ++row) {
        if (model(page)->item(row, 0)->text() == title)
            return row;
    }
    return -1;
}

void selectTitles(QWidget *page, const QStringList &titles)
{
    QTableView *view = table(page);
    // Clearing first keeps rows from an earlier call out of the selection. An empty list therefore
    // leaves nothing selected, which the "none" cases rely on.
    view->clearSelection();
    for (const QString &title : titles) {
        const int row = rowOfTitle(page, title);
        // QVERIFY2 inside this void helper returns only from the helper, not from the calling
        // test.
        QVERIFY2(row >= 0, qPrintable(title));
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// QStandardItemModel::sort reorders the items themselves, so after sortByColumn this list is in
// the shown order.
QStringList column(QWidget *page, int col)
{
    QStringList out;
    for (int row = 0; row < model(page)->rowCount(); ++row)
        out << model(page)->item(row, col)->text();
    return out;
}

} // namespace

class BulletinBoardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyTable();
    void fillsTable();
    void selectionErrors_data();
    void selectionErrors();
    void cancelledEditorChangesNothing();
    void editAfterSortMatchesById();
    void sortsByDateAndCheckState();
    void activeSwitch();
    void activeSwitchFailure();
    void deleteQuestion_data();
    void deleteQuestion();
    void deleteKey();
    void titleFont_data();
    void titleFont();

private:
    // Created in init and deleted in cleanup, so each test sees only its own rows.
    TestDatabase *m_db = nullptr;
};

void BulletinBoardTest::initTestCase()
{
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void BulletinBoardTest::init()
{
    // A new database for every test, opened before the company is added so the data services write
    // into it.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    openBulletinDatabase(*m_db);
    addBulletinCompany();
}

void BulletinBoardTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// With nothing stored, the table still has its six headers, and Edit and Delete stay disabled.
void BulletinBoardTest::emptyTable()
{
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(model(&page)->rowCount(), 0);
    QStringList headers;
    for (int col = 0; col < model(&page)->columnCount(); ++col)
        headers << model(&page)->headerData(col, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Title", "To Employee", "Start Date", "End Date", "Active", "Id"}));
    QVERIFY(button(&page, "btAddBul")->isEnabled());
    QVERIFY(!button(&page, "btEditBul")->isEnabled());
    QVERIFY(!button(&page, "btDeleteBul")->isEnabled());
    QCOMPARE(child<QLabel>(&page, "lblBulletinBoardManagement")->text(), QString("Bulletin Board"));
}

void BulletinBoardTest::fillsTable()
{
    // "off" is stored inactive. The board still lists it, with an unchecked Active cell.
    storeBulletin("off", AllTarget, 0, {}, 0);
    const int all = storeBulletin("all", AllTarget);
    storeBulletin("sales", DeptTarget, 1);
    storeBulletin("chosen", EmpTarget, 0, {"E1"});
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();

    // The rows in the order the data service gives them.
    std::vector<Bulletin> listed;
    // The expected order comes from the data service itself, so the test does not depend on how
    // that service sorts.
    bulletinDB->getAllBulletins(&listed);
    QStringList order;
    for (const Bulletin &bulletin : listed)
        order << QString::fromStdString(bulletin.Title);
    QCOMPARE(column(&page, 0), order);
    const int row = rowOfTitle(&page, "all");
    QCOMPARE(model(&page)->item(row, 1)->text(), QString("All"));
    QCOMPARE(model(&page)->item(rowOfTitle(&page, "sales"), 1)->text(), QString("Department"));
    QCOMPARE(model(&page)->item(rowOfTitle(&page, "chosen"), 1)->text(), QString("Selection"));
    QCOMPARE(model(&page)->item(row, 2)->text(), QDate::currentDate().toString("MM/dd/yyyy"));
    QCOMPARE(model(&page)->item(row, 3)->text(), QDate::currentDate().addDays(1).toString("MM/dd/yyyy"));
    QCOMPARE(model(&page)->item(row, 4)->checkState(), Qt::Checked);
    // The Active column is a checkbox with no text, so its sorting must come from the check state.
    QVERIFY(model(&page)->item(row, 4)->isCheckable());
    QVERIFY(model(&page)->item(row, 4)->text().isEmpty());
    QCOMPARE(model(&page)->item(rowOfTitle(&page, "off"), 4)->checkState(), Qt::Unchecked);
    QCOMPARE(model(&page)->item(row, 5)->text(), QString::number(all));
    // The Id column exists but is hidden. Edits find their bulletin through it.
    QVERIFY(table(&page)->isColumnHidden(5));
    // Rows have a fixed height of 25 pixels.
    QCOMPARE(table(&page)->rowHeight(row), 25);
    QVERIFY(button(&page, "btEditBul")->isEnabled());
    QVERIFY(button(&page, "btDeleteBul")->isEnabled());
}

void BulletinBoardTest::selectionErrors_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("text");

    // The three rows cover Edit with no row selected, Edit with two rows selected, and Delete with
    // no row selected.
    QTest::newRow("edit none") << "btEditBul" << QStringList() << "Please select one bulletin board to edit!";
    QTest::newRow("edit two") << "btEditBul" << QStringList({"a", "b"})
                              << "You can only edit one bulletin board at a time.";
    QTest::newRow("delete none") << "btDeleteBul" << QStringList()
                                 << "Please select one bulletin board to delete!";
}

void BulletinBoardTest::selectionErrors()
{
    QFETCH(QString, action);
    QFETCH(QStringList, selected);
    QFETCH(QString, text);

    storeBulletin("a", AllTarget);
    storeBulletin("b", DeptTarget, 1);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    MessageBoxRecorder boxes;
    ModalDialogDriver driver;
    selectTitles(&page, selected);
    button(&page, action.toLatin1().constData())->click();
    // Exactly one status text, carrying the error suffix. No box is shown and no dialog opens, and
    // both rows survive.
    QCOMPARE(statusTexts(messages), QStringList({text + " [error]"}));
    QVERIFY(boxes.requests().isEmpty());
    QVERIFY(driver.seenTitles().isEmpty());
    QCOMPARE(bulletinCount(), 2);
}

void BulletinBoardTest::cancelledEditorChangesNothing()
{
    storeBulletin("a", AllTarget);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy added(&page, &BulletinBoard::addBulletinForAll);
    QSignalSpy edited(&page, &BulletinBoard::editBulletinForAll);
    // Held to prove later that the page kept its model object instead of building a new one.
    const QAbstractItemModel *before = table(&page)->model();
    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Add Bulletin Board"));
        child<QLineEdit>(dialog, "txtTitle")->setText("never");
        child<QPushButton>(dialog, "btCancel")->click();
    });
    button(&page, "btAddBul")->click();
    selectTitles(&page, {"a"});
    driver.answer([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Edit Bulletin Board"));
        dialog->close();
    });
    // Row 0 is "a", the only bulletin, so the double-click opens the editor for it.
    doubleClickCell(table(&page), 0, 0);
    QVERIFY(driver.allAnswered());
    QCOMPARE(table(&page)->model(), before);
    QCOMPARE(added.count() + edited.count(), 0);
    QCOMPARE(bulletinCount(), 1);

    // A double-click with nothing selected opens nothing.
    table(&page)->clearSelection();
    // Called directly with an invalid index, since a real double-click always lands on a cell.
    QVERIFY(QMetaObject::invokeMethod(&page, "slotOpenEditBulletinDialog", Q_ARG(QModelIndex, QModelIndex())));
    QVERIFY(driver.unexpectedTitles().isEmpty());
}

void BulletinBoardTest::editAfterSortMatchesById()
{
    storeBulletin("beta", AllTarget);
    // alpha is stored second, so after the title sort its row no longer matches its store order.
    // The edit must find the bulletin by its hidden Id.
    const int alpha = storeBulletin("alpha", DeptTarget, 2);
    storeBulletin("gamma", AllTarget);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    table(&page)->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(column(&page, 0), QStringList({"alpha", "beta", "gamma"}));

    selectTitles(&page, {"alpha"});
    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "txtTitle")->text(), QString("alpha"));
        child<QLineEdit>(dialog, "txtTitle")->setText("alpha 2");
        // OK is enabled by hand so the click takes effect whatever the dialog's own enabling rules
        // are.
        child<QPushButton>(dialog, "btOk")->setEnabled(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    button(&page, "btEditBul")->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(QString::fromStdString(storedBulletin(alpha).Title), QString("alpha 2"));
    // DeptID 2 is kept, so an edit of the title leaves the other stored fields as they were.
    QCOMPARE(storedBulletin(alpha).DeptID, 2);
    QVERIFY(statusTexts(messages).contains("Bulletin board was updated successfully."));
    QVERIFY(column(&page, 0).contains("alpha 2"));
}

void BulletinBoardTest::sortsByDateAndCheckState()
{
    const int late = storeBulletin("late", AllTarget);
    const int early = storeBulletin("early", AllTarget, 0, {}, 0);
    // early is stored inactive, so ascending order on the Active column puts it before late.
    Bulletin moved = storedBulletin(early);
    // 12/01/2025 sorts after 01/05/2026 as text, before it as a date.
    moved.StartDate = localDay(QDate(2025, 12, 1), QTime(0, 0));
    bulletinDB->updateBulletin(&moved);
    moved = storedBulletin(late);
    moved.StartDate = localDay(QDate(2026, 1, 5), QTime(0, 0));
    bulletinDB->updateBulletin(&moved);

    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    // Sorting works on a page that was never shown. Column 2 must compare as dates, otherwise
    // "12/01/2025" would sort after "01/05/2026".
    table(&page)->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(column(&page, 0), QStringList({"early", "late"}));
    table(&page)->sortByColumn(4, Qt::AscendingOrder);
    QCOMPARE(column(&page, 0), QStringList({"early", "late"}));
    // Descending order on the check state puts checked late first. This shows the Active column
    // sorts by state, not by its empty text.
    table(&page)->sortByColumn(4, Qt::DescendingOrder);
    QCOMPARE(column(&page, 0), QStringList({"late", "early"}));
}

void BulletinBoardTest::activeSwitch()
{
    const int all = storeBulletin("all", AllTarget);
    const int chosen = storeBulletin("chosen", EmpTarget, 0, {"E1", "E3"});
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy edited(&page, &BulletinBoard::editBulletinForAll);
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    const QAbstractItemModel *before = table(&page)->model();

    // Switching off a bulletin with chosen employees writes IsActive 0 and keeps its two links,
    // but emits no editBulletinForAll.
    clickCheckBox(table(&page), rowOfTitle(&page, "chosen"), 4);
    QCOMPARE(storedBulletin(chosen).IsActive, 0);
    QCOMPARE(storedTargets(chosen), QString("E1,E3"));
    QCOMPARE(edited.count(), 0);

    clickCheckBox(table(&page), rowOfTitle(&page, "all"), 4);
    QCOMPARE(storedBulletin(all).IsActive, 0);
    // Switching the all-employees bulletin emits editBulletinForAll once, with its ID as the first
    // argument.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toInt(), all);

    // Back on: written again, with the chosen employees kept.
    clickCheckBox(table(&page), rowOfTitle(&page, "chosen"), 4);
    QCOMPARE(storedBulletin(chosen).IsActive, 1);
    QCOMPARE(storedTargets(chosen), QString("E1,E3"));
    // Switching writes in place: the same model stays and no error text appears.
    QCOMPARE(table(&page)->model(), before);
    QVERIFY(messages.isEmpty());
}

void BulletinBoardTest::activeSwitchFailure()
{
    const int all = storeBulletin("all", AllTarget);
    // The trigger makes every write to this bulletin fail, so the switch's update is refused.
    refuseUpdateOf(all);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    QSignalSpy edited(&page, &BulletinBoard::editBulletinForAll);
    clickCheckBox(table(&page), 0, 4);
    QCOMPARE(statusTexts(messages), QStringList({"Failed to operate database. [error]"}));
    QCOMPARE(edited.count(), 0);
    QCOMPARE(storedBulletin(all).IsActive, 1);
    // After the refused write, the stored flag stays 1 while the clicked cell is expected to read
    // unchecked.
    QCOMPARE(model(&page)->item(0, 4)->checkState(), Qt::Unchecked);
}

void BulletinBoardTest::deleteQuestion_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<int>("left");

    const QStringList none;
    // The question uses "board" for one selected row and "boards" for several. Answering no leaves
    // all 3.
    QTest::newRow("one, no") << QStringList({"a"}) << false << "Do you really want to delete bulletin board?" << none
                             << 3;
    QTest::newRow("two, no") << QStringList({"a", "c"}) << false << "Do you really want to delete bulletin boards?"
                             << none << 3;
    QTest::newRow("three, yes") << QStringList({"a", "b", "c"}) << true
                                << "Do you really want to delete bulletin boards?"
                                << QStringList({"Waiting for deleting.........",
                                                "Deleting 3 bulletin board(s) succeeded. "})
                                << 0;
}

void BulletinBoardTest::deleteQuestion()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QStringList, status);
    QFETCH(int, left);

    // Kept in store order. The signal's list is sorted before the comparison, which holds as long
    // as IDs are handed out in increasing order.
    QList<int> ids = {storeBulletin("a", AllTarget), storeBulletin("b", DeptTarget, 1),
                      storeBulletin("c", EmpTarget, 0, {"E2"})};
    QWidget mainWindow;
    // This is the only test that gives the page a main window, so it can check that the window is
    // disabled while the question is open.
    BulletinBoard page(nullptr, &mainWindow, nullptr, nullptr);
    QSignalSpy messages(&page, &BulletinBoard::errorMessage);
    QSignalSpy deleted(&page, &BulletinBoard::deleteBulletinForAll);
    QList<MessageBoxRequest> asked;
    bool disabledWhileAsked = false;
    // Records every question and whether the main window was disabled at that moment, then answers
    // with the row's choice.
    setMessageBoxAnswerFunction([&](const MessageBoxRequest &request) {
        asked.append(request);
        disabledWhileAsked = !mainWindow.isEnabled();
        return yes;
    });
    selectTitles(&page, selected);
    button(&page, "btDeleteBul")->click();
    // Reset right away, because the answer function captures locals of this test.
    setMessageBoxAnswerFunction({});

    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).title, QString("Delete Bulletin Board"));
    QCOMPARE(asked.at(0).text, question);
    QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
    QVERIFY(disabledWhileAsked);
    // The main window is enabled again once the question has been answered.
    QVERIFY(mainWindow.isEnabled());
    QCOMPARE(statusTexts(messages), status);
    QCOMPARE(bulletinCount(), left);
    QCOMPARE(model(&page)->rowCount(), left);
    QCOMPARE(deleted.count(), yes ? 1 : 0);
    if (yes) {
        QList<int> sent = deleted.at(0).at(0).value<QList<int>>();
        std::sort(sent.begin(), sent.end());
        QCOMPARE(sent, ids);
        // Deleting also removes the chosen-employee link of "c" (E2).
        QCOMPARE(intOf("SELECT COUNT(*) FROM EmployeeBulletin"), 0);
    }
}

void BulletinBoardTest::deleteKey()
{
    storeBulletin("a", AllTarget);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    MessageBoxRecorder boxes;
    selectTitles(&page, {"a"});
    // Releasing Delete deletes the selected row. The recorder's answer lets the question pass.
    QTest::keyRelease(&page, Qt::Key_Delete);
    QCOMPARE(bulletinCount(), 0);
    storeBulletin("b", AllTarget);
    // "b" is stored after the page was built, so the list must be reloaded before its row can be
    // selected.
    page.updateBulletinList();
    selectTitles(&page, {"b"});
    // Escape neither deletes nor asks anything.
    QTest::keyRelease(&page, Qt::Key_Escape);
    QCOMPARE(bulletinCount(), 1);
    page.deleteSelectedBulletins();
    QCOMPARE(bulletinCount(), 0);
    // Two questions were asked: one for the Delete key and one for the direct call.
    QCOMPARE(boxes.requests().size(), 2);
}

void BulletinBoardTest::titleFont_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    // The rows mark the limit. Width 1300 at height 700 and width 1200 at height 751 both stay at
    // 20 points; only width 1201 at height 751 gives 40.
    QTest::newRow("small") << QSize(700, 500) << 20;
    QTest::newRow("wide but low") << QSize(1300, 700) << 20;
    QTest::newRow("at the edge") << QSize(1200, 751) << 20;
    QTest::newRow("large") << QSize(1201, 751) << 40;
}

void BulletinBoardTest::titleFont()
{
    QFETCH(QSize, size);
    QFETCH(int, points);
    BulletinBoard page(nullptr, nullptr, nullptr, nullptr);
    page.resize(size);
    page.show();
    // QTRY_COMPARE waits for the font, since it can change only after the resize and show events
    // have been handled.
    QTRY_COMPARE(child<QLabel>(&page, "lblBulletinBoardManagement")->font().pointSize(), points);
}

QTEST_MAIN(BulletinBoardTest)
#include "tst_bulletinboard.moc"
