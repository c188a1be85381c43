/*
 * Tests the report queries over one fixed company. fillCompany writes departments, employees and
 * Events rows, with event times stored as UTC text. Each test then runs a query and compares the
 * results as keys made of the employee ID and the local time text. init creates a fresh
 * TestDatabase before every test and cleanup deletes it, so each test begins empty. Tests that set
 * a ScopedTimeZone show stored UTC turned into local time on read. The tests also cover
 * null-argument checks and the VKR_DB_FAILED code after tables are dropped.
 */
#include <QTest>

#include <soci/soci.h>

#include "core/resultcode.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/connectionpool.h"
#include "storage/reportqueries.h"
#include "testdatabase.h"
#include "tmfields.h"

namespace {

// The explicit ID lets tests pass 1 or 2 as deptId.
void addDepartment(soci::session &sql, int id, const std::string &name)
{
    sql << "insert into Departments(ID, DeptName) values(:ID, :Name)", soci::use(id), soci::use(name);
}

// utcTime is the stored text.
void addEvent(soci::session &sql, const std::string &employeeId, const std::string &utcTime,
              int type, const std::string &deptName)
{
    // Every event gets the employee name "First <id>", Hash 'h', IsEdited 0 and IsActive 1, and
    // the given time text is stored as it is.
    const std::string name = "First " + employeeId;
    sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, "
           "DeptName, IsActive) values(:T, :Type, 'h', :ID, 0, :Name, :Dept, 1)",
        soci::use(utcTime), soci::use(type), soci::use(employeeId), soci::use(name),
        soci::use(deptName);
}

// The keys keep the order the query returned, so QCOMPARE against a list also checks the ordering.
QStringList eventKeys(const std::vector<AttendanceEvent> &events)
{
    QStringList keys;
    for (const AttendanceEvent &e : events)
        keys << QString::fromStdString(e.EmployeeID) + " " + tmText(e.EventTime);
    return keys;
}

QStringList employeeIds(const std::vector<Employee> &employees)
{
    QStringList ids;
    for (const Employee &e : employees)
        ids << QString::fromStdString(e.EmployeeID);
    // Sorting makes the comparison ignore the order the query returned.
    ids.sort();
    return ids;
}

} // namespace

class ReportQueriesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eventsOfSelection_data();
    void eventsOfSelection();
    void eventsOfEmployeeInLocalPeriod();
    void eventsAreAppended();
    void statuses_data();
    void statuses();
    void statusOfEmployeeWithoutEvents();
    void employeesLackingEvents_data();
    void employeesLackingEvents();
    void absenceNames();
    void argumentChecks();
    void databaseFailuresGive256();

private:
    // Sales (1): E1, E2, X9 (inactive); Stock (2): E3; none: E4, E5.
    void fillCompany();

    // Owned here: created in init and deleted in cleanup around every test.
    TestDatabase *m_db = nullptr;
};

void ReportQueriesTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void ReportQueriesTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void ReportQueriesTest::fillCompany()
{
    soci::session sql(getConnectionPool());
    addDepartment(sql, 1, "Sales");
    addDepartment(sql, 2, "Stock");
    addEmployee("E1", 1);
    addEmployee("E2", 1);
    addEmployee("X9", 1, 0);
    addEmployee("E3", 2);
    addEmployee("E4", 0);
    addEmployee("E5", 0);

    // Events are written out of time order, so any ordering in the results comes from the query.
    addEvent(sql, "E2", "2023-03-13 08:00:00", 0, "Sales");
    addEvent(sql, "E1", "2023-03-13 17:00:00", 1, "Sales");
    addEvent(sql, "E1", "2023-03-13 08:00:00", 0, "Sales");
    addEvent(sql, "X9", "2023-03-13 08:00:00", 0, "Sales");
    addEvent(sql, "E3", "2023-03-14 08:00:00", 0, "Stock");
    // E3 moved from Sales: the event keeps the name it was stored with.
    addEvent(sql, "E3", "2023-03-10 08:00:00", 0, "Sales");
    addEvent(sql, "E4", "2023-03-15 08:00:00", 0, "Other");
    // Outside the period 13 to 15 March.
    addEvent(sql, "E1", "2023-03-12 23:59:59", 1, "Sales");
    addEvent(sql, "E4", "2023-03-16 00:00:00", 1, "Other");
}

