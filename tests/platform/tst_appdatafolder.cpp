/*
 * Tests how the data folder is found from KESTRAVION_DATA_ROOT and how anchorToStartFolder turns a
 * relative root into an absolute one based at the start folder. The tests change that variable and
 * the working folder, so init saves both and cleanup puts them back. Folders are compared by
 * device and inode from stat, so two spellings of one folder count as equal, and a cleaned-up path
 * that would reach another folder does not. directoryExists gets its own table of folders, links,
 * files and absent names.
 */
#include <QTest>

#include <cstdlib>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "platform/appdatafolder.h"
#include "platform/startfolder.h"

namespace {

// The folder path leads to, as the kernel finds it from the working folder.
std::optional<std::pair<dev_t, ino_t>> folderAt(const QByteArray &path)
{
    // stat follows symbolic links, so a link to a folder gives the folder's own device and inode,
    // and a relative path is resolved from the working folder.
    struct stat info;
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return std::pair(info.st_dev, info.st_ino);
}

} // namespace

class AppDataFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rootFromEnvironment();
    void relativeRootNamesTheStartFoldersFolder_data();
    void relativeRootNamesTheStartFoldersFolder();
    void absoluteOrEmptyRootStays_data();
    void absoluteOrEmptyRootStays();
    void deletedStartFolderFindsNoRoot_data();
    void deletedStartFolderFindsNoRoot();
    void directoryExists_data();
    void directoryExists();

private:
    // An empty optional means the variable was unset, which commonAppDataFolder treats differently
    // from set but empty.
    std::optional<QByteArray> m_savedRoot;
    QByteArray m_savedWorkingFolder;
};

void AppDataFolderTest::init()
{
    m_savedRoot.reset();
    if (qEnvironmentVariableIsSet(dataRootVariable))
        m_savedRoot = qgetenv(dataRootVariable);
    // With a null buffer and size 0, getcwd allocates the string itself; it is released with free
    // below.
    char *folder = ::getcwd(nullptr, 0);
    QVERIFY(folder != nullptr);
    m_savedWorkingFolder = folder;
    std::free(folder);
}

void AppDataFolderTest::cleanup()
{
    // Tests leave the process in temporary folders that are removed afterwards, so going back
    // first keeps later tests out of a deleted working folder.
    QCOMPARE(::chdir(m_savedWorkingFolder.constData()), 0);
    if (m_savedRoot)
        qputenv(dataRootVariable, *m_savedRoot);
    else
        qunsetenv(dataRootVariable);
}

void AppDataFolderTest::rootFromEnvironment()
{
    const QByteArray saved = qgetenv("KESTRAVION_DATA_ROOT");

    qputenv("KESTRAVION_DATA_ROOT", "/srv/station data");
    // The value is returned as set, blank included.
    QCOMPARE(commonAppDataFolder(), std::string("/srv/station data"));

    // Set but empty means the folder cannot be determined; callers report it.
    qputenv("KESTRAVION_DATA_ROOT", "");
    QCOMPARE(commonAppDataFolder(), std::string());

    qunsetenv("KESTRAVION_DATA_ROOT");
    // Unset falls back to /var/lib, unlike set but empty.
    QCOMPARE(commonAppDataFolder(), std::string("/var/lib"));

    qputenv("KESTRAVION_DATA_ROOT", saved);
}

void AppDataFolderTest::relativeRootNamesTheStartFoldersFolder_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::newRow("plain") << QByteArray("rel");
    QTest::newRow("dotted") << QByteArray("./rel");
    QTest::newRow("trailing slash") << QByteArray("rel/");
    QTest::newRow("up a folder") << QByteArray("../rel");
    // Cleaned to "rel", the path would name another folder.
    QTest::newRow("up from a link") << QByteArray("link/../rel");
    QTest::newRow("blank, quote, dollar") << QByteArray("my \"data\" $root");
    // These bytes go unchanged to mkdir and to the environment, so a root that is not UTF-8 must
    // survive anchoring byte for byte.
    QTest::newRow("not UTF-8") << QByteArray("r\xe9l");
}

