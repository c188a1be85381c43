/*
 * Tests how the record types are read from and written to database rows through soci's into and
 * use. Reads cover NULL or omitted columns taking each type's own defaults, required columns that
 * must fail when NULL, and a selected column list that lacks a field. Writes cover placeholder IDs
 * and empty texts going in as NULL, and records surviving a write and read. Times, avatar blobs
 * and iris template blobs are checked as well. init gives every test function a new TestDatabase
 * and cleanup drops it, and each test opens its own session from the connection pool.
 */
#include <QTest>

#include <cstring>

#include <soci/soci.h>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "rawsql.h"
#include "scopedtimezone.h"
#include "storage/connectionpool.h"
#include "storage/typeconversions.h"
#include "testdatabase.h"
#include "tmfields.h"

namespace {

// Looks only at the date and time fields and ignores tm_wday, tm_yday and tm_isdst. The tests use
// it where a read of a NULL or absent time is expected to clear a field.
bool isZero(const std::tm &t)
{
    return t.tm_year == 0 && t.tm_mon == 0 && t.tm_mday == 0 && t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0;
}

// Only the ID and the fixed names 'A' and 'B' are given, so every other Employees column is left
// out of the insert. The ID is bound by reference, which is safe here because the statement runs
// before the full expression ends.
void addEmployeeRow(soci::session &sql, const std::string &id)
{
    sql << "insert into Employees(EmployeeID, FirstName, LastName) values(:ID, 'A', 'B')", soci::use(id);
}

} // namespace

class TypeConversionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nullColumnsReadDefaults();
    void requiredColumnsFailWhenNull_data();
    void requiredColumnsFailWhenNull();
    void missingColumnFails();
    void statusRowWithoutEvents();
    void shiftReadLeavesDisplayFieldsAndRules();

    void employeeWrite();
    void idsBoundAsNull_data();
    void idsBoundAsNull();
    void emptyTextsBoundAsNull();
    void recordsRoundTrip();

    void timesAreStoredAsTextAndCopiedUnchanged_data();
    void timesAreStoredAsTextAndCopiedUnchanged();
    void dateAloneReadsMidnight();

    void avatarBlobLimits_data();
    void avatarBlobLimits();
    void templateBlob();

private:
    // Replaced in init and destroyed in cleanup. The tests read with "select *" or single-value
    // selects and expect to find only the rows they inserted themselves.
    std::unique_ptr<TestDatabase> m_db;
};

void TypeConversionsTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    // A database that fails to open fails the test here, before its slot runs.
    QVERIFY(m_db->isValid());
}

void TypeConversionsTest::cleanup()
{
    m_db.reset();
}

