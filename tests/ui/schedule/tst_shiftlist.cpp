/*
 * Qt Test cases for the ShiftList page. Each test function, and each data row, gets a fresh
 * TestDatabase from init, which cleanup releases. The test stores shifts through fixture helpers,
 * builds the page over them, and drives it by buttons, keys, mouse clicks or an invoked slot.
 * Results are read three ways: the errorMessage signal through a QSignalSpy flattened by
 * messagesOf, the Name column through namesShown, and row counts queried from the database. Modal
 * editors and questions are answered by a ModalDialogDriver, QuestionScript or answer function set
 * up before the action starts. Some tests open an OtherProgram connection on the same database
 * path to change rows between listing and deleting.
 */
#include <QTest>

#include <future>
#include <memory>
#include <thread>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "otherprogram.h"
#include "schedulefixture.h"
#include "testdatabase.h"
#include "ui/schedule/shiftlist.h"

namespace {

// Every other helper reaches the table through this lookup by object name.
QTableView *tableOf(ShiftList &page)
{
    return child<QTableView>(&page, "tblShift");
}

QStringList namesShown(ShiftList &page)
{
    // Column 1 holds the name; column 0 is the hidden ID. The list is sorted so that comparisons
    // do not depend on row order.
    QStringList names;
    QAbstractItemModel *model = tableOf(page)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 1).data().toString();
    names.sort();
    return names;
}

// The texts and colours the page emitted, as "text|error" or "text|ok".
QStringList messagesOf(const QSignalSpy &spy)
{
    // Each spy entry holds the signal's arguments: the text first, then a flag that is true for an
    // error. For example ("Shift was added successfully.", false) becomes "Shift was added
    // successfully.|ok".
    QStringList messages;
    for (const QList<QVariant> &call : spy)
        messages << call.at(0).toString() + (call.at(1).toBool() ? "|error" : "|ok");
    return messages;
}

// Clicks the named shift's row, as the user does, with modifiers.
void clickShift(QTableView *table, const QString &name, Qt::KeyboardModifiers modifiers = {})
{
    // Rows are matched by the text in column 1. The first row with that name is clicked.
    QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, 1);
        if (cell.data().toString() != name)
            continue;
        // Scrolling first keeps the row's rectangle inside the viewport, so the click lands on it
        // even in a short table.
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualRect(cell).center());
        return;
    }
    // QFAIL records the failure and returns from this helper only; the calling test goes on.
    QFAIL(qPrintable("no row " + name));
}

} // namespace

class ShiftListTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyTableDisablesTheRowButtons();
    void listsEveryShift();
    void columnWidthsFollowThePageSize_data();
    void columnWidthsFollowThePageSize();
    void editNeedsExactlyOneRow();
    void doubleClickEditsThatRow();
    void editRefusedOverChangedRule();
    void addRefillsAndReportsSuccess();
    void deleteRefusesShiftsInUse_data();
    void deleteRefusesShiftsInUse();
    void deleteKeyAsksAndNoChangesNothing();
    void deleteWaitsForAnAssignmentBeingMade();
    void deleteFailingPartwayShowsTheStoredShifts();
    void deleteKeepsAShiftAnotherProgramChanged_data();
    void deleteKeepsAShiftAnotherProgramChanged();
    void databaseFailures();

private:
    // Created anew in init for every test function and data row, so no test sees another test's
    // rows.
    std::unique_ptr<TestDatabase> m_db;
};

void ShiftListTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    // If init fails, the test function is skipped rather than run against a bad database.
    QVERIFY(m_db->isValid());
}

void ShiftListTest::cleanup()
{
    // Releases the database before the next init creates a new one.
    m_db.reset();
}

