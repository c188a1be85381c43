#include <QTest>

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "besidefiles.h"
#include "core/eventtype.h"
#include "core/steadyclock.h"
#include "network/unansweredcheckins.h"
#include "network/unansweredcheckinsfile.h"
#include "pipewait.h"

// What a station keeps of a check-in whose answer never came: the type to
// send again for that employee, for two minutes, until an answer settles it,
// also across a restart of the station program.
class UnansweredCheckInsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setSteadyClock(nullptr); }
    void keptForTwoMinutes_data();
    void keptForTwoMinutes();
    void forgottenOnceSettled();
    void keptAcrossARestart();
    void restartCountsTheTimeGone_data();
    void restartCountsTheTimeGone();
    void unreadableFileIsReplaced_data();
    void unreadableFileIsReplaced();
    void pipeAtTheFileOrItsLockStopsNothing_data();
    void pipeAtTheFileOrItsLockStopsNothing();
    void linkToAPipeStaysAPipe();
    void onlyLeftoversOfStoppedWritesGo();
    void programsSharingTheFileKeepEachOthers();
    void programKilledHoldingTheFileLosesNothing();

private:
    QString writeFile(const QByteArray &bytes);

    QTemporaryDir m_dir;
};

QString UnansweredCheckInsTest::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("unanswered.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void UnansweredCheckInsTest::keptForTwoMinutes_data()
{
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<bool>("kept");
    QTest::newRow("at once") << qint64(0) << true;
    QTest::newRow("just within") << UnansweredCheckIns::kKeepMs - 1 << true;
    QTest::newRow("two minutes on") << UnansweredCheckIns::kKeepMs << false;
    QTest::newRow("five minutes on") << qint64(5 * 60 * 1000) << false;
}

void UnansweredCheckInsTest::keptForTwoMinutes()
{
    QFETCH(qint64, laterMs);
    QFETCH(bool, kept);
    QCOMPARE(UnansweredCheckIns::kKeepMs, qint64(2 * 60 * 1000));
    qint64 now = 5000;
    setSteadyClock([&] { return now; });
    UnansweredCheckIns checkIns;
    checkIns.remember("E1", VKR_EVENT_OUT);
    now += laterMs;
    QCOMPARE(checkIns.typeOf("E1"), kept ? std::optional<int>(VKR_EVENT_OUT) : std::nullopt);
    QCOMPARE(checkIns.typeOf("E2"), std::nullopt);
}

void UnansweredCheckInsTest::forgottenOnceSettled()
{
    UnansweredCheckIns checkIns;
    checkIns.remember("E1", VKR_EVENT_IN);
    checkIns.remember("E2", VKR_EVENT_OUT);
    checkIns.forget("E1");
    QCOMPARE(checkIns.typeOf("E1"), std::nullopt);
    QCOMPARE(checkIns.typeOf("E2"), std::optional<int>(VKR_EVENT_OUT));
}

// A restarted station takes over what the one before kept, settled
// check-ins excepted.
void UnansweredCheckInsTest::keptAcrossARestart()
{
    const QString path = m_dir.filePath(QStringLiteral("restart.json"));
    {
        UnansweredCheckIns before;
        before.keepInFile(path);
        before.remember("E1", VKR_EVENT_IN);
        before.remember("E2", VKR_EVENT_OUT);
        before.remember("E3", VKR_EVENT_IN);
        before.forget("E3");
    }
    UnansweredCheckIns after;
    after.keepInFile(path);
    QCOMPARE(after.typeOf("E1"), std::optional<int>(VKR_EVENT_IN));
    QCOMPARE(after.typeOf("E2"), std::optional<int>(VKR_EVENT_OUT));
    QCOMPARE(after.typeOf("E3"), std::nullopt);
    after.forget("E1");

    UnansweredCheckIns third;
    third.keepInFile(path);
    QCOMPARE(third.typeOf("E1"), std::nullopt);
    QCOMPARE(third.typeOf("E2"), std::optional<int>(VKR_EVENT_OUT));
}

void UnansweredCheckInsTest::restartCountsTheTimeGone_data()
{
    QTest::addColumn<qint64>("agoMs");
    QTest::addColumn<bool>("kept");
    QTest::newRow("half a minute ago") << qint64(30 * 1000) << true;
    QTest::newRow("two minutes ago") << UnansweredCheckIns::kKeepMs << false;
    QTest::newRow("an hour ago") << qint64(3600 * 1000) << false;
    // The clock was set back meanwhile: the age is unknown.
    QTest::newRow("in the future") << qint64(-60 * 1000) << false;
}

// Only the time left of the two minutes counts after a restart.
void UnansweredCheckInsTest::restartCountsTheTimeGone()
{
    QFETCH(qint64, agoMs);
    QFETCH(bool, kept);
    const QString path = m_dir.filePath(QStringLiteral("aged.json"));
    const qint64 atUtcMs = QDateTime::currentMSecsSinceEpoch() - agoMs;
    QVERIFY(writeUnansweredCheckInsFile(path, {StoredCheckIn{"E1", VKR_EVENT_OUT, atUtcMs, {}}}));
    qint64 now = 1000000;
    setSteadyClock([&] { return now; });
    UnansweredCheckIns checkIns;
    checkIns.keepInFile(path);
    QCOMPARE(checkIns.typeOf("E1"), kept ? std::optional<int>(VKR_EVENT_OUT) : std::nullopt);
    if (!kept)
        return;
    now += UnansweredCheckIns::kKeepMs - agoMs;
    QCOMPARE(checkIns.typeOf("E1"), std::nullopt);
}

void UnansweredCheckInsTest::unreadableFileIsReplaced_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not text") << QByteArray("\x00\x9f\xff\x01garbage", 11);
    QTest::newRow("cut short") << QByteArray(R"({"format":"Kestravion unanswered check-ins","version":1,"checkIns":[{"empl)");
    QTest::newRow("another program's file") << QByteArray(R"({"format":"something else","version":1,"checkIns":[]})");
    QTest::newRow("another version") << QByteArray(R"({"format":"Kestravion unanswered check-ins","version":2,"checkIns":[]})");
    QTest::newRow("unknown event type")
        << QByteArray(R"({"format":"Kestravion unanswered check-ins","version":1,)"
                      R"("checkIns":[{"employeeId":"E1","eventType":7,"atUtcMs":1}]})");
    QTest::newRow("owner not a name")
        << QByteArray(R"({"format":"Kestravion unanswered check-ins","version":1,)"
                      R"("checkIns":[{"employeeId":"E1","eventType":0,"atUtcMs":1,"owner":5}]})");
    QTest::newRow("empty file") << QByteArray();
}

