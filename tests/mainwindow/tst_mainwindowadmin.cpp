/*
 * Exercises the main window's administrator tools against a real database, which a StationFixture
 * builds fresh in init and drops in cleanup. Each test drives the window through its tool buttons.
 * File dialogs, message boxes and modal dialogs are replaced by callbacks, so every answer is
 * scripted and every question is recorded. After each action the tests check the files on disk and
 * the status bar text. They also check that the server-busy flag, the disabled window and the
 * override cursor have all been released.
 */
#include <memory>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "../app/otherdatabase.h"
#include "besidefiles.h"
#include "ui/common/filedialogs.h"
#include "camera/capture/singleiriswidget.h"
#include "core/settings.h"
#include "filemodes.h"
#include "messageboxrecorder.h"
#include "mainwindow/backupname.h"
#include "mainwindow/timetracking.h"
#include "modaldialogdriver.h"
#include "network/serverbusy.h"
#include "rawsql.h"
#include "stationfixture.h"
#include "storage/connectionpool.h"
#include "ui/common/desktopfile.h"
#include "ui/common/messagebox.h"

// The administrator's tools on a real database file: backup, restore,
// change of database, settings, and the about box and help page.
class MainWindowAdminTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backupName_data();
    void backupName();
    void backup_data();
    void backup();
    void backupKeepsAReadOnlyFile_data();
    void backupKeepsAReadOnlyFile();
    void restore_data();
    void restore();
    void changeOfDatabaseReloadsTree();
    void settingsLanguageAndShift();
    void aboutAndHelp_data();
    void aboutAndHelp();

public slots:
    // Registered as the handler for file URLs in aboutAndHelp, so the help page is recorded
    // instead of opened. It has to be a slot because QDesktopServices calls it by name.
    void openUrl(const QUrl &url) { m_openedUrls << url; }

private:
    // Builds and shows the window, then logs the administrator in. aboutAndHelp builds its own
    // window because one of its rows needs nobody logged in.
    std::unique_ptr<timetracking> start();
    // Backups and scratch files are placed in the same directory as the live database file.
    QString folder() const { return m_station->database().folder(); }

    // Recreated in init and reset in cleanup, so every data row starts from its own database.
    std::unique_ptr<StationFixture> m_station;
    QList<QUrl> m_openedUrls;
};

namespace {

// Finds a descendant by object name and returns null when no child has that name; callers
// dereference the result directly.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// Answers the message boxes in turn (questions true for Yes) and records them.
class QueuedBoxes
{
public:
    // Installs a global answer hook that captures this, so the object has to outlive every box it
    // answers.
    explicit QueuedBoxes(QList<bool> answers)
        : m_answers(std::move(answers))
    {
        setMessageBoxAnswerFunction([this](const MessageBoxRequest &request) {
            m_requests.append(request);
            // Once the queue is empty, every further box is answered No. For example, answers
            // {true, false} with three boxes give Yes, No, No, and all three requests are still
            // recorded.
            return m_answers.isEmpty() ? false : m_answers.takeFirst();
        });
    }
    // Clears the hook so that later boxes never call into a destroyed object.
    ~QueuedBoxes() { setMessageBoxAnswerFunction({}); }
    // Public so that tests can compare the count and titles of the boxes after the click.
    QList<MessageBoxRequest> m_requests;
    QList<bool> m_answers;
};

void addEmployee(const std::string &id)
{
    // The ID is spliced straight into the SQL text, so callers pass plain literals such as "E1".
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('" + id + "', 'Ann', 'Lee', 1)");
}

// Flattens the first column of the employee tree two levels deep, each top row followed by its
// children. If the view has no model, the list is empty.
QStringList treeTexts(timetracking &window)
{
    QStringList texts;
    const QAbstractItemModel *model = child<QTreeView>(&window, "tvwEmployee")->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex top = model->index(row, 0);
        texts << top.data().toString();
        for (int inner = 0; inner < model->rowCount(top); ++inner)
            texts << model->index(inner, 0, top).data().toString();
    }
    return texts;
}

} // namespace