// Each record is set to a value other than its default before it is read, so each comparison shows
// the read overwrote the field. The defaults differ by type: Employee.IsActive 1 becomes 0, but
// AttendanceEvent.IsActive 0 becomes 1. Exception.PaidCoefficient 3.0 becomes 1.0, not 0.
void TypeConversionsTest::nullColumnsReadDefaults()
{
    soci::session sql(getConnectionPool());
    addEmployeeRow(sql, "E1");
    sql << "insert into Events(ID) values(5)";
    sql << "insert into Exceptions(ID) values(9)";
    sql << "insert into Settings(ID) values(1)";
    sql << "insert into Bulletins(ID) values(3)";
    sql << "insert into Departments(ID) values(4)";
    sql << "insert into Shifts(ID) values(6)";
    sql << "insert into RoundingRules(ID) values(7)";
    sql << "insert into Templates(ID) values(8)";
    // These rows have every column NULL or omitted, so the name fields and the times of the
    // assignment and absence rows must read as empty and zero.
    sql << "insert into EmployeeShift(ShiftID) values(NULL)";
    sql << "insert into EmployeeException(ExceptionID) values(NULL)";

    Employee e;
    e.Email = "old";
    e.IsActive = 1;
    sql << "select * from Employees", soci::into(e);
    QCOMPARE(e.EmployeeID, std::string("E1"));
    QVERIFY(e.Email.empty() && e.Password.empty() && e.Salt.empty() && e.Address.empty());
    QVERIFY(isZero(e.Birthday) && isZero(e.StartedDay));
    QCOMPARE(e.IsActive, 0);
    QCOMPARE(e.DeptID, 0);
    // AutoID was not given in the insert, so the database assigned it.
    QVERIFY(e.AutoID > 0);

    AttendanceEvent ev;
    ev.IsActive = 0;
    ev.EventType = 1;
    sql << "select * from Events", soci::into(ev);
    QCOMPARE(ev.ID, 5);
    QCOMPARE(ev.IsActive, 1);
    QCOMPARE(ev.EventType, 0);
    QVERIFY(ev.Hash.empty() && isZero(ev.EventTime));

    Exception kind;
    kind.PaidCoefficient = 3.0;
    sql << "select * from Exceptions", soci::into(kind);
    QCOMPARE(kind.ID, 9);
    QCOMPARE(kind.PaidCoefficient, 1.0);
    QCOMPARE(kind.WorkCoefficient, 1.0);
    QVERIFY(isZero(kind.Paid));

    SettingInfo settings;
    settings.AllowSysClockChanged = 0;
    sql << "select * from Settings", soci::into(settings);
    QCOMPARE(settings.AllowSysClockChanged, 1);

    Bulletin bulletin;
    bulletin.IsActive = 1;
    sql << "select * from Bulletins", soci::into(bulletin);
    QCOMPARE(bulletin.ID, 3);
    QCOMPARE(bulletin.IsActive, 0);
    QVERIFY(bulletin.Title.empty() && isZero(bulletin.EndDate));

    Department department;
    sql << "select * from Departments", soci::into(department);
    QCOMPARE(department.ID, 4);
    QVERIFY(department.DeptName.empty());

    RoundingRule rule;
    rule.ShiftType = 1;
    sql << "select * from RoundingRules", soci::into(rule);
    QCOMPARE(rule.ID, 7);
    QCOMPARE(rule.ShiftType, 0);

    IrisTemplate iris;
    iris.EyeSide = 2;
    sql << "select * from Templates", soci::into(iris);
    QCOMPARE(iris.ID, 8);
    QCOMPARE(iris.EyeSide, 0);

    EmployeeShift assignment;
    assignment.EmployeeID = "x";
    sql << "select * from EmployeeShift", soci::into(assignment);
    QVERIFY(assignment.EmployeeID.empty() && assignment.ShiftName.empty());
    QVERIFY(isZero(assignment.StartShift));

    EmployeeException absence;
    absence.DayOfWeek = 3;
    sql << "select * from EmployeeException", soci::into(absence);
    QCOMPARE(absence.DayOfWeek, 0);
    QVERIFY(absence.ExceptionName.empty());
}

// Each Employee row selects the full column list with one required column swapped for "NULL as
// <column>". For example, replaced("AutoID") gives "select NULL as AutoID, EmployeeID, ... from
// Employees where EmployeeID = 'E2'". The \b anchors limit the swap to the whole column name. The
// Events row does the same by hand for ID.
void TypeConversionsTest::requiredColumnsFailWhenNull_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("isEvent");
    const QString others = "AutoID, EmployeeID, FirstName, LastName, Password, Birthday, StartedDay, IsActive, "
                           "HomePhone, CellPhone, EmergencyPhone, Email, Address, DeptID, Salt, UsePassw, IsWorking";
    auto replaced = [&others](const char *column) {
        QString list = others;
        list.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(column)),
                     QStringLiteral("NULL as %1").arg(column));
        return "select " + list + " from Employees where EmployeeID = 'E2'";
    };
    QTest::newRow("Employees.AutoID") << replaced("AutoID") << false;
    QTest::newRow("Employees.EmployeeID") << replaced("EmployeeID") << false;
    QTest::newRow("Employees.FirstName") << replaced("FirstName") << false;
    QTest::newRow("Employees.LastName") << replaced("LastName") << false;
    QTest::newRow("Events.ID") << "select NULL as ID, EventTime, EventType, Hash, EmployeeID, IsEdited, "
                                  "EmployeeName, DeptName, IsActive from Events"
                               << true;
}

void TypeConversionsTest::requiredColumnsFailWhenNull()
{
    QFETCH(QString, query);
    QFETCH(bool, isEvent);
    soci::session sql(getConnectionPool());
    // Both an employee and an event row exist, so each query in the table returns a row and only
    // the NULL column can cause the failure.
    addEmployeeRow(sql, "E2");
    sql << "insert into Events(ID, EmployeeID) values(1, 'E2')";

    // The same row reads when the column is not NULL.
    Employee plain;
    sql << "select * from Employees", soci::into(plain);
    QCOMPARE(plain.FirstName, std::string("A"));

    // The library fails the read (a NULL without default, or an untyped
    // NULL column that fits no class); the storage function reports its code.
    if (isEvent) {
        AttendanceEvent ev;
        QVERIFY_THROWS_EXCEPTION(std::exception, (sql << query.toStdString(), soci::into(ev)));
    } else {
        Employee e;
        QVERIFY_THROWS_EXCEPTION(std::exception, (sql << query.toStdString(), soci::into(e)));
    }
}

