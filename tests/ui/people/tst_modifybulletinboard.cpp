/*
 * Exercises the bulletin board dialog with Qt Test against a database built fresh for each test
 * function. init opens a TestDatabase and fills it through the bulletin fixture, and cleanup
 * deletes it, so every case starts from the same departments and employees. The helpers in the
 * anonymous namespace find dialog widgets by object name and map an employee ID to its table row.
 * Each test fills the form through widget setters or real key and mouse events. It then presses OK
 * through the button or by calling the slot by name. Finally it checks the error line, the dialog
 * result, the successMessage signal, and the rows read back through storedBulletin, storedTargets
 * and bulletinCount.
 */
#include <QSignalSpy>
#include <QTest>

#include <QComboBox>
#include <QTimer>

#include "bulletinfixture.h"
#include "core/metatypes.h"
#include "core/settings.h"
#include "messageboxrecorder.h"
#include "services/applicationmode.h"
#include "testdatabase.h"
#include "ui/people/departmentlist.h"
#include "ui/people/modifybulletinboard.h"

namespace {

// Each lookup goes by the widget's object name, so renaming a widget in the dialog's form breaks
// every test that uses these helpers.
QLineEdit *titleField(QObject *dialog) { return child<QLineEdit>(dialog, "txtTitle"); }
QPlainTextEdit *contentField(QObject *dialog) { return child<QPlainTextEdit>(dialog, "txtContent"); }
QLabel *errorLine(QObject *dialog) { return child<QLabel>(dialog, "lblError"); }
QPushButton *okButton(QObject *dialog) { return child<QPushButton>(dialog, "btOk"); }
QTableView *employeeTable(QObject *dialog) { return child<QTableView>(dialog, "tblEmp"); }
QStandardItemModel *employeeModel(QObject *dialog)
{
    // qobject_cast yields null when the table holds a model of another class, and callers
    // dereference the result without a check.
    return qobject_cast<QStandardItemModel *>(employeeTable(dialog)->model());
}

// The OK action as the button runs it, also while the button is still off.
void pressOk(ModifyBulletinBoard &dialog)
{
    // Calling the slot by name reaches the OK logic even while the button is disabled. QVERIFY
    // fails if no slot of that name exists. Inside this void helper a failed QVERIFY returns only
    // from the helper, not from the calling test.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotModifyBulletin"));
}

// Finds an employee's row by the "(ID)" suffix of the name cell in column 1, so "Ann Ek (E1)"
// matches "E1" but not "E11". Returns -1 when no row matches, and callers pass that on unchecked.
int rowOf(QObject *dialog, const QString &employeeId)
{
    QStandardItemModel *model = employeeModel(dialog);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row, 1)->text().endsWith("(" + employeeId + ")"))
            return row;
    }
    return -1;
}

// Reads the name cell's background. Tests expect (227, 227, 225) for rows painted as ticked, white
// for unticked rows, and (170, 255, 255) for rows loaded as chosen when editing.
QColor rowColor(QObject *dialog, int row)
{
    return employeeModel(dialog)->item(row, 1)->background().color();
}

} // namespace

class ModifyBulletinBoardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addModeOpening();
    void rules_data();
    void rules();
    void okEnabling();
    void errorLineClears();
    void filteredChoicesAreStored();
    void editLoadsChosenEmployees();
    void boxesShownAreStored_data();
    void boxesShownAreStored();
    void departmentChoice();
    void audienceChangeDropsDepartment();
    void noEmployeesNoDepartments();
    void storageFailureKeepsForm();
    void calendarPage();

private:
    // Created in init and deleted in cleanup, so each test function works on its own freshly
    // filled database.
    TestDatabase *m_db = nullptr;
};

void ModifyBulletinBoardTest::initTestCase()
{
    registerMetaTypes();
    // Registers the std::string types under these exact names so Qt's meta-type system can carry
    // them by name.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<QList<std::string>>("QList<string>");
    // Both the helper's mode and the application mode are set once for the run, before any dialog
    // is constructed.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void ModifyBulletinBoardTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    openBulletinDatabase(*m_db);
    // The fixture supplies departments Sales (ID 1) and Stock (ID 2) and employees E1 to E4, which
    // the assertions below depend on.
    addBulletinCompany();
}

void ModifyBulletinBoardTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void ModifyBulletinBoardTest::addModeOpening()
{
    Bulletin fresh;
    // The third argument selects add mode. The dialog works on the Bulletin passed by pointer.
    ModifyBulletinBoard dialog(nullptr, "Add Bulletin Board", true, &fresh);
    QCOMPARE(dialog.windowTitle(), QString("Add Bulletin Board"));
    // The dialog opens at a fixed size.
    QCOMPARE(dialog.size(), QSize(473, 577));
    QVERIFY(!okButton(&dialog)->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "btCancel")->isDefault());
    QVERIFY(errorLine(&dialog)->isHidden());
    QVERIFY(child<QRadioButton>(&dialog, "radAll")->isChecked());
    QVERIFY(child<QCheckBox>(&dialog, "chkActivated")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "chkHighPriority")->isChecked());
    QCOMPARE(child<QDateEdit>(&dialog, "detStart")->date(), QDate::currentDate());
    QCOMPARE(child<QDateEdit>(&dialog, "detEnd")->date(), QDate::currentDate().addDays(1));
    QVERIFY(!child<QComboBox>(&dialog, "cbDepartment")->isEnabled());
    QVERIFY(!employeeTable(&dialog)->isEnabled());
    QVERIFY(!child<QLineEdit>(&dialog, "txtFilter")->isEnabled());

    // Departments by name, then "Others"; employees in the service's order.
    QComboBox *departments = child<QComboBox>(&dialog, "cbDepartment");
    QStringList items;
    for (int i = 0; i < departments->count(); ++i)
        items << departments->itemText(i);
    // Department names are sorted, and "Others" is appended last whatever the names are.
    QCOMPARE(items, QStringList({"Sales", "Stock", "Others"}));
    QStandardItemModel *model = employeeModel(&dialog);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Employees"));
    QCOMPARE(model->item(rowOf(&dialog, "E1"), 1)->text(), QString("Ann Ek (E1)"));
    // No employee is ticked in add mode.
    QCOMPARE(model->item(0, 0)->checkState(), Qt::Unchecked);

    // Enabling follows the audience buttons.
    child<QRadioButton>(&dialog, "radDep")->setChecked(true);
    QVERIFY(departments->isEnabled());
    child<QRadioButton>(&dialog, "radSelect")->setChecked(true);
    QVERIFY(!departments->isEnabled());
    QVERIFY(employeeTable(&dialog)->isEnabled());
    QVERIFY(child<QLineEdit>(&dialog, "txtFilter")->isEnabled());
}

// Each row ends with the text shown, or with the bulletin as stored.
void ModifyBulletinBoardTest::rules_data()
{
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("endAfterStart"); // days
    QTest::addColumn<bool>("selectionWithoutEmployees");
    QTest::addColumn<QString>("error");

    // The smile is one character but two UTF-16 units, so it tells a length limit on units apart
    // from one on characters.
    const QString smile = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
    QTest::newRow("empty title") << true << "" << "c" << 1 << false << "Please input the bulletin title!";
    QTest::newRow("blank title") << true << "   " << "c" << 1 << false << "Please input the bulletin title!";
    // 126 letters plus the two-unit smile make 128 units, which is accepted. One more letter gives
    // 129, which is refused, so the limit is 128 UTF-16 units.
    QTest::newRow("128 units") << true << QString(126, 'a') + smile << "c" << 1 << false << "";
    QTest::newRow("129 units") << true << QString(127, 'a') + smile << "c" << 1 << false
                               << "Bulletin title is too long.";
    // 1 + 127 + 1 = 129 units. The blanks count toward the limit, so the title is not trimmed
    // before its length is checked.
    QTest::newRow("blanks count") << true << " " + QString(127, 'a') + " " << "c" << 1 << false
                                  << "Bulletin title is too long.";
    // The title is stored with its surrounding blanks, because the success branch compares the
    // stored title to the text as typed.
    QTest::newRow("blanks kept") << true << "  Hi  " << "c" << 1 << false << "";
    // Content made only of blanks and a newline counts as empty.
    QTest::newRow("empty content") << true << "t" << " \n " << 1 << false << "Please input the bulletin content!";
    QTest::newRow("end before start") << true << "t" << "c" << -1 << false
                                      << "The start date must be before the end date!";
    // Equal start and end dates are accepted; only an end before the start is refused.
    QTest::newRow("equal dates") << true << "t" << "c" << 0 << false << "";
    // The refusal wording differs between add and edit mode.
    QTest::newRow("no employee when adding")
        << true << "t" << "c" << 1 << true
        << "No employee was selected. Please select one employee to create bulletin board!";
    QTest::newRow("no employee when editing")
        << false << "t" << "c" << 1 << true
        << "No employee was selected. Please select one employee to edit bulletin board!";
}

