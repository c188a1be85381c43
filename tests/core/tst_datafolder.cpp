/*
 * Checks how the data folder is found under the root named by KESTRAVION_DATA_ROOT, how access to
 * its data files is granted and how the settings file is removed. init points that variable at a
 * fresh temporary directory under umask 022, so modes made by mkpath are predictable, and cleanup
 * deletes the directory. dataFolderPath only reports the folder and throws when it is missing or
 * the root is empty; grantDataFileAccess and removeSettingsFile pass over missing files and
 * folders.
 */
#include <sys/stat.h>

#include <QTest>

#include <QTemporaryDir>

#include "core/datafolder.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "filemodes.h"

class DataFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void existingFolder();
    void missingFolder_data();
    void missingFolder();
    void emptyRoot();
    void grantSharesTheDataFiles();
    void grantSkipsMissingFiles();
    void removeSettingsFile();

private:
    // Owned by the test; made in init and deleted in cleanup, so each test starts with an empty
    // root.
    QTemporaryDir *m_root = nullptr;
    // The path dataFolderPath must return, trailing slash included.
    QString m_folder;
};

void DataFolderTest::init()
{
    ::umask(022);
    m_root = new QTemporaryDir;
    QVERIFY(m_root->isValid());
    qputenv("KESTRAVION_DATA_ROOT", QFile::encodeName(m_root->filePath("common data")));
    m_folder = m_root->filePath("common data/Brimost/Kestravion/");
}

void DataFolderTest::cleanup()
{
    delete m_root;
    m_root = nullptr;
}

void DataFolderTest::existingFolder()
{
    QVERIFY(QDir().mkpath(m_folder));
    QCOMPARE(dataFolderPath(), m_folder);
    QVERIFY(dataFolderPath().endsWith("/Brimost/Kestravion/"));
}

// Each row builds part of the path, or a plain file where the last folder should be, and in every
// case dataFolderPath must throw VKR_DB_NOT_FOUND.
void DataFolderTest::missingFolder_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("nothing") << QString();
    QTest::newRow("root only") << "common data";
    QTest::newRow("maker's folder only") << "common data/Brimost";
    QTest::newRow("a file in its place") << "common data/Brimost/Kestravion";
}

void DataFolderTest::missingFolder()
{
    QFETCH(QString, made);
    // A file at the final name checks that something other than a folder does not count as the
    // data folder.
    if (made.endsWith("Kestravion")) {
        QVERIFY(QDir().mkpath(m_root->filePath("common data/Brimost")));
        QVERIFY(makeFile(m_root->filePath(made), 0644));
    } else if (!made.isEmpty()) {
        QVERIFY(QDir().mkpath(m_root->filePath(made)));
    }

    try {
        dataFolderPath();
        QFAIL("no exception");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_DB_NOT_FOUND));
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Database was not found."));
    }
    QVERIFY(!QFileInfo(m_folder).isDir()); // never made by the program
}

// An empty root is a different failure from a missing folder: dataFolderPath throws a plain
// runtime_error, and the RetExcept handler comes first so a RetExcept would be caught there;
// grantDataFileAccess reports VKR_FAILED as a RetExcept.
void DataFolderTest::emptyRoot()
{
    qputenv("KESTRAVION_DATA_ROOT", "");
    try {
        dataFolderPath();
        QFAIL("no exception");
    } catch (const RetExcept &) {
        QFAIL("a runtime error, not a result code");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to initialize database."));
    }

    try {
        grantDataFileAccess();
        QFAIL("no exception");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_FAILED));
    }
}

// Whatever their modes before, the maker folder and the data folder become setgid and
// group-writable (02770) and the four named files become 0660; other files and the root above stay
// as they were.
void DataFolderTest::grantSharesTheDataFiles()
{
    const QString maker = m_root->filePath("common data/Brimost");
    QVERIFY(QDir().mkpath(m_folder));
    QCOMPARE(::chmod(QFile::encodeName(maker).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_folder).constData(), 0777), 0);
    const QStringList shared{"default.sqlite", "default.sqlite-wal", "default.sqlite-shm", "settings.ini"};
    for (const QString &name : shared)
        QVERIFY(makeFile(m_folder + name, 0644));
    QVERIFY(makeFile(m_folder + "other.sqlite", 0604));

    grantDataFileAccess();

    QCOMPARE(modeOf(maker), mode_t(02770));
    QCOMPARE(modeOf(m_folder), mode_t(02770));
    for (const QString &name : shared)
        QVERIFY2(modeOf(m_folder + name) == 0660, qPrintable(name));
    QCOMPARE(modeOf(m_folder + "other.sqlite"), mode_t(0604)); // only the named files
    QCOMPARE(modeOf(m_root->filePath("common data")), mode_t(0755));
}

void DataFolderTest::grantSkipsMissingFiles()
{
    // A fresh station: folder made, no database used and no settings saved yet.
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(makeFile(m_folder + "default.sqlite", 0644));
    grantDataFileAccess();
    QCOMPARE(modeOf(m_folder + "default.sqlite"), mode_t(0660));
    // The listing shows the grant changed only the file that exists and created none of the
    // missing ones.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{"default.sqlite"});

    // No folder at all is no failure either.
    qputenv("KESTRAVION_DATA_ROOT", QFile::encodeName(m_root->filePath("elsewhere")));
    grantDataFileAccess();
    QVERIFY(!QFileInfo::exists(m_root->filePath("elsewhere")));
}

void DataFolderTest::removeSettingsFile()
{
    // Removes only settings.ini; a second call with the file gone and a call with an empty root
    // both return without throwing.
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(makeFile(m_folder + "settings.ini", 0660));
    QVERIFY(makeFile(m_folder + "default.sqlite", 0660));

    ::removeSettingsFile();
    QVERIFY(!QFileInfo::exists(m_folder + "settings.ini"));
    QVERIFY(QFileInfo::exists(m_folder + "default.sqlite"));

    ::removeSettingsFile(); // missing: no failure
    qputenv("KESTRAVION_DATA_ROOT", "");
    ::removeSettingsFile();
}

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
