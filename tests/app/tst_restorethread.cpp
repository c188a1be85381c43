#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include "app/restorethread.h"
#include "core/settings.h"
#include "otherdatabase.h"
#include "rawsql.h"
#include "storage/connectionpool.h"
#include "storage/databaseopening.h"
#include "storage/restoresteps.h"
#include "testdatabase.h"

namespace {

// A backup of the given kind beside the database: a copy of the shipped
// database holding one employee, then spoiled as the kind says.
QString makeBackup(const TestDatabase &db, const QString &kind)
{
    const QString backup = db.folder() + "/backup.sqlite";
    if (kind == "missing")
        return backup;
    if (kind == "short header") {
        QFile file(backup);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(99, 'x')) != 99)
            return QString();
        return backup;
    }
    return makeOtherDatabase(db, backup, "B1", kind == "version 4" ? "pragma user_version = 4" : "");
}

// db as the program's database, with the administrator password "secret".
void useDatabase(const TestDatabase &db)
{
    databaseFullPath = db.path();
    dataFolder = db.folder().toStdString() + "/";
    initDefaultRows();
    setAdminPassword("secret");
}

} // namespace

class RestoreThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void endsInOneSignalAndDeletesItself_data();
    void endsInOneSignalAndDeletesItself();
    void parentGoneWhileRunningWaitsForTheRun();
};

void RestoreThreadTest::endsInOneSignalAndDeletesItself_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure"); // empty: the restore succeeds

    QTest::newRow("good backup") << "good" << QString();
    QTest::newRow("wrong schema version") << "version 4" << "The database file \"";
    QTest::newRow("short header") << "short header" << "The database file \"";
    QTest::newRow("missing file") << "missing" << "Failed to open the database file.";
}

void RestoreThreadTest::endsInOneSignalAndDeletesItself()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db);
    const QString backup = makeBackup(db, kind);
    QVERIFY(!backup.isEmpty());

    QPointer<RestoreThread> thread = new RestoreThread(nullptr, backup);
    // Counted as this thread receives the signals, before the deferred
    // delete that follows them: a spy would record them on the run's thread,
    // unguarded against the reads here.
    int succeeded = 0;
    QStringList failed;
    QObject receiver;
    connect(thread.data(), &RestoreThread::restoreSucceeded, &receiver, [&succeeded] { ++succeeded; });
    connect(thread.data(), &RestoreThread::restoreFailed, &receiver,
            [&failed](const QString &message) { failed.append(message); });
    thread->start();

    // The object goes once the run has finished, after its one signal.
    QTRY_VERIFY(thread.isNull());
    QCOMPARE(succeeded + failed.size(), 1);
    if (failure.isEmpty()) {
        QCOMPARE(succeeded, 1);
        QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'B1'"), 1);
        checkAdminPassword("secret");
    } else {
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.at(0).startsWith(failure), qPrintable(failed.at(0)));
        QCOMPARE(intOf("select count(*) from Employees"), 0);
    }
}

// The window goes while a restore runs (the program told to end): the run
// ends its steps first, and the program goes on to end in order.
void RestoreThreadTest::parentGoneWhileRunningWaitsForTheRun()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    useDatabase(db);
    const QString backup = makeBackup(db, "good");
    QVERIFY(!backup.isEmpty());

    std::atomic<bool> running{false};
    setRestoreStepObserver([&running](RestoreStep step) {
        if (step != RestoreStep::BackupCopied)
            return;
        running = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    auto *window = new QObject;
    auto *thread = new RestoreThread(window, backup);
    thread->start();
    while (!running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delete window;
    setRestoreStepObserver({});
    QCoreApplication::processEvents();

    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'B1'"), 1);
    checkAdminPassword("secret");
}

QTEST_GUILESS_MAIN(RestoreThreadTest)
#include "tst_restorethread.moc"
