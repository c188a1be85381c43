/*
 * Tests the employees page, EmployeeList, through an EmployeePage fixture backed by a real
 * database file. page.page is the list widget, model() and table() are its model and view, and
 * statusMap is the in/out map it reads. Each test function gets its own TestDatabase and
 * FakeCapturePanels, and most start from addCompany. Results are observed through spies on
 * errorMessage (a text plus an error flag), deletedEmployee, editedEmployee and addedEmployee,
 * through MessageBoxRecorder and ModalDialogDriver for dialogs, and through direct SQL. Several
 * tests use execSql to change rows behind the page, checking that delete, the Active toggle and
 * edit act only on rows still as the page showed them.
 */
#include <QTest>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include "core/errorhelper.h"
#include "core/metatypes.h"
#include "core/resultcode.h"
#include "employeelistfixture.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "testdatabase.h"

namespace {

// Status texts as the main window would get them.
QStringList texts(const QSignalSpy &spy)
{
    // Turns each recorded call into its first argument, adding " [error]" when the second
    // argument, the error flag, is true. A whole message sequence can then be compared as one
    // list.
    QStringList out;
    for (const QList<QVariant> &call : spy)
        out << call.at(0).toString() + (call.at(1).toBool() ? " [error]" : "");
    return out;
}

// deletedEmployee carries all the deleted IDs as one QStringList argument; this reads it from the
// given call.
QStringList idsOf(const QSignalSpy &spy, int call = 0)
{
    return spy.at(call).at(0).toStringList();
}

// Reads the single employee ID carried by addedEmployee or editedEmployee from the given call.
std::string idOf(const QSignalSpy &spy, int call = 0)
{
    return spy.at(call).at(0).value<std::string>();
}

} // namespace

// The employees page against a real database file: its table, the
// selection rules, add, edit, delete, the Active toggle, the two views,
// the shift button and the layout rule.
class EmployeeListTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableCells();
    void statusLookupLeavesMapAlone();
    void noEmployees();
    void editTwoRows();
    void deleteRun_data();
    void deleteRun();
    void deleteDeclined();
    void deleteFailsMidway();
    void deleteKey();
    void deleteOverAnotherProgramsWrite_data();
    void deleteOverAnotherProgramsWrite();
    void activeToggle();
    void activeToggleOverAnotherProgramsWrite_data();
    void activeToggleOverAnotherProgramsWrite();
    void views_data();
    void views();
    void viewOpensDialog();
    void usingShiftButton();
    void sortSurvivesRefill();
    void addThroughEditor();
    void editThroughEditor();
    void editRefusedOverReplacedEmployee();
    void layout_data();
    void layout();

private:
    // Sales with E1 (IN), E2 without department, E3 in a department that
    // does not exist, E4 disabled.
    void addCompany();

    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
    // This is the department ID returned by insertDepartment, reused as the DeptID of E1 and E4.
    int m_sales = 0;
};

void EmployeeListTest::initTestCase()
{
    prepareEditorTests();
    qRegisterMetaType<QStringList>("QStringList");
}

void EmployeeListTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels(bothIrises());
}

void EmployeeListTest::cleanup()
{
    delete m_panels;
    delete m_db;
    // Restores the setting that usingShiftButton turns off. It runs here so a test that fails
    // midway still leaves the setting on for the next one.
    setUsingShift(true);
}

void EmployeeListTest::addCompany()
{
    // In the calls below, the third argument is the DeptID: 0 shows as "Others" and 99 matches no
    // department. The fourth argument, given only for E4, disables that employee.
    m_sales = insertDepartment("Sales");
    insertEmployee("E1", "Ann", m_sales);
    // This event puts E1 "In"; employees without an event show "Out".
    insertEvent("E1", 0);
    insertEmployee("E2", "Bo", 0);
    insertEmployee("E3", "Cy", 99);
    insertEmployee("E4", "Di", m_sales, 0);
}

