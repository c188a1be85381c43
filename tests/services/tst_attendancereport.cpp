/*
 * Tests AttendanceReport: build pairs matched check-in and check-out events into rows and works
 * out attendance, break and paid hours; sortRows orders rows; totalHours sums the rows that count.
 * Hours are in hundredths of an hour, so 8:00 to 17:00 gives 900. The cases cover lone and
 * repeated events, the 24-hour limit, breaks and coefficients, clock changes, rounding that puts a
 * check-out before its check-in, generated absence days, and which rows count toward the total
 * with and without shifts. Each test sets its time zone and shift mode through scoped helpers, so
 * nothing stays set for the next test.
 */
#include <ctime>
#include <vector>

#include <QTest>

#include "clockchangecheckins.h"
#include "core/timehelpers.h"
#include "reportfixtures.h"
#include "scopedtimezone.h"
#include "services/attendancereport.h"
#include "services/matchedevent.h"
#include "services/rounding.h"

class AttendanceReportTest : public QObject
{
    Q_OBJECT

private slots:
    void pairHours_data();
    void pairHours();
    void hoursFollowElapsedTimeAcrossClockChange();
    void pairsThroughAClockChange_data();
    void pairsThroughAClockChange();
    void hoursNeverBelowZero_data();
    void hoursNeverBelowZero();
    void generatedAbsenceDay();
    void pairing_data();
    void pairing();
    void editedFlagFromEitherEvent_data();
    void editedFlagFromEitherEvent();
    void differentShiftsAreNotPaid();
    void outWithoutShiftIsNotPaidWithShifts();
    void emptyListChangesNothing();
    void headerFromFirstEvent();
    void sortKeepsRowsWithoutCheckIn();
    void totals_data();
    void totals();
};

void AttendanceReportTest::pairHours_data()
{
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<bool>("shifts");
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("breakHours");
    QTest::addColumn<bool>("valid");

    const QDate day(2023, 3, 6);
    const QDate next = day.addDays(1);
    // Builds local wall-clock times on a given day; converted to tm by qDateTimeToTm in the test.
    auto at = [](QDate d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); };

    // Nine hours, 900 hundredths; without shifts no break is taken and paid equals worked.
    QTest::newRow("day without shifts") << at(day, 8, 0) << at(day, 17, 0) << false << 1.0 << 900.0
                                        << 900.0 << 0.0 << true;
    // 20 min 30 s is 34.17 hundredths and ends as 34.
    QTest::newRow("minutes cut to hundredths") << at(day, 8, 0) << at(day, 8, 20, 30) << false << 1.0
                                               << 34.0 << 34.0 << 0.0 << true;
    // 800 hundredths times 1.5 pays 1200.
    QTest::newRow("coefficient rounds") << at(day, 8, 0) << at(day, 16, 0) << false << 1.5 << 800.0
                                        << 1200.0 << 0.0 << true;
    // Six hours reach the 6.0 minimum, so the 0.5 h break comes off: 600 − 50 = 550. At 13:59 the
    // 598 hundredths stay below it and no break is taken.
    QTest::newRow("break at exactly the minimum") << at(day, 8, 0) << at(day, 14, 0) << true << 1.0
                                                  << 550.0 << 550.0 << 0.5 << true;
    QTest::newRow("no break below the minimum") << at(day, 8, 0) << at(day, 13, 59) << true << 1.0
                                                << 598.0 << 598.0 << 0.0 << true;
    // Without shifts a check-out reading earlier on the clock than its check-in makes the row
    // invalid: worked hours are still shown, nothing is paid.
    QTest::newRow("overnight without shifts") << at(day, 22, 0) << at(next, 6, 0) << false << 1.0
                                              << 800.0 << 0.0 << 0.0 << false;
    // With shifts the overnight pair is valid, and its eight hours reach the break minimum: 800 −
    // 50.
    QTest::newRow("overnight with shifts") << at(day, 22, 0) << at(next, 6, 0) << true << 1.0 << 750.0
                                           << 750.0 << 0.5 << true;
    // A pair may span 24 hours exactly; one second more makes it invalid, though the extra second
    // adds nothing to 2400 hundredths.
    QTest::newRow("24 h exactly") << at(day, 8, 0) << at(next, 8, 0) << false << 1.0 << 2400.0
                                  << 2400.0 << 0.0 << true;
    QTest::newRow("24 h and 1 s") << at(day, 8, 0) << at(next, 8, 0, 1) << false << 1.0 << 2400.0
                                  << 0.0 << 0.0 << false;
    QTest::newRow("24 h and 1 s with shifts") << at(day, 8, 0) << at(next, 8, 0, 1) << true << 1.0
                                              << 2350.0 << 0.0 << 0.5 << false;
}

