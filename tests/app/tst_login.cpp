/*
 * Exercises the Login dialog against its own TestDatabase in each test function. init points
 * databaseFullPath at the new file so the dialog opens it, and cleanup releases it, so each
 * function and data row starts with no administrator password. Each test types through DialogProbe
 * and calls slotLogin by name, then reads the dialog result, the error line's text and style
 * sheet, the password field, focus and the OK button. MessageBoxRecorder or
 * setMessageBoxAnswerFunction answer any message box in place of the user, so the set-password
 * question never waits for input.
 */
#include <QTest>

#include "ui/common/dialoginput.h"
#include "app/login.h"
#include "codeof.h"
#include "core/errorhelper.h"
#include "core/settings.h"
#include "dialogprobe.h"
#include "messageboxrecorder.h"
#include "otherprogram.h"
#include "ui/common/messagebox.h"
#include "storage/adminpassword.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"

class LoginTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void passwordChecks_data();
    void passwordChecks();
    void unsetPasswordQuestion_data();
    void unsetPasswordQuestion();
    void passwordSetWhileAsked_data();
    void passwordSetWhileAsked();
    void okButtonFollowsTyping();
    void errorLineClearsItself();
    void keyOtherThanEnterClearsErrorLine();
    void formAsGiven();

private:
    // Replaced in init and released in cleanup, so every data row gets a database of its own.
    std::unique_ptr<TestDatabase> m_db;
};

void LoginTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    // A failed QVERIFY in init fails the test function that follows, so no row runs against a
    // missing file.
    QVERIFY(m_db->isValid());
    // The dialog opens the configured database itself when none is open yet.
    databaseFullPath = m_db->path();
}

void LoginTest::cleanup()
{
    m_db.reset();
}

namespace {

// Default rows are written before the password is set. Rows that need no password skip this helper
// and rely on a fresh database reporting isAdminPasswordUnset.
void storePassword(const std::string &password)
{
    initDefaultRows();
    setAdminPassword(password);
}

} // namespace

// Every failure leaves the dialog open with the code's text, the password
// field emptied and focused.
void LoginTest::passwordChecks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<unsigned>("code");

    // The blank rule holds wherever the space is, and it is checked before the stored password is
    // compared.
    QTest::newRow("blank inside") << "secret" << "sec ret" << unsigned(VKR_PASSWORD_HAS_SPACES);
    QTest::newRow("leading blank") << "secret" << " secret" << unsigned(VKR_PASSWORD_HAS_SPACES);
    QTest::newRow("trailing blank") << "secret" << "secret " << unsigned(VKR_PASSWORD_HAS_SPACES);
    QTest::newRow("empty") << "secret" << "" << unsigned(VKR_PASSWORD_EMPTY);
    // The comparison is case-sensitive: "Secret" against "secret" gives VKR_PASSWORD_WRONG, not
    // VKR_OK.
    QTest::newRow("wrong") << "secret" << "Secret" << unsigned(VKR_PASSWORD_WRONG);
    QTest::newRow("right") << "secret" << "secret" << unsigned(VKR_OK);
    // With nothing stored, "ab cd" still fails the blank rule, and it fails without the
    // set-password question being asked, since no box is recorded.
    QTest::newRow("blank while unset") << "" << "ab cd" << unsigned(VKR_PASSWORD_HAS_SPACES);
}

