/*
 * Tests the department add/edit dialog against a database built fresh for each test function,
 * seeded with the single department Sales, "Front office". Most cases type into the form or force
 * OK on, click it, and check the dialog result, the error line and the Departments rows read back
 * through raw SQL. OtherProgram opens a second connection on the same database file. Through it
 * the tests take a write lock, add triggers, or change rows while a dialog is open, showing how
 * the dialog reports failures and rows that changed under it. The Events table is checked to see
 * that editing leaves department names stored there untouched.
 */
#include <QTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "core/department.h"
#include "core/metatypes.h"
#include "core/settings.h"
#include "otherprogram.h"
#include "rawsql.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"
#include "ui/people/modifydepartment.h"
#include "widgetlookup.h"

namespace {

// Lookups go by object name; the description editor is named "txtContent".
QLineEdit *nameField(QObject *dialog) { return child<QLineEdit>(dialog, "txtName"); }
QTextEdit *descriptionField(QObject *dialog) { return child<QTextEdit>(dialog, "txtContent"); }
QLabel *errorLine(QObject *dialog) { return child<QLabel>(dialog, "lblError"); }
QPushButton *okButton(QObject *dialog) { return child<QPushButton>(dialog, "btOk"); }

// A QCOMPARE failure here returns only from this helper, not from the calling test.
void storeDepartment(const std::string &name, const std::string &description)
{
    Department department;
    department.DeptName = name;
    department.Description = description;
    QCOMPARE(departmentDB->addDepartment(&department), 0);
}

// Doubles single quotes so the text can sit inside an SQL string literal; O'Neil becomes O''Neil.
// The copy is needed because replace changes the string it is called on.
QString sqlText(const QString &text)
{
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

int departmentCount()
{
    return intOf("SELECT COUNT(*) FROM Departments");
}

} // namespace

class ModifyDepartmentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addModeOpening();
    void names_data();
    void names();
    void okFollowsKeyReleases();
    void errorLineClears();
    void editChangesOnlyDescription();
    void editKeepsMarkupAsTyped();
    void editStorageFailureShowsItsOwnText();
    void addFailureNamesItsCause_data();
    void addFailureNamesItsCause();
    void editOverAnotherProgramsWrite_data();
    void editOverAnotherProgramsWrite();

private:
    // Created in init and deleted in cleanup, so each test starts from its own database.
    TestDatabase *m_db = nullptr;
};

void ModifyDepartmentTest::initTestCase()
{
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void ModifyDepartmentTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // Sales is the only department and gets ID 1, which the edit cases rely on.
    storeDepartment("Sales", "Front office");
}

void ModifyDepartmentTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void ModifyDepartmentTest::addModeOpening()
{
    // Add mode takes an empty name.
    ModifyDepartment dialog(nullptr, "Add Department", true, QString());
    QCOMPARE(dialog.windowTitle(), QString("Add Department"));
    QVERIFY(nameField(&dialog)->isEnabled());
    QVERIFY(!okButton(&dialog)->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "btCancel")->isDefault());
    QVERIFY(errorLine(&dialog)->isHidden());
    // The stylesheet is keyed on the dialog's object name and uses a background image.
    QVERIFY(dialog.styleSheet().contains("#ModifyDepartment"));
    QVERIFY(dialog.styleSheet().contains("bg_set_pass.png"));
}

// Each row ends with the text shown, or with the row stored exactly as typed.
void ModifyDepartmentTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");

    const QString exists = "Department name exists.";
    QTest::newRow("empty") << "" << "Please input the department name!";
    QTest::newRow("blanks only") << "   " << "Please input the department name!";
    // 128 characters is the longest accepted name; 129 is refused.
    QTest::newRow("128 characters") << QString(128, 'd') << "";
    QTest::newRow("129 characters") << QString(129, 'd') << "Department name is too long.";
    // "Other" and "Others" are refused in any letter case, and also when surrounded by blanks.
    QTest::newRow("Other") << "Other" << exists;
    QTest::newRow("OTHERS") << "OTHERS" << exists;
    QTest::newRow("others with blanks") << " others " << exists;
    // An existing name is matched without regard to letter case.
    QTest::newRow("existing in lower case") << "sales" << exists;
    QTest::newRow("existing in upper case") << "SALES" << exists;
    // A leading blank keeps the name from matching Sales, and the name is stored with that blank.
    QTest::newRow("existing with a leading blank") << " Sales" << "";
    QTest::newRow("plain new name") << "Kitchen" << "";
}

