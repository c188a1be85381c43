/*
 * Exercises the ResetPassWord dialog, which stores the first administrator password. Each test
 * function gets a new TestDatabase with default rows written and no password stored. The tests
 * type into txtPass and txtRetypePass through DialogProbe and either call
 * slotSetAdministratorPassword by name or run the dialog modally, with ModalDialogDriver answering
 * it. They then check which field is emptied and focused, the error line, the OK button,
 * runModal's result and, through checkAdminPassword and isAdminPasswordUnset, what was stored.
 * OtherProgram writes a password from a second connection to cover another installation that
 * shares the file.
 */
#include <QTest>

#include "ui/common/dialoginput.h"
#include "app/resetpassword.h"
#include "codeof.h"
#include "core/errorhelper.h"
#include "dialogprobe.h"
#include "modaldialogdriver.h"
#include "otherprogram.h"
#include "screenshot.h"
#include "storage/adminpassword.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"

class ResetPassWordTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryChecks_data();
    void entryChecks();
    void runModalResult_data();
    void runModalResult();
    void okButtonNeedsBothFields();
    void errorLineClearsItself();
    void passwordSetMeanwhileStays();

private:
    // Replaced in init and released in cleanup, so no stored password carries over between rows.
    std::unique_ptr<TestDatabase> m_db;
};

void ResetPassWordTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    // The window writes the default rows before it shows the dialog.
    initDefaultRows();
    // Every row starts from this state, which lets failures assert that nothing was stored.
    QVERIFY(isAdminPasswordUnset());
}

void ResetPassWordTest::cleanup()
{
    m_db.reset();
}

// A failure names the field that is emptied and focused; the other field
// keeps its text and nothing is stored.
void ResetPassWordTest::entryChecks_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QString>("failedField");

    // Object names of the two fields; failedField holds one of them, or nothing when the row
    // succeeds.
    const QString pass = QStringLiteral("txtPass");
    const QString retype = QStringLiteral("txtRetypePass");
    // The password field is checked before the retyped one. For example, "abc" twice fails as
    // VKR_PASSWORD_TOO_SHORT on txtPass even though both entries match.
    QTest::newRow("blank") << "ab cd" << "ab cd" << unsigned(VKR_PASSWORD_HAS_SPACES) << pass;
    QTest::newRow("empty") << "" << "abcd" << unsigned(VKR_PASSWORD_EMPTY) << pass;
    QTest::newRow("too short") << "abc" << "abc" << unsigned(VKR_PASSWORD_TOO_SHORT) << pass;
    QTest::newRow("retype empty") << "abcd" << "" << unsigned(VKR_RETYPED_PASSWORD_EMPTY) << retype;
    QTest::newRow("retype differs") << "abcd" << "abce" << unsigned(VKR_RETYPED_PASSWORD_MISMATCH) << retype;
    // The match is case-sensitive, so "abcd" against "ABCD" is a mismatch.
    QTest::newRow("retype differs in case") << "abcd" << "ABCD" << unsigned(VKR_RETYPED_PASSWORD_MISMATCH)
                                            << retype;
    QTest::newRow("stored") << "abcd" << "abcd" << unsigned(VKR_OK) << QString();
}

void ResetPassWordTest::entryChecks()
{
    QFETCH(QString, password);
    QFETCH(QString, retyped);
    QFETCH(unsigned, code);
    QFETCH(QString, failedField);

    ResetPassWord dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    probe.type("txtPass", password);
    probe.type("txtRetypePass", retyped);
    // Called directly, so empty fields reach the checks even though OK would be disabled.
    QMetaObject::invokeMethod(&dialog, "slotSetAdministratorPassword");

    if (code == VKR_OK) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(codeOf([&] { checkAdminPassword(password.toStdString()); }), unsigned(VKR_OK));
        return;
    }
    QVERIFY(probe.isOpen());
    QVERIFY(isAdminPasswordUnset());
    QCOMPARE(probe.errorText(), ErrorHelper::getErrorMessage(code));
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(errorLineStyleSheet));
    QLineEdit *failed = dialog.findChild<QLineEdit *>(failedField);
    QCOMPARE(failed->text(), QString());
    QCOMPARE(dialog.focusWidget(), failed);
    // The field that did not fail is picked by comparing pointers, and it must still hold exactly
    // what was typed into it.
    QLineEdit *other = probe.edit(failed == probe.edit("txtPass") ? "txtRetypePass" : "txtPass");
    QCOMPARE(other->text(), other == probe.edit("txtPass") ? password : retyped);
    // Only the failed field is emptied, and OK follows it as after typing.
    QVERIFY(!probe.button("btOk")->isEnabled());
}

// runModal tells the window whether a password now exists.
void ResetPassWordTest::runModalResult_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");

    // 0 means a password now exists and 1 means none does. Only the stored row gives 0.
    QTest::newRow("stored") << "ok" << 0;
    QTest::newRow("cancelled") << "cancel" << 1;
    QTest::newRow("closed") << "close" << 1;
    QTest::newRow("refused, then cancelled") << "short, cancel" << 1;
}

