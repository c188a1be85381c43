/*
 * Drives the departments page in standalone mode against a fresh test database for each test. Rows
 * are written straight through SQL, then the test acts as a user would: it selects rows, clicks
 * buttons, and answers message boxes and edit dialogs through recorders and drivers. Signal spies
 * on errorMessage, deletedDepartment and processing capture what the page reports. SQL counts
 * afterwards check what the delete cascade did to departments, employees, events and bulletins.
 * Several tests write to the database behind the page's back, through a trigger, a second
 * connection or a slot on processing, to check that outside changes are kept and that refused
 * writes leave the department's data as it was.
 */
#include <QTest>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

#include "core/metatypes.h"
#include "core/settings.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "otherprogram.h"
#include "rawsql.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"
#include "ui/people/departmentlist.h"
#include "widgetlookup.h"

namespace {

// Looks the table up by object name on each call; findChild gives null when the page has no such
// child.
QTableView *table(QWidget *page)
{
    return page->findChild<QTableView *>("tblDepartmentList");
}

QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(name);
}

// Selects the whole rows of the named departments, in the order given.
void selectDepartments(QWidget *page, const QStringList &names)
{
    QTableView *view = table(page);
    // Clearing first keeps an earlier selection from leaking into this one.
    view->clearSelection();
    for (const QString &name : names) {
        // Searches column 0 from the first row for at most one exact match, and adds the whole row
        // with Select so rows chosen earlier stay selected.
        const QModelIndexList hits = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                          Qt::MatchExactly);
        // A missing name fails the test with the name as message; QVERIFY2 returns from this
        // helper only, so the caller goes on after the recorded failure.
        QVERIFY2(!hits.isEmpty(), qPrintable(name));
        view->selectionModel()->select(hits.first(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Clicks a row's first cell through the viewport, as a user would: with
// Ctrl the row is added to the selection.
void clickRow(QTableView *view, int row, Qt::KeyboardModifiers modifiers = {})
{
    // The cell clicked is in column 1, the description, and scrollTo comes first so its visual
    // rect lies inside the viewport before the click lands on its centre.
    const QModelIndex cell = view->model()->index(row, 1);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(cell).center());
}

// Returns the first row whose description matches, or -1; used where the name cell is empty and
// can't pick out the row.
int rowOfDescription(QTableView *view, const QString &description)
{
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 1).data().toString() == description)
            return row;
    }
    return -1;
}

// Lists column 0 in model row order, so after a refill it shows the order the table now holds.
QStringList shownNames(QTableView *view)
{
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, 0).data().toString();
    return names;
}

void addEmployee(const std::string &id, const std::string &first, int deptId)
{
    // The last name is always 'Ek', so full names read like 'Bo Ek'; a deptId of 0 is used below
    // for an employee with no department.
    execSql("INSERT INTO Employees (EmployeeID, FirstName, LastName, IsActive, DeptID, UsePassw, IsWorking) "
            "VALUES ('" + id + "', '" + first + "', 'Ek', 1, " + std::to_string(deptId) + ", 0, 0)");
}

void addEvent(const std::string &employeeId, const std::string &deptName, const std::string &time)
{
    // EmployeeName is stored as the placeholder 'x', so the cascade test can see the delete
    // rewrite it to the employee's full name.
    execSql("INSERT INTO Events (EventTime, EventType, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
            "VALUES ('" + time + "', 0, '" + employeeId + "', 0, 'x', '" + deptName + "', 1)");
}

void addBulletin(const std::string &title, int target, int deptId)
{
    // Content is empty, and target and deptId are stored as passed; the tests tell bulletins apart
    // by Title alone.
    execSql("INSERT INTO Bulletins (Title, Content, IsImportant, IsActive, Target, DeptID) VALUES ('" + title +
            "', '', 0, 1, " + std::to_string(target) + ", " + std::to_string(deptId) + ")");
}

} // namespace

class DepartmentListTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyTable();
    void fillsTable();
    void selectionErrors();
    void question_data();
    void question();
    void cascade();
    void failureOnSecondName();
    void moveKeepsWhatAnotherProgramWrote();
    void departmentAlreadyGone_data();
    void departmentAlreadyGone();
    void editRefusedShowsTheStoredRow();
    void deleteRefusedMidwayChangesNothing_data();
    void deleteRefusedMidwayChangesNothing();
    void partlyRefusedDeleteShowsTheStoredRows();
    void deleteOfARowWithoutName_data();
    void deleteOfARowWithoutName();
    void refillKeepsTheUsersSort();
    void layout_data();
    void layout();