void MainWindowAdminTest::init()
{
    m_station = std::make_unique<StationFixture>();
    QVERIFY(m_station->isValid());
    m_openedUrls.clear();
}

void MainWindowAdminTest::cleanup()
{
    // The hooks capture references to the locals of the test that just ran, so they are cleared
    // before those locals go away.
    setSaveFileDialog({});
    setOpenFileDialog({});
    m_station.reset();
}

std::unique_ptr<timetracking> MainWindowAdminTest::start()
{
    auto window = std::make_unique<timetracking>(false);
    window->show();
    window->restoreAdminLogin();
    return window;
}

void MainWindowAdminTest::backupName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("completed");

    // The rows show the rules: a name without the extension gains ".sqlite", a name ending in it
    // is kept, a name with ".SQLITE" before another suffix is also kept, and backslashes become
    // forward slashes.
    QTest::newRow("no extension") << "/home/ann/backup" << "/home/ann/backup.sqlite";
    QTest::newRow("extension") << "/home/ann/b.sqlite" << "/home/ann/b.sqlite";
    QTest::newRow("upper case in the middle") << "/home/ann/b.SQLITE.old" << "/home/ann/b.SQLITE.old";
    QTest::newRow("backslashes") << "C:\\data\\backup" << "C:/data/backup.sqlite";
}

void MainWindowAdminTest::backupName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, completed);
    QCOMPARE(completeBackupName(chosen), completed);
}

void MainWindowAdminTest::backup_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("status");

    // Each status is matched with endsWith, because the bar puts a bracketed prefix before the
    // text. An empty status means nothing is shown.
    const QString done = QStringLiteral("Database was backed up successfully.");
    QTest::newRow("question No") << "b" << false << QList<bool>{false} << QString() << QString();
    QTest::newRow("no extension") << "b" << false << QList<bool>{true} << "b.sqlite" << done;
    // With "b" and an existing b.sqlite, the first Yes answers the backup warning and the second
    // answer decides whether to replace the file. No leaves "older backup" unchanged.
    QTest::newRow("completed name exists, No keeps it") << "b" << true << QList<bool>{true, false} << QString()
                                                        << QString();
    QTest::newRow("completed name exists, Yes replaces it") << "b" << true << QList<bool>{true, true}
                                                            << "b.sqlite" << done;
    // The chosen name is a symlink to the live database. It is refused after a single Yes, with no
    // replacement question.
    QTest::newRow("live database through a symlink")
        << "live-link.sqlite" << false << QList<bool>{true} << QString()
        << "Database already exists and being used. Cannot overwrite it.";
}