void LoginTest::passwordChecks()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(unsigned, code);
    // An empty stored value leaves the password unset rather than storing an empty one.
    if (!stored.isEmpty())
        storePassword(stored.toStdString());

    // Created before the dialog so that any box the login raises is recorded instead of shown.
    MessageBoxRecorder boxes;
    Login dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    probe.type("txtPass", typed);
    // Calling the slot by name reaches it even when OK is disabled, which is how the empty-field
    // row gets checked at all.
    QMetaObject::invokeMethod(&dialog, "slotLogin");

    // Rule failures come before the database is asked anything.
    QVERIFY(boxes.requests().isEmpty());
    if (code == VKR_OK) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        return;
    }
    QVERIFY(probe.isOpen());
    QCOMPARE(probe.errorText(), ErrorHelper::getErrorMessage(code));
    QVERIFY(probe.errorLine()->isVisibleTo(&dialog));
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(errorLineStyleSheet));
    QCOMPARE(probe.edit("txtPass")->text(), QString());
    // As after typing: no OK on an empty field.
    QVERIFY(!probe.button("btOk")->isEnabled());
    QVERIFY(!probe.button("btOk")->isDefault());
    QCOMPARE(dialog.focusWidget(), probe.edit("txtPass"));
    // The shown error line grows the dialog past the 80-pixel height it starts with in
    // formAsGiven, and the minimum height grows with it.
    QVERIFY(dialog.height() >= 110);
    QVERIFY(dialog.minimumHeight() >= 110);
}

// While no password is stored, the typed one may become it.
void LoginTest::unsetPasswordQuestion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<bool>("accepted");

    // Three characters pass the login rules but are refused once Yes is given, with
    // VKR_PASSWORD_TOO_SHORT and nothing stored.
    QTest::newRow("yes, four characters") << "abcd" << true << unsigned(VKR_OK) << true;
    QTest::newRow("yes, three characters") << "abc" << true << unsigned(VKR_PASSWORD_TOO_SHORT) << false;
    QTest::newRow("no") << "abcd" << false << unsigned(VKR_OK) << false;
}

void LoginTest::unsetPasswordQuestion()
{
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(unsigned, code);
    QFETCH(bool, accepted);
    // Holds because init gives a fresh database and this function never calls storePassword.
    QVERIFY(isAdminPasswordUnset());

    MessageBoxRecorder boxes;
    // Every question box is answered with the row's Yes or No.
    boxes.answerQuestions(yes);
    Login dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    probe.type("txtPass", typed);
    QMetaObject::invokeMethod(&dialog, "slotLogin");

    // Exactly one box is expected even in the too-short row: the refusal shows on the error line,
    // not in a second box.
    QCOMPARE(boxes.requests().size(), 1);
    const MessageBoxRequest &question = boxes.requests().first();
    QVERIFY(question.isQuestion);
    QCOMPARE(question.parent, &dialog);
    QCOMPARE(question.title, QStringLiteral("Confirm Set Administrator Password"));
    QCOMPARE(question.text, QStringLiteral("You have not yet set an administrator password. Do you want to "
                                           "use this password as the administrator password?"));
    QCOMPARE(question.defaultButton, QMessageBox::Yes);

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    if (accepted) {
        QVERIFY(!isAdminPasswordUnset());
        // codeOf turns the call's outcome into a code, so VKR_OK here means the typed text now
        // matches the stored password.
        QCOMPARE(codeOf([&] { checkAdminPassword(typed.toStdString()); }), unsigned(VKR_OK));
        return;
    }
    QVERIFY(probe.isOpen());
    QVERIFY(isAdminPasswordUnset());
    if (code == VKR_OK) {
        // No: nothing shown, nothing stored, the password stays typed.
        QVERIFY(!probe.errorLine()->isVisibleTo(&dialog));
        QCOMPARE(probe.edit("txtPass")->text(), typed);
    } else {
        QCOMPARE(probe.errorText(), ErrorHelper::getErrorMessage(code));
    }
}

void LoginTest::passwordSetWhileAsked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("typed the one set meanwhile") << "theirs1" << true;
    QTest::newRow("typed another") << "mine1" << false;
}

