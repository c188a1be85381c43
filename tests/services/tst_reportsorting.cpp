/*
 * Tests the sorting in services/reportsorting: sortDaysByDate orders shift days by calendar date,
 * and sortMatchedEvents orders events with isMatchedEventAfter. Events with ID 0 are taken as
 * generated ones, and they sort ahead of the stored events of their day. The random cases build
 * the expected order with swapRows, a plain exchange sort. They then require both sorts to give
 * exactly that order, including where rows compare equal, so the order of equal rows may not
 * differ from swapRows.
 */
#include <algorithm>
#include <numeric>
#include <vector>

#include <QRandomGenerator>
#include <QTest>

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
    void sameOrderAsSwappingRows_data();
    void sameOrderAsSwappingRows();
};

namespace {

// The exchange sort done on the rows themselves, the order the sorts must
// give, equal rows included.
template <class Row, class After>
void swapRows(std::vector<Row> &rows, After after)
{
    // For each position i, every later row j is compared, and the two are swapped whenever row i
    // should come after row j. Equal rows move in this same fixed way.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (size_t j = i + 1; j < rows.size(); ++j) {
            if (after(rows[i], rows[j]))
                std::swap(rows[i], rows[j]);
        }
    }
}

// Each event gives its Hash length and its ID. Hash lengths are unique in the random case, so
// equal lists mean the very same rows in the same order.
QList<int> idsOf(const std::vector<MatchedEvent> &events)
{
    QList<int> ids;
    for (const MatchedEvent &event : events)
        ids << event.Hash.size() << event.ID;
    return ids;
}

} // namespace

void ReportSortingTest::daysByDate()
{
    std::vector<EmployeeShift> days(4);
    days[0].FromDate = makeTm(2023, 3, 20, 9);
    days[1].FromDate = makeTm(2023, 3, 6, 23);
    days[2].FromDate = makeTm(2023, 3, 13);
    days[3].FromDate = makeTm(2023, 2, 27, 12);
    // Only the date counts: the expected order is 27 February, then 6, 13 and 20 March, whatever
    // the hours.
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

    // Events with ID 0 are generated; the others are stored. aType is the first event's type, 0
    // for check-in and 1 for check-out.
    const QDateTime eight(QDate(2023, 3, 6), QTime(8, 0));
    const QDateTime midnight(QDate(2023, 3, 6), QTime(0, 0));
    QTest::newRow("later") << eight.addSecs(1) << 1 << 0 << eight << 2 << true;
    QTest::newRow("earlier") << eight << 1 << 0 << eight.addSecs(1) << 2 << false;
    // A stored check-in is expected after a generated event of the same day, even one at midnight.
    QTest::newRow("stored IN after generated on its day") << eight << 1 << 0 << midnight << 0 << true;
    QTest::newRow("stored IN at a generated event's time") << eight << 1 << 0 << eight << 0 << true;
    // A stored check-out at the same time as a generated event is not expected after it.
    QTest::newRow("stored OUT at a generated event's time") << eight << 1 << 1 << eight << 0 << false;
    QTest::newRow("stored OUT before a generated event") << eight << 1 << 1 << eight.addSecs(3600) << 0
                                                         << false;
    QTest::newRow("two stored") << eight << 1 << 0 << eight.addSecs(60) << 2 << false;
    // A generated event on the next day keeps the stored event of the day before ahead of it.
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
    // Expected: March 6 at 08:00 and then 17:00, then the generated event of March 7, then March 7
    // at 08:00.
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
    // A null list is expected to be ignored without error.
    sortDaysByDate(nullptr);
    sortMatchedEvents(nullptr);
    QVERIFY(days.empty() && events.empty());
}

void ReportSortingTest::sameOrderAsSwappingRows_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<bool>("distinctDays");
    for (uint seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed << false;
    for (uint seed = 1; seed <= 3; ++seed)
        QTest::addRow("seed %u, a day each", seed) << seed << true;
    // Seed 0 is kept for unshuffled days, the already-sorted case.
    QTest::addRow("in date order") << 0u << true;
}

void ReportSortingTest::sameOrderAsSwappingRows()
{
    // Few distinct days and times, so many rows compare equal and the
    // unstable order shows.
    QFETCH(uint, seed);
    QFETCH(bool, distinctDays);
    ScopedTimeZone zone("Europe/London");
    QRandomGenerator random(seed);
    // Days are 40 rows. Without distinct days they fall on only five dates (March 24 to 28) at
    // random hours, so many compare equal.
    std::vector<EmployeeShift> days(40);
    std::vector<MatchedEvent> events;
    // Seed 0 keeps the days in date order.
    std::vector<int> dayOffsets(days.size());
    std::iota(dayOffsets.begin(), dayOffsets.end(), 0);
    if (seed != 0)
        std::shuffle(dayOffsets.begin(), dayOffsets.end(), random);
    for (size_t k = 0; k < days.size(); ++k) {
        const QDate distinct = QDate(2023, 3, 1).addDays(dayOffsets[k]);
        // With distinct days, each row gets its own date from the shuffled offsets; only the hour
        // is random.
        days[k].FromDate = distinctDays
            ? makeTm(distinct.year(), distinct.month(), distinct.day(), random.bounded(24))
            : makeTm(2023, 3, 24 + random.bounded(5), random.bounded(24));
        days[k].ShiftName = std::to_string(k);
        // About one event in three gets ID 0, a generated event. The others get k + 1, which is
        // unique.
        const int id = random.bounded(3) == 0 ? 0 : int(k) + 1;
        // Events fall on March 25, 26 or 27 at 0, 8 or 16 h, so many share a day and a time.
        MatchedEvent event = makeMatched(id, makeTm(2023, 3, 25 + random.bounded(3), random.bounded(3) * 8), 0);
        event.EventType = random.bounded(2);
        event.Hash = std::string(k, 'x'); // tells rows of equal ID apart
        events.push_back(event);
    }

    std::vector<EmployeeShift> expectedDays = days;
    // Days compare by calendar date only, the same comparison sortDaysByDate is expected to use.
    swapRows(expectedDays, [](const EmployeeShift &a, const EmployeeShift &b) {
        const auto dateOf = [](const tm &t) { return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday); };
        return dateOf(a.FromDate) > dateOf(b.FromDate);
    });
    // ShiftName holds the original index, so it shows where each day row ended up.
    sortDaysByDate(&days);
    for (size_t k = 0; k < days.size(); ++k)
        QCOMPARE(days[k].ShiftName, expectedDays[k].ShiftName);

    // The reference order uses isMatchedEventAfter itself, so only the ordering of rows is
    // checked, not the comparison.
    std::vector<MatchedEvent> expectedEvents = events;
    swapRows(expectedEvents, isMatchedEventAfter);
    sortMatchedEvents(&events);
    QCOMPARE(idsOf(events), idsOf(expectedEvents));
}

QTEST_GUILESS_MAIN(ReportSortingTest)
#include "tst_reportsorting.moc"