void EmployeeListTest::tableCells()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    QStandardItemModel *model = page.model();
    // The model has seven columns, with Active last; the layout test sizes only the first six.
    QCOMPARE(model->columnCount(), 7);
    QStringList headers;
    for (int column = 0; column < 7; ++column)
        headers << model->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, QStringList({"ID", "Full Name", "Birth Date", "Start Date", "Status", "Department", "Active"}));
    QCOMPARE(page.shownIds(), QStringList({"E1", "E2", "E3", "E4"}));

    QCOMPARE(page.cell("E1", 1), QString("Ann Ek"));
    QCOMPARE(page.cell("E1", 2), QString("05/05/1980"));
    QCOMPARE(page.cell("E1", 3), QString("03/02/2020"));
    QCOMPARE(page.cell("E1", 4), QString("In"));
    QCOMPARE(page.cell("E2", 4), QString("Out"));
    QCOMPARE(page.cell("E1", 5), QString("Sales"));
    QCOMPARE(page.cell("E2", 5), QString("Others"));
    // A DeptID with no matching department shows an empty cell, not "Others".
    QCOMPARE(page.cell("E3", 5), QString());
    QCOMPARE(model->item(page.rowOf("E1"), 6)->checkState(), Qt::Checked);
    QCOMPARE(model->item(page.rowOf("E4"), 6)->checkState(), Qt::Unchecked);
    // The Active box stays checkable for a disabled employee, so it can be switched back on from
    // the table.
    QVERIFY(model->item(page.rowOf("E4"), 6)->isCheckable());

    // Column 0 holds the whole Employee under Qt::UserRole. Its DeptID stays 99 even though no
    // such department exists.
    const Employee held = model->item(page.rowOf("E3"), 0)->data(Qt::UserRole).value<Employee>();
    QCOMPARE(held.EmployeeID, std::string("E3"));
    QCOMPARE(held.DeptID, 99);

    QTableView *view = page.table();
    QCOMPARE(view->rowHeight(0), 25);
    QVERIFY(view->isSortingEnabled());
    QVERIFY(view->verticalHeader()->isHidden());
    QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // NoEditTriggers keeps the cells read-only, so the Active check box is the only thing a click
    // can change.
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// An employee the map does not know yet is asked of the data layer, and
// the map gains no entry.
void EmployeeListTest::statusLookupLeavesMapAlone()
{
    addCompany();
    EmployeePage page;
    // The map is preset with E2 only, so E1 and E3 have to be looked up in the data layer.
    page.statusMap = {{"E2", 1}};
    page.page->updateEmployeeList();
    QCOMPARE(page.cell("E1", 4), QString("In"));
    QCOMPARE(page.cell("E3", 4), QString("Out"));
    // The lookups filled the cells but added nothing to the map.
    QCOMPARE(page.statusMap, (std::map<std::string, int>{{"E2", 1}}));

    // In the map, 0 shows as "In" and 1 as "Out"; updateStatusCell takes E2's value from the map.
    page.statusMap["E2"] = 0;
    page.page->updateStatusCell("E2");
    QCOMPARE(page.cell("E2", 4), QString("In"));
    QCOMPARE(page.statusMap.size(), size_t(1));
}

void EmployeeListTest::noEmployees()
{
    EmployeePage page;
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    page.showFrame();
    QCOMPARE(page.model()->rowCount(), 0);
    QCOMPARE(page.model()->columnCount(), 7);
    page.button("btEditEmp")->click();
    page.button("btDeleteEmp")->click();
    // Even an empty table keeps its seven columns. Each button reports its own missing selection,
    // in click order, flagged as an error.
    QCOMPARE(texts(messages), QStringList({"Please select one employee to edit! [error]",
                                           "Please select one employee to delete! [error]"}));
}

void EmployeeListTest::editTwoRows()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    page.selectIds({"E1", "E2"});
    ModalDialogDriver driver;
    page.button("btEditEmp")->click();
    QCOMPARE(texts(messages), QStringList({"You can only edit one employee at a time. [error]"}));
    // The page refuses two rows before any dialog opens, so the driver sees no dialog title.
    QVERIFY(driver.seenTitles().isEmpty());
}

void EmployeeListTest::deleteRun_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("question");
    QTest::newRow("one") << QStringList{"E2"} << "Do you really want to delete employee?";
    QTest::newRow("two") << QStringList{"E1", "E3"} << "Do you really want to delete employees?";
}