void AttendanceReportTest::pairHours()
{
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(bool, shifts);
    QFETCH(double, coefficient);
    QFETCH(double, hours);
    QFETCH(double, paid);
    QFETCH(double, breakHours);
    QFETCH(bool, valid);

    ScopedTimeZone zone("Asia/Bangkok");
    ScopedUsingShift usingShifts(shifts);
    // The fourth argument is the shift ID the row must report.
    MatchedEvent checkIn = makeMatched(1, qDateTimeToTm(in), 0, 7);
    MatchedEvent checkOut = makeMatched(2, qDateTimeToTm(out), 1, 7);
    checkIn.Coefficient = coefficient;
    checkOut.Coefficient = coefficient;
    // Only the check-out is given break settings; the cases with shifts still expect the 0.5 h
    // break.
    checkOut.MinOfBreakHours = 6.0;
    checkOut.BreakHours = 0.5;

    AttendanceReport report;
    report.build({checkIn, checkOut});
    QCOMPARE(report.Rows.size(), size_t(1));
    const AttendanceReportRow &row = report.Rows.front();
    QCOMPARE(row.AttendanceHours, hours);
    QCOMPARE(row.PaidHours, paid);
    QCOMPARE(row.BreakHours, breakHours);
    QCOMPARE(row.IsValid, valid);
    QVERIFY(row.HasCheckIn && row.HasCheckOut);
    QVERIFY(!row.IsGenerated);
    QCOMPARE(row.ShiftID, 7);
}

void AttendanceReportTest::hoursFollowElapsedTimeAcrossClockChange()
{
    // 00:30 to 08:30 on the night the clocks go forward is 7 hours of work.
    ScopedTimeZone zone("Europe/London");
    ScopedUsingShift usingShifts(false);
    AttendanceReport report;
    // On 26 March 2023 London's clocks go forward an hour, so the 8 h on the clock are 7 h
    // elapsed, 700.
    report.build({makeMatched(1, makeTm(2023, 3, 26, 0, 30), 0), makeMatched(2, makeTm(2023, 3, 26, 8, 30), 1)});
    QCOMPARE(report.Rows.front().AttendanceHours, 700.0);

    report = AttendanceReport();
    // On 29 October 2023 they go back, so the same clock times span 9 h, 900.
    report.build({makeMatched(1, makeTm(2023, 10, 29, 0, 30), 0), makeMatched(2, makeTm(2023, 10, 29, 8, 30), 1)});
    QCOMPARE(report.Rows.front().AttendanceHours, 900.0);
}

void AttendanceReportTest::pairsThroughAClockChange_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("hours");
    // Each shared clock-change case is a valid pair paid its worked hundredths.
    for (const ClockChangeCheckIn &row : clockChangeCheckIns())
        QTest::newRow(row.name) << row.zone << row.in << row.out << true << double(row.workedHundredths);
    // 02:13 winter time, then 02:28 summer time: the check-out reads later
    // but came first.
    const QDateTime summer(QDate(2026, 10, 25), QTime(0, 28), Qt::UTC);
    // In Berlin on 25 October 2026 the check-in comes 45 minutes after the check-out in real time
    // although it reads 15 minutes earlier.
    const QDateTime winter(QDate(2026, 10, 25), QTime(1, 13), Qt::UTC);
    QTest::newRow("Berlin, OUT reads later, came first") << QByteArray("Europe/Berlin") << winter << summer << false
                                                         << 0.0;
}

// Without shifts a pair is invalid when its check-out comes before its
// check-in on the day, told by the instants: in the repeated hour a later
// check-out may read earlier.
void AttendanceReportTest::pairsThroughAClockChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(bool, valid);
    QFETCH(double, hours);
    ScopedTimeZone scoped(zone.constData());
    ScopedUsingShift usingShifts(false);
    AttendanceReport report;
    report.build({makeMatched(1, toLocalTm(qDateTimeToTm(in)), 0), makeMatched(2, toLocalTm(qDateTimeToTm(out)), 1)});
    QCOMPARE(report.Rows.size(), std::size_t(1));
    const AttendanceReportRow &row = report.Rows.front();
    QCOMPARE(row.IsValid, valid);
    QCOMPARE(row.AttendanceHours, hours);
    QCOMPARE(row.PaidHours, hours);
    // One row without shifts, so the total equals that row's hours, and zero for the invalid case.
    QCOMPARE(report.totalHours(), hours);
}

