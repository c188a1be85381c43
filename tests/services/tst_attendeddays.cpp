/*
 * Tests two functions. removeAttendedDays drops each employee day row that the given events show
 * was attended. removeDaysNotEndedBy keeps only the rows whose shift has ended by a given time.
 * Hand-made cases cover event pairs, lone check-ins and check-outs, other employees' events, night
 * shifts that end the next morning, and a clock change. fastMatchesLiteral builds sixty random
 * companies with GeneratedCompany and runs removeAttendedDays and literalRemoveAttendedDays, which
 * checks every day row against every event, on copies of the same rows, then compares the kept
 * rows through describe. LiteralStats records which branches the literal version took, so the test
 * can require that the random data reaches each of them.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <QTest>

#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/attendeddays.h"
#include "services/daywindows.h"
#include "testdatabase.h"

namespace {

// Counts of the branches the literal rule took, to show that the generated
// companies reach them.
struct LiteralStats
{
    // Number of rows marked attended by a check-in that belongs to the row's own shift day.
    int attendedByIn = 0;
    // Check-ins inside a row's window that belong to a neighbouring shift day and so are passed
    // over.
    int inOfAnotherDay = 0;
    // Check-outs inside a row's window; they never attend a row.
    int outsPassedOver = 0;
};

// Seconds since midnight taken from the clock fields only, ignoring the date. For example,
// 08:30:15 gives 30615.
int todSecs(const struct tm &t)
{
    return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

// The day of the shift an event belongs to, restated here from the rule:
// night shifts take the morning for the day before; day shifts whose window
// runs over midnight take the evening for the next day when the window opens
// the evening before, else the time after midnight for the day before.
QDate literalShiftDay(const EmployeeShift &day, const Shift &shift, const struct tm &t)
{
    // All values are seconds since midnight. When start equals end, neither branch below applies
    // and the event counts for its own calendar date.
    const int start = todSecs(day.StartShift);
    const int end = todSecs(day.EndShift);
    const int min = todSecs(shift.Min);
    const int max = todSecs(shift.Max);
    const int at = todSecs(t);
    int offset = 0;
    // A shift whose start is later than its end crosses midnight. For a 22:00 to 06:00 shift, an
    // event at 05:55 that is at or before max counts for the day before.
    if (start > end) {
        if (at <= max)
            offset = -1;
    } else if (start < end && min > max) {
        const bool opensBefore = start < max && start < min;
        if (opensBefore && at > max)
            offset = 1;
        else if (!opensBefore && at <= max)
            offset = -1;
    }
    // tm_year counts from 1900 and tm_mon from zero, hence the conversions. The offset then moves
    // the date to the shift day.
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday).addDays(offset);
}

// The rule as written: every day row looks at every event of the list.
void literalRemoveAttendedDays(std::vector<EmployeeShift> *days, const std::vector<AttendanceEvent> &events,
                               LiteralStats &stats)
{
    // Kept rows are pushed as they were given and not as placed copies, which the fast version
    // must match (dayWithAPairIsAttended checks tm_hour is still 0).
    std::vector<EmployeeShift> kept;
    for (const EmployeeShift &row : *days) {
        EmployeeShift day = row;
        Shift shift;
        // The window is placed on a copy of the row, so the row pushed to kept stays untouched.
        placeShiftWindowOnDay(&day, &shift);
        bool attended = false;
        for (const AttendanceEvent &event : events) {
            // Only this employee's events inside the placed window are considered.
            if (event.EmployeeID != day.EmployeeID || !isEventInDayWindow(&shift, day, event.EventTime))
                continue;
            if (event.EventType != 0) {
                ++stats.outsPassedOver;
                continue;
            }
            // A check-in attends only when its shift day is the row's own FromDate; otherwise it
            // belongs to a neighbouring day row.
            if (literalShiftDay(day, shift, event.EventTime)
                != QDate(row.FromDate.tm_year + 1900, row.FromDate.tm_mon + 1, row.FromDate.tm_mday)) {
                ++stats.inOfAnotherDay;
                continue;
            }
            attended = true;
            ++stats.attendedByIn;
            // Stopping at the first attending check-in means attendedByIn grows by at most one per
            // row. The other two counters count every event passed before that.
            break;
        }
        if (!attended)
            kept.push_back(row);
    }
    // The input list is replaced by the kept rows, in their input order.
    days->swap(kept);
}

// One text per row with employee, FromDate and shift ID, joined by "; ". Comparing these strings
// compares both which rows were kept and their order.
QString describe(const std::vector<EmployeeShift> &days)
{
    QStringList rows;
    for (const EmployeeShift &day : days)
        rows << QString("%1 %2 s%3").arg(QString::fromStdString(day.EmployeeID), tmText(day.FromDate)).arg(day.ShiftID);
    return rows.join("; ");
}

EmployeeShift dayRow(const std::string &employeeId, const Shift &shift, const QDate &day, const QDate &last)
{
    // Passing the date's own weekday makes the assignment cover that date.
    EmployeeShift row = assignment(employeeId, shift, day, last, day.dayOfWeek());
    return row;
}

// A made-up company: a few employees with assigned shifts over a few weeks,
// events around the shifts with forgotten check-ins and check-outs, stray
// events, events after the period, and an employee outside the selection.
class GeneratedCompany
{
public:
    // The same seed always yields the same company. pick is inclusive, so pick(0, 5) has six
    // outcomes: mode 0 places the period around today, mode 1 far ahead, and modes 2 to 5 in the
    // past.
    GeneratedCompany(std::uint32_t seed, const std::vector<Shift> &shifts)
        : m_random(seed), m_shifts(shifts)
    {
        const int mode = pick(0, 5);
        if (mode == 0)
            m_first = QDate::currentDate().addDays(-pick(7, 20));   // ends about now
        else if (mode == 1)
            m_first = QDate(2100, 1, 4).addDays(7 * pick(0, 10));  // far ahead
        else
            m_first = QDate(2023, 1, 2).addDays(pick(0, 300));     // in the past
        // The period spans 7 to 28 days. In mode 0 its end is reset to today or tomorrow, so the
        // period may reach past the current time.
        m_last = m_first.addDays(pick(6, 27));
        if (mode == 0)
            m_last = QDate::currentDate().addDays(pick(0, 1));

        // makeEmployee must run first, because arrangeEnds and makeOutsider read the events and
        // rows it collects.
        const int employees = pick(1, 4);
        for (int e = 1; e <= employees; ++e)
            makeEmployee("E" + std::to_string(e));
        arrangeEnds();
        makeOutsider();
    }

    const std::vector<EmployeeShift> &days() const { return m_days; }
    const std::vector<AttendanceEvent> &events() const { return m_events; }

private:
    // uniform_int_distribution includes both bounds.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // Draws 1 to 100, so it returns true with the given percent chance.
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // The hour and minute of timeOfDay on date d, moved by up to spreadMinutes either way. The
    // seconds of timeOfDay are dropped.
    struct tm near(const QDate &d, const struct tm &timeOfDay, int spreadMinutes)
    {
        const struct tm base = on(d, timeOfDay.tm_hour, timeOfDay.tm_min);
        return addSecsToTm(base, pick(-spreadMinutes * 60, spreadMinutes * 60));
    }

    void makeEmployee(const std::string &id)
    {
        std::vector<AttendanceEvent> own;
        // Each weekday gets a shift with a 60 percent chance, and that shift gets a row on every
        // such weekday from m_first to last.
        for (int weekday = 1; weekday <= 7; ++weekday) {
            if (!chance(60))
                continue;
            const Shift &shift = m_shifts[size_t(pick(0, int(m_shifts.size()) - 1))];
            // Assignments end before the period does now and then.
            const QDate last = chance(30) ? m_first.addDays(pick(0, int(m_first.daysTo(m_last)))) : m_last;
            for (QDate d = m_first; d <= last; d = d.addDays(1)) {
                if (d.dayOfWeek() != weekday)
                    continue;
                EmployeeShift row = dayRow(id, shift, d, last);
                m_days.push_back(row);
                // A shift whose start is at or after its end finishes the next day, so its
                // check-out is generated on the following date.
                const bool overnight = todSecs(shift.Start) >= todSecs(shift.End);
                const QDate endDay = overnight ? d.addDays(1) : d;
                // A kind from 1 to 60 or from 91 to 100 gives both events, 61 to 70 only the
                // check-out, and 71 to 90 neither.
                const int kind = pick(1, 100);
                if (kind <= 60 || kind > 90)
                    own.push_back(makeEvent(0, near(d, shift.Start, 90), 0, id));
                if (kind <= 70 || kind > 90)
                    own.push_back(makeEvent(0, near(endDay, shift.End, 90), 1, id));
            }
        }
        // Stray events anywhere in the period, and some after it.
        const int stray = pick(0, 4);
        for (int i = 0; i < stray; ++i) {
            // The +1 lets a stray event fall on the day after the period.
            const QDate d = m_first.addDays(pick(0, int(m_first.daysTo(m_last)) + 1));
            own.push_back(makeEvent(0, on(d, pick(0, 23), pick(0, 59), pick(0, 59)), pick(0, 1), id));
        }
        // Sorting by time stores and lists this employee's events in chronological order. The
        // whole list stays grouped by employee, E1 first.
        std::sort(own.begin(), own.end(), [](const AttendanceEvent &a, const AttendanceEvent &b) {
            return tmDiffSecs(a.EventTime, b.EventTime) < 0;
        });
        for (AttendanceEvent &event : own) {
            if (event.EventTime.tm_mday == 0)
                continue;
            insertEventWithLock(&event);
            // Every event is stored. Only those isDateBetween accepts for the period are listed,
            // and those after the period's last second are set aside in m_tail.
            if (isDateBetween(on(m_first, 0), on(m_last, 0), event.EventTime))
                m_events.push_back(event);
            else if (tmDiffSecs(event.EventTime, on(m_last, 23, 59, 59)) > 0)
                m_tail.push_back(event);
        }
    }

    // The list starts with an OUT now and then, often ends with an IN, and
    // sometimes carries tail events after the period's events.
    void arrangeEnds()
    {
        if (!m_events.empty() && chance(40)) {
            // The extra check-out at 00:05 on the first day uses the employee of the first listed
            // event.
            AttendanceEvent out = makeEvent(0, on(m_first, 0, 5), 1, m_events.front().EmployeeID);
            insertEventWithLock(&out);
            m_events.insert(m_events.begin(), out);
        } else if (!m_events.empty() && chance(50)) {
            // Otherwise, with a 50 percent chance, leading check-outs are trimmed so the list
            // starts with an event of type 0.
            while (!m_events.empty() && m_events.front().EventType == 1)
                m_events.erase(m_events.begin());
        }
        if (chance(50))
            m_events.insert(m_events.end(), m_tail.begin(), m_tail.end());
        if (!m_days.empty() && chance(60)) {
            const EmployeeShift &day = m_days[size_t(pick(0, int(m_days.size()) - 1))];
            const Shift &shift = shiftOf(day.ShiftID);
            QDate d(day.FromDate.tm_year + 1900, day.FromDate.tm_mon + 1, day.FromDate.tm_mday);
            AttendanceEvent in = makeEvent(0, near(d, shift.Start, 30), 0, day.EmployeeID);
            // The extra check-in is kept only if it is later than the list's last event, or later
            // than the period start when the list is empty, so the list's end stays in time order.
            if (tmDiffSecs(in.EventTime, m_events.empty() ? on(m_first, 0) : m_events.back().EventTime) > 0) {
                insertEventWithLock(&in);
                m_events.push_back(in);
            }
        }
    }

    // Events of an employee outside the selection: the next stored event
    // after the list's last one is often theirs.
    void makeOutsider()
    {
        if (m_events.empty() || chance(30))
            return;
        const struct tm last = m_events.back().EventTime;
        const int count = pick(1, 3);
        for (int i = 0; i < count; ++i) {
            // X9 is never one of the generated employees. Its events, up to 20 hours after the
            // last listed event, are stored but never listed and match no day row.
            AttendanceEvent event = makeEvent(0, addSecsToTm(last, pick(0, 20 * 3600)), pick(0, 1), "X9");
            insertEventWithLock(&event);
        }
    }

    // Falls back to the first shift when no shift has the given ID.
    const Shift &shiftOf(int id) const
    {
        for (const Shift &shift : m_shifts) {
            if (shift.ID == id)
                return shift;
        }
        return m_shifts.front();
    }

    std::mt19937 m_random;
    // The shifts as stored, with the IDs that shiftOf matches against a row's ShiftID.
    std::vector<Shift> m_shifts;
    QDate m_first;
    QDate m_last;
    std::vector<EmployeeShift> m_days;
    std::vector<AttendanceEvent> m_events;
    // Events after the period; only arrangeEnds may append them to m_events.
    std::vector<AttendanceEvent> m_tail;
};

} // namespace

class AttendedDaysTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dayWithAPairIsAttended();
    void onlyAnOutDoesNotAttend();
    void eachDayNeedsItsOwnAttendance_data();
    void eachDayNeedsItsOwnAttendance();
    void otherEmployeesEventsDoNotAttend();
    void checkInWithoutCheckOutAttends_data();
    void checkInWithoutCheckOutAttends();
    void daysNotEndedAreLeftOut();
    void nullDaysFail();
    void fastMatchesLiteral();

private:
    std::vector<Shift> storeShifts();
    TestDatabase *m_db = nullptr;
};

void AttendedDaysTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void AttendedDaysTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

std::vector<Shift> AttendedDaysTest::storeShifts()
{
    // Five stored shifts shared by every generated company of one seed.
    return {storeShift(makeShift("Day", {8, 17, 7, 18})), storeShift(makeShift("Night", {22, 6, 21, 7})),
            storeShift(makeShift("Evening", {14, 23, 13, 1})),
            storeShift(makeShift("Early", {6, 14, 22, 15})),
            storeShift(makeShift("Round the clock", {22, 22, 21, 7}))};
}

void AttendedDaysTest::dayWithAPairIsAttended()
{
    ScopedTimeZone zone("Asia/Bangkok");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    const QDate monday(2023, 3, 6);
    const QDate tuesday = monday.addDays(1);
    // Monday's row runs to Tuesday and Tuesday's row only covers Tuesday. Only Monday has events,
    // so only Tuesday's row (the 7th) remains.
    std::vector<EmployeeShift> days = {dayRow("E1", day, monday, tuesday), dayRow("E1", day, tuesday, tuesday)};
    const std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, 8), 0),
                                                 storeEvent("E1", on(monday, 17), 1)};
    removeAttendedDays(&days, events);
    QCOMPARE(days.size(), size_t(1));
    QCOMPARE(days[0].FromDate.tm_mday, 7);
    QCOMPARE(days[0].FromDate.tm_hour, 0); // the row as it was given
}

void AttendedDaysTest::onlyAnOutDoesNotAttend()
{
    ScopedTimeZone zone("America/Bogota");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    const QDate monday(2023, 3, 6);
    std::vector<EmployeeShift> days = {dayRow("E1", day, monday, monday)};
    // A lone check-out inside the window does not attend the day.
    removeAttendedDays(&days, {storeEvent("E1", on(monday, 17), 1)});
    QCOMPARE(days.size(), size_t(1));
}

void AttendedDaysTest::eachDayNeedsItsOwnAttendance_data()
{
    // Days from the first Monday; the assignments run three weeks, over the
    // spring clock change, and each day row's window runs to their last day.
    QTest::addColumn<bool>("night"); // 22:00 to 06:00, else 08:00 to 17:00
    QTest::addColumn<QList<int>>("weekdays");
    QTest::addColumn<QList<int>>("worked");
    QTest::addColumn<QList<int>>("listed");
    // worked gives day offsets that receive a check-in and check-out pair. listed gives the
    // offsets of the rows expected to remain, in ascending order.
    QTest::newRow("first Monday missed") << false << QList<int>{1} << QList<int>{7, 14} << QList<int>{0};
    QTest::newRow("middle Monday missed") << false << QList<int>{1} << QList<int>{0, 14} << QList<int>{7};
    QTest::newRow("last Monday missed") << false << QList<int>{1} << QList<int>{0, 7} << QList<int>{14};
    QTest::newRow("all Mondays worked") << false << QList<int>{1} << QList<int>{0, 7, 14} << QList<int>{};
    QTest::newRow("night, first Monday missed") << true << QList<int>{1} << QList<int>{7, 14} << QList<int>{0};
    // The OUT on Tuesday 06:00 belongs to Monday's shift: the pair attends
    // that Monday only, neither an earlier Monday nor its Tuesday.
    QTest::newRow("night, the pair attends its Monday only")
        << true << QList<int>{1, 2} << QList<int>{7} << QList<int>{0, 1, 8, 14, 15};
}

void AttendedDaysTest::eachDayNeedsItsOwnAttendance()
{
    QFETCH(bool, night);
    QFETCH(QList<int>, weekdays);
    QFETCH(QList<int>, worked);
    QFETCH(QList<int>, listed);
    ScopedTimeZone zone("Europe/London");
    const Shift shift = night ? storeShift(makeShift("Night", {22, 6, 21, 7}))
                              : storeShift(makeShift("Day", {8, 17, 7, 18}));
    // Three weeks of rows start on this Monday and end 20 days later.
    const QDate monday(2023, 3, 13);
    const QDate last = monday.addDays(20);
    std::vector<EmployeeShift> days;
    for (const int weekday : weekdays) {
        for (QDate d = monday; d <= last; d = d.addDays(1)) {
            if (d.dayOfWeek() == weekday)
                days.push_back(dayRow("E1", shift, d, last));
        }
    }
    std::vector<AttendanceEvent> events;
    // Night pairs run from 22:00 on the day to 06:00 the next day. Day pairs run from 08:00 to
    // 17:00 the same day.
    for (const int offset : worked) {
        const QDate d = monday.addDays(offset);
        events.push_back(storeEvent("E1", on(d, night ? 22 : 8), 0));
        events.push_back(storeEvent("E1", on(night ? d.addDays(1) : d, night ? 6 : 17), 1));
    }

    removeAttendedDays(&days, events);
    QStringList kept;
    for (const EmployeeShift &day : days)
        kept << QString::number(monday.daysTo(QDate(day.FromDate.tm_year + 1900, day.FromDate.tm_mon + 1,
                                                   day.FromDate.tm_mday)));
    // Sorted numerically, because the rows were built weekday by weekday and removeAttendedDays
    // keeps their input order.
    std::sort(kept.begin(), kept.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QStringList expected;
    for (const int offset : listed)
        expected << QString::number(offset);
    QCOMPARE(kept, expected);
}

void AttendedDaysTest::otherEmployeesEventsDoNotAttend()
{
    ScopedTimeZone zone("Asia/Bangkok");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    const QDate monday(2023, 3, 6);
    std::vector<EmployeeShift> days = {dayRow("E1", day, monday, monday)};
    // E2's pair falls inside E1's window but must not attend E1's row.
    removeAttendedDays(&days, {storeEvent("E2", on(monday, 8), 0), storeEvent("E2", on(monday, 17), 1)});
    QCOMPARE(days.size(), size_t(1));
}

// The employee came: a check-in attends its day whatever follows it in the
// list, the employee's own events or other employees'.
void AttendedDaysTest::checkInWithoutCheckOutAttends_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<bool>("nextDayWorked"); // the employee's next day follows it
    QTest::addColumn<bool>("othersAfter");   // another employee's events follow in the list
    QTest::newRow("day shift, last of the list") << false << false << false;
    QTest::newRow("day shift, the next day follows") << false << true << false;
    QTest::newRow("night shift, last of the list") << true << false << false;
    QTest::newRow("night shift, another employee follows") << true << false << true;
    QTest::newRow("night shift, both follow") << true << true << true;
}

void AttendedDaysTest::checkInWithoutCheckOutAttends()
{
    QFETCH(bool, night);
    QFETCH(bool, nextDayWorked);
    QFETCH(bool, othersAfter);
    ScopedTimeZone zone("America/Bogota");
    const Shift shift = night ? storeShift(makeShift("Night", {22, 6, 21, 7}))
                              : storeShift(makeShift("Day", {8, 17, 7, 18}));
    const QDate monday(2023, 3, 6);
    const QDate tuesday = monday.addDays(1);
    std::vector<EmployeeShift> days = {dayRow("E1", shift, monday, tuesday), dayRow("E1", shift, tuesday, tuesday)};
    std::vector<AttendanceEvent> events = {storeEvent("E1", on(monday, night ? 22 : 8), 0)};
    if (nextDayWorked) {
        events.push_back(storeEvent("E1", on(tuesday, night ? 22 : 8), 0));
        events.push_back(storeEvent("E1", on(night ? tuesday.addDays(1) : tuesday, night ? 6 : 17), 1));
    }
    if (othersAfter) {
        events.push_back(storeEvent("E2", on(tuesday, 8), 0));
        events.push_back(storeEvent("E2", on(tuesday, 17), 1));
    }
    removeAttendedDays(&days, events);
    // With nextDayWorked both rows go. Otherwise only Tuesday's row (the 7th) is left, whether or
    // not E2's events follow Monday's lone check-in.
    QCOMPARE(days.size(), size_t(nextDayWorked ? 0 : 1));
    if (!nextDayWorked)
        QCOMPARE(days[0].FromDate.tm_mday, 7);
}

// A shift still to come or under way is not missed yet; one over midnight
// ends the next day.
void AttendedDaysTest::daysNotEndedAreLeftOut()
{
    ScopedTimeZone zone("Europe/London");
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    const Shift night = storeShift(makeShift("Night", {22, 6, 21, 7}));
    const QDate monday(2023, 3, 6);
    std::vector<EmployeeShift> days = {dayRow("E1", day, monday, monday), dayRow("E1", night, monday, monday),
                                       dayRow("E2", day, monday.addDays(1), monday.addDays(1))};
    // One second after Monday 17:00, Monday's day shift has ended. Monday's night shift runs until
    // Tuesday morning and E2's Tuesday row is still ahead, so only the first row stays.
    removeDaysNotEndedBy(&days, on(monday, 17, 0, 1));
    QCOMPARE(describe(days), describe({dayRow("E1", day, monday, monday)}));
    // The end instant itself counts as ended.
    removeDaysNotEndedBy(&days, on(monday, 17));
    QCOMPARE(describe(days), describe({dayRow("E1", day, monday, monday)}));
    // One second before the end, no row has ended yet.
    removeDaysNotEndedBy(&days, on(monday, 16, 59, 59));
    QVERIFY(days.empty());
}

void AttendedDaysTest::nullDaysFail()
{
    // A null list throws RetExcept, even with no events.
    QVERIFY_THROWS_EXCEPTION(RetExcept, removeAttendedDays(nullptr, {}));
}

void AttendedDaysTest::fastMatchesLiteral()
{
    const char *zones[] = {"Asia/Bangkok", "America/Bogota", "Europe/London"};
    LiteralStats stats;
    int keptSome = 0;
    int removedSome = 0;
    // Sixty seeds, each with its own database, cycling through the three zones by seed % 3.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        TestDatabase db;
        QVERIFY(db.isValid());
        ScopedTimeZone zone(zones[seed % 3]);
        const GeneratedCompany company(seed, storeShifts());

        std::vector<EmployeeShift> fast = company.days();
        removeAttendedDays(&fast, company.events());
        std::vector<EmployeeShift> literal = company.days();
        literalRemoveAttendedDays(&literal, company.events(), stats);

        // Printing the seed and zone on a mismatch allows the failing company to be rebuilt.
        if (describe(fast) != describe(literal))
            qInfo() << "seed" << seed << "zone" << zones[seed % 3];
        QCOMPARE(describe(fast), describe(literal));
        // These counters make sure the comparisons were not all on emptied lists or untouched
        // lists.
        keptSome += literal.empty() ? 0 : 1;
        removedSome += literal.size() < company.days().size() ? 1 : 0;
    }
    // The companies reach every branch of the rule.
    QVERIFY(keptSome > 10);
    QVERIFY(removedSome > 10);
    QVERIFY(stats.attendedByIn > 0);
    QVERIFY(stats.inOfAnotherDay > 0);
    QVERIFY(stats.outsPassedOver > 0);
}

QTEST_GUILESS_MAIN(AttendedDaysTest)
#include "tst_attendeddays.moc"