void ShiftListTest::emptyTableDisablesTheRowButtons()
{
    // Nothing is stored yet, so the page lists zero rows.
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(tableOf(page)->model()->rowCount(), 0);
    QVERIFY(!child<QPushButton>(&page, "btEditShift")->isEnabled());
    QVERIFY(!child<QPushButton>(&page, "btDeleteShift")->isEnabled());
    QVERIFY(!child<QPushButton>(&page, "btAssignmentShift")->isEnabled());
    QVERIFY(child<QPushButton>(&page, "btAddShift")->isEnabled());

    QSignalSpy messages(&page, &ShiftList::errorMessage);
    // With no rows there is nothing selected, and exactly one error message is expected.
    page.deleteSelectedShifts();
    QCOMPARE(messagesOf(messages),
             QStringList{ErrorHelper::getErrorMessage(VKR_SHIFT_DELETE_NONE_SELECTED) + "|error"});
}

void ShiftListTest::listsEveryShift()
{
    Shift night = makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0));
    night.BreakDeduction = 45;
    night.RoundTo = 10;
    // Reassigned so that night.ID holds the stored ID, which the hidden first cell must show.
    night = storeShift(night);
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QAbstractItemModel *model = tableOf(page)->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->columnCount(), 8);
    QStringList headers;
    for (int column = 0; column < 8; ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"ID", "Name", "Before", "From", "To", "After", "Break", "Round"}));
    QStringList cells;
    for (int column = 0; column < 8; ++column)
        cells << model->index(0, column).data().toString();
    // The times come back in the order makeShift took them, shown as Before, From, To, After.
    // Night passes 22:00, 6:00, 21:00, 7:00, so the cells read Before 09:00:00 PM, From 10:00:00
    // PM, To 06:00:00 AM, After 07:00:00 AM.
    QCOMPARE(cells, (QStringList{QString::number(night.ID), "Night", "09:00:00 PM", "10:00:00 PM",
                                 "06:00:00 AM", "07:00:00 AM", "45", "10"}));
    QVERIFY(tableOf(page)->isColumnHidden(0));
    QCOMPARE(tableOf(page)->rowHeight(0), 25);
    QVERIFY(child<QPushButton>(&page, "btEditShift")->isEnabled());
}

void ShiftListTest::columnWidthsFollowThePageSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("titlePoints");
    QTest::addColumn<int>("extra");
    // The title grows to 40 points only when the size is above both 1200 wide and 750 high. The
    // other three rows at or above 1200 x 750 fail one of the two bounds. The extra width depends
    // on width alone: 1280 x 800 and 1280 x 750 both add 112.
    QTest::newRow("1280 x 800") << QSize(1280, 800) << 40 << 112;
    QTest::newRow("1201 x 751") << QSize(1201, 751) << 40 << 101;
    QTest::newRow("1200 x 800") << QSize(1200, 800) << 20 << 101;
    QTest::newRow("1280 x 750") << QSize(1280, 750) << 20 << 112;
    QTest::newRow("800 wide") << QSize(800, 600) << 20 << 44;
    // One pixel under 800 wide, the columns fall back to their base widths.
    QTest::newRow("799 wide") << QSize(799, 600) << 20 << 0;
}

void ShiftListTest::columnWidthsFollowThePageSize()
{
    QFETCH(QSize, size);
    QFETCH(int, titlePoints);
    QFETCH(int, extra);
    storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(8, 0), QTime(18, 0)));
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    page.resize(size);
    page.show();
    // Waiting for exposure lets the page handle its resize, and the widths are checked only after
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // If the window system changed the size, the expected widths would not apply, so the size is
    // confirmed first.
    QCOMPARE(page.size(), size);
    QCOMPARE(child<QLabel>(&page, "lblShiftManagement")->font().pointSize(), titlePoints);
    QTableView *table = tableOf(page);
    // Each column adds the same extra to its base width. At 1280 x 800 the name column is 202,
    // each time column 187 and the break column 167.
    QCOMPARE(table->columnWidth(1), extra + 90);
    for (int column = 2; column <= 5; ++column)
        QCOMPARE(table->columnWidth(column), extra + 75);
    QCOMPARE(table->columnWidth(6), extra + 55);
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
}