void EmployeeListTest::deleteRun()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, question);
    addCompany();
    EmployeePage page;
    page.showFrame();
    // After showFrame the map has one entry per employee, so it should shrink by exactly the
    // number deleted.
    QCOMPARE(page.statusMap.size(), size_t(4));
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy deleted(page.page.get(), &EmployeeList::deletedEmployee);
    page.selectIds(ids);
    // The recorder's default answer lets the delete go ahead; deleteDeclined sets it to No
    // instead.
    MessageBoxRecorder boxes;
    page.page->deleteSelectedEmployees();

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().title, QString("Delete Employee"));
    QCOMPARE(boxes.requests().first().text, question);
    // No is the default button, so just pressing Enter on the question keeps the employees.
    QCOMPARE(boxes.requests().first().defaultButton, QMessageBox::No);
    // A waiting text comes first, then the success text. For two IDs that is "Deleting 2
    // employee(s) succeeded. ", trailing space included.
    QCOMPARE(texts(messages), QStringList({"Waiting for deleting.........",
                                           QString("Deleting %1 employee(s) succeeded. ").arg(ids.size())}));
    QCOMPARE(deleted.count(), 1);
    // One signal carries every deleted ID, not one signal per employee.
    QCOMPARE(idsOf(deleted), ids);
    for (const QString &id : ids) {
        QCOMPARE(page.rowOf(id), -1);
        QCOMPARE(page.statusMap.count(id.toStdString()), size_t(0));
        // Each deleted ID leaves the table, the map and the database together.
        QCOMPARE(rowCount("Employees", "EmployeeID = '" + id.toStdString() + "'"), 0);
    }
    QCOMPARE(page.model()->rowCount(), 4 - int(ids.size()));
    QCOMPARE(page.statusMap.size(), size_t(4 - ids.size()));
}

void EmployeeListTest::deleteDeclined()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy deleted(page.page.get(), &EmployeeList::deletedEmployee);
    page.selectIds({"E1"});
    MessageBoxRecorder boxes;
    boxes.answerQuestions(false);
    page.button("btDeleteEmp")->click();
    QCOMPARE(boxes.requests().size(), 1);
    // After No, nothing is reported and nothing is removed anywhere.
    QVERIFY(messages.isEmpty());
    QVERIFY(deleted.isEmpty());
    QCOMPARE(rowCount("Employees"), 4);
    QCOMPARE(page.statusMap.size(), size_t(4));
}

// The run stops at E2; E1 is gone already, so the table, the stations and
// the message must tell of it.
void EmployeeListTest::deleteFailsMidway()
{
    addCompany();
    // This SQL trigger makes deleting E2 abort inside the database, so only that delete fails.
    execSql("create trigger keepE2 before delete on Employees when old.EmployeeID = 'E2' "
            "begin select raise(abort, 'kept'); end");
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy deleted(page.page.get(), &EmployeeList::deletedEmployee);
    page.selectIds({"E1", "E2", "E3"});
    MessageBoxRecorder boxes;
    page.page->deleteSelectedEmployees();

    QCOMPARE(deleted.count(), 1);
    // The run stops at the failing E2. E1 before it is gone, and E3 after it is never tried, so E3
    // keeps its row and map entry.
    QCOMPARE(idsOf(deleted), QStringList({"E1"}));
    QCOMPARE(page.shownIds(), QStringList({"E2", "E3", "E4"}));
    QCOMPARE(page.statusMap.count("E1"), size_t(0));
    QCOMPARE(page.statusMap.count("E3"), size_t(1));
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.last().at(0).toString(),
             QString("Deleting 1 employee(s) succeeded. The rest were not deleted: Failed to remove database."));
    // The second and final message combines the success count with the failure text and carries
    // the error flag.
    QVERIFY(messages.last().at(1).toBool());
}

void EmployeeListTest::deleteKey()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    page.selectIds({"E4"});
    MessageBoxRecorder boxes;
    // The page acts on the key release of Delete and still asks its question first.
    QTest::keyRelease(page.page.get(), Qt::Key_Delete);
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(page.rowOf("E4"), -1);
}

