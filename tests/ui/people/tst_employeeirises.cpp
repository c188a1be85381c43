/*
 * Drives the iris part of ModifyEmployee: the status rows for stored templates, whether a save
 * without any capture is accepted, the question about enrolling both irises, and how a captured
 * eye merges with the stored templates. init gives each test function, and each data row, a fresh
 * TestDatabase and FakeCapturePanels and switches setIrisWarning on; cleanup deletes both. The
 * helpers fill the fields a new employee needs, turn on a password, report the current tab page
 * and read a stored template back as hex. The tests treat eye side 1 as the right iris and eye
 * side 2 as the left.
 */
#include <QTest>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "editorfixture.h"
#include "messageboxrecorder.h"
#include "testdatabase.h"

namespace {

// The error text is compared verbatim with errorText after a refused save.
const char captureText[] =
    "Employee was not allowed to use the password or invalid password. Please capture irises!";

// These are the three fields filled for an added employee. The ID E7 is the same one the edit rows
// store, so the row counts compare across all cases.
void fillNewEmployee(QWidget *dialog)
{
    lineEdit(dialog, "txtId")->setText("E7");
    lineEdit(dialog, "txtFirst")->setText("Bo");
    lineEdit(dialog, "txtLast")->setText("Ek");
}

// The same password goes in both fields so the confirmation matches and the password counts as in
// use.
void usePassword(QWidget *dialog)
{
    field<QCheckBox>(dialog, "chkUsePass")->setChecked(true);
    lineEdit(dialog, "txtPass")->setText("abcd");
    lineEdit(dialog, "txtConfirmPass")->setText("abcd");
}

// Returns the objectName of the current tab page, so a test can see which tab the editor switched
// to.
QString irisesTabShown(QWidget *dialog)
{
    auto *tabs = field<QTabWidget>(dialog, "tWtEmpInf");
    return tabs->currentWidget()->objectName();
}

// The query is built by concatenation from test constants. For example, data filled with 0x11
// comes back as "11" sixteen times, the 32 '1' characters expected below.
std::string templateHex(const std::string &id, int eyeSide)
{
    return textOf("select hex(Data) from Templates where EmployeeID = '" + id + "' and EyeSide = " +
                  std::to_string(eyeSide));
}

} // namespace

// The irises in the employee editor: the status rows of stored templates,
// when a capture is required, the both-irises question, and the merge of a
// captured eye into the stored ones.
class EmployeeIrisesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusRows();
    void captureRequired_data();
    void captureRequired();
    void oneEyeQuestion_data();
    void oneEyeQuestion();
    void capturedRightEyeReplacesRightOnly();

private:
    // These are created in init and deleted in cleanup, so no database or panel state carries over
    // between rows.
    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
};

void EmployeeIrisesTest::initTestCase()
{
    prepareEditorTests();
}

void EmployeeIrisesTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels;
    setIrisWarning(true);
}

void EmployeeIrisesTest::cleanup()
{
    delete m_panels;
    delete m_db;
}

void EmployeeIrisesTest::statusRows()
{
    Employee left;
    left.EmployeeID = "E1";
    left.FirstName = "Ada";
    left.LastName = "Lind";
    left.Birthday = localTm(QDate(1980, 5, 5));
    left.StartedDay = localTm(QDate::currentDate().addDays(-10));
    // The template has eye side 2, and the labels below show it as the left iris.
    left.setTemplates({filledTemplate(2, 0x22)});
    employeeDB->addEmployee(&left);

    Employee stored = storedEmployee("E1");
    stored.clearTemplates(); // the editor loads them itself
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    // The leading space and closing parenthesis are part of the status text; the opening
    // parenthesis is its own label, and it is coloured the same way.
    QCOMPARE(field<QLabel>(&dialog, "lblRegisteredStatusLeft")->text(), QString(" Registered )"));
    // rgb(85, 170, 0) marks a registered eye; rgb(255, 0, 0) marks one not registered yet.
    QVERIFY(field<QLabel>(&dialog, "lblRegisteredStatusLeft")->styleSheet().contains("rgb(85, 170, 0)"));
    QVERIFY(field<QLabel>(&dialog, "lblOpeningParenthesicLeft")->styleSheet().contains("rgb(85, 170, 0)"));
    QVERIFY(field<QLabel>(&dialog, "lblCheckLeftIris")->styleSheet().contains("/registered.png"));
    QCOMPARE(field<QLabel>(&dialog, "lblRegisteredStatusRight")->text(), QString(" Not registered yet )"));
    QVERIFY(field<QLabel>(&dialog, "lblRegisteredStatusRight")->styleSheet().contains("rgb(255, 0, 0)"));
    QVERIFY(field<QLabel>(&dialog, "lblCheckRightIris")->styleSheet().contains("non_registered.png"));
}