void ShiftListTest::editNeedsExactlyOneRow()
{
    storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(13, 0), QTime(23, 0)));
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    ModalDialogDriver driver;

    // The first click has nothing selected and the second has two rows selected. Each is refused
    // with its own error.
    child<QPushButton>(&page, "btEditShift")->click();
    selectRows(tableOf(page), {"Early", "Late"}, 1);
    child<QPushButton>(&page, "btEditShift")->click();
    QCOMPARE(messagesOf(messages),
             (QStringList{ErrorHelper::getErrorMessage(VKR_SHIFT_EDIT_NONE_SELECTED) + "|error",
                          ErrorHelper::getErrorMessage(VKR_SHIFT_EDIT_MANY_SELECTED) + "|error"}));
    // Neither refusal opens the editor.
    QVERIFY(driver.seenTitles().isEmpty());
}

void ShiftListTest::doubleClickEditsThatRow()
{
    storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(13, 0), QTime(23, 0)));
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    selectRows(tableOf(page), {"Late"}, 1);

    ModalDialogDriver driver;
    // The callback runs while the modal editor is open. It checks that the selected row was
    // loaded, then renames it and confirms.
    driver.answer([](QWidget *shown) {
        QCOMPARE(child<QLineEdit>(shown, "txtName")->text(), QString("Late"));
        child<QLineEdit>(shown, "txtName")->setText("Late (renamed)");
        QTest::keyRelease(shown, Qt::Key_Shift);
        child<QPushButton>(shown, "btOk")->click();
    });
    // The slot is given an empty index, so the row it edits must come from the table's selection,
    // which is Late.
    QVERIFY(QMetaObject::invokeMethod(&page, "on_tblShift_doubleClicked", Q_ARG(QModelIndex, QModelIndex())));
    QCOMPARE(driver.seenTitles(), QStringList{"Edit Shift"});
    QCOMPARE(messagesOf(messages), QStringList{"Shift was updated successfully.|ok"});
    // After the update the page lists both the renamed shift and the untouched one.
    QCOMPARE(namesShown(page), (QStringList{"Early", "Late (renamed)"}));
}

// The user deletes Late's rule in the editor while another program changes
// it: OK writes nothing, and the page says why and shows the stored shift.
void ShiftListTest::editRefusedOverChangedRule()
{
    // Late is stored with one rounding rule from 13:00 to 13:30, rounded to 13:30.
    const Shift late = storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(12, 0), QTime(23, 0)),
                                  {makeRule(0, QTime(13, 0), QTime(13, 30), QTime(13, 30))});
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    selectRows(tableOf(page), {"Late"}, 1);

    MessageBoxRecorder questions;
    ModalDialogDriver driver;
    driver.answer([&](QWidget *shown) {
        child<QLineEdit>(shown, "txtName")->setText("Late (renamed)");
        QTest::keyRelease(shown, Qt::Key_Shift);
        // The editor's rule table shows times through shownTime, so the row is picked by its
        // display text.
        selectRows(child<QTableView>(shown, "tblIn"), {shownTime(QTime(13, 0))});
        child<QPushButton>(shown, "btDeleteInRule")->click();
        // While the editor is still open, the stored rule is changed behind it, before OK is
        // pressed.
        execSql("update RoundingRules set Rounded = FromTime where ShiftID = " + idText(late.ID));
        child<QPushButton>(shown, "btOk")->click();
    });
    child<QPushButton>(&page, "btEditShift")->click();

    QCOMPARE(driver.seenTitles(), QStringList{"Edit Shift"});
    // OK is refused with the row-changed error. The name stays Late and the rule count stays 1, so
    // neither the rename nor the rule deletion was written.
    QCOMPARE(messagesOf(messages), QStringList{ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED) + "|error"});
    QCOMPARE(namesShown(page), QStringList{"Late"});
    QCOMPARE(intOf("select count(*) from RoundingRules where ShiftID = " + idText(late.ID)), 1);
}