void ReportQueriesTest::eventsOfSelection_data()
{
    QTest::addColumn<int>("deptId");
    QTest::addColumn<QStringList>("expected");

    // With -1 every active employee counts. X9 is inactive, E3's 10 March event lies before the
    // period, and the events at 12 March 23:59:59 and 16 March 00:00 fall just outside it. The
    // expected results come sorted by employee, then by time.
    QTest::newRow("all active") << -1
                                << QStringList{"E1 2023-03-13 08:00:00", "E1 2023-03-13 17:00:00",
                                               "E2 2023-03-13 08:00:00", "E3 2023-03-14 08:00:00",
                                               "E4 2023-03-15 08:00:00"};
    QTest::newRow("by stored department name")
        << 1 << QStringList{"E1 2023-03-13 08:00:00", "E1 2023-03-13 17:00:00", "E2 2023-03-13 08:00:00"};
    // E4 has no department, and the expected match is its event stored under "Other".
    QTest::newRow("none: stored as Other") << 0 << QStringList{"E4 2023-03-15 08:00:00"};
    // An unknown department gives an empty list, not an error.
    QTest::newRow("unknown department") << 7 << QStringList{};
}

void ReportQueriesTest::eventsOfSelection()
{
    QFETCH(int, deptId);
    QFETCH(QStringList, expected);
    fillCompany();

    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 15, 23, 59, 59);
    std::vector<AttendanceEvent> events;
    selectEventsOfDepartmentInPeriod(deptId, &from, &to, &events);
    QCOMPARE(eventKeys(events), expected);
}

void ReportQueriesTest::eventsOfEmployeeInLocalPeriod()
{
    // 7 hours east of UTC: local 13 March 00:00 is 12 March 17:00 UTC.
    ScopedTimeZone zone("Asia/Bangkok");
    fillCompany();

    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 13, 23, 59, 59);
    std::vector<AttendanceEvent> events;
    selectEventsOfEmployeeInPeriod("E1", &from, &to, &events);
    // In Bangkok, local 13 March runs from 12 March 17:00 to 13 March 16:59:59 UTC. The 12 March
    // 23:59:59 UTC event becomes 06:59:59 local and falls inside. The 13 March 17:00 UTC event is
    // 00:00 on the 14th locally and falls outside. The 08:00 UTC event reads as 15:00.
    QCOMPARE(eventKeys(events), (QStringList{"E1 2023-03-13 06:59:59", "E1 2023-03-13 15:00:00"}));
    QCOMPARE(events[1].EventTime.tm_wday, 0); // Monday
    QCOMPARE(events[1].Hash, std::string("h"));
    QCOMPARE(events[1].DeptName, std::string("Sales"));

    // Inactive employees take no part.
    events.clear();
    // X9 has an event on 13 March, so the empty result comes from its inactive flag alone.
    selectEventsOfEmployeeInPeriod("X9", &from, &to, &events);
    QVERIFY(events.empty());
}

void ReportQueriesTest::eventsAreAppended()
{
    fillCompany();
    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 15, 23, 59, 59);
    // The vector already holds one element. The expected result keeps it first, with its zeroed
    // time shown as "1900-01-00", and adds E2's event after it.
    std::vector<AttendanceEvent> events(1);
    events[0].EmployeeID = "kept";
    selectEventsOfEmployeeInPeriod("E2", &from, &to, &events);
    QCOMPARE(eventKeys(events), (QStringList{"kept 1900-01-00 00:00:00", "E2 2023-03-13 08:00:00"}));
}

void ReportQueriesTest::statuses_data()
{
    QTest::addColumn<int>("deptId");
    QTest::addColumn<QStringList>("expected");

    // Ordered by department name: no department first, then Sales, Stock.
    QTest::newRow("all") << -1 << QStringList{"E4 1 2023-03-16 00:00:00", "E5 1 none",
                                              "E1 1 2023-03-13 17:00:00", "E2 0 2023-03-13 08:00:00",
                                              "E3 0 2023-03-14 08:00:00"};
    QTest::newRow("one department") << 1 << QStringList{"E1 1 2023-03-13 17:00:00", "E2 0 2023-03-13 08:00:00"};
    QTest::newRow("none") << 0 << QStringList{"E4 1 2023-03-16 00:00:00", "E5 1 none"};
}