// The first select leaves ShiftType out of its column list and must throw soci_error. The second
// read of the same row with "select *" succeeds and yields ShiftType 1, which shows the failure
// comes from the missing column and not from the row.
void TypeConversionsTest::missingColumnFails()
{
    soci::session sql(getConnectionPool());
    sql << "insert into RoundingRules(ID, ShiftType, ShiftID) values(1, 1, 2)";
    RoundingRule rule;
    QVERIFY_THROWS_EXCEPTION(soci::soci_error,
                             (sql << "select ID, FromTime, ToTime, Rounded, ShiftID from RoundingRules",
                              soci::into(rule)));
    sql << "select * from RoundingRules", soci::into(rule);
    QCOMPARE(rule.ShiftType, 1);
}

// E1 matches an event and department 2. E2 has no event, and its DeptID 0 matches no department,
// so the left joins give E2 NULL event and department columns. Those read as EventType 1 and
// IsEdited 0, the EmployeeStatus defaults, not zeros. EmployeeName is not in the select list and
// still reads as empty.
void TypeConversionsTest::statusRowWithoutEvents()
{
    soci::session sql(getConnectionPool());
    sql << "insert into Departments(ID, DeptName) values(2, 'Sales')";
    sql << "insert into Employees(EmployeeID, FirstName, LastName, DeptID, IsActive) "
           "values('E1', 'Ann', 'Lee', 2, 1), ('E2', 'Bob', 'Ray', 0, 1)";
    sql << "insert into Events(EventTime, EventType, EmployeeID, IsEdited) "
           "values('2014-04-15 08:00:00', 0, 'E1', 1)";

    soci::rowset<EmployeeStatus> rows = (sql.prepare
        << "select e.EmployeeID, e.FirstName, e.LastName, e.DeptID, ev.EventType, ev.EventTime, ev.IsEdited, "
           "d.DeptName, e.IsActive from Employees e "
           "left join Events ev on ev.EmployeeID = e.EmployeeID "
           "left join Departments d on d.ID = e.DeptID order by e.EmployeeID");
    // A rowset's iterators make a single pass, so the rows are copied into a vector before they
    // are indexed.
    std::vector<EmployeeStatus> status(rows.begin(), rows.end());
    QCOMPARE(int(status.size()), 2);
    QCOMPARE(status[0].DeptName, std::string("Sales"));
    QCOMPARE(status[0].EventType, 0);
    QCOMPARE(status[0].IsEdited, 1);
    QCOMPARE(tmText(status[0].EventTime), QString("2014-04-15 08:00:00"));
    QCOMPARE(status[1].EmployeeID, std::string("E2"));
    QCOMPARE(status[1].EventType, 1);
    QCOMPARE(status[1].IsEdited, 0);
    QVERIFY(isZero(status[1].EventTime));
    QVERIFY(status[1].DeptName.empty() && status[1].EmployeeName.empty());
}

// Only Name, RoundTo and RoundDownIn are inserted. A new Shift reads RoundUpIn and RoundUpOut as 0
// and has no rules. A Shift read after its fields were edited keeps RoundUpIn 10 and its one added
// rule, so the read does not touch those members.
void TypeConversionsTest::shiftReadLeavesDisplayFieldsAndRules()
{
    soci::session sql(getConnectionPool());
    sql << "insert into Shifts(Name, RoundTo, RoundDownIn) values('Day', 15, 5)";

    Shift fresh;
    sql << "select * from Shifts", soci::into(fresh);
    QCOMPARE(fresh.Name, std::string("Day"));
    QCOMPARE(fresh.RoundTo, 15);
    QCOMPARE(fresh.RoundUpIn, 0);
    QCOMPARE(fresh.RoundUpOut, 0);
    std::vector<RoundingRule> rules;
    fresh.getRoundingRules(&rules);
    QVERIFY(rules.empty());

    Shift edited;
    edited.RoundUpIn = 10;
    edited.addRoundingRules({RoundingRule()});
    sql << "select * from Shifts", soci::into(edited);
    QCOMPARE(edited.RoundUpIn, 10);
    edited.getRoundingRules(&rules);
    QCOMPARE(int(rules.size()), 1);
}

