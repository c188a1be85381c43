/*
 * Drives the password dialog that confirms the system date and time as a user would, with key and
 * mouse clicks, against a test database whose administrator password is set in initTestCase. The
 * first two tests need the database still closed. One feeds the dialog files that opening refuses:
 * each must be left unchanged byte for byte, a wrong password must keep the dialog open, and the
 * recovery offer must name the file. The other opens the real database, which stays open for the
 * rest of the process. Later tests check the form's fixed look, the date and time labels per
 * language, when Confirm is enabled, the error after each attempt, and each way out listed in
 * ways_out_data. databaseFullPath and language are shared settings, so every write takes
 * settingsMutex.
 */
#include <QSignalSpy>
#include <QTest>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>

#include "app/systemdatetimevalidation.h"
#include "core/resultcode.h"
#include "core/settings.h"
#include "filedamage.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/defaultrows.h"
#include "storage/databaseopening.h"
#include "testdatabase.h"

namespace {

// Set as the administrator password in initTestCase; the data rows type it, variants of it, or
// other text.
const QString password = QStringLiteral("secret12");
// The exact style sheet the error line must carry after a failed confirm, compared as a whole
// string.
const QString errorStyle = QStringLiteral("color: rgb(255, 255, 255);background-color:#a32a2a;border-image: none;");

template <typename T>
T *child(QDialog &dialog, const char *name)
{
    // A missing child stops the whole run with qFatal, so callers use the result without a null
    // check.
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

void setSetting(std::string *setting, const std::string &value)
{
    // The lock is held only for the single assignment.
    QMutexLocker lock(&settingsMutex());
    *setting = value;
}

// A copy of the database whose header claims schema version 999.
bool writeFutureVersionCopy(const QString &from, const QString &to)
{
    // Works on a copy so the source database keeps its header; QFile::copy fails when the target
    // already exists.
    if (!QFile::copy(from, to))
        return false;
    QFile file(to);
    // If opening the copy or seeking to offset 60 fails, the function returns false and the partly
    // made copy stays on disk.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(60))
        return false;
    const char version[4] = {0, 0, 0x03, char(0xe7)};
    // Only a full four-byte write counts as success.
    return file.write(version, 4) == 4;
}

// A copy of the database that the opening refuses: of another version, with
// an index out of step with its table (damaged, its rows still readable),
// holding no password set, or no database at all.
bool writeRefusedCopy(const QString &from, const QString &to, const QString &kind)
{
    // Removed first because QFile::copy does not overwrite, and every data row reuses the same
    // target name.
    QFile::remove(to);
    if (kind == "not a database") {
        QFile file(to);
        // Forty lines of plain text make a non-empty file that is no database; any positive byte
        // count passes.
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray("Hours of the staff.\n").repeated(40)) > 0;
    }
    if (kind == "another version")
        return writeFutureVersionCopy(from, to);
    if (!QFile::copy(from, to))
        return false;
    {
        // The session lives in its own block, so its connection closes before putIndexOutOfStep
        // works on the file.
        soci::session sql(sqliteBackend(), quotedConnectionString(to.toStdString(), false));
        // An index only shows itself out of step with rows to compare.
        sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
               "IsActive) values('2024-06-03 08:00:00', 0, 'a1b2', 'E0001', 0, 'Test Employee', 'Other', 1)";
        // For this kind the Admin row with ID 1 gets the literal shown, so the file no longer
        // holds the password set in initTestCase.
        if (kind == "no password set")
            sql << "update Admin set Password = 'default' where ID = 1";
    }
    // Reached by the damaged and no-password kinds alike, after the row insert, so both files are
    // refused on opening.
    putIndexOutOfStep(to);
    return true;
}

// The dialog shown and active, so that focus can be checked.
void showActive(QDialog &dialog)
{
    // activateWindow is needed besides show, because focus is only checked in an active window. A
    // failed wait marks the test failed but returns only from this helper.
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

// Types text into the password field as a user would, so textEdited fires.
void typePassword(QDialog &dialog, const QString &text)
{
    auto *field = child<QLineEdit>(dialog, "txtPass");
    // Selecting all and pressing Backspace clears the old text through a key edit, so textEdited
    // fires even when the new text is empty.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

class SystemDatetimeValidationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // These two must run first: the database is opened once per process.
    void refusedFileChecksItsOwnPassword_data();
    void refusedFileChecksItsOwnPassword();
    void firstConfirmOpensTheDatabase();
    void form();
    void labels_data();
    void labels();
    void confirmFollowsTheField_data();
    void confirmFollowsTheField();
    void confirm_data();
    void confirm();
    void ways_out_data();
    void ways_out();

private:
    // Gives the process its own database file and folder; the refused and future copies are
    // written into that folder.
    TestDatabase m_db;
};

void SystemDatetimeValidationTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    initDefaultRows();
    setAdminPassword(password.toStdString());
    // Folds the log into the file, so that copies of it hold the password.
    closeAllSessions();
}

void SystemDatetimeValidationTest::refusedFileChecksItsOwnPassword_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result"); // -1 while the dialog stays open
    QTest::addColumn<QString>("said"); // the error line while open, else the note for the offer
    // The result expected on every row where the dialog closes on a refused file.
    const int damaged = SystemDatetimeValidation::DatabaseDamaged;
    const QString wrong = QStringLiteral("Password was wrong.");
    const QString unchecked =
        QStringLiteral("The administrator password could not be checked: the file holds none that can be read.");
    QTest::newRow("another version, wrong password") << "another version" << "zzzz" << -1 << wrong;
    QTest::newRow("another version, right password") << "another version" << password << damaged << "";
    QTest::newRow("damaged, wrong password") << "damaged" << "zzzz" << -1 << wrong;
    // The leading blank shows the typed text is trimmed before it is compared.
    QTest::newRow("damaged, right password") << "damaged" << " " + password << damaged << "";
    // With no readable password in the file, any typed text is let through, and the note for the
    // offer says so.
    QTest::newRow("damaged, no password set") << "no password set" << "zzzz" << damaged << unchecked;
    QTest::newRow("not a database") << "not a database" << "zzzz" << damaged << unchecked;
}

