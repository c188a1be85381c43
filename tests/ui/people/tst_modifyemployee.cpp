/*
 * Tests the add and edit employee dialog (ModifyEmployee) against a database file that is rebuilt
 * for every test. init creates that database and the fake capture panels, and cleanup deletes
 * them, so each test function and data row starts with empty tables. A test builds the dialog and
 * sets widgets by object name through fillForm. It then presses OK and checks the error line, the
 * dialog result, the focus, the current tab and the stored rows, reading the rows back through SQL
 * helpers. The data-driven tests pair each _data function with its rows. OtherProgram runs SQL on
 * the same file to set up locks, refusals and competing inserts.
 */
#include <QTest>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include "camera/kiterrortext.h"
#include "core/department.h"
#include "core/hash.h"
#include "core/metatypes.h"
#include "editorfixture.h"
#include "otherprogram.h"
#include "services/applicationmode.h"
#include "testdatabase.h"
#include "ui/people/emailaddress.h"

namespace {

using Overrides = QVariantMap;

// A form that passes every check, then the row's own values.
void fillForm(QWidget *dialog, const Overrides &overrides)
{
    // These are the baseline values; the overrides are applied after them, so a row's txtId,
    // txtFirst or txtLast entry replaces them.
    lineEdit(dialog, "txtId")->setText("E7");
    lineEdit(dialog, "txtFirst")->setText("Bo");
    lineEdit(dialog, "txtLast")->setText("Ek");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        // Overrides are keyed by object name, and findChild searches every descendant, so fields
        // on any tab of the dialog are found.
        QObject *widget = dialog->findChild<QObject *>(it.key());
        // A misspelled name records a failure that carries that name. QVERIFY2 in a helper returns
        // only from fillForm, and the calling test keeps running.
        QVERIFY2(widget, qPrintable(it.key()));
        // The widget types are tried in this order, and the value is converted to match. A widget
        // of any other type is skipped and its value is ignored.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(it.value().toString());
        else if (auto *address = qobject_cast<QPlainTextEdit *>(widget))
            address->setPlainText(it.value().toString());
        else if (auto *box = qobject_cast<QCheckBox *>(widget))
            box->setChecked(it.value().toBool());
        else if (auto *date = qobject_cast<QDateEdit *>(widget))
            date->setDate(it.value().toDate());
    }
    // What the password box does for a user; its own logic comes separately.
    const bool usesPassword = field<QCheckBox>(dialog, "chkUsePass")->isChecked();
    // This runs after every override is applied, so the row's chkUsePass value decides the state.
    // Rows built with pass() enable both boxes, and all other rows leave them disabled.
    lineEdit(dialog, "txtPass")->setEnabled(usesPassword);
    lineEdit(dialog, "txtConfirmPass")->setEnabled(usesPassword);
}

// Gives n copies of c for the length boundary rows; for example, text(17) is seventeen letters a.
QString text(int n, char c = 'a')
{
    return QString(n, QLatin1Char(c));
}

// A valid address of exactly n characters.
QString email(int n)
{
    // The suffix is 7 characters, so email(254) is 247 letters plus "@ab.com", which makes 254. It
    // is only called with 254 and 255.
    return text(n - 7) + "@ab.com";
}

Overrides pass(const QString &password, const QString &confirmation)
{
    // Ticks the password box and fills both fields. Rows merge this with other entries, as
    // addStoresEmployee does through QVariantMap::insert.
    return {{"chkUsePass", true}, {"txtPass", password}, {"txtConfirmPass", confirmation}};
}

} // namespace

// The employee editor's form, its checks in order and saving, against a real
// database file.
class ModifyEmployeeTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once, and runs init and cleanup around every test function and
    // every data row.
    void initTestCase();
    void init();
    void cleanup();

    void opening();
    void departmentsLastOthers();
    void checks_data();
    void checks();
    void emailRule_data();
    void emailRule();
    void okButtonFollowsTyping();
    void errorLineClearsAfterDelay();
    void calendarPagingKeepsDay_data();
    void calendarPagingKeepsDay();
    void addStoresEmployee_data();
    void addStoresEmployee();
    void duplicateIdKeepsDialogOpen();
    void addFailureNamesItsCause_data();
    void addFailureNamesItsCause();
    void editRenamesEvents();
    void editKeepsStoredPassword();
    void failedEditShowsFailure();

