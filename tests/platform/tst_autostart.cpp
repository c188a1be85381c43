/*
 * Tests the desktop autostart entry the program keeps in the user's configuration folder: its
 * path, writing, detection, removal, and undoing a change. Before each test XDG_CONFIG_HOME points
 * at a folder with a blank in its name inside a fresh temporary folder, umask is 007 and no data
 * root is set; cleanup restores the environment and the working folder. Exec lines are checked as
 * raw bytes and also as a session's launcher would split them, including the env prefix that
 * carries a data root. Further cases cover entries the desktop turned off, a FIFO at the entry's
 * name, leftovers of stopped writes and the fallback to HOME.
 */
#include <optional>

#include <sys/stat.h>

#include <QTest>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "besidefiles.h"
#include "desktopexec.h"
#include "filemodes.h"
#include "platform/appdatafolder.h"
#include "platform/autostart.h"
#include "platform/startfolder.h"

namespace {

// Gives an empty array for a file that is absent or cannot be opened, so a content check then
// fails instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class AutoStartTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createDetectRemove();
    void execIsQuoted_data();
    void execIsQuoted();
    void execCarriesTheDataRoot_data();
    void execCarriesTheDataRoot();
    void entryIsValid_data();
    void entryIsValid();
    void entryTurnedOffByDesktopReadsOff_data();
    void entryTurnedOffByDesktopReadsOff();
    void pipeAtTheEntryDoesNotWait();
    void copyPutsBackEveryByte_data();
    void copyPutsBackEveryByte();
    void removalLeavesAFolderAtTheName();
    void onlyLeftoversOfStoppedWritesGo();
    void configHomeFallsBackToHome_data();
    void configHomeFallsBackToHome();

private:
    // Made fresh in init and deleted in cleanup, which removes everything a test wrote.
    QTemporaryDir *m_dir = nullptr;
    QByteArray m_savedConfigHome;
    QByteArray m_savedHome;
    // Holds a value only if the variable was set before the test; init unsets it each time, so a
    // root one test sets does not reach the next.
    std::optional<QByteArray> m_savedDataRoot;
    QString m_savedWorkingFolder;
};

void AutoStartTest::init()
{
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    m_savedHome = qgetenv("HOME");
    m_savedWorkingFolder = QDir::currentPath();
    if (qEnvironmentVariableIsSet("KESTRAVION_DATA_ROOT"))
        m_savedDataRoot = qgetenv("KESTRAVION_DATA_ROOT");
    qunsetenv("KESTRAVION_DATA_ROOT"); // the program's own data root, unless a test sets one
    ::umask(007); // what the program runs with
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath("my config")));
}

void AutoStartTest::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    qputenv("HOME", m_savedHome);
    QDir::setCurrent(m_savedWorkingFolder);
    if (m_savedDataRoot)
        qputenv("KESTRAVION_DATA_ROOT", *m_savedDataRoot);
    m_savedDataRoot.reset();
}

void AutoStartTest::createDetectRemove()
{
    const QString entry = m_dir->filePath("my config/autostart/kestravion.desktop");
    // The entry's path is XDG_CONFIG_HOME, then autostart, then kestravion.desktop.
    QCOMPARE(autoStartEntryPath(), entry);
    QVERIFY(!queryAutoStartEntry());

    QVERIFY(setAutoStartEntry(QStringLiteral("/opt/Time Clock/kestravion")));
    QVERIFY(queryAutoStartEntry());
    QVERIFY(readAll(entry).contains("\nExec=\"/opt/Time Clock/kestravion\"\n"));
    // Folders made for the user's configuration are private; the entry is
    // nobody else's to change even under the program's group-writable umask.
    QCOMPARE(modeOf(m_dir->filePath("my config")), mode_t(0700));
    QCOMPARE(modeOf(m_dir->filePath("my config/autostart")), mode_t(0700));
    QCOMPARE(modeOf(entry), mode_t(0644));

    // Writing again replaces the entry.
    QVERIFY(setAutoStartEntry(QStringLiteral("/usr/bin/kestravion")));
    QVERIFY(readAll(entry).contains("\nExec=\"/usr/bin/kestravion\"\n"));
    QCOMPARE(modeOf(entry), mode_t(0644));

    // An empty string means the removal succeeded; a failure is reported as text.
    QCOMPARE(removeAutoStartEntry(), QString());
    QVERIFY(!queryAutoStartEntry());
    QVERIFY(!QFileInfo::exists(entry));
    // A missing entry is no failure.
    QCOMPARE(removeAutoStartEntry(), QString());
}