// The offer for a refused file leads to another database and a way in: the
// password typed is checked against the refused file's own, read without
// writing to it, and only a file that holds none readable lets any through,
// with a note that says so.
void SystemDatetimeValidationTest::refusedFileChecksItsOwnPassword()
{
    QFETCH(QString, refused);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, said);
    const QString path = m_db.folder() + QStringLiteral("/refused.sqlite");
    QVERIFY(writeRefusedCopy(m_db.filePath(), path, refused));
    // Points the setting at the refused copy, so the dialog's attempt to open it is refused.
    setSetting(&databaseFullPath, path.toStdString());
    QFile refusedFile(path);
    QVERIFY(refusedFile.open(QIODevice::ReadOnly));
    // Read before the dialog runs and compared afterwards, to prove the password check only read
    // the file.
    const QByteArray bytes = refusedFile.readAll();
    refusedFile.close();

    SystemDatetimeValidation dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    showActive(dialog);
    // Focus must start in the password field, so typing reaches it without a click.
    QWidget *field = QApplication::focusWidget();
    QCOMPARE(field, child<QLineEdit>(dialog, "txtPass"));
    QTest::keyClicks(field, typed);
    // Return in the field confirms, as the Confirm button would.
    QTest::keyClick(field, Qt::Key_Return);

    // Neither outcome may leave a database open: firstConfirmOpensTheDatabase, which runs next,
    // needs it closed.
    QVERIFY(!isDatabaseOpen());
    QVERIFY(refusedFile.open(QIODevice::ReadOnly));
    QVERIFY(refusedFile.readAll() == bytes);
    if (result < 0) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(child<QLabel>(dialog, "lblError")->text(), said);
        // A wrong password empties the field for the next attempt.
        QVERIFY(child<QLineEdit>(dialog, "txtPass")->text().isEmpty());
        return;
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog.result(), result);
    // damage() carries the refused file's path for the caller's recovery offer.
    QVERIFY(dialog.damage());
    QCOMPARE(dialog.damage()->path(), path.toStdString());
    QCOMPARE(dialog.uncheckedPasswordNote(), said);
}

