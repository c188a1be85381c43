/*
 * Tests the gallery layer that maps employee records to camera enrollees named from their AutoIDs.
 * addEmployeeToGallery enrols each of an employee's templates and records the enrollee-to-employee
 * pair in the global galleryEnrollees. When the employee holds no templates or no AutoID, the
 * gallery fetches them through the RecordLoads object installed with setRecordLoads. Tests that
 * construct a FakeCameraGallery read back its recorded enrolments and removals, while tests
 * without one reach the kit and expect its failures. galleryEnrollees and the installed
 * RecordLoads are process-wide, so init and cleanup reset them around every test.
 */
#include <QTest>

#include <stdexcept>

#include "camera/gallery.h"
#include "camera/kit/kesasdk.h"
#include "core/employee.h"
#include "core/recordloads.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "fakecameragallery.h"
#include "iristemplates.h"

namespace {

// Templates alternate eye sides 1, 2, 1, … and each gets a distinct fill byte i+1; for two
// templates this gives (side 1, byte 1) and (side 2, byte 2).
Employee makeEmployee(const std::string &id, int autoId, int templates)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.AutoID = autoId;
    std::vector<IrisTemplate> list;
    for (int i = 0; i < templates; ++i)
        list.push_back(filledTemplate(i % 2 + 1, static_cast<unsigned char>(i + 1)));
    employee.setTemplates(list);
    return employee;
}

// Serves stored templates and AutoIDs the way the data services would.
class StoredRecords : public RecordLoads
{
public:
    // Leaves the output untouched for an unknown employee, so the caller's empty list stays empty.
    void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) override
    {
        auto found = templates.find(employeeId);
        if (found != templates.end())
            *out = found->second;
    }
    void getAvatar(const std::string &, AvatarData *) override {}
    // Counts every lookup, found or not, and leaves autoId unchanged when the employee is unknown.
    void getAutoId(const std::string &employeeId, int *autoId) override
    {
        ++autoIdLookups;
        auto found = autoIds.find(employeeId);
        if (found != autoIds.end())
            *autoId = found->second;
    }
    // The remaining overrides do nothing; no test here needs them.
    void getLastEventType(const std::string &, int *) override {}
    void getBulletinEmployees(int, std::vector<Employee> *) override {}

    std::map<std::string, std::vector<IrisTemplate>> templates;
    std::map<std::string, int> autoIds;
    // Lets a test prove the AutoID was looked up exactly once.
    int autoIdLookups = 0;
};

} // namespace

class GalleryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startValues();
    void enrolleeNames_data();
    void enrolleeNames();
    void addEnrollsEveryTemplate();
    void addLoadsStoredTemplatesWhenNoneHeld();
    void addLooksUpMissingAutoId();
    void refusedEnrolment_data();
    void refusedEnrolment();
    void noCameraOpen();
    void removeResults_data();
    void removeResults();
    void renameRewritesEmployeeIds();
    void outdatedFlag();
    void kitRefusesForeignHandles();

private:
    StoredRecords m_stored;
};

void GalleryTest::init()
{
    // galleryEnrollees is global, so it is cleared before each test and no earlier mapping leaks
    // in.
    galleryEnrollees.clear();
    setRecordLoads(&m_stored);
}

void GalleryTest::cleanup()
{
    // The records are uninstalled before being emptied, so no later code reads this member after
    // the test.
    setRecordLoads(nullptr);
    m_stored.templates.clear();
    m_stored.autoIds.clear();
    m_stored.autoIdLookups = 0;
}

void GalleryTest::startValues()
{
    QVERIFY(enrollingEmployeeId.empty());
    QVERIFY(enrollingIsNew);
    QVERIFY(cameraColorTable.isEmpty());
    QVERIFY(getCameraHandle() == nullptr);
}

