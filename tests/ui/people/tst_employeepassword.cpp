/*
 * Tests the employee editor's password option against a fresh database in each test. init creates
 * the database and capture panels, and cleanup deletes them in reverse order. The data-driven
 * quota test builds the company through raw SQL, opens the dialog in add or edit mode and ticks
 * the password box. It then checks both the refusal text and the state of the password fields. The
 * other tests save through OK and compare the stored column with the digest hashString gives for
 * the same password.
 */
#include <QTest>

#include <QCheckBox>
#include <QPushButton>

#include "core/hash.h"
#include "editorfixture.h"
#include "testdatabase.h"

namespace {

// total employees P0, P1, ...; the first `enrolled` of them with a template.
// The edited employee is P<total-1>, never enrolled unless all are.
void storeCompany(int total, int enrolled)
{
    for (int i = 0; i < total; ++i) {
        const std::string id = "P" + std::to_string(i);
        // Every row is active, has department 0 and has UsePassw 0, so the only difference between
        // employees is whether they have a template.
        execSql("insert into Employees (EmployeeID, FirstName, LastName, Birthday, StartedDay, IsActive, DeptID, "
                "UsePassw, IsWorking) values ('" + id + "', 'F', 'L', '1980-05-05 00:00:00', "
                "'2020-01-01 00:00:00', 1, 0, 0, 0)");
        if (i < enrolled)
            execSql("insert into Templates (EmployeeID, Data, EyeSide) values ('" + id + "', x'0102', 1)");
    }
}

std::string digestOf(const std::string &password)
{
    std::string digest;
    // Hashes with an empty second argument. The tests expect the editor to store exactly this
    // value.
    hashString(password, std::string(), digest);
    return digest;
}

std::string storedPassword(const std::string &id)
{
    // ifnull makes an employee with no password read as an empty string rather than a null result.
    return textOf("select ifnull(Password, '') from Employees where EmployeeID = '" + id + "'");
}

const char tenText[] = "Kestravion only allows 10 employees to use password.";
const char shareText[] = "Kestravion only allows 20% of employees to use password.";

} // namespace

// Password use in the employee editor: the limit on how many may use one,
// the password box in both modes, and what reaches the database.
class EmployeePasswordTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void quota_data();
    void quota();
    void addWithPasswordNeedsNoIris();
    void untouchedPasswordIsNotChanged();
    void changePasswordStoresNewDigest();

private:
    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
};

void EmployeePasswordTest::initTestCase()
{
    prepareEditorTests();
}

void EmployeePasswordTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels;
}

void EmployeePasswordTest::cleanup()
{
    delete m_panels;
    delete m_db;
}

void EmployeePasswordTest::quota_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("enrolled");
    // "add", "edit" (the edited one has no password) or "edit stored"
    // (it has a stored password).
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("no employees") << 0 << 0 << "add" << "";
    QTest::newRow("9 without irises") << 9 << 0 << "add" << "";
    // These rows pin the limit. Below 50 employees, 10 without irises refuse the password while 9
    // do not. From 50 on, the enrolled share decides: 40 / 50 = 0.8 passes and 39 / 50 = 0.78 is
    // refused.
    QTest::newRow("10 without irises") << 10 << 0 << "add" << tenText;
    QTest::newRow("49, 40 enrolled") << 49 << 40 << "add" << "";
    QTest::newRow("49, 39 enrolled") << 49 << 39 << "add" << tenText;
    QTest::newRow("50, 40 enrolled: share 0.8") << 50 << 40 << "add" << "";
    QTest::newRow("50, 39 enrolled") << 50 << 39 << "add" << shareText;
    // The quota counts enrolled employees, not password users: 50 with 41
    // enrolled pass although more than 10 have no irises.
    QTest::newRow("50, 41 enrolled") << 50 << 41 << "add" << "";
    // In edit mode the edited P48 is one of the unenrolled employees, so 49 with 39 enrolled is
    // refused just as an add is.
    QTest::newRow("edit, 49, 39 enrolled") << 49 << 39 << "edit" << tenText;
    QTest::newRow("edit, 49, 40 enrolled") << 49 << 40 << "edit" << "";
    QTest::newRow("edit stored password: no check") << 49 << 39 << "edit stored" << "";
}