// AutoID is not in the insert column list, so the 12 set here is never stored. The database
// assigns its own value, which the last check requires to be positive and not 12.
void TypeConversionsTest::employeeWrite()
{
    soci::session sql(getConnectionPool());
    Employee e;
    e.EmployeeID = "E7";
    e.FirstName = "Ann";
    e.LastName = "Lee";
    e.AutoID = 12;
    e.Birthday = makeTm(1980, 2, 29, 0, 0, 0);
    e.StartedDay = makeTm(2014, 4, 15, 8, 0, 0);
    e.Email = "ann@example.com";
    e.IsActive = 1;
    sql << "insert into Employees(EmployeeID, FirstName, LastName, Password, Birthday, StartedDay, IsActive, "
           "HomePhone, CellPhone, EmergencyPhone, Email, Address, DeptID, Salt, UsePassw, IsWorking) "
           "values(:EmployeeID, :FirstName, :LastName, :Password, :Birthday, :StartedDay, :IsActive, "
           ":HomePhone, :CellPhone, :EmergencyPhone, :Email, :Address, :DeptID, :Salt, :UsePassw, :IsWorking)",
        soci::use(e);

    // Written back from the bound values: only AutoID changes, to 0.
    QCOMPARE(e.AutoID, 0);
    QCOMPARE(e.EmployeeID, std::string("E7"));
    QCOMPARE(e.Email, std::string("ann@example.com"));
    QCOMPARE(tmText(e.StartedDay), QString("2014-04-15 08:00:00"));

    // ifnull turns a NULL into a marker so a NULL can be told from an empty string. The empty
    // Password was written as NULL, while the "|| ''" query shows StartedDay was stored as the
    // text "2014-04-15 08:00:00".
    QCOMPARE(textOf("select ifnull(Password, '<NULL>') from Employees"), std::string("<NULL>"));
    QCOMPARE(textOf("select Email from Employees"), std::string("ann@example.com"));
    QCOMPARE(textOf("select StartedDay || '' from Employees"), std::string("2014-04-15 08:00:00"));
    int autoId = 0;
    sql << "select AutoID from Employees", soci::into(autoId);
    QVERIFY(autoId > 0 && autoId != 12);
}

// When assigned is true, the given ID is expected to go in as NULL, so the database picks an ID of
// at least 1. When it is false, the ID is stored as given. Bulletins treat 0 and -1 as unassigned,
// Departments only 0 (-1 is kept), and Shifts -3. For Exceptions and RoundingRules, 0 is
// unassigned and 40 is kept.
void TypeConversionsTest::idsBoundAsNull_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("assigned");
    QTest::newRow("bulletin 0") << "bulletin" << 0 << true;
    QTest::newRow("bulletin -1") << "bulletin" << -1 << true;
    QTest::newRow("bulletin 40") << "bulletin" << 40 << false;
    QTest::newRow("department 0") << "department" << 0 << true;
    QTest::newRow("department -1 kept") << "department" << -1 << false;
    QTest::newRow("exception 0") << "exception" << 0 << true;
    QTest::newRow("exception 40") << "exception" << 40 << false;
    QTest::newRow("shift -3") << "shift" << -3 << true;
    QTest::newRow("rule 0") << "rule" << 0 << true;
    QTest::newRow("rule 40") << "rule" << 40 << false;
}