void ModifyDepartmentTest::names()
{
    QFETCH(QString, name);
    QFETCH(QString, error);

    ModifyDepartment dialog(nullptr, "Add Department", true, QString());
    nameField(&dialog)->setText(name);
    const int before = departmentCount();
    // setText sends no key events, so OK is forced on for the click to reach the dialog's checks.
    okButton(&dialog)->setEnabled(true);
    okButton(&dialog)->click();

    if (error.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(dialog.departmentName()), name);
        // The stored name must equal the typed text exactly; sqlText quotes it for the lookup.
        QCOMPARE(intOf("SELECT COUNT(*) FROM Departments WHERE DeptName = '" + sqlText(name).toStdString() + "'"), 1);
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(errorLine(&dialog)->text(), error);
        QVERIFY(errorLine(&dialog)->isVisibleTo(&dialog));
        QCOMPARE(departmentCount(), before);
    }
}

void ModifyDepartmentTest::okFollowsKeyReleases()
{
    ModifyDepartment dialog(nullptr, "Add Department", true, QString());
    QVERIFY(showActive(&dialog));
    QLineEdit *name = nameField(&dialog);

    // Blanks alone do not enable OK.
    QTest::keyClicks(name, "  ");
    QVERIFY2(!okButton(&dialog)->isEnabled(), "blanks only leave OK disabled");
    QTest::keyClicks(name, "a");
    QVERIFY(okButton(&dialog)->isEnabled());
    QVERIFY(okButton(&dialog)->isDefault());

    // A key in the description counts as well; Return and Enter are left alone.
    name->clear();
    // Releasing Return does not re-check the form, so OK stays on after the name was cleared.
    QTest::keyRelease(&dialog, Qt::Key_Return);
    QVERIFY(okButton(&dialog)->isEnabled());
    // A key in the description re-checks the form, finds the name empty, and turns OK off along
    // with its default role.
    QTest::keyClicks(descriptionField(&dialog), "x");
    QVERIFY(!okButton(&dialog)->isEnabled());
    QVERIFY(!okButton(&dialog)->isDefault());
}

void ModifyDepartmentTest::errorLineClears()
{
    ModifyDepartment dialog(nullptr, "Add Department", true, QString());
    QVERIFY(showActive(&dialog));
    okButton(&dialog)->setEnabled(true);
    okButton(&dialog)->click();
    QCOMPARE(errorLine(&dialog)->text(), QString("Please input the department name!"));

    // The next key clears it at once; the label stays in place, empty.
    QTest::keyClicks(nameField(&dialog), "S");
    QVERIFY(errorLine(&dialog)->text().isEmpty());
    QVERIFY(errorLine(&dialog)->isVisibleTo(&dialog));

    // Left alone, it clears after five seconds.
    nameField(&dialog)->setText("sales");
    okButton(&dialog)->click();
    QCOMPARE(errorLine(&dialog)->text(), QString("Department name exists."));
    auto *timer = child<QTimer>(&dialog, "errorTimer");
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(errorLine(&dialog)->text().isEmpty(), 15000);
    QVERIFY(errorLine(&dialog)->isVisibleTo(&dialog));
}

