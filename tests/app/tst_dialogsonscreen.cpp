/*
 * Shows the application dialogs in an error or filled state and saves a screenshot of each.
 * showAndSave waits until the window is exposed, checks that each visible direct child fits inside
 * the dialog, then writes the picture. initTestCase seeds one test database for all tests. The
 * app-mode tests set the appMode and server globals before they construct AppModeDialog.
 */
#include <QTest>

#include <QComboBox>
#include <QRadioButton>

#include "app/appmodedialog.h"
#include "app/changepassword.h"
#include "app/login.h"
#include "app/resetpassword.h"
#include "core/settings.h"
#include "dialogprobe.h"
#include "screenshot.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"

// The dialogs on a real X server, saved as pictures for a person to look
// at. The checks cover what a picture cannot prove: the form fits its
// content and nothing lies outside the window.
class DialogsOnScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void login();
    void resetPassWord();
    void changePassword();
    void appModeServer();
    void appModeClientError();

private:
    void showAndSave(QDialog *dialog, const QString &name);
    TestDatabase m_db;
};

void DialogsOnScreenTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    initDefaultRows();
    // The global database path is set to the seeded test file.
    databaseFullPath = m_db.path();
}

void DialogsOnScreenTest::showAndSave(QDialog *dialog, const QString &name)
{
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Every child lies inside the dialog.
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        // Only direct children are measured, because a grandchild's geometry is relative to its
        // own parent, not to the dialog.
        if (child->isVisibleTo(dialog) && child->parentWidget() == dialog)
            QVERIFY2(dialog->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    QVERIFY(!saveScreenshot(dialog, name).isEmpty());
}

void DialogsOnScreenTest::login()
{
    Login dialog;
    DialogProbe probe(&dialog);
    // A password containing a blank makes slotLogin show its error.
    probe.edit("txtPass")->setText(QStringLiteral("a b"));
    QMetaObject::invokeMethod(&dialog, "slotLogin");
    showAndSave(&dialog, QStringLiteral("login-error"));
    QVERIFY(dialog.height() >= 110);
    // The error line must sit wholly above the OK button.
    QVERIFY(probe.errorLine()->geometry().bottom() < probe.button("btOk")->geometry().top());
}

void DialogsOnScreenTest::resetPassWord()
{
    ResetPassWord dialog;
    DialogProbe probe(&dialog);
    probe.type("txtPass", QStringLiteral("abcd"));
    probe.type("txtRetypePass", QStringLiteral("abce"));
    QMetaObject::invokeMethod(&dialog, "slotSetAdministratorPassword");
    showAndSave(&dialog, QStringLiteral("resetpassword-error"));
    QVERIFY(dialog.width() >= 444);
}

void DialogsOnScreenTest::changePassword()
{
    ChangePassword dialog;
    DialogProbe probe(&dialog);
    probe.type("txtOldPass", QStringLiteral("old"));
    probe.type("txtNewPass", QStringLiteral("new"));
    probe.type("txtRetypeNewPass", QStringLiteral("new"));
    showAndSave(&dialog, QStringLiteral("changepassword"));
    QVERIFY(probe.button("btOk")->isEnabled());
}

void DialogsOnScreenTest::appModeServer()
{
    appMode = 1;
    serverAddress = QStringLiteral("203.0.113.77");
    AppModeDialog dialog;
    showAndSave(&dialog, QStringLiteral("appmode-server"));
    // The server combo shows the address set in the global.
    QCOMPARE(dialog.findChild<QComboBox *>("serverIPCombo")->currentText(), serverAddress);
}

void DialogsOnScreenTest::appModeClientError()
{
    appMode = 2;
    serverPort = 9999;
    serverAddress = QStringLiteral("127.0.0.1");
    AppModeDialog dialog;
    DialogProbe probe(&dialog);
    dialog.show();
    dialog.on_okBtn_clicked();
    showAndSave(&dialog, QStringLiteral("appmode-client-error"));
    QVERIFY(!probe.errorText().isEmpty());
    // The error line must be at least as wide as its text in the line's own font, so the message
    // is not clipped.
    QVERIFY(probe.errorLine()->width() >= probe.errorLine()->fontMetrics().horizontalAdvance(probe.errorText()));
}

QTEST_MAIN(DialogsOnScreenTest)
#include "tst_dialogsonscreen.moc"
