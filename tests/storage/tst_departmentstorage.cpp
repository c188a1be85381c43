/*
 * Exercises the department storage functions against a fresh TestDatabase built before each test
 * and deleted after it. Rows are written through the storage calls or directly with execSql, and
 * read back through the storage calls or with intOf and textOf queries. Failures are compared as
 * result codes through codeOf, which the tests expect to give VKR_OK when nothing is thrown. The
 * cases fix what callers rely on: inserts reset the given ID, lookups of unknown keys clear the
 * output, updates and deletes of unknown names do nothing, and listing appends. Deleting a
 * department is refused when the row shown is no longer the one stored.
 */
#include <QTest>

#include "codeof.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "rawsql.h"
#include "storage/departmentstorage.h"
#include "testdatabase.h"

namespace {

Department makeDepartment(const std::string &name, const std::string &description = "")
{
    Department department;
    department.DeptName = name;
    department.Description = description;
    return department;
}

} // namespace

class DepartmentStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void insertThenReadBack();
    void refusedInserts_data();
    void refusedInserts();
    void listAppendsInNameOrder();
    void unknownNamesAndIds();
    void renameAndDelete();
    void deleteMovingEmployees_data();
    void deleteMovingEmployees();
    void departmentOfEmployee_data();
    void departmentOfEmployee();

private:
    TestDatabase *m_db = nullptr;
};

void DepartmentStorageTest::init()
{
    // init and cleanup run around every test function and every data row, so each starts on an
    // empty database; a failed QVERIFY here stops the test before its body runs.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void DepartmentStorageTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void DepartmentStorageTest::insertThenReadBack()
{
    Department sales = makeDepartment("Sales", "Front office");
    // 12 is preset so that the reset to 0 after the insert is visible.
    sales.ID = 12;
    insertDepartment(sales);
    QCOMPARE(sales.ID, 0); // the new ID is not read back

    Department byName;
    selectDepartmentByName("Sales", byName);
    QVERIFY(byName.ID > 0);
    QCOMPARE(byName.Description, std::string("Front office"));

    Department byId;
    selectDepartmentById(byName.ID, byId);
    QCOMPARE(byId.DeptName, std::string("Sales"));
}

void DepartmentStorageTest::refusedInserts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<unsigned>("code");
    QTest::newRow("empty name") << "" << unsigned(VKR_DEPARTMENT_NAME_INVALID);
    // Sales is inserted before each row, so this name collides; the count of 1 afterwards shows
    // that either refusal leaves no extra row.
    QTest::newRow("taken name") << "Sales" << unsigned(VKR_DB_ADD_FAILED);
}

void DepartmentStorageTest::refusedInserts()
{
    QFETCH(QString, name);
    QFETCH(unsigned, code);
    Department sales = makeDepartment("Sales");
    insertDepartment(sales);

    Department department = makeDepartment(name.toStdString());
    QCOMPARE(codeOf([&] { insertDepartment(department); }), code);
    QCOMPARE(intOf("select count(*) from Departments"), 1);
}