private:
    // Sales (ID 1) with Ann and Bo, Stock (ID 2) with Cy, Tools (ID 3).
    void addCompany();

    // Created in init and deleted in cleanup, so every test starts from an empty database.
    TestDatabase *m_db = nullptr;
};

void DepartmentListTest::initTestCase()
{
    // The std::string metatypes let QSignalSpy hold deletedDepartment's QList<std::string>
    // argument, which the tests read back with value<>().
    registerMetaTypes();
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<QList<std::string>>("QList<string>");
    // Both mode setters are set to standalone for the whole run.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void DepartmentListTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void DepartmentListTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void DepartmentListTest::addCompany()
{
    execSql("INSERT INTO Departments (ID, DeptName, Description) VALUES (1, 'Sales', 'Front'), "
            "(2, 'Stock', 'Back'), (3, 'Tools', '')");
    addEmployee("E1", "Ann", 1);
    addEmployee("E2", "Bo", 1);
    addEmployee("E3", "Cy", 2);
    addEvent("E1", "Sales", "2026-01-05 08:00:00");
    addEvent("E1", "Stock", "2025-06-05 08:00:00"); // from before a move
    addEvent("E2", "Sales", "2026-01-05 08:01:00");
    addEvent("E3", "Sales", "2025-03-05 08:00:00"); // another employee under the old name
    addBulletin("all", 0, 0);
    addBulletin("sales", 1, 1);
    addBulletin("sales-employees", 2, 1); // aimed at employees, still carrying the DeptID
    addBulletin("stock", 1, 2);
}

void DepartmentListTest::emptyTable()
{
    // Built with all four constructor arguments null; with no rows, only Add is enabled.
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(table(&page)->model()->rowCount(), 0);
    QVERIFY(button(&page, "btAddDep")->isEnabled());
    QVERIFY(!button(&page, "btEditDep")->isEnabled());
    QVERIFY(!button(&page, "btDeleteDep")->isEnabled());
}

void DepartmentListTest::fillsTable()
{
    addCompany();
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    // Rows come as Sales, Stock, Tools, and having rows is enough to enable Edit and Delete even
    // with nothing selected.
    QAbstractItemModel *model = table(&page)->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Description"));
    QCOMPARE(model->index(0, 0).data().toString(), QString("Sales"));
    QCOMPARE(model->index(0, 1).data().toString(), QString("Front"));
    QCOMPARE(model->index(2, 0).data().toString(), QString("Tools"));
    QVERIFY(button(&page, "btEditDep")->isEnabled());
    QVERIFY(button(&page, "btDeleteDep")->isEnabled());
    // The page's own style sheet addresses it through the selector #DepartmentList.
    QVERIFY(page.styleSheet().contains("#DepartmentList"));
}

void DepartmentListTest::selectionErrors()
{
    addCompany();
    MessageBoxRecorder boxes;
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);

    // Three misuse paths in turn: edit with nothing selected, edit with two rows, and delete
    // called directly with nothing selected; each only emits an error.
    button(&page, "btEditDep")->click();
    selectDepartments(&page, {"Sales", "Stock"});
    button(&page, "btEditDep")->click();
    table(&page)->clearSelection();
    page.deleteSelectedDepartments();

    // Each errorMessage emission becomes one string through statusTexts, and all three here end in
    // the error suffix.
    QCOMPARE(statusTexts(status), QStringList({"Please select one department to edit! [error]",
                                         "You can only edit one department at a time. [error]",
                                         "Please select at least one department to delete! [error]"}));
    QVERIFY2(boxes.requests().isEmpty(), "no question without a selection");
}

void DepartmentListTest::question_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    // The two rows differ in pronoun and plural, chosen by how many names are selected.
    QTest::newRow("one") << QStringList{"Sales"}
                         << "All employees of this department will be moved to \"Others\". "
                            "Do you really want to delete department?";
    QTest::newRow("two") << QStringList{"Sales", "Stock"}
                         << "All employees of these departments will be moved to \"Others\". "
                            "Do you really want to delete departments?";
}