void AttendanceReportTest::hoursNeverBelowZero_data()
{
    QTest::addColumn<QTime>("in");
    QTest::addColumn<QTime>("out");
    QTest::addColumn<bool>("rounding");
    QTest::addColumn<double>("minimumHours");
    QTest::addColumn<QTime>("roundedIn");
    QTest::addColumn<QTime>("roundedOut");
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("breakHours");

    // A 30-minute break with no minimum length, on a ten-minute period.
    QTest::newRow("break longer than the period") << QTime(8, 0) << QTime(8, 10) << false << 0.0 << QTime(8, 0)
                                                  << QTime(8, 10) << 0.0 << 0.5;
    // Round to 15, down In 5 / Out 10: both land on 11:45, with their own
    // seconds, the check-out before the check-in.
    QTest::newRow("rounded out before in, with break") << QTime(11, 46, 29) << QTime(11, 49, 13) << true << 0.0
                                                       << QTime(11, 45, 29) << QTime(11, 45, 13) << 0.0 << 0.5;
    // The 6.0 h minimum keeps the break off; the rounded check-out falls 59 s before the rounded
    // check-in and the hours stop at zero.
    QTest::newRow("rounded out before in by a minute")
        << QTime(11, 46, 59) << QTime(11, 49, 0) << true << 6.0 << QTime(11, 45, 59) << QTime(11, 45, 0) << 0.0
        << 0.0;
    // One hour, 100 hundredths, less the 0.5 h break leaves 50.
    QTest::newRow("break shorter than the period") << QTime(8, 0) << QTime(9, 0) << false << 0.0 << QTime(8, 0)
                                                   << QTime(9, 0) << 50.0 << 0.5;
}

// The rounding stays as it is; the row's hours stop at zero, and so do the
// paid hours and the total built from them.
void AttendanceReportTest::hoursNeverBelowZero()
{
    QFETCH(QTime, in);
    QFETCH(QTime, out);
    QFETCH(bool, rounding);
    QFETCH(double, minimumHours);
    QFETCH(QTime, roundedIn);
    QFETCH(QTime, roundedOut);
    QFETCH(double, hours);
    QFETCH(double, breakHours);

    ScopedUsingShift usingShifts(true);
    const QDate day(2024, 5, 6);
    Shift shift;
    shift.ID = 7;
    // A RoundTo of 0 leaves rounding off; the lambda calls applyBlockRounding only when it is
    // positive, so those rows keep their clock times.
    shift.RoundTo = rounding ? 15 : 0;
    shift.RoundDownIn = 5;
    shift.RoundDownOut = 10;
    const auto matched = [&](int id, const QTime &t, int type) {
        const struct tm time = on(day, t.hour(), t.minute(), t.second());
        MatchedEvent event = makeMatched(id, time, type, shift.ID);
        if (shift.RoundTo > 0)
            applyBlockRounding(time, type, shift, &event.RoundedTime);
        event.MinOfBreakHours = minimumHours;
        event.BreakHours = 0.5;
        return event;
    };

    AttendanceReport report;
    report.build({matched(1, in, 0), matched(2, out, 1)});
    QCOMPARE(report.Rows.size(), size_t(1));
    const AttendanceReportRow &row = report.Rows.front();
    QCOMPARE(QTime(row.CheckIn.tm_hour, row.CheckIn.tm_min, row.CheckIn.tm_sec), roundedIn);
    QCOMPARE(QTime(row.CheckOut.tm_hour, row.CheckOut.tm_min, row.CheckOut.tm_sec), roundedOut);
    QCOMPARE(row.AttendanceHours, hours);
    QCOMPARE(row.PaidHours, hours);
    QCOMPARE(row.BreakHours, breakHours);
    QVERIFY(row.IsValid);
    QCOMPARE(report.totalHours(), hours);
}

void AttendanceReportTest::generatedAbsenceDay()
{
    ScopedTimeZone zone("America/Bogota");
    for (bool shifts : {false, true}) {
        ScopedUsingShift usingShifts(shifts);
        // ID 0 with both events at midnight is the generated absence day this test expects.
        MatchedEvent in = makeMatched(0, makeTm(2023, 3, 6), 0);
        MatchedEvent out = makeMatched(0, makeTm(2023, 3, 6), 1);
        for (MatchedEvent *m : {&in, &out}) {
            m->PaidHours = 800;
            m->Coefficient = 1.5;
            m->ExceptionName = "Vacation";
        }
        AttendanceReport report;
        report.build({in, out});
        QCOMPARE(report.Rows.size(), size_t(1));
        const AttendanceReportRow &row = report.Rows.front();
        QCOMPARE(row.AttendanceHours, 0.0);
        QCOMPARE(row.ExceptionPaidHours, 800.0);
        // Each event carries 800 paid hundredths, yet the row shows 800 once as exception hours
        // and pays 800 × 1.5 = 1200, with no worked hours.
        QCOMPARE(row.PaidHours, 1200.0);
        QVERIFY(row.IsGenerated);
        QVERIFY(row.IsValid);
        QCOMPARE(row.ExceptionName, std::string("Vacation"));
        // Generated days add no worked hours.
        QCOMPARE(report.totalHours(), 0.0);
    }
}