void ShiftListTest::addRefillsAndReportsSuccess()
{
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    ModalDialogDriver driver;
    driver.answer([](QWidget *shown) {
        child<QLineEdit>(shown, "txtName")->setText("Day");
        QTest::keyRelease(shown, Qt::Key_Shift);
        child<QPushButton>(shown, "btOk")->click();
    });
    child<QPushButton>(&page, "btAddShift")->click();
    QCOMPARE(driver.seenTitles(), QStringList{"Add Shift"});
    // A successful add gives an ok-coloured message and a refilled list, and the delete button
    // turns on for the new row.
    QCOMPARE(messagesOf(messages), QStringList{"Shift was added successfully.|ok"});
    QCOMPARE(namesShown(page), QStringList{"Day"});
    QVERIFY(child<QPushButton>(&page, "btDeleteShift")->isEnabled());
}

void ShiftListTest::deleteRefusesShiftsInUse_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("left");
    // Dated has a dated assignment and stays. Default and Free go, and because some succeeded the
    // summary is ok-coloured.
    QTest::newRow("some in use") << QStringList{"Dated", "Default", "Free"}
                                 << "Deleting 2 shift(s) succeeded. Failed to delete 1 shift(s) because they "
                                    "have been assigned.|ok"
                                 << QStringList{"Dated"};
    // With only Dated selected nothing can go, so the summary is an error and all three shifts
    // remain.
    QTest::newRow("all in use") << QStringList{"Dated"}
                                << "Failed to delete 1 shift(s) because they have been assigned.|error"
                                << QStringList{"Dated", "Default", "Free"};
}

// A dated assignment keeps a shift; default weekly rows do not, and they go
// with the shift together with its rules.
void ShiftListTest::deleteRefusesShiftsInUse()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, summary);
    QFETCH(QStringList, left);
    storeEmployee("E1");
    const std::vector<RoundingRule> rules = {makeRule(0, QTime(7, 0), QTime(8, 0), QTime(8, 0))};
    const Shift dated = storeShift(makeShift("Dated", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)), rules);
    const Shift byDefault =
        storeShift(makeShift("Default", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)), rules);
    storeShift(makeShift("Free", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)), rules);
    // Dated gets a dated assignment and Default gets a default row for E1.
    ShiftManager::assignShifts({assignmentOf(dated, "E1"), assignmentOf(byDefault, "E1", 0)});

    QWidget mainWindow;
    // The second argument is the window that the page should disable while it asks.
    ShiftList page(nullptr, &mainWindow, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    // The script only restores the boxes at the end; this answer replaces it.
    QuestionScript restoresTheBoxes;
    QList<bool> enabledWhileAsked;
    // Records whether the main window is enabled at each question, and answers Yes only to the
    // "Delete Shift" question.
    setMessageBoxAnswerFunction([&](const MessageBoxRequest &request) {
        enabledWhileAsked << mainWindow.isEnabled();
        return request.title == "Delete Shift";
    });
    selectRows(tableOf(page), selected, 1);
    child<QPushButton>(&page, "btDeleteShift")->click();

    // Exactly one question is expected, asked while the main window is disabled; afterwards the
    // window is enabled again.
    QCOMPARE(enabledWhileAsked, QList<bool>{false});
    QVERIFY(mainWindow.isEnabled());
    // A waiting message is emitted before the summary.
    QCOMPARE(messagesOf(messages), (QStringList{"Waiting for deleting.........|ok", summary}));
    QCOMPARE(namesShown(page), left);
    QCOMPARE(intOf("select count(*) from Shifts"), int(left.size()));
    // Nothing is left of the deleted shifts; the dated row stays.
    QCOMPARE(intOf("select count(*) from RoundingRules where ShiftID not in (select ID from Shifts)"), 0);
    // Assignment rows of deleted shifts are removed with them.
    QCOMPARE(intOf("select count(*) from EmployeeShift where ShiftID not in (select ID from Shifts)"), 0);
    // Exactly one enabled assignment row remains after either data row.
    QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 1"), 1);
}