private:
    // A new database for each test, owned here and deleted in cleanup.
    TestDatabase *m_db = nullptr;
    // Tests reach the panel that the most recent dialog embedded through its last member, and emit
    // that panel's signals.
    FakeCapturePanels *m_panels = nullptr;
};

void ModifyEmployeeTest::initTestCase()
{
    prepareEditorTests();
}

void ModifyEmployeeTest::init()
{
    // A fresh file for each test is what lets checks such as rowCount("Employees") == 0 hold.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // Created after the database and, in cleanup, deleted before it.
    m_panels = new FakeCapturePanels(bothIrises());
}

void ModifyEmployeeTest::cleanup()
{
    // Deletion runs in the reverse order of creation.
    delete m_panels;
    delete m_db;
}

void ModifyEmployeeTest::opening()
{
    Employee fresh;
    // The third argument is true for adding. The edit tests pass false, and the ID field is then
    // disabled.
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    QCOMPARE(dialog.windowTitle(), QString("Add Employee"));
    QCOMPARE(dialog.size(), QSize(510, 450));
    auto *tabs = field<QTabWidget>(&dialog, "tWtEmpInf");
    QCOMPARE(tabs->count(), 4);
    // The default birth date is 1 January of the year 59 years back; in 2024, for example, that is
    // 1965-01-01.
    QCOMPARE(field<QDateEdit>(&dialog, "detDateOfBirth")->date(),
             QDate(QDate::currentDate().year() - 59, 1, 1));
    QCOMPARE(field<QDateEdit>(&dialog, "detHireDate")->date(), QDate::currentDate());
    // OK starts disabled while the required fields are empty, and Cancel is the default, so Return
    // cannot submit an empty form.
    QVERIFY(!field<QPushButton>(&dialog, "btOk")->isEnabled());
    QVERIFY(field<QPushButton>(&dialog, "btCancel")->isDefault());
    QVERIFY(!lineEdit(&dialog, "txtPass")->isEnabled());
    QVERIFY(field<QWidget>(&dialog, "lblError")->isHidden());
    // The capture panel made for this dialog must be parented to the eye capture frame.
    QVERIFY(m_panels->last && m_panels->last->parentWidget() == field<QWidget>(&dialog, "frame_select_eye_capture"));

    // The shift setting is read when the dialog is built. It is switched off only around building
    // this second dialog and restored at once, so later tests see shifts on.
    setUsingShift(false);
    ModifyEmployee withoutShifts(nullptr, "Add Employee", true, &fresh);
    setUsingShift(true);
    auto *shortTabs = field<QTabWidget>(&withoutShifts, "tWtEmpInf");
    QCOMPARE(shortTabs->count(), 3);
    QVERIFY(shortTabs->indexOf(field<QWidget>(&withoutShifts, "tabShift")) < 0);
}

void ModifyEmployeeTest::departmentsLastOthers()
{
    Employee fresh;
    {
        ModifyEmployee empty(nullptr, "Add Employee", true, &fresh);
        // With no departments the combo is empty, yet the save still succeeds and stores DeptID 0.
        QCOMPARE(field<QComboBox>(&empty, "cbDepartment")->count(), 0);
        fillForm(&empty, {});
        pressOk(&empty);
        QCOMPARE(empty.result(), int(QDialog::Accepted));
        QCOMPARE(intOf("select DeptID from Employees where EmployeeID = 'E7'"), 0);
    }
    Department sales;
    sales.DeptName = "Sales";
    // A return of 0 means the department was added. The name lookup after it reads back the ID the
    // database gave it.
    QCOMPARE(departmentDB->addDepartment(&sales), 0);
    Department stored;
    departmentDB->getDepartmentByName("Sales", &stored);

    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    auto *names = field<QComboBox>(&dialog, "cbDepartment");
    auto *ids = field<QComboBox>(&dialog, "cbDepartmentId");
    // The one stored department comes first and "Others" last. The hidden ID combo runs parallel
    // by index, with "0" for Others, and Others is preselected.
    QCOMPARE(names->count(), 2);
    QCOMPARE(names->itemText(1), QString("Others"));
    QCOMPARE(ids->itemText(0), QString::number(stored.ID));
    QCOMPARE(ids->itemText(1), QString("0"));
    QCOMPARE(names->currentIndex(), 1);
    QVERIFY(ids->isHidden());

    fillForm(&dialog, {{"txtId", "E8"}});
    // Choosing index 0 must store the Sales ID, not 0.
    names->setCurrentIndex(0);
    pressOk(&dialog);
    QCOMPARE(intOf("select DeptID from Employees where EmployeeID = 'E8'"), stored.ID);
}