void GalleryTest::enrolleeNames_data()
{
    QTest::addColumn<int>("autoId");
    QTest::addColumn<QString>("name");
    QTest::newRow("one digit") << 7 << "enrollee007";
    QTest::newRow("three digits") << 123 << "enrollee123";
    QTest::newRow("more digits") << 12345 << "enrollee12345";
    // Shorter IDs are padded with zeros to three characters and longer ones are left as they are,
    // e.g. 7 gives enrollee007; the -1 row pins the exact text for an unknown ID.
    QTest::newRow("unknown") << -1 << "enrollee0-1";
}

void GalleryTest::enrolleeNames()
{
    QFETCH(int, autoId);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(enrolleeId(autoId)), name);
}

void GalleryTest::addEnrollsEveryTemplate()
{
    FakeCameraGallery camera;
    Employee employee = makeEmployee("E01", 4, 2);

    addEmployeeToGallery(employee);

    // Two templates give two enrolments under one enrollee name, in template order, so the sides
    // come out as 1 then 2.
    QCOMPARE(camera.enrolments.size(), size_t(2));
    QCOMPARE(camera.enrolments[0].enrollee, std::string("enrollee004"));
    QCOMPARE(camera.enrolments[0].eyeSide, 1);
    QCOMPARE(camera.enrolments[1].eyeSide, 2);
    QCOMPARE(camera.enrollees["enrollee004"], 2);
    QCOMPARE(galleryEnrollees.at("enrollee004"), std::string("E01"));
}

void GalleryTest::addLoadsStoredTemplatesWhenNoneHeld()
{
    FakeCameraGallery camera;
    // The employee holds no templates, so the gallery must load these; the 32 checked below is the
    // length given here.
    m_stored.templates["E02"] = {filledTemplate(2, 9, 32)};
    Employee employee = makeEmployee("E02", 5, 0);

    addEmployeeToGallery(employee);

    QCOMPARE(camera.enrolments.size(), size_t(1));
    QCOMPARE(camera.enrolments[0].length, 32);
    QCOMPARE(galleryEnrollees.at("enrollee005"), std::string("E02"));
}

void GalleryTest::addLooksUpMissingAutoId()
{
    FakeCameraGallery camera;
    m_stored.autoIds["E03"] = 31;
    // An AutoID of 0 makes the gallery look it up, and the found value is written back into the
    // employee.
    Employee employee = makeEmployee("E03", 0, 1);

    addEmployeeToGallery(employee);

    QCOMPARE(m_stored.autoIdLookups, 1);
    QCOMPARE(employee.AutoID, 31);
    QCOMPARE(camera.enrolments.at(0).enrollee, std::string("enrollee031"));
}

void GalleryTest::refusedEnrolment_data()
{
    QTest::addColumn<int>("refused");
    QTest::newRow("first of three") << 1;
    QTest::newRow("second of three") << 2;
    QTest::newRow("last of three") << 3;
}

void GalleryTest::refusedEnrolment()
{
    QFETCH(int, refused);
    FakeCameraGallery camera;
    // The n-th enrolment is refused; the refused attempt is itself recorded, so exactly n
    // enrolments appear.
    camera.refuseEnrolment(refused);
    Employee employee = makeEmployee("E04", 12, 3);

    try {
        addEmployeeToGallery(employee);
        QFAIL("a refused enrolment must throw");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_ENROLL_FAILED));
    }
    // Stops at the refusal and takes the enrollee out again.
    QCOMPARE(int(camera.enrolments.size()), refused);
    // A single removal of the enrollee rolls back the earlier successful enrolments, leaving no
    // trace in the camera or the global map.
    QCOMPARE(camera.removals, std::vector<std::string>{"enrollee012"});
    QVERIFY(camera.enrollees.empty());
    QVERIFY(galleryEnrollees.empty());
}