// The rule traced by the rows: with nothing captured, a save is accepted when a password is in
// use, or when an edited employee already has stored irises. Every other case is refused.
void EmployeeIrisesTest::captureRequired_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("storedIrises");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("add, no password") << true << false << false << false;
    QTest::newRow("add with password") << true << true << false << true;
    QTest::newRow("edit, no password, no stored irises") << false << false << false << false;
    QTest::newRow("edit, no password, stored irises") << false << false << true << true;
    QTest::newRow("edit with password, no stored irises") << false << true << false << true;
}

// Nothing captured: who may still be saved.
void EmployeeIrisesTest::captureRequired()
{
    QFETCH(bool, adding);
    QFETCH(bool, password);
    QFETCH(bool, storedIrises);
    QFETCH(bool, accepted);
    // Only edit rows need a stored E7; an empty password string stands for no password.
    if (!adding)
        storeEnrolled("E7", storedIrises, password ? "abcd" : "");

    Employee record = adding ? Employee() : storedEmployee("E7");
    ModifyEmployee dialog(nullptr, "Employee", adding, &record);
    if (adding) {
        fillNewEmployee(&dialog);
        if (password)
            usePassword(&dialog);
    } else {
        // The edit renames E7 to Cy, so the Cy row count below shows whether the edit reached the
        // database.
        lineEdit(&dialog, "txtFirst")->setText("Cy");
    }
    pressOk(&dialog);

    QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(errorText(&dialog), accepted ? QString() : QString(captureText));
    if (!accepted)
        QCOMPARE(irisesTabShown(&dialog), QString("tabIrises"));
    // A Cy row exists only after an accepted edit. For example, "edit, no password, stored irises"
    // gives 1, and "edit, no password, no stored irises" gives 0.
    QCOMPARE(rowCount("Employees", "FirstName = 'Cy'"), !adding && accepted ? 1 : 0);
    // An edit row always leaves the stored E7 in place, and an accepted add creates one, so the
    // table is empty only after a refused add.
    QCOMPARE(rowCount("Employees"), adding && !accepted ? 0 : 1);
}

void EmployeeIrisesTest::oneEyeQuestion_data()
{
    QTest::addColumn<bool>("captureMore");
    QTest::newRow("Yes: capture the other eye") << true;
    QTest::newRow("No: save one eye") << false;
}

void EmployeeIrisesTest::oneEyeQuestion()
{
    QFETCH(bool, captureMore);
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    fillNewEmployee(&dialog);
    // Only eye side 1 is captured, which makes the editor ask about capturing the other eye.
    m_panels->last->captured = {filledTemplate(1, 0x11)};
    MessageBoxRecorder boxes;
    // The recorder answers the question with captureMore: Yes returns to capturing, No saves the
    // single eye.
    boxes.answerQuestions(captureMore);
    pressOk(&dialog);

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().title, QString("Confirmation"));
    QCOMPARE(boxes.requests().first().text,
             QString("It is recommended to enroll both irises. Do you want to capture additional iris now?"));
    // Both answers leave the irises tab shown, without any error text.
    QCOMPARE(irisesTabShown(&dialog), QString("tabIrises"));
    QCOMPARE(errorText(&dialog), QString());
    if (captureMore) {
        // Yes keeps the dialog open. Its result is still the QDialog default, Rejected, and
        // nothing has been written yet.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(rowCount("Employees"), 0);
        // The question comes once: the next OK saves what is captured.
        pressOk(&dialog);
        // The request count is still 1, so the second OK asked nothing.
        QCOMPARE(boxes.requests().size(), 1);
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rowCount("Templates", "EmployeeID = 'E7'"), 1);
    // Either path stores exactly the one captured template, its 0x11 bytes read back as 32 '1' hex
    // digits.
    QCOMPARE(templateHex("E7", 1), std::string(32, '1'));
}

void EmployeeIrisesTest::capturedRightEyeReplacesRightOnly()
{
    // Both eyes are stored for E1. Their data is not set here; the final check reads eye side 2
    // back as 0x22 bytes.
    storeEnrolled("E1", true);
    Employee stored = storedEmployee("E1");
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    QCOMPARE(field<QLabel>(&dialog, "lblRegisteredStatusRight")->text(), QString(" Registered )"));
    m_panels->last->captured = {filledTemplate(1, 0x33)};
    // The signal is emitted by hand because the fake panel does not capture anything itself. The
    // dialog must pick up the captured template and keep OK enabled.
    emit m_panels->last->captureFinished();
    QVERIFY(field<QPushButton>(&dialog, "btOk")->isEnabled());
    pressOk(&dialog);

    QCOMPARE(errorText(&dialog), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rowCount("Templates", "EmployeeID = 'E1'"), 2);
    // The captured right eye replaces the stored eye side 1 and leaves eye side 2 untouched, so
    // two template rows remain.
    QCOMPARE(templateHex("E1", 1), std::string(32, '3'));
    QCOMPARE(templateHex("E1", 2), std::string(32, '2'));
}

QTEST_MAIN(EmployeeIrisesTest)
#include "tst_employeeirises.moc"