// A damaged or foreign file holds nothing to take over; it is replaced by
// one of the station's own.
void UnansweredCheckInsTest::unreadableFileIsReplaced()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(bytes);
    QVERIFY(!path.isEmpty());
    std::vector<StoredCheckIn> read{StoredCheckIn{"stale", VKR_EVENT_IN, 1, {}}};
    QVERIFY(!readUnansweredCheckInsFile(path, &read));
    QVERIFY(read.empty());

    UnansweredCheckIns checkIns;
    checkIns.keepInFile(path);
    QCOMPARE(checkIns.typeOf("E1"), std::nullopt);
    QVERIFY(readUnansweredCheckInsFile(path, &read));
    QVERIFY(read.empty());
    checkIns.remember("E1", VKR_EVENT_IN);
    QVERIFY(readUnansweredCheckInsFile(path, &read));
    QCOMPARE(read.size(), std::size_t(1));
    QCOMPARE(read.front().employeeId, std::string("E1"));
    QCOMPARE(read.front().eventType, int(VKR_EVENT_IN));
}

// A write that a kill stopped leaves its new file beside the file; the next
// write removes it. A person's copies beside the file stay, however old.
void UnansweredCheckInsTest::onlyLeftoversOfStoppedWritesGo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("unansweredcheckins.json");
    const QStringList copies = personsFilesBeside("unansweredcheckins.json");
    for (const QString &name : stoppedWritesOf("unansweredcheckins.json") + copies)
        QVERIFY(placeHourOldFile(dir.filePath(name), "{}"));

    QVERIFY(writeUnansweredCheckInsFile(path, {StoredCheckIn{"E1", VKR_EVENT_IN, 1, {}}}));

    QStringList expected = copies + QStringList{"unansweredcheckins.json"};
    expected.sort();
    QCOMPARE(entriesOf(dir.path()), expected);
}

// Station programs on one PC share the data folder and so the file: what
// one keeps survives the other's changes, and each settles only its own.
void UnansweredCheckInsTest::pipeAtTheFileOrItsLockStopsNothing_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("the file") << "";
    QTest::newRow("its lock file") << ".lock";
}

// Anybody of the data folder's group can put a pipe at either name: the
// station goes on at once, keeping its check-ins in memory, and a pipe at
// the file's own name is replaced by the file.
void UnansweredCheckInsTest::pipeAtTheFileOrItsLockStopsNothing()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString path = dir.filePath("unansweredcheckins.json");
    QCOMPARE(::mkfifo(QFile::encodeName(path + suffix).constData(), 0666), 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "unanswered check-ins: .* (cannot be read|is not a regular file)")));
    UnansweredCheckIns checkIns;
    const bool ended = endsWithoutAWriter(path + suffix, [&] {
        checkIns.keepInFile(path);
        checkIns.remember("E1", VKR_EVENT_IN);
    });
    QVERIFY2(ended, "it waited for a writer");
    QCOMPARE(checkIns.typeOf("E1"), std::optional<int>(VKR_EVENT_IN));
    if (suffix.isEmpty()) {
        std::vector<StoredCheckIn> read;
        QVERIFY(readUnansweredCheckInsFile(path, &read));
        QCOMPARE(read.size(), std::size_t(1));
    }
}

