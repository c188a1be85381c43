/*
 * Tests the employee storage functions against a real database: insert and read with time zones,
 * password digests, iris templates and photos, update by mask, delete, ID change, and each
 * employee's check-in state. init gives each test a new TestDatabase and cleanup deletes it, so no
 * rows carry over from one test to the next. The record loader is cleared around every test, and
 * only the tests that list employees install one: StorageLoads, which reads back through the same
 * storage functions. Raw SQL helpers check what actually sits in the tables, apart from the
 * storage's own readers. Triggers that abort a statement show that a failed write leaves every
 * table as it was and frees the lock for the next writer.
 */
#include <QTest>

#include <QCryptographicHash>

#include <stdexcept>

#include "camera/gallery.h"
#include "codeof.h"
#include "core/attendanceevent.h"
#include "core/avatardata.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/iristemplate.h"
#include "core/recordloads.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "core/retexcept.h"
#include "iristemplates.h"
#include "rawsql.h"
#include "scopedtimezone.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"
#include "testdatabase.h"
#include "tmfields.h"

namespace {

// Lowercase hex SHA-256 of the text's bytes, the form the Password column is compared against; no
// salt goes in, so equal passwords give equal digests.
std::string sha256(const std::string &text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Copies exactly data.length bytes from the template's buffer into a string, so comparisons show
// the contents; a template with no bytes gives an empty string.
std::string bytesOf(const IrisTemplate &irisTemplate)
{
    return std::string(reinterpret_cast<const char *>(irisTemplate.data.data), irisTemplate.data.length);
}

// Fixed personal data. The birthday, 1990-05-01 03:00 local time, is the value the time-zone rows
// trace into UTC. deptId defaults to 0, the value selectEmployees(0) lists as having no
// department.
Employee makeEmployee(const std::string &id, int deptId = 0)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = "Ana";
    employee.LastName = "Lima";
    employee.Birthday = makeTm(1990, 5, 1, 3, 0, 0);
    employee.StartedDay = makeTm(2020, 1, 1, 0, 0, 0);
    employee.Email = "ana@example.org";
    employee.DeptID = deptId;
    return employee;
}

// Wraps a text in single quotes for an SQL literal. Here it only takes IDs, datetime modifiers
// such as "-2 hours", and a datetime that SQLite itself produced.
std::string q(const std::string &text)
{
    return "'" + text + "'";
}

// Loads what a record lacks straight from storage, the way the local data
// services do.
class StorageLoads : public RecordLoads
{
public:
    // Replaces the out vector's contents with the employee's stored templates, as
    // selectTemplatesOfEmployee does for any caller.
    void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) override
    {
        selectTemplatesOfEmployee(employeeId, *out);
    }
    void getAvatar(const std::string &employeeId, AvatarData *out) override { selectAvatar(employeeId, out); }
    void getAutoId(const std::string &employeeId, int *autoId) override { selectEmployeeAutoId(employeeId, *autoId); }
    void getLastEventType(const std::string &employeeId, int *eventType) override
    {
        selectEmployeeState(employeeId, *eventType);
    }
    // Bulletin lists are left empty; none of these tests reads them through a record.
    void getBulletinEmployees(int, std::vector<Employee> *) override {}
};

// Writes an event row straight into Events, with its time taken from SQLite's current UTC time
// moved by the offset, so the state readers see only rows that are already stored. For example,
// "-1 hours" gives an event one hour before the insert.
void addEvent(const std::string &employeeId, int eventType, const std::string &offsetFromNow)
{
    execSql("insert into Events(EventTime, EventType, EmployeeID, IsEdited, IsActive) values(datetime('now', "
            + q(offsetFromNow) + "), " + std::to_string(eventType) + ", " + q(employeeId) + ", 0, 1)");
}

} // namespace

// One fresh database per test; the functions under test reach it through the storage's own
// connection pool.
class EmployeeStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void insertStoresUtcAndReadsLocal_data();
    void insertStoresUtcAndReadsLocal();
    void storedPasswordIsDigest_data();
    void storedPasswordIsDigest();
    void passwordCheck_data();
    void passwordCheck();
    void passwordChangeStoresDigest();
    void templatesAndPhoto();
    void photoInAvatarsOfAnotherColumnOrder();
    void oversizedPhotoIsRefused();
    void missingOutArguments();
    void updateByMask_data();
    void updateByMask();
    void failedUpdateChangesNothing();
    void deleteTakesDependentRows();
    void listByDepartmentWithTemplates();
    void idChangeCarriesEverything();
    void idChangeToTakenIdChangesNothing();
    void idChangeFailingOnEventsChangesNothing();
    void listGivesSessionBackBeforeEvents();
    void stateOfOneEmployee_data();
    void stateOfOneEmployee();
    void statesOfAllEmployees();
    void statesCoverMoreThanOneBatch();
    void emptyPhotoAtUpdateStoresEmptyBlob();
    void templateWithoutBytesAtUpdate();
    void readsOfUnknownEmployees();