void ModifyEmployeeTest::checks_data()
{
    QTest::addColumn<Overrides>("overrides");
    QTest::addColumn<QString>("message"); // empty: the employee is stored
    // An empty value means the focus must not move.
    QTest::addColumn<QString>("focused");
    // -1 means the tab stays where the test left it.
    QTest::addColumn<int>("tab");

    const QDate today = QDate::currentDate();
    // The rows follow the order in which the checks run: ID, password, names, email, address,
    // phones, dates. Each limit is tried on both sides.
    QTest::newRow("blank id") << Overrides{{"txtId", "  "}} << "Please input the employee ID!" << "txtId" << 0;
    QTest::newRow("id of 17") << Overrides{{"txtId", text(17)}} << "Employee ID cannot exceed 16 characters."
                              << "txtId" << 0;
    QTest::newRow("id of 16") << Overrides{{"txtId", text(16)}} << "" << "" << 0;
    QTest::newRow("id of 1") << Overrides{{"txtId", "Z"}} << "" << "" << 0;
    // A 3-character password with a space reports the space and not the length, so the space check
    // comes first.
    QTest::newRow("blank before length in password")
        << pass("a b", "a b") << "Password should not contain spaces." << "txtPass" << 0;
    QTest::newRow("empty password") << pass("", "") << "Please input the password!" << "txtPass" << 0;
    QTest::newRow("password of 3") << pass("abc", "abc") << "Password must be at least 4 characters long."
                                   << "txtPass" << 0;
    QTest::newRow("password of 4") << pass("abcd", "abcd") << "" << "" << 0;
    QTest::newRow("no confirmation") << pass("abcd", "") << "Please input the confirm password!"
                                     << "txtConfirmPass" << 0;
    QTest::newRow("confirmation differs") << pass("abcd", "abce")
                                          << "Confirm password does not match the password." << "txtConfirmPass"
                                          << 0;
    // The first name is also empty here, yet the password error wins, so passwords are checked
    // before names.
    QTest::newRow("password before names")
        << Overrides{{"chkUsePass", true}, {"txtPass", "ab"}, {"txtConfirmPass", "ab"}, {"txtFirst", ""}}
        << "Password must be at least 4 characters long." << "txtPass" << 0;
    QTest::newRow("blank first name") << Overrides{{"txtFirst", " "}} << "Please input the first name!"
                                      << "txtFirst" << 0;
    QTest::newRow("blank last name") << Overrides{{"txtLast", " "}} << "Please input the last name!"
                                     << "txtLast" << 0;
    // First and last name share one limit. 200 + 56 = 256 passes and 257 fails, and the longer
    // name is blamed. On a tie, 129 + 129 = 258, the last name is blamed.
    QTest::newRow("names of 256") << Overrides{{"txtFirst", text(200)}, {"txtLast", text(56)}} << "" << "" << 0;
    QTest::newRow("names of 257, first longer") << Overrides{{"txtFirst", text(200)}, {"txtLast", text(57)}}
                                                << "First name is too long." << "txtFirst" << 0;
    QTest::newRow("names of 258, equal") << Overrides{{"txtFirst", text(129)}, {"txtLast", text(129)}}
                                         << "Last name is too long." << "txtLast" << 0;
    // The leading space counts, so 1 + 200 + 56 = 257 fails.
    QTest::newRow("names counted untrimmed") << Overrides{{"txtFirst", " " + text(200)}, {"txtLast", text(56)}}
                                             << "First name is too long." << "txtFirst" << 0;
    // The tab column is only compared on failure, so its value in passing rows does not matter.
    QTest::newRow("email of 254") << Overrides{{"txtEmail", email(254)}} << "" << "" << 1;
    QTest::newRow("email of 255") << Overrides{{"txtEmail", email(255)}} << "Email address is too long."
                                  << "txtEmail" << 1;
    // At least two characters must follow the last dot.
    QTest::newRow("email, two after dot") << Overrides{{"txtEmail", "a@b.cd"}} << "" << "" << 0;
    QTest::newRow("email, one after dot") << Overrides{{"txtEmail", "a@b.c"}} << "Email address is invalid."
                                          << "txtEmail" << 1;
    QTest::newRow("email without dot") << Overrides{{"txtEmail", "a@bcd"}} << "Email address is invalid."
                                       << "txtEmail" << 1;
    // A whitespace-only email is treated as no email and passes.
    QTest::newRow("blank email") << Overrides{{"txtEmail", "   "}} << "" << "" << 0;
    QTest::newRow("address of 1024") << Overrides{{"txtAddress", text(1024)}} << "" << "" << 0;
    QTest::newRow("address of 1025") << Overrides{{"txtAddress", text(1025)}} << "Address is too long."
                                     << "txtAddress" << 1;
    QTest::newRow("phone of 32") << Overrides{{"txtHomePhone", text(32, '1')}} << "" << "" << 0;
    QTest::newRow("phone of 33") << Overrides{{"txtHomePhone", text(33, '1')}} << "Home phone is too long."
                                 << "txtHomePhone" << 1;
    QTest::newRow("cell phone of 32") << Overrides{{"txtCellPhone", text(32, '1')}} << "" << "" << 0;
    QTest::newRow("cell phone of 33") << Overrides{{"txtCellPhone", text(33, '1')}} << "Cell phone is too long."
                                      << "txtCellPhone" << 1;
    // A date failure keeps focus where it was and leaves the tab at 2.
    QTest::newRow("start tomorrow") << Overrides{{"detHireDate", today.addDays(1)}}
                                    << "The start of working day cannot add in a future time." << "" << -1;
    // Birth and hire on the same day fail, and the next row passes one day later, so birth must be
    // strictly earlier.
    QTest::newRow("start on birthday") << Overrides{{"detDateOfBirth", today.addYears(-30)},
                                                    {"detHireDate", today.addYears(-30)}}
                                       << "The date of birth must be before the start of working date." << "" << -1;
    QTest::newRow("start the day after birth") << Overrides{{"detDateOfBirth", today.addYears(-30)},
                                                            {"detHireDate", today.addYears(-30).addDays(1)}}
                                               << "" << "" << 0;
}