// The question, answered No: nothing changes and nothing is said.
void DepartmentListTest::question()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    addCompany();
    MessageBoxRecorder boxes;
    // Answering No must stop the delete before any write.
    boxes.answerQuestions(false);
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    QSignalSpy deleted(&page, &DepartmentList::deletedDepartment);

    selectDepartments(&page, names);
    // Here the delete is started by releasing the Delete key on the page rather than by the
    // button.
    QTest::keyRelease(&page, Qt::Key_Delete);

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().title, QString("Delete Department"));
    QCOMPARE(boxes.requests().first().text, text);
    QVERIFY(status.isEmpty());
    QVERIFY(deleted.isEmpty());
    // All three departments remain and no employee has been moved to DeptID 0.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments"), 3);
    QCOMPARE(intOf("SELECT COUNT(*) FROM Employees WHERE DeptID = 0"), 0);
}

void DepartmentListTest::cascade()
{
    addCompany();
    MessageBoxRecorder boxes;
    QWidget window;
    // The window is passed as the first two constructor arguments, and it is checked to be enabled
    // after processing has gone true then false.
    DepartmentList page(&window, &window, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    QSignalSpy deleted(&page, &DepartmentList::deletedDepartment);
    QSignalSpy processing(&page, &DepartmentList::processing);

    selectDepartments(&page, {"Sales"});
    // The recorder keeps its default answer here, under which the delete goes ahead.
    button(&page, "btDeleteDep")->click();

    // A waiting message comes before the result; the result text ends with a space and has no
    // error suffix.
    QCOMPARE(statusTexts(status), QStringList({"Waiting for deleting.........",
                                         "Deleting 1 department(s) succeeded. "}));
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().first().value<QList<std::string>>(), QList<std::string>({"Sales"}));
    QCOMPARE(processing.size(), 2);
    QCOMPARE(processing.at(0).first().toBool(), true);
    QCOMPARE(processing.at(1).first().toBool(), false);
    QVERIFY(window.isEnabled());

    // Ann and Bo move to DeptID 0 while Cy stays in Stock.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Employees WHERE EmployeeID IN ('E1', 'E2') AND DeptID = 0"), 2);
    QCOMPARE(intOf("SELECT DeptID FROM Employees WHERE EmployeeID = 'E3'"), 2);
    // All three events of the moved employees are relabelled, Ann's Stock one from before a move
    // included, and get the full name, while Cy's old Sales event stays, so events are chosen by
    // employee, not by department name.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Events WHERE EmployeeID IN ('E1', 'E2') AND DeptName <> 'Other'"), 0);
    QCOMPARE(intOf("SELECT COUNT(*) FROM Events WHERE EmployeeID IN ('E1', 'E2')"), 3);
    QCOMPARE(textOf("SELECT EmployeeName FROM Events WHERE EmployeeID = 'E2'"), std::string("Bo Ek"));
    QCOMPARE(textOf("SELECT DeptName FROM Events WHERE EmployeeID = 'E3'"), std::string("Sales"));
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments WHERE DeptName = 'Sales'"), 0);
    // Both Sales bulletins go, the one with target 2 included, while the general one and Stock's
    // stay.
    QCOMPARE(textOf("SELECT group_concat(Title, ',') FROM (SELECT Title FROM Bulletins ORDER BY Title)"),
             std::string("all,stock"));
    // The table is refilled with the two remaining departments.
    QCOMPARE(table(&page)->model()->rowCount(), 2);
}

// Stock's delete is refused by the database: Sales, done before it, is gone
// and announced; Stock keeps its row, its bulletin and its employee, whose
// move is part of the refused write.
void DepartmentListTest::failureOnSecondName()
{
    addCompany();
    // The trigger aborts only deletes of the Stock row, so Sales, handled first, succeeds.
    execSql("CREATE TRIGGER refuse_stock BEFORE DELETE ON Departments WHEN old.DeptName = 'Stock' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    MessageBoxRecorder boxes;
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    QSignalSpy deleted(&page, &DepartmentList::deletedDepartment);

    selectDepartments(&page, {"Sales", "Stock"});
    button(&page, "btDeleteDep")->click();

    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().first().value<QList<std::string>>(), QList<std::string>({"Sales"}));
    // Two emissions: the waiting message and one combined result, whose second argument is true.
    QCOMPARE(status.size(), 2);
    QVERIFY(status.last().at(1).toBool());
    QCOMPARE(status.last().at(0).toString(),
             QString("Deleting 1 department(s) succeeded. The rest were not deleted: Failed to delete the "
                     "department."));
    // The table is refilled after the mixed result, so Sales no longer shows.
    QCOMPARE(table(&page)->model()->rowCount(), 2); // refilled: Stock and Tools

    QCOMPARE(textOf("SELECT group_concat(DeptName, ',') FROM (SELECT DeptName FROM Departments ORDER BY 1)"),
             std::string("Stock,Tools"));
    // Cy still belongs to Stock and his Sales event is untouched, so the refused department's
    // member move was undone along with its delete.
    QCOMPARE(intOf("SELECT DeptID FROM Employees WHERE EmployeeID = 'E3'"), 2);
    QCOMPARE(textOf("SELECT DeptName FROM Events WHERE EmployeeID = 'E3'"), std::string("Sales"));
    QCOMPARE(textOf("SELECT group_concat(Title, ',') FROM (SELECT Title FROM Bulletins ORDER BY Title)"),
             std::string("all,stock"));
}