void ModifyDepartmentTest::editChangesOnlyDescription()
{
    // An event naming Sales shows whether editing touches department names stored elsewhere.
    execSql("INSERT INTO Events (EmployeeID, DeptName, EmployeeName, EventTime, EventType, IsActive) "
            "VALUES ('E1', 'Sales', 'Bo Ek', '2026-01-05 08:00:00', 0, 1)");
    ModifyDepartment dialog(nullptr, "Edit Department", false, "Sales");
    // In edit mode the name cannot be changed; only the description is editable.
    QVERIFY(!nameField(&dialog)->isEnabled());
    QCOMPARE(nameField(&dialog)->text(), QString("Sales"));
    QCOMPARE(descriptionField(&dialog)->toPlainText(), QString("Front office"));
    QVERIFY(!okButton(&dialog)->isEnabled());

    QVERIFY(showActive(&dialog));
    // Ctrl+End moves the cursor past the loaded text, so the typed words are appended.
    QTest::keyClick(descriptionField(&dialog), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(descriptionField(&dialog), " and back");
    QVERIFY(okButton(&dialog)->isEnabled());
    okButton(&dialog)->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(textOf("SELECT Description FROM Departments WHERE DeptName = 'Sales'"),
             std::string("Front office and back"));
    // Still one row, so the edit updated Sales rather than adding a department.
    QCOMPARE(departmentCount(), 1);
    QCOMPARE(textOf("SELECT DeptName FROM Events WHERE EmployeeID = 'E1'"), std::string("Sales"));

    // An empty description is stored as an empty text.
    ModifyDepartment again(nullptr, "Edit Department", false, "Sales");
    descriptionField(&again)->clear();
    okButton(&again)->setEnabled(true);
    okButton(&again)->click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(textOf("SELECT Description FROM Departments WHERE DeptName = 'Sales'"), std::string());
}

void ModifyDepartmentTest::editKeepsMarkupAsTyped()
{
    const QString markup = "<b>bold</b> & <i>tags</i>";
    ModifyDepartment dialog(nullptr, "Edit Department", false, "Sales");
    // setPlainText keeps the tags as literal characters, which must come back unchanged in a
    // reopened dialog.
    descriptionField(&dialog)->setPlainText(markup);
    okButton(&dialog)->setEnabled(true);
    okButton(&dialog)->click();
    QCOMPARE(QString::fromStdString(textOf("SELECT Description FROM Departments WHERE DeptName = 'Sales'")), markup);

    ModifyDepartment reopened(nullptr, "Edit Department", false, "Sales");
    QCOMPARE(descriptionField(&reopened)->toPlainText(), markup);
}

void ModifyDepartmentTest::editStorageFailureShowsItsOwnText()
{
    // The trigger makes every update of Departments fail.
    execSql("CREATE TRIGGER refuse_update BEFORE UPDATE ON Departments "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ModifyDepartment dialog(nullptr, "Edit Department", false, "Sales");
    descriptionField(&dialog)->setPlainText("changed");
    okButton(&dialog)->setEnabled(true);
    okButton(&dialog)->click();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    const QString shown = errorLine(&dialog)->text();
    QVERIFY(!shown.isEmpty());
    // An update failure must not be reported as a taken name.
    QVERIFY2(shown != "Department name exists.", qPrintable(shown));
    QCOMPARE(textOf("SELECT Description FROM Departments WHERE DeptName = 'Sales'"), std::string("Front office"));
}

void ModifyDepartmentTest::addFailureNamesItsCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::newRow("another program holds the write lock")
        << "lock"
        << "Failed to operate database. The database is busy: another program is writing to it. Please try again.";
    QTest::newRow("the database refuses the row") << "refuse" << "Failed to operate database.";
    QTest::newRow("another program took the name meanwhile") << "take" << "Department name exists.";
}

// "exists" is said for a taken name alone; any other failure of the insert
// shows its own text. Nothing is stored.
void ModifyDepartmentTest::addFailureNamesItsCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, text);

    ModifyDepartment dialog(nullptr, "Add Department", true, QString());
    nameField(&dialog)->setText("Kitchen");
    okButton(&dialog)->setEnabled(true);
    // A second connection on the same file, acting as another program.
    OtherProgram other(m_db->path());
    if (cause == "lock")
        other.exec("begin immediate");
    if (cause == "refuse")
        other.exec("create trigger refuse_insert before insert on Departments begin select raise(abort, 'no'); end");
    if (cause == "take")
        other.exec("insert into Departments(DeptName, Description) values('Kitchen', 'theirs')");
    okButton(&dialog)->click();
    if (cause == "lock")
        other.exec("rollback");

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(errorLine(&dialog)->text(), text);
    QCOMPARE(intOf("SELECT COUNT(*) FROM Departments WHERE DeptName = 'Kitchen'"), cause == "take" ? 1 : 0);
}