void ModifyEmployeeTest::checks()
{
    QFETCH(Overrides, overrides);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(int, tab);

    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    // The dialog is shown and exposed so that focusWidget reflects real focus moves.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tabs = field<QTabWidget>(&dialog, "tWtEmpInf");
    fillForm(&dialog, overrides);
    // The ID is read after fillForm so the success query uses the row's overridden ID.
    const QString id = lineEdit(&dialog, "txtId")->text();
    // The tab starts elsewhere than where a failure sends it.
    tabs->setCurrentIndex(2);
    // Read after the tab change, so that a failure that moves no focus can be compared against it.
    const QWidget *focusBefore = dialog.focusWidget();
    pressOk(&dialog);

    if (message.isEmpty()) {
        QCOMPARE(errorText(&dialog), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The ID goes into the SQL unquoted, which is fine for the plain letter IDs that reach
        // this branch.
        QCOMPARE(rowCount("Employees", "EmployeeID = '" + id.toStdString() + "'"), 1);
        return;
    }
    QCOMPARE(errorText(&dialog), message);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A failed check must store nothing in the empty table.
    QCOMPARE(rowCount("Employees"), 0);
    // A -1 row expects the tab to stay at index 2.
    QCOMPARE(tabs->currentIndex(), tab < 0 ? 2 : tab);
    if (!focused.isEmpty())
        QCOMPARE(dialog.focusWidget()->objectName(), focused);
    else
        QCOMPARE(dialog.focusWidget(), focusBefore);
    // After a password failure other than an empty one, the password box is cleared. After a
    // mismatch, the confirmation box is cleared as well.
    if (focused == "txtPass" && message != "Please input the password!")
        QCOMPARE(lineEdit(&dialog, "txtPass")->text(), QString());
    if (message == "Confirm password does not match the password.")
        QCOMPARE(lineEdit(&dialog, "txtConfirmPass")->text(), QString());
}

void ModifyEmployeeTest::emailRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    // From these rows: something must precede '@', a dot must come after '@' with at least one
    // character between, and at least two characters must follow the last dot.
    QTest::newRow("plain") << "ann@example.org" << true;
    QTest::newRow("at first") << "@b.cd" << false;
    QTest::newRow("dot right after at") << "a@.cd" << false;
    QTest::newRow("dot two after at") << "a@b.cd" << true;
    QTest::newRow("one after last dot") << "a@b.cd.e" << false;
    QTest::newRow("dot only before at") << "a.b@cd" << false;
}

