/*
 * Runs one statement per data row against a filled company and checks which digests moved. Each
 * row gives the statement, whether the company digest must change and which employee digests must
 * change. The test reads readStoredCompanyDigest() before and after the statement, and checks that
 * storedCompanyDigest() equals the company part read before the write.
 */
#include <QTest>

#include <string>

#include "rawsql.h"
#include "storage/storedcompanydigest.h"
#include "testdatabase.h"

// The digest changes with every write the stations could see and with none
// they cannot: a check-in's event and the IsWorking it sets leave it. The
// digest of the employee written changes with it, no other employee's.

namespace {

// Writes into the database of whichever TestDatabase is alive when called. Both employees start
// with IsWorking 0, so the "IsWorking" row really changes a value.
void fillCompany()
{
    execSql("insert into Departments(DeptName, Description) values('Sales', 'first floor')");
    for (const char *id : {"E1", "E2"}) {
        // E1 and E2 differ only in their ID, so a digest that moves for the wrong one shows up as
        // the wrong name in changedEmployee.
        execSql(std::string("insert into Employees(EmployeeID, FirstName, LastName, Password, IsActive, DeptID, "
                            "Salt, UsePassw, IsWorking) values('")
                + id + "', 'First', 'Last', 'digest', 1, (select ID from Departments where DeptName = 'Sales'), "
                       "'salt', 1, 0)");
        // A photo over many pages, so that its first 4 KB are not all of it.
        execSql(std::string("insert into Avatars(EmployeeID, Data) values('") + id + "', randomblob(20000))");
        execSql(std::string("insert into Templates(EmployeeID, Data, EyeSide) values('") + id
                + "', randomblob(512), 1)");
    }
    execSql("insert into Bulletins(Title, Content, IsImportant, IsActive, Target, DeptID) "
            "values('For all', 'text', 0, 1, 0, 0)");
}

} // namespace

class StoredCompanyDigestTest : public QObject
{
    Q_OBJECT

private slots:
    void followsWhatStationsSee_data();
    void followsWhatStationsSee();
};

// The "employee" column is the expected concatenation of the IDs whose digest changed, in the
// order E1 then E2: "" means none, "E2" means only E2.
void StoredCompanyDigestTest::followsWhatStationsSee_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("changes");
    // The employee whose own digest changes.
    QTest::addColumn<QString>("employee");

    QTest::newRow("check-in event") << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, "
                                       "EmployeeName, DeptName, IsActive) values('2024-01-02 08:00:00', 0, 'h', "
                                       "'E1', 0, 'n', 'd', 1)"
                                    << false << QString("");
    QTest::newRow("IsWorking") << "update Employees set IsWorking = 1 where EmployeeID = 'E1'" << false << QString("");
    // FirstName is already 'First' on both rows, so no value changes although every row is
    // written.
    QTest::newRow("same values written again") << "update Employees set FirstName = 'First'" << false << QString("");
    QTest::newRow("department description")
        << "update Departments set Description = 'second floor' where DeptName = 'Sales'" << false << QString("");
    QTest::newRow("first name")
        << "update Employees set FirstName = 'Other' where EmployeeID = 'E2'" << true << QString("E2");
    QTest::newRow("password")
        << "update Employees set Password = 'other' where EmployeeID = 'E1'" << true << QString("E1");
    QTest::newRow("password use")
        << "update Employees set UsePassw = 0 where EmployeeID = 'E1'" << true << QString("E1");
    QTest::newRow("NULL to text")
        << "update Employees set Email = 'e1@example.org' where EmployeeID = 'E1'" << true << QString("E1");
    // Removing E2 drops its entry from the digests read after, which the comparison counts as a
    // change of E2.
    QTest::newRow("employee removed") << "delete from Employees where EmployeeID = 'E2'" << true << QString("E2");
    // Only the company digest moves: the employees keep the same DeptID, so their own digests stay
    // as they were.
    QTest::newRow("department renamed")
        << "update Departments set DeptName = 'Support' where DeptName = 'Sales'" << true << QString("");
    QTest::newRow("bulletin edited") << "update Bulletins set Content = 'new'" << true << QString("");
    QTest::newRow("template overwritten in place")
        << "update Templates set Data = randomblob(512) where EmployeeID = 'E1'" << true << QString("E1");
    QTest::newRow("photo of another length")
        << "update Avatars set Data = randomblob(19000) where EmployeeID = 'E1'" << true << QString("E1");
    // The length is unchanged, so only the bytes themselves can move the digest here.
    QTest::newRow("photo of the same length overwritten in place")
        << "update Avatars set Data = randomblob(20000) where EmployeeID = 'E1'" << true << QString("E1");
    // The row is replaced by a copy of itself with the very same bytes, and a change is still
    // expected.
    QTest::newRow("photo stored again as the program stores it")
        << "insert or replace into Avatars select EmployeeID, Data from Avatars where EmployeeID = 'E1'"
        << true << QString("E1");
    QTest::newRow("photo removed") << "delete from Avatars where EmployeeID = 'E2'" << true << QString("E2");
}

void StoredCompanyDigestTest::followsWhatStationsSee()
{
    QFETCH(QString, statement);
    QFETCH(bool, changes);
    QFETCH(QString, employee);

    TestDatabase db;
    QVERIFY(db.isValid());
    fillCompany();
    const StoredCompanyDigest before = readStoredCompanyDigest();
    QCOMPARE(storedCompanyDigest(), before.company);
    execSql(statement.toStdString());
    const StoredCompanyDigest after = readStoredCompanyDigest();
    // The company digest must move exactly when the row says so, in both directions.
    QCOMPARE(after.company != before.company, changes);
    QString changedEmployee;
    // An ID is counted when its entry exists on one side only, or on both sides with different
    // values. When the entry exists only after, the first test is already true, so was->second is
    // never read past the end.
    for (const std::string id : {"E1", "E2"}) {
        const auto was = before.employees.find(id);
        const auto is = after.employees.find(id);
        if ((was == before.employees.end()) != (is == after.employees.end())
            || (is != after.employees.end() && is->second != was->second))
            changedEmployee += QString::fromStdString(id);
    }
    QCOMPARE(changedEmployee, employee);
}

QTEST_GUILESS_MAIN(StoredCompanyDigestTest)
#include "tst_storedcompanydigest.moc"