void ResetPassWordTest::runModalResult()
{
    QFETCH(QString, answer);
    QFETCH(int, result);

    ModalDialogDriver driver;
    // The driver hands the modal dialog to this callback once it is shown.
    driver.answer([answer](QWidget *dialog) {
        DialogProbe probe(qobject_cast<QDialog *>(dialog));
        // In "short, cancel", "abc" is typed twice and OK is clicked, so the dialog stays open
        // after the refusal. Cancel then ends it with 1. In "close", no button is clicked and the
        // window is closed.
        const bool tooShort = answer.startsWith(QLatin1String("short"));
        probe.type("txtPass", tooShort ? QStringLiteral("abc") : QStringLiteral("s3cret"));
        probe.type("txtRetypePass", tooShort ? QStringLiteral("abc") : QStringLiteral("s3cret"));
        if (answer.endsWith(QLatin1String("ok")) || tooShort)
            probe.button("btOk")->click();
        if (answer.endsWith(QLatin1String("cancel")))
            probe.button("btCancel")->click();
        if (answer == QLatin1String("close"))
            dialog->close();
    });

    ResetPassWord dialog;
    QCOMPARE(dialog.runModal(), result);
    // unexpectedTitles staying empty shows that no other modal window, such as a message box,
    // appeared during the run.
    QVERIFY(driver.allAnswered());
    QVERIFY(driver.unexpectedTitles().isEmpty());
    // The result and the database agree: the password is unset exactly when runModal returns
    // nonzero.
    QCOMPARE(isAdminPasswordUnset(), result != 0);
    if (result == 0)
        QCOMPARE(codeOf([] { checkAdminPassword("s3cret"); }), unsigned(VKR_OK));
}

void ResetPassWordTest::okButtonNeedsBothFields()
{
    ResetPassWord dialog;
    DialogProbe probe(&dialog);
    QPushButton *ok = probe.button("btOk");
    dialog.show();
    QVERIFY(!ok->isEnabled());
    QVERIFY(probe.button("btCancel")->isDefault());

    probe.type("txtPass", QStringLiteral("abcd"));
    QVERIFY(!ok->isEnabled());
    // Whitespace in the second field does not enable OK, even with the first field filled.
    probe.type("txtRetypePass", QStringLiteral("   "));
    QVERIFY(!ok->isEnabled());
    QVERIFY(!ok->isDefault());
    probe.type("txtRetypePass", QStringLiteral("a"));
    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isDefault());
}

void ResetPassWordTest::errorLineClearsItself()
{
    ResetPassWord dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    // Only the first field is filled, so the checks fail on it and the error line shows.
    probe.edit("txtPass")->setText(QStringLiteral("abc"));
    QElapsedTimer shown;
    shown.start();
    QMetaObject::invokeMethod(&dialog, "slotSetAdministratorPassword");
    QVERIFY(!probe.errorText().isEmpty());

    // A Return release does not clear the message, unlike the timer.
    probe.releaseKey(Qt::Key_Return);
    QVERIFY(!probe.errorText().isEmpty());
    // Coarse timers may fire up to 5% early.
    QTRY_VERIFY_WITH_TIMEOUT(probe.errorText().isEmpty(), 18000);
    // 8000 ms less the 5% a coarse timer may fire early gives 7600.
    QVERIFY(shown.elapsed() >= 7600);
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(clearedErrorLineStyleSheet));
}

// A second installation on the same file sets its password while this one's
// first-run dialog is open: OK keeps that password, says so, and the dialog
// stays open with nothing stored.
void ResetPassWordTest::passwordSetMeanwhileStays()
{
    ResetPassWord dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    probe.type("txtPass", QStringLiteral("mine1"));
    probe.type("txtRetypePass", QStringLiteral("mine1"));
    // The other password is written after typing and before the click, so the dialog's store meets
    // an already set password.
    std::string theirs;
    hashAdminPassword("theirs1", &theirs);
    OtherProgram other(m_db->path());
    other.exec("update Admin set Password = '" + theirs + "' where ID = 1");
    // A real click works here because both fields hold text, which enables OK.
    QTest::mouseClick(probe.button("btOk"), Qt::LeftButton);

    QVERIFY(probe.isOpen());
    QCOMPARE(probe.errorText(),
             QString("Another program set an administrator password meanwhile. Nothing was changed."));
    saveScreenshot(&dialog, "resetpassword-set-meanwhile");
    // The password written meanwhile is the one that remains valid.
    QCOMPARE(codeOf([] { checkAdminPassword("theirs1"); }), unsigned(VKR_OK));
}

QTEST_MAIN(ResetPassWordTest)
#include "tst_resetpassword.moc"
