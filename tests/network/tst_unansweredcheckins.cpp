#include <QTest>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "core/eventtype.h"
#include "core/steadyclock.h"
#include "network/unansweredcheckins.h"
#include "network/unansweredcheckinsfile.h"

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
    QVERIFY(writeUnansweredCheckInsFile(path, {StoredCheckIn{"E1", VKR_EVENT_OUT, atUtcMs}}));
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
    QTest::newRow("empty file") << QByteArray();
}

// A damaged or foreign file holds nothing to take over; it is replaced by
// one of the station's own.
void UnansweredCheckInsTest::unreadableFileIsReplaced()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(bytes);
    QVERIFY(!path.isEmpty());
    std::vector<StoredCheckIn> read{StoredCheckIn{"stale", VKR_EVENT_IN, 1}};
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

QTEST_GUILESS_MAIN(UnansweredCheckInsTest)
#include "tst_unansweredcheckins.moc"