void AutoStartTest::execIsQuoted_data()
{
    // Quoted-argument escapes first, then the string escapes of the file.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("execLine");
    QTest::newRow("plain") << "/usr/bin/kestravion" << QByteArray(R"(Exec="/usr/bin/kestravion")");
    QTest::newRow("blank") << "/opt/a b/kestravion" << QByteArray(R"(Exec="/opt/a b/kestravion")");
    // A double quote is first escaped as \" for the quoted argument, then the file's string
    // escaping doubles that backslash, giving \\".
    QTest::newRow("double quote") << "/opt/a\"b/k" << QByteArray(R"(Exec="/opt/a\\"b/k")");
    QTest::newRow("dollar") << "/opt/$HOME/k" << QByteArray(R"(Exec="/opt/\\$HOME/k")");
    QTest::newRow("backtick") << "/opt/a`b/k" << QByteArray(R"(Exec="/opt/a\\`b/k")");
    // A backslash goes through both steps: two for the argument, then each of those doubled, four
    // in all.
    QTest::newRow("backslash") << "/opt/a\\b/k" << QByteArray(R"(Exec="/opt/a\\\\b/k")");
    // Percent is doubled rather than escaped with a backslash, since % starts a field code in an
    // Exec line.
    QTest::newRow("percent") << "/opt/100%/k" << QByteArray(R"(Exec="/opt/100%%/k")");
    // Single quote and ampersand are written as they are inside the double quotes.
    QTest::newRow("single quote and ampersand") << "/opt/it's & co/k"
                                                << QByteArray(R"(Exec="/opt/it's & co/k")");
    QTest::newRow("non-ASCII") << QString::fromUtf8("/opt/\u00e9t\u00e9/k")
                               << QByteArray("Exec=\"/opt/\xc3\xa9t\xc3\xa9/k\"");
}

void AutoStartTest::execIsQuoted()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, execLine);
    QVERIFY(setAutoStartEntry(program));
    const QList<QByteArray> lines = readAll(autoStartEntryPath()).split('\n');
    // Must match a whole line, so a partly right escape does not pass; on failure the whole entry
    // is printed.
    QVERIFY2(lines.contains(execLine), readAll(autoStartEntryPath()).constData());
}

// A write that a kill stopped leaves its new file beside the entry; the
// next write removes it. A person's copies beside the entry stay.
void AutoStartTest::onlyLeftoversOfStoppedWritesGo()
{
    const QString folder = m_dir->filePath("my config/autostart");
    QVERIFY(QDir().mkpath(folder));
    // The two helpers give names for leftovers of stopped writes and for a person's own copies;
    // each is placed as an hour-old file holding a desktop-entry header.
    const QStringList copies = personsFilesBeside("kestravion.desktop");
    for (const QString &name : stoppedWritesOf("kestravion.desktop") + copies)
        QVERIFY(placeHourOldFile(folder + "/" + name, "[Desktop Entry]\n"));

    QVERIFY(setAutoStartEntry(QStringLiteral("/usr/bin/kestravion")));

    // Only the person's copies and the entry itself may remain; the list is sorted because
    // QCOMPARE checks order as well.
    QStringList expected = copies + QStringList{"kestravion.desktop"};
    expected.sort();
    QCOMPARE(entriesOf(folder), expected);
}

void AutoStartTest::execCarriesTheDataRoot_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("dataRoot");
    // The root the entry names, with %1 the folder the program was started in.
    QTest::addColumn<QString>("entryRoot");
    QTest::newRow("unset: the program alone") << false << QString() << QString();
    QTest::newRow("blank") << true << "/srv/company root" << "/srv/company root";
    QTest::newRow("quote and blank") << true << "/srv/the \"company\" root" << "/srv/the \"company\" root";
    QTest::newRow("dollar, backtick, backslash, percent")
        << true << "/srv/$HOME `id` a\\b 100%" << "/srv/$HOME `id` a\\b 100%";
    // A relative root comes out as the start folder, a slash and the root unchanged.
    QTest::newRow("relative: from the start folder") << true << "data root" << "%1/data root";
    QTest::newRow("relative, dotted") << true << "./company-root" << "%1/./company-root";
    // Dots are not cleaned away, and the dollar and quotes reach the argument intact.
    QTest::newRow("relative, up a folder") << true << "../$shared \"root\"" << "%1/../$shared \"root\"";
    // Set to an empty value, the entry still carries env with KESTRAVION_DATA_ROOT= and nothing
    // after it, since set is true.
    QTest::newRow("set empty") << true << QString() << QString();
}

// The entry starts the program on the data root it runs on: read back as a
// session's launcher reads it, the line gives exactly these arguments. The
// session starts it in another folder, so a relative root goes absolute:
// the folder it named where the program was started, not the program's own
// folder, where it works.
void AutoStartTest::execCarriesTheDataRoot()
{
    QFETCH(bool, set);
    QFETCH(QString, dataRoot);
    QFETCH(QString, entryRoot);
    const QString startedIn = m_dir->filePath("started in");
    const QString runsIn = m_dir->filePath("runs in");
    QVERIFY(QDir().mkpath(startedIn));
    QVERIFY(QDir().mkpath(runsIn));
    // Anchoring happens in the start folder; the working folder then changes, so the entry has to
    // use the anchored value.
    QVERIFY(QDir::setCurrent(startedIn));
    if (set)
        qputenv("KESTRAVION_DATA_ROOT", QFile::encodeName(dataRoot));
    QCOMPARE(anchorToStartFolder(dataRootVariable), QString());
    QVERIFY(QDir::setCurrent(runsIn));
    const QString program = QStringLiteral("/opt/Time \"Clock\"/kestravion");
    QVERIFY(setAutoStartEntry(program));

    const QByteArray entry = readAll(autoStartEntryPath());
    // %1 becomes the canonical start folder; a root without %1 is expected exactly as written.
    const QString root =
        entryRoot.contains("%1") ? entryRoot.arg(QDir(startedIn).canonicalPath()) : entryRoot;
    const QStringList expected =
        set ? QStringList{"env", "KESTRAVION_DATA_ROOT=" + root, program} : QStringList{program};
    // desktopExecArguments splits the Exec line as a launcher would, so a quoting error shows up
    // as wrong arguments.
    QCOMPARE(desktopExecArguments(entry), expected);
    // An entry with the env prefix still reads as on.
    QVERIFY(queryAutoStartEntry());
}

void AutoStartTest::entryIsValid_data()
{
    QTest::addColumn<QByteArray>("dataRoot");
    QTest::newRow("the program alone") << QByteArray();
    QTest::newRow("with a data root") << QByteArray("/srv/the \"company\" $root");
}

void AutoStartTest::entryIsValid()
{
    QFETCH(QByteArray, dataRoot);
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // The test is skipped, not failed, where desktop-file-validate is not installed.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");

    if (!dataRoot.isEmpty())
        qputenv("KESTRAVION_DATA_ROOT", dataRoot);
    QVERIFY(setAutoStartEntry(QStringLiteral("/opt/Time Clock/$weird \"name\"/kestravion")));
    QProcess process;
    process.start(validator, {autoStartEntryPath()});
    QVERIFY(process.waitForFinished());
    // readAll reads standard output only, since QProcess keeps the two channels separate by
    // default.
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("error"), output.constData());
}

void AutoStartTest::entryTurnedOffByDesktopReadsOff_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("on");
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Kestravion\nExec=/usr/bin/kestravion\n";
    QTest::newRow("plain") << head << true;
    // An empty file has no key that turns it off, so it reads on.
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("Hidden=true") << head + "Hidden=true\n" << false;
    QTest::newRow("Hidden = true, blanks and CR LF") << head + "Hidden = true\r\n" << false;
    QTest::newRow("Hidden=1") << head + "Hidden=1\n" << false;
    QTest::newRow("Hidden=false") << head + "Hidden=false\n" << true;
    QTest::newRow("GNOME enabled false") << head + "X-GNOME-Autostart-enabled=false\n" << false;
    QTest::newRow("GNOME enabled true") << head + "X-GNOME-Autostart-enabled=true\n" << true;
    // When a key repeats, only its last value counts.
    QTest::newRow("turned on again: last value counts")
        << head + "X-GNOME-Autostart-enabled=false\nX-GNOME-Autostart-enabled=true\n" << true;
    // A line starting with # is a comment, only keys in the [Desktop Entry] group count, and
    // Hidden=true as another key's value is no Hidden key.
    QTest::newRow("commented out") << head + "#Hidden=true\n" << true;
    QTest::newRow("in another group") << head + "[Desktop Action Stop]\nHidden=true\n" << true;
    QTest::newRow("another key's value") << head + "Comment=Hidden=true\n" << true;
}

// The desktop's startup tool turns an entry off without removing it; the
// settings then show it off, so the next OK does not write it on again.
void AutoStartTest::entryTurnedOffByDesktopReadsOff()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, on);
    QVERIFY(QDir().mkpath(QFileInfo(autoStartEntryPath()).path()));
    QFile file(autoStartEntryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are written directly, not through setAutoStartEntry, as the desktop's own tool
    // would leave them.
    QCOMPARE(file.write(entry), entry.size());
    file.close();
    QCOMPARE(queryAutoStartEntry(), on);
}

// The entry is read at every start: a pipe at its name must not hold it up.
void AutoStartTest::pipeAtTheEntryDoesNotWait()
{
    QVERIFY(QDir().mkpath(QFileInfo(autoStartEntryPath()).path()));
    // Opening a FIFO for reading blocks until a writer appears, so a query that opened it that way
    // would hang this test rather than fail it.
    QCOMPARE(::mkfifo(QFile::encodeName(autoStartEntryPath()).constData(), 0600), 0);
    QVERIFY(queryAutoStartEntry()); // it can be read, as before
}

void AutoStartTest::copyPutsBackEveryByte_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("an entry of the user's") << true;
    QTest::newRow("no entry") << false;
}

// What undoes a change of the entry: the same bytes and modes, or none.
void AutoStartTest::copyPutsBackEveryByte()
{
    QFETCH(bool, exists);
    const QByteArray own = "[Desktop Entry]\nType=Application\nExec=/opt/k/kestravion --quiet\nX-GNOME-Autostart-Delay=30\n";
    const QString entry = autoStartEntryPath();
    QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
    if (exists) {
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(own), own.size());
        file.close();
        // 0600 differs from the 0644 the program writes, so the restore must carry the mode as
        // well as the bytes.
        QCOMPARE(::chmod(QFile::encodeName(entry).constData(), 0600), 0);
    }
    // Taken before the change; it records whether an entry existed at all.
    const AutoStartEntryCopy copy = copyAutoStartEntry();
    QCOMPARE(copy.exists, exists);

    // With an entry, the change is its removal; without one, a new entry is written, which
    // restoring must then remove.
    if (exists)
        QCOMPARE(removeAutoStartEntry(), QString());
    else
        QVERIFY(setAutoStartEntry(QStringLiteral("/usr/bin/kestravion")));
    QCOMPARE(restoreAutoStartEntry(copy), QString());

    QCOMPARE(QFileInfo::exists(entry), exists);
    if (exists) {
        QCOMPARE(readAll(entry), own);
        QCOMPARE(modeOf(entry), mode_t(0600));
    }
}

void AutoStartTest::removalLeavesAFolderAtTheName()
{
    QCOMPARE(removeAutoStartEntry(), QString()); // none there: nothing to do
    QVERIFY(QDir().mkpath(autoStartEntryPath()));
    // Removing a folder at the entry's name fails with the system's error text and leaves the
    // folder in place.
    QCOMPARE(removeAutoStartEntry(), QString("Is a directory"));
    QVERIFY(QFileInfo(autoStartEntryPath()).isDir());
}

void AutoStartTest::configHomeFallsBackToHome_data()
{
    QTest::addColumn<QByteArray>("configHome");
    // An empty or relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules say, and
    // HOME/.config is used instead.
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("relative") << QByteArray("relative/config");
}

void AutoStartTest::configHomeFallsBackToHome()
{
    QFETCH(QByteArray, configHome);
    // HOME points at a folder that does not exist yet.
    qputenv("HOME", QFile::encodeName(m_dir->filePath("home")));
    qputenv("XDG_CONFIG_HOME", configHome);
    QCOMPARE(autoStartEntryPath(), m_dir->filePath("home/.config/autostart/kestravion.desktop"));

    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(autoStartEntryPath(), m_dir->filePath("home/.config/autostart/kestravion.desktop"));

    // The home folder itself may be missing too; every level is made.
    QVERIFY(setAutoStartEntry(QStringLiteral("/usr/bin/kestravion")));
    QVERIFY(queryAutoStartEntry());
}

QTEST_GUILESS_MAIN(AutoStartTest)
#include "tst_autostart.moc"
