/*
 * Tests the dialog that adds or edits an exception kind, each test function running against a new
 * test database made in init and deleted in cleanup. Kinds are first stored through
 * ExceptionManager. A test then builds the dialog in add mode from a blank Exception, or in edit
 * mode from a stored kind. It drives the widgets found by object name and checks the OK and Cancel
 * buttons, the dialog result, the successMessage signal and the rows read back. Data-driven tests
 * take mode, input and expected outcome from rows read with QFETCH. The last test writes the table
 * directly while the editor is open, to check how a save meets a row changed meanwhile.
 */
#include <QTest>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>

#include "codeof.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "rawsql.h"
#include "schedulefixture.h"
#include "scopedtimezone.h"
#include "services/exceptionmanager.h"
#include "testdatabase.h"
#include "ui/schedule/modifyexception.h"

namespace {

// Adds a kind with 4:00 paid and the given overtime flag, then reads every kind back and returns
// the one whose name matches exactly. The caller gets the kind as stored, with its database ID,
// which the edit-mode tests need.
Exception storeKind(const std::string &name, int isOvertimePaid = 0)
{
    Exception kind;
    kind.Name = name;
    kind.Paid = qTimeToTodayTm(QTime(4, 0));
    kind.IsOvertimePaid = isOvertimePaid;
    ExceptionManager::addException(kind);
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    for (const Exception &stored : kinds) {
        if (stored.Name == name)
            return stored;
    }
    // Reached only when no stored kind has the exact name, for instance when addException refused
    // it; qFatal ends the whole run instead of returning a blank kind.
    qFatal("kind not stored");
}

// Puts the name in and releases a key in the dialog, as typing does.
void typeName(ModifyException &dialog, const QString &name)
{
    child<QLineEdit>(&dialog, "txtName")->setText(name);
    // setText alone is not treated as typing. The Shift click on the dialog is the key event that,
    // in the "key" row of okEnabling, enables OK in edit mode.
    QTest::keyClick(&dialog, Qt::Key_Shift);
}

} // namespace

class ModifyExceptionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newFormStartsFromItsOwnValues();
    void okEnabling_data();
    void okEnabling();
    void saves_data();
    void saves();
    void editRenamesAssignmentRows();
    void editOverAnotherProgramsWrite_data();
    void editOverAnotherProgramsWrite();

private:
    // Owned here: made in init and deleted in cleanup, so each test function and each data row
    // starts on an empty database.
    TestDatabase *m_db = nullptr;
};

void ModifyExceptionTest::init()
{
    m_db = new TestDatabase;
    // A database that cannot be opened fails init, so no test body runs against it.
    QVERIFY(m_db->isValid());
}

void ModifyExceptionTest::cleanup()
{
    delete m_db;
}

void ModifyExceptionTest::newFormStartsFromItsOwnValues()
{
    // Add mode with a default Exception: OK stays disabled and Cancel is the default button, so
    // Enter cancels until something is typed.
    ModifyException dialog(nullptr, "Add Exception", true, Exception());
    QCOMPARE(dialog.windowTitle(), QString("Add Exception"));
    QCOMPARE(child<QTimeEdit>(&dialog, "tetPaidHours")->time(), QTime(0, 0));
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dsbPaidCoefficient")->value(), 1.0);
    // The record's default is 1; a new kind's form starts at 0.
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dsbWorkCoefficient")->value(), 0.0);
    QVERIFY(!child<QCheckBox>(&dialog, "chkOvertimeWork")->isChecked());
    QVERIFY(!child<QPushButton>(&dialog, "btOk")->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "btCancel")->isDefault());
}

void ModifyExceptionTest::okEnabling_data()
{
    // In the action column, "none" does nothing. "type X" types the text after the five characters
    // "type ", "key" releases Shift, "value" sets the work coefficient and "check" ticks overtime.
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("add: nothing done") << true << "none" << false;
    QTest::newRow("add: a name typed") << true << "type Leave" << true;
    // "type" plus four blanks loses five characters to mid(5), which leaves three blanks. A name
    // of blanks alone keeps OK disabled in add mode.
    QTest::newRow("add: blanks typed") << true << "type    " << false;
    QTest::newRow("add: a value changed, no name") << true << "value" << false;
    // In edit mode the loaded name is not blank, yet OK waits for a user action; any key, value or
    // check then enables it.
    QTest::newRow("edit: loaded name alone") << false << "none" << false;
    QTest::newRow("edit: a key released") << false << "key" << true;
    QTest::newRow("edit: a value changed") << false << "value" << true;
    QTest::newRow("edit: box checked") << false << "check" << true;
    // mid(5) leaves one blank, which replaces the loaded name; a blank name disables OK even after
    // a key.
    QTest::newRow("edit: name blanked") << false << "type  " << false;
}

