#include <QTest>

#include <optional>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "besidefiles.h"
#include "core/settings.h"
#include "filemodes.h"
#include "privatetmpfs.h"
#include "rawsettings.h"

// A settings save on a disk that is full or nearly so, over a read-only
// file, and after saves that were killed: the file holds the new settings
// or stays as it was, the failure names the file and why, and nothing is
// left beside it. The small disk is a tmpfs of this process alone.

namespace {

QString tmpfsFolder;
QString tmpfsProblem;

} // namespace

class SettingsDiskTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fullDiskKeepsTheFileOrWritesItWhole_data();
    void fullDiskKeepsTheFileOrWritesItWhole();
    void readOnlyFileIsLeftAndNamed_data();
    void readOnlyFileIsLeftAndNamed();
    void saveKeepsTheFilesOwnModes_data();
    void saveKeepsTheFilesOwnModes();
    void onlyLeftoversOfKilledSavesGoAtTheNextSave();
};

void SettingsDiskTest::init()
{
    appMode = 1;
    serverAddress = QStringLiteral("192.168.10.20");
    databaseFullPath = "/srv/kestravion/chosen.sqlite";
    messageWelcomeTimeout = 5;
}

void SettingsDiskTest::fullDiskKeepsTheFileOrWritesItWhole_data()
{
    QTest::addColumn<int>("freeKilobytes");
    QTest::addColumn<bool>("written");
    QTest::newRow("0 KB free") << 0 << false;
    QTest::newRow("4 KB free") << 4 << true;
    QTest::newRow("8 KB free") << 8 << true;
    QTest::newRow("16 KB free") << 16 << true;
}

// Where the new file fits it is written whole; where it does not, the save
// says so and the file keeps every setting: the station stays a server on
// the chosen database.
void SettingsDiskTest::fullDiskKeepsTheFileOrWritesItWhole()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    QFETCH(int, freeKilobytes);
    QFETCH(bool, written);
    const QString folder = tmpfsFolder + QStringLiteral("/free-%1").arg(freeKilobytes);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/settings.ini";
    QCOMPARE(saveSettings(path.toStdString()), QString());
    const QByteArray before = readAll(path);

    const QString filler = tmpfsFolder + "/filler";
    QVERIFY(leaveFree(filler, freeKilobytes));
    messageWelcomeTimeout = 17;
    if (!written)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
    const QString failure = saveSettings(path.toStdString());
    QVERIFY(QFile::remove(filler));

    QCOMPARE(entriesOf(folder), QStringList{"settings.ini"});
    const QByteArray after = readAll(path);
    if (!written) {
        QCOMPARE(failure, QStringLiteral("The settings file \"%1\" cannot be written: No space left on device.").arg(path));
        QCOMPARE(after, before);
        return;
    }
    QCOMPARE(failure, QString());
    QCOMPARE(rawValue(after, "MessageWelcomeTimeout"), QByteArray("17"));
    QCOMPARE(rawValue(after, "AppMode"), QByteArray("1"));
    QCOMPARE(rawValue(after, "ServerAddress"), QByteArray("192.168.10.20"));
    QCOMPARE(rawValue(after, "DatabaseFullPath"), QByteArray("/srv/kestravion/chosen.sqlite"));
}

void SettingsDiskTest::readOnlyFileIsLeftAndNamed_data()
{
    QTest::addColumn<bool>("asAnyUser");
    QTest::newRow("a user who is not root") << true;
    QTest::newRow("root") << false;
}

// A read-only settings file stays as it is, with its modes, for every user:
// the save names the file and the system's reason.
void SettingsDiskTest::readOnlyFileIsLeftAndNamed()
{
    QFETCH(bool, asAnyUser);
    QTemporaryDir folder;
    const QString path = folder.filePath("settings.ini");
    QCOMPARE(saveSettings(path.toStdString()), QString());
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QByteArray before = readAll(path);
    messageWelcomeTimeout = 17;

    QString failure;
    {
        std::optional<FileModesEnforced> enforced;
        if (asAnyUser)
            enforced.emplace();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be written")));
        failure = saveSettings(path.toStdString());
    }

    QCOMPARE(failure, QStringLiteral("The settings file \"%1\" cannot be written: Permission denied.").arg(path));
    QCOMPARE(readAll(path), before);
    QCOMPARE(modeOf(path), mode_t(0444));
    QCOMPARE(entriesOf(folder.path()), QStringList{"settings.ini"});
}

void SettingsDiskTest::saveKeepsTheFilesOwnModes_data()
{
    QTest::addColumn<int>("modes");
    QTest::addColumn<int>("umask");
    QTest::newRow("0640, umask 022") << 0640 << 022;
    QTest::newRow("0600, umask 0") << 0600 << 0;
    QTest::newRow("no file, umask 022") << -1 << 022;
    QTest::newRow("no file, umask 0") << -1 << 0;
}

// The file keeps its own modes; a new one gets the data files' 0660,
// whatever the process's umask. Nobody else gets a right by a save.
void SettingsDiskTest::saveKeepsTheFilesOwnModes()
{
    QFETCH(int, modes);
    QFETCH(int, umask);
    QTemporaryDir folder;
    const QString path = folder.filePath("settings.ini");
    if (modes >= 0) {
        QVERIFY(writeAll(path, "ServerPort=4242\n"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(modes)), 0);
    }
    const mode_t previous = ::umask(mode_t(umask));
    const QString failure = saveSettings(path.toStdString());
    ::umask(previous);
    QCOMPARE(failure, QString());
    QCOMPARE(modeOf(path), mode_t(modes >= 0 ? modes : 0660));
}

// A save that a kill stopped leaves its new file beside settings.ini; the
// next save removes it. A person's copies beside it, whatever their name
// and age, a file another program is writing (locked, or just made) and a
// link are left.
void SettingsDiskTest::onlyLeftoversOfKilledSavesGoAtTheNextSave()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("settings.ini");
    QCOMPARE(saveSettings(path.toStdString()), QString());
    const QStringList kept = personsFilesBeside("settings.ini")
        + QStringList{"settings.ini.kestravion-partial-Fresh1", "settings.ini.kestravion-partial-Held42",
                      "settings.ini.kestravion-partial-Link01"};
    for (const QString &name : stoppedWritesOf("settings.ini") + kept)
        QVERIFY(placeHourOldFile(folder.filePath(name), "UsingShift=true\n"));
    setModifiedSecondsAgo(folder.filePath("settings.ini.kestravion-partial-Fresh1"), 0);
    QVERIFY(QFile::remove(folder.filePath("settings.ini.kestravion-partial-Link01")));
    QVERIFY(QFile::link("settings.ini.backup", folder.filePath("settings.ini.kestravion-partial-Link01")));
    const int held =
        ::open(QFile::encodeName(folder.filePath("settings.ini.kestravion-partial-Held42")).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);

    QCOMPARE(saveSettings(path.toStdString()), QString());
    ::close(held);

    QStringList expected = kept + QStringList{"settings.ini"};
    expected.sort();
    QCOMPARE(entriesOf(folder.path()), expected);
    QCOMPARE(readAll(folder.filePath("settings.ini.backup")), QByteArray("UsingShift=true\n"));
}

int main(int argc, char *argv[])
{
    return execWithPrivateTmpfs<QCoreApplication, SettingsDiskTest>(argc, argv, "1m", &tmpfsFolder, &tmpfsProblem);
}

#include "tst_settingsdisk.moc"
