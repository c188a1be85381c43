/*
 * Exercises ChangeDatabase, which switches the program to an existing SQLite file or creates a
 * new, emptied copy of the one in use. For each test, init creates a TestDatabase and points the
 * globals dataFolder, settingsFilePath and databaseFullPath at it. It then seeds default rows, the
 * admin password "secret" and one live employee, L1. Tests either set the widgets and invoke
 * slotChangeDatabase through runSwitch, or drive real clicks and keys through typeNewDatabase.
 * They then check the error label, the dialog result, the emitted signals, the message boxes
 * captured by MessageBoxRecorder, the files on disk and which database is in use. main runs the
 * suite inside a private tmpfs so that fullDiskIsNamed can fill a real filesystem.
 */
#include <QTest>

#include <unistd.h>

#include <memory>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <soci/soci.h>

#include "app/changedatabase.h"
#include "ui/common/filedialogs.h"
#include "core/settings.h"
#include "filemodes.h"
#include "messageboxrecorder.h"
#include "otherdatabase.h"
#include "owndatafiles.h"
#include "privatetmpfs.h"
#include "rawsql.h"
#include "screenshot.h"
#include "storage/connectionstring.h"
#include "storage/sqlitebackend.h"
#include "storage/connectionpool.h"
#include "storage/databaseopening.h"
#include "testdatabase.h"

namespace {

// execWithPrivateTmpfs fills these in main: the tmpfs folder, or the reason it could not be made.
// A non-empty problem makes the full-disk test skip.
QString tmpfsFolder;
QString tmpfsProblem;

QByteArray readBytes(const QString &path)
{
    // An unreadable file yields empty bytes; the result is compared with earlier snapshots to
    // prove a file was left untouched.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when the whole buffer was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString configuredPathInFile()
{
    // Reads the INI file itself, so tests check what was persisted, not only the in-memory global.
    const QSettings ini(QString::fromStdString(settingsFilePath), QSettings::IniFormat);
    return ini.value("DatabaseFullPath").toString();
}

template <class T>
T *child(QObject *dialog, const char *name)
{
    // qFatal stops the whole run when a widget is missing, so a renamed object name fails loudly
    // instead of leading to a null dereference.
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

} // namespace

class ChangeDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnTheConfiguredPath();
    void enterAndReturnStartTheSwitch_data();
    void enterAndReturnStartTheSwitch();
    void refusesAndRemovesNothing_data();
    void refusesAndRemovesNothing();
    void longRefusalIsShownWhole();
    void typedExistingFileIsReplacedOnlyAfterYes_data();
    void typedExistingFileIsReplacedOnlyAfterYes();
    void savedChoiceIsNotAskedAgain();
    void readOnlyFileIsKept_data();
    void readOnlyFileIsKept();
    void fullDiskIsNamed_data();
    void fullDiskIsNamed();
    void createsNewDatabaseAndSwitches();
    void switchesToExistingDatabase();
    void checksTheFileWhileTheWindowGoesOn();
    void browsesWithTitleAndFilter_data();
    void browsesWithTitleAndFilter();

private:
    // Runs the switch with the choice and the text, as Connect does.
    void runSwitch(ChangeDatabase &dialog, bool newFile, const QString &text);
    // Picks "Create new", types path into the file box and presses Return,
    // as the administrator does.
    void typeNewDatabase(ChangeDatabase &dialog, const QString &path);

    // Owns the per-test database; cleanup releases it.
    std::unique_ptr<TestDatabase> m_db;
};

void ChangeDatabaseTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    // The trailing slash matters because file names are appended directly to dataFolder, as
    // settingsFilePath is on the next line.
    dataFolder = m_db->folder().toStdString() + "/";
    settingsFilePath = dataFolder + "settings.ini";
    databaseFullPath = m_db->path();
    // Persists the live path, so the settings file names the test database before any switch;
    // refusal tests later read it back unchanged.
    saveAppSettings();
    initDefaultRows();
    setAdminPassword("secret");
    // L1 is the marker row: finding it shows that the program still uses the live database, and a
    // count of zero in a new database shows that the copy was emptied.
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('L1', 'Live', 'One', 1)");
}