void ModifyDepartmentTest::editOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("beforeOpening");
    QTest::addColumn<int>("result");
    // Rows are listed in ID order. An empty expectation means no rows at all.
    QTest::addColumn<QString>("after"); // the rows as "Name/Description | ...", by ID

    // RowChanged is the dialog's result when the stored row no longer matches what it loaded. In
    // that case the other program's data is kept.
    const int refused = ModifyDepartment::RowChanged;
    QTest::newRow("description written meanwhile")
        << "UPDATE Departments SET Description = 'Back office'" << false << refused << "Sales/Back office";
    QTest::newRow("renamed meanwhile") << "UPDATE Departments SET DeptName = 'Retail'" << false << refused
                                       << "Retail/Front office";
    QTest::newRow("deleted meanwhile") << "DELETE FROM Departments" << false << refused << QString();
    QTest::newRow("deleted, another stored under its ID")
        << "DELETE FROM Departments; INSERT INTO Departments (ID, DeptName, Description) VALUES (1, 'Retail', '')"
        << false << refused << "Retail/";
    // A new row elsewhere does not count as a change, so Sales is updated and the other row is
    // left as it was.
    QTest::newRow("another department added meanwhile")
        << "INSERT INTO Departments (DeptName, Description) VALUES ('Stock', 'Shelves')" << false
        << int(QDialog::Accepted) << "Sales/Front office, hall | Stock/Shelves";
    // A NULL description written before opening loads as empty, so ", hall" is stored alone.
    QTest::newRow("a description another tool stored as NULL")
        << "UPDATE Departments SET Description = NULL" << true << int(QDialog::Accepted) << "Sales/, hall";
}

// The user adds to the description and presses OK while, or after, another
// program on the file writes the Departments table.
void ModifyDepartmentTest::editOverAnotherProgramsWrite()
{
    QFETCH(QString, write);
    QFETCH(bool, beforeOpening);
    QFETCH(int, result);
    QFETCH(QString, after);

    execSql("INSERT INTO Events (EmployeeID, DeptName, EmployeeName, EventTime, EventType, IsActive) "
            "VALUES ('E1', 'Sales', 'Bo Ek', '2026-01-05 08:00:00', 0, 1)");
    OtherProgram other(m_db->path());
    // Splits on ';' so a two-statement write runs as two separate calls on the other connection.
    const auto otherWrites = [&] {
        for (const QString &statement : write.split(';', Qt::SkipEmptyParts))
            other.exec(statement.toStdString());
    };
    // The write happens either before the dialog loads the row or while the dialog is open.
    if (beforeOpening)
        otherWrites();
    ModifyDepartment dialog(nullptr, "Edit Department", false, "Sales");
    QVERIFY(showActive(&dialog));
    if (!beforeOpening)
        otherWrites();
    QTest::keyClick(descriptionField(&dialog), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(descriptionField(&dialog), ", hall");
    QTest::mouseClick(okButton(&dialog), Qt::LeftButton);

    QCOMPARE(dialog.result(), result);
    // ifnull marks a NULL description per row. With no rows the aggregate itself is NULL, and that
    // case is expected as "<null>".
    QCOMPARE(QString::fromStdString(textOf("SELECT group_concat(DeptName || '/' || ifnull(Description, '<null>'), "
                                           "' | ') FROM (SELECT * FROM Departments ORDER BY ID)")),
             after.isEmpty() ? QStringLiteral("<null>") : after);
    // In every case the event keeps the department name it was stored with.
    QCOMPARE(textOf("SELECT DeptName FROM Events"), std::string("Sales"));
}

QTEST_MAIN(ModifyDepartmentTest)
#include "tst_modifydepartment.moc"
