/*
 * Drives the ChangePassword dialog with QtTest against a fresh test database that holds the
 * default rows and a stored administrator password. Each test builds the dialog and wraps it in
 * DialogProbe to reach its fields, buttons and error line. It then types into the named line edits
 * and either calls slotChangePassword by name or clicks OK. The checks cover the order of the
 * entry rules, a successful change that replaces the stored password, when OK is enabled and
 * default, and the timed clearing of the error line.
 */
#include <QSignalSpy>
#include <QTest>

#include "app/changepassword.h"
#include "ui/common/dialoginput.h"
#include "codeof.h"
#include "core/errorhelper.h"
#include "dialogprobe.h"
#include "storage/adminpassword.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"

namespace {

// This value contains a blank, which the new-password rule rejects; the rows that must get past
// the old-password check type it exactly.
const char storedPassword[] = "old pass";

} // namespace

class ChangePasswordTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entryChecks_data();
    void entryChecks();
    void success();
    void okButtonNeedsAllFields();
    void errorLineClearsItself();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void ChangePasswordTest::init()
{
    // Each test gets a new database, so a password changed by success() is gone when the next test
    // runs.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    initDefaultRows();
    // A password stored before the blank rule may hold one; it still opens.
    setAdminPassword(storedPassword);
}

void ChangePasswordTest::cleanup()
{
    m_db.reset();
}

// The rules in their order: the first failing one names its text, the field
// that gets the focus and the fields that are emptied.
void ChangePasswordTest::entryChecks_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("emptied");

    const QString oldField = QStringLiteral("txtOldPass");
    const QString newField = QStringLiteral("txtNewPass");
    const QString retypeField = QStringLiteral("txtRetypeNewPass");
    // Old and retype are empty here, yet the blank rule fires, so the blank check in the new field
    // runs before the empty-field checks.
    QTest::newRow("blank in new comes first") << "" << "a b" << "" << unsigned(VKR_PASSWORD_HAS_SPACES) << newField
                                              << newField;
    QTest::newRow("old empty") << "" << "abcd" << "abcd" << unsigned(VKR_OLD_PASSWORD_EMPTY) << oldField
                               << QString();
    QTest::newRow("new empty") << storedPassword << "" << "abcd" << unsigned(VKR_NEW_PASSWORD_EMPTY) << newField
                               << QString();
    // The old field holds "abcd", not the stored password, and still this rule is reported, so
    // same-as-old is checked before the stored password.
    QTest::newRow("new same as old") << "abcd" << "abcd" << "abcd" << unsigned(VKR_NEW_PASSWORD_SAME_AS_OLD)
                                     << newField << newField;
    // "abc" fails while "abcd" gets past this rule in the later rows, so three characters are too
    // few and four are enough.
    QTest::newRow("new too short") << storedPassword << "abc" << "abc" << unsigned(VKR_PASSWORD_TOO_SHORT)
                                   << newField << newField;
    QTest::newRow("retype empty") << storedPassword << "abcd" << "" << unsigned(VKR_RETYPED_NEW_PASSWORD_EMPTY)
                                  << retypeField << QString();
    QTest::newRow("retype differs") << storedPassword << "abcd" << "abce"
                                    << unsigned(VKR_RETYPED_NEW_PASSWORD_MISMATCH) << retypeField << retypeField;
    // The wrong-old check comes after every field rule, and only the old field is emptied.
    QTest::newRow("wrong old") << "not it" << "abcd" << "abcd" << unsigned(VKR_PASSWORD_WRONG) << oldField
                               << oldField;
}