// A second installation on the same file sets its password while the
// question is open: it stays, and the typed password must be that one.
void LoginTest::passwordSetWhileAsked()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // Default rows exist but no password is stored, so slotLogin asks the question and the hook
    // below runs.
    initDefaultRows();
    std::string theirs;
    hashAdminPassword("theirs1", &theirs);
    // Runs when the question box would show. It writes the other hash through a separate
    // connection and then answers Yes, so the write lands between the question and the store.
    setMessageBoxAnswerFunction([&](const MessageBoxRequest &) {
        OtherProgram other(m_db->path());
        other.exec("update Admin set Password = '" + theirs + "' where ID = 1");
        return true;
    });
    Login dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    probe.type("txtPass", typed);
    QMetaObject::invokeMethod(&dialog, "slotLogin");
    // Removes the hook so no later test's box writes to the database.
    setMessageBoxAnswerFunction({});

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // The password set meanwhile survives in both rows; a different typed password is refused as
    // wrong instead of replacing it.
    QCOMPARE(codeOf([] { checkAdminPassword("theirs1"); }), unsigned(VKR_OK));
    if (!accepted)
        QCOMPARE(probe.errorText(), ErrorHelper::getErrorMessage(VKR_PASSWORD_WRONG));
}

void LoginTest::okButtonFollowsTyping()
{
    Login dialog;
    DialogProbe probe(&dialog);
    // Looked up before show, while OK is still disabled and Cancel is still the default.
    QPushButton *ok = probe.button("btOk");
    QPushButton *cancel = probe.button("btCancel");
    dialog.show();
    QVERIFY(!ok->isEnabled());
    QVERIFY(!ok->isDefault());
    QVERIFY(cancel->isDefault());

    // Whitespace alone does not count as input.
    probe.type("txtPass", QStringLiteral("  "));
    QVERIFY(!ok->isEnabled());
    QVERIFY(!ok->isDefault());

    probe.type("txtPass", QStringLiteral("x"));
    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isDefault());

    // The field is cleared and then a Backspace release is sent, as a user's edit would produce,
    // before the button is checked.
    probe.edit("txtPass")->clear();
    probe.releaseKey(Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
    QVERIFY(!ok->isDefault());
}

void LoginTest::errorLineClearsItself()
{
    storePassword("secret");
    Login dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    probe.edit("txtPass")->setText(QStringLiteral("wrong"));
    // Started just before the slot, so the elapsed time covers the whole time the message is
    // shown.
    QElapsedTimer shown;
    shown.start();
    QMetaObject::invokeMethod(&dialog, "slotLogin");
    QCOMPARE(probe.errorText(), ErrorHelper::getErrorMessage(VKR_PASSWORD_WRONG));

    // Gone after 8 s (coarse timers may fire up to 5% early); the label stays.
    QTRY_VERIFY_WITH_TIMEOUT(probe.errorText().isEmpty(), 18000);
    QVERIFY(shown.elapsed() >= 7600);
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(clearedErrorLineStyleSheet));
    QVERIFY(probe.errorLine()->isVisibleTo(&dialog));
}

void LoginTest::keyOtherThanEnterClearsErrorLine()
{
    Login dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    // With no password stored, "a b" fails the blank rule without the question, so the error line
    // shows.
    probe.edit("txtPass")->setText(QStringLiteral("a b"));
    QMetaObject::invokeMethod(&dialog, "slotLogin");
    QVERIFY(!probe.errorText().isEmpty());

    // Return and Enter releases leave the message in place.
    probe.releaseKey(Qt::Key_Return);
    probe.releaseKey(Qt::Key_Enter);
    QVERIFY(!probe.errorText().isEmpty());

    // Any other released key clears the text and switches to the cleared style sheet.
    probe.releaseKey(Qt::Key_A);
    QCOMPARE(probe.errorText(), QString());
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(clearedErrorLineStyleSheet));
}

void LoginTest::formAsGiven()
{
    QWidget parent;
    // Built with a parent but never shown, so the title, size and flags are those the constructor
    // sets.
    Login dialog(&parent);
    DialogProbe probe(&dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Log In"));
    QCOMPARE(dialog.size(), QSize(360, 80));
    QVERIFY(!probe.errorLine()->isVisibleTo(&dialog));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::Dialog));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