// Another program is assigning the shift when Delete runs: its write is under
// way, not yet committed. The check waits for it and refuses; no assignment
// is left naming a deleted shift.
void ShiftListTest::deleteWaitsForAnAssignmentBeingMade()
{
    storeEmployee("E1");
    const std::vector<RoundingRule> rules = {makeRule(0, QTime(7, 0), QTime(8, 0), QTime(8, 0))};
    const Shift free = storeShift(makeShift("Free", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)), rules);
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    selectRows(tableOf(page), {"Free"}, 1);

    // Fulfilled once the insert has run inside an open immediate transaction, so Delete starts
    // while the other connection holds the write lock.
    std::promise<void> writing;
    std::thread other([&] {
        OtherProgram program(m_db->path());
        program.exec("begin immediate");
        program.exec("insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, DayOfWeek, Enabled, "
                     "IsDefault, ShiftName) values('E1', " + std::to_string(free.ID)
                     + ", '2025-06-02 00:00:00', '2025-06-02 23:59:59', 1, 1, 0, 'Free')");
        writing.set_value();
        // Well within the time a write waits for another program's lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        program.exec("commit");
    });
    // Blocks the test until the other thread's insert has run inside its open transaction.
    writing.get_future().wait();
    // Answers Yes to the single delete question.
    QuestionScript questions({true});
    child<QPushButton>(&page, "btDeleteShift")->click();
    // Joined after the click, so the thread's commit has finished before the results are read.
    other.join();

    // Only the last message is checked, because the waiting message comes first.
    QCOMPARE(messagesOf(messages).last(),
             QString("Failed to delete 1 shift(s) because they have been assigned.|error"));
    QCOMPARE(namesShown(page), QStringList{"Free"});
    QCOMPARE(intOf("select count(*) from EmployeeShift where ShiftID not in (select ID from Shifts)"), 0);
    QCOMPARE(intOf("select count(*) from RoundingRules where ShiftID = " + std::to_string(free.ID)), 1);
}

