/*
 * Checks the employee service in standalone mode against a test database and a FakeCameraGallery,
 * both created in init and destroyed in cleanup. Adding, updating and deleting an employee touch
 * both the stored row and templates and the gallery enrollee derived from AutoID. The tests pin
 * down which side wins when one of them fails. Copies of Employee pull stored templates through
 * the record loads object and merge them by eye side, and the last test counts those loads with a
 * CountingLoads object.
 */
#include <QTest>

#include <functional>

#include "camera/gallery.h"
#include "core/employee.h"
#include "core/recordloads.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "codeof.h"
#include "countingloads.h"
#include "fakecameragallery.h"
#include "iristemplates.h"
#include "rawsql.h"
#include "services/datainterfaces.h"
#include "services/servicerecordloads.h"
#include "testdatabase.h"

namespace {

// Reads the first data byte, which the tests compare against the fill byte passed to
// filledTemplate in order to tell templates apart.
unsigned char fillOf(const IrisTemplate &irisTemplate)
{
    return static_cast<unsigned char>(irisTemplate.data.data[0]);
}

Employee makeEmployee(const std::string &id, std::vector<IrisTemplate> templates = {})
{
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = "First";
    employee.LastName = "Last";
    employee.Birthday.tm_year = 90;
    employee.Birthday.tm_mday = 1;
    employee.StartedDay.tm_year = 120;
    employee.StartedDay.tm_mday = 1;
    employee.setTemplates(templates);
    return employee;
}

// An employee that cannot be found comes back default-constructed, so an empty EmployeeID is how
// these tests see that no row exists.
Employee storedEmployee(const std::string &id)
{
    Employee employee;
    employeeDB->getEmployee(id, &employee);
    return employee;
}

std::vector<IrisTemplate> storedTemplates(const std::string &id)
{
    std::vector<IrisTemplate> templates;
    employeeDB->getTemplates(id, &templates);
    return templates;
}

} // namespace

class EmployeeManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addNeedsPasswordWhenUsingOne();
    void addEnrollsEveryTemplate();
    void addRefusedByGalleryLeavesNothing();
    void updateWithTemplatesReenrolls();
    void updateWithoutTemplatesOnlyUnenrolls();
    void updateOfUnknownEmployeeSucceeds();
    void failedUpdateIsReported();
    void deleteReturnsGalleryResult_data();
    void deleteReturnsGalleryResult();
    void deleteFindsEnrolleeOfBareRecord();
    void emptyIdsRefusedFirst();
    void passwordChangeAndCheck();

    void copyMergesStoredTemplatesByEyeSide();
    void copyWithoutStoredTemplatesKeepsSource();
    void growingVectorDoesNotReload();

private:
    TestDatabase *m_db = nullptr;
    FakeCameraGallery *m_gallery = nullptr;
};

void EmployeeManagerTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_gallery = new FakeCameraGallery;
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void EmployeeManagerTest::cleanup()
{
    // The gallery is destroyed before the database. Both pointers are reset so that every test
    // starts from fresh objects.
    delete m_gallery;
    m_gallery = nullptr;
    delete m_db;
    m_db = nullptr;
}

void EmployeeManagerTest::addNeedsPasswordWhenUsingOne()
{
    Employee employee = makeEmployee("E01");
    employee.UsePassw = 1;
    // A refused add stores nothing: the count stays 0.
    QCOMPARE(codeOf([&] { employeeDB->addEmployee(&employee); }), unsigned(VKR_EMPLOYEE_PASSWORD_WRONG));
    int count = -1;
    employeeDB->countEmployees(&count);
    QCOMPARE(count, 0);
}

void EmployeeManagerTest::addEnrollsEveryTemplate()
{
    Employee employee = makeEmployee("E01", {filledTemplate(1, 0x11), filledTemplate(2, 0x22)});
    employeeDB->addEmployee(&employee);
    Employee stored = storedEmployee("E01");
    QCOMPARE(stored.EmployeeID, std::string("E01"));
    // The enrollee name is derived from the stored AutoID, and galleryEnrollees maps it back to
    // the employee ID.
    const std::string enrollee = enrolleeId(stored.getAutoID());
    QCOMPARE(m_gallery->enrollees[enrollee], 2);
    QCOMPARE(galleryEnrollees[enrollee], std::string("E01"));
    QCOMPARE(storedTemplates("E01").size(), size_t(2));
}

void EmployeeManagerTest::addRefusedByGalleryLeavesNothing()
{
    m_gallery->refuseEnrolment(2);
    Employee employee = makeEmployee("E01", {filledTemplate(1, 0x11), filledTemplate(2, 0x22)});
    // Unlike client mode, a refused enrolment is an error here. The employee row, its templates
    // and every gallery entry are all absent afterwards.
    QCOMPARE(codeOf([&] { employeeDB->addEmployee(&employee); }), unsigned(VKR_ENROLL_FAILED));
    QVERIFY(storedEmployee("E01").EmployeeID.empty());
    QVERIFY(storedTemplates("E01").empty());
    int enrolled = -1;
    employeeDB->countEnrolledEmployees(&enrolled);
    QCOMPARE(enrolled, 0);
    QVERIFY(m_gallery->enrollees.empty());
}