void ModifyBulletinBoardTest::rules()
{
    QFETCH(bool, addMode);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(int, endAfterStart);
    QFETCH(bool, selectionWithoutEmployees);
    QFETCH(QString, error);

    Bulletin start;
    // In edit mode the form starts from a stored bulletin aimed at E2 alone, so unticking E2
    // leaves the selection empty.
    if (!addMode)
        start = storedBulletin(storeBulletin("old", EmpTarget, 0, {"E2"}));
    ModifyBulletinBoard dialog(nullptr, "Bulletin", addMode, &start);
    QSignalSpy success(&dialog, &ModifyBulletinBoard::successMessage);
    titleField(&dialog)->setText(title);
    contentField(&dialog)->setPlainText(content);
    // A fixed day keeps the stored timestamps independent of today's date.
    const QDate day(2026, 3, 1);
    child<QDateEdit>(&dialog, "detStart")->setDate(day);
    child<QDateEdit>(&dialog, "detEnd")->setDate(day.addDays(endAfterStart));
    if (selectionWithoutEmployees) {
        child<QRadioButton>(&dialog, "radSelect")->setChecked(true);
        if (!addMode) {
            // Untick the only chosen employee.
            dialog.show();
            clickCell(employeeTable(&dialog), rowOf(&dialog, "E2"), 1);
        }
    }
    // Counted before OK so a refused row can be shown to store nothing.
    const int before = bulletinCount();
    pressOk(dialog);

    if (!error.isEmpty()) {
        QCOMPARE(errorLine(&dialog)->text(), error);
        QVERIFY(errorLine(&dialog)->isVisibleTo(&dialog));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(success.count(), 0);
        QCOMPARE(bulletinCount(), before);
        QCOMPARE(titleField(&dialog)->text(), title);
        return;
    }
    // Every row without an error is in add mode, so only the add-mode success message is checked
    // here.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QString("Bulletin board was added successfully."));
    const Bulletin stored = storedBulletin(dialog.getBulletin()->ID);
    QCOMPARE(QString::fromStdString(stored.Title), title);
    // The start is stored at midnight and the end at the last second of its day. For equal dates
    // the span is 2026-03-01 00:00:00 to 2026-03-01 23:59:59.
    QCOMPARE(tmToQDateTime(stored.StartDate), QDateTime(day, QTime(0, 0, 0)));
    QCOMPARE(tmToQDateTime(stored.EndDate), QDateTime(day.addDays(endAfterStart), QTime(23, 59, 59)));
    // The form's defaults are stored: active, not high priority, aimed at everybody.
    QCOMPARE(stored.IsActive, 1);
    QCOMPARE(stored.IsImportant, 0);
    QCOMPARE(stored.Target, int(AllTarget));
}