// The save writes at a link's end: a pipe there stays a pipe, and the
// check-ins are kept in memory.
void UnansweredCheckInsTest::linkToAPipeStaysAPipe()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("elsewhere");
    const QString path = dir.filePath("unansweredcheckins.json");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    QVERIFY(QFile::link(pipe, path));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("is a link to something that is not a regular file")));
    UnansweredCheckIns checkIns;
    const bool ended = endsWithoutAWriter(pipe, [&] {
        checkIns.keepInFile(path);
        checkIns.remember("E1", VKR_EVENT_IN);
    });
    QVERIFY2(ended, "it waited for a writer");
    QCOMPARE(checkIns.typeOf("E1"), std::optional<int>(VKR_EVENT_IN));
    QVERIFY(QFileInfo(path).isSymLink());
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void UnansweredCheckInsTest::programsSharingTheFileKeepEachOthers()
{
    const QString path = m_dir.filePath(QStringLiteral("shared.json"));
    const auto afterRestart = [&](const std::string &employeeId) {
        UnansweredCheckIns restarted;
        restarted.keepInFile(path);
        return restarted.typeOf(employeeId);
    };
    UnansweredCheckIns first;
    first.keepInFile(path);
    UnansweredCheckIns second;
    second.keepInFile(path);

    first.remember("E1", VKR_EVENT_IN);
    second.remember("E2", VKR_EVENT_OUT);
    QCOMPARE(afterRestart("E1"), std::optional<int>(VKR_EVENT_IN));
    QCOMPARE(afterRestart("E2"), std::optional<int>(VKR_EVENT_OUT));
    // An answer for an employee the second keeps nothing of, then its own.
    second.forget("E1");
    second.forget("E2");
    QCOMPARE(afterRestart("E1"), std::optional<int>(VKR_EVENT_IN));
    QCOMPARE(afterRestart("E2"), std::nullopt);

    // Both keep one of the same employee: the latest counts after a restart,
    // and each answer removes only the entry of the program it came to.
    first.remember("E3", VKR_EVENT_IN);
    QTest::qWait(2); // two distinct times
    second.remember("E3", VKR_EVENT_OUT);
    QCOMPARE(afterRestart("E3"), std::optional<int>(VKR_EVENT_OUT));
    second.forget("E3");
    QCOMPARE(afterRestart("E3"), std::optional<int>(VKR_EVENT_IN));
    first.forget("E3");
    QCOMPARE(afterRestart("E3"), std::nullopt);
    QCOMPARE(afterRestart("E1"), std::optional<int>(VKR_EVENT_IN));

    // A restarted program settles what it took over of one that is gone.
    UnansweredCheckIns successor;
    successor.keepInFile(path);
    QCOMPARE(successor.typeOf("E1"), std::optional<int>(VKR_EVENT_IN));
    successor.forget("E1");
    QCOMPARE(afterRestart("E1"), std::nullopt);
}

// Another station program killed (kill -9) in the middle of a change, with
// the file's lock held: the next change of this one still gets through, and
// neither program's entries are lost.
void UnansweredCheckInsTest::programKilledHoldingTheFileLosesNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("killed.json"));
    UnansweredCheckIns survivor;
    survivor.keepInFile(path);
    survivor.remember("E1", VKR_EVENT_IN);

    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        UnansweredCheckIns killed;
        killed.keepInFile(path);
        killed.remember("E2", VKR_EVENT_OUT);
        QLockFile held(path + QStringLiteral(".lock"));
        const char answer = held.lock() ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) == 1)
            ::pause();
        ::_exit(1);
    }
    QVERIFY(child > 0);
    ::close(ready[1]);
    char answer = 0;
    const bool told = ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(told && answer == 'y');

    // Written only if the stale lock was taken over.
    survivor.remember("E3", VKR_EVENT_OUT);
    UnansweredCheckIns restarted;
    restarted.keepInFile(path);
    QCOMPARE(restarted.typeOf("E1"), std::optional<int>(VKR_EVENT_IN));
    QCOMPARE(restarted.typeOf("E2"), std::optional<int>(VKR_EVENT_OUT));
    QCOMPARE(restarted.typeOf("E3"), std::optional<int>(VKR_EVENT_OUT));
}

QTEST_GUILESS_MAIN(UnansweredCheckInsTest)
#include "tst_unansweredcheckins.moc"