// Another program writes Sales' second employee while the page moves the
// members: the move writes their department alone, over the rows as they
// are, so the other program's name, e-mail and check-in state stay.
void DepartmentListTest::moveKeepsWhatAnotherProgramWrote()
{
    addCompany();
    MessageBoxRecorder boxes;
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    int writes = 0;
    // The slot runs when processing turns true, before the page moves members; writes++ == 0 makes
    // it write on the first busy signal only.
    connect(&page, &DepartmentList::processing, &page, [&writes](bool busy) {
        if (busy && writes++ == 0)
            execSql("UPDATE Employees SET FirstName = 'Bob', Email = 'bob@example.com', IsWorking = 1 "
                    "WHERE EmployeeID = 'E2'");
    });

    page.show();
    selectDepartments(&page, {"Sales"});
    QTest::mouseClick(button(&page, "btDeleteDep"), Qt::LeftButton);

    // Exactly one busy signal arrived, so the outside write happened once, inside the delete.
    QCOMPARE(writes, 1);
    // Each employee reads ID/first name/e-mail or '-'/IsWorking/DeptID; Bo keeps the outside first
    // name, e-mail and IsWorking 1, and only his DeptID changes, to 0.
    QCOMPARE(textOf("SELECT group_concat(EmployeeID || '/' || FirstName || '/' || ifnull(Email, '-') || '/' || "
                    "IsWorking || '/' || DeptID, ' ') FROM (SELECT * FROM Employees ORDER BY EmployeeID)"),
             std::string("E1/Ann/-/0/0 E2/Bob/bob@example.com/1/0 E3/Cy/-/0/2"));
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments WHERE DeptName = 'Sales'"), 0);
}

void DepartmentListTest::departmentAlreadyGone_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("replaced"); // a new Sales (ID 7) for E5 stored after the delete
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QStringList>("shownAfter");
    QTest::addColumn<QString>("bulletinsAfter");
    QTest::addColumn<QString>("message");

    // 'changed' is the whole message when only the gone department was selected; 'oneOfTwo' is the
    // message when Stock was deleted alongside it.
    const QString changed = "This item was changed by another program meanwhile. Nothing was changed; the page "
                            "now shows it as it is stored. [error]";
    const QString oneOfTwo = "Deleting 1 department(s) succeeded. 1 were not deleted because another program "
                             "changed them meanwhile; the page now shows them as they are stored. [error]";
    // Rows cover the gone department alone, after and before an existing one in the selection, and
    // with a new Sales under ID 7; both selection orders give the same result.
    QTest::newRow("alone") << QStringList{"Sales"} << false << QStringList() << QStringList{"Stock", "Tools"}
                           << QString("all,sales,sales-employees,stock") << changed;
    QTest::newRow("after one that exists") << QStringList{"Stock", "Sales"} << false << QStringList{"Stock"}
                                           << QStringList{"Tools"} << QString("all,sales,sales-employees")
                                           << oneOfTwo;
    QTest::newRow("before one that exists") << QStringList{"Sales", "Stock"} << false << QStringList{"Stock"}
                                            << QStringList{"Tools"} << QString("all,sales,sales-employees")
                                            << oneOfTwo;
    QTest::newRow("a new one under its name") << QStringList{"Sales"} << true << QStringList()
                                              << QStringList{"Sales", "Stock", "Tools"}
                                              << QString("all,new-sales,sales,sales-employees,stock") << changed;
}