void MainWindowAdminTest::backup()
{
    QFETCH(QString, chosen);
    QFETCH(bool, existing);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, made);
    QFETCH(QString, status);

    const QString live = m_station->database().path().c_str();
    // The link is made in every row, but only the symlink row chooses it.
    QVERIFY(QFile::link(live, folder() + "/live-link.sqlite"));
    const QString completed = folder() + "/b.sqlite";
    if (existing) {
        QFile old(completed);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older backup");
    }
    // A person's file at the name backups were once written at beside.
    const QByteArray notes = "a person's notes";
    // Its contents are compared at the end of every row, refusals included, so the backup must
    // never touch this file.
    QVERIFY(placeHourOldFile(completed + ".writing", notes));
    // Kept so the final check can show that the live file's size did not change.
    const qint64 liveSize = QFileInfo(live).size();
    auto window = start();
    bool busyWhileChoosing = false;
    // The checks sit in an inner lambda because QCOMPARE and QVERIFY return from the enclosing
    // function on failure, while this callback must return a QString.
    setSaveFileDialog([&](QWidget *, const QString &caption, const QString &proposed, const QString &filter) {
        busyWhileChoosing = isServerBusy();
        [&] {
            QCOMPARE(caption, QStringLiteral("Backup Database Kestravion"));
            QVERIFY(proposed.endsWith(QStringLiteral("/kestravion.sqlite")));
            QCOMPARE(filter, QStringLiteral("All Files (*);;Database Files (*.sqlite)"));
        }();
        return folder() + "/" + chosen;
    });
    QueuedBoxes boxes(answers);
    window->slotClearStatusBarMessage();
    child<QToolButton>(window.get(), "toolBackup_data")->click();

    // Every answer is used by exactly one box, so the box count equals the length of the answer
    // list.
    QCOMPARE(boxes.m_requests.size(), answers.size());
    QCOMPARE(boxes.m_requests.first().title, QStringLiteral("Backup Database Warning"));
    // The busy flag is set while the file is being chosen only after Yes to the warning. In the
    // "question No" row it stays false.
    QCOMPARE(busyWhileChoosing, answers.first());
    QVERIFY(!isServerBusy());
    QVERIFY(window->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    const QString shown = window->statusBar()->currentMessage();
    // The status bar was cleared before the click, so an empty expected status requires an empty
    // message.
    QVERIFY2(status.isEmpty() ? shown.isEmpty() : shown.endsWith(status), qPrintable(shown));
    if (!made.isEmpty()) {
        // More than 1000 bytes tells a real database copy apart from the short text in the old
        // file, and the copy gets mode 0660.
        QVERIFY(QFileInfo(folder() + "/" + made).size() > 1000);
        QCOMPARE(modeOf(folder() + "/" + made) & 0777, mode_t(0660));
    } else if (existing) {
        QFile old(completed);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older backup"));
    }
    QFile personsFile(completed + ".writing");
    QVERIFY(personsFile.open(QIODevice::ReadOnly));
    QCOMPARE(personsFile.readAll(), notes);
    // The live database is never touched.
    QCOMPARE(QFileInfo(live).size(), liveSize);
    // The Admin table still has exactly one row after any backup attempt.
    QCOMPARE(intOf("select count(*) from Admin"), 1);
}

// Backup over an existing file whose modes hold no write bit: refused with
// a status naming the file, before anything is written; the file keeps its
// bytes and modes, for root too, whom the system would let replace it. A
// file that may be written is replaced after Yes; a new name is made.
void MainWindowAdminTest::backupKeepsAReadOnlyFile_data()
{
    QTest::addColumn<int>("modes"); // 0: no file at the name
    QTest::addColumn<bool>("asAnyUser"); // false: as root, where the tests run as root
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("olderBackup"); // a database, written over through SQLite; else a text
    // Rows whose file lacks the 0200 bit must be refused; rows with 0644, or with no file at all,
    // must end with a new backup.
    QTest::newRow("0444, as root") << 0444 << false << "kept.sqlite" << false;
    QTest::newRow("0400, as root") << 0400 << false << "kept.sqlite" << false;
    QTest::newRow("0444 older backup, as root") << 0444 << false << "kept.sqlite" << true;
    QTest::newRow("0444 named without the extension, as root") << 0444 << false << "kept" << false;
    QTest::newRow("0444, as a user who is not root") << 0444 << true << "kept.sqlite" << false;
    QTest::newRow("0400, as a user who is not root") << 0400 << true << "kept.sqlite" << false;
    QTest::newRow("writable, replaced after Yes") << 0644 << false << "kept" << false;
    QTest::newRow("writable older backup") << 0644 << false << "kept.sqlite" << true;
    QTest::newRow("new name") << 0 << false << "kept.sqlite" << false;
}