void ModifyBulletinBoardTest::okEnabling()
{
    // Add mode: only title and content count, on a key release.
    Bulletin fresh;
    ModifyBulletinBoard add(nullptr, "Add", true, &fresh);
    QVERIFY(showActive(&add));
    // Blanks alone do not count as a title.
    QTest::keyClicks(titleField(&add), "  ");
    QVERIFY(!okButton(&add)->isEnabled());
    QTest::keyClicks(titleField(&add), "T");
    QVERIFY(!okButton(&add)->isEnabled());
    QTest::keyClicks(contentField(&add), "c");
    QVERIFY(okButton(&add)->isEnabled());
    QVERIFY(okButton(&add)->isDefault());
    // clear() sends no key event, so OK stays on until some key is released.
    contentField(&add)->clear();
    // Releasing Return does not re-check the form. Releasing any other key, such as Shift, does,
    // and then finds the content empty.
    QTest::keyRelease(&add, Qt::Key_Return);
    QVERIFY2(okButton(&add)->isEnabled(), "Return is passed over");
    QTest::keyRelease(&add, Qt::Key_Shift);
    QVERIFY(!okButton(&add)->isEnabled());
    QVERIFY(!okButton(&add)->isDefault());
    child<QCheckBox>(&add, "chkHighPriority")->setChecked(true);
    QVERIFY2(!okButton(&add)->isEnabled(), "in add mode the boxes do not enable OK");
    add.close();

    // Edit mode: loading leaves OK off; each change turns it on.
    const int id = storeBulletin("old", DeptTarget, 2);
    const QList<std::function<void(QDialog *)>> changes = {
        [](QDialog *d) { child<QDateEdit>(d, "detEnd")->setDate(QDate::currentDate().addDays(5)); },
        [](QDialog *d) { child<QCheckBox>(d, "chkActivated")->setChecked(false); },
        [](QDialog *d) { child<QCheckBox>(d, "chkHighPriority")->setChecked(true); },
        [](QDialog *d) { child<QRadioButton>(d, "radAll")->setChecked(true); },
        [](QDialog *d) { child<QComboBox>(d, "cbDepartment")->setCurrentIndex(0); },
        [](QDialog *d) { child<QLineEdit>(d, "txtFilter")->setText("a"); },
    };
    // Each change gets a new dialog built from the stored row, so changes do not pile up and each
    // one alone must turn OK on.
    for (const auto &change : changes) {
        Bulletin start = storedBulletin(id);
        ModifyBulletinBoard edit(nullptr, "Edit", false, &start);
        QVERIFY(!okButton(&edit)->isEnabled());
        change(&edit);
        QVERIFY(okButton(&edit)->isEnabled());
        QVERIFY(okButton(&edit)->isDefault());
    }
}

void ModifyBulletinBoardTest::errorLineClears()
{
    Bulletin fresh;
    ModifyBulletinBoard dialog(nullptr, "Add", true, &fresh);
    QVERIFY(showActive(&dialog));
    // With the form empty, OK names the first missing field and moves focus to it.
    pressOk(dialog);
    QCOMPARE(errorLine(&dialog)->text(), QString("Please input the bulletin title!"));
    QVERIFY(titleField(&dialog)->hasFocus());
    // Any key typed into the field clears the message at once.
    QTest::keyClicks(titleField(&dialog), "T");
    QVERIFY(errorLine(&dialog)->text().isEmpty());

    pressOk(dialog);
    QCOMPARE(errorLine(&dialog)->text(), QString("Please input the bulletin content!"));
    QVERIFY(contentField(&dialog)->hasFocus());
    // The message is cleared by a single-shot 5000 ms timer. QTRY waits up to 15 s for the message
    // to disappear.
    auto *timer = child<QTimer>(&dialog, "errorTimer");
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(errorLine(&dialog)->text().isEmpty(), 15000);
}

void ModifyBulletinBoardTest::filteredChoicesAreStored()
{
    Bulletin fresh;
    ModifyBulletinBoard dialog(nullptr, "Add", true, &fresh);
    dialog.show();
    titleField(&dialog)->setText("Notice");
    contentField(&dialog)->setPlainText("Text");
    child<QRadioButton>(&dialog, "radSelect")->setChecked(true);
    QTableView *table = employeeTable(&dialog);
    // A click on the name column ticks the row just as a click on the box column does.
    clickCell(table, rowOf(&dialog, "E1"), 1);                 // on the name
    clickCell(table, rowOf(&dialog, "E3"), 0);                 // on the box
    QCOMPARE(employeeModel(&dialog)->item(rowOf(&dialog, "E3"), 0)->checkState(), Qt::Checked);
    // E1 is ticked and painted grey; E2 is unticked and stays white.
    QCOMPARE(rowColor(&dialog, rowOf(&dialog, "E1")), QColor(227, 227, 225));
    QCOMPARE(rowColor(&dialog, rowOf(&dialog, "E2")), QColor(Qt::white));

    // The filter only hides rows. Ticked rows hidden by it, E1 and E3 here, are still stored.
    child<QLineEdit>(&dialog, "txtFilter")->setText("BERG");
    QVERIFY(table->isRowHidden(rowOf(&dialog, "E1")));
    QVERIFY(!table->isRowHidden(rowOf(&dialog, "E2")));
    QVERIFY(table->isRowHidden(rowOf(&dialog, "E3")));
    QVERIFY(okButton(&dialog)->isEnabled());
    okButton(&dialog)->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const int id = dialog.getBulletin()->ID;
    QCOMPARE(storedBulletin(id).Target, int(EmpTarget));
    QCOMPARE(storedTargets(id), QString("E1,E3"));
}

