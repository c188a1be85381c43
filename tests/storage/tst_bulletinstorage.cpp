/*
 * Tests the bulletin storage functions against a TestDatabase under several time zones. Notices
 * are written with local times, stored in UTC and read back in local time, and date lookups
 * compare whole local days. A target mask picks notices for everybody (1), for the employee's
 * department (2) or for chosen employees (4). Updates, inserts under a given ID and deletes are
 * checked together with their EmployeeBulletin target rows. Fixtures add employees with SQL
 * written in the test, and titles are sorted wherever the storage order is not under test.
 */
#include <QTest>

#include "codeof.h"
#include "core/bulletin.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "rawsql.h"
#include "scopedtimezone.h"
#include "storage/bulletinstorage.h"
#include "testdatabase.h"
#include "tmfields.h"

namespace {

// A notice as the editor stores it: first day 00:00:00 to last day 23:59:59.
Bulletin makeBulletin(const std::string &title, int target, int firstDay = 10, int lastDay = 12)
{
    Bulletin bulletin;
    bulletin.Title = title;
    bulletin.Content = "content of " + title;
    // 09:00 local, so at UTC+2 the stored column must read 07:00.
    bulletin.CreatedDate = makeTm(2024, 5, 1, 9, 0, 0);
    bulletin.IsActive = 1;
    bulletin.Target = target;
    bulletin.StartDate = makeTm(2024, 5, firstDay, 0, 0, 0);
    bulletin.EndDate = makeTm(2024, 5, lastDay, 23, 59, 59);
    return bulletin;
}

Employee targetEmployee(const std::string &id)
{
    Employee employee;
    employee.EmployeeID = id;
    return employee;
}

// The id and department are written straight into the SQL text; a noon birthday lets the date read
// back as 1990-01-01.
void addEmployee(const std::string &id, int deptId)
{
    execSql("insert into Employees(EmployeeID, FirstName, LastName, DeptID, Birthday) values('" + id + "', 'F', 'L', "
            + std::to_string(deptId) + ", '1990-01-01 12:00:00')");
}

QStringList titles(const std::vector<Bulletin> &bulletins)
{
    QStringList list;
    for (const Bulletin &bulletin : bulletins)
        list << QString::fromStdString(bulletin.Title);
    return list;
}

// Sorted, since the order in which target employees come back is not checked.
QStringList employeeIds(const std::vector<Employee> &employees)
{
    QStringList list;
    for (const Employee &employee : employees)
        list << QString::fromStdString(employee.EmployeeID);
    list.sort();
    return list;
}

} // namespace

class BulletinStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storedInUtcReadLocal();
    void dayEdges_data();
    void dayEdges();
    void targetMask_data();
    void targetMask();
    void activeBulletinsForEmployee();
    void inactiveNoticesAreListedOnly();
    void activeAtTime_data();
    void activeAtTime();
    void identicalNoticesGetTheirOwnIds();
    void insertUnderGivenId();
    void updateReplacesNoticeAndTargets();
    void failedUpdateKeepsOldNotice();
    void deleteTakesTargets();
    void newestCreatedFirst();
    void missingArguments();

private:
    void addTargetingFixture();

    TestDatabase *m_db = nullptr;
};

void BulletinStorageTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
}

void BulletinStorageTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void BulletinStorageTest::storedInUtcReadLocal()
{
    ScopedTimeZone zone("Africa/Johannesburg"); // UTC+2 all year
    Bulletin bulletin = makeBulletin("May", AllTarget);
    insertNewBulletin(&bulletin);
    QVERIFY(bulletin.ID > 0);
    QCOMPARE(tmText(bulletin.StartDate), QStringLiteral("2024-05-10 00:00:00")); // caller keeps local times

    // The raw columns hold UTC: at UTC+2, the local 2024-05-10 00:00:00 becomes 2024-05-09
    // 22:00:00, 23:59:59 becomes 21:59:59, and creation at 09:00 becomes 07:00.
    const std::string where = " from Bulletins where ID = " + std::to_string(bulletin.ID);
    QCOMPARE(textOf("select StartDate" + where), std::string("2024-05-09 22:00:00"));
    QCOMPARE(textOf("select EndDate" + where), std::string("2024-05-12 21:59:59"));
    QCOMPARE(textOf("select CreatedDate" + where), std::string("2024-05-01 07:00:00"));

    Bulletin read;
    selectBulletinById(bulletin.ID, read);
    QCOMPARE(read.Title, std::string("May"));
    QCOMPARE(tmText(read.StartDate), QStringLiteral("2024-05-10 00:00:00"));
    QCOMPARE(tmText(read.EndDate), QStringLiteral("2024-05-12 23:59:59"));
    QCOMPARE(tmText(read.CreatedDate), QStringLiteral("2024-05-01 09:00:00"));

    Bulletin untouched = makeBulletin("kept", AllTarget);
    // An ID that no row has leaves the output as it was, title included.
    selectBulletinById(bulletin.ID + 100, untouched);
    QCOMPARE(untouched.Title, std::string("kept"));
}

void BulletinStorageTest::dayEdges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("selected");
    // Zones at +2, +7 and −5, and London at +1 in May, so the stored UTC range moves across day
    // boundaries in both directions.
    for (const char *zone : {"Africa/Johannesburg", "Asia/Bangkok", "America/Bogota", "Europe/London"}) {
        QTest::addRow("%s, day before", zone) << QByteArray(zone) << 9 << false;
        QTest::addRow("%s, first day", zone) << QByteArray(zone) << 10 << true;
        QTest::addRow("%s, middle day", zone) << QByteArray(zone) << 11 << true;
        QTest::addRow("%s, last day", zone) << QByteArray(zone) << 12 << true;
        QTest::addRow("%s, day after", zone) << QByteArray(zone) << 13 << false;
    }
}

void BulletinStorageTest::dayEdges()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, day);
    QFETCH(bool, selected);
    ScopedTimeZone scoped(zone.constData());

    Bulletin bulletin = makeBulletin("10 to 12 May", AllTarget);
    insertNewBulletin(&bulletin);

    // Whatever the time of day asked with, the local day counts.
    for (const tm &at : {makeTm(2024, 5, day, 0, 0, 0), makeTm(2024, 5, day, 23, 59, 59)}) {
        std::vector<Bulletin> found;
        // Without an employee ID, only notices for everybody can match.
        selectBulletinsForEmployeeOnDate("", BulletinsForEverybody, at, found);
        QCOMPARE(found.size(), size_t(selected ? 1 : 0));
        if (selected)
            QCOMPARE(tmText(found[0].StartDate), QStringLiteral("2024-05-10 00:00:00"));
    }
}

void BulletinStorageTest::addTargetingFixture()
{
    // E1 is in department 3 and E2 in department 4; four notices cover 10 to 12 May, one for
    // everybody, one for each department and one for E1 alone.
    addEmployee("E1", 3);
    addEmployee("E2", 4);
    Bulletin all = makeBulletin("everybody", AllTarget);
    insertNewBulletin(&all);
    Bulletin department = makeBulletin("department 3", DeptTarget);
    department.DeptID = 3;
    insertNewBulletin(&department);
    Bulletin chosen = makeBulletin("chosen E1", EmpTarget);
    chosen.setTargetEmployees({targetEmployee("E1")});
    insertNewBulletin(&chosen);
    Bulletin notice = makeBulletin("department 4", DeptTarget);
    notice.DeptID = 4;
    insertNewBulletin(&notice);
}