void SystemDatetimeValidationTest::firstConfirmOpensTheDatabase()
{
    // Holds only if the refused-file rows ran first and left nothing open.
    QVERIFY(!isDatabaseOpen());
    const QString future = m_db.folder() + QStringLiteral("/future.sqlite");
    QVERIFY(writeFutureVersionCopy(m_db.filePath(), future));
    setSetting(&databaseFullPath, future.toStdString());

    {
        // A file of another version is not this program's: the caller's
        // recovery offer takes it, by name.
        SystemDatetimeValidation dialog;
        showActive(dialog);
        typePassword(dialog, password);
        QTest::mouseClick(child<QPushButton>(dialog, "btConfirm"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(SystemDatetimeValidation::DatabaseDamaged));
        QVERIFY(dialog.damage());
        QCOMPARE(dialog.damage()->path(), future.toStdString());
        QCOMPARE(dialog.damage()->getCode(), unsigned(VKR_DB_VERSION_NOT_SUPPORTED));
        QVERIFY(!isDatabaseOpen());
    }

    // Back to the real database file; once opened below, it stays open for every later test in
    // this process.
    setSetting(&databaseFullPath, m_db.path());
    SystemDatetimeValidation dialog;
    showActive(dialog);
    typePassword(dialog, password);
    QTest::mouseClick(child<QPushButton>(dialog, "btConfirm"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(SystemDatetimeValidation::Confirmed));
    // The first successful confirm opens the database as a side effect.
    QVERIFY(isDatabaseOpen());
}

void SystemDatetimeValidationTest::form()
{
    SystemDatetimeValidation dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("SystemDatetimeValidation"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("System Date Time Validation"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.styleSheet().startsWith(
        QStringLiteral("#SystemDatetimeValidation{border-image: url(:/timetracking/Resources/icon/bg_set_pass.png);}")));
    QVERIFY(!dialog.windowIcon().isNull());
    // Only the width is fixed; the height is left to the layout.
    QCOMPARE(dialog.width(), 354);

    QCOMPARE(child<QLabel>(dialog, "label")->text(),
             QStringLiteral("Please confirm that the current system date time is correct"));
    QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QStringLiteral("Administrator password"));
    QCOMPARE(child<QLineEdit>(dialog, "txtPass")->echoMode(), QLineEdit::Password);
    auto *error = child<QLabel>(dialog, "lblError");
    // Starts hidden; a failed attempt later replaces this style sheet with errorStyle.
    QVERIFY(error->isHidden());
    QCOMPARE(error->styleSheet(), QStringLiteral("color: rgb(255, 0, 0);\nbackground-color:green;\n"));
    QCOMPARE(child<QLabel>(dialog, "lblTime")->font().bold(), true);

    const QList<QPair<const char *, QString>> buttons{
        {"btExit", "&Exit"}, {"btSwitchMode", "&Switch Mode"}, {"btConfirm", "&Confirm"}};
    for (const auto &[name, text] : buttons) {
        auto *button = child<QPushButton>(dialog, name);
        QCOMPARE(button->text(), text);
        // Minimums rather than exact sizes, so a style may make the buttons larger.
        QVERIFY(button->minimumWidth() >= 80 && button->minimumHeight() >= 28);
    }
    // Confirm stays disabled until the field holds more than blanks.
    QVERIFY(!child<QPushButton>(dialog, "btConfirm")->isEnabled());
    // Left to right: Exit, Switch Mode, Confirm.
    dialog.show();
    // Button positions are only settled once the dialog is shown.
    QVERIFY(child<QPushButton>(dialog, "btExit")->x() < child<QPushButton>(dialog, "btSwitchMode")->x());
    QVERIFY(child<QPushButton>(dialog, "btSwitchMode")->x() < child<QPushButton>(dialog, "btConfirm")->x());
}

void SystemDatetimeValidationTest::labels_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("system is no locale name") << "system";
    QTest::newRow("default is no locale name") << "default";
    QTest::newRow("Vietnamese") << "vi";
    QTest::newRow("German") << "de";
}

void SystemDatetimeValidationTest::labels()
{
    QFETCH(QString, language);
    {
        // The dialog built below formats its labels for this language.
        QMutexLocker lock(&settingsMutex());
        ::language = language;
    }
    // QLocale falls back to the C locale for "system" and "default", which are not locale names,
    // so those rows expect English text.
    const QLocale locale(language);
    // Read before construction, so the shown time may be at most the two seconds allowed below
    // from it.
    const QDateTime before = QDateTime::currentDateTime();
    SystemDatetimeValidation dialog;

    QCOMPARE(child<QLabel>(dialog, "lblDate")->text(),
             locale.toString(before.date(), QStringLiteral("dddd, MMMM dd, yyyy")));
    // The time label is parsed back with the same locale and format instead of compared as text,
    // since a second may pass between the two readings.
    const QTime shown = locale.toTime(child<QLabel>(dialog, "lblTime")->text(), QStringLiteral("hh:mm:ss AP"));
    QVERIFY(shown.isValid());
    QVERIFY(qAbs(shown.secsTo(before.time())) <= 2);

    QMutexLocker lock(&settingsMutex());
    ::language = QStringLiteral("system");
}

void SystemDatetimeValidationTest::confirmFollowsTheField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("a password") << " a " << true;
}

