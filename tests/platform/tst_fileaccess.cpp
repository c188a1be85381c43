/*
 * Checks the group-sharing helpers: grantSharedAccess must leave a file at exactly 0660 and a
 * folder at 02770 whatever mode it had, must ignore a missing path or null, and must not follow a
 * symlink, while setSharedFileCreationMask must make new files and folders group-shared.
 * initTestCase fixes the mask at 022, and creationMaskDropsWorldBits restores it, so every case
 * starts from the same mask.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>

#include <QTemporaryDir>

#include "filemodes.h"
#include "platform/fileaccess.h"

class FileAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grantSetsSharedModes_data();
    void grantSetsSharedModes();
    void missingPathIsSilent();
    void symlinkIsLeftAlone();
    void creationMaskDropsWorldBits();
};

void FileAccessTest::initTestCase()
{
    // A common login umask, so any mode seen below comes from the code.
    ::umask(022);
}

void FileAccessTest::grantSetsSharedModes_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Each row gives a start mode and the exact mode expected after; owner execute, world and
    // sticky bits all go, and folders gain the setgid bit.
    QTest::newRow("file world-readable") << false << 0644 << 0660;
    QTest::newRow("file world-writable") << false << 0666 << 0660;
    QTest::newRow("file executable by all") << false << 0777 << 0660;
    QTest::newRow("file private") << false << 0600 << 0660;
    QTest::newRow("folder world-readable") << true << 0755 << 02770;
    QTest::newRow("folder world-writable sticky") << true << 01777 << 02770;
    QTest::newRow("folder private") << true << 0700 << 02770;
}

void FileAccessTest::grantSetsSharedModes()
{
    QFETCH(bool, folder);
    QFETCH(int, before);
    QFETCH(int, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("target");
    if (folder) {
        QVERIFY(QDir(dir.path()).mkdir("target"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
    } else {
        QVERIFY(makeFile(path, mode_t(before)));
    }
    // A plain create under mask 022 would give 0644, not a row's 0666, so this check makes sure
    // any change seen afterwards comes from grantSharedAccess.
    QCOMPARE(modeOf(path), mode_t(before));

    grantSharedAccess(path.toUtf8().constData());

    QCOMPARE(modeOf(path), mode_t(after));
    QCOMPARE(modeOf(path) & S_IRWXO, mode_t(0));
}

void FileAccessTest::missingPathIsSilent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("default.sqlite-wal");
    grantSharedAccess(path.toUtf8().constData());
    // Neither a path that does not exist nor a null pointer may fail the test or create the file.
    grantSharedAccess(nullptr);
    QVERIFY(!QFileInfo::exists(path));
}

void FileAccessTest::symlinkIsLeftAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString secret = dir.filePath("private-key");
    QVERIFY(makeFile(secret, 0600));
    const QString link = dir.filePath("default.sqlite");
    QVERIFY(QFile::link(secret, link));

    grantSharedAccess(link.toUtf8().constData());

    // If the call followed the link, the target would lose its 0600.
    QCOMPARE(modeOf(secret), mode_t(0600));
}

void FileAccessTest::creationMaskDropsWorldBits()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    setSharedFileCreationMask();
    // The mask can only be read by setting it, so it is swapped for 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(mask, mode_t(007));

    // What open(2) and mkdir(2) callers such as SQLite get by default.
    const QByteArray file = QFile::encodeName(dir.filePath("new.sqlite-shm"));
    // With mask 007, the 0666 asked for becomes 0666 & ~007 = 0660, and the 0777 given to mkdir
    // below becomes 0770.
    const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0666);
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(modeOf(dir.filePath("new.sqlite-shm")), mode_t(0660));

    QCOMPARE(::mkdir(QFile::encodeName(dir.filePath("sub")).constData(), 0777), 0);
    QCOMPARE(modeOf(dir.filePath("sub")), mode_t(0770));

    ::umask(022);
}

QTEST_GUILESS_MAIN(FileAccessTest)
#include "tst_fileaccess.moc"