void EmployeePasswordTest::quota()
{
    QFETCH(int, total);
    QFETCH(int, enrolled);
    QFETCH(QString, mode);
    QFETCH(QString, refusal);
    storeCompany(total, enrolled);
    const bool adding = mode == "add";
    // For a total of 0 this names P-1, but that name is only read in the edit modes.
    const std::string edited = "P" + std::to_string(total - 1);
    if (mode == "edit stored")
        execSql("update Employees set Password = '" + digestOf("old1") + "' where EmployeeID = '" + edited + "'");

    Employee record = adding ? Employee() : storedEmployee(edited);
    ModifyEmployee dialog(nullptr, adding ? "Add Employee" : "Edit Employee", adding, &record);
    auto *box = field<QCheckBox>(&dialog, "chkUsePass");
    // Ticking the box runs the quota check at once. A refused tick is expected to clear itself,
    // which the checks below assert.
    box->setChecked(true);

    QCOMPARE(errorText(&dialog), refusal);
    QCOMPARE(box->isChecked(), refusal.isEmpty());
    QLineEdit *password = lineEdit(&dialog, "txtPass");
    QLineEdit *confirmation = lineEdit(&dialog, "txtConfirmPass");
    auto *change = field<QPushButton>(&dialog, "btSetPass");
    if (mode == "edit stored") {
        // A stored password shows the same fixed placeholder text in both fields. The fields stay
        // locked, and only the change button is open.
        QCOMPARE(password->text(), QString("8002"));
        QCOMPARE(confirmation->text(), QString("8002"));
        QVERIFY(!password->isEnabled());
        QVERIFY(change->isEnabled());
    } else {
        QCOMPARE(password->text(), QString());
        // When refused, both fields stay disabled. Otherwise they are open for a first password,
        // and the change button stays off because nothing is stored yet.
        QCOMPARE(password->isEnabled(), refusal.isEmpty());
        QCOMPARE(confirmation->isEnabled(), refusal.isEmpty());
        QVERIFY(!change->isEnabled());
    }
}

void EmployeePasswordTest::addWithPasswordNeedsNoIris()
{
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    lineEdit(&dialog, "txtId")->setText("E7");
    lineEdit(&dialog, "txtFirst")->setText("Bo");
    lineEdit(&dialog, "txtLast")->setText("Ek");
    field<QCheckBox>(&dialog, "chkUsePass")->setChecked(true);
    lineEdit(&dialog, "txtPass")->setText("abcd");
    lineEdit(&dialog, "txtConfirmPass")->setText("abcd");
    pressOk(&dialog);

    QCOMPARE(errorText(&dialog), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(storedPassword("E7"), digestOf("abcd"));
    QCOMPARE(intOf("select UsePassw from Employees where EmployeeID = 'E7'"), 1);
    // There are no template rows: a password alone lets the add through without irises.
    QCOMPARE(rowCount("Templates"), 0);
}

// The fields show the placeholder; it passes the checks and is never sent.
void EmployeePasswordTest::untouchedPasswordIsNotChanged()
{
    storeEnrolled("E1", false, "abcd");
    Employee stored = storedEmployee("E1");
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    QVERIFY(field<QCheckBox>(&dialog, "chkUsePass")->isChecked());
    QCOMPARE(lineEdit(&dialog, "txtPass")->text(), QString("8002"));
    QVERIFY(!lineEdit(&dialog, "txtPass")->isEnabled());
    lineEdit(&dialog, "txtFirst")->setText("Bea");
    pressOk(&dialog);

    QCOMPARE(errorText(&dialog), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The untouched placeholder must leave the old digest of "abcd" in place.
    QCOMPARE(storedPassword("E1"), digestOf("abcd"));
    QCOMPARE(textOf("select FirstName from Employees where EmployeeID = 'E1'"), std::string("Bea"));
}

void EmployeePasswordTest::changePasswordStoresNewDigest()
{
    storeEnrolled("E1", false, "abcd");
    Employee stored = storedEmployee("E1");
    ModifyEmployee dialog(nullptr, "Edit Employee", false, &stored);
    auto *change = field<QPushButton>(&dialog, "btSetPass");
    QVERIFY(change->isEnabled());
    change->click();
    QLineEdit *password = lineEdit(&dialog, "txtPass");
    QLineEdit *confirmation = lineEdit(&dialog, "txtConfirmPass");
    QCOMPARE(password->text(), QString());
    QVERIFY(password->isEnabled() && confirmation->isEnabled());
    QVERIFY(!change->isEnabled());
    // After Change is clicked, OK stays off until a new password is entered and confirmed.
    QVERIFY(!field<QPushButton>(&dialog, "btOk")->isEnabled());

    password->setText("wxyz");
    // setText does not emit editingFinished, so it is emitted by hand to run the checks that a
    // user leaving the field would trigger.
    emit password->editingFinished();
    confirmation->setText("wxyz");
    emit confirmation->editingFinished();
    pressOk(&dialog);

    QCOMPARE(errorText(&dialog), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(storedPassword("E1"), digestOf("wxyz"));
}

QTEST_MAIN(EmployeePasswordTest)
#include "tst_employeepassword.moc"
