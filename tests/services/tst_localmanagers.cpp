/*
 * Checks the department, employee and bulletin managers reached through departmentDB, employeeDB
 * and bulletinDB. Each test runs in server mode on a fresh TestDatabase with a FakeCameraGallery
 * alive beside it. The helpers build minimal records. The tests cover the codes addDepartment
 * returns and looking up an employee's department name. They also check that clearing targeted
 * bulletins keeps stored ones and that target employees load only while the station has a
 * database.
 */
#include <QTest>

#include <functional>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "fakecameragallery.h"
#include "services/datainterfaces.h"
#include "storage/databaseopening.h"
#include "testdatabase.h"

namespace {

Department makeDepartment(const std::string &name)
{
    Department department;
    department.DeptName = name;
    department.Description = "desc";
    return department;
}

// tm_year counts from 1900, so 90 and 120 give the years 1990 and 2020.
Employee makeEmployee(const std::string &id)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = id;
    employee.LastName = "Last";
    employee.Birthday.tm_year = 90;
    employee.Birthday.tm_mday = 1;
    employee.StartedDay.tm_year = 120;
    employee.StartedDay.tm_mday = 1;
    return employee;
}

// Created and starting in 2024; tm_mon 11 moves EndDate to December of that year.
Bulletin makeBulletin(int target, const std::string &title)
{
    Bulletin bulletin;
    bulletin.Title = title;
    bulletin.Content = "content";
    bulletin.IsActive = 1;
    bulletin.Target = target;
    bulletin.CreatedDate.tm_year = 124;
    bulletin.CreatedDate.tm_mday = 1;
    bulletin.StartDate = bulletin.CreatedDate;
    bulletin.EndDate = bulletin.CreatedDate;
    bulletin.EndDate.tm_mon = 11;
    return bulletin;
}

std::vector<std::string> idsOf(const std::vector<Employee> &employees)
{
    std::vector<std::string> ids;
    for (const Employee &e : employees)
        ids.push_back(e.EmployeeID);
    return ids;
}

} // namespace

class LocalManagersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addDepartmentReturnsCode();
    void departmentOfEmployee();
    void clearTargetedBulletinsKeepsEverything();
    void bulletinTargetsLoadOnlyWithDatabase();

private:
    TestDatabase *m_db = nullptr;
    FakeCameraGallery *m_gallery = nullptr;
};

void LocalManagersTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_gallery = new FakeCameraGallery;
    // Mode is set again before every test because bulletinTargetsLoadOnlyWithDatabase switches to
    // client mode.
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
}

void LocalManagersTest::cleanup()
{
    // The gallery goes first, the reverse of the order init made them in.
    delete m_gallery;
    m_gallery = nullptr;
    delete m_db;
    m_db = nullptr;
}

void LocalManagersTest::addDepartmentReturnsCode()
{
    Department unnamed = makeDepartment("");
    // An empty name and a second Sales get different codes, and only the first Sales is stored.
    QCOMPARE(departmentDB->addDepartment(&unnamed), int(VKR_DEPARTMENT_NAME_INVALID));
    Department sales = makeDepartment("Sales");
    QCOMPARE(departmentDB->addDepartment(&sales), 0);
    Department again = makeDepartment("Sales");
    QCOMPARE(departmentDB->addDepartment(&again), int(VKR_DB_ADD_FAILED));

    std::vector<Department> all;
    departmentDB->getAllDepartments(&all);
    QCOMPARE(all.size(), size_t(1));
}

void LocalManagersTest::departmentOfEmployee()
{
    Department sales = makeDepartment("Sales");
    QCOMPARE(departmentDB->addDepartment(&sales), 0);
    Department stored;
    departmentDB->getDepartmentByName("Sales", &stored);
    // The ID comes from the database, so it is read back by name before the employee can point at
    // it.
    QVERIFY(stored.ID > 0);

    Employee employee = makeEmployee("E01");
    employee.DeptID = stored.ID;
    employeeDB->addEmployee(&employee);
    std::string name;
    departmentDB->getDepartmentOfEmployee("E01", &name);
    QCOMPARE(name, std::string("Sales"));
    // An unknown employee gives the name Other, not an empty string.
    departmentDB->getDepartmentOfEmployee("nobody", &name);
    QCOMPARE(name, std::string("Other"));
}

void LocalManagersTest::clearTargetedBulletinsKeepsEverything()
{
    Bulletin all = makeBulletin(AllTarget, "all");
    Bulletin dept = makeBulletin(DeptTarget, "dept");
    bulletinDB->addBulletin(&all);
    bulletinDB->addBulletin(&dept);
    // Neither bulletin is removed, though one targets everyone and the other a department.
    bulletinDB->clearTargetedBulletins();
    std::vector<Bulletin> stored;
    bulletinDB->getAllBulletins(&stored);
    QCOMPARE(stored.size(), size_t(2));
}

void LocalManagersTest::bulletinTargetsLoadOnlyWithDatabase()
{
    // The open database makes the client check below meaningful, since targets must stay unloaded
    // even with a database open.
    openDatabase(m_db->path());
    Employee ann = makeEmployee("Ann");
    Employee bob = makeEmployee("Bob");
    employeeDB->addEmployee(&ann);
    employeeDB->addEmployee(&bob);
    Bulletin bulletin = makeBulletin(EmpTarget, "chosen");
    bulletin.setTargetEmployees({ann, bob});
    bulletinDB->addBulletin(&bulletin);

    Bulletin stored;
    bulletinDB->getBulletin(bulletin.ID, &stored);
    std::vector<Employee> targets;
    stored.getTargetEmployees(&targets);
    QCOMPARE(idsOf(targets), (std::vector<std::string>{"Ann", "Bob"}));

    // A client station has no database of its own, even when this process
    // opened one before the switch.
    setMode(APP_MODE_CLIENT);
    Bulletin onStation;
    onStation.ID = bulletin.ID;
    onStation.Target = EmpTarget;
    std::vector<Employee> kept = {makeEmployee("keep")};
    // In client mode the call leaves the list as it was given, so the placeholder entry survives.
    onStation.getTargetEmployees(&kept);
    QCOMPARE(idsOf(kept), std::vector<std::string>{"keep"});
}

// Runs the slots without a GUI application; the .moc include below supplies the meta-object code
// for this file's Q_OBJECT class.
QTEST_GUILESS_MAIN(LocalManagersTest)
#include "tst_localmanagers.moc"
