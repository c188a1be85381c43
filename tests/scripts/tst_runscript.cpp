#include <QTest>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "filemodes.h"

// scripts/run.sh in a checkout of its own, where installing and building
// do nothing and the program only tells what it was given: what the
// script prepares and hands on, without a build.

namespace {

// The script's environment: the data root given, the build and group its own.
QProcessEnvironment scriptEnvironment(const QString &dataRoot)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVION_DATA_ROOT"), dataRoot);
    environment.remove(QStringLiteral("KESTRAVION_BUILD_DIR"));
    environment.remove(QStringLiteral("KESTRAVION_GROUP"));
    return environment;
}

} // namespace

class RunScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void preparesTheFolderItHandsOn_data();
    void preparesTheFolderItHandsOn();
    void deletedStartFolderStopsIt();

private:
    QString checkout() const { return m_dir->filePath(QStringLiteral("checkout")); }
    QString script() const { return checkout() + QStringLiteral("/scripts/run.sh"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void RunScriptTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(checkout() + QStringLiteral("/scripts")));
    QVERIFY(QDir().mkpath(checkout() + QStringLiteral("/build")));
    QVERIFY(QFile::copy(QStringLiteral(KESTRAVION_RUN_SCRIPT), checkout() + QStringLiteral("/scripts/run.sh")));
    for (const char *step : {"/scripts/setup-deps.sh", "/scripts/build.sh"})
        QVERIFY(makeFile(checkout() + QLatin1String(step), 0700, "exit 0\n"));
    QVERIFY(makeFile(checkout() + QStringLiteral("/build/default.sqlite"), 0600, "the installed database"));
    QVERIFY(makeFile(checkout() + QStringLiteral("/build/kestravion"), 0700,
                     "#!/bin/sh\nprintf 'root=%s\\n' \"$KESTRAVION_DATA_ROOT\"\n"));
}

void RunScriptTest::preparesTheFolderItHandsOn_data()
{
    // Under the test's folder: where the script is started, and the data
    // root it is given (%1 the test's folder).
    QTest::addColumn<QString>("startIn");
    QTest::addColumn<QString>("dataRoot");
    QTest::newRow("relative") << "start" << "rel";
    QTest::newRow("dotted") << "start" << "./rel";
    QTest::newRow("up a folder, trailing slash") << "start/sub" << "../rel/";
    QTest::newRow("absolute") << "start" << "%1/start/rel";
}

// A relative root names the folder under the one the script was started
// in: the script prepares it and hands the program the same folder,
// absolute, as the program works elsewhere.
void RunScriptTest::preparesTheFolderItHandsOn()
{
    QFETCH(QString, startIn);
    QFETCH(QString, dataRoot);
    QVERIFY(QDir().mkpath(m_dir->filePath(startIn)));
    const QString folder = m_dir->filePath(QStringLiteral("start/rel/Brimost/Kestravion"));

    QProcess process;
    process.setProcessEnvironment(scriptEnvironment(dataRoot.arg(m_dir->path())));
    process.setWorkingDirectory(m_dir->filePath(startIn));
    process.start(QStringLiteral("bash"), {script()});
    QVERIFY(process.waitForFinished(30000));
    const QByteArray output = process.readAllStandardOutput();
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("start/rel/Brimost"))), mode_t(02770));
    QCOMPARE(modeOf(folder), mode_t(02770));
    QFile database(folder + QStringLiteral("/default.sqlite"));
    QVERIFY(database.open(QIODevice::ReadOnly));
    QCOMPARE(database.readAll(), QByteArray("the installed database"));
    QVERIFY(!QFileInfo::exists(checkout() + QStringLiteral("/rel")));

    const qsizetype at = output.indexOf("\nroot=");
    QVERIFY2(at >= 0, output.constData());
    const QString handedOn = QString::fromUtf8(output.mid(at + 6, output.indexOf('\n', at + 1) - at - 6));
    QVERIFY2(handedOn.startsWith(QLatin1Char('/')), qPrintable(handedOn));
    QCOMPARE(QFileInfo(handedOn + QStringLiteral("/Brimost/Kestravion")).canonicalFilePath(),
             QFileInfo(folder).canonicalFilePath());
}

// Taken from the checkout instead, the root would name another folder.
void RunScriptTest::deletedStartFolderStopsIt()
{
    const QString gone = m_dir->filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(gone));
    QProcess process;
    process.setProcessEnvironment(scriptEnvironment(QStringLiteral("rel")));
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && rmdir \"$1\" && exec bash \"$2\""),
                                           QStringLiteral("bash"), gone, script()});
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.exitCode(), 1);
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(errors.contains("relative KESTRAVION_DATA_ROOT names no folder"), errors.constData());
    QVERIFY(!process.readAllStandardOutput().contains("root="));
    QVERIFY(!QFileInfo::exists(checkout() + QStringLiteral("/rel")));
}

QTEST_GUILESS_MAIN(RunScriptTest)
#include "tst_runscript.moc"