void EmployeeListTest::deleteOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QString>("stored"); // E1 and E3 as "First" or "-"
    QTest::addColumn<QString>("message");

    // This is the text for a row another program changed, flagged as an error.
    const QString changed = ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED) + " [error]";
    const QString oneOfTwo = "Deleting 1 employee(s) succeeded. 1 were not deleted because another program changed "
                             "them meanwhile; the page now shows them as they are stored. [error]";
    const QString done = "Deleting 1 employee(s) succeeded. ";

    const QStringList replaceE3{"delete from Employees where EmployeeID = 'E3'",
                                "insert into Employees (EmployeeID, FirstName, LastName, Birthday, StartedDay, "
                                "IsActive, DeptID, UsePassw, IsWorking) values ('E3', 'Bea', 'Berg', "
                                "'1990-01-01 00:00:00', '2020-01-01 00:00:00', 1, 0, 0, 0)"};
    // E3 is deleted and inserted again as a different person. The page refuses to delete the row
    // it no longer shows, so both people remain.
    QTest::newRow("another person stored under the shown ID")
        << QStringList{"E3"} << replaceE3 << QStringList() << "Ann E1, Bea E3" << changed;
    QTest::newRow("the one before it is gone and told")
        << QStringList{"E1", "E3"} << replaceE3 << QStringList{"E1"} << "Bea E3" << oneOfTwo;
    // With E3 selected first, the run still goes on and deletes E1. A changed row is skipped,
    // while a database failure, as in deleteFailsMidway, stops the run.
    QTest::newRow("the run goes on past it")
        << QStringList{"E3", "E1"} << replaceE3 << QStringList{"E1"} << "Bea E3" << oneOfTwo;
    // A row already deleted by the other program counts as changed: nothing is deleted and the
    // changed message is shown.
    QTest::newRow("deleted meanwhile") << QStringList{"E3"}
                                       << QStringList{"delete from Employees where EmployeeID = 'E3'"}
                                       << QStringList() << "Ann E1" << changed;
    // A rename alone leaves the same person, so E3 is deleted as usual.
    QTest::newRow("another field written meanwhile is the same person")
        << QStringList{"E3"} << QStringList{"update Employees set FirstName = 'Cyd' where EmployeeID = 'E3'"}
        << QStringList{"E3"} << "Ann E1" << done;
}

// The page shows E1 and E3; another program writes before Delete is
// pressed. Only the rows the page showed are deleted; a row that is no longer
// one of them is left, the others go, and the message tells both.
void EmployeeListTest::deleteOverAnotherProgramsWrite()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, meanwhile);
    QFETCH(QStringList, deleted);
    QFETCH(QString, stored);
    QFETCH(QString, message);

    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy deletedSignal(page.page.get(), &EmployeeList::deletedEmployee);
    page.selectIds(ids);
    // These writes go to the database directly, after the selection and before Delete, so the page
    // still shows the old rows.
    for (const QString &statement : meanwhile)
        execSql(statement.toStdString());
    MessageBoxRecorder boxes;
    QTest::keyRelease(page.page.get(), Qt::Key_Delete);

    QCOMPARE(boxes.requests().size(), 1);
    // Lists the stored E1 and E3 rows as "FirstName EmployeeID", joined with ", ", to compare with
    // the expected column.
    QCOMPARE(QString::fromStdString(textOf("select group_concat(FirstName || ' ' || EmployeeID, ', ') from "
                                           "(select * from Employees where EmployeeID in ('E1', 'E3') order by 2)")),
             stored);
    QCOMPARE(deletedSignal.size(), deleted.isEmpty() ? 0 : 1);
    QCOMPARE(deletedSignal.isEmpty() ? QStringList() : idsOf(deletedSignal), deleted);
    QCOMPARE(texts(messages).last(), message);
    // The page keeps a row exactly when the database still has one, so a refused row is shown as
    // it is stored.
    for (const QString &id : ids)
        QCOMPARE(page.rowOf(id) >= 0, rowCount("Employees", "EmployeeID = '" + id.toStdString() + "'") > 0);
}