void ModifyBulletinBoardTest::editLoadsChosenEmployees()
{
    // Editing a bulletin aimed at E2 and E4 loads those rows ticked and painted in the loaded
    // colour, with OK still off.
    Bulletin start = storedBulletin(storeBulletin("chosen", EmpTarget, 0, {"E2", "E4"}));
    ModifyBulletinBoard dialog(nullptr, "Edit", false, &start);
    dialog.show();
    QVERIFY(child<QRadioButton>(&dialog, "radSelect")->isChecked());
    QVERIFY(employeeTable(&dialog)->isEnabled());
    QVERIFY(child<QLineEdit>(&dialog, "txtFilter")->isEnabled());
    QCOMPARE(titleField(&dialog)->text(), QString("chosen"));
    QCOMPARE(contentField(&dialog)->toPlainText(), QString("chosen text"));
    for (const char *id : {"E2", "E4"}) {
        QCOMPARE(employeeModel(&dialog)->item(rowOf(&dialog, id), 0)->checkState(), Qt::Checked);
        QCOMPARE(rowColor(&dialog, rowOf(&dialog, id)), QColor(170, 255, 255));
    }
    QVERIFY(!okButton(&dialog)->isEnabled());

    // The first click repaints every chosen row in the chosen colour.
    clickCell(employeeTable(&dialog), rowOf(&dialog, "E1"), 1);
    for (const char *id : {"E1", "E2", "E4"})
        QCOMPARE(rowColor(&dialog, rowOf(&dialog, id)), QColor(227, 227, 225));
    okButton(&dialog)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getBulletin()->ID, start.ID);
    QCOMPARE(storedTargets(start.ID), QString("E1,E2,E4"));
    // One row still exists, so OK updated the bulletin rather than adding a second one.
    QCOMPARE(bulletinCount(), 1);
}

void ModifyBulletinBoardTest::boxesShownAreStored_data()
{
    QTest::addColumn<QStringList>("stored"); // empty: add mode
    QTest::addColumn<QStringList>("steps");  // as doCheckTableSteps takes them
    QTest::addColumn<QString>("outcome");    // the targets stored, or the refusal

    const QStringList add;
    const QStringList e2e4{"E2", "E4"};
    const QString noneAdded = "No employee was selected. Please select one employee to create bulletin board!";
    const QString noneEdited = "No employee was selected. Please select one employee to edit bulletin board!";
    // Each case is repeated for three ways of toggling a box: Space, a click on the name, and a
    // click on the box.
    for (const QString by : {"space", "label", "box"}) {
        QTest::addRow("add, E2 ticked by %s", qPrintable(by)) << add << toggleSteps(by, {"(E2)"}) << "E2";
        QTest::addRow("add, E2 ticked and unticked by %s", qPrintable(by))
            << add << toggleSteps(by, {"(E2)", "(E2)"}) << noneAdded;
        QTest::addRow("edit E2 E4, E4 unticked by %s", qPrintable(by)) << e2e4 << toggleSteps(by, {"(E4)"}) << "E2";
        QTest::addRow("edit E2 E4, both unticked by %s", qPrintable(by))
            << e2e4 << toggleSteps(by, {"(E2)", "(E4)"}) << noneEdited;
        QTest::addRow("edit E2 E4, E1 ticked by %s", qPrintable(by))
            << e2e4 << toggleSteps(by, {"(E1)"}) << "E1,E2,E4";
    }
    // When bothTicked is set, the key steps also tick E2; otherwise only E1 is stored.
    for (const KeyWay &way : keyWays("E1", "E2", {"Down"}, "Bo"))
        QTest::newRow(qPrintable(way.name)) << add << way.steps << (way.bothTicked ? "E1,E2" : "E1");
    // A click on E4's name unticks E4, Up moves to E3, and Space ticks E3. E2 is kept, so "E2,E3"
    // is stored.
    QTest::newRow("edit E2 E4, E4's name clicked, Up, Space")
        << e2e4 << QStringList{"label (E4)", "key Up", "key Space"} << "E2,E3";
}