void MainWindowAdminTest::backupKeepsAReadOnlyFile()
{
    QFETCH(int, modes);
    QFETCH(bool, asAnyUser);
    QFETCH(QString, chosen);
    QFETCH(bool, olderBackup);
    const QString target = folder() + "/kept.sqlite";
    QByteArray older = "somebody's notes, kept read-only";
    if (olderBackup) {
        // The older backup is a byte copy of the live database, read after closeAllSessions, so
        // the replacement goes over a real SQLite file.
        closeAllSessions();
        QFile live(QString::fromStdString(m_station->database().path()));
        QVERIFY(live.open(QIODevice::ReadOnly));
        older = live.readAll();
    }
    // With modes 0 no file is made, which gives the "new name" row.
    if (modes != 0)
        QVERIFY(makeFile(target, mode_t(modes), older));
    auto window = start();
    setSaveFileDialog([&](QWidget *, const QString &, const QString &, const QString &) {
        return folder() + "/" + chosen;
    });
    // Yes to the backup; Yes again where the name gained its extension.
    QueuedBoxes boxes({true, true});
    window->slotClearStatusBarMessage();
    {
        // The FileModesEnforced object exists only during the click, and only in rows where
        // asAnyUser is true. It is gone before the checks run.
        std::optional<FileModesEnforced> enforced;
        if (asAnyUser)
            enforced.emplace();
        QTest::mouseClick(child<QToolButton>(window.get(), "toolBackup_data"), Qt::LeftButton);
    }

    const QString shown = window->statusBar()->currentMessage();
    // Worked rows: 0444 with "kept" gives 2 boxes, the warning and then a question about
    // kept.sqlite. 0444 with "kept.sqlite" gives 1, and the "new name" row, with modes 0, gives 1.
    QCOMPARE(boxes.m_requests.size(), modes != 0 && chosen != "kept.sqlite" ? 2 : 1);
    QVERIFY(!isServerBusy());
    QVERIFY(window->isEnabled());
    // For 0644, 0644 & 0200 is nonzero, so the backup succeeds. For 0444 and 0400 the result is 0,
    // so the refusal path is checked instead.
    if (modes == 0 || (modes & 0200) != 0) {
        QVERIFY2(shown.endsWith(QStringLiteral("]  Database was backed up successfully.")), qPrintable(shown));
        QVERIFY(QFileInfo(target).size() > 1000);
        QCOMPARE(modeOf(target) & 0777, mode_t(0660));
        return;
    }
    QVERIFY2(shown.endsWith("]  The backup \"" + target + "\" was not written: it is read-only."), qPrintable(shown));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), older);
    QCOMPARE(modeOf(target), mode_t(modes));
    // Nothing was made beside it.
    QCOMPARE(QDir(folder()).entryList({"kept*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{"kept.sqlite"});
}

void MainWindowAdminTest::restore_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("backupKind");
    QTest::addColumn<int>("notified");
    QTest::addColumn<QString>("status");

    // Only the good backup emits the change notification, once. The rows with a broken file, no
    // file or a thrown value leave the database as it was.
    QTest::newRow("good backup") << true << "good" << 1 << "Database was restored successfully.";
    QTest::newRow("broken backup") << true << "broken" << 0 << "";
    QTest::newRow("no file chosen") << true << "" << 0 << "";
    QTest::newRow("failure without a text") << true << "throws" << 0 << "Unknown error.";
    QTest::newRow("question No") << false << "" << 0 << "";
}

void MainWindowAdminTest::restore()
{
    QFETCH(bool, yes);
    QFETCH(QString, backupKind);
    QFETCH(int, notified);
    QFETCH(QString, status);

    // E1 exists before the backup and E2 is added after it, so a real restore brings the count
    // back from 2 to 1.
    addEmployee("E1");
    auto window = start();
    QString backup;
    if (backupKind == QLatin1String("good")) {
        // The good backup is made through the backup button itself and answered with a single Yes.
        setSaveFileDialog([&](QWidget *, const QString &, const QString &, const QString &) {
            return folder() + "/good.sqlite";
        });
        QueuedBoxes boxes({true});
        child<QToolButton>(window.get(), "toolBackup_data")->click();
        backup = folder() + "/good.sqlite";
        QVERIFY(QFile::exists(backup));
    } else if (backupKind == QLatin1String("broken")) {
        backup = folder() + "/broken.sqlite";
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database at all");
    }
    addEmployee("E2");
    // Sampled before the restore, so the test can check that the tray's menu is the same object
    // afterwards.
    QMenu *menu = window->systemTrayIcon() ? window->systemTrayIcon()->contextMenu() : nullptr;
    bool lockedWhileChoosing = false;
    setOpenFileDialog([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
        // While the file is being chosen, the window must be disabled and the server busy at the
        // same time.
        lockedWhileChoosing = !window->isEnabled() && isServerBusy();
        [&] {
            QCOMPARE(caption, QStringLiteral("Restore Database Kestravion"));
            QCOMPARE(filter, QStringLiteral("Database Files (*.sqlite);;All Files (*)"));
        }();
        if (backupKind == QLatin1String("throws"))
            throw 42;
        return backup;
    });
    // Counts the notifyDBChangeToClients emissions that the restore causes.
    QSignalSpy notify(window.get(), &timetracking::notifyDBChangeToClients);
    QueuedBoxes boxes({yes});
    child<QToolButton>(window.get(), "toolRestore_data")->click();
    QCOMPARE(boxes.m_requests.first().title, QStringLiteral("Restore Database Warning"));
    QCOMPARE(lockedWhileChoosing, yes);

    // Every guard is released once the thread has reported, or at once.
    QTRY_VERIFY_WITH_TIMEOUT(window->isEnabled(), 15000);
    // The thread has reported once the window is enabled again, so the other guards are checked
    // right after.
    QVERIFY(!isServerBusy());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    if (window->systemTrayIcon())
        QCOMPARE(window->systemTrayIcon()->contextMenu(), menu);
    QCOMPARE(notify.size(), notified);
    const QString shown = window->statusBar()->currentMessage();
    if (!status.isEmpty())
        QVERIFY2(shown.endsWith(status), qPrintable(shown));
    if (backupKind == QLatin1String("broken") || backupKind == QLatin1String("throws"))
        QCOMPARE(window->statusBar()->styleSheet().contains("#a32a2a"), true);
    // Only the good backup took E2 away again.
    QCOMPARE(intOf("select count(*) from Employees"), notified ? 1 : 2);
}

void MainWindowAdminTest::changeOfDatabaseReloadsTree()
{
    addEmployee("E1");
    // Makes a second database holding employee X9. An empty path means it could not be made.
    const QString other = makeOtherDatabase(m_station->database(), folder() + "/other.sqlite", "X9");
    QVERIFY(!other.isEmpty());
    auto window = start();
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        // The server must already be busy while the change-database dialog is open.
        QVERIFY(isServerBusy());
        child<QRadioButton>(dialog, "radExist")->setChecked(true);
        child<QLineEdit>(dialog, "txtFile")->setText(other);
        QVERIFY(QMetaObject::invokeMethod(dialog, "slotChangeDatabase"));
        // The dialog is still visible only if it refused the change. The test fails with the
        // dialog's error text, and a queued reject ends the modal loop after this callback
        // returns.
        if (dialog->isVisible()) {
            QTest::qFail(qPrintable(child<QLabel>(dialog, "lblError")->text()), __FILE__, __LINE__);
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
    });
    // Both Yes answers are queued for the confirmation boxes around the change.
    QueuedBoxes boxes({true, true});
    child<QToolButton>(window.get(), "toolChange_database")->click();

    QVERIFY(driver.allAnswered());
    QVERIFY(!isServerBusy());
    const QStringList texts = treeTexts(*window);
    // The tree shows IDs in parentheses. X9 present and E1 absent show that the tree was reloaded
    // from the other file.
    QVERIFY2(texts.join(',').contains("(X9)"), qPrintable(texts.join(',')));
    QVERIFY(!texts.join(',').contains("(E1)"));
}

