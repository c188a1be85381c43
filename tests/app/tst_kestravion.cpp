#include <QTest>

#include <sys/stat.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"

// The real program, started as a user or an administrator would. Runs under
// its own X server; the maintenance run gets no display at all.

namespace {

const QString program = QStringLiteral(KESTRAVION_EXECUTABLE);

int modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

bool makeFile(const QString &path, int mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.setPermissions({})
           && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class KestravionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void maintenanceRunWithoutDisplay();
    void maintenanceRunReportsFailure();
    void normalStartEndsOnSigterm_data();
    void normalStartEndsOnSigterm();

private:
    QString dataFolder() const { return m_root->filePath(QStringLiteral("Brimost/Kestravion")); }
    std::unique_ptr<QTemporaryDir> m_root;
};

void KestravionTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(dataFolder()));
}

void KestravionTest::maintenanceRunWithoutDisplay()
{
    QVERIFY(makeFile(dataFolder() + QStringLiteral("/settings.ini"), 0600));
    QVERIFY(makeFile(dataFolder() + QStringLiteral("/default.sqlite"), 0604));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), m_root->path());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("-pem"), QStringLiteral("ignored")});
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QVERIFY(!QFile::exists(dataFolder() + QStringLiteral("/settings.ini")));
    QCOMPARE(modeOf(dataFolder() + QStringLiteral("/default.sqlite")), 0660);
    QCOMPARE(modeOf(dataFolder()), 02770);
}

void KestravionTest::maintenanceRunReportsFailure()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), QString()); // no application-data folder
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("-pem")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("Failed."));
}

void KestravionTest::normalStartEndsOnSigterm_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{};
    QTest::newRow("other case") << QStringList{QStringLiteral("-PEM")};
    QTest::newRow("second argument") << QStringList{QStringLiteral("x"), QStringLiteral("-pem")};
}

void KestravionTest::normalStartEndsOnSigterm()
{
    QFETCH(QStringList, arguments);
    const QString settings = dataFolder() + QStringLiteral("/settings.ini");
    // A database that has its administrator password, so no first-run dialog.
    const QString database = dataFolder() + QStringLiteral("/default.sqlite");
    QVERIFY(QFile::copy(TestDatabase::templatePath(), database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    setDatabasePath(database.toStdString());
    initDefaultRows();
    setAdminPassword("station1");
    closeAllSessions();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), m_root->path());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForStarted());
    // A normal start resolves the database and writes the settings file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settings), 30000);
    QCOMPARE(process.state(), QProcess::Running);

    // SIGTERM ends the event loop; one sent while the window is still being
    // built finds no loop to end, so it is repeated until the program ends.
    for (int attempt = 0; attempt < 30 && process.state() != QProcess::NotRunning; ++attempt) {
        process.terminate();
        process.waitForFinished(1000);
    }
    QCOMPARE(process.state(), QProcess::NotRunning);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The window's destructor wrote the station's values.
    QSettings written(settings, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("AppMode")).toString(), QStringLiteral("0"));
    QCOMPARE(written.value(QStringLiteral("ServerPort")).toString(), QStringLiteral("50001"));
    QVERIFY(written.contains(QStringLiteral("ServerAddress")));
    QVERIFY(written.contains(QStringLiteral("Language")));
}

QTEST_GUILESS_MAIN(KestravionTest)
#include "tst_kestravion.moc"