void EmployeeManagerTest::updateWithTemplatesReenrolls()
{
    Employee employee = makeEmployee("E01", {filledTemplate(1, 0x11), filledTemplate(2, 0x22)});
    employeeDB->addEmployee(&employee);
    Employee stored = storedEmployee("E01");
    const std::string enrollee = enrolleeId(stored.getAutoID());

    stored.FirstName = "Changed";
    stored.setTemplates({filledTemplate(2, 0x33)});
    const size_t enrolments = m_gallery->enrolments.size();
    // Mask 15 with one template: the old enrollee is removed and exactly one new enrolment is
    // made.
    employeeDB->updateEmployee(&stored, 15);
    QCOMPARE(m_gallery->removals.back(), enrollee);
    QCOMPARE(m_gallery->enrolments.size(), enrolments + 1);
    QCOMPARE(m_gallery->enrollees[enrollee], 1);
    QCOMPARE(storedEmployee("E01").FirstName, std::string("Changed"));

    // The left template was replaced; the right one stays stored.
    const std::vector<IrisTemplate> templates = storedTemplates("E01");
    // Stored templates are merged by eye side. Side 2 takes the new 0x33 fill and the side-1
    // template stays, so two remain.
    QCOMPARE(templates.size(), size_t(2));
    for (const IrisTemplate &t : templates) {
        if (t.EyeSide == 2)
            QCOMPARE(fillOf(t), static_cast<unsigned char>(0x33));
    }
}

void EmployeeManagerTest::updateWithoutTemplatesOnlyUnenrolls()
{
    Employee employee = makeEmployee("E01", {filledTemplate(1, 0x11)});
    employeeDB->addEmployee(&employee);
    Employee stored = storedEmployee("E01");
    stored.clearTemplates();
    const size_t enrolments = m_gallery->enrolments.size();
    employeeDB->updateEmployee(&stored, 15);
    // An update without templates only unenrols: the enrolment count is unchanged and no enrollee
    // remains.
    QCOMPARE(m_gallery->enrolments.size(), enrolments);
    QVERIFY(m_gallery->enrollees.empty());
}

void EmployeeManagerTest::updateOfUnknownEmployeeSucceeds()
{
    Employee nobody = makeEmployee("nobody");
    // Updating an ID that has no row is not an error, and it does not create the row.
    employeeDB->updateEmployee(&nobody, 1);
    QVERIFY(storedEmployee("nobody").EmployeeID.empty());
    QCOMPARE(codeOf([] { employeeDB->updateEmployee(nullptr, 1); }), unsigned(VKR_INVALID_PARAMETER));
}

void EmployeeManagerTest::failedUpdateIsReported()
{
    Employee employee = makeEmployee("E01", {filledTemplate(1, 0x11)});
    employeeDB->addEmployee(&employee);
    // The trigger aborts every update of Employees, so the next update fails inside the database.
    execSql("create trigger refuse_update before update on Employees "
            "begin select raise(abort, 'refused'); end");

    Employee stored = storedEmployee("E01");
    stored.FirstName = "Changed";
    const size_t removals = m_gallery->removals.size();
    // The database failure is reported as VKR_DB_FAILED, and the stored name keeps its old value.
    QCOMPARE(codeOf([&] { employeeDB->updateEmployee(&stored, 15); }), unsigned(VKR_DB_FAILED));
    QCOMPARE(storedEmployee("E01").FirstName, std::string("First"));
    // The gallery is left alone when the database refused the change.
    QCOMPARE(m_gallery->removals.size(), removals);
}

void EmployeeManagerTest::deleteReturnsGalleryResult_data()
{
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<int>("removalFailure");
    QTest::addColumn<int>("expected");
    QTest::newRow("enrolled") << true << 0 << 0;
    QTest::newRow("never enrolled") << false << 0 << 0;
    // failRemoval(1) makes the camera refuse the removal, and deleteEmployee returns that as
    // VKR_UNENROLL_FAILED instead of throwing.
    QTest::newRow("camera refuses") << true << 1 << int(VKR_UNENROLL_FAILED);
}

void EmployeeManagerTest::deleteReturnsGalleryResult()
{
    QFETCH(bool, enrolled);
    QFETCH(int, removalFailure);
    QFETCH(int, expected);
    Employee employee = makeEmployee("E01");
    if (enrolled)
        employee.setTemplates({filledTemplate(1, 0x11)});
    employeeDB->addEmployee(&employee);
    m_gallery->failRemoval(removalFailure);
    Employee stored = storedEmployee("E01");
    QCOMPARE(employeeDB->deleteEmployee(stored), expected);
    // The row goes whatever the camera says.
    QVERIFY(storedEmployee("E01").EmployeeID.empty());
    // The gallery is only expected to be empty when removal was allowed to succeed.
    if (removalFailure == 0)
        QVERIFY(m_gallery->enrollees.empty());
}

