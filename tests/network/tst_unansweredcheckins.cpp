#include <QTest>

#include "core/eventtype.h"
#include "core/steadyclock.h"
#include "network/unansweredcheckins.h"

// What a station keeps of a check-in whose answer never came: the type to
// send again for that employee, for ten minutes, until an answer settles it.
class UnansweredCheckInsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setSteadyClock(nullptr); }
    void keptForTenMinutes_data();
    void keptForTenMinutes();
    void forgottenOnceSettled();
};

void UnansweredCheckInsTest::keptForTenMinutes_data()
{
    QTest::addColumn<qint64>("laterMs");
    QTest::addColumn<bool>("kept");
    QTest::newRow("at once") << qint64(0) << true;
    QTest::newRow("just within") << UnansweredCheckIns::kKeepMs - 1 << true;
    QTest::newRow("ten minutes on") << UnansweredCheckIns::kKeepMs << false;
}

void UnansweredCheckInsTest::keptForTenMinutes()
{
    QFETCH(qint64, laterMs);
    QFETCH(bool, kept);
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

QTEST_GUILESS_MAIN(UnansweredCheckInsTest)
#include "tst_unansweredcheckins.moc"