// Disabling a checked-in employee writes IsActive 0 and nothing else (the
// stored IsWorking stays as it was); no OUT is created and the status stays
// In.
void EmployeeListTest::activeToggle()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy edited(page.page.get(), &EmployeeList::editedEmployee);
    const int events = rowCount("Events");
    // The stored IsWorking is read first, so the check can prove that the toggle did not touch it.
    const int working = intOf("select IsWorking from Employees where EmployeeID = 'E1'");

    QStandardItemModel *shown = page.model();
    shown->item(page.rowOf("E1"), 6)->setCheckState(Qt::Unchecked);
    // Setting the check state on the model alone triggers the toggle, and editedEmployee fires at
    // once with E1.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(idOf(edited), std::string("E1"));
    QCOMPARE(intOf("select IsActive from Employees where EmployeeID = 'E1'"), 0);
    QCOMPARE(intOf("select IsWorking from Employees where EmployeeID = 'E1'"), working);
    QCOMPARE(rowCount("Events"), events);
    // The table is refilled once the model's own signal is over.
    QTRY_VERIFY(page.model() != shown);
    // The refilled table shows the written flag and leaves the status "In", because no OUT event
    // was added.
    QCOMPARE(page.model()->item(page.rowOf("E1"), 6)->checkState(), Qt::Unchecked);
    QCOMPARE(page.cell("E1", 4), QString("In"));

    shown = page.model();
    // Checking the box again runs the same path in reverse and writes IsActive 1.
    shown->item(page.rowOf("E1"), 6)->setCheckState(Qt::Checked);
    QCOMPARE(edited.count(), 2);
    QCOMPARE(intOf("select IsActive from Employees where EmployeeID = 'E1'"), 1);
    QTRY_VERIFY(page.model() != shown);

    // A change of another cell is no toggle.
    page.model()->item(page.rowOf("E2"), 4)->setText("In");
    // The edited count stays at 2, so only column 6 starts a toggle.
    QCOMPARE(edited.count(), 2);
}

void EmployeeListTest::activeToggleOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");

    // Only FirstName and Email changed, so the toggle writes the flag over the row as it is now.
    // The result keeps Anna and her email with IsActive 0.
    QTest::newRow("another field")
        << QStringList{"update Employees set FirstName = 'Anna', Email = 'anna@example.com' where EmployeeID = 'E1'"}
        << false << "Anna/anna@example.com/0";
    // A deleted and re-added E1 is another person, so nothing is written and Bea stays active.
    QTest::newRow("deleted and added again")
        << QStringList{"delete from Employees where EmployeeID = 'E1'",
                       "insert into Employees (EmployeeID, FirstName, LastName, Birthday, StartedDay, IsActive, "
                       "DeptID, UsePassw, IsWorking) values ('E1', 'Bea', 'Berg', '1990-01-01 00:00:00', "
                       "'2020-01-01 00:00:00', 1, 0, 0, 0)"}
        << true << "Bea/-/1";
    // Another program already wrote IsActive itself, so the toggle is refused even though the
    // stored flag already matches the unticked box.
    QTest::newRow("the flag itself")
        << QStringList{"update Employees set IsActive = 0, Email = 'off@example.com' where EmployeeID = 'E1'"}
        << true << "Ann/off@example.com/0";
}

// Unticking E1 after another program wrote the row: the flag alone is
// written over the row as it is now, or nothing when the row is no longer
// the one shown; the page then shows the stored row.
void EmployeeListTest::activeToggleOverAnotherProgramsWrite()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(bool, refused);
    QFETCH(QString, stored);

    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy edited(page.page.get(), &EmployeeList::editedEmployee);
    for (const QString &statement : meanwhile)
        execSql(statement.toStdString());

    QStandardItemModel *shown = page.model();
    QTableView *table = page.table();
    const QModelIndex active = shown->index(page.rowOf("E1"), 6);
    table->scrollTo(active);
    const QRect box = table->visualRect(active);
    // This is a real mouse click 6 pixels inside the cell's left edge, where the check indicator
    // sits, so the view itself changes the check state.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 6, box.center().y()));
    // The box reads unticked in every row, refused or not; what was written is checked in the
    // database next.
    QCOMPARE(shown->item(active.row(), 6)->checkState(), Qt::Unchecked);

    QCOMPARE(QString::fromStdString(textOf("select FirstName || '/' || ifnull(Email, '-') || '/' || IsActive "
                                           "from Employees where EmployeeID = 'E1'")),
             stored);
    QCOMPARE(edited.count(), refused ? 0 : 1);
    QCOMPARE(texts(messages),
             refused ? QStringList({ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED) + " [error]"}) : QStringList());
    // In both cases the page builds a new model, and the name shown is the stored one.
    QTRY_VERIFY(page.model() != shown);
    QCOMPARE(page.cell("E1", 1), QString::fromStdString(textOf("select FirstName || ' ' || LastName from "
                                                               "Employees where EmployeeID = 'E1'")));
}