// Whatever changed a box, OK stores the employees shown ticked, and the rows
// are painted as ticked or not.
void ModifyBulletinBoardTest::boxesShownAreStored()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, steps);
    QFETCH(QString, outcome);

    // An empty stored list selects add mode, which needs a title, content and the selection
    // audience before any toggling.
    const bool addMode = stored.isEmpty();
    std::vector<std::string> storedIds;
    for (const QString &id : stored)
        storedIds.push_back(id.toStdString());
    Bulletin start = addMode ? Bulletin() : storedBulletin(storeBulletin("chosen", EmpTarget, 0, storedIds));
    ModifyBulletinBoard dialog(nullptr, addMode ? "Add" : "Edit", addMode, &start);
    QVERIFY(showActive(&dialog));
    if (addMode) {
        titleField(&dialog)->setText("Notice");
        contentField(&dialog)->setPlainText("Text");
        child<QRadioButton>(&dialog, "radSelect")->click();
    }
    // A failure inside the step helper does not end this function, so the test checks for one and
    // stops.
    doCheckTableSteps(employeeTable(&dialog), child<QLineEdit>(&dialog, "txtFilter"), steps);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(okButton(&dialog)->isEnabled());
    okButton(&dialog)->click();

    QStringList ticked;
    // The boxes are read after OK, so they show what the user saw when the bulletin was stored.
    for (const char *id : {"E1", "E2", "E3", "E4"}) {
        if (employeeModel(&dialog)->item(rowOf(&dialog, id), 0)->checkState() == Qt::Checked)
            ticked << id;
    }
    // Checks each row's colour against its box: grey when ticked and white when not.
    const auto paintedByBox = [&] {
        return rowsPaintedByBox(employeeTable(&dialog), QColor(227, 227, 225), QColor(Qt::white));
    };

    // For a refusal, the previously stored targets must be unchanged in edit mode, and no row may
    // exist in add mode.
    if (outcome.startsWith("No employee")) {
        QVERIFY(ticked.isEmpty());
        QCOMPARE(errorLine(&dialog)->text(), outcome);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(bulletinCount(), addMode ? 0 : 1);
        if (!addMode)
            QCOMPARE(storedTargets(start.ID), stored.join(','));
        QVERIFY(paintedByBox());
        return;
    }
    QCOMPARE(ticked.join(','), outcome);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(storedTargets(dialog.getBulletin()->ID), outcome);
    QCOMPARE(bulletinCount(), 1);
    QVERIFY(paintedByBox());
}

void ModifyBulletinBoardTest::departmentChoice()
{
    // A department bulletin opens on its department; DeptID 0 on "Others".
    Bulletin stock = storedBulletin(storeBulletin("stock", DeptTarget, 2));
    ModifyBulletinBoard edit(nullptr, "Edit", false, &stock);
    QComboBox *combo = child<QComboBox>(&edit, "cbDepartment");
    QCOMPARE(combo->currentText(), QString("Stock"));
    QVERIFY(combo->isEnabled());
    combo->setCurrentIndex(combo->count() - 1);
    okButton(&edit)->click();
    QCOMPARE(edit.result(), int(QDialog::Accepted));
    QCOMPARE(edit.getBulletin()->DeptID, 0);
    QCOMPARE(storedBulletin(stock.ID).DeptID, 0);
    QCOMPARE(storedBulletin(stock.ID).Target, int(DeptTarget));

    Bulletin others = storedBulletin(stock.ID);
    ModifyBulletinBoard again(nullptr, "Edit", false, &others);
    QCOMPARE(child<QComboBox>(&again, "cbDepartment")->currentText(), QString("Others"));
    // Index 0 is "Sales", which is stored as DeptID 1.
    child<QComboBox>(&again, "cbDepartment")->setCurrentIndex(0);
    okButton(&again)->click();
    QCOMPARE(storedBulletin(stock.ID).DeptID, 1);
}

