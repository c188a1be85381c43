#include <QTest>

#include <QTemporaryDir>

#include "platform/appdatafolder.h"

class AppDataFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void rootFromEnvironment();
    void directoryExists_data();
    void directoryExists();
};

void AppDataFolderTest::rootFromEnvironment()
{
    const QByteArray saved = qgetenv("KESTRAVION_DATA_ROOT");

    qputenv("KESTRAVION_DATA_ROOT", "/srv/station data");
    QCOMPARE(commonAppDataFolder(), std::string("/srv/station data"));

    // Set but empty means the folder cannot be determined; callers report it.
    qputenv("KESTRAVION_DATA_ROOT", "");
    QCOMPARE(commonAppDataFolder(), std::string());

    qunsetenv("KESTRAVION_DATA_ROOT");
    QCOMPARE(commonAppDataFolder(), std::string("/var/lib"));

    qputenv("KESTRAVION_DATA_ROOT", saved);
}

void AppDataFolderTest::directoryExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("folder with trailing slash") << "folder/" << true;
    QTest::newRow("folder with blank and umlaut") << "f\u00fcr mich" << true;
    QTest::newRow("link to folder") << "link" << true;
    QTest::newRow("plain file") << "file" << false;
    QTest::newRow("missing") << "missing" << false;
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

    QCOMPARE(::directoryExists(dir.filePath(name).toUtf8().constData()), exists);
}

QTEST_GUILESS_MAIN(AppDataFolderTest)
#include "tst_appdatafolder.moc"
