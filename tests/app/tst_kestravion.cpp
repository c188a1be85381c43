/*
 * Starts the built executable as a separate QProcess, pointing KESTRAVION_DATA_ROOT at a fresh
 * temporary root made in init. Runs with "-pem" exit by themselves and are judged by exit code,
 * standard error and the files and modes they leave. Normal starts get a prepared database from
 * placeDatabase. Each one waits until the program has written "settings.ini", then ends it with
 * endBySigterm and reads the values it wrote. The last three tests set a working folder so that
 * relative data and camera folders resolve against it.
 */
#include <QTest>

#include <sys/stat.h>

#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include "camerasimulator.h"
#include "platform/singleinstancelock.h"
#include "rawsql.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"

// The real program, started as a user or an administrator would. Runs under
// its own X server; the maintenance run gets no display at all.

namespace {

const QString program = QStringLiteral(KESTRAVION_EXECUTABLE);

// Returns the permission bits including setuid, setgid and sticky, or -1 if stat fails; for
// example 02770 is a setgid folder with rwxrwx---.
int modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Writes one byte, clears all permissions, then sets exactly mode; any failed step gives false.
bool makeFile(const QString &path, int mode)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.setPermissions({})
           && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A database in folder that has its administrator password, so the program
// starts without the first-run dialog.
bool placeDatabase(const QString &folder)
{
    // QFile::copy fails if the target already exists, so each test's fresh root matters.
    const QString database = folder + QStringLiteral("/default.sqlite");
    if (!QFile::copy(TestDatabase::templatePath(), database))
        return false;
    // Gives the owner write access so the rows and password below can be stored in the copy.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    setDatabasePath(database.toStdString());
    initDefaultRows();
    setAdminPassword("station1");
    // Closes this process's sessions before the program opens the same file.
    closeAllSessions();
    return true;
}

// SIGTERM ends the event loop; one sent while the window is still being
// built finds no loop to end, so it is repeated until the program ends.
void endBySigterm(QProcess &process)
{
    // Up to 30 attempts of one second each; the loop stops as soon as the process is no longer
    // running.
    for (int attempt = 0; attempt < 30 && process.state() != QProcess::NotRunning; ++attempt) {
        process.terminate();
        process.waitForFinished(1000);
    }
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
    void dataRootFromTheStartFolder_data();
    void dataRootFromTheStartFolder();
    void maintenanceRunFromTheStartFolder();
    void cameraFolderFromTheStartFolder();

private:
    QString dataFolder() const { return m_root->filePath(QStringLiteral("Brimost/Kestravion")); }
    // init runs before every test function and data row, replacing the previous root so that its
    // folder is deleted.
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
    // Modes the maintenance run must change: afterwards settings.ini is gone, the database is 0660
    // and the folder 02770.
    QVERIFY(makeFile(dataFolder() + QStringLiteral("/settings.ini"), 0600));
    QVERIFY(makeFile(dataFolder() + QStringLiteral("/default.sqlite"), 0604));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), m_root->path());
    // Without DISPLAY or QT_QPA_PLATFORM the run has no platform to use, so "-pem" must finish
    // without any window; the extra "ignored" argument must not matter.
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
    // An empty data root leaves no data folder, so the run exits with code 1 and prints "Failed.".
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
    // Each row leaves the exact first argument "-pem" out, either by using another case or by
    // putting it second, so every row is a normal start.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{};
    QTest::newRow("other case") << QStringList{QStringLiteral("-PEM")};
    QTest::newRow("second argument") << QStringList{QStringLiteral("x"), QStringLiteral("-pem")};
}

void KestravionTest::normalStartEndsOnSigterm()
{
    QFETCH(QStringList, arguments);
    const QString settings = dataFolder() + QStringLiteral("/settings.ini");
    QVERIFY(placeDatabase(dataFolder()));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), m_root->path());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForStarted());
    // A normal start resolves the database and writes the settings file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settings), 30000);
    // Still running after the settings file appears shows this was not a maintenance run.
    QCOMPARE(process.state(), QProcess::Running);

    endBySigterm(process);
    QCOMPARE(process.state(), QProcess::NotRunning);
    // A process killed by the signal itself would report CrashExit; NormalExit with code 0 shows
    // SIGTERM was handled by ending the event loop.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The window's destructor wrote the station's values.
    QSettings written(settings, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("AppMode")).toString(), QStringLiteral("0"));
    QCOMPARE(written.value(QStringLiteral("ServerPort")).toString(), QStringLiteral("50001"));
    QVERIFY(written.contains(QStringLiteral("ServerAddress")));
    QVERIFY(written.contains(QStringLiteral("Language")));
}