// Sales is deleted elsewhere while the page still shows it, and maybe a new
// Sales stored for other employees: deleting the row shown touches no
// employee, event or bulletin, neither of the gone department nor of the
// new one, the message tells what was and was not deleted, and the table
// shows what is stored.
void DepartmentListTest::departmentAlreadyGone()
{
    QFETCH(QStringList, names);
    QFETCH(bool, replaced);
    QFETCH(QStringList, announced);
    QFETCH(QStringList, shownAfter);
    QFETCH(QString, bulletinsAfter);
    QFETCH(QString, message);
    addCompany();
    // Di has no department yet holds a Stock event, and it must stay Stock when Stock is deleted,
    // because only current members' events are relabelled.
    addEmployee("E4", "Di", 0);
    addEvent("E4", "Stock", "2025-02-05 08:00:00"); // recorded before a move to no department
    MessageBoxRecorder boxes;
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    QSignalSpy deleted(&page, &DepartmentList::deletedDepartment);
    QSignalSpy processing(&page, &DepartmentList::processing);
    // The page has already read its rows, so Sales is deleted behind it and the table still shows
    // Sales.
    execSql("DELETE FROM Departments WHERE DeptName = 'Sales'");
    if (replaced) {
        execSql("INSERT INTO Departments (ID, DeptName, Description) VALUES (7, 'Sales', 'New')");
        addEmployee("E5", "Ed", 7);
        addEvent("E5", "Sales", "2026-02-05 08:00:00");
        addBulletin("new-sales", 1, 7);
    }

    selectDepartments(&page, names);
    button(&page, "btDeleteDep")->click();

    QCOMPARE(statusTexts(status).last(), message);
    QStringList announcedNames;
    // Names from every deletedDepartment emission are joined in order.
    for (const QList<QVariant> &signal : deleted) {
        for (const std::string &name : signal.first().value<QList<std::string>>())
            announcedNames << QString::fromStdString(name);
    }
    QCOMPARE(announcedNames, announced);
    QStringList shown;
    for (int row = 0; row < table(&page)->model()->rowCount(); ++row)
        shown << table(&page)->model()->index(row, 0).data().toString();
    QCOMPARE(shown, shownAfter);

    QCOMPARE(textOf("SELECT group_concat(Title, ',') FROM (SELECT Title FROM Bulletins ORDER BY Title)"),
             bulletinsAfter.toStdString());
    QCOMPARE(textOf("SELECT DeptName FROM Events WHERE EmployeeID = 'E4'"), std::string("Stock"));
    // Ann and Bo still point at the gone ID 1: a department already gone moves nobody.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Employees WHERE EmployeeID IN ('E1', 'E2') AND DeptID = 1"), 2);
    // processing toggles once per selected name, busy then idle, even for the name already gone.
    QCOMPARE(processing.size(), names.size() * 2);
    // The new Sales keeps its employee, event and description although it shares the name.
    if (replaced) {
        QCOMPARE(intOf("SELECT DeptID FROM Employees WHERE EmployeeID = 'E5'"), 7);
        QCOMPARE(textOf("SELECT DeptName FROM Events WHERE EmployeeID = 'E5'"), std::string("Sales"));
        QCOMPARE(textOf("SELECT Description FROM Departments WHERE ID = 7"), std::string("New"));
    }
}

// Another program writes Sales' description while the editor is open: the
// user's text is not written over it, the page says so and shows the row as
// stored.
void DepartmentListTest::editRefusedShowsTheStoredRow()
{
    addCompany();
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    page.show();
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    selectDepartments(&page, {"Sales"});

    // OtherProgram writes through its own connection to the same database file.
    OtherProgram other(m_db->path());
    ModalDialogDriver driver;
    // The callback runs on the edit dialog: it makes the outside write first, then appends to the
    // description and confirms.
    driver.answer([&](QWidget *dialog) {
        other.exec("UPDATE Departments SET Description = 'Counter' WHERE ID = 1");
        QTextEdit *description = dialog->findChild<QTextEdit *>("txtContent");
        description->setFocus();
        QTest::keyClicks(description, " desk");
        QTest::mouseClick(dialog->findChild<QPushButton *>("btOk"), Qt::LeftButton);
    });
    QTest::mouseClick(button(&page, "btEditDep"), Qt::LeftButton);

    // The edit dialog must have been shown and answered.
    QVERIFY(driver.allAnswered());
    QCOMPARE(statusTexts(status), QStringList{"This item was changed by another program meanwhile. Nothing was "
                                              "changed; the page now shows it as it is stored. [error]"});
    // The stored description is the outside one; the user's appended text was not written.
    QCOMPARE(textOf("SELECT Description FROM Departments WHERE ID = 1"), std::string("Counter"));
    const QModelIndexList sales =
        table(&page)->model()->match(table(&page)->model()->index(0, 0), Qt::DisplayRole, "Sales");
    QCOMPARE(sales.size(), 1);
    // The table shows the row as stored once the edit is refused.
    QCOMPARE(sales.first().siblingAtColumn(1).data().toString(), QString("Counter"));
}