private:
    // Owned by the fixture: created in init and deleted in cleanup.
    TestDatabase *m_db = nullptr;
    // Installed only by listByDepartmentWithTemplates; every other test runs with no loader.
    StorageLoads m_loads;
};

void EmployeeStorageTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // No loader left over from an earlier test may answer the reads of this one.
    setRecordLoads(nullptr);
}

void EmployeeStorageTest::cleanup()
{
    // Cleared before the database goes, because listGivesSessionBackBeforeEvents installs a loader
    // that lives only inside that test's own body.
    setRecordLoads(nullptr);
    delete m_db;
    m_db = nullptr;
}

// The same local birthday, 1990-05-01 03:00, stored as UTC: Bangkok is UTC+7, so it becomes
// 1990-04-30 20:00. Bogota is UTC-5, giving 08:00, and London in May keeps summer time at UTC+1,
// giving 02:00.
void EmployeeStorageTest::insertStoresUtcAndReadsLocal_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("storedBirthday");
    QTest::newRow("east") << QByteArray("Asia/Bangkok") << "1990-04-30 20:00:00";
    QTest::newRow("west") << QByteArray("America/Bogota") << "1990-05-01 08:00:00";
    QTest::newRow("summer time") << QByteArray("Europe/London") << "1990-05-01 02:00:00";
}

void EmployeeStorageTest::insertStoresUtcAndReadsLocal()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, storedBirthday);
    // The process's local time zone becomes the row's zone for the rest of this test.
    ScopedTimeZone scoped(zone.constData());

    Employee employee = makeEmployee("E01", 3);
    // Set only to show that the insert drops it: the caller's AutoID is reset to 0, and the real
    // one is looked up later.
    employee.AutoID = 42;
    insertEmployee(employee);

    // The caller keeps its local dates; AutoID is looked up when next asked.
    QCOMPARE(tmText(employee.Birthday), QStringLiteral("1990-05-01 03:00:00"));
    QCOMPARE(employee.AutoID, 0);
    QCOMPARE(employee.Salt.size(), size_t(6));

    // The raw column holds UTC text, while the reader below converts it back to the local 03:00.
    QCOMPARE(QString::fromStdString(textOf("select Birthday from Employees where EmployeeID = 'E01'")),
             storedBirthday);

    Employee read;
    selectEmployeeById("E01", read);
    QCOMPARE(read.EmployeeID, std::string("E01"));
    QCOMPARE(read.LastName, std::string("Lima"));
    QCOMPARE(read.Email, std::string("ana@example.org"));
    QCOMPARE(read.DeptID, 3);
    QCOMPARE(read.Salt, employee.Salt);
    QCOMPARE(tmText(read.Birthday), QStringLiteral("1990-05-01 03:00:00"));
    QCOMPARE(tmText(read.StartedDay), QStringLiteral("2020-01-01 00:00:00"));

    // The separate AutoID lookup and the AutoID filled in by selectEmployeeById must agree, and
    // the value is assigned by the database, so it is above 0.
    int autoId = 0;
    selectEmployeeAutoId("E01", autoId);
    QVERIFY(autoId > 0);
    QCOMPARE(read.AutoID, autoId);
}

void EmployeeStorageTest::storedPasswordIsDigest_data()
{
    // The digest is stored whether or not the employee signs in by password; an empty password is
    // stored as NULL, which textOf shows as "<null>".
    QTest::addColumn<int>("usePassword");
    QTest::addColumn<QString>("password");
    QTest::newRow("signs in by password") << 1 << "secret";
    QTest::newRow("iris only, password given") << 0 << "secret";
    QTest::newRow("iris only, no password") << 0 << "";
}

void EmployeeStorageTest::storedPasswordIsDigest()
{
    QFETCH(int, usePassword);
    QFETCH(QString, password);

    // Two employees with the same password: each gets its own salt at insert, yet the stored
    // digests must match.
    Employee first = makeEmployee("E01");
    first.UsePassw = usePassword;
    first.Password = password.toStdString();
    insertEmployee(first);
    Employee second = makeEmployee("E02");
    second.UsePassw = usePassword;
    second.Password = password.toStdString();
    insertEmployee(second);

    const std::string stored = textOf("select Password from Employees where EmployeeID = 'E01'");
    if (password.isEmpty()) {
        QCOMPARE(stored, std::string("<null>"));
        QVERIFY(first.Password.empty());
    } else {
        QCOMPARE(stored, sha256(password.toStdString()));
        // The insert also rewrites the caller's Password, from plain text to the stored digest.
        QCOMPARE(first.Password, stored);
        // The digest does not depend on the salt.
        QCOMPARE(textOf("select Password from Employees where EmployeeID = 'E02'"), stored);
    }
}