void GalleryTest::noCameraOpen()
{
    Employee withTemplates = makeEmployee("E05", 6, 1);
    try {
        // With no camera, an employee with templates cannot be enrolled and nothing is recorded.
        addEmployeeToGallery(withTemplates);
        QFAIL("enrolling without a camera must throw");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), unsigned(VKR_ENROLL_FAILED));
    }
    QVERIFY(galleryEnrollees.empty());

    // Nothing to enrol needs no camera.
    Employee withoutTemplates = makeEmployee("E06", 7, 0);
    addEmployeeToGallery(withoutTemplates);
    QCOMPARE(galleryEnrollees.at("enrollee007"), std::string("E06"));

    // Removal without a camera reports a failure code instead of throwing.
    QCOMPARE(removeEmployeeFromGallery(withTemplates), int(VKR_UNENROLL_FAILED));
}

void GalleryTest::removeResults_data()
{
    QTest::addColumn<bool>("enrolled");
    QTest::addColumn<int>("kitFailure");
    QTest::addColumn<int>("result");
    QTest::newRow("removed") << true << int(KESA_OK) << int(VKR_OK);
    QTest::newRow("never enrolled") << false << int(KESA_OK) << int(VKR_OK);
    // Any non-OK kit code from the removal must map to the unenrol failure.
    QTest::newRow("kit failure") << true << 5 << int(VKR_UNENROLL_FAILED);
}

void GalleryTest::removeResults()
{
    QFETCH(bool, enrolled);
    QFETCH(int, kitFailure);
    QFETCH(int, result);
    FakeCameraGallery camera;
    Employee employee = makeEmployee("E07", 8, 1);
    if (enrolled)
        addEmployeeToGallery(employee);
    camera.failRemoval(kitFailure);

    QCOMPARE(removeEmployeeFromGallery(employee), result);
    // The removal is sent even for an enrollee never added, and that still counts as success.
    QCOMPARE(camera.removals.back(), std::string("enrollee008"));
    // The record of the enrollee stays; only the camera forgets it.
    QCOMPARE(galleryEnrollees.count("enrollee008"), size_t(enrolled ? 1 : 0));
}

void GalleryTest::renameRewritesEmployeeIds()
{
    // Every enrollee mapped to A is rewritten, while the one mapped to B is left alone.
    galleryEnrollees = {{"enrollee001", "A"}, {"enrollee002", "B"}, {"enrollee003", "A"}};
    renameGalleryEmployee("A", "Z");
    const std::map<std::string, std::string> expected{
        {"enrollee001", "Z"}, {"enrollee002", "B"}, {"enrollee003", "Z"}};
    QCOMPARE(galleryEnrollees, expected);
}

void GalleryTest::outdatedFlag()
{
    setGalleryOutdated(true);
    QVERIFY(!isGalleryInSync());
    setGalleryOutdated(false);
    QVERIFY(isGalleryInSync());
}

void GalleryTest::kitRefusesForeignHandles()
{
    // Without an installed gallery the calls go to the kit on the open
    // camera; with none open, and for handles the kit never gave out, it
    // refuses them before anything is sent.
    int other = 0;
    QCOMPARE(Kesa_RemoveEnrollee(nullptr, "enrollee001"), int(KESA_INVALID_HANDLE));
    QCOMPARE(Kesa_RemoveEnrollee(reinterpret_cast<KesaHandle>(~uintptr_t(0)), nullptr), int(KESA_INVALID_HANDLE));
    QCOMPARE(Kesa_RemoveEnrollee(&other, nullptr), int(KESA_INVALID_HANDLE));
    // The gallery accessor passes a null name through to the kit and gets the same invalid-handle
    // refusal.
    QCOMPARE(cameraGallery().removeEnrollee(nullptr), int(KESA_INVALID_HANDLE));

    Employee employee = makeEmployee("E9", 9, 1);
    // With no camera open, adding an employee with a template throws, and removing it returns the
    // failure code.
    QVERIFY_THROWS_EXCEPTION(RetExcept, addEmployeeToGallery(employee));
    QCOMPARE(removeEmployeeFromGallery(employee), int(VKR_UNENROLL_FAILED));
}

QTEST_GUILESS_MAIN(GalleryTest)
#include "tst_gallery.moc"