void KestravionTest::dataRootFromTheStartFolder_data()
{
    // Under the test's root: the folder the program is started in, and the
    // data root it is given (%1 the test's root).
    QTest::addColumn<QString>("startIn");
    QTest::addColumn<QString>("dataRoot");
    // All three rows resolve to root/start/rel, for example "../rel/" from start/sub leads to
    // start/rel.
    QTest::newRow("relative") << "start" << "rel";
    QTest::newRow("up a folder, trailing slash") << "start/sub" << "../rel/";
    QTest::newRow("absolute") << "start" << "%1/start/rel";
}

// The program works in its own folder, but a relative data root names the
// folder under the one it was started in: its settings and its lock are
// there.
void KestravionTest::dataRootFromTheStartFolder()
{
    QFETCH(QString, startIn);
    QFETCH(QString, dataRoot);
    const QString folder = m_root->filePath(QStringLiteral("start/rel/Brimost/Kestravion"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(m_root->filePath(startIn)));
    QVERIFY(placeDatabase(folder));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Substitutes the test's root for %1, giving the absolute row its full path.
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), QString(dataRoot).replace(QStringLiteral("%1"), m_root->path()));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_root->filePath(startIn));
    process.start(program);
    QVERIFY(process.waitForStarted());
    const QString settings = folder + QStringLiteral("/settings.ini");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settings), 30000);
    const QString lockFile = folder + QStringLiteral("/{6F3C2A81-5D4E-4B7A-9C12-8E0F4D3B7A65}.lock");
    // The lock file may appear before the lock is taken, so holding is polled separately below.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile), 30000);
    // A second lock object on the same file sees the running program holding it.
    QTRY_VERIFY_WITH_TIMEOUT(SingleInstanceLock(lockFile.toStdString()).isHeldElsewhere(), 30000);

    endBySigterm(process);
    QCOMPARE(process.state(), QProcess::NotRunning);
    QCOMPARE(process.exitCode(), 0);
    QSettings written(settings, QSettings::IniFormat);
    // Canonical paths make the comparison independent of how the program spelled the resolved
    // folder.
    QCOMPARE(QFileInfo(written.value(QStringLiteral("DatabaseFullPath")).toString()).canonicalFilePath(),
             QFileInfo(folder + QStringLiteral("/default.sqlite")).canonicalFilePath());
}

// "-pem" finds the same folder from the same start.
void KestravionTest::maintenanceRunFromTheStartFolder()
{
    const QString folder = m_root->filePath(QStringLiteral("start/rel/Brimost/Kestravion"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeFile(folder + QStringLiteral("/settings.ini"), 0600));
    QVERIFY(makeFile(folder + QStringLiteral("/default.sqlite"), 0604));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // "rel" is resolved against the start folder set below, leading to the same folder the normal
    // start uses.
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), QStringLiteral("rel"));
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_root->filePath(QStringLiteral("start")));
    process.start(program, {QStringLiteral("-pem")});
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/settings.ini")));
    QCOMPARE(modeOf(folder + QStringLiteral("/default.sqlite")), 0660);
}

// A relative camera folder names the one under the folder the program was
// started in, as it does for the camera simulator started there: the
// program opens the simulator's camera.
void KestravionTest::cameraFolderFromTheStartFolder()
{
    const QString start = m_root->filePath(QStringLiteral("start"));
    QVERIFY(QDir().mkpath(start + QStringLiteral("/cams")));
    QVERIFY(placeDatabase(dataFolder()));
    // With nobody to check in, the camera rests.
    setDatabasePath((dataFolder() + QStringLiteral("/default.sqlite")).toStdString());
    // One active employee gives the program someone to check in, so it opens the camera.
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('E1', 'Ada', 'Lind', 1)");
    closeAllSessions();
    const QByteArray cameraFolder = qgetenv("KESTRAVION_CAMERA_DIR");
    // Restores the caller's value even when a QVERIFY below returns early.
    const auto restore = qScopeGuard([&] { qputenv("KESTRAVION_CAMERA_DIR", cameraFolder); });
    // Read by the simulator, and inherited by the program because systemEnvironment is taken after
    // this change.
    qputenv("KESTRAVION_CAMERA_DIR", "cams");
    CameraSimulator simulator;
    simulator.setWorkingDirectory(start);
    QVERIFY2(simulator.start(), qPrintable(simulator.errorText()));
    // The simulator's camera path stays relative under "cams/" and exists under the start folder.
    QVERIFY2(simulator.path().startsWith("cams/"), qPrintable(simulator.path()));
    QVERIFY(QFileInfo::exists(start + QLatin1Char('/') + simulator.path()));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), m_root->path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(start);
    process.start(program);
    QVERIFY(process.waitForStarted());
    // Seeing the camera opened shows the program resolved "cams" against its start folder.
    QTRY_VERIFY_WITH_TIMEOUT(simulator.wasOpened(), 30000);

    endBySigterm(process);
    QCOMPARE(process.exitCode(), 0);
    simulator.stop();
}

// The test itself needs no GUI; only the started program shows windows.
QTEST_GUILESS_MAIN(KestravionTest)
#include "tst_kestravion.moc"