void EmployeeStorageTest::passwordCheck_data()
{
    QTest::addColumn<QString>("employeeId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<unsigned>("code");
    // Only the exact password gives VKR_OK. A change of letter case, an empty password, an unknown
    // ID and an employee with no stored password all give the same VKR_FAILED, so the code alone
    // does not tell them apart.
    QTest::newRow("right") << "E01" << "secret" << unsigned(VKR_OK);
    QTest::newRow("wrong") << "E01" << "Secret" << unsigned(VKR_FAILED);
    QTest::newRow("empty") << "E01" << "" << unsigned(VKR_FAILED);
    QTest::newRow("unknown employee") << "E99" << "secret" << unsigned(VKR_FAILED);
    QTest::newRow("no password stored") << "E02" << "" << unsigned(VKR_FAILED);
}

void EmployeeStorageTest::passwordCheck()
{
    QFETCH(QString, employeeId);
    QFETCH(QString, password);
    QFETCH(unsigned, code);

    Employee withPassword = makeEmployee("E01");
    withPassword.UsePassw = 1;
    withPassword.Password = "secret";
    insertEmployee(withPassword);
    Employee without = makeEmployee("E02");
    insertEmployee(without);

    // The result is taken as a result code through codeOf, since a refused check is reported by a
    // thrown failure.
    QCOMPARE(codeOf([&] { checkEmployeePassword(employeeId.toStdString(), password.toStdString()); }), code);
}

void EmployeeStorageTest::passwordChangeStoresDigest()
{
    Employee employee = makeEmployee("E01");
    insertEmployee(employee);

    std::string password = "n3w";
    // The function rewrites its argument in place to the digest, as the next comparison shows, and
    // stores that same digest.
    updateEmployeePassword(password, "E01");
    QCOMPARE(password, sha256("n3w"));
    QCOMPARE(textOf("select Password from Employees where EmployeeID = 'E01'"), sha256("n3w"));
    // A thrown failure here would end the test, so this line proves the new password is accepted.
    checkEmployeePassword("E01", "n3w");

    // No such employee: nothing changes, and that is no failure.
    std::string other = "x";
    updateEmployeePassword(other, "E99");
    QCOMPARE(intOf("select count(*) from Employees"), 1);
}

void EmployeeStorageTest::templatesAndPhoto()
{
    Employee employee = makeEmployee("E01");
    // Eye side 2 with no bytes: the insert must skip it, leaving one stored template.
    IrisTemplate empty;
    empty.EyeSide = 2;
    employee.setTemplates({filledTemplate(1, 'r'), empty});
    employee.setAvatarBytes("JPEGDATA", 8);
    insertEmployee(employee);

    // A template without bytes is not stored.
    std::vector<IrisTemplate> templates{filledTemplate(2, 'x')};
    selectTemplatesOfEmployee("E01", templates);
    QCOMPARE(templates.size(), size_t(1));
    QCOMPARE(templates[0].EyeSide, 1);
    QCOMPARE(templates[0].EmployeeID, std::string("E01"));
    // The template's ID comes from the database row, so it is above 0 once read back.
    QVERIFY(templates[0].ID > 0);
    QCOMPARE(bytesOf(templates[0]), std::string(16, 'r'));

    AvatarData photo;
    selectAvatar("E01", &photo);
    QCOMPARE(std::string(photo.getData(), photo.getLength()), std::string("JPEGDATA"));

    Employee second = makeEmployee("E02");
    second.setTemplates({filledTemplate(1, 'a'), filledTemplate(2, 'b')});
    insertEmployee(second);
    Employee third = makeEmployee("E03");
    insertEmployee(third);

    // No photo: no Avatars row at insert, and the photo stays as it was.
    QCOMPARE(intOf("select count(*) from Avatars where EmployeeID = 'E02'"), 0);
    AvatarData kept;
    // Pre-filled with three bytes: a read for an employee with no photo must leave the buffer as
    // it was.
    kept.setData(3, "old");
    selectAvatar("E02", &kept);
    QCOMPARE(kept.getLength(), 3);

    int count = -1;
    countEmployees(count);
    QCOMPARE(count, 3);
    // Only E01 and E02 have stored templates, so two of the three employees count as enrolled.
    countEnrolledEmployees(count);
    QCOMPARE(count, 2);

    // Reusing the filled vector for an employee without templates empties it.
    selectTemplatesOfEmployee("E03", templates);
    QVERIFY(templates.empty());
}

// A file may carry Avatars with its columns in another order and one more of
// its own: the photo still goes to Data, under the employee's ID.
void EmployeeStorageTest::photoInAvatarsOfAnotherColumnOrder()
{
    // Rebuilt with Data first, an extra Note column and a unique EmployeeID, so the photo writes
    // must name their columns rather than rely on column positions.
    execSql("drop table Avatars");
    execSql("create table Avatars(Data BLOB, Note TEXT, EmployeeID TEXT UNIQUE "
            "REFERENCES Employees(EmployeeID) ON UPDATE CASCADE ON DELETE CASCADE)");
    Employee employee = makeEmployee("E01");
    employee.setAvatarBytes("JPEGDATA", 8);
    insertEmployee(employee);
    AvatarData photo;
    selectAvatar("E01", &photo);
    QCOMPARE(std::string(photo.getData(), photo.getLength()), std::string("JPEGDATA"));

    employee.setAvatarBytes("new!", 4);
    updateEmployee(employee, EmployeeUpdateAvatar);
    selectAvatar("E01", &photo);
    QCOMPARE(std::string(photo.getData(), photo.getLength()), std::string("new!"));
    // The update leaves one row for the employee, not a second one beside the first, and the extra
    // column stays NULL.
    QCOMPARE(intOf("select count(*) from Avatars"), 1);
    QCOMPARE(textOf("select Note from Avatars"), std::string("<null>"));
}

void EmployeeStorageTest::oversizedPhotoIsRefused()
{
    Employee employee = makeEmployee("E01");
    // One byte over AvatarData::maxLength: the insert stores it, and the refusal only comes when
    // it is read.
    const std::string big(AvatarData::maxLength + 1, 'p');
    employee.setAvatarBytes(big.data(), int(big.size()));
    insertEmployee(employee);

    AvatarData photo;
    QCOMPARE(codeOf([&] { selectAvatar("E01", &photo); }), unsigned(VKR_INVALID_PARAMETER));
    // The refused read leaves the photo buffer empty.
    QCOMPARE(photo.getLength(), 0);
}

void EmployeeStorageTest::missingOutArguments()
{
    // A null out pointer, or an empty ID to delete, is refused with VKR_INVALID_PARAMETER rather
    // than a database failure.
    QCOMPARE(codeOf([] { selectEmployees(-1, nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectAvatar("E01", nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { selectEmployeeStates(nullptr); }), unsigned(VKR_INVALID_PARAMETER));
    QCOMPARE(codeOf([] { deleteEmployee(""); }), unsigned(VKR_INVALID_PARAMETER));
}

void EmployeeStorageTest::updateByMask_data()
{
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<bool>("rowWritten");
    QTest::addColumn<bool>("templatesWritten");
    QTest::addColumn<bool>("photoWritten");
    // Mask bits as these rows show them: 1 and 2 each write the employee row, 4 the templates and
    // 8 the photo. 11 is 8+2+1, a row and photo write without templates, and 15 writes all three.
    QTest::newRow("1 personal data") << 1u << true << false << false;
    QTest::newRow("2 same as 1") << 2u << true << false << false;
    QTest::newRow("4 templates") << 4u << false << true << false;
    QTest::newRow("8 photo") << 8u << false << false << true;
    QTest::newRow("11 editor") << 11u << true << false << true;
    QTest::newRow("15 editor with templates") << 15u << true << true << true;
}

void EmployeeStorageTest::updateByMask()
{
    QFETCH(unsigned, mask);
    QFETCH(bool, rowWritten);
    QFETCH(bool, templatesWritten);
    QFETCH(bool, photoWritten);
    // A zone with an offset, so a row write must convert the local birthday to UTC and back for
    // the reads below to match.
    ScopedTimeZone zone("Asia/Bangkok");

    Employee employee = makeEmployee("E01");
    employee.Password = "keep";
    employee.setTemplates({filledTemplate(1, 'o')});
    employee.setAvatarBytes("old", 3);
    insertEmployee(employee);
    const std::string salt = employee.Salt;
    // Copies of the employee's name in other tables, to see which of them a row write renames.
    execSql("insert into EmployeeShift(EmployeeID, ShiftID, EmployeeName) values('E01', 1, 'Ana Lima')");
    execSql("insert into EmployeeException(EmployeeID, EmployeeName) values('E01', 'Ana Lima')");
    execSql("insert into Events(EventTime, EventType, EmployeeID, EmployeeName) "
            "values('2024-01-01 08:00:00', 0, 'E01', 'Ana Lima')");

    employee.LastName = "Souza";
    employee.Birthday = makeTm(1991, 6, 2, 1, 0, 0);
    employee.IsWorking = 1;
    employee.setTemplates({filledTemplate(1, 'n'), filledTemplate(2, 'l')});
    employee.setAvatarBytes("new!", 4);
    // Every field and both kinds of data are changed, so the mask alone decides what reaches
    // storage.
    updateEmployee(employee, mask);

    QCOMPARE(tmText(employee.Birthday), QStringLiteral("1991-06-02 01:00:00"));

    Employee read;
    selectEmployeeById("E01", read);
    QCOMPARE(read.LastName, std::string(rowWritten ? "Souza" : "Lima"));
    QCOMPARE(read.IsWorking, rowWritten ? 1 : 0);
    QCOMPARE(tmText(read.Birthday), rowWritten ? QStringLiteral("1991-06-02 01:00:00")
                                                : QStringLiteral("1990-05-01 03:00:00"));
    // No mask touches the salt or the password: the stored digest of "keep" survives each row.
    QCOMPARE(read.Salt, salt);
    QCOMPARE(read.Password, sha256("keep"));
    const std::string name = rowWritten ? "Ana Souza" : "Ana Lima";
    // A row write renames the shift and exception copies to "Ana Souza"; other masks leave "Ana
    // Lima".
    QCOMPARE(textOf("select EmployeeName from EmployeeShift where EmployeeID = 'E01'"), name);
    QCOMPARE(textOf("select EmployeeName from EmployeeException where EmployeeID = 'E01'"), name);
    // Event copies are the event storage's business.
    QCOMPARE(textOf("select EmployeeName from Events where EmployeeID = 'E01'"), std::string("Ana Lima"));

    std::vector<IrisTemplate> templates;
    selectTemplatesOfEmployee("E01", templates);
    if (templatesWritten) {
        // Same eye replaced, new eye added.
        QCOMPARE(templates.size(), size_t(2));
        // Eye 1's 'o' bytes were replaced by 'n', and eye 2 was added with 'l'.
        for (const IrisTemplate &t : templates)
            QCOMPARE(bytesOf(t), std::string(16, t.EyeSide == 1 ? 'n' : 'l'));
    } else {
        QCOMPARE(templates.size(), size_t(1));
        QCOMPARE(bytesOf(templates[0]), std::string(16, 'o'));
    }

    AvatarData photo;
    selectAvatar("E01", &photo);
    QCOMPARE(std::string(photo.getData(), photo.getLength()), std::string(photoWritten ? "new!" : "old"));
}

void EmployeeStorageTest::failedUpdateChangesNothing()
{
    Employee employee = makeEmployee("E01");
    employee.setAvatarBytes("old", 3);
    insertEmployee(employee);
    // The photo statement, the last one, fails.
    execSql("create trigger refusePhotos before insert on Avatars begin select raise(abort, 'refused'); end");

    employee.LastName = "Souza";
    employee.setTemplates({filledTemplate(1, 'n')});
    employee.setAvatarBytes("new!", 4);
    // Mask 15 runs the row, template and photo writes; the trigger fails the last of them, and the
    // result is VKR_DB_FAILED.
    QCOMPARE(codeOf([&] { updateEmployee(employee, 15); }), unsigned(VKR_DB_FAILED));

    // Rolled back as one unit: the old last name, no templates (none were stored before), and the
    // old photo.
    QCOMPARE(textOf("select LastName from Employees where EmployeeID = 'E01'"), std::string("Lima"));
    QCOMPARE(intOf("select count(*) from Templates"), 0);
    QCOMPARE(textOf("select cast(Data as text) from Avatars"), std::string("old"));

    // The lock was given back: the next writer gets through.
    updateEmployee(employee, 1);
    QCOMPARE(textOf("select LastName from Employees where EmployeeID = 'E01'"), std::string("Souza"));
}

void EmployeeStorageTest::deleteTakesDependentRows()
{
    Employee employee = makeEmployee("E01");
    employee.setTemplates({filledTemplate(1, 'r')});
    employee.setAvatarBytes("photo", 5);
    insertEmployee(employee);
    Employee other = makeEmployee("E02");
    insertEmployee(other);

    // Templates and photo go with the employee, while E02 is kept.
    deleteEmployee("E01");
    QCOMPARE(intOf("select count(*) from Employees"), 1);
    QCOMPARE(intOf("select count(*) from Templates"), 0);
    QCOMPARE(intOf("select count(*) from Avatars"), 0);

    // An ID that no row has deletes nothing.
    deleteEmployee("E99");
    QCOMPARE(intOf("select count(*) from Employees"), 1);
}

// Bogota is UTC-5, so a listed birthday that still reads 03:00 proves the list converts back to
// local time.
void EmployeeStorageTest::listByDepartmentWithTemplates()
{
    ScopedTimeZone zone("America/Bogota");
    // Listed records get their templates through this loader, which is how first[0] reports two
    // templates.
    setRecordLoads(&m_loads);

    Employee a = makeEmployee("A", 1);
    a.setTemplates({filledTemplate(1, 'a'), filledTemplate(2, 'b')});
    insertEmployee(a);
    Employee b = makeEmployee("B", 2);
    insertEmployee(b);
    Employee c = makeEmployee("C", 0);
    insertEmployee(c);

    // Starts with one default entry: the list appends after it, so 3 employees give 4 entries.
    std::vector<Employee> all(1);
    selectEmployees(-1, &all);
    QCOMPARE(all.size(), size_t(4)); // appended after what the list held
    QVERIFY(all[0].EmployeeID.empty());

    std::vector<Employee> first;
    // A department filter of 1 gives only A, 0 only C, which has no department, and -1 gives
    // everyone.
    selectEmployees(1, &first);
    QCOMPARE(first.size(), size_t(1));
    QCOMPARE(first[0].EmployeeID, std::string("A"));
    QCOMPARE(first[0].templateCount(), 2);
    QCOMPARE(tmText(first[0].Birthday), QStringLiteral("1990-05-01 03:00:00"));

    std::vector<Employee> withoutDepartment;
    selectEmployees(0, &withoutDepartment);
    QCOMPARE(withoutDepartment.size(), size_t(1));
    QCOMPARE(withoutDepartment[0].EmployeeID, std::string("C"));
}

void EmployeeStorageTest::idChangeCarriesEverything()
{
    Employee employee = makeEmployee("OLD");
    employee.setTemplates({filledTemplate(1, 'r')});
    employee.setAvatarBytes("photo", 5);
    insertEmployee(employee);
    // Two events, one hour apart, both in the past; each one must move to the new ID.
    addEvent("OLD", VKR_EVENT_IN, "-2 hours");
    addEvent("OLD", VKR_EVENT_OUT, "-1 hours");
    execSql("insert into EmployeeShift(EmployeeID, ShiftID, EmployeeName) values('OLD', 1, 'Ana Lima')");
    execSql("insert into EmployeeException(EmployeeID, EmployeeName) values('OLD', 'Ana Lima')");
    execSql("insert into Bulletins(ID, Title, Target) values(7, 'T', 2)");
    execSql("insert into EmployeeBulletin(EmployeeID, BulletinID) values('OLD', 7)");
    // The gallery's enrollee map is global: only entries pointing at OLD may change, and KEEP must
    // not.
    galleryEnrollees = {{"enrollee001", "OLD"}, {"enrollee002", "KEEP"}};

    updateEmployeeId("OLD", "NEW");

    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'NEW'"), 1);
    for (const char *table : {"Events", "Templates", "Avatars", "EmployeeShift", "EmployeeException",
                              "EmployeeBulletin"}) {
        QCOMPARE(intOf(std::string("select count(*) from ") + table + " where EmployeeID = 'OLD'"), 0);
        QVERIFY2(intOf(std::string("select count(*) from ") + table + " where EmployeeID = 'NEW'") > 0, table);
    }
    const std::map<std::string, std::string> enrollees{{"enrollee001", "NEW"}, {"enrollee002", "KEEP"}};
    QCOMPARE(galleryEnrollees, enrollees);
    // Cleared so the global map does not carry into later tests.
    galleryEnrollees.clear();
}

void EmployeeStorageTest::idChangeToTakenIdChangesNothing()
{
    Employee first = makeEmployee("A");
    insertEmployee(first);
    Employee second = makeEmployee("B");
    insertEmployee(second);
    addEvent("A", VKR_EVENT_IN, "-1 hours");
    galleryEnrollees = {{"enrollee001", "A"}};

    // RetExcept is caught first, so a RetExcept never reaches the plain-error branch. The refusal
    // must come as a std::runtime_error carrying that exact text.
    try {
        updateEmployeeId("A", "B");
        QFAIL("changing to a taken ID must fail");
    } catch (const RetExcept &) {
        QFAIL("the failure is a plain error with a text, not a result code");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to change employee ID, perhaps it is exists."));
    }
    // Nothing moved: A's row, its event and its enrollee are all as before.
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'A'"), 1);
    QCOMPARE(intOf("select count(*) from Events where EmployeeID = 'A'"), 1);
    QCOMPARE(galleryEnrollees.at("enrollee001"), std::string("A"));
    galleryEnrollees.clear();
}

void EmployeeStorageTest::idChangeFailingOnEventsChangesNothing()
{
    Employee employee = makeEmployee("A");
    employee.setTemplates({filledTemplate(1, 'r')});
    insertEmployee(employee);
    addEvent("A", VKR_EVENT_IN, "-1 hours");
    // The second statement fails after the first has run.
    execSql("create trigger refuseEventMoves before update on Events begin select raise(abort, 'refused'); end");
    galleryEnrollees = {{"enrollee001", "A"}};

    // The refusal is a std::runtime_error, and the gallery is not rewritten.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, updateEmployeeId("A", "B"));

    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'A'"), 1);
    QCOMPARE(intOf("select count(*) from Templates where EmployeeID = 'A'"), 1);
    QCOMPARE(intOf("select count(*) from Events where EmployeeID = 'A'"), 1);
    QCOMPARE(galleryEnrollees.at("enrollee001"), std::string("A"));
    galleryEnrollees.clear();

    // The lock was given back.
    execSql("drop trigger refuseEventMoves");
    // With the trigger gone, the same change succeeds, which shows the earlier failure did not
    // keep the write lock.
    updateEmployeeId("A", "B");
    QCOMPARE(intOf("select count(*) from Events where EmployeeID = 'B'"), 1);
}

void EmployeeStorageTest::listGivesSessionBackBeforeEvents()
{
    // Slow template loads make the list long enough for pending events to run.
    class SlowLoads : public StorageLoads
    {
    public:
        void getTemplates(const std::string &employeeId, std::vector<IrisTemplate> *out) override
        {
            // 3 ms per employee, about 30 ms for ten, gives the list time to process the queued
            // call below.
            QThread::msleep(3);
            StorageLoads::getTemplates(employeeId, out);
        }
    } loads;
    for (int i = 0; i < 10; ++i) {
        Employee employee = makeEmployee(QStringLiteral("E%1").arg(i).toStdString());
        insertEmployee(employee);
    }
    setRecordLoads(&loads);

    // A backup started from an event leases every session; none may be held
    // by the list while its events run.
    int freeSessions = -1;
    // The queued lambda runs only when the event loop gets control, which here is while
    // selectEmployees is under way. It tries to lease every session with a 1 ms wait each, counts
    // how many it got, and gives them all back. If it never runs, freeSessions stays -1 and the
    // comparison fails.
    QMetaObject::invokeMethod(
        this,
        [&] {
            soci::connection_pool &pool = getConnectionPool();
            std::vector<std::size_t> leased;
            std::size_t position = 0;
            while (leased.size() < connectionPoolSize && pool.try_lease(position, 1))
                leased.push_back(position);
            freeSessions = int(leased.size());
            for (std::size_t held : leased)
                pool.give_back(held);
        },
        Qt::QueuedConnection);

    std::vector<Employee> list;
    selectEmployees(-1, &list);
    QCOMPARE(list.size(), size_t(10));
    // All sessions were free, so the list was not holding one while events ran.
    QCOMPARE(freeSessions, int(connectionPoolSize));
}

void EmployeeStorageTest::stateOfOneEmployee_data()
{
    // Each entry is "type offset", and the offset is a datetime modifier of two words, for example
    // "-3 hours".
    QTest::addColumn<QStringList>("events"); // "type offset" pairs, in the order stored
    QTest::addColumn<int>("state");
    // The type of the last event the check-in rules see, future ones
    // included; -1: none.
    QTest::addColumn<int>("ruleLast");
    const int in = VKR_EVENT_IN;
    const int out = VKR_EVENT_OUT;
    // With no events the state is OUT, while the rules' -1 shows that the reader left the event
    // untouched.
    QTest::newRow("no events") << QStringList() << out << -1;
    QTest::newRow("latest past is IN") << QStringList{"1 -3 hours", "0 -1 hours"} << in << in;
    QTest::newRow("latest past is OUT") << QStringList{"0 -3 hours", "1 -1 hours"} << out << out;
    QTest::newRow("latest stored first") << QStringList{"0 -1 hours", "1 -3 hours"} << in << in;
    // A future event alone: the state ignores it and stays OUT, while the rules see it. With
    // "future OUT after past IN", the state is IN and the rules see OUT.
    QTest::newRow("only a future event") << QStringList{"0 +1 hours"} << out << in;
    QTest::newRow("only future events") << QStringList{"0 +1 hours", "1 +2 days"} << out << out;
    QTest::newRow("future OUT after past IN") << QStringList{"0 -2 hours", "1 +2 hours"} << in << out;
    QTest::newRow("yesterday's IN") << QStringList{"1 -2 days", "0 -1 days"} << in << in;
    QTest::newRow("at this second") << QStringList{"1 -1 hours", "0 +0 seconds"} << in << in;
    // Of events at the same time, the last stored counts, for the state and
    // for the rules alike.
    QTest::newRow("equal times, IN stored first") << QStringList{"0 -1 hours", "1 -1 hours"} << out << out;
    QTest::newRow("equal times, OUT stored first") << QStringList{"1 -1 hours", "0 -1 hours"} << in << in;
    QTest::newRow("equal latest times after an earlier event")
        << QStringList{"1 -3 hours", "0 -1 hours", "1 -1 hours"} << out << out;
    QTest::newRow("equal times in the future") << QStringList{"0 -2 hours", "1 +1 hours", "0 +1 hours"} << in
                                               << in;
}

// One employee's state, read alone and with everybody's: the same answer,
// and the one the check-in rules see where no event lies ahead.
void EmployeeStorageTest::stateOfOneEmployee()
{
    QFETCH(QStringList, events);
    QFETCH(int, state);
    QFETCH(int, ruleLast);

    Employee employee = makeEmployee("E01");
    insertEmployee(employee);
    Employee other = makeEmployee("E02");
    insertEmployee(other);
    // One "now" for every offset, so that equal offsets are equal times.
    const std::string now = textOf("select datetime('now')");
    for (const QString &event : events) {
        const QStringList parts = event.split(' ');
        // The row's type is the first word, and its time is datetime(now, offset) built from the
        // second and third words.
        execSql("insert into Events(EventTime, EventType, EmployeeID, IsEdited, IsActive) values(datetime("
                + q(now) + ", " + q((parts[1] + ' ' + parts[2]).toStdString()) + "), " + parts[0].toStdString()
                + ", 'E01', 0, 1)");
    }
    // Another employee's later IN does not count.
    addEvent("E02", VKR_EVENT_IN, "-1 minutes");

    int found = -1;
    // The single reader and the all-employees reader must agree, and both leave out future events.
    selectEmployeeState("E01", found);
    QCOMPARE(found, state);
    std::map<std::string, int> states;
    selectEmployeeStates(&states);
    QCOMPARE(states.size(), size_t(2));
    QCOMPARE(states.at("E01"), state);
    QCOMPARE(states.at("E02"), int(VKR_EVENT_IN));

    AttendanceEvent last;
    // Set to -1 so that a read with no event leaves it, matching ruleLast -1.
    last.EventType = -1;
    selectLastEventOfEmployee("E01", &last);
    QCOMPARE(last.EventType, ruleLast);
    AttendanceEvent untilNow;
    // Starts at OUT, the no-events state; bounded at the current local time, this reader must give
    // the same state as the readers above.
    untilNow.EventType = VKR_EVENT_OUT;
    selectLastEventOfEmployeeUntil("E01", currentLocalTm(), 0, &untilNow);
    QCOMPARE(untilNow.EventType, state);
}

void EmployeeStorageTest::statesOfAllEmployees()
{
    for (const char *id : {"IN", "OUT", "FUTURE", "NONE"}) {
        Employee employee = makeEmployee(id);
        insertEmployee(employee);
    }
    addEvent("IN", VKR_EVENT_OUT, "-3 hours");
    addEvent("IN", VKR_EVENT_IN, "-1 hours");
    addEvent("OUT", VKR_EVENT_IN, "-3 hours");
    addEvent("OUT", VKR_EVENT_OUT, "-1 hours");
    addEvent("FUTURE", VKR_EVENT_IN, "+1 hours");

    // Pre-filled: GONE has no employee and must be kept, while IN's 7 is overwritten.
    std::map<std::string, int> states{{"GONE", VKR_EVENT_IN}, {"IN", 7}};
    selectEmployeeStates(&states);
    // FUTURE has only a future IN and NONE has no events, so both read as OUT.
    const std::map<std::string, int> expected{{"GONE", VKR_EVENT_IN}, // not emptied first
                                              {"IN", VKR_EVENT_IN},
                                              {"OUT", VKR_EVENT_OUT},
                                              {"FUTURE", VKR_EVENT_OUT},
                                              {"NONE", VKR_EVENT_OUT}};
    QCOMPARE(states, expected);
}

void EmployeeStorageTest::statesCoverMoreThanOneBatch()
{
    // 2500 employees in one statement, with IDs E1 to E2500, so the state read must go past a
    // single batch.
    execSql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) "
            "insert into Employees(EmployeeID, FirstName, LastName) select 'E' || i, 'F', 'L' from n");
    addEvent("E2500", VKR_EVENT_IN, "-1 hours");

    std::map<std::string, int> states;
    selectEmployeeStates(&states);
    // Every employee gets a state: E1, with no events, is OUT, and the last one, E2500, is IN.
    QCOMPARE(states.size(), size_t(2500));
    QCOMPARE(states.at("E1"), int(VKR_EVENT_OUT));
    QCOMPARE(states.at("E2500"), int(VKR_EVENT_IN));
}

void EmployeeStorageTest::emptyPhotoAtUpdateStoresEmptyBlob()
{
    Employee employee = makeEmployee("E01");
    employee.setAvatarBytes("old", 3);
    insertEmployee(employee);

    // The photo is emptied, so the update writes zero bytes.
    employee.getAvatar(false)->clear();
    updateEmployee(employee, EmployeeUpdateAvatar);
    QCOMPARE(intOf("select count(*) from Avatars where EmployeeID = 'E01'"), 1);
    // The photo row stays, without bytes (SOCI binds an empty blob as NULL).
    QCOMPARE(intOf("select ifnull(length(Data), 0) from Avatars where EmployeeID = 'E01'"), 0);

    AvatarData kept;
    // Pre-filled with four bytes: a photo row without bytes reads like no photo and leaves the
    // buffer as it was.
    kept.setData(4, "kept");
    selectAvatar("E01", &kept);
    QCOMPARE(kept.getLength(), 4);
}

void EmployeeStorageTest::templateWithoutBytesAtUpdate()
{
    Employee employee = makeEmployee("E01");
    employee.setTemplates({filledTemplate(1, 'r')});
    insertEmployee(employee);

    // Unlike the insert, the update keeps a template without bytes.
    IrisTemplate empty;
    empty.EyeSide = 2;
    employee.setTemplates({empty});
    updateEmployee(employee, EmployeeUpdateTemplates);

    // Stored, and still readable beside the employee's other template.
    std::vector<IrisTemplate> templates;
    selectTemplatesOfEmployee("E01", templates);
    QCOMPARE(templates.size(), size_t(2));
    // Eye 1 keeps its 16 bytes, and eye 2 is stored and read back with length 0.
    for (const IrisTemplate &t : templates)
        QCOMPARE(t.data.length, t.EyeSide == 1 ? 16 : 0);
}

void EmployeeStorageTest::readsOfUnknownEmployees()
{
    // A filled record: reading an unknown ID must leave every field and the templates untouched.
    Employee employee;
    employee.FirstName = "kept";
    employee.setTemplates({filledTemplate(1, 'k')});
    selectEmployeeById("E99", employee);
    QVERIFY(employee.EmployeeID.empty());
    QCOMPARE(employee.FirstName, std::string("kept"));
    QCOMPARE(employee.templateCount(), 1);

    int autoId = 17;
    // With no row, the lookup leaves the caller's 17 in place rather than writing 0.
    selectEmployeeAutoId("E99", autoId);
    QCOMPARE(autoId, 17);
}

// Runs under a QCoreApplication without a GUI, whose event loop gets the queued call in
// listGivesSessionBackBeforeEvents.
QTEST_GUILESS_MAIN(EmployeeStorageTest)
#include "tst_employeestorage.moc"