void AttendanceReportTest::pairing_data()
{
    QTest::addColumn<QString>("types");   // one letter per event, an hour apart
    QTest::addColumn<QString>("rows");    // per row: I (check-in only), O (check-out only), P (pair)
    QTest::addColumn<QString>("validity"); // per row: 1 valid, 0 invalid

    QTest::newRow("pair") << "IO" << "P" << "1";
    // A second check-in before any check-out leaves the first as a row of its own, invalid, and
    // pairs the second.
    QTest::newRow("in, in, out") << "IIO" << "IP" << "01";
    QTest::newRow("trailing in") << "IOI" << "PI" << "10";
    QTest::newRow("leading out") << "OIO" << "OP" << "01";
    QTest::newRow("two outs") << "IOO" << "PO" << "10";
    QTest::newRow("ins only") << "II" << "II" << "00";
}

void AttendanceReportTest::pairing()
{
    QFETCH(QString, types);
    QFETCH(QString, rows);
    QFETCH(QString, validity);

    ScopedTimeZone zone("Asia/Bangkok");
    ScopedUsingShift usingShifts(false);
    std::vector<MatchedEvent> events;
    for (int i = 0; i < types.size(); ++i)
        events.push_back(makeMatched(i + 1, makeTm(2023, 3, 6, 8 + i), types[i] == 'I' ? 0 : 1));
    AttendanceReport report;
    report.build(events);

    QCOMPARE(int(report.Rows.size()), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const AttendanceReportRow &row = report.Rows[size_t(r)];
        QCOMPARE(row.HasCheckIn, rows[r] != 'O');
        QCOMPARE(row.HasCheckOut, rows[r] != 'I');
        // The accessors return null exactly when the matching flag is false.
        QCOMPARE(row.checkIn() != nullptr, row.HasCheckIn);
        QCOMPARE(row.checkOut() != nullptr, row.HasCheckOut);
        QCOMPARE(row.IsValid, validity[r] == '1');
        if (!row.IsValid)
            QCOMPARE(row.PaidHours, 0.0);
        if (!row.HasCheckIn)
            QCOMPARE(row.AttendanceHours, 0.0);
    }
}

void AttendanceReportTest::editedFlagFromEitherEvent_data()
{
    QTest::addColumn<int>("inEdited");
    QTest::addColumn<int>("outEdited");
    QTest::addColumn<bool>("edited");
    QTest::newRow("neither") << 0 << 0 << false;
    QTest::newRow("check-in") << 1 << 0 << true;
    QTest::newRow("check-out") << 0 << 1 << true;
}

void AttendanceReportTest::editedFlagFromEitherEvent()
{
    QFETCH(int, inEdited);
    QFETCH(int, outEdited);
    QFETCH(bool, edited);
    ScopedUsingShift usingShifts(false);
    MatchedEvent in = makeMatched(1, makeTm(2023, 3, 6, 8), 0);
    MatchedEvent out = makeMatched(2, makeTm(2023, 3, 6, 17), 1);
    // Either event's IsEdited marks the whole row as edited.
    in.IsEdited = inEdited;
    out.IsEdited = outEdited;
    AttendanceReport report;
    report.build({in, out});
    QCOMPARE(report.Rows.front().IsEdited, edited);
}

void AttendanceReportTest::differentShiftsAreNotPaid()
{
    ScopedTimeZone zone("Europe/London");
    ScopedUsingShift usingShifts(true);
    AttendanceReport report;
    // Check-in on shift 3 and check-out on shift 4: the row falls back to no shift, keeps its 900
    // worked hundredths and stays valid, but pays nothing and with shifts on adds nothing to the
    // total.
    report.build({makeMatched(1, makeTm(2023, 3, 6, 8), 0, 3), makeMatched(2, makeTm(2023, 3, 6, 17), 1, 4)});
    const AttendanceReportRow &row = report.Rows.front();
    QCOMPARE(row.ShiftID, 0);
    QCOMPARE(row.ShiftName, notAssignedShiftName());
    QCOMPARE(row.ShiftName, std::string("Not Assigned"));
    QCOMPARE(row.PaidHours, 0.0);
    QCOMPARE(row.AttendanceHours, 900.0);
    QVERIFY(row.IsValid);
    QCOMPARE(report.totalHours(), 0.0);
}

