#include <vector>

#include <QtTest>

#include "core/employeeshift.h"
#include "core/timehelpers.h"
#include "reportfixtures.h"
#include "scopedtimezone.h"
#include "services/reportsorting.h"

class ReportSortingTest : public QObject
{
    Q_OBJECT

private slots:
    void daysByDate();
    void matchedEventOrder_data();
    void matchedEventOrder();
    void generatedEventsGoFirstOnTheirDay();
    void emptyListsStay();
};

void ReportSortingTest::daysByDate()
{
    std::vector<EmployeeShift> days(4);
    days[0].FromDate = makeTm(2023, 3, 20, 9);
    days[1].FromDate = makeTm(2023, 3, 6, 23);
    days[2].FromDate = makeTm(2023, 3, 13);
    days[3].FromDate = makeTm(2023, 2, 27, 12);
    sortDaysByDate(&days);
    QCOMPARE(days[0].FromDate.tm_mday, 27);
    QCOMPARE(days[1].FromDate.tm_mday, 6);
    QCOMPARE(days[2].FromDate.tm_mday, 13);
    QCOMPARE(days[3].FromDate.tm_mday, 20);
}

void ReportSortingTest::matchedEventOrder_data()
{
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<int>("aId");
    QTest::addColumn<int>("aType");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<int>("bId");
    QTest::addColumn<bool>("after");

    const QDateTime eight(QDate(2023, 3, 6), QTime(8, 0));
    const QDateTime midnight(QDate(2023, 3, 6), QTime(0, 0));
    QTest::newRow("later") << eight.addSecs(1) << 1 << 0 << eight << 2 << true;
    QTest::newRow("earlier") << eight << 1 << 0 << eight.addSecs(1) << 2 << false;
    QTest::newRow("stored IN after generated on its day") << eight << 1 << 0 << midnight << 0 << true;
    QTest::newRow("stored IN at a generated event's time") << eight << 1 << 0 << eight << 0 << true;
    QTest::newRow("stored OUT at a generated event's time") << eight << 1 << 1 << eight << 0 << false;
    QTest::newRow("stored OUT before a generated event") << eight << 1 << 1 << eight.addSecs(3600) << 0
                                                         << false;
    QTest::newRow("two stored") << eight << 1 << 0 << eight.addSecs(60) << 2 << false;
    QTest::newRow("generated on the next day") << eight << 1 << 0 << midnight.addDays(1) << 0 << false;
}

void ReportSortingTest::matchedEventOrder()
{
    QFETCH(QDateTime, a);
    QFETCH(int, aId);
    QFETCH(int, aType);
    QFETCH(QDateTime, b);
    QFETCH(int, bId);
    QFETCH(bool, after);
    ScopedTimeZone zone("Asia/Bangkok");
    const MatchedEvent first = makeMatched(aId, qDateTimeToTm(a), aType);
    const MatchedEvent second = makeMatched(bId, qDateTimeToTm(b), 0);
    QCOMPARE(isMatchedEventAfter(first, second), after);
}

void ReportSortingTest::generatedEventsGoFirstOnTheirDay()
{
    ScopedTimeZone zone("Europe/London");
    std::vector<MatchedEvent> events = {makeMatched(1, makeTm(2023, 3, 7, 8), 0),
                                        makeMatched(2, makeTm(2023, 3, 6, 17), 1),
                                        makeMatched(0, makeTm(2023, 3, 7), 0),
                                        makeMatched(3, makeTm(2023, 3, 6, 8), 0)};
    sortMatchedEvents(&events);
    QCOMPARE(events[0].ID, 3);
    QCOMPARE(events[1].ID, 2);
    QCOMPARE(events[2].ID, 0);
    QCOMPARE(events[3].ID, 1);
}

void ReportSortingTest::emptyListsStay()
{
    std::vector<EmployeeShift> days;
    sortDaysByDate(&days);
    std::vector<MatchedEvent> events;
    sortMatchedEvents(&events);
    sortDaysByDate(nullptr);
    sortMatchedEvents(nullptr);
    QVERIFY(days.empty() && events.empty());
}

QTEST_GUILESS_MAIN(ReportSortingTest)
#include "tst_reportsorting.moc"