void EmployeeListTest::views_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("message");
    // Each of the two view buttons gets the same three refusals, giving six rows named after the
    // button.
    for (const char *button : {"btViewAssignment", "btViewExceptionAssignment"}) {
        const QString name(button);
        QTest::newRow(qPrintable(name + ", none selected"))
            << name << QStringList{} << "Please select one employee to view assignment!";
        QTest::newRow(qPrintable(name + ", two selected"))
            << name << QStringList{"E1", "E2"} << "You can only view assignment for one employee at a time.";
        QTest::newRow(qPrintable(name + ", disabled")) << name << QStringList{"E4"} << "Employee was disabled.";
    }
}

void EmployeeListTest::views()
{
    QFETCH(QString, button);
    QFETCH(QStringList, ids);
    QFETCH(QString, message);
    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    page.selectIds(ids);
    ModalDialogDriver driver;
    page.button(qPrintable(button))->click();
    QCOMPARE(texts(messages), QStringList({message + " [error]"}));
    // Each refusal comes as one error message, before any dialog opens.
    QVERIFY(driver.seenTitles().isEmpty());
}

void EmployeeListTest::viewOpensDialog()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    page.selectIds({"E1"});
    ModalDialogDriver driver;
    // The driver answers modal dialogs in the order they open. There is one answer for each
    // button, and each rejects its dialog.
    driver.answer([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    driver.answer([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    page.button("btViewAssignment")->click();
    page.button("btViewExceptionAssignment")->click();
    QCOMPARE(driver.seenTitles(), QStringList({"View Assignment Shift", "View Assignment Exception"}));
    QVERIFY(driver.allAnswered());
}

void EmployeeListTest::usingShiftButton()
{
    EmployeePage page;
    setUsingShift(false);
    // After each change of the setting, applyUsingShiftSetting is called so the page reapplies it.
    page.page->applyUsingShiftSetting();
    QVERIFY(page.button("btViewAssignment")->isHidden());
    // Only the shift assignment button depends on the setting; the exception button stays shown.
    QVERIFY(!page.button("btViewExceptionAssignment")->isHidden());
    setUsingShift(true);
    page.page->applyUsingShiftSetting();
    QVERIFY(!page.button("btViewAssignment")->isHidden());
}

void EmployeeListTest::sortSurvivesRefill()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    QCOMPARE(page.shownIds(), QStringList({"E1", "E2", "E3", "E4"}));
    page.table()->sortByColumn(1, Qt::DescendingOrder);
    // Sorting by Full Name descending orders Di, Cy, Bo, Ann.
    QCOMPARE(page.shownIds(), QStringList({"E4", "E3", "E2", "E1"}));
    insertEmployee("E5", "Cz", 0);
    page.showFrame();
    // The refill keeps the sort. "Cz Ek" falls between "Di Ek" and "Cy Ek", and the indicator
    // stays on column 1.
    QCOMPARE(page.shownIds(), QStringList({"E4", "E5", "E3", "E2", "E1"}));
    QCOMPARE(page.table()->horizontalHeader()->sortIndicatorSection(), 1);
}

void EmployeeListTest::addThroughEditor()
{
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy added(page.page.get(), &EmployeeList::addedEmployee);
    ModalDialogDriver driver;
    // addEve is the driver's answer for the add dialog; the checks below expect it to create E9.
    driver.answer(addEve);
    page.button("btAddEmp")->click();

    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seenTitles(), QStringList({"Add Employee"}));
    QCOMPARE(texts(messages), QStringList({"Employee was added successfully."}));
    QCOMPARE(added.count(), 1);
    QCOMPARE(idOf(added), std::string("E9"));
    // A newly added employee enters the map as 1, shown as "Out".
    QCOMPARE(page.statusMap.at("E9"), 1);
    QCOMPARE(page.cell("E9", 4), QString("Out"));
}

void EmployeeListTest::editThroughEditor()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy edited(page.page.get(), &EmployeeList::editedEmployee);
    page.selectIds({"E2"});
    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) {
        QCOMPARE(lineEdit(dialog, "txtId")->text(), QString("E2"));
        lineEdit(dialog, "txtFirst")->setText("Bob");
        pressOk(dialog);
    });
    // A double-click edits the selected row.
    emit page.table()->doubleClicked(page.model()->index(page.rowOf("E2"), 1));

    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seenTitles(), QStringList({"Edit Employee"}));
    QCOMPARE(texts(messages), QStringList({"Employee was updated successfully."}));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(idOf(edited), std::string("E2"));
    // The name column is rebuilt from the edited first name and the unchanged last name.
    QCOMPARE(page.cell("E2", 1), QString("Bob Ek"));

    // Nothing selected: a double-click does nothing.
    page.table()->clearSelection();
    // The double-click acts on the selection, not on the clicked index. With nothing selected no
    // dialog opens and no new message appears.
    emit page.table()->doubleClicked(page.model()->index(0, 1));
    QCOMPARE(messages.count(), 1);
}