void ModifyExceptionTest::okEnabling()
{
    QFETCH(bool, addMode);
    QFETCH(QString, action);
    QFETCH(bool, enabled);

    const Exception kind = storeKind("Vacation");
    // Vacation is stored in both modes; only edit mode loads it, so the dialog carries its ID.
    ModifyException dialog(nullptr, "Title", addMode, addMode ? Exception() : kind);
    if (action.startsWith("type "))
        typeName(dialog, action.mid(5));
    else if (action == "key")
        QTest::keyClick(&dialog, Qt::Key_Shift);
    else if (action == "value")
        child<QDoubleSpinBox>(&dialog, "dsbWorkCoefficient")->setValue(2.5);
    else if (action == "check")
        child<QCheckBox>(&dialog, "chkOvertimeWork")->setChecked(true);

    auto *ok = child<QPushButton>(&dialog, "btOk");
    QCOMPARE(ok->isEnabled(), enabled);
    // OK and Cancel trade the default role together: whichever is enabled takes Enter.
    QCOMPARE(ok->isDefault(), enabled);
    QCOMPARE(child<QPushButton>(&dialog, "btCancel")->isDefault(), !enabled);
}

void ModifyExceptionTest::saves_data()
{
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("paidCoefficient");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<double>("storedPaidCoefficient");

    // Each of the 64 letters takes two bytes in UTF-8, so the name is 128 bytes. The next row adds
    // one ASCII letter for 129 bytes, which is refused with NAME_TOO_LONG although only 65
    // characters.
    const QString umlauts64 = QString(64, QChar(0x00E4)); // 128 UTF-8 bytes
    // The padded name is stored trimmed: "  Training  " comes back as "Training".
    QTest::newRow("add") << true << "  Training  " << 1.5 << unsigned(VKR_OK) << "Training" << 1.5;
    QTest::newRow("add: 128 bytes of two-byte letters")
        << true << umlauts64 << 1.0 << unsigned(VKR_OK) << umlauts64 << 1.0;
    QTest::newRow("add: one byte over") << true << umlauts64 + "a" << 1.0 << unsigned(VKR_EXCEPTION_NAME_TOO_LONG)
                                        << "" << 0.0;
    QTest::newRow("add: blank name") << true << "   " << 1.0 << unsigned(VKR_EXCEPTION_NAME_EMPTY) << "" << 0.0;
    // Holiday is stored, so "HOLIDAY" clashes although no stored name is equal byte for byte.
    QTest::newRow("add: name differing in case") << true << "HOLIDAY" << 1.0
                                                 << unsigned(VKR_EXCEPTION_NAME_EXISTS) << "" << 0.0;
    // 7.0 is set but 3.0 is stored: the coefficient never goes above 3.
    QTest::newRow("add: coefficient clamped to 3") << true << "Sick" << 7.0 << unsigned(VKR_OK) << "Sick" << 3.0;
    // Editing Holiday to its own name in capitals is no clash, and the stored name takes the new
    // case.
    QTest::newRow("edit: itself in other case") << false << "HOLIDAY" << 2.0 << unsigned(VKR_OK) << "HOLIDAY"
                                                << 2.0;
    // Editing Holiday to "vacation" hits the stored Vacation regardless of case.
    QTest::newRow("edit: another kind's name") << false << "vacation" << 1.0
                                               << unsigned(VKR_EXCEPTION_NAME_EXISTS) << "" << 0.0;
}