// The database fails on the third of three selected shifts, after one went
// and one was refused: the status tells all three outcomes as an error, and
// the page lists the shifts as stored.
void ShiftListTest::deleteFailingPartwayShowsTheStoredShifts()
{
    storeEmployee("E1");
    storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    const Shift dated = storeShift(makeShift("Dated", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));
    ShiftManager::assignShifts({assignmentOf(dated, "E1")});
    // The trigger aborts any delete of Night, so the third shift fails at the database after Early
    // went and Dated was refused.
    execSql("CREATE TRIGGER refuse_night BEFORE DELETE ON Shifts WHEN old.Name = 'Night' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    QWidget mainWindow;
    ShiftList page(nullptr, &mainWindow, nullptr, nullptr);
    page.resize(900, 600);
    page.show();
    page.activateWindow();
    // The page is shown and active so that real mouse clicks reach the table viewport.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    QuestionScript questions({true});
    QTableView *table = tableOf(page);
    clickShift(table, "Early");
    // Ctrl-clicks add to the selection, so the page ends up with three selected rows, as a user
    // would select them.
    clickShift(table, "Dated", Qt::ControlModifier);
    clickShift(table, "Night", Qt::ControlModifier);
    QVERIFY(table->hasFocus());
    // A real mouse click, rather than click(), as the user presses the button.
    QTest::mouseClick(child<QPushButton>(&page, "btDeleteShift"), Qt::LeftButton);

    QCOMPARE(questions.titles(), QStringList{"Delete Shift"});
    // The summary joins the success count, the refusal and the database error text. The failure
    // colours it as an error.
    QCOMPARE(messagesOf(messages),
             (QStringList{"Waiting for deleting.........|ok",
                          "Deleting 1 shift(s) succeeded. Failed to delete 1 shift(s) because they have been "
                          "assigned. " + ErrorHelper::getErrorMessage(VKR_DB_FAILED) + "|error"}));
    // Only Early was deleted, so two of the three shifts remain.
    QCOMPARE(intOf("select count(*) from Shifts"), 2);
    QCOMPARE(namesShown(page), (QStringList{"Dated", "Night"}));
    QVERIFY(mainWindow.isEnabled());
}

void ShiftListTest::deleteKeepsAShiftAnotherProgramChanged_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("left");
    // %1 is Late's ID.
    const QString rename = "update Shifts set Name = 'Night B' where ID = %1";
    // Moves both Start and End six hours later.
    const QString hours = "update Shifts set Start = datetime(Start, '+6 hours'), \"End\" = datetime(\"End\", "
                          "'+6 hours') where ID = %1";
    const QString rule = "insert into RoundingRules(FromTime, ToTime, Rounded, ShiftType, ShiftID) values("
                         "'2025-06-02 21:30:00', '2025-06-02 22:00:00', '2025-06-02 22:00:00', 1, %1)";
    // Inserts a default row with Enabled 0 for E1.
    const QString defaultRow = "insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, DayOfWeek, "
                               "Enabled, IsDefault, ShiftName) values('E1', %1, '2025-06-02 00:00:00', "
                               "'2025-06-30 00:00:00', 1, 0, 0, 'Late')";
    const QString changed = ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED) + "|error";
    QTest::newRow("renamed") << QStringList{rename} << QStringList{"Late"} << changed
                             << QStringList{"Early", "Night B"};
    QTest::newRow("other hours") << QStringList{hours} << QStringList{"Late"} << changed
                                 << QStringList{"Early", "Late"};
    QTest::newRow("a rule added") << QStringList{rule} << QStringList{"Late"} << changed
                                  << QStringList{"Early", "Late"};
    QTest::newRow("a default row added") << QStringList{defaultRow} << QStringList{"Late"} << changed
                                         << QStringList{"Early", "Late"};
    // All four changes applied together still keep Late, which now shows under its new name.
    QTest::newRow("all four") << QStringList{rename, hours, rule, defaultRow} << QStringList{"Late"} << changed
                              << QStringList{"Early", "Night B"};
    // Early goes and the renamed Late stays. The summary is an error that tells both outcomes.
    QTest::newRow("one of two changed")
        << QStringList{rename} << QStringList{"Early", "Late"}
        << "Deleting 1 shift(s) succeeded. 1 were not deleted because another program changed them meanwhile; "
           "the page now shows them as they are stored.|error"
        << QStringList{"Night B"};
    // With no change Late goes. The summary keeps its trailing space and is ok-coloured.
    QTest::newRow("unchanged") << QStringList{} << QStringList{"Late"} << "Deleting 1 shift(s) succeeded. |ok"
                               << QStringList{"Early"};
}

