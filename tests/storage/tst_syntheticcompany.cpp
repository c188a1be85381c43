#include <QtTest>

#include <stdexcept>
#include <string>
#include <vector>

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/hash.h"
#include "core/timehelpers.h"
#include "scopedtimezone.h"
#include "storage/connectionpool.h"
#include "storage/eventstorage.h"
#include "syntheticcompany.h"
#include "testdatabase.h"

namespace {

SyntheticCompanyOptions smallCompany(std::uint32_t seed)
{
    SyntheticCompanyOptions options;
    options.employees = 6;
    options.departments = 2;
    options.firstDay = QDate(2024, 3, 25); // over the change to summer time in London
    options.lastDay = QDate(2024, 4, 7);
    options.seed = seed;
    options.absencePercent = 10;
    return options;
}

// Every stored row of the three tables, as text.
QStringList dump()
{
    QStringList rows;
    soci::session sql(getConnectionPool());
    const soci::rowset<soci::row> events = (sql.prepare << "select ID || '|' || EventTime || '|' || EventType || '|' || "
                                                          "Hash || '|' || EmployeeID || '|' || EmployeeName || '|' || "
                                                          "DeptName from Events order by ID");
    for (const soci::row &row : events)
        rows << QString::fromStdString(row.get<std::string>(0));
    const soci::rowset<soci::row> employees = (sql.prepare << "select EmployeeID || FirstName || LastName || "
                                                             "Birthday || DeptID || Salt from Employees order by AutoID");
    for (const soci::row &row : employees)
        rows << QString::fromStdString(row.get<std::string>(0));
    const soci::rowset<soci::row> departments = (sql.prepare << "select ID || DeptName from Departments order by ID");
    for (const soci::row &row : departments)
        rows << QString::fromStdString(row.get<std::string>(0));
    return rows;
}

QStringList fillAndDump(const SyntheticCompanyOptions &options, SyntheticCompany *company = nullptr)
{
    TestDatabase db;
    if (!db.isValid())
        return {};
    const SyntheticCompany made = fillSyntheticCompany(options);
    if (company)
        *company = made;
    return dump();
}

} // namespace

class SyntheticCompanyTest : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedSameRows();
    void eventsAlternateOnWorkingDays();
    void badOptionsRefused_data();
    void badOptionsRefused();
};

void SyntheticCompanyTest::sameSeedSameRows()
{
    ScopedTimeZone timeZone("Europe/London");
    const QStringList first = fillAndDump(smallCompany(5));
    QVERIFY(!first.isEmpty());
    QCOMPARE(fillAndDump(smallCompany(5)), first);
    QVERIFY(fillAndDump(smallCompany(6)) != first);
}

void SyntheticCompanyTest::eventsAlternateOnWorkingDays()
{
    ScopedTimeZone timeZone("Europe/London");
    TestDatabase db;
    QVERIFY(db.isValid());
    const SyntheticCompanyOptions options = smallCompany(9);
    const SyntheticCompany company = fillSyntheticCompany(options);
    QCOMPARE(company.employeeIds.size(), std::size_t(6));
    QCOMPARE(company.employeeIds.front(), std::string("E0001"));
    QCOMPARE(company.departmentNames.size(), std::size_t(2));

    long long total = 0;
    for (const std::string &employeeId : company.employeeIds) {
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployee(employeeId, &events, 0, -1, nullptr, nullptr);
        QVERIFY(!events.empty());
        // Ten working days; some are absences.
        QVERIFY(events.size() <= 20);
        total += qint64(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            const AttendanceEvent &event = events[i];
            QCOMPARE(event.EventType, int(i % 2 == 0 ? VKR_EVENT_IN : VKR_EVENT_OUT));
            const QDateTime local = tmToQDateTime(event.EventTime);
            QVERIFY(local.date().dayOfWeek() <= 5);
            QVERIFY(local.date() >= options.firstDay && local.date() <= options.lastDay);
            QVERIFY(qAbs(local.time().secsTo(i % 2 == 0 ? QTime(8, 0) : QTime(17, 0))) <= 20 * 60);
            if (i > 0)
                QVERIFY(tmDiffSecs(event.EventTime, events[i - 1].EventTime) > 0);
            // Stored as the event storage stores: hash of the local time.
            std::string hash;
            hashString(event.toString(), std::string(), hash);
            QCOMPARE(event.Hash, hash);
        }
    }
    QCOMPARE(total, company.eventCount);
}

void SyntheticCompanyTest::badOptionsRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("no employees") << 0;
    QTest::newRow("period backwards") << 1;
    QTest::newRow("day longer than the day") << 2;
    QTest::newRow("jitter as long as the day") << 3;
}

void SyntheticCompanyTest::badOptionsRefused()
{
    QFETCH(int, field);
    SyntheticCompanyOptions options;
    switch (field) {
    case 0:
        options.employees = 0;
        break;
    case 1:
        options.lastDay = options.firstDay.addDays(-1);
        break;
    case 2:
        options.workMinutes = 16 * 60;
        break;
    case 3:
        options.jitterMinutes = options.workMinutes / 2;
        break;
    }
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, checkSyntheticCompanyOptions(options));
}

QTEST_GUILESS_MAIN(SyntheticCompanyTest)
#include "tst_syntheticcompany.moc"