void ModifyEmployeeTest::emailRule()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    // isEmailAddress is tested directly as a free function, apart from the dialog.
    QCOMPARE(isEmailAddress(address), valid);
}

void ModifyEmployeeTest::okButtonFollowsTyping()
{
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    dialog.show();
    dialog.activateWindow();
    // The window must be active so that the key events QTest sends reach the line edits.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *ok = field<QPushButton>(&dialog, "btOk");
    QLineEdit *id = lineEdit(&dialog, "txtId");
    QTest::keyClicks(id, "E9");
    QTest::keyClicks(lineEdit(&dialog, "txtFirst"), "Bo");
    // OK enables only once ID, first and last name all hold text, and at that point it also
    // becomes the default button.
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(lineEdit(&dialog, "txtLast"), "Ek");
    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isDefault());

    // A Return release leaves the rule alone; any other key runs it and,
    // in a name field, clears the error line.
    lineEdit(&dialog, "txtLast")->setText(" ");
    // The slot is invoked by name through the meta-object, which works whatever the slot's access.
    QMetaObject::invokeMethod(&dialog, "slotShowError", Q_ARG(QString, "Old failure."));
    // The Return release goes to the dialog. OK stays enabled even though the last name is now
    // blank, and the old error remains.
    QTest::keyRelease(&dialog, Qt::Key_Return);
    QVERIFY(ok->isEnabled());
    QCOMPARE(errorText(&dialog), QString("Old failure."));
    // Any other key in the last-name field reruns the rule, so the blank name disables OK.
    QTest::keyClick(lineEdit(&dialog, "txtLast"), Qt::Key_End);
    QVERIFY(!ok->isEnabled());
    QCOMPARE(errorText(&dialog), QString()); // a key release in a name field clears the line
}

void ModifyEmployeeTest::errorLineClearsAfterDelay()
{
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    auto *label = field<QLabel>(&dialog, "lblError");
    // The panel's errorHappened signal shows its text at once, and the label's style sheet carries
    // that color string.
    emit m_panels->last->errorHappened("Camera busy.");
    QCOMPARE(label->text(), QString("Camera busy."));
    QVERIFY(!label->isHidden());
    QVERIFY(label->styleSheet().contains("#a32a2a"));
    // The text empties within 15 seconds, but the label stays visible, so only its text is
    // cleared.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString(), 15000);
    QVERIFY(!label->isHidden());

    // checkIrisExisted shows its text in the same label, and clearError empties it at once.
    emit m_panels->last->checkIrisExisted("Iris belongs to E2.");
    QCOMPARE(label->text(), QString("Iris belongs to E2."));
    emit m_panels->last->clearError();
    QCOMPARE(label->text(), QString());

    // A missing camera is no failure of the form.
    emit m_panels->last->errorHappened(QString::fromLatin1(kitErrorText(2)));
    QCOMPARE(label->text(), QString());
}

void ModifyEmployeeTest::calendarPagingKeepsDay_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("expected");
    // Paging to a month that has the day moves the date to that day. February 2020 has no 31st, so
    // the date stays on 31 January.
    QTest::newRow("day exists") << QDate(2020, 1, 15) << 3 << QDate(2020, 3, 15);
    QTest::newRow("day missing") << QDate(2020, 1, 31) << 2 << QDate(2020, 1, 31);
}

void ModifyEmployeeTest::calendarPagingKeepsDay()
{
    QFETCH(QDate, from);
    QFETCH(int, month);
    QFETCH(QDate, expected);
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    auto *birth = field<QDateEdit>(&dialog, "detDateOfBirth");
    birth->setDate(from);
    // Only the displayed page changes here, and the dialog reacts by moving the date itself.
    birth->calendarWidget()->setCurrentPage(from.year(), month);
    QCOMPARE(birth->date(), expected);
}

void ModifyEmployeeTest::addStoresEmployee_data()
{
    QTest::addColumn<bool>("usesPassword");
    QTest::newRow("with password") << true;
    QTest::newRow("without password") << false;
}