void BulletinStorageTest::targetMask_data()
{
    QTest::addColumn<QString>("employeeId");
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<QStringList>("expected");
    // Mask 0 finds nothing; with no employee ID even mask 7 finds only the notice for everybody;
    // mask 6 (department and chosen) finds only department 4's notice for E2.
    QTest::newRow("mask 0") << "E1" << 0u << QStringList();
    QTest::newRow("everybody") << "E1" << 1u << QStringList{"everybody"};
    QTest::newRow("everybody, no employee") << "" << 7u << QStringList{"everybody"};
    QTest::newRow("department") << "E1" << 2u << QStringList{"department 3"};
    QTest::newRow("other department") << "E2" << 2u << QStringList{"department 4"};
    QTest::newRow("chosen") << "E1" << 4u << QStringList{"chosen E1"};
    QTest::newRow("not chosen") << "E2" << 4u << QStringList();
    QTest::newRow("all kinds") << "E1" << 7u << QStringList{"chosen E1", "department 3", "everybody"};
    QTest::newRow("server reply") << "E2" << 6u << QStringList{"department 4"};
}

void BulletinStorageTest::targetMask()
{
    QFETCH(QString, employeeId);
    QFETCH(unsigned, mask);
    QFETCH(QStringList, expected);
    ScopedTimeZone zone("Asia/Bangkok");
    addTargetingFixture();

    std::vector<Bulletin> found;
    // 11 May 08:00 lies inside the days of every fixture notice.
    selectBulletinsForEmployeeOnDate(employeeId.toStdString(), mask, makeTm(2024, 5, 11, 8, 0, 0), found);
    QStringList names = titles(found);
    names.sort();
    QCOMPARE(names, expected);
}

void BulletinStorageTest::activeBulletinsForEmployee()
{
    ScopedTimeZone zone("America/Bogota");
    addTargetingFixture();
    // No date condition here: an expired notice still counts.
    Bulletin old = makeBulletin("expired", AllTarget, 1, 2);
    insertNewBulletin(&old);

    std::vector<Bulletin> found;
    selectActiveBulletinsForEmployee("E1", found);
    QStringList names = titles(found);
    names.sort();
    QCOMPARE(names, (QStringList{"chosen E1", "department 3", "everybody", "expired"}));
    // Created dates come back in local time, 09:00 in Bogota as well.
    for (const Bulletin &bulletin : found)
        QCOMPARE(tmText(bulletin.CreatedDate), QStringLiteral("2024-05-01 09:00:00"));

    // Moving the employee to another department changes what it sees.
    execSql("update Employees set DeptID = 4 where EmployeeID = 'E1'");
    found.clear();
    selectActiveBulletinsForEmployee("E1", found);
    names = titles(found);
    names.sort();
    QCOMPARE(names, (QStringList{"chosen E1", "department 4", "everybody", "expired"}));
}

void BulletinStorageTest::inactiveNoticesAreListedOnly()
{
    addEmployee("E1", 3);
    Bulletin active = makeBulletin("active", AllTarget);
    insertNewBulletin(&active);
    Bulletin hidden = makeBulletin("hidden", AllTarget);
    // Inactive notices are skipped by both employee lookups but listed by selectBulletins and
    // selectBulletinsByTarget; IsImportant does not make them visible.
    hidden.IsActive = 0;
    hidden.IsImportant = 1;
    insertNewBulletin(&hidden);

    std::vector<Bulletin> found;
    selectActiveBulletinsForEmployee("E1", found);
    QCOMPARE(titles(found), QStringList{"active"});
    found.clear();
    selectBulletinsForEmployeeOnDate("E1", 7, makeTm(2024, 5, 11), found);
    QCOMPARE(titles(found), QStringList{"active"});

    std::vector<Bulletin> all;
    selectBulletins(all);
    QCOMPARE(all.size(), size_t(2));
    std::vector<Bulletin> byTarget;
    selectBulletinsByTarget(AllTarget, byTarget);
    QCOMPARE(titles(byTarget), (QStringList{"active", "hidden"})); // active ones first
    byTarget.clear();
    selectBulletinsByTarget(EmpTarget, byTarget);
    QVERIFY(byTarget.empty());
}