void DepartmentStorageTest::listAppendsInNameOrder()
{
    for (const char *name : {"Workshop", "Accounts", "Logistics"}) {
        Department department = makeDepartment(name);
        insertDepartment(department);
    }
    // The list is filled in advance to show that selectDepartments appends after existing entries;
    // the new ones come in name order, not in insertion order.
    std::vector<Department> list{makeDepartment("held 1"), makeDepartment("held 2")};
    selectDepartments(&list);

    QStringList names;
    for (const Department &department : list)
        names << QString::fromStdString(department.DeptName);
    QCOMPARE(names, (QStringList{"held 1", "held 2", "Accounts", "Logistics", "Workshop"}));

    QCOMPARE(codeOf([] { selectDepartments(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
}

void DepartmentStorageTest::unknownNamesAndIds()
{
    Department department;
    department.ID = 5;
    department.DeptName = "stale";
    department.Description = "stale";
    // The stale values show that a miss clears every field rather than leaving the caller's data;
    // 404 below is likewise an ID with no row.
    selectDepartmentByName("Nowhere", department);
    QCOMPARE(department.ID, 0);
    QVERIFY(department.DeptName.empty());
    QVERIFY(department.Description.empty());

    department.ID = 5;
    selectDepartmentById(404, department);
    QCOMPARE(department.ID, 0);
}

void DepartmentStorageTest::renameAndDelete()
{
    Department sales = makeDepartment("Sales", "old");
    insertDepartment(sales);
    Department other = makeDepartment("Other team");
    insertDepartment(other);

    Department renamed = makeDepartment("Retail", "new");
    renamed.ID = 999; // not used
    // The row is found by its old name; the ID in renamed plays no part, as the check against 999
    // confirms.
    updateDepartment("Sales", renamed);
    Department read;
    selectDepartmentByName("Retail", read);
    QCOMPARE(read.Description, std::string("new"));
    QVERIFY(read.ID != 999);

    // Unknown names change and delete nothing, and are no failure.
    updateDepartment("Nowhere", makeDepartment("X"));
    deleteDepartment("Nowhere");
    // 2 confirms that the calls with unknown names left both rows in place.
    QCOMPARE(intOf("select count(*) from Departments"), 2);

    // A rename onto a taken name is refused.
    QCOMPARE(codeOf([] { updateDepartment("Retail", makeDepartment("Other team")); }),
             unsigned(VKR_DB_UPDATE_FAILED));

    deleteDepartment("Retail");
    // Only Other team remains, so the single-value read is unambiguous.
    QCOMPARE(textOf("select DeptName from Departments"), std::string("Other team"));
}

void DepartmentStorageTest::departmentOfEmployee_data()
{
    QTest::addColumn<QString>("employeeId");
    QTest::addColumn<QString>("deptName");
    QTest::newRow("in a department") << "E1" << "Sales";
    // E2 points at DeptID 0, E3 at the missing 404, and E9 does not exist; each reads as Other,
    // just like an employee outside any department.
    QTest::newRow("DeptID 0") << "E2" << "Other";
    QTest::newRow("department gone") << "E3" << "Other";
    QTest::newRow("unknown employee") << "E9" << "Other";
}

void DepartmentStorageTest::departmentOfEmployee()
{
    QFETCH(QString, employeeId);
    QFETCH(QString, deptName);

    Department sales = makeDepartment("Sales");
    insertDepartment(sales);
    selectDepartmentByName("Sales", sales);
    execSql("insert into Employees(EmployeeID, FirstName, LastName, DeptID) values('E1', 'A', 'B', "
            + std::to_string(sales.ID) + ")");
    execSql("insert into Employees(EmployeeID, FirstName, LastName, DeptID) values('E2', 'A', 'B', 0)");
    execSql("insert into Employees(EmployeeID, FirstName, LastName, DeptID) values('E3', 'A', 'B', 404)");

    // Starts non-empty so that every row proves the output is overwritten.
    std::string name = "stale";
    selectDepartmentOfEmployee(employeeId.toStdString(), name);
    QCOMPARE(QString::fromStdString(name), deptName);
}

void DepartmentStorageTest::deleteMovingEmployees_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("refused");

    QTest::newRow("as shown") << "" << false;
    // This row recreates Sales under ID 9, so the name still matches while the row shown, ID 3, is
    // gone; the renamed row keeps ID 3 but changes the name.
    QTest::newRow("deleted and added again")
        << "delete from Departments where DeptName = 'Sales'; "
           "insert into Departments(ID, DeptName, Description) values(9, 'Sales', '')"
        << true;
    QTest::newRow("renamed") << "update Departments set DeptName = 'Retail' where DeptName = 'Sales'" << true;
}

// Deleting a department moves its members as they are now, writing their
// DeptID alone; a department that is no longer the one shown is refused and
// nothing changes.
void DepartmentStorageTest::deleteMovingEmployees()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, refused);
    execSql("insert into Departments(ID, DeptName, Description) values(3, 'Sales', 'Front')");
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive, DeptID, UsePassw, IsWorking) "
            "values('E1', 'Ann', 'Ek', 1, 3, 0, 1), ('E2', 'Bo', 'Ek', 1, 4, 0, 0)");
    Department shown;
    selectDepartmentByName("Sales", shown);
    // Changed after shown is read, so the moved employee's Email proves the current row is used
    // and only DeptID is written.
    execSql("update Employees set Email = 'ann@example.com' where EmployeeID = 'E1'");
    // The two-statement row runs one statement at a time, and the empty row runs nothing.
    for (const QString &statement : meanwhile.split("; ", Qt::SkipEmptyParts))
        execSql(statement.toStdString());

    std::vector<Employee> moved;
    QCOMPARE(codeOf([&] { deleteDepartmentMovingEmployees(shown, moved); }),
             unsigned(refused ? VKR_DB_ROW_CHANGED : VKR_OK));

    // Sorting first fixes the order group_concat sees, and ifnull turns a null Email into '-'. E2
    // sits in DeptID 4 and must stay untouched in every row.
    QCOMPARE(textOf("select group_concat(EmployeeID || '/' || DeptID || '/' || ifnull(Email, '-') || '/' || "
                    "IsWorking, ' ') from (select * from Employees order by EmployeeID)"),
             std::string(refused ? "E1/3/ann@example.com/1 E2/4/-/0" : "E1/0/ann@example.com/1 E2/4/-/0"));
    // A successful delete removes the only department, and a refusal keeps it.
    QCOMPARE(intOf("select count(*) from Departments"), 1 - (refused ? 0 : 1));
    QCOMPARE(moved.size(), std::size_t(refused ? 0 : 1));
    // moved holds E1 as it is now, with the Email that was set after the department was shown.
    if (!refused)
        QCOMPARE(moved.front().Email, std::string("ann@example.com"));
}

QTEST_GUILESS_MAIN(DepartmentStorageTest)
#include "tst_departmentstorage.moc"