// Anchored at start, a relative root names the folder it named from the
// start folder, wherever the program works later.
void AppDataFolderTest::relativeRootNamesTheStartFoldersFolder()
{
    QFETCH(QByteArray, root);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Canonical, since the anchored value is compared as text with a path built on base.
    const QByteArray base = QFile::encodeName(QDir(dir.path()).canonicalPath());
    for (const char *folder : {"/start", "/far", "/far/near", "/program"})
        QCOMPARE(::mkdir(base + folder, 0700), 0);
    // start/link points at far/near, so link/../rel resolves through the link to far/rel, while
    // cleaning the text would give start/rel.
    QCOMPARE(::symlink(base + "/far/near", base + "/start/link"), 0);
    QCOMPARE(::chdir(base + "/start"), 0);
    QCOMPARE(::mkdir(root.constData(), 0700), 0);
    // QTemporaryDir leaves a name that is not UTF-8 behind.
    const auto removeRoot = qScopeGuard([&] { ::rmdir(base + "/start/" + root); });
    // Taken before anchoring, from the start folder, as the reference for the final check.
    const auto named = folderAt(root);
    QVERIFY(named);

    qputenv(dataRootVariable, root);
    QCOMPARE(anchorToStartFolder(dataRootVariable), QString());
    const QByteArray anchored = qgetenv(dataRootVariable);
    // Anchoring puts the start folder and a slash before the root as given, without cleaning dots,
    // links or trailing slashes.
    QCOMPARE(anchored, base + "/start/" + root);
    QCOMPARE(commonAppDataFolder(), anchored.toStdString());

    QCOMPARE(::chdir(base + "/program"), 0);
    // From another working folder, the anchored path still reaches the same device and inode.
    QCOMPARE(folderAt(anchored), named);
}

void AppDataFolderTest::absoluteOrEmptyRootStays_data()
{
    QTest::addColumn<std::optional<QByteArray>>("root");
    QTest::newRow("absolute") << std::optional<QByteArray>("/srv/station data");
    QTest::newRow("absolute with dots") << std::optional<QByteArray>("/srv/./a/../b/");
    QTest::newRow("set empty") << std::optional<QByteArray>(QByteArray(""));
    QTest::newRow("unset") << std::optional<QByteArray>();
}

void AppDataFolderTest::absoluteOrEmptyRootStays()
{
    QFETCH(std::optional<QByteArray>, root);
    if (root)
        qputenv(dataRootVariable, *root);
    else
        qunsetenv(dataRootVariable);

    // No failure, and the value is left exactly as it was, dots included, while an unset variable
    // stays unset.
    QCOMPARE(anchorToStartFolder(dataRootVariable), QString());
    QCOMPARE(qEnvironmentVariableIsSet(dataRootVariable), bool(root));
    if (root)
        QCOMPARE(qgetenv(dataRootVariable), *root);
}

void AppDataFolderTest::deletedStartFolderFindsNoRoot_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("anchored");
    // Taken elsewhere, the root would name a folder the user never meant.
    QTest::newRow("relative: none") << QByteArray("rel") << QByteArray("");
    QTest::newRow("absolute: as set") << QByteArray("/srv/station") << QByteArray("/srv/station");
}

void AppDataFolderTest::deletedStartFolderFindsNoRoot()
{
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, anchored);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray gone = QFile::encodeName(dir.filePath("gone"));
    // The process enters the folder and then removes it, so its working folder no longer has a
    // path and a relative root has nothing to be based on.
    QCOMPARE(::mkdir(gone, 0700), 0);
    QCOMPARE(::chdir(gone), 0);
    QCOMPARE(::rmdir(gone), 0);

    qputenv(dataRootVariable, root);
    const QString failure = anchorToStartFolder(dataRootVariable);
    // A failure is expected exactly where the anchored column is empty, the relative row; the
    // variable is then left set but empty, which commonAppDataFolder returns as an empty result.
    QCOMPARE(failure.isEmpty(), !anchored.isEmpty());
    if (!failure.isEmpty())
        QVERIFY2(failure.contains("KESTRAVION_DATA_ROOT \"rel\""), qPrintable(failure));
    QVERIFY(qEnvironmentVariableIsSet(dataRootVariable));
    QCOMPARE(qgetenv(dataRootVariable), anchored);
    QCOMPARE(commonAppDataFolder(), anchored.toStdString());
}

void AppDataFolderTest::directoryExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("folder with trailing slash") << "folder/" << true;
    // Created through QDir and looked up below by its UTF-8 bytes.
    QTest::newRow("folder with blank and umlaut") << "f\u00fcr mich" << true;
    QTest::newRow("link to folder") << "link" << true;
    QTest::newRow("plain file") << "file" << false;
    QTest::newRow("missing") << "missing" << false;
    // A slash after a plain file's name does not resolve, since the path would need a folder
    // there.
    QTest::newRow("file as folder") << "file/" << false;
}

void AppDataFolderTest::directoryExists()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8("f\u00fcr mich")));
    QVERIFY(QFile::link(dir.filePath("folder"), dir.filePath("link")));
    QFile file(dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // The leading :: picks the free function under test instead of this test slot, which has the
    // same name.
    QCOMPARE(::directoryExists(dir.filePath(name).toUtf8().constData()), exists);
}

QTEST_GUILESS_MAIN(AppDataFolderTest)
#include "tst_appdatafolder.moc"