void TypeConversionsTest::idsBoundAsNull()
{
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(bool, assigned);
    soci::session sql(getConnectionPool());
    std::string table;
    if (kind == "bulletin") {
        table = "Bulletins";
        // Each branch builds its record with a lambda so it can stay const, and inserts exactly
        // one row into its table.
        const Bulletin b = [id] { Bulletin b; b.ID = id; b.Title = "T"; return b; }();
        sql << "insert into Bulletins(ID, Title, Content, CreatedDate, IsImportant, IsActive, Target, DeptID, "
               "StartDate, EndDate)  values(:ID, :Title, :Content, :CreatedDate, :IsImportant, :IsActive, "
               ":Target, :DeptID, :StartDate, :EndDate)",
            soci::use(b);
    } else if (kind == "department") {
        table = "Departments";
        const Department d{id, "Sales", ""};
        sql << "insert into Departments(ID, DeptName, Description) values(:ID, :DeptName, :Description)",
            soci::use(d);
    } else if (kind == "exception") {
        table = "Exceptions";
        const Exception e = [id] { Exception e; e.ID = id; e.Name = "Leave"; return e; }();
        sql << "insert into Exceptions values(:ID, :Name, :Paid, :PaidCoefficient, :WorkCoefficient, "
               ":IsOvertimePaid, :IsOvertimeWork)",
            soci::use(e);
    } else if (kind == "shift") {
        table = "Shifts";
        const Shift s = [id] { Shift s; s.ID = id; s.Name = "Day"; return s; }();
        sql << "insert into Shifts(ID, Name, Start, End) values(:ID, :Name, :Start, :End)", soci::use(s);
    } else {
        table = "RoundingRules";
        const RoundingRule r = [id] { RoundingRule r; r.ID = id; r.ShiftID = 1; return r; }();
        sql << "insert or replace into RoundingRules(ID, FromTime, ToTime, Rounded, ShiftType, ShiftID)  "
               "values(:ID, :FromTime, :ToTime, :Rounded, :ShiftType, :ShiftID)",
            soci::use(r);
    }
    int stored = 0;
    // Reads the ID of the single inserted row. On failure, an assigned case prints the stored
    // value.
    sql << "select ID from " + table, soci::into(stored);
    if (assigned)
        QVERIFY2(stored >= 1, qPrintable(QString::number(stored)));
    else
        QCOMPARE(stored, id);
}

// A default-built AttendanceEvent is written, so each of its text fields is empty.
void TypeConversionsTest::emptyTextsBoundAsNull()
{
    soci::session sql(getConnectionPool());
    addEmployeeRow(sql, "E1");

    const AttendanceEvent ev;
    sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive)"
           "  values(:EventTime, :EventType, :Hash, :EmployeeID, :IsEdited, :EmployeeName, :DeptName, :IsActive)",
        soci::use(ev);
    QCOMPARE(textOf("select ifnull(Hash, '<NULL>') from Events"), std::string("<NULL>"));
    // Names of an event go as they are, empty included.
    QCOMPARE(textOf("select ifnull(EmployeeName, '<NULL>') from Events"), std::string());

    EmployeeShift assignment;
    assignment.EmployeeID = "E1";
    sql << "insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, DayOfWeek, Enabled, IsDefault, "
           "ShiftName, EmployeeName, StartShift, EndShift, DepartmentName) values(:EmployeeID, :ShiftID, "
           ":FromDate, :ToDate, :DayOfWeek, :Enabled, :IsDefault, :ShiftName, :EmployeeName, :StartShift, "
           ":EndShift, :DepartmentName)",
        soci::use(assignment);
    // An EmployeeShift whose ShiftName, EmployeeName and DepartmentName are empty stores all three
    // as NULL, unlike the event above.
    QCOMPARE(textOf("select count(*) from EmployeeShift where ShiftName is null and EmployeeName is null "
                    "and DepartmentName is null and EmployeeID = 'E1'"),
             std::string("1"));

    const EmployeeException absence;
    // ExceptionID is written as a literal NULL. The empty EmployeeID, like the three names, must
    // then be stored as NULL.
    sql << "insert into EmployeeException(EmployeeID, ExceptionID, FromDate, ToDate, DayOfWeek, ExceptionName, "
           "EmployeeName, DepartmentName) values(:EmployeeID, NULL, :FromDate, :ToDate, :DayOfWeek, "
           ":ExceptionName, :EmployeeName, :DepartmentName)",
        soci::use(absence);
    QCOMPARE(textOf("select count(*) from EmployeeException where EmployeeID is null and "
                    "ExceptionName is null and EmployeeName is null and DepartmentName is null"),
             std::string("1"));
}

