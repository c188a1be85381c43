/*
 * Checks the hour arithmetic for exception assignments. exceptionHoursInPeriod counts the
 * assignment's weekday dates that lie in both the assignment and the period. It multiplies them by
 * the kind's paid time of day and its coefficient, giving hundredths of an hour rounded to the
 * nearest. The pure cases need no database. The two sum tests store kinds and rows in a
 * TestDatabase. They check that sums add onto the caller's running totals and group by the kind's
 * current name.
 */
#include <QTest>

#include <map>
#include <vector>

#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionhours.h"
#include "storage/exceptionstorage.h"
#include "testdatabase.h"

namespace {

// Only the hour and minute of Paid matter here; they give the paid length of one day.
Exception kindOf(int id, int paidHour, int paidMinute, double coefficient)
{
    Exception kind;
    kind.ID = id;
    kind.Paid = localTm(2024, 1, 1, paidHour, paidMinute);
    kind.PaidCoefficient = coefficient;
    return kind;
}

EmployeeException assignment(int kindId, QDate first, QDate last, int weekday)
{
    EmployeeException row;
    row.EmployeeID = "E1";
    row.ExceptionID = kindId;
    row.FromDate = dayStart(first);
    row.ToDate = dayEnd(last);
    row.DayOfWeek = weekday;
    return row;
}

} // namespace

class ExceptionHoursTest : public QObject
{
    Q_OBJECT

private slots:
    void hoursInPeriod_data();
    void hoursInPeriod();
    void lastDayCountsFromTheStartsTimeOfDay_data();
    void lastDayCountsFromTheStartsTimeOfDay();
    void invalidPeriodGivesNothing();
    void sumsAddUpAndFollowARename();
    void sumsNeedAnEmployee();
};

void ExceptionHoursTest::hoursInPeriod_data()
{
    QTest::addColumn<int>("paidHour");
    QTest::addColumn<int>("paidMinute");
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<int>("kindId");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("periodFirst");
    QTest::addColumn<QDate>("periodLast");
    QTest::addColumn<int>("hours");
    // 6 May 2024 is a Monday.
    QTest::newRow("8 hours a Monday") << 8 << 0 << 1.0 << 1 << QDate(2024, 5, 6)
                                      << QDate(2024, 5, 19) << QDate(2024, 5, 6)
                                      << QDate(2024, 5, 19) << 1600;
    // 7.5 hours × 1.5 = 11.25 per Monday, times two Mondays, gives 2250.
    QTest::newRow("7:30 at 1.5, two Mondays") << 7 << 30 << 1.5 << 1 << QDate(2024, 5, 6)
                                              << QDate(2024, 5, 19) << QDate(2024, 5, 6)
                                              << QDate(2024, 5, 19) << 2250;
    // The assignment covers all of May, but only Mondays 13 and 20 lie in 7 to 20 May.
    QTest::newRow("period cuts the assignment") << 8 << 0 << 1.0 << 1 << QDate(2024, 5, 1)
                                                << QDate(2024, 5, 31) << QDate(2024, 5, 7)
                                                << QDate(2024, 5, 20) << 1600;
    // The period covers all of May, but the assignment has only Monday 13 May, so 800.
    QTest::newRow("assignment cuts the period") << 8 << 0 << 1.0 << 1 << QDate(2024, 5, 13)
                                                << QDate(2024, 5, 13) << QDate(2024, 5, 1)
                                                << QDate(2024, 5, 31) << 800;
    // The assignment names kind 2 while the list holds only kind 1, so it earns nothing.
    QTest::newRow("kind not listed") << 8 << 0 << 1.0 << 2 << QDate(2024, 5, 6)
                                     << QDate(2024, 5, 19) << QDate(2024, 5, 6)
                                     << QDate(2024, 5, 19) << 0;
    // One minute is 1.67 hundredths, which rounds up to 2 instead of truncating to 1.
    QTest::newRow("rounded to the nearest") << 0 << 1 << 1.0 << 1 << QDate(2024, 5, 6)
                                            << QDate(2024, 5, 6) << QDate(2024, 5, 6)
                                            << QDate(2024, 5, 6) << 2;
}

void ExceptionHoursTest::hoursInPeriod()
{
    QFETCH(int, paidHour);
    QFETCH(int, paidMinute);
    QFETCH(double, coefficient);
    QFETCH(int, kindId);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QDate, periodFirst);
    QFETCH(QDate, periodLast);
    QFETCH(int, hours);
    ScopedTimeZone tz("Europe/London");
    const std::vector<Exception> kinds{kindOf(1, paidHour, paidMinute, coefficient)};
    // The assignment's weekday is always Monday (1); the data rows vary the paid time,
    // coefficient, kind and dates.
    QCOMPARE(exceptionHoursInPeriod(kinds, assignment(kindId, first, last, 1), dayStart(periodFirst),
                                    dayEnd(periodLast)),
             hours);
}