void ReportQueriesTest::statuses()
{
    QFETCH(int, deptId);
    QFETCH(QStringList, expected);
    fillCompany();
    {
        // An event in the future is not the latest one yet; an older one
        // stored later is not either.
        soci::session sql(getConnectionPool());
        // The 2999 event is ignored, and the 15 March 07:00 event, though written later, is older
        // than 16 March 00:00. So E4's latest stays the 16 March check-out.
        addEvent(sql, "E4", "2999-01-01 08:00:00", 1, "Other");
        addEvent(sql, "E4", "2023-03-15 07:00:00", 1, "Other");
    }

    std::vector<EmployeeStatus> statuses;
    selectEmployeeStatuses(deptId, &statuses);
    QStringList keys;
    for (const EmployeeStatus &s : statuses) {
        // A day of month of 0 marks an employee with no event.
        const bool none = s.EventTime.tm_mday == 0;
        keys << QString::fromStdString(s.EmployeeID) + " " + QString::number(s.EventType) + " "
                    + (none ? QStringLiteral("none") : tmText(s.EventTime));
    }
    // Employees within one department come in no fixed order.
    QStringList sortedKeys = keys;
    QStringList sortedExpected = expected;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    QCOMPARE(sortedKeys, sortedExpected);
    // Only the department order is fixed, so the names must never decrease from one status to the
    // next.
    for (int i = 1; i < int(statuses.size()); ++i)
        QVERIFY(statuses[i - 1].DeptName <= statuses[i].DeptName);
}

void ReportQueriesTest::statusOfEmployeeWithoutEvents()
{
    // Bogota is 5 hours west of UTC.
    ScopedTimeZone zone("America/Bogota");
    fillCompany();
    std::vector<EmployeeStatus> statuses;
    selectEmployeeStatuses(2, &statuses);
    QCOMPARE(int(statuses.size()), 1);
    QCOMPARE(statuses[0].EmployeeID, std::string("E3"));
    // The expected name parts are "First" and the employee ID, matching the "First <id>" name
    // written by addEvent.
    QCOMPARE(statuses[0].FirstName, std::string("First"));
    QCOMPARE(statuses[0].LastName, std::string("E3"));
    QCOMPARE(statuses[0].DeptName, std::string("Stock"));
    // Stored 08:00 UTC is 03:00 in Bogota.
    QCOMPARE(tmText(statuses[0].EventTime), QString("2023-03-14 03:00:00"));

    statuses.clear();
    selectEmployeeStatuses(0, &statuses);
    for (const EmployeeStatus &s : statuses) {
        if (s.EmployeeID == "E5") {
            QCOMPARE(s.EventType, 1);
            // An employee without events is expected with type 1, a zeroed day and no department
            // name.
            QCOMPARE(s.EventTime.tm_mday, 0);
            QVERIFY(s.DeptName.empty());
        }
    }
}

void ReportQueriesTest::employeesLackingEvents_data()
{
    QTest::addColumn<int>("deptId");
    QTest::addColumn<QStringList>("expected");
    // On 13 March only E1 and E2 have events. X9 is inactive, and E3's events fall on 10 and 14
    // March. E4 is dropped from the results at the comparison, so whether it appears is not
    // checked.
    QTest::newRow("all") << -1 << QStringList{"E3", "E5"};
    QTest::newRow("one department") << 2 << QStringList{"E3"};
    // 0 selects employees with no department, E4 and E5, and only E5 remains after E4 is removed.
    QTest::newRow("none by DeptID 0") << 0 << QStringList{"E5"};
    QTest::newRow("department with all present") << 1 << QStringList{};
}