void ChangePasswordTest::entryChecks()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, retyped);
    QFETCH(unsigned, code);
    QFETCH(QString, focused);
    QFETCH(QString, emptied);

    ChangePassword dialog;
    DialogProbe probe(&dialog);
    QSignalSpy success(&dialog, &ChangePassword::successMessage);
    dialog.show();
    // Each field is paired with its text so the loop below can tell which field was emptied.
    const QMap<QString, QString> typed{{QStringLiteral("txtOldPass"), oldPassword},
                                       {QStringLiteral("txtNewPass"), newPassword},
                                       {QStringLiteral("txtRetypeNewPass"), retyped}};
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        QTest::keyClicks(dialog.findChild<QLineEdit *>(it.key()), it.value());
    // The slot is called by name because OK stays disabled while any field is empty, as the end of
    // this test asserts, so a click would do nothing.
    QMetaObject::invokeMethod(&dialog, "slotChangePassword");

    QVERIFY(probe.isOpen());
    QVERIFY(success.isEmpty());
    QCOMPARE(probe.errorText(), ErrorHelper::getErrorMessage(code));
    QCOMPARE(probe.errorLine()->styleSheet(), QString::fromLatin1(errorLineStyleSheet));
    QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit *>(focused));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        // Only the row's emptied field loses its text; an empty name matches no key, so then every
        // field keeps what was typed.
        const QString expected = it.key() == emptied ? QString() : it.value();
        QCOMPARE(dialog.findChild<QLineEdit *>(it.key())->text(), expected);
    }
    // The stored password still opens after each rejected attempt, so no failing rule writes a new
    // one.
    QCOMPARE(codeOf([] { checkAdminPassword(storedPassword); }), unsigned(VKR_OK));
    // Every row leaves a field empty: OK follows it as after typing.
    QVERIFY(!probe.button("btOk")->isEnabled());
}

void ChangePasswordTest::success()
{
    ChangePassword dialog;
    DialogProbe probe(&dialog);
    QSignalSpy success(&dialog, &ChangePassword::successMessage);
    dialog.show();
    probe.type("txtOldPass", QString::fromLatin1(storedPassword));
    probe.type("txtNewPass", QStringLiteral("n3wpass"));
    probe.type("txtRetypeNewPass", QStringLiteral("n3wpass"));
    QVERIFY(probe.button("btOk")->isEnabled());
    probe.button("btOk")->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.size(), 1);
    // The success text begins with a space and is compared exactly.
    QCOMPARE(success.first().first().toString(), QStringLiteral(" Password was changed successfully."));
    QCOMPARE(codeOf([] { checkAdminPassword("n3wpass"); }), unsigned(VKR_OK));
    // The old password is now refused, so the change replaced it rather than adding a second one.
    QCOMPARE(codeOf([] { checkAdminPassword(storedPassword); }), unsigned(VKR_PASSWORD_WRONG));
}

void ChangePasswordTest::okButtonNeedsAllFields()
{
    ChangePassword dialog;
    DialogProbe probe(&dialog);
    QPushButton *ok = probe.button("btOk");
    dialog.show();
    // While the fields are empty Cancel is the default button, so Enter cancels.
    QVERIFY(probe.button("btCancel")->isDefault());
    probe.type("txtOldPass", QStringLiteral("a"));
    probe.type("txtNewPass", QStringLiteral("b"));
    QVERIFY(!ok->isEnabled());
    // A single blank in the retype field keeps OK disabled and not default.
    probe.type("txtRetypeNewPass", QStringLiteral(" "));
    QVERIFY(!ok->isEnabled());
    QVERIFY(!ok->isDefault());
    // Any non-blank text in all three fields enables OK and makes it default, even text that the
    // entry rules would later reject.
    probe.type("txtRetypeNewPass", QStringLiteral("c"));
    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isDefault());
}

void ChangePasswordTest::errorLineClearsItself()
{
    ChangePassword dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    // The timer starts before the error appears, so elapsed time bounds how long the error stays
    // from below.
    QElapsedTimer shown;
    shown.start();
    QMetaObject::invokeMethod(&dialog, "slotChangePassword");
    QCOMPARE(probe.errorText(), ErrorHelper::getErrorMessage(VKR_OLD_PASSWORD_EMPTY));
    // Releasing Enter leaves the error in place.
    probe.releaseKey(Qt::Key_Enter);
    QVERIFY(!probe.errorText().isEmpty());
    // 6 s; coarse timers may fire up to 5% early.
    QTRY_VERIFY_WITH_TIMEOUT(probe.errorText().isEmpty(), 15000);
    // 5700 ms is 6 s less the 5 % that a coarse timer may fire early.
    QVERIFY(shown.elapsed() >= 5700);

    QMetaObject::invokeMethod(&dialog, "slotChangePassword");
    // Releasing Tab clears the error at once, unlike Enter.
    probe.releaseKey(Qt::Key_Tab);
    QCOMPARE(probe.errorText(), QString());
}

QTEST_MAIN(ChangePasswordTest)
#include "tst_changepassword.moc"