void ExceptionHoursTest::lastDayCountsFromTheStartsTimeOfDay_data()
{
    QTest::addColumn<int>("endHour");
    QTest::addColumn<int>("hours");
    // From Monday 6 May 10:00 to Monday 13 May: the 13th counts once 10:00
    // on it lies within the period.
    QTest::newRow("ends before 10:00") << 9 << 800;
    QTest::newRow("ends at 10:00") << 10 << 1600;
}

void ExceptionHoursTest::lastDayCountsFromTheStartsTimeOfDay()
{
    QFETCH(int, endHour);
    QFETCH(int, hours);
    ScopedTimeZone tz("America/Bogota");
    const std::vector<Exception> kinds{kindOf(1, 8, 0, 1.0)};
    QCOMPARE(exceptionHoursInPeriod(kinds, assignment(1, QDate(2024, 5, 6), QDate(2024, 5, 13), 1),
                                    localTm(2024, 5, 6, 10, 0), localTm(2024, 5, 13, endHour, 0)),
             hours);
}

void ExceptionHoursTest::invalidPeriodGivesNothing()
{
    const std::vector<Exception> kinds{kindOf(1, 8, 0, 1.0)};
    // A value-initialised struct tm as the start makes the result 0 instead of a count from it.
    struct tm invalid{};
    QCOMPARE(exceptionHoursInPeriod(kinds, assignment(1, QDate(2024, 5, 6), QDate(2024, 5, 6), 1),
                                    invalid, localTm(2024, 5, 31)),
             0);
}

void ExceptionHoursTest::sumsAddUpAndFollowARename()
{
    ScopedTimeZone tz("Asia/Bangkok");
    TestDatabase db;
    QVERIFY(db.isValid());
    addEmployee("E1");
    Exception vacation;
    vacation.Name = "Vacation";
    vacation.Paid = localTm(2024, 1, 1, 8, 0);
    insertException(&vacation);
    Exception sick;
    sick.Name = "Sick";
    sick.Paid = localTm(2024, 1, 1, 4, 0);
    insertException(&sick);
    std::vector<Exception> kinds;
    selectExceptions(&kinds);
    QCOMPARE(kinds.size(), std::size_t(2));
    // The order selectExceptions returns is not relied on; each kind is picked by its name.
    vacation = kinds[0].Name == "Vacation" ? kinds[0] : kinds[1];
    sick = kinds[0].Name == "Sick" ? kinds[0] : kinds[1];

    EmployeeException mondays = assignment(vacation.ID, QDate(2024, 5, 6), QDate(2024, 5, 19), 1);
    mondays.ExceptionName = vacation.Name;
    EmployeeException tuesday = assignment(sick.ID, QDate(2024, 5, 7), QDate(2024, 5, 7), 2);
    tuesday.ExceptionName = sick.Name;
    insertEmployeeExceptions({mondays, tuesday});

    // The kind is renamed after the rows were stored with the old name.
    vacation.Name = "Annual leave";
    updateException(vacation);

    const struct tm from = localTm(2024, 5, 1);
    const struct tm to = localTm(2024, 5, 31, 23, 59, 59);
    // The total starts at 100 to show the call adds to it instead of resetting it: Mondays 6 and
    // 13 May at 8 hours give 1600, and Tuesday 7 May at 4 hours gives 400.
    double total = 100;
    sumEmployeeExceptionHours("E1", from, to, total);
    QCOMPARE(total, 100.0 + 1600 + 400);

    std::map<std::string, double> byName{{"Sick", 50}};
    double namedTotal = 0;
    // Hours are keyed by the kind's current name "Annual leave", not the "Vacation" copied onto
    // the rows. The existing "Sick" entry of 50 grows to 450. namedTotal gets only this call's
    // 2000, not the prior 50.
    sumEmployeeExceptionHoursByName("E1", from, to, byName, namedTotal);
    QCOMPARE(namedTotal, 2000.0);
    QCOMPARE(byName.size(), std::size_t(2));
    QCOMPARE(byName["Annual leave"], 1600.0);
    QCOMPARE(byName["Sick"], 450.0);
}

void ExceptionHoursTest::sumsNeedAnEmployee()
{
    double total = 0;
    std::map<std::string, double> byName;
    const struct tm day = localTm(2024, 5, 1);
    // Both sums refuse an empty employee ID.
    QCOMPARE(codeOf([&] { sumEmployeeExceptionHours("", day, day, total); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { sumEmployeeExceptionHoursByName("", day, day, byName, total); }),
             unsigned(VKR_INVALID_PARAMETER));
}

QTEST_GUILESS_MAIN(ExceptionHoursTest)
#include "tst_exceptionhours.moc"