// A bulletin moved from a department to everybody keeps no DeptID, so
// deleting that department leaves it in place.
void ModifyBulletinBoardTest::audienceChangeDropsDepartment()
{
    Bulletin sales = storedBulletin(storeBulletin("sales", DeptTarget, 1));
    ModifyBulletinBoard edit(nullptr, "Edit", false, &sales);
    child<QRadioButton>(&edit, "radAll")->setChecked(true);
    okButton(&edit)->click();
    QCOMPARE(edit.result(), int(QDialog::Accepted));
    QCOMPARE(storedBulletin(sales.ID).Target, int(AllTarget));
    // Switching to everybody resets DeptID to 0, so the row no longer points at Sales.
    QCOMPARE(storedBulletin(sales.ID).DeptID, 0);

    MessageBoxRecorder boxes;
    DepartmentList page(nullptr, nullptr, nullptr, nullptr);
    QTableView *departments = child<QTableView>(&page, "tblDepartmentList");
    departments->selectRow(0);
    // Row 0 of the department page must be Sales (ID 1) for the delete to hit it.
    QCOMPARE(departments->model()->index(0, 0).data().toString(), QString("Sales"));
    page.deleteSelectedDepartments();
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments WHERE ID = 1"), 0);
    // The bulletin survives the deletion of its former department.
    QCOMPARE(intOf("SELECT COUNT(*) FROM Bulletins WHERE ID = " + std::to_string(sales.ID)), 1);
}

void ModifyBulletinBoardTest::noEmployeesNoDepartments()
{
    // The tables are emptied before the dialog is built, since the dialog reads both lists when it
    // is constructed.
    execSql("DELETE FROM Employees");
    execSql("DELETE FROM Departments");
    Bulletin fresh;
    ModifyBulletinBoard dialog(nullptr, "Add", true, &fresh);
    // With nothing to choose from, the selection and department audiences cannot be picked.
    QVERIFY(!child<QRadioButton>(&dialog, "radSelect")->isEnabled());
    QVERIFY(!child<QRadioButton>(&dialog, "radDep")->isEnabled());
    QCOMPARE(child<QComboBox>(&dialog, "cbDepartment")->count(), 0);
    QCOMPARE(employeeModel(&dialog)->rowCount(), 0);
}

void ModifyBulletinBoardTest::storageFailureKeepsForm()
{
    // The trigger makes every insert into Bulletins fail, so storing the bulletin fails.
    execSql("CREATE TRIGGER refuse_add BEFORE INSERT ON Bulletins BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Bulletin fresh;
    ModifyBulletinBoard dialog(nullptr, "Add", true, &fresh);
    QSignalSpy success(&dialog, &ModifyBulletinBoard::successMessage);
    titleField(&dialog)->setText("Kept");
    contentField(&dialog)->setPlainText("<b>kept</b>");
    pressOk(dialog);
    // The failure is shown on the error line, and the dialog stays open with the text as typed.
    QCOMPARE(errorLine(&dialog)->text(), QString("Failed to operate database."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(success.count(), 0);
    QCOMPARE(titleField(&dialog)->text(), QString("Kept"));
    QCOMPARE(contentField(&dialog)->toPlainText(), QString("<b>kept</b>"));

    // Once the database takes it, the same form stores as typed.
    execSql("DROP TRIGGER refuse_add");
    pressOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(storedBulletin(dialog.getBulletin()->ID).Content), QString("<b>kept</b>"));
}

void ModifyBulletinBoardTest::calendarPage()
{
    Bulletin fresh;
    ModifyBulletinBoard dialog(nullptr, "Add", true, &fresh);
    QDateEdit *start = child<QDateEdit>(&dialog, "detStart");
    // The 31st is chosen so that the month change below has to deal with a day that February
    // lacks.
    start->setDate(QDate(2027, 1, 31));
    // February 2027 has no 31st, so the date stays at 31 January, yet the call still turns OK on.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotFillStartDateInput", Q_ARG(int, 2027), Q_ARG(int, 2)));
    QCOMPARE(start->date(), QDate(2027, 1, 31));
    QVERIFY(okButton(&dialog)->isEnabled());
    // March has a 31st, so the day is kept and the month moves: 2027-01-31 becomes 2027-03-31.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotFillStartDateInput", Q_ARG(int, 2027), Q_ARG(int, 3)));
    QCOMPARE(start->date(), QDate(2027, 3, 31));
}

QTEST_MAIN(ModifyBulletinBoardTest)
#include "tst_modifybulletinboard.moc"