void EmployeeManagerTest::deleteFindsEnrolleeOfBareRecord()
{
    Employee other = makeEmployee("E00", {filledTemplate(1, 0x10)});
    employeeDB->addEmployee(&other);
    Employee employee = makeEmployee("E01", {filledTemplate(1, 0x11)});
    employeeDB->addEmployee(&employee);
    const std::string enrollee = enrolleeId(storedEmployee("E01").getAutoID());

    // The bare record carries no AutoID. Removing the right enrollee, while E00's survives, shows
    // that delete finds the enrollee from the stored employee.
    Employee bare;
    bare.EmployeeID = "E01";
    QCOMPARE(employeeDB->deleteEmployee(bare), 0);
    QVERIFY(!m_gallery->enrollees.count(enrollee));
    QCOMPARE(m_gallery->enrollees.size(), size_t(1));
}

void EmployeeManagerTest::emptyIdsRefusedFirst()
{
    Employee employee = makeEmployee("E01");
    employeeDB->addEmployee(&employee);
    // Either ID being empty is refused, and the stored record keeps its ID.
    QCOMPARE(codeOf([] { employeeDB->changeEmployeeId("E01", ""); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([] { employeeDB->changeEmployeeId("", "E02"); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(storedEmployee("E01").EmployeeID, std::string("E01"));
    Employee unnamed;
    QCOMPARE(codeOf([&] { employeeDB->deleteEmployee(unnamed); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([] { employeeDB->verifyPassword("", "x"); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    QCOMPARE(codeOf([] { employeeDB->checkEmployeeId(""); }), unsigned(VKR_EMPLOYEE_ID_INVALID));
    // An existing ID passes the check with 0.
    QCOMPARE(employeeDB->checkEmployeeId("E01"), 0);
}

void EmployeeManagerTest::passwordChangeAndCheck()
{
    Employee employee = makeEmployee("E01");
    employeeDB->addEmployee(&employee);
    std::string password;
    // An empty password is refused with the password code.
    QCOMPARE(codeOf([&] { employeeDB->changePassword(password, "E01"); }),
             unsigned(VKR_EMPLOYEE_PASSWORD_WRONG));
    password = "1234";
    employeeDB->changePassword(password, "E01");
    // changePassword writes the digest back into its argument, replacing the plain text with a
    // 64-character value.
    QCOMPARE(password.size(), size_t(64));
    employeeDB->verifyPassword("E01", "1234");
    QCOMPARE(codeOf([] { employeeDB->verifyPassword("E01", "4321"); }), unsigned(VKR_FAILED));
}

void EmployeeManagerTest::copyMergesStoredTemplatesByEyeSide()
{
    Employee employee = makeEmployee("E01", {filledTemplate(2, 0x21), filledTemplate(1, 0x11)});
    employeeDB->addEmployee(&employee);

    Employee source = makeEmployee("E01", {filledTemplate(2, 0x99)});
    // E01 has stored templates, so the copy merges them. The source's side-2 template stays first
    // with its 0x99 fill, and the stored side-1 template is appended after it.
    Employee copy(source);
    std::vector<IrisTemplate> templates;
    copy.getTemplates(&templates);
    QCOMPARE(templates.size(), size_t(2));
    QCOMPARE(templates[0].EyeSide, 2);
    QCOMPARE(fillOf(templates[0]), static_cast<unsigned char>(0x99));
    QCOMPARE(templates[1].EyeSide, 1);
    QCOMPARE(fillOf(templates[1]), static_cast<unsigned char>(0x11));

    Employee assigned;
    assigned = source;
    // Assignment merges the same way as the copy constructor.
    QCOMPARE(assigned.templateCount(), 2);
}

void EmployeeManagerTest::copyWithoutStoredTemplatesKeepsSource()
{
    // E05 has no stored row. Both templates are kept in order, even though they share eye side 1.
    Employee source = makeEmployee("E05", {filledTemplate(1, 0x01), filledTemplate(1, 0x02)});
    Employee copy(source);
    std::vector<IrisTemplate> templates;
    copy.getTemplates(&templates);
    QCOMPARE(templates.size(), size_t(2));
    QCOMPARE(fillOf(templates[0]), static_cast<unsigned char>(0x01));
    QCOMPARE(fillOf(templates[1]), static_cast<unsigned char>(0x02));
}

void EmployeeManagerTest::growingVectorDoesNotReload()
{
    // CountingLoads counts template loads while it is the installed record loads object.
    CountingLoads counting;
    setRecordLoads(&counting);
    const Employee source = makeEmployee("E01", {filledTemplate(1, 0x11)});
    std::vector<Employee> employees;
    for (int i = 0; i < 100; ++i)
        employees.push_back(source);
    // One load per copy made, none for the moves when the vector grows.
    QCOMPARE(counting.templateLoads, 100);
    // Puts the service loader back before counting goes out of scope, so that later code does not
    // use the destroyed local object.
    setRecordLoads(&ServiceRecordLoads::instance());
    QCOMPARE(employees.back().templateCount(), 1);
}

QTEST_GUILESS_MAIN(EmployeeManagerTest)
#include "tst_employeemanager.moc"