// The editor finds E2 replaced (deleted and added again by another
// program) at its OK: it writes nothing, and the page says so, shows the
// stored row and tells the stations nothing.
void EmployeeListTest::editRefusedOverReplacedEmployee()
{
    addCompany();
    EmployeePage page;
    page.showFrame();
    QSignalSpy messages(page.page.get(), &EmployeeList::errorMessage);
    QSignalSpy edited(page.page.get(), &EmployeeList::editedEmployee);
    page.selectIds({"E2"});
    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) {
        lineEdit(dialog, "txtFirst")->setText("Bob");
        execSql("delete from Employees where EmployeeID = 'E2'");
        insertEmployee("E2", "Bea", 0);
        pressOk(dialog);
    });
    // The Edit button is clicked with the mouse here, where editThroughEditor used a double-click.
    QTest::mouseClick(page.page->findChild<QPushButton *>("btEditEmp"), Qt::LeftButton);

    QVERIFY(driver.allAnswered());
    QCOMPARE(texts(messages), QStringList({ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED) + " [error]"}));
    QCOMPARE(edited.count(), 0);
    QCOMPARE(textOf("select FirstName from Employees where EmployeeID = 'E2'"), std::string("Bea"));
    // The table shows the stored row, Bea, not the typed Bob.
    QCOMPARE(page.cell("E2", 1), QString("Bea Ek"));
}

void EmployeeListTest::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("titlePoints");
    QTest::addColumn<int>("extra");
    // The title grows to 40 points only when the width is over 1200 and the height is over 750:
    // 1201 x 751 gives 40, 1201 x 750 gives 20. The column extra steps from 0 at 799 wide to 38 at
    // 800, and is 88 at 1201 wide.
    QTest::newRow("small") << QSize(700, 500) << 20 << 0;
    QTest::newRow("799 wide") << QSize(799, 500) << 20 << 0;
    QTest::newRow("800 wide") << QSize(800, 500) << 20 << 38;
    QTest::newRow("1201 x 751") << QSize(1201, 751) << 40 << 88;
    QTest::newRow("1201 x 750") << QSize(1201, 750) << 20 << 88;
}

void EmployeeListTest::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, titlePoints);
    QFETCH(int, extra);
    addCompany();
    EmployeePage page;
    // The page is resized before showFrame, so the sizes are applied at that size.
    page.page->resize(size);
    page.showFrame();
    QCOMPARE(page.page->findChild<QLabel *>("lblEmployeeManagement")->font().pointSize(), titlePoints);
    // These are the base widths of the first six columns; every one gets the same extra. For
    // example, Full Name at 800 wide is 140 + 38 = 178.
    const int widths[] = {60, 140, 90, 100, 80, 90};
    for (int column = 0; column < 6; ++column)
        QCOMPARE(page.table()->columnWidth(column), widths[column] + extra);
}

QTEST_MAIN(EmployeeListTest)
#include "tst_employeelist.moc"