void BulletinStorageTest::activeAtTime_data()
{
    QTest::addColumn<int>("isActive");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<bool>("found");
    QTest::newRow("inside") << 1 << 11 << 12 << true;
    QTest::newRow("first second") << 1 << 10 << 0 << true;
    QTest::newRow("before") << 1 << 9 << 23 << false;
    QTest::newRow("after") << 1 << 13 << 0 << false;
    // Only IsActive equal to 1 counts; 2 is not taken as active.
    QTest::newRow("IsActive must be 1") << 2 << 11 << 12 << false;
}

void BulletinStorageTest::activeAtTime()
{
    QFETCH(int, isActive);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(bool, found);
    ScopedTimeZone zone("Europe/London");

    Bulletin bulletin = makeBulletin("timed", AllTarget);
    bulletin.IsActive = isActive;
    insertNewBulletin(&bulletin);

    Bulletin read;
    selectActiveBulletinAt(bulletin.ID, makeTm(2024, 5, day, hour, 0, 0), read);
    // When nothing matches, read keeps the 0 ID of a default Bulletin.
    QCOMPARE(read.ID, found ? bulletin.ID : 0);
}

void BulletinStorageTest::identicalNoticesGetTheirOwnIds()
{
    addEmployee("E1", 0);
    addEmployee("E2", 0);
    Bulletin first = makeBulletin("same", EmpTarget);
    first.setTargetEmployees({targetEmployee("E1")});
    insertNewBulletin(&first);
    Bulletin second = makeBulletin("same", EmpTarget);
    second.setTargetEmployees({targetEmployee("E2")});
    insertNewBulletin(&second);

    QVERIFY(first.ID > 0);
    QVERIFY(second.ID > 0);
    // Identical content still gets two rows, and each keeps its own target employee.
    QVERIFY(first.ID != second.ID);

    std::vector<Employee> targets;
    selectBulletinEmployees(first, &targets);
    QCOMPARE(employeeIds(targets), QStringList{"E1"});
    targets.clear();
    selectBulletinEmployees(second, &targets);
    QCOMPARE(employeeIds(targets), QStringList{"E2"});
    QCOMPARE(tmText(targets[0].Birthday).left(10), QStringLiteral("1990-01-01"));
}

void BulletinStorageTest::insertUnderGivenId()
{
    Bulletin bulletin = makeBulletin("given", AllTarget);
    bulletin.ID = 77;
    // With false the caller's ID 77 is kept; insertNewBulletin below replaces the 77 it carries
    // with a new ID.
    insertBulletin(&bulletin, false);
    QCOMPARE(bulletin.ID, 77);
    QCOMPARE(textOf("select Title from Bulletins where ID = 77"), std::string("given"));

    // A new notice ignores the ID it carries.
    Bulletin fresh = makeBulletin("fresh", AllTarget);
    fresh.ID = 77;
    insertNewBulletin(&fresh);
    QVERIFY(fresh.ID != 77);
    QCOMPARE(intOf("select count(*) from Bulletins"), 2);
}

void BulletinStorageTest::updateReplacesNoticeAndTargets()
{
    addEmployee("E1", 0);
    addEmployee("E2", 0);
    Bulletin bulletin = makeBulletin("before", EmpTarget);
    bulletin.setTargetEmployees({targetEmployee("E1")});
    insertNewBulletin(&bulletin);
    const int id = bulletin.ID;

    bulletin.Title = "after";
    bulletin.setTargetEmployees({targetEmployee("E2")});
    // The ID is kept and the target list replaced: E1's row goes and E2's comes.
    updateBulletin(bulletin);

    QCOMPARE(bulletin.ID, id);
    Bulletin read;
    selectBulletinById(id, read);
    QCOMPARE(read.Title, std::string("after"));
    std::vector<Employee> targets;
    selectBulletinEmployees(read, &targets);
    QCOMPARE(employeeIds(targets), QStringList{"E2"});

    // An ID that no row has is stored under that ID.
    Bulletin other = makeBulletin("other", AllTarget);
    other.ID = 500;
    updateBulletin(other);
    QCOMPARE(textOf("select Title from Bulletins where ID = 500"), std::string("other"));
}

