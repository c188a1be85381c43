#include <QTest>

#include <string>

#include "rawsql.h"
#include "storage/storedcompanydigest.h"
#include "testdatabase.h"

// The digest changes with every write the stations could see and with none
// they cannot: a check-in's event and the IsWorking it sets leave it.

namespace {

void fillCompany()
{
    execSql("insert into Departments(DeptName, Description) values('Sales', 'first floor')");
    for (const char *id : {"E1", "E2"}) {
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

void StoredCompanyDigestTest::followsWhatStationsSee_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("changes");

    QTest::newRow("check-in event") << "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, "
                                       "EmployeeName, DeptName, IsActive) values('2024-01-02 08:00:00', 0, 'h', "
                                       "'E1', 0, 'n', 'd', 1)"
                                    << false;
    QTest::newRow("IsWorking") << "update Employees set IsWorking = 1 where EmployeeID = 'E1'" << false;
    QTest::newRow("same values written again") << "update Employees set FirstName = 'First'" << false;
    QTest::newRow("department description")
        << "update Departments set Description = 'second floor' where DeptName = 'Sales'" << false;
    QTest::newRow("first name") << "update Employees set FirstName = 'Other' where EmployeeID = 'E2'" << true;
    QTest::newRow("password") << "update Employees set Password = 'other' where EmployeeID = 'E1'" << true;
    QTest::newRow("password use") << "update Employees set UsePassw = 0 where EmployeeID = 'E1'" << true;
    QTest::newRow("NULL to text") << "update Employees set Email = 'e1@example.org' where EmployeeID = 'E1'" << true;
    QTest::newRow("employee removed") << "delete from Employees where EmployeeID = 'E2'" << true;
    QTest::newRow("department renamed")
        << "update Departments set DeptName = 'Support' where DeptName = 'Sales'" << true;
    QTest::newRow("bulletin edited") << "update Bulletins set Content = 'new'" << true;
    QTest::newRow("template overwritten in place")
        << "update Templates set Data = randomblob(512) where EmployeeID = 'E1'" << true;
    QTest::newRow("photo of another length")
        << "update Avatars set Data = randomblob(19000) where EmployeeID = 'E1'" << true;
    QTest::newRow("photo of the same length overwritten in place")
        << "update Avatars set Data = randomblob(20000) where EmployeeID = 'E1'" << true;
    QTest::newRow("photo stored again as the program stores it")
        << "insert or replace into Avatars select EmployeeID, Data from Avatars where EmployeeID = 'E1'" << true;
    QTest::newRow("photo removed") << "delete from Avatars where EmployeeID = 'E2'" << true;
}

void StoredCompanyDigestTest::followsWhatStationsSee()
{
    QFETCH(QString, statement);
    QFETCH(bool, changes);

    TestDatabase db;
    QVERIFY(db.isValid());
    fillCompany();
    const std::size_t before = storedCompanyDigest();
    QCOMPARE(storedCompanyDigest(), before);
    execSql(statement.toStdString());
    QCOMPARE(storedCompanyDigest() != before, changes);
}

QTEST_GUILESS_MAIN(StoredCompanyDigestTest)
#include "tst_storedcompanydigest.moc"