void MainWindowAdminTest::settingsLanguageAndShift()
{
    {
        // The settings globals are shared and guarded by settingsMutex. They are set before the
        // window is built so that it starts with the shift tile shown.
        std::lock_guard lock(settingsMutex());
        usingShift = true;
        languageList = {QLocale(QLocale::German, QLocale::Germany)};
    }
    auto window = start();
    auto *shiftTile = child<QToolButton>(window.get(), "toolShift");
    QVERIFY(shiftTile->isVisibleTo(window.get()));
    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) {
        // Index 2 is expected to come back as de_DE once the file is read again, and radSimple
        // turns shift off.
        child<QComboBox>(dialog, "cbLanguage")->setCurrentIndex(2);
        child<QRadioButton>(dialog, "radSimple")->setChecked(true);
        child<QPushButton>(dialog, "btOk")->click();
    });
    QueuedBoxes boxes({false}); // no restart now
    child<QToolButton>(window.get(), "toolSettings")->click();

    QVERIFY(driver.allAnswered());
    QVERIFY(!shiftTile->isVisibleTo(window.get()));
    // The window is destroyed before the file is loaded again, so the checked values come from the
    // saved file and not from memory.
    window.reset();
    std::lock_guard lock(settingsMutex());
    loadSettings(settingsFilePath);
    QCOMPARE(language, QStringLiteral("de_DE"));
    QVERIFY(!usingShift);
}