// The page lists Late with its rule and E1's Tuesday default row; another
// program changes it before Delete. Only a shift still as listed goes, with
// its rules and default rows; a changed one stays whole, the status says so
// as the other pages do, and the page shows the shifts as stored.
void ShiftListTest::deleteKeepsAShiftAnotherProgramChanged()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, selected);
    QFETCH(QString, summary);
    QFETCH(QStringList, left);
    storeEmployee("E1");
    storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    const Shift late = storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(13, 0), QTime(23, 0)),
                                  {makeRule(0, QTime(13, 30), QTime(14, 0), QTime(14, 0))});
    ShiftManager::assignShifts({shiftRowOf(late, "E1", 2, QDate(2025, 6, 3), QDate(2025, 6, 30), 0)});

    QWidget mainWindow;
    ShiftList page(nullptr, &mainWindow, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    selectRows(tableOf(page), selected, 1);
    {
        // The other connection is scoped so it is closed before Delete runs. arg fills %1 with
        // Late's ID.
        OtherProgram other(m_db->path());
        for (const QString &change : changes)
            other.exec(change.arg(late.ID).toStdString());
    }
    const std::string ofLate = " where ShiftID = " + idText(late.ID);
    // Counted after the changes, so in "a rule added" a kept Late must still have both of its
    // rules.
    const int rulesBefore = intOf("select count(*) from RoundingRules" + ofLate);
    const int defaultRowsBefore = intOf("select count(*) from EmployeeShift" + ofLate);
    QuestionScript questions({true});
    child<QPushButton>(&page, "btDeleteShift")->click();

    QCOMPARE(questions.titles(), QStringList{"Delete Shift"});
    QCOMPARE(messagesOf(messages), (QStringList{"Waiting for deleting.........|ok", summary}));
    QCOMPARE(namesShown(page), left);
    QVERIFY(mainWindow.isEnabled());
    const bool lateKept = intOf("select count(*) from Shifts where ID = " + idText(late.ID)) == 1;
    // Each non-empty change list keeps Late. Only the unchanged row deletes it.
    QCOMPARE(lateKept, !changes.isEmpty());
    // A kept shift keeps every rule and assignment row; a deleted one leaves none of them.
    QCOMPARE(intOf("select count(*) from RoundingRules" + ofLate), lateKept ? rulesBefore : 0);
    QCOMPARE(intOf("select count(*) from EmployeeShift" + ofLate), lateKept ? defaultRowsBefore : 0);
}

void ShiftListTest::deleteKeyAsksAndNoChangesNothing()
{
    storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(8, 0), QTime(18, 0)));
    QWidget mainWindow;
    ShiftList page(nullptr, &mainWindow, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    // Answers No to the question.
    QuestionScript questions({false});
    selectRows(tableOf(page), {"Day"}, 1);
    // The Delete key on the page asks the same question as the delete button.
    QTest::keyClick(&page, Qt::Key_Delete);
    QCOMPARE(questions.titles(), QStringList{"Delete Shift"});
    QCOMPARE(questions.requests()[0].text, QString("Do you really want to delete shift(s)?"));
    // The question defaults to No.
    QCOMPARE(questions.requests()[0].defaultButton, QMessageBox::No);
    // Answering No emits no message and leaves the window enabled and the shift stored.
    QVERIFY(messages.isEmpty());
    QVERIFY(mainWindow.isEnabled());
    QCOMPARE(intOf("select count(*) from Shifts"), 1);
    QCOMPARE(namesShown(page), QStringList{"Day"});
}

// A failed rule load keeps the editor closed without a word; a failed
// refill is reported and leaves nothing to edit or delete.
void ShiftListTest::databaseFailures()
{
    storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(8, 0), QTime(18, 0)));
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy messages(&page, &ShiftList::errorMessage);
    selectRows(tableOf(page), {"Day"}, 1);
    // With the rule table gone, loading the selected shift's rules fails. The editor is expected
    // to stay closed and no message to be emitted.
    execSql("drop table RoundingRules");
    ModalDialogDriver driver;
    child<QPushButton>(&page, "btEditShift")->click();
    QVERIFY(driver.seenTitles().isEmpty());
    QVERIFY(messages.isEmpty());

    execSql("drop table Shifts");
    // With Shifts gone the refill fails. The error is reported and the row buttons are disabled as
    // for an empty table; Add stays enabled.
    page.updateShiftList();
    QCOMPARE(messagesOf(messages), QStringList{ErrorHelper::getErrorMessage(VKR_DB_FAILED) + "|error"});
    QVERIFY(!child<QPushButton>(&page, "btEditShift")->isEnabled());
    QVERIFY(!child<QPushButton>(&page, "btDeleteShift")->isEnabled());
    QVERIFY(child<QPushButton>(&page, "btAddShift")->isEnabled());
}

// QTEST_MAIN generates main for the test class. The moc include is needed because a Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(ShiftListTest)
#include "tst_shiftlist.moc"