void BulletinStorageTest::failedUpdateKeepsOldNotice()
{
    addEmployee("E1", 0);
    Bulletin bulletin = makeBulletin("before", EmpTarget);
    bulletin.setTargetEmployees({targetEmployee("E1")});
    insertNewBulletin(&bulletin);

    // The re-insert's target rows fail on an unknown employee, after the old
    // notice was deleted.
    Bulletin changed = bulletin;
    changed.Title = "after";
    changed.setTargetEmployees({targetEmployee("E1"), targetEmployee("NOBODY")});
    // The update fails with VKR_DB_FAILED; the old title and target are still there afterwards, so
    // the delete and the failed re-insert are undone together.
    QCOMPARE(codeOf([&] { updateBulletin(changed); }), unsigned(VKR_DB_FAILED));

    Bulletin read;
    selectBulletinById(bulletin.ID, read);
    QCOMPARE(read.Title, std::string("before"));
    std::vector<Employee> targets;
    selectBulletinEmployees(read, &targets);
    QCOMPARE(employeeIds(targets), QStringList{"E1"});
    QCOMPARE(intOf("select count(*) from Bulletins"), 1);

    // The lock was given back.
    deleteBulletin(bulletin.ID);
    QCOMPARE(intOf("select count(*) from Bulletins"), 0);
}

void BulletinStorageTest::deleteTakesTargets()
{
    addEmployee("E1", 0);
    Bulletin bulletin = makeBulletin("gone", EmpTarget);
    bulletin.setTargetEmployees({targetEmployee("E1")});
    insertNewBulletin(&bulletin);
    QCOMPARE(intOf("select count(*) from EmployeeBulletin"), 1);

    deleteBulletin(bulletin.ID);
    QCOMPARE(intOf("select count(*) from Bulletins"), 0);
    QCOMPARE(intOf("select count(*) from EmployeeBulletin"), 0);
    deleteBulletin(12345); // nothing to delete is no failure
}

void BulletinStorageTest::newestCreatedFirst()
{
    ScopedTimeZone zone("Asia/Bangkok");
    Bulletin older = makeBulletin("older", AllTarget);
    older.CreatedDate = makeTm(2024, 4, 30, 23, 0, 0);
    older.IsImportant = 1;
    insertNewBulletin(&older);
    Bulletin tieLow = makeBulletin("tie, lower ID", AllTarget);
    insertNewBulletin(&tieLow);
    Bulletin tieHigh = makeBulletin("tie, higher ID", AllTarget);
    insertNewBulletin(&tieHigh);

    // Newest CreatedDate first, and the higher ID first when dates tie; older is 30 April 23:00,
    // and its IsImportant does not move it up.
    const QStringList expected{"tie, higher ID", "tie, lower ID", "older"};
    std::vector<Bulletin> all;
    selectBulletins(all);
    QCOMPARE(titles(all), expected);
    std::vector<Bulletin> onDay;
    selectBulletinsForEmployeeOnDate("", BulletinsForEverybody, makeTm(2024, 5, 11), onDay);
    QCOMPARE(titles(onDay), expected);

    // isBulletinNewer is strict: with equal created dates the higher ID is newer, and no notice is
    // newer than itself.
    QVERIFY(isBulletinNewer(tieHigh, tieLow));
    QVERIFY(!isBulletinNewer(tieLow, tieHigh));
    QVERIFY(!isBulletinNewer(tieLow, tieLow));
}

void BulletinStorageTest::missingArguments()
{
    // Each null output pointer fails with VKR_INVALID_PARAMETER.
    QCOMPARE(codeOf([] { insertBulletin(nullptr, true); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { insertNewBulletin(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectBulletinEmployees(Bulletin(), nullptr); }), unsigned(VKR_INVALID_PARAMETER));
}

QTEST_GUILESS_MAIN(BulletinStorageTest)
#include "tst_bulletinstorage.moc"