void ChangeDatabaseTest::cleanup()
{
    // Empty functions restore the default file dialogs, so a hook installed by one test cannot
    // answer for the next.
    setOpenFileDialog({});
    setSaveFileDialog({});
    m_db.reset();
}

void ChangeDatabaseTest::runSwitch(ChangeDatabase &dialog, bool newFile, const QString &text)
{
    // The choice and the text are set programmatically, skipping the UI; the slot is then invoked
    // by name through the meta-object, and invokeMethod returns false if no such slot exists.
    child<QRadioButton>(&dialog, newFile ? "radNew" : "radExist")->setChecked(true);
    child<QLineEdit>(&dialog, "txtFile")->setText(text);
    // Shown, as under exec(): the busy splash closes once the dialog is.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotChangeDatabase"));
}

void ChangeDatabaseTest::typeNewDatabase(ChangeDatabase &dialog, const QString &path)
{
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *newFile = child<QRadioButton>(&dialog, "radNew");
    // Clicks at mid height, 8 px in from the left edge of the radio button.
    QTest::mouseClick(newFile, Qt::LeftButton, {}, QPoint(8, newFile->height() / 2));
    QVERIFY(newFile->isChecked());
    auto *file = child<QLineEdit>(&dialog, "txtFile");
    QTest::mouseClick(file, Qt::LeftButton);
    // Ensures the typed keys reach the file box and not some other widget.
    QCOMPARE(QApplication::focusWidget(), file);
    QTest::keyClicks(QApplication::focusWidget(), path);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void ChangeDatabaseTest::opensOnTheConfiguredPath()
{
    ChangeDatabase dialog(nullptr, nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Change Database"));
    // The file box opens on the configured database file, Connect starts disabled and no error is
    // shown.
    QCOMPARE(child<QLineEdit>(&dialog, "txtFile")->text(), m_db->filePath());
    QVERIFY(!child<QPushButton>(&dialog, "btOk")->isEnabled());
    QVERIFY(child<QLabel>(&dialog, "lblError")->isHidden());

    // Switching the choice empties the text, which keeps Connect off.
    child<QRadioButton>(&dialog, "radNew")->setChecked(true);
    QVERIFY(child<QLineEdit>(&dialog, "txtFile")->text().isEmpty());
    QVERIFY(!child<QPushButton>(&dialog, "btOk")->isEnabled());
}

void ChangeDatabaseTest::enterAndReturnStartTheSwitch_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void ChangeDatabaseTest::enterAndReturnStartTheSwitch()
{
    QFETCH(int, key);
    ChangeDatabase dialog(nullptr, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *file = child<QLineEdit>(&dialog, "txtFile");
    // Blanks get past the emptiness check but fail the path check; seeing that message shows that
    // the key started the switch.
    file->setText("   ");
    file->setFocus();
    QTest::keyClick(file, Qt::Key(key));
    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(), QString("Please select specific path!"));
}

void ChangeDatabaseTest::refusesAndRemovesNothing_data()
{
    QTest::addColumn<bool>("newFile");
    QTest::addColumn<QString>("text"); // "<dir>" stands for the test's folder
    QTest::addColumn<QString>("message");

    // "Empty" and "blanks only" differ: empty text asks for input, while blanks fail as an
    // unusable path. In "live database with backslashes", "<dir>\default" becomes
    // "<dir>/default.sqlite", the file in use. The journal and ".restoring" rows are refused as
    // belonging to the live database even though those files do not exist yet.
    QTest::newRow("empty") << false << "" << "Please input database file!";
    QTest::newRow("blanks only") << false << "   " << "Please select specific path!";
    QTest::newRow("no folder part") << true << "company.sqlite" << "Please select specific path!";
    QTest::newRow("ends in a slash") << true << "<dir>/" << "Please input the database name!";
    QTest::newRow("only the extension") << false << "<dir>/.sqlite" << "Please input the database name!";
    QTest::newRow("extension only in the folder") << true << "<dir>/a.sqlite/b"
                                                  << "Please input the database name!";
    QTest::newRow("missing folder") << true << "<dir>/missing/new.sqlite" << "The path is invalid.";
    QTest::newRow("no such file") << false << "<dir>/none.sqlite"
                                  << "Failed to open the database file. Location: <dir>/none.sqlite "
                                     "(it does not exist)";
    QTest::newRow("live database") << true << "<dir>/default.sqlite"
                                   << "Database already exists and being used. Cannot overwrite it.";
    QTest::newRow("live database with backslashes") << true << "<dir>\\default"
                                                    << "Database already exists and being used. Cannot overwrite it.";
    QTest::newRow("live database through ./") << true << "<dir>/./default.sqlite"
                                              << "Database already exists and being used. Cannot overwrite it.";
    QTest::newRow("live database through a symlink") << true << "<dir>/link.sqlite"
                                                     << "Database already exists and being used. Cannot overwrite it.";
    QTest::newRow("live database through a hard link") << true << "<dir>/hard.sqlite"
                                                       << "Database already exists and being used. Cannot overwrite it.";
    QTest::newRow("live database's journal, not made yet")
        << true << "<dir>/default.sqlite-journal" << "Database already exists and being used. Cannot overwrite it.";
    QTest::newRow("live database's restore copy, not made yet")
        << true << "<dir>/default.sqlite.restoring" << "Database already exists and being used. Cannot overwrite it.";
    QTest::newRow("the settings file in use through a symlink")
        << true << "<dir>/settings.sqlite"
        << "The database could not be created as \"<dir>/settings.sqlite\": it is one of the program's own files.";
    QTest::newRow("the single-instance lock through a symlink, not made yet")
        << true << "<dir>/lock.sqlite"
        << "The database could not be created as \"<dir>/lock.sqlite\": it is one of the program's own files.";
}

void ChangeDatabaseTest::refusesAndRemovesNothing()
{
    QFETCH(bool, newFile);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString dir = m_db->folder();
    text.replace("<dir>", dir);
    message.replace("<dir>", dir);
    // Fixtures are rebuilt for every row: a symlink and a hard link to the live file, a folder
    // named "a.sqlite", and symlinks to the settings file and to the lock file's path. POSIX
    // link() makes the hard link because QFile::link only makes symlinks.
    QVERIFY(QFile::link(m_db->filePath(), dir + "/link.sqlite"));
    QVERIFY(::link(QFile::encodeName(m_db->filePath()).constData(), QFile::encodeName(dir + "/hard.sqlite").constData())
            == 0);
    QVERIFY(QDir(dir).mkdir("a.sqlite"));
    QVERIFY(QFile::link(QString::fromStdString(settingsFilePath), dir + "/settings.sqlite"));
    OwnDataFiles data;
    QVERIFY(QFile::link(data.folder() + "/{6F3C2A81-5D4E-4B7A-9C12-8E0F4D3B7A65}.lock", dir + "/lock.sqlite"));
    // Snapshots of the settings and the live database, compared afterwards byte for byte; sessions
    // are closed before the live file is read.
    const QByteArray settings = readBytes(QString::fromStdString(settingsFilePath));
    closeAllSessions();
    const QByteArray live = readBytes(m_db->filePath());
    MessageBoxRecorder boxes;

    ChangeDatabase dialog(nullptr, nullptr);
    QSignalSpy changed(&dialog, &ChangeDatabase::notifyDBChangeToClients);
    QSignalSpy success(&dialog, &ChangeDatabase::successMessage);
    runSwitch(dialog, newFile, text);

    const QLabel *error = child<QLabel>(&dialog, "lblError");
    // The refusal is shown in the red error style, and the dialog is not accepted.
    QCOMPARE(error->text(), message);
    QVERIFY(error->isVisibleTo(&dialog));
    QVERIFY(error->styleSheet().contains("#a32a2a"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(success.count(), 0);
    // The refusal must come before any question box, and no signal may be emitted.
    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(readBytes(m_db->filePath()), live);
    QVERIFY(QFileInfo(dir + "/link.sqlite").isSymLink());
    QVERIFY(QFileInfo::exists(dir + "/hard.sqlite"));
    QVERIFY(QFileInfo(dir + "/settings.sqlite").isSymLink());
    QCOMPARE(readBytes(QString::fromStdString(settingsFilePath)), settings);
    QVERIFY(QFileInfo(dir + "/lock.sqlite").isSymLink());
    // No file appeared in the program's own data folder, so nothing was created through the lock
    // symlink.
    QVERIFY(data.contents().isEmpty());
    // No journal or restore copy was left next to the live file.
    QVERIFY(!QFileInfo::exists(m_db->filePath() + "-journal"));
    QVERIFY(!QFileInfo::exists(m_db->filePath() + ".restoring"));
    QCOMPARE(databaseFullPath, m_db->path());
    QCOMPARE(getDatabasePath(), m_db->path());
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'L1'"), 1);
}

// A refusal that names a long path wraps, and the dialog grows to show all
// of it above its button.
void ChangeDatabaseTest::longRefusalIsShownWhole()
{
    // Long folder and file names force the refusal text to wrap over several lines.
    const QString folder =
        m_db->folder() + "/attendance-archive-of-the-northern-region/records-kept-by-the-main-office";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/company-database-as-restored-from-last-quarter.sqlite";

    ChangeDatabase dialog(nullptr, nullptr);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *file = child<QLineEdit>(&dialog, "txtFile");
    QTest::mouseClick(file, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), file);
    // Ctrl+A selects the pre-filled path, so the typed path replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), path);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    auto *error = child<QLabel>(&dialog, "lblError");
    QCOMPARE(error->text(), "Failed to open the database file. Location: " + path + " (it does not exist)");
    saveScreenshot(&dialog, QStringLiteral("change-database-long-refusal"));
    const int margin = error->margin();
    // The label's contents rect minus its margin is the room for text; the wrapped text's bounding
    // rect must fit it in both directions, and the label must lie inside the dialog and above OK.
    const QRect area = error->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QRect needed = error->fontMetrics().boundingRect(area, Qt::TextWordWrap, error->text());
    QVERIFY2(needed.height() <= area.height(),
             qPrintable(QString("%1 px of text in %2 px").arg(needed.height()).arg(area.height())));
    QVERIFY(needed.width() <= area.width());
    QVERIFY(dialog.rect().contains(error->geometry()));
    QVERIFY(error->geometry().bottom() < child<QPushButton>(&dialog, "btOk")->geometry().top());
}

void ChangeDatabaseTest::typedExistingFileIsReplacedOnlyAfterYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void ChangeDatabaseTest::typedExistingFileIsReplacedOnlyAfterYes()
{
    QFETCH(bool, yes);
    const QString target = m_db->folder() + "/kept.sqlite";
    // An existing file with contents that are not a database, so replacing it would lose data.
    QVERIFY(writeBytes(target, "not a database, but somebody's file"));
    MessageBoxRecorder boxes;
    boxes.answerQuestions(yes);

    ChangeDatabase dialog(nullptr, nullptr);
    // Typed without the extension: the path gains it, so no dialog has
    // confirmed the file it now names.
    runSwitch(dialog, true, m_db->folder() + "/kept");

    // Exactly one question is asked, its default is No, and it names the full path including the
    // added extension.
    QCOMPARE(boxes.requests().size(), 1);
    QVERIFY(boxes.requests().at(0).isQuestion);
    QCOMPARE(boxes.requests().at(0).defaultButton, QMessageBox::No);
    QVERIFY(boxes.requests().at(0).text.contains(target));
    if (yes) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(databaseFullPath), target);
        // Yes: the new, emptied database now lives at the target, so L1 is absent.
        QCOMPARE(intOf("select count(*) from Employees"), 0);
    } else {
        QCOMPARE(readBytes(target), QByteArray("not a database, but somebody's file"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(databaseFullPath, m_db->path());
        // No: the file keeps its bytes, the dialog stays open with no error text and the program
        // keeps its database.
        QVERIFY(child<QLabel>(&dialog, "lblError")->text().isEmpty());
    }
}

void ChangeDatabaseTest::savedChoiceIsNotAskedAgain()
{
    const QString target = m_db->folder() + "/chosen.sqlite";
    QVERIFY(writeBytes(target, "old contents"));
    // The save dialog hook returns the existing file, as if the user had confirmed the overwrite
    // there. The recorder would answer No, but no question may be asked at all.
    setSaveFileDialog([&](QWidget *, const QString &, const QString &, const QString &) { return target; });
    MessageBoxRecorder boxes;
    boxes.answerQuestions(false);

    ChangeDatabase dialog(nullptr, nullptr);
    child<QRadioButton>(&dialog, "radNew")->setChecked(true);
    child<QPushButton>(&dialog, "btBrowse")->click();
    QCOMPARE(child<QLineEdit>(&dialog, "txtFile")->text(), target);
    QVERIFY(child<QPushButton>(&dialog, "btOk")->isEnabled());
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slotChangeDatabase"));

    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(databaseFullPath), target);
}

// An existing file whose modes hold no write bit is refused as a new
// database's place, naming the file, before anything is asked, removed or
// written: for root too, whom the system would let replace it. It keeps its
// bytes and modes, and the program stays on its database. A file that may be
// written is replaced after Yes; a new name is made.
void ChangeDatabaseTest::readOnlyFileIsKept_data()
{
    // A row with asAnyUser emplaces FileModesEnforced around the switch; a row with browsed takes
    // the path from the save-dialog hook instead of typing it.
    QTest::addColumn<int>("modes"); // 0: no file at the name
    QTest::addColumn<bool>("asAnyUser"); // false: as root, where the tests run as root
    QTest::addColumn<bool>("browsed"); // chosen in the save dialog, which asked itself
    QTest::addColumn<bool>("refused");
    QTest::newRow("0444, as root") << 0444 << false << false << true;
    QTest::newRow("0400, as root") << 0400 << false << false << true;
    QTest::newRow("0444, chosen in the save dialog, as root") << 0444 << false << true << true;
    QTest::newRow("0444, as a user who is not root") << 0444 << true << false << true;
    QTest::newRow("0400, as a user who is not root") << 0400 << true << false << true;
    QTest::newRow("writable, replaced after Yes") << 0644 << false << false << false;
    QTest::newRow("new name") << 0 << false << false << false;
}

void ChangeDatabaseTest::readOnlyFileIsKept()
{
    QFETCH(int, modes);
    QFETCH(bool, asAnyUser);
    QFETCH(bool, browsed);
    QFETCH(bool, refused);
    const QString target = m_db->folder() + "/kept.sqlite";
    const QByteArray older = "somebody's notes, kept read-only";
    // makeFile gives the file exactly the mode under test.
    if (modes != 0)
        QVERIFY(makeFile(target, mode_t(modes), older));
    // The file list includes hidden files, so a leftover journal or temporary file would show up
    // in the later comparison.
    const QStringList filesBefore = QDir(m_db->folder()).entryList(QDir::Files | QDir::Hidden);
    if (browsed)
        setSaveFileDialog([&](QWidget *, const QString &, const QString &, const QString &) { return target; });
    MessageBoxRecorder boxes;
    boxes.answerQuestions(true);

    ChangeDatabase dialog(nullptr, nullptr);
    QSignalSpy success(&dialog, &ChangeDatabase::successMessage);
    {
        // Emplaced only for the "not root" rows; the enclosing braces end its effect right after
        // the switch, before the assertions run.
        std::optional<FileModesEnforced> enforced;
        if (asAnyUser)
            enforced.emplace();
        if (browsed) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto *newFile = child<QRadioButton>(&dialog, "radNew");
            QTest::mouseClick(newFile, Qt::LeftButton, {}, QPoint(8, newFile->height() / 2));
            QTest::mouseClick(child<QPushButton>(&dialog, "btBrowse"), Qt::LeftButton);
            QCOMPARE(child<QLineEdit>(&dialog, "txtFile")->text(), target);
            // Return goes to whichever widget has focus after browsing and starts the switch.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            typeNewDatabase(dialog, target);
        }
    }

    const QLabel *error = child<QLabel>(&dialog, "lblError");
    if (!refused) {
        QCOMPARE(error->text(), QString());
        // Only an existing writable file leads to a question; a new name is created without one.
        QCOMPARE(boxes.requests().size(), modes != 0 ? 1 : 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(success.count(), 1);
        QCOMPARE(QString::fromStdString(databaseFullPath), target);
        QCOMPARE(intOf("select count(*) from Employees"), 0);
        // A database the dialog creates gets mode 0660, whatever the modes of the file it
        // replaced.
        QCOMPARE(modeOf(target), mode_t(0660));
        return;
    }
    // Screenshots are named after the data tag, with spaces turned into dashes.
    saveScreenshot(&dialog, "change-database-read-only-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    QCOMPARE(error->text(), "The database could not be created as \"" + target + "\": it is read-only.");
    QVERIFY(error->styleSheet().contains("#a32a2a"));
    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(success.count(), 0);
    QCOMPARE(readBytes(target), older);
    // The refused file keeps both its bytes and its exact modes.
    QCOMPARE(modeOf(target), mode_t(modes));
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    QCOMPARE(databaseFullPath, m_db->path());
    QCOMPARE(getDatabasePath(), m_db->path());
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'L1'"), 1);
}

void ChangeDatabaseTest::fullDiskIsNamed_data()
{
    QTest::addColumn<int>("freeKilobytes"); // -1: as much as there is
    QTest::addColumn<bool>("existing"); // an older file at the name, replaced after Yes
    QTest::newRow("no room") << 0 << false;
    QTest::newRow("room for a few pages") << 16 << false;
    // The copy of the database in use fits; emptying it needs as much again.
    QTest::newRow("room for the copy, not for emptying it") << 200 << false;
    QTest::newRow("no room, an older file replaced after Yes") << 0 << true;
    QTest::newRow("room for the copy, an older file replaced after Yes") << 200 << true;
    QTest::newRow("room") << -1 << false;
    QTest::newRow("room, an older file replaced after Yes") << -1 << true;
}

// "Create new" on a disk without room for the new database: the dialog names
// the full disk and the file, stays open, leaves nothing new, and the
// program stays on its database with every row. An older file the
// administrator chose to replace keeps its bytes.
void ChangeDatabaseTest::fullDiskIsNamed()
{
    // Skipped when main could not set up the private tmpfs.
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    QFETCH(int, freeKilobytes);
    QFETCH(bool, existing);
    const QString target = tmpfsFolder + "/fresh.sqlite";
    const QByteArray older = "last year's notes";
    if (existing)
        QVERIFY(writeBytes(target, older));
    MessageBoxRecorder boxes;
    boxes.answerQuestions(true);
    const QString filler = tmpfsFolder + "/filler";
    // leaveFree fills "filler" until only the given number of kilobytes remain; -1 leaves the
    // tmpfs as it is.
    if (freeKilobytes >= 0)
        QVERIFY(leaveFree(filler, freeKilobytes));
    // The tmpfs is shared by every row, so the guard closes sessions and removes all its files on
    // every exit, including failed comparisons, and the next row starts empty.
    auto cleanUp = qScopeGuard([&] {
        closeAllSessions();
        for (const QString &name : QDir(tmpfsFolder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(tmpfsFolder + "/" + name);
    });

    ChangeDatabase dialog(nullptr, nullptr);
    QSignalSpy success(&dialog, &ChangeDatabase::successMessage);
    typeNewDatabase(dialog, target);

    const QLabel *error = child<QLabel>(&dialog, "lblError");
    // A question is asked only when an older file sits at the name.
    QCOMPARE(boxes.requests().size(), existing ? 1 : 0);
    if (freeKilobytes < 0) {
        QCOMPARE(error->text(), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(getDatabasePath()), target);
        QCOMPARE(intOf("select count(*) from Employees"), 0);
        return;
    }
    saveScreenshot(&dialog, "change-database-full-disk-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    QCOMPARE(error->text(), "The database could not be created as \"" + target + "\": database or disk is full.");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(success.count(), 0);
    // entryList sorts by name, so "filler" comes before "fresh.sqlite"; nothing else may remain
    // after the failure.
    const QStringList left = existing ? QStringList{"filler", "fresh.sqlite"} : QStringList{"filler"};
    QCOMPARE(QDir(tmpfsFolder).entryList(QDir::Files | QDir::Hidden), left);
    if (existing)
        QCOMPARE(readBytes(target), older);
    QCOMPARE(databaseFullPath, m_db->path());
    QCOMPARE(getDatabasePath(), m_db->path());
    // The settings file still names the live database, and the admin password still works there.
    QCOMPARE(configuredPathInFile(), QString::fromStdString(m_db->path()));
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'L1'"), 1);
    checkAdminPassword("secret");
}

void ChangeDatabaseTest::createsNewDatabaseAndSwitches()
{
    ChangeDatabase dialog(nullptr, nullptr);
    QSignalSpy changed(&dialog, &ChangeDatabase::notifyDBChangeToClients);
    QSignalSpy success(&dialog, &ChangeDatabase::successMessage);
    // Backslashes and no extension: used with slashes and ".sqlite".
    runSwitch(dialog, true, QDir::toNativeSeparators(m_db->folder()).replace('/', '\\') + "\\Fresh");

    const QString created = m_db->folder() + "/Fresh.sqlite";
    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(), QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QString("Database was changed successfully."));
    QCOMPARE(QString::fromStdString(getDatabasePath()), created);
    QCOMPARE(configuredPathInFile(), created);
    // A newly created file gets mode 0660.
    QCOMPARE(modeOf(created), mode_t(0660));
    // An emptied copy: default rows, none of the live data, the password kept.
    QCOMPARE(intOf("select count(*) from Employees"), 0);
    QVERIFY(intOf("select count(*) from Exceptions") > 0);
    checkAdminPassword("secret");
    // The previous database file stays on disk after the switch.
    QVERIFY(QFileInfo::exists(m_db->filePath()));
}

// The chosen file is checked off the GUI thread: the event loop goes on
// meanwhile (a timer ticks) and the dialog says that it checks the file.
// Another connection keeps the file locked until the dialog has said so.
void ChangeDatabaseTest::checksTheFileWhileTheWindowGoesOn()
{
    // A second database whose marker row is O1.
    const QString other = makeOtherDatabase(*m_db, m_db->folder() + "/other.sqlite", "O1");
    QVERIFY(!other.isEmpty());
    // A separate session in delete journal mode takes an exclusive lock, so the dialog's check of
    // the file cannot finish while the lock is held.
    auto holder = std::make_unique<soci::session>(sqliteBackend(), quotedConnectionString(other.toStdString(), false));
    *holder << "pragma journal_mode = delete";
    *holder << "begin exclusive";

    ChangeDatabase dialog(nullptr, nullptr);
    QSignalSpy success(&dialog, &ChangeDatabase::successMessage);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *file = child<QLineEdit>(&dialog, "txtFile");
    file->setFocus();
    file->selectAll();
    QTest::keyClicks(file, other);
    QStringList seen;
    QTimer watcher;
    // The timer firing during the check proves that the event loop keeps running. The first time
    // the label shows text, the handler records that text and whether the dialog is enabled, tries
    // reject(), and releases the lock so the check can finish; the reset holder stops any further
    // recording.
    connect(&watcher, &QTimer::timeout, &dialog, [&] {
        const QLabel *note = child<QLabel>(&dialog, "lblError");
        if (!holder || note->text().isEmpty())
            return;
        seen << note->text() + (dialog.isEnabled() ? " (enabled)" : " (disabled)");
        saveScreenshot(&dialog, QStringLiteral("change-database-checking"));
        // Escape and the window's close button do not call the switch back.
        dialog.reject();
        holder.reset();
    });
    watcher.start(20);
    QTest::keyClick(file, Qt::Key_Return);
    watcher.stop();

    // Exactly one observation: the checking message, shown while the dialog was disabled.
    QCOMPARE(seen, QStringList{"Checking the database file... (disabled)"});
    // The reject() during the check had no effect, and the switch completed.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.count(), 1);
    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(), QString());
    QCOMPARE(QString::fromStdString(getDatabasePath()), other);
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'O1'"), 1);
}

void ChangeDatabaseTest::switchesToExistingDatabase()
{
    const QString other = makeOtherDatabase(*m_db, m_db->folder() + "/other.sqlite", "O1");
    QVERIFY(!other.isEmpty());

    ChangeDatabase dialog(nullptr, nullptr);
    QSignalSpy success(&dialog, &ChangeDatabase::successMessage);
    runSwitch(dialog, false, other);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.count(), 1);
    QCOMPARE(QString::fromStdString(getDatabasePath()), other);
    // A successful switch to an existing file also updates the settings file and keeps the admin
    // password working.
    QCOMPARE(configuredPathInFile(), other);
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'O1'"), 1);
    checkAdminPassword("secret");
}

void ChangeDatabaseTest::browsesWithTitleAndFilter_data()
{
    QTest::addColumn<bool>("newFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("existing") << false << "Change Database Kestravion";
    QTest::newRow("new") << true << "Create New Database Kestravion";
}

void ChangeDatabaseTest::browsesWithTitleAndFilter()
{
    QFETCH(bool, newFile);
    QFETCH(QString, title);
    QStringList seen;
    // One stub serves as both the open and the save dialog. It records the caption, proposed path
    // and filter, and returns an empty string, as a cancel does, so the caption tells which dialog
    // was used.
    const auto dialogFunction = [&](QWidget *, const QString &caption, const QString &proposed,
                                    const QString &filter) {
        seen << caption << proposed << filter;
        return QString(); // cancelled
    };
    setOpenFileDialog(dialogFunction);
    setSaveFileDialog(dialogFunction);

    ChangeDatabase dialog(nullptr, nullptr);
    child<QRadioButton>(&dialog, newFile ? "radNew" : "radExist")->setChecked(true);
    child<QLineEdit>(&dialog, "txtFile")->setText("kept text");
    child<QPushButton>(&dialog, "btBrowse")->click();

    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen.at(0), title);
    // The proposed path ends in a fixed file name, not in the file box's text.
    QVERIFY(seen.at(1).endsWith("/kestravion.sqlite"));
    QCOMPARE(seen.at(2), QString("Database Files (*.sqlite);;All Files (*)"));
    // A cancelled browse leaves the file box's text as it was.
    QCOMPARE(child<QLineEdit>(&dialog, "txtFile")->text(), QString("kept text"));
}

int main(int argc, char *argv[])
{
    // The tmpfs is created before the test object runs, and its folder or the reason for its
    // failure is written into the two globals.
    return execWithPrivateTmpfs<QApplication, ChangeDatabaseTest>(argc, argv, "1m", &tmpfsFolder, &tmpfsProblem);
}
#include "tst_changedatabase.moc"