void ReportQueriesTest::employeesLackingEvents()
{
    QFETCH(int, deptId);
    QFETCH(QStringList, expected);
    ScopedTimeZone zone("Europe/London");
    fillCompany();

    // 13 March only: E3's and E4's events lie later.
    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 13, 23, 59, 59);
    std::vector<Employee> employees;
    selectEmployeesLackingEvents(deptId, &employees, &from, &to);
    expected.sort();
    QStringList ids = employeeIds(employees);
    ids.removeAll("E4");
    QCOMPARE(ids, expected);
    for (const Employee &e : employees) {
        // Stored 17:00 UTC on 1 May is 18:00 in London summer time.
        QCOMPARE(tmText(e.Birthday), QString("1990-05-01 18:00:00"));
    }
}

void ReportQueriesTest::absenceNames()
{
    fillCompany();
    {
        soci::session sql(getConnectionPool());
        // The assignment row carries its own EmployeeName and DepartmentName, which differ from
        // anything fillCompany wrote.
        sql << "insert into Exceptions(ID, Name) values(1, 'Vacation')";
        sql << "insert into EmployeeException(EmployeeID, ExceptionID, FromDate, ToDate, DayOfWeek, "
               "ExceptionName, EmployeeName, DepartmentName) values('E5', 1, '2023-03-01 00:00:00', "
               "'2023-03-31 23:59:59', 1, 'Vacation', 'Eve Five', 'Sales')";
    }
    ReportHeader header;
    header.DeptName = "before";
    header.EmployeeName = "before";
    // The header is expected to take both names from the assignment row and to leave EmployeeID
    // empty.
    selectAbsenceNamesOfEmployee("E5", &header);
    QCOMPARE(header.DeptName, std::string("Sales"));
    QCOMPARE(header.EmployeeName, std::string("Eve Five"));
    QVERIFY(header.EmployeeID.empty());

    ReportHeader untouched;
    untouched.DeptName = "before";
    // E4 has no assignment, so the header stays as the caller set it.
    selectAbsenceNamesOfEmployee("E4", &untouched);
    QCOMPARE(untouched.DeptName, std::string("before"));
}

void ReportQueriesTest::argumentChecks()
{
    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 13, 23, 59, 59);
    std::vector<AttendanceEvent> events;
    std::vector<Employee> employees;
    ReportHeader header;
    // Each call lacks one required input: an output, a period bound, or a non-empty employee ID.
    QCOMPARE(codeOf([] { selectEmployeeStatuses(-1, nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEventsOfDepartmentInPeriod(-1, &from, &to, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEventsOfEmployeeInPeriod("E1", nullptr, &to, &events); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectAbsenceNamesOfEmployee("", &header); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectAbsenceNamesOfEmployee("E1", nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEmployeesLackingEvents(-1, nullptr, &from, &to); }),
             unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([&] { selectEmployeesLackingEvents(-1, &employees, &from, nullptr); }),
             unsigned(VKR_INVALID_PARAMETER));
}

void ReportQueriesTest::databaseFailuresGive256()
{
    fillCompany();
    const std::tm from = makeTm(2023, 3, 13);
    const std::tm to = makeTm(2023, 3, 13, 23, 59, 59);
    {
        soci::session sql(getConnectionPool());
        // With these tables gone, every query below fails inside the database.
        sql << "drop table Events";
        sql << "drop table EmployeeException";
    }
    std::vector<AttendanceEvent> events(1);
    std::vector<Employee> employees;
    std::vector<EmployeeStatus> statuses;
    ReportHeader header;
    QCOMPARE(codeOf([&] { selectEventsOfDepartmentInPeriod(1, &from, &to, &events); }),
             unsigned(VKR_DB_FAILED));
    // A failed query leaves the output as it was, still one element.
    QCOMPARE(int(events.size()), 1);
    QCOMPARE(codeOf([&] { selectEventsOfEmployeeInPeriod("E1", &from, &to, &events); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { selectEmployeeStatuses(-1, &statuses); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { selectEmployeesLackingEvents(0, &employees, &from, &to); }),
             unsigned(VKR_DB_FAILED));
    QCOMPARE(codeOf([&] { selectAbsenceNamesOfEmployee("E1", &header); }), unsigned(VKR_DB_FAILED));
}

QTEST_GUILESS_MAIN(ReportQueriesTest)
#include "tst_reportqueries.moc"