void ModifyExceptionTest::saves()
{
    QFETCH(bool, addMode);
    QFETCH(QString, name);
    QFETCH(double, paidCoefficient);
    QFETCH(unsigned, code);
    QFETCH(QString, storedName);
    QFETCH(double, storedPaidCoefficient);

    // Paid is a time of day: it must come back unchanged under a zone with
    // an offset.
    ScopedTimeZone zone("Europe/Berlin");
    // Holiday is stored with overtime paid set to 1. The check at the end expects 0, so an edit
    // writes the form's unticked box over it.
    const Exception holiday = storeKind("Holiday", 1);
    storeKind("Vacation");

    // In edit mode the dialog starts with Holiday's values; the same name, time and coefficient
    // are then set in both modes.
    ModifyException dialog(nullptr, "Title", addMode, addMode ? Exception() : holiday);
    QSignalSpy success(&dialog, &ModifyException::successMessage);
    typeName(dialog, name);
    child<QTimeEdit>(&dialog, "tetPaidHours")->setTime(QTime(8, 30));
    child<QDoubleSpinBox>(&dialog, "dsbPaidCoefficient")->setValue(paidCoefficient);
    auto *ok = child<QPushButton>(&dialog, "btOk");
    if (!ok->isEnabled()) {
        // A blank name keeps OK disabled; the check behind it still holds.
        QCOMPARE(codeOf([&] { dialog.readInput(); }), code);
        // Holiday and Vacation only: the refused input added nothing.
        QCOMPARE(intOf("select count(*) from Exceptions"), 2);
        return;
    }
    ok->click();

    if (code != VKR_OK) {
        // A refused save shows the code's message in the error label and leaves the dialog open.
        // The result is still Rejected, the value a QDialog has before it is accepted.
        QCOMPARE(child<QLabel>(&dialog, "lblError")->text(), ErrorHelper::getErrorMessage(code));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(success.isEmpty());
        QCOMPARE(intOf("select count(*) from Exceptions"), 2);
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.size(), 1);
    // The first argument of the only emission; the text differs between add and edit.
    QCOMPARE(success.front().front().toString(),
             addMode ? QString("Exception was added successfully.") : QString("Exception was updated successfully."));
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    // Add makes a third row; edit rewrites Holiday, so two stay.
    QCOMPARE(kinds.size(), std::size_t(addMode ? 3 : 2));
    const auto stored = std::find_if(kinds.begin(), kinds.end(), [&](const Exception &kind) {
        return QString::fromStdString(kind.Name) == storedName;
    });
    QVERIFY(stored != kinds.end());
    // Paid was set to 8:30 while the Berlin zone is in force and must read back as 8:30.
    QCOMPARE(tmTimeOfDay(stored->Paid), QTime(8, 30));
    QCOMPARE(stored->PaidCoefficient, storedPaidCoefficient);
    QCOMPARE(stored->IsOvertimePaid, 0);
}

void ModifyExceptionTest::editRenamesAssignmentRows()
{
    // The assignment row keeps its own copy of the kind's name. Renaming the kind in the editor
    // must rewrite that copy too, which the final query checks.
    storeEmployee("E1");
    const Exception kind = storeKind("Leave");
    EmployeeException row;
    row.EmployeeID = "E1";
    row.ExceptionID = kind.ID;
    row.ExceptionName = "Leave";
    row.FromDate = makeTm(2025, 6, 2);
    row.ToDate = makeTm(2025, 6, 2, 23, 59, 59);
    row.DayOfWeek = 1;
    ExceptionManager::assignException({row});

    ModifyException dialog(nullptr, "Edit Exception", false, kind);
    typeName(dialog, "Parental leave");
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(textOf("select ExceptionName from EmployeeException"), std::string("Parental leave"));
}

void ModifyExceptionTest::editOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored"); // paid coefficient, work coefficient

    // The other program writes only WorkCoefficient, which the user left alone. The save goes
    // through: "1.5 0.5" is the user's paid coefficient beside the other program's work
    // coefficient.
    QTest::newRow("work coefficient set meanwhile") << "update Exceptions set WorkCoefficient = 0.5" << false
                                                    << "1.5 0.5";
    // The other program writes the paid coefficient that the user also changes. The save is
    // refused, and its 2.5 stays beside the stored work coefficient 1.0.
    QTest::newRow("paid coefficient set meanwhile") << "update Exceptions set PaidCoefficient = 2.5" << true
                                                    << "2.5 1.0";
}

// Leave's editor is open while another program writes the kind; the user
// changes only the paid coefficient. A field the user did not change keeps
// what the other program wrote; one both changed refuses the save.
void ModifyExceptionTest::editOverAnotherProgramsWrite()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, refused);
    QFETCH(QString, stored);

    const Exception kind = storeKind("Leave");
    ModifyException dialog(nullptr, "Edit Exception", false, kind);
    // The dialog must be shown and active so the key clicks below reach the focused spin box.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *coefficient = child<QDoubleSpinBox>(&dialog, "dsbPaidCoefficient");
    coefficient->setFocus();
    // Ctrl+A selects the current value, so the typed "1.5" replaces it instead of adding to it.
    QTest::keyClick(coefficient, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(coefficient, "1.5");
    // The Shift click is the key event that marks the form as edited, as in typeName.
    QTest::keyClick(&dialog, Qt::Key_Shift);
    // The write lands after the dialog has loaded Leave and before OK is pressed.
    execSql(meanwhile.toStdString());
    child<QPushButton>(&dialog, "btOk")->click();

    // A refused save ends with the dialog's own RowChanged result instead of Accepted.
    QCOMPARE(dialog.result(), refused ? int(ModifyException::RowChanged) : int(QDialog::Accepted));
    // "||" joins the two columns with a space in SQL, giving text such as "1.5 0.5" to compare
    // with the row's expectation.
    QCOMPARE(QString::fromStdString(textOf("select PaidCoefficient || ' ' || WorkCoefficient from Exceptions")),
             stored);
}

QTEST_MAIN(ModifyExceptionTest)
#include "tst_modifyexception.moc"
