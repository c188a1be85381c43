#include <csignal>

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "filemodes.h"
#include "platform/singleinstancelock.h"

// The single-instance lock between processes: a second holder is refused, a
// released or killed holder leaves the lock free, and a probe takes nothing.
class SingleInstanceLockTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void secondHolderIsRefused();
    void probeTakesNothing();
    void killedHolderLeavesNoPhantom();
    void lockFileIsShared();
    void unwritableFolderIsNoOtherInstance_data();
    void unwritableFolderIsNoOtherInstance();

private:
    std::string lockPath() const { return m_dir.filePath(QStringLiteral("{key}.lock")).toStdString(); }
    QTemporaryDir m_dir;
};

void SingleInstanceLockTest::init()
{
    QVERIFY(m_dir.isValid());
}

void SingleInstanceLockTest::secondHolderIsRefused()
{
    // Each lock is an open file of its own, so two in one process exclude
    // each other as two processes do.
    SingleInstanceLock first(lockPath());
    SingleInstanceLock second(lockPath());
    QVERIFY(first.tryAcquire());
    QVERIFY(first.tryAcquire());
    QVERIFY(!second.tryAcquire());
    QVERIFY(second.openFailure().empty());
    QVERIFY(second.isHeldElsewhere());
    QVERIFY(!first.isHeldElsewhere());
    first.release();
    QVERIFY(!second.isHeldElsewhere());
    QVERIFY(second.tryAcquire());
}

void SingleInstanceLockTest::probeTakesNothing()
{
    SingleInstanceLock probe(lockPath());
    QVERIFY(!probe.isHeldElsewhere());
    QVERIFY(!probe.isHeld());
    SingleInstanceLock holder(lockPath());
    QVERIFY(holder.tryAcquire());
}

void SingleInstanceLockTest::killedHolderLeavesNoPhantom()
{
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        SingleInstanceLock holder(lockPath());
        const char answer = holder.tryAcquire() ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(answer, 'y');

    SingleInstanceLock next(lockPath());
    QVERIFY(next.isHeldElsewhere());
    QVERIFY(!next.tryAcquire());
    ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(next.tryAcquire());
}

void SingleInstanceLockTest::lockFileIsShared()
{
    SingleInstanceLock holder(lockPath());
    QVERIFY(holder.tryAcquire());
    struct stat info = {};
    QCOMPARE(::stat(lockPath().c_str(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0660));
}

// A lock file that cannot be made is told apart from a lock held by another
// process, with the system's reason.
void SingleInstanceLockTest::unwritableFolderIsNoOtherInstance_data()
{
    QTest::addColumn<bool>("lockFileLeft");
    QTest::newRow("no lock file") << false;
    // Left by an earlier run: the file opens, the folder still refuses.
    QTest::newRow("lock file left") << true;
}

void SingleInstanceLockTest::unwritableFolderIsNoOtherInstance()
{
    QFETCH(bool, lockFileLeft);
    const QString folder =
        m_dir.filePath(lockFileLeft ? QStringLiteral("read-only, left") : QStringLiteral("read-only"));
    QVERIFY(QDir().mkdir(folder));
    if (lockFileLeft) {
        SingleInstanceLock earlier((folder + QStringLiteral("/{key}.lock")).toStdString());
        QVERIFY(earlier.tryAcquire());
    }
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    SingleInstanceLock lock((folder + QStringLiteral("/{key}.lock")).toStdString());
    bool acquired = true;
    bool heldElsewhere = true;
    {
        FileModesEnforced asAnyUser;
        acquired = lock.tryAcquire();
        heldElsewhere = lock.isHeldElsewhere();
    }
    QVERIFY(!acquired);
    QVERIFY(!heldElsewhere);
    QCOMPARE(QString::fromStdString(lock.openFailure()), QStringLiteral("Permission denied"));

    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QVERIFY(lock.tryAcquire());
    QVERIFY(lock.openFailure().empty());
}

QTEST_GUILESS_MAIN(SingleInstanceLockTest)
#include "tst_singleinstancelock.moc"