void MainWindowAdminTest::aboutAndHelp_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::newRow("nobody logged in") << false;
    QTest::newRow("administrator") << true;
}

void MainWindowAdminTest::aboutAndHelp()
{
    QFETCH(bool, administrator);

    // Built here rather than through start, so the "nobody logged in" row skips the login.
    auto window = std::make_unique<timetracking>(false);
    window->show();
    if (administrator)
        window->restoreAdminLogin();
    // The camera must be off while the about box is open, and back to this state after each step.
    const bool cameraBefore = isCheckInCameraEnabled();
    bool cameraDuring = true;
    MessageBoxRequest about;
    // A direct hook is used instead of QueuedBoxes because it also samples the camera state while
    // the box is open.
    setMessageBoxAnswerFunction([&](const MessageBoxRequest &request) {
        about = request;
        cameraDuring = isCheckInCameraEnabled();
        return true;
    });
    child<QToolButton>(window.get(), "toolButtonAbout")->click();
    // Cleared at once because the hook captures locals of this test.
    setMessageBoxAnswerFunction({});

    QCOMPARE(about.title, QStringLiteral("About Kestravion"));
    QVERIFY(about.text.startsWith(QStringLiteral("Kestravion version 3.1.34\n")));
    QVERIFY(about.text.contains(QStringLiteral("2014")));
    QCOMPARE(about.icon, QMessageBox::Information);
    QVERIFY(about.withLogo);
    QVERIFY(!cameraDuring);
    QCOMPARE(isCheckInCameraEnabled(), cameraBefore);

    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    child<QToolButton>(window.get(), "toolButtonHelp")->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // One click opens exactly one URL, the help page next to the executable.
    QCOMPARE(m_openedUrls.size(), 1);
    QCOMPARE(m_openedUrls.first(),
             QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Kestravion.html")));
    QCOMPARE(isCheckInCameraEnabled(), cameraBefore);

    // A desktop without a program for the page says so, naming the file.
    setOpenUrlFunction([](const QUrl &) { return false; });
    {
        // The recorder gathers the boxes only within this scope.
        MessageBoxRecorder boxes;
        child<QToolButton>(window.get(), "toolButtonHelp")->click();
        setOpenUrlFunction({});
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().first().title, QStringLiteral("Help"));
        QVERIFY(boxes.requests().first().text.contains(QStringLiteral("Kestravion.html")));
    }
    QCOMPARE(isCheckInCameraEnabled(), cameraBefore);
}

QTEST_MAIN(MainWindowAdminTest)
#include "tst_mainwindowadmin.moc"