void DepartmentListTest::deleteRefusedMidwayChangesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    // Each trigger refuses a later step of Sales' delete: relabelling Bo's events, or removing
    // bulletins.
    QTest::newRow("an employee's events") << "CREATE TRIGGER refuse BEFORE UPDATE ON Events WHEN old.EmployeeID = "
                                             "'E2' BEGIN SELECT RAISE(ABORT, 'refused'); END";
    QTest::newRow("its bulletins") << "CREATE TRIGGER refuse BEFORE DELETE ON Bulletins "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END";
}

// A part of Sales' delete is refused by the database: the department, its
// employees, their events and its bulletins all stay as they were, nothing
// is announced, and the page says the delete failed.
void DepartmentListTest::deleteRefusedMidwayChangesNothing()
{
    QFETCH(QString, trigger);
    addCompany();
    execSql(trigger.toStdString());
    MessageBoxRecorder boxes;
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    QSignalSpy deleted(&page, &DepartmentList::deletedDepartment);
    // Events are snapshotted before the delete, so any partial relabelling would show as a
    // difference.
    const std::string eventsBefore = textOf("SELECT group_concat(EmployeeName || '/' || DeptName) FROM Events");

    selectDepartments(&page, {"Sales"});
    button(&page, "btDeleteDep")->click();

    QCOMPARE(statusTexts(status).last(), QString("Failed to delete the department. [error]"));
    QCOMPARE(deleted.size(), 0);
    // The department, both employees, the events and both bulletins remain, and the table keeps
    // three rows, so the steps done before the refusal were undone too.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments WHERE DeptName = 'Sales'"), 1);
    QCOMPARE(intOf("SELECT COUNT(*) FROM Employees WHERE DeptID = 1"), 2);
    QCOMPARE(textOf("SELECT group_concat(EmployeeName || '/' || DeptName) FROM Events"), eventsBefore);
    QCOMPARE(intOf("SELECT COUNT(*) FROM Bulletins WHERE DeptID = 1"), 2);
    QCOMPARE(table(&page)->model()->rowCount(), 3);
}