void ModifyEmployeeTest::addStoresEmployee()
{
    QFETCH(bool, usesPassword);
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    // The spied signal carries the added Employee, which is read back out of the recorded
    // QVariant.
    QSignalSpy added(&dialog, &ModifyEmployee::sucessAddEmployeee);
    // Non-ASCII names and an address with markup and a newline check that text is stored verbatim.
    Overrides overrides{{"txtFirst", "Åsa"},
                        {"txtLast", "Öst"},
                        {"txtEmail", "asa@example.org"},
                        {"txtHomePhone", "+1(555)"},
                        {"txtAddress", "1 Main St\n<b>Town</b>"},
                        {"chkActive", true}};
    if (usesPassword)
        overrides.insert(pass("s3cret", "s3cret"));
    fillForm(&dialog, overrides);
    pressOk(&dialog);

    QCOMPARE(errorText(&dialog), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).value<Employee>().EmployeeID, std::string("E7"));
    QCOMPARE(dialog.getEmployeeId(), std::string("E7"));
    const std::string row = "from Employees where EmployeeID = 'E7'";
    QCOMPARE(textOf("select FirstName || ' ' || LastName " + row), std::string("Åsa Öst"));
    QCOMPARE(textOf("select Address " + row), std::string("1 Main St\n<b>Town</b>"));
    QCOMPARE(intOf("select IsActive " + row), 0);
    QCOMPARE(intOf("select UsePassw " + row), usesPassword ? 1 : 0);
    // The stored salt is 6 characters long whether or not a password is used.
    QCOMPARE(intOf("select length(Salt) " + row), 6);
    // ifnull turns a missing password into an empty string, so both cases compare strings.
    const std::string password = textOf("select ifnull(Password, '') " + row);
    if (usesPassword) {
        std::string digest;
        // The expected digest is computed with an empty salt string.
        hashString("s3cret", std::string(), digest);
        QCOMPARE(password, digest);
    } else
        QCOMPARE(password, std::string());
}

void ModifyEmployeeTest::duplicateIdKeepsDialogOpen()
{
    // The stored row uses ID E1, and its FirstName reads back as "Ada".
    storeEmployee(QDate::currentDate().addDays(-10));
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    // Reuses the stored ID with a different first name.
    fillForm(&dialog, {{"txtId", "E1"}, {"txtFirst", "Other"}});
    pressOk(&dialog);
    QCOMPARE(errorText(&dialog), QString("Employee ID exists."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The form keeps what was typed, and the stored row is left untouched.
    QCOMPARE(lineEdit(&dialog, "txtFirst")->text(), QString("Other"));
    QCOMPARE(textOf("select FirstName from Employees where EmployeeID = 'E1'"), std::string("Ada"));
}

void ModifyEmployeeTest::addFailureNamesItsCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    // The other connection holds a write lock while OK is pressed and rolls back afterwards.
    QTest::newRow("another program holds the write lock")
        << "lock"
        << "Failed to add employee. Failed to operate database. The database is busy: another program is writing to "
           "it. Please try again.";
    QTest::newRow("the database refuses the row") << "refuse" << "Failed to add employee. Failed to operate database.";
    // The row with the same ID appears after the form is filled and before OK is pressed.
    QTest::newRow("another program stored the ID meanwhile") << "take" << "Employee ID exists.";
}

// "exists" is said for a taken ID alone; any other failure of the insert
// shows its own text. The dialog keeps the form and nothing is stored.
void ModifyEmployeeTest::addFailureNamesItsCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, text);

    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    fillForm(&dialog, {{"txtId", "E9"}, {"txtFirst", "Nina"}});
    OtherProgram other(m_db->path());
    // Each cause is set up between filling the form and pressing OK.
    if (cause == "lock")
        other.exec("begin immediate");
    if (cause == "refuse")
        other.exec("create trigger refuse_insert before insert on Employees begin select raise(abort, 'no'); end");
    if (cause == "take")
        other.exec("insert into Employees(EmployeeID, FirstName, LastName, IsActive, DeptID, UsePassw, IsWorking) "
                   "values('E9', 'Theirs', 'X', 1, 0, 0, 0)");
    pressOk(&dialog);
    // Releases the lock so that the queries that follow and cleanup can use the file.
    if (cause == "lock")
        other.exec("rollback");

    QCOMPARE(errorText(&dialog), text);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(lineEdit(&dialog, "txtFirst")->text(), QString("Nina"));
    // group_concat over no rows gives NULL, which this comparison expects textOf to return as
    // "<null>".
    QCOMPARE(QString::fromStdString(textOf("select group_concat(FirstName) from Employees where EmployeeID = 'E9'")),
             cause == "take" ? QString("Theirs") : QString("<null>"));
}