// Each record is written, read back into a new object and compared field by field: an Exception
// with fractional coefficients, a SettingInfo and an overnight Shift.
void TypeConversionsTest::recordsRoundTrip()
{
    soci::session sql(getConnectionPool());
    Exception kind;
    kind.ID = 4;
    kind.Name = "Leave";
    kind.Paid = makeTm(2014, 4, 15, 8, 0, 0);
    kind.PaidCoefficient = 0.5;
    kind.WorkCoefficient = 1.5;
    kind.IsOvertimePaid = 1;
    sql << "insert into Exceptions values(:ID, :Name, :Paid, :PaidCoefficient, :WorkCoefficient, "
           ":IsOvertimePaid, :IsOvertimeWork)",
        soci::use(kind);
    Exception back;
    sql << "select * from Exceptions where ID = 4", soci::into(back);
    QCOMPARE(back.Name, kind.Name);
    QCOMPARE(tmText(back.Paid), QString("2014-04-15 08:00:00"));
    QCOMPARE(back.PaidCoefficient, 0.5);
    QCOMPARE(back.WorkCoefficient, 1.5);
    QCOMPARE(back.IsOvertimePaid, 1);

    SettingInfo settings;
    settings.TrackingFooter = "footer";
    settings.AllowSysClockChanged = 0;
    int id = 1;
    // The settings record binds its named fields, and the separate use(id, "ID") supplies :ID,
    // which the record binding does not fill. "insert or ignore" skips the row if ID 1 already
    // exists.
    sql << "insert or ignore into Settings(StatusHeader, StatusFooter, TrackingHeader, TrackingFooter, "
           "WorkedHourHeader, WorkedHourFooter, AllowSysClockChanged, ID)  values(:StatusHeader, :StatusFooter, "
           ":TrackingHeader, :TrackingFooter, :WorkedHourHeader, :WorkedHourFooter, :AllowSysClockChanged, :ID)",
        soci::use(settings), soci::use(id, "ID");
    SettingInfo storedSettings;
    sql << "select * from Settings where ID = 1", soci::into(storedSettings);
    QCOMPARE(storedSettings.TrackingFooter, std::string("footer"));
    QCOMPARE(storedSettings.AllowSysClockChanged, 0);

    Shift shift;
    shift.Name = "Night";
    shift.Start = makeTm(2014, 4, 15, 22, 0, 0);
    // End is earlier in the day than Start, a night shift. The read must return both times as
    // written, with no reordering.
    shift.End = makeTm(2014, 4, 15, 6, 0, 0);
    shift.MinOfBreak = makeTm(2014, 4, 15, 4, 30, 0);
    shift.BreakDeduction = 30;
    shift.DeptID = 3;
    sql << "insert into Shifts(Name, Start, End, Min, Max, BreakDeduction, MinOfBreak, RoundTo, RoundDownIn, "
           "RoundDownOut, DeptID)  values(:Name, :Start, :End, :Min, :Max, :BreakDeduction, :MinOfBreak, :RoundTo, "
           ":RoundDownIn, :RoundDownOut, :DeptID)",
        soci::use(shift);
    Shift storedShift;
    sql << "select * from Shifts", soci::into(storedShift);
    QCOMPARE(storedShift.Name, shift.Name);
    QCOMPARE(tmText(storedShift.End), QString("2014-04-15 06:00:00"));
    QCOMPARE(tmText(storedShift.MinOfBreak), QString("2014-04-15 04:30:00"));
    QCOMPARE(storedShift.BreakDeduction, 30);
    QCOMPARE(storedShift.DeptID, 3);
}

// Zones on both sides of UTC plus one with a daylight-saving gap run the same write and read.
void TypeConversionsTest::timesAreStoredAsTextAndCopiedUnchanged_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("east of UTC") << QByteArray("Asia/Bangkok");
    QTest::newRow("west of UTC") << QByteArray("America/Bogota");
    // 01:30 on 30 March 2014 does not exist in London: still copied as it is.
    QTest::newRow("daylight saving") << QByteArray("Europe/London");
}

// Whatever zone ScopedTimeZone sets, the event time must be stored as the same wall-clock text and
// read back unchanged, with no shift to UTC and no daylight-saving adjustment.
void TypeConversionsTest::timesAreStoredAsTextAndCopiedUnchanged()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone tz(zone.constData());
    soci::session sql(getConnectionPool());

    AttendanceEvent ev;
    ev.EventTime = makeTm(2014, 3, 30, 1, 30, 0);
    ev.EmployeeID = "E1";
    ev.Hash = "h";
    sql << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive)"
           "  values(:EventTime, :EventType, :Hash, :EmployeeID, :IsEdited, :EmployeeName, :DeptName, :IsActive)",
        soci::use(ev);
    QCOMPARE(textOf("select EventTime || '' from Events"), std::string("2014-03-30 01:30:00"));

    AttendanceEvent back;
    sql << "select * from Events", soci::into(back);
    QCOMPARE(tmText(back.EventTime), QString("2014-03-30 01:30:00"));
}