// Another program deleted Sales, and Stock's delete fails in the database:
// nothing is deleted, the message tells both, and the page is read again,
// so the department already gone no longer shows.
void DepartmentListTest::partlyRefusedDeleteShowsTheStoredRows()
{
    addCompany();
    execSql("CREATE TRIGGER refuse_stock BEFORE DELETE ON Departments WHEN old.DeptName = 'Stock' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    MessageBoxRecorder boxes;
    QWidget window;
    // Here the window is only the second constructor argument.
    DepartmentList page(nullptr, &window, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    QSignalSpy deleted(&page, &DepartmentList::deletedDepartment);
    // The page is shown and active before real mouse clicks are sent.
    QVERIFY(showActive(&page));
    OtherProgram other(m_db->path());
    // Sales is deleted through a second connection after the page has read its rows.
    other.exec("DELETE FROM Departments WHERE DeptName = 'Sales'");

    QTableView *view = table(&page);
    QCOMPARE(shownNames(view), QStringList({"Sales", "Stock", "Tools"}));
    // Click Sales, then Ctrl-click Stock to add it to the selection.
    clickRow(view, 0);
    clickRow(view, 1, Qt::ControlModifier);
    QTest::mouseClick(button(&page, "btDeleteDep"), Qt::LeftButton);

    // One question is asked for both rows.
    QCOMPARE(boxes.requests().size(), 1);
    // The message joins the gone-department notice and the database failure; nothing was deleted,
    // so there is no success part.
    QCOMPARE(statusTexts(status).last(),
             QString("1 were not deleted because another program changed them meanwhile; the page now shows "
                     "them as they are stored. The rest were not deleted: Failed to delete the department. "
                     "[error]"));
    QCOMPARE(deleted.size(), 0);
    QCOMPARE(textOf("SELECT group_concat(DeptName, ',') FROM (SELECT DeptName FROM Departments ORDER BY 1)"),
             std::string("Stock,Tools"));
    // The table was read again, so Sales no longer shows although nothing was deleted.
    QCOMPARE(shownNames(view), QStringList({"Stock", "Tools"}));
}

void DepartmentListTest::deleteOfARowWithoutName_data()
{
    QTest::addColumn<QString>("storedName");
    // storedName is spliced into the SQL as a literal, giving a NULL name or an empty one.
    QTest::newRow("NULL") << "NULL";
    QTest::newRow("empty") << "''";
}

// Another tool stored a department without a name: the page shows an empty
// name, and Delete on that row deletes it and moves its employee.
void DepartmentListTest::deleteOfARowWithoutName()
{
    QFETCH(QString, storedName);
    addCompany();
    execSql("INSERT INTO Departments (ID, DeptName, Description) VALUES (4, " + storedName.toStdString()
            + ", 'Nameless')");
    addEmployee("E4", "Di", 4);
    MessageBoxRecorder boxes;
    QWidget window;
    DepartmentList page(nullptr, &window, nullptr, nullptr);
    QSignalSpy status(&page, &DepartmentList::errorMessage);
    QVERIFY(showActive(&page));

    QTableView *view = table(&page);
    // The row is found by description because its name cell is empty in both cases.
    const int nameless = rowOfDescription(view, "Nameless");
    QVERIFY(nameless >= 0);
    // A NULL name is shown as an empty string, the same as ''.
    QCOMPARE(view->model()->index(nameless, 0).data().toString(), QString());
    clickRow(view, nameless);
    QTest::mouseClick(button(&page, "btDeleteDep"), Qt::LeftButton);

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(statusTexts(status).last(), QString("Deleting 1 department(s) succeeded. "));
    // The row with ID 4 is gone, Di moves to DeptID 0, and the refilled table shows the three
    // named departments.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments WHERE ID = 4"), 0);
    QCOMPARE(intOf("SELECT DeptID FROM Employees WHERE EmployeeID = 'E4'"), 0);
    QCOMPARE(shownNames(view), QStringList({"Sales", "Stock", "Tools"}));
}

void DepartmentListTest::refillKeepsTheUsersSort()
{
    addCompany();
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QTableView *view = table(&page);
    // Before any user sort, Sales comes first.
    QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("Sales"));
    // A descending sort on names followed by a refill must keep the header's sort indicator and
    // the descending row order.
    view->sortByColumn(0, Qt::DescendingOrder);
    page.updateDepartmentList();
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, 0).data().toString();
    QCOMPARE(names, QStringList({"Tools", "Stock", "Sales"}));
}

void DepartmentListTest::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("nameWidth");
    QTest::addColumn<int>("descriptionWidth"); // -1: stretched, not checked
    QTest::addColumn<int>("titlePoints");
    // Below 800 wide both columns get fixed widths; from 800 the name column grows, 305 at 800,
    // 405 at 1000, 505 at 1201, and the description column stretches. The title rises to 40 points
    // only when the page is over 1200 wide and over 750 high: 1201 by 750 and 1200 by 751 each
    // miss one bound.
    QTest::newRow("799 wide") << 799 << 600 << 150 << 240 << 20;
    QTest::newRow("800 wide") << 800 << 600 << 305 << -1 << 20;
    QTest::newRow("1000 wide") << 1000 << 600 << 405 << -1 << 20;
    QTest::newRow("1201 by 750") << 1201 << 750 << 505 << -1 << 20;
    QTest::newRow("1201 by 751") << 1201 << 751 << 505 << -1 << 40;
    QTest::newRow("1200 by 751") << 1200 << 751 << 505 << -1 << 20;
}

void DepartmentListTest::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, nameWidth);
    QFETCH(int, descriptionWidth);
    QFETCH(int, titlePoints);
    addCompany();
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    page.resize(width, height);
    // adjustLayout is called after resize so the widths and title size are computed for the new
    // size before the checks.
    page.adjustLayout();
    QCOMPARE(table(&page)->columnWidth(0), nameWidth);
    if (descriptionWidth >= 0)
        QCOMPARE(table(&page)->columnWidth(1), descriptionWidth);
    QCOMPARE(page.findChild<QLabel *>("lblDepartmentManagement")->font().pointSize(), titlePoints);
}

QTEST_MAIN(DepartmentListTest)
#include "tst_departmentlist.moc"
