#include <sys/stat.h>

#include <QTest>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "besidefiles.h"
#include "filemodes.h"
#include "platform/autostart.h"

namespace {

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
    void entryIsValid();
    void onlyLeftoversOfStoppedWritesGo();
    void configHomeFallsBackToHome_data();
    void configHomeFallsBackToHome();

private:
    QTemporaryDir *m_dir = nullptr;
    QByteArray m_savedConfigHome;
    QByteArray m_savedHome;
};

void AutoStartTest::init()
{
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    m_savedHome = qgetenv("HOME");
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
}

void AutoStartTest::createDetectRemove()
{
    const QString entry = m_dir->filePath("my config/autostart/kestravion.desktop");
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

    QVERIFY(deleteAutoStartEntry());
    QVERIFY(!queryAutoStartEntry());
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(!deleteAutoStartEntry());
}

void AutoStartTest::execIsQuoted_data()
{
    // Quoted-argument escapes first, then the string escapes of the file.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("execLine");
    QTest::newRow("plain") << "/usr/bin/kestravion" << QByteArray(R"(Exec="/usr/bin/kestravion")");
    QTest::newRow("blank") << "/opt/a b/kestravion" << QByteArray(R"(Exec="/opt/a b/kestravion")");
    QTest::newRow("double quote") << "/opt/a\"b/k" << QByteArray(R"(Exec="/opt/a\\"b/k")");
    QTest::newRow("dollar") << "/opt/$HOME/k" << QByteArray(R"(Exec="/opt/\\$HOME/k")");
    QTest::newRow("backtick") << "/opt/a`b/k" << QByteArray(R"(Exec="/opt/a\\`b/k")");
    QTest::newRow("backslash") << "/opt/a\\b/k" << QByteArray(R"(Exec="/opt/a\\\\b/k")");
    QTest::newRow("percent") << "/opt/100%/k" << QByteArray(R"(Exec="/opt/100%%/k")");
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
    QVERIFY2(lines.contains(execLine), readAll(autoStartEntryPath()).constData());
}

// A write that a kill stopped leaves its new file beside the entry; the
// next write removes it. A person's copies beside the entry stay.
void AutoStartTest::onlyLeftoversOfStoppedWritesGo()
{
    const QString folder = m_dir->filePath("my config/autostart");
    QVERIFY(QDir().mkpath(folder));
    const QStringList copies = personsFilesBeside("kestravion.desktop");
    for (const QString &name : stoppedWritesOf("kestravion.desktop") + copies)
        QVERIFY(placeHourOldFile(folder + "/" + name, "[Desktop Entry]\n"));

    QVERIFY(setAutoStartEntry(QStringLiteral("/usr/bin/kestravion")));

    QStringList expected = copies + QStringList{"kestravion.desktop"};
    expected.sort();
    QCOMPARE(entriesOf(folder), expected);
}

void AutoStartTest::entryIsValid()
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");

    QVERIFY(setAutoStartEntry(QStringLiteral("/opt/Time Clock/$weird \"name\"/kestravion")));
    QProcess process;
    process.start(validator, {autoStartEntryPath()});
    QVERIFY(process.waitForFinished());
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("error"), output.constData());
}

void AutoStartTest::configHomeFallsBackToHome_data()
{
    QTest::addColumn<QByteArray>("configHome");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("relative") << QByteArray("relative/config");
}

void AutoStartTest::configHomeFallsBackToHome()
{
    QFETCH(QByteArray, configHome);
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