void SystemDatetimeValidationTest::confirmFollowsTheField()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);

    SystemDatetimeValidation dialog;
    showActive(dialog);
    // Typing x first makes even the empty row a real edit, so clearing the field fires textEdited
    // and Confirm is checked again.
    typePassword(dialog, QStringLiteral("x"));
    typePassword(dialog, typed);
    auto *confirm = child<QPushButton>(dialog, "btConfirm");
    QCOMPARE(confirm->isEnabled(), enabled);
    // Confirm becomes the default button exactly when it is enabled, so Return triggers it.
    QCOMPARE(confirm->isDefault(), enabled);
}

void SystemDatetimeValidationTest::confirm_data()
{
    // Each attempt types its text (none for a null text) and clicks Confirm.
    QTest::addColumn<QStringList>("attempts");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("error");

    QTest::newRow("right password") << QStringList{password} << true << "";
    QTest::newRow("blanks around it") << QStringList{"  " + password + " "} << true << "";
    QTest::newRow("wrong password") << QStringList{"secret13"} << false << "Password was wrong.";
    QTest::newRow("case matters") << QStringList{"SECRET12"} << false << "Password was wrong.";
    // The error empties the field without an edit, so Confirm stays enabled.
    QTest::newRow("emptied field") << QStringList{"secret13", QString()} << false << " Please input the password!";
    // The error line keeps the failed attempt's text even after the right password closes the
    // dialog.
    QTest::newRow("right after wrong") << QStringList{"secret13", password} << true << "Password was wrong.";
}

void SystemDatetimeValidationTest::confirm()
{
    QFETCH(QStringList, attempts);
    QFETCH(bool, confirmed);
    QFETCH(QString, error);

    SystemDatetimeValidation dialog;
    showActive(dialog);
    auto *field = child<QLineEdit>(dialog, "txtPass");
    auto *confirm = child<QPushButton>(dialog, "btConfirm");
    for (const QString &attempt : attempts) {
        // A null entry types nothing, so Confirm is clicked on the field as the previous error
        // left it.
        if (!attempt.isNull())
            typePassword(dialog, attempt);
        QVERIFY(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
    }

    QCOMPARE(dialog.isVisible(), !confirmed);
    if (confirmed)
        QCOMPARE(dialog.result(), int(SystemDatetimeValidation::Confirmed));
    auto *errorLine = child<QLabel>(dialog, "lblError");
    // The error line is visible exactly when an error is expected, and its text is compared even
    // when empty.
    QCOMPARE(errorLine->isHidden(), error.isEmpty());
    QCOMPARE(errorLine->text(), error);
    if (!error.isEmpty())
        QCOMPARE(errorLine->styleSheet(), errorStyle);
    if (!confirmed) {
        QVERIFY(field->text().isEmpty());
        // After a failure the field is emptied and focused for the next attempt.
        QVERIFY(field->hasFocus());
    }
}

void SystemDatetimeValidationTest::ways_out_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");

    QTest::newRow("Exit") << "" << "btExit" << int(SystemDatetimeValidation::Exit);
    QTest::newRow("Switch Mode") << password << "btSwitchMode" << int(SystemDatetimeValidation::SwitchMode);
    QTest::newRow("Escape") << password << "escape" << int(SystemDatetimeValidation::Exit);
    QTest::newRow("close button") << "" << "close" << int(SystemDatetimeValidation::Exit);
    QTest::newRow("Enter confirms a typed password") << password << "enter" << int(SystemDatetimeValidation::Confirmed);
    // A result of -1 means the dialog must stay open and emit no finished signal.
    QTest::newRow("Enter on an empty field does nothing") << "" << "enter" << -1;
}

void SystemDatetimeValidationTest::ways_out()
{
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(int, result);

    SystemDatetimeValidation dialog;
    // The spy catches the result code passed out, not only whether the dialog closed.
    QSignalSpy finished(&dialog, &QDialog::finished);
    showActive(dialog);
    if (!typed.isEmpty())
        typePassword(dialog, typed);

    auto *field = child<QLineEdit>(dialog, "txtPass");
    if (action == "escape")
        QTest::keyClick(field, Qt::Key_Escape);
    else if (action == "enter")
        QTest::keyClick(field, Qt::Key_Return);
    else if (action == "close")
        dialog.close();
    else
        QTest::mouseClick(dialog.findChild<QPushButton *>(action), Qt::LeftButton);

    if (result < 0) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);
        return;
    }
    QCOMPARE(finished.count(), 1);
    // The first argument of the single finished signal is the result code.
    QCOMPARE(finished.first().first().toInt(), result);
}

QTEST_MAIN(SystemDatetimeValidationTest)
#include "tst_systemdatetimevalidation.moc"