// A stored value with a date and no time reads as 00:00:00 of that date.
void TypeConversionsTest::dateAloneReadsMidnight()
{
    soci::session sql(getConnectionPool());
    sql << "insert into Events(ID, EventTime) values(1, '2014-04-15')";
    AttendanceEvent ev;
    sql << "select * from Events", soci::into(ev);
    QCOMPARE(tmText(ev.EventTime), QString("2014-04-15 00:00:00"));
}

// Accepted sizes run from 1 to 307200 bytes. One byte over the upper limit and an empty blob are
// both rejected.
void TypeConversionsTest::avatarBlobLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("largest") << 307200 << true;
    QTest::newRow("one byte") << 1 << true;
    QTest::newRow("one too many") << 307201 << false;
    QTest::newRow("empty") << 0 << false;
}

void TypeConversionsTest::avatarBlobLimits()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);
    soci::session sql(getConnectionPool());
    addEmployeeRow(sql, "E1");
    // Bound by reference: the value must outlive the statement it is used in.
    const std::string employeeId = "E1";

    // i * 7 + 3 truncated to char fills the buffer with varying bytes, so a shifted or zero-filled
    // copy fails the memcmp below.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    // The empty case inserts the literal x'' directly instead of writing zero bytes through a
    // soci::blob.
    if (size > 0) {
        soci::blob blob(sql);
        blob.write(0, bytes.constData(), size);
        sql << "insert into Avatars values(:EID, :Data)", soci::use(employeeId), soci::use(blob);
    } else {
        sql << "insert into Avatars values('E1', x'')";
    }

    AvatarData photo;
    // The photo is loaded with "abc" first, so a rejected blob must leave those three bytes in
    // place.
    photo.setData(3, "abc");
    soci::blob blob(sql);
    sql << "select data from Avatars where EmployeeID = :EID", soci::into(blob), soci::use(employeeId);
    // An accepted size that throws fails the QVERIFY(!accepted) in the catch. A rejected size that
    // loads fails the QVERIFY(accepted) in the try.
    try {
        photo.loadFromBlob(blob);
        QVERIFY(accepted);
        QCOMPARE(photo.getLength(), size);
        QVERIFY(std::memcmp(photo.getData(), bytes.constData(), size) == 0);
    } catch (const RetExcept &e) {
        QVERIFY(!accepted);
        QCOMPARE(e.getCode(), unsigned(VKR_INVALID_PARAMETER));
        QCOMPARE(photo.getLength(), 3);
        QVERIFY(std::memcmp(photo.getData(), "abc", 3) == 0);
    }
}

void TypeConversionsTest::templateBlob()
{
    soci::session sql(getConnectionPool());
    addEmployeeRow(sql, "E1");
    // The explicit length 8 keeps the leading zero byte and everything after it. Without it,
    // QByteArray would stop at the first zero byte and hold nothing.
    const QByteArray bytes = QByteArray("\x00\x01\x02iris\xff", 8);
    {
        soci::blob blob(sql);
        blob.write(0, bytes.constData(), bytes.size());
        sql << "insert into Templates(ID, EmployeeID, Data, EyeSide) values(1, 'E1', :Data, 1)", soci::use(blob);
        sql << "insert into Templates(ID, EmployeeID, Data, EyeSide) values(2, 'E1', x'', 2)";
    }

    IrisTemplate iris;
    sql << "select * from Templates where ID = 1", soci::into(iris);
    QCOMPARE(iris.EmployeeID, std::string("E1"));
    QCOMPARE(iris.EyeSide, 1);
    soci::blob blob(sql);
    // The template's bytes are fetched through a separate blob query, keyed by the ID the row read
    // produced.
    sql << "select Data from Templates where ID = :ID", soci::into(blob), soci::use(iris.ID);
    iris.setDataFromBlob(blob);
    QCOMPARE(iris.data.length, int(bytes.size()));
    QVERIFY(std::memcmp(iris.data.data, bytes.constData(), bytes.size()) == 0);

    // An empty blob leaves the template without bytes.
    soci::blob empty(sql);
    sql << "select Data from Templates where ID = 2", soci::into(empty);
    // The template still holds the 8 bytes from row 1, so this call must also free or drop them,
    // leaving length 0 and a null pointer.
    iris.setDataFromBlob(empty);
    QCOMPARE(iris.data.length, 0);
    QVERIFY(iris.data.data == nullptr);
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TypeConversionsTest)
#include "tst_typeconversions.moc"
