/*
 * Checks the late-comer and early-out reports for March 2023. Two employees share one Day shift,
 * and the reports are built for one employee and for a whole department. storeCompany fills the
 * tables, and the report functions read them back in the Bogota zone with shifts in use. Each
 * report lists E1's wrong events by rounded time. A last test checks null arguments and a dropped
 * table.
 */
#include <string>
#include <vector>

#include <QTest>

#include "codeof.h"
#include "core/resultcode.h"
#include "rawsql.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "services/incorrecteventreports.h"
#include "testdatabase.h"

namespace {

// 13 March 2023 is a Monday, so addDays(1) and addDays(7) give the Tuesday and the next Monday.
const QDate monday13(2023, 3, 13);
const tm march = makeTm(2023, 3, 1);
// The period covers all of March, to its last second.
const tm endOfMarch = makeTm(2023, 3, 31, 23, 59, 59);

// Lists the rounded times of the report's events as text, in report order, for comparison with the
// expected list.
QStringList timesOf(const IncorrectEventReport &report)
{
    QStringList times;
    for (const MatchedEvent &event : report.Events)
        times << tmText(event.RoundedTime);
    return times;
}

} // namespace

class IncorrectEventReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lateComersAndEarlyOuts_data();
    void lateComersAndEarlyOuts();
    void argumentsAndFailures();

private:
    // Within the test's time zone.
    void storeCompany();

    TestDatabase *m_db = nullptr;
};

void IncorrectEventReportsTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void IncorrectEventReportsTest::storeCompany()
{
    const Shift day = storeShift(makeShift("Day", {8, 17, 7, 18}));
    storeEmployee("E1");
    storeEmployee("E2");
    for (const char *id : {"E1", "E2"}) {
        storeAssignment(assignment(id, day, QDate(2023, 3, 1), QDate(2023, 3, 31), 1));
        storeAssignment(assignment(id, day, QDate(2023, 3, 1), QDate(2023, 3, 31), 2));
    }
    // E1 comes late on two Mondays and leaves early on a Tuesday; E2 keeps
    // to the shift.
    storeEvent("E1", on(monday13, 8, 5), 0);
    storeEvent("E1", on(monday13, 17), 1);
    // On the Tuesday only the 16:45 OUT is wrong; the early 07:55 IN is not reported.
    storeEvent("E1", on(monday13.addDays(1), 7, 55), 0);
    storeEvent("E1", on(monday13.addDays(1), 16, 45), 1);
    storeEvent("E1", on(monday13.addDays(7), 8, 30), 0);
    storeEvent("E1", on(monday13.addDays(7), 17, 10), 1);
    // E2 arrives at 07:50 and leaves at 17:00 sharp, so neither event is reported.
    storeEvent("E2", on(monday13, 7, 50), 0);
    storeEvent("E2", on(monday13, 17, 0), 1);
}

void IncorrectEventReportsTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void IncorrectEventReportsTest::lateComersAndEarlyOuts_data()
{
    // Kind 0 asks for late comers and 1 for early outs, as the row names show.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("department");
    QTest::addColumn<QStringList>("expected");
    const QStringList late{"2023-03-13 08:05:00", "2023-03-20 08:30:00"};
    const QStringList early{"2023-03-14 16:45:00"};
    QTest::newRow("late comers") << 0 << false << late;
    QTest::newRow("late comers of the department") << 0 << true << late;
    QTest::newRow("early outs") << 1 << false << early;
    QTest::newRow("early outs of the department") << 1 << true << early;
}

void IncorrectEventReportsTest::lateComersAndEarlyOuts()
{
    QFETCH(int, kind);
    QFETCH(bool, department);
    QFETCH(QStringList, expected);
    ScopedTimeZone zone("America/Bogota");
    ScopedUsingShift shifts(true);
    storeCompany();
    IncorrectEventReport report;
    if (department) {
        std::vector<IncorrectEventReport> reports;
        buildIncorrectEventReportsOfDepartment(-1, &reports, &march, &endOfMarch, &kind);
        QCOMPARE(reports.size(), size_t(1)); // E2 has nothing to report
        report = reports.front();
    } else {
        buildIncorrectEventReportOfEmployee("E1", &report, &march, &endOfMarch, &kind);
    }
    QCOMPARE(report.EmployeeID, std::string("E1"));
    QCOMPARE(timesOf(report), expected);
    // Each listed event must be of the requested kind, so a late IN never shows up among early
    // outs.
    for (const MatchedEvent &event : report.Events)
        QCOMPARE(event.EventType, kind);

    // For an employee with nothing to report the report is left as it was, so its EmployeeID stays
    // empty.
    IncorrectEventReport none;
    buildIncorrectEventReportOfEmployee("E2", &none, &march, &endOfMarch, &kind);
    QVERIFY(none.EmployeeID.empty());
}

void IncorrectEventReportsTest::argumentsAndFailures()
{
    storeCompany();
    const int kind = 0;
    IncorrectEventReport report;
    std::vector<IncorrectEventReport> reports;
    // A null report or kind, or a null period start for the department, is refused with
    // VKR_INVALID_PARAMETER.
    QCOMPARE(codeOf([&] { buildIncorrectEventReportOfEmployee("E1", nullptr, &march, &endOfMarch, &kind); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildIncorrectEventReportOfEmployee("E1", &report, &march, &endOfMarch, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { buildIncorrectEventReportsOfDepartment(-1, &reports, nullptr, &endOfMarch, &kind); }),
             unsigned(VKR_INVALID_PARAMETER));

    // With the assignment table gone, both report paths fail on the database and return
    // VKR_DB_FAILED instead of an empty report.
    execSql("drop table EmployeeShift");
    QCOMPARE(codeOf([&] { buildIncorrectEventReportOfEmployee("E1", &report, &march, &endOfMarch, &kind); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { buildIncorrectEventReportsOfDepartment(-1, &reports, &march, &endOfMarch, &kind); }),
             unsigned(VKR_DB_FAILED));
}

QTEST_GUILESS_MAIN(IncorrectEventReportsTest)
#include "tst_incorrecteventreports.moc"