void ModifyEmployeeTest::editRenamesEvents()
{
    Department sales;
    sales.DeptName = "Sales";
    // Re-reading by name fills in the ID the database assigned.
    departmentDB->addDepartment(&sales);
    departmentDB->getDepartmentByName("Sales", &sales);
    // storeEmployee writes the E1 row for the edit tests; its hire date is ten days back.
    Employee stored = storeEmployee(QDate::currentDate().addDays(-10));
    // A past event for E1 that carries the old name and a different department name.
    execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
            "values(datetime('now', '-1 day'), 0, 'h1', 'E1', 0, 'Ada Lind', 'Other', 1)");

    // Edit mode: the stored employee fills the form, and the ID cannot be changed.
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    QVERIFY(!lineEdit(&dialog, "txtId")->isEnabled());
    QCOMPARE(lineEdit(&dialog, "txtFirst")->text(), QString("Ada"));
    lineEdit(&dialog, "txtFirst")->setText("Adele");
    // Index 0 is Sales. OK is already enabled because the stored values fill every required field.
    field<QComboBox>(&dialog, "cbDepartment")->setCurrentIndex(0);
    QVERIFY(field<QPushButton>(&dialog, "btOk")->isEnabled());
    field<QCheckBox>(&dialog, "chkActive")->setChecked(true);
    pressOk(&dialog);

    QCOMPARE(errorText(&dialog), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(textOf("select FirstName from Employees where EmployeeID = 'E1'"), std::string("Adele"));
    QCOMPARE(intOf("select DeptID from Employees where EmployeeID = 'E1'"), sales.ID);
    // Saving the edit rewrites the employee's name and department on the existing event row too.
    QCOMPARE(textOf("select EmployeeName || '/' || DeptName || '/' || IsActive from Events"),
             std::string("Adele Lind/Sales/0"));
}

void ModifyEmployeeTest::editKeepsStoredPassword()
{
    Employee employee;
    employee.EmployeeID = "E1";
    employee.FirstName = "Ada";
    employee.LastName = "Lind";
    employee.Birthday = localTm(QDate(1980, 5, 5));
    employee.StartedDay = localTm(QDate::currentDate().addDays(-5));
    employee.UsePassw = 1;
    employee.Password = "s3cret";
    employeeDB->addEmployee(&employee);
    // Keeps the Password column as addEmployee stored it, so it can be compared after the edit.
    const std::string before = textOf("select Password from Employees where EmployeeID = 'E1'");
    Employee stored;
    employeeDB->getEmployee("E1", &stored);

    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    // The password box shows this fixed text, not the stored Password column, and the set-password
    // button is enabled.
    QCOMPARE(lineEdit(&dialog, "txtPass")->text(), QString("8002"));
    QVERIFY(field<QPushButton>(&dialog, "btSetPass")->isEnabled());
    lineEdit(&dialog, "txtLast")->setText("Lund");
    pressOk(&dialog);
    QCOMPARE(errorText(&dialog), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Changing only the last name must leave the stored password unchanged.
    QCOMPARE(textOf("select Password from Employees where EmployeeID = 'E1'"), before);
    QCOMPARE(textOf("select LastName from Employees where EmployeeID = 'E1'"), std::string("Lund"));
}

void ModifyEmployeeTest::failedEditShowsFailure()
{
    Employee stored = storeEmployee(QDate::currentDate().addDays(-10));
    // The trigger aborts every update, so saving the edit must fail.
    execSql("create trigger refuseUpdate before update on Employees begin select raise(abort, 'refused'); end");
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    lineEdit(&dialog, "txtFirst")->setText("Adele");
    pressOk(&dialog);
    // Any non-empty error text is accepted here. The dialog stays open and the row keeps "Ada".
    QVERIFY(!errorText(&dialog).isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(textOf("select FirstName from Employees"), std::string("Ada"));
}

// QTEST_MAIN creates the application object and runs every private slot above in order. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ModifyEmployeeTest)
#include "tst_modifyemployee.moc"