void AttendanceReportTest::outWithoutShiftIsNotPaidWithShifts()
{
    ScopedUsingShift usingShifts(true);
    AttendanceReport report;
    // Neither event names a shift; with shifts on the valid row is shown but not paid.
    report.build({makeMatched(1, makeTm(2023, 3, 6, 8), 0), makeMatched(2, makeTm(2023, 3, 6, 17), 1)});
    QCOMPARE(report.Rows.front().PaidHours, 0.0);
    QVERIFY(report.Rows.front().IsValid);
    QCOMPARE(report.totalHours(), 0.0);
}

void AttendanceReportTest::emptyListChangesNothing()
{
    AttendanceReport report;
    report.EmployeeID = "kept";
    report.TotalExceptionPaidHours = 5;
    // An empty list leaves the header, rows and totals exactly as they were.
    report.build({});
    QCOMPARE(report.EmployeeID, std::string("kept"));
    QVERIFY(report.Rows.empty());
    QCOMPARE(report.TotalExceptionPaidHours, 5.0);
}

void AttendanceReportTest::headerFromFirstEvent()
{
    ScopedUsingShift usingShifts(false);
    MatchedEvent in = makeMatched(1, makeTm(2023, 3, 6, 8), 0);
    in.EmployeeID = "A7";
    in.EmployeeName = "Ann Lee";
    in.DeptName = "Sales";
    MatchedEvent out = makeMatched(2, makeTm(2023, 3, 6, 9), 1);
    AttendanceReport report;
    report.build({in, out});
    QCOMPARE(report.EmployeeID, std::string("A7"));
    QCOMPARE(report.EmployeeName, std::string("Ann Lee"));
    QCOMPARE(report.DeptName, std::string("Sales"));
    // The first and last names are not filled from EmployeeName.
    QVERIFY(report.FirstName.empty() && report.LastName.empty());
}

void AttendanceReportTest::sortKeepsRowsWithoutCheckIn()
{
    ScopedTimeZone zone("America/Bogota");
    AttendanceReport report;
    AttendanceReportRow ten;
    ten.setCheckIn(makeTm(2023, 3, 6, 10));
    AttendanceReportRow none;
    none.setCheckOut(makeTm(2023, 3, 6, 11));
    AttendanceReportRow nine;
    nine.setCheckIn(makeTm(2023, 3, 6, 9));
    AttendanceReportRow earlierDay;
    earlierDay.setCheckIn(makeTm(2023, 3, 5, 23));
    report.Rows = {ten, none, nine, earlierDay};
    // Expected order: the 5th, then the row with only a check-out, then 9:00 and 10:00 on the 6th,
    // so that row is neither dropped nor pushed to the end.
    report.sortRows();
    QCOMPARE(report.Rows[0].CheckIn.tm_mday, 5);
    QVERIFY(!report.Rows[1].HasCheckIn);
    QCOMPARE(report.Rows[2].CheckIn.tm_hour, 9);
    QCOMPARE(report.Rows[3].CheckIn.tm_hour, 10);
}

void AttendanceReportTest::totals_data()
{
    QTest::addColumn<bool>("shifts");
    QTest::addColumn<double>("total");
    // Rows: 333 valid with shift, 334 valid without shift, 500 invalid.
    QTest::newRow("without shifts") << false << 667.0;
    QTest::newRow("with shifts") << true << 333.0;
}

void AttendanceReportTest::totals()
{
    QFETCH(bool, shifts);
    QFETCH(double, total);
    ScopedUsingShift usingShifts(shifts);
    AttendanceReport report;
    AttendanceReportRow a;
    a.AttendanceHours = 333;
    a.IsValid = true;
    a.ShiftID = 2;
    AttendanceReportRow b;
    b.AttendanceHours = 334;
    b.IsValid = true;
    AttendanceReportRow c;
    c.AttendanceHours = 500;
    c.ShiftID = 2;
    report.Rows = {a, b, c};
    // Invalid row c never counts; without shifts 333 + 334 = 667, with shifts only row a, which
    // has a shift, counts: 333.
    QCOMPARE(report.totalHours(), total);
}

QTEST_GUILESS_MAIN(AttendanceReportTest)
#include "tst_attendancereport.moc"
