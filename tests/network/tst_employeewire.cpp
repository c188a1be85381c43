/*
 * Checks that writing an employee onto a message sends what the database holds, not the record
 * passed in, and that reading a list back loads nothing more. init stores E100 with two 512-byte
 * templates and a photo in a fresh test database before each test. Each test writes to a
 * TrackerMessage, reads it back, and checks that nothing is left unread.
 */
#include <QTest>

#include <vector>

#include "core/employee.h"
#include "core/recordloads.h"
#include "countingloads.h"
#include "fakecameragallery.h"
#include "iristemplates.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"
#include "services/datainterfaces.h"
#include "services/servicerecordloads.h"
#include "testdatabase.h"

// The employee writer sends what the database holds: the stored templates
// replace the record's own, and a missing photo is loaded.

namespace {

// An 8-byte header and 2000 filler bytes, 2008 in all; it is compared whole after the round trip.
const QByteArray photo = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2000, 'p');

// Built both for storing and as the bare record a list would hold; tm_year counts from 1900, so 90
// and 112 give 1990 and 2012.
Employee employeeRecord(const std::string &id)
{
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = "Ana";
    employee.LastName = "Lima";
    employee.Birthday.tm_year = 90;
    employee.Birthday.tm_mday = 4;
    employee.StartedDay.tm_year = 112;
    employee.StartedDay.tm_mday = 9;
    employee.DeptID = 0;
    return employee;
}

// The raw template bytes, so they can be compared with a filled QByteArray such as QByteArray(512,
// 0x11).
QByteArray bytesOf(const IrisTemplate &irisTemplate)
{
    return QByteArray(reinterpret_cast<const char *>(irisTemplate.data.data), irisTemplate.data.length);
}

} // namespace

class EmployeeWireTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writerSendsStoredTemplatesAndPhoto();
    void listsMoveEmployeesInsteadOfCopying();

private:
    TestDatabase *m_db = nullptr;
    FakeCameraGallery *m_gallery = nullptr;
};

void EmployeeWireTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_gallery = new FakeCameraGallery;
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);

    Employee stored = employeeRecord("E100");
    stored.setTemplates({filledTemplate(1, 0x11, 512), filledTemplate(2, 0x22, 512)});
    stored.setAvatarBytes(photo.constData(), int(photo.size()));
    employeeDB->addEmployee(&stored);
}

void EmployeeWireTest::cleanup()
{
    // Puts the service's loads back before the database goes, as the list test installs a
    // CountingLoads that lives only on its stack.
    setRecordLoads(&ServiceRecordLoads::instance());
    delete m_gallery;
    m_gallery = nullptr;
    delete m_db;
    m_db = nullptr;
}

void EmployeeWireTest::writerSendsStoredTemplatesAndPhoto()
{
    // A record as a list shows it: no photo, and an edit's stale template.
    Employee bare = employeeRecord("E100");
    // One 8-byte template filled with 0x99: none of it may reach the reader, which must get E100's
    // two stored templates instead.
    bare.setTemplates({filledTemplate(1, 0x99, 8)});

    TrackerMessage message;
    writeEmployee(message, bare);
    Employee read;
    readEmployee(message, read);
    // Zero left means the reader took exactly what the writer put.
    QCOMPARE(message.unreadSize(), 0);

    std::vector<IrisTemplate> templates;
    read.getTemplates(&templates);
    QCOMPARE(templates.size(), size_t(2));
    QCOMPARE(templates[0].EyeSide, 1);
    QCOMPARE(bytesOf(templates[0]), QByteArray(512, 0x11));
    QCOMPARE(templates[1].EyeSide, 2);
    QCOMPARE(bytesOf(templates[1]), QByteArray(512, 0x22));
    QCOMPARE(templates[1].EmployeeID, std::string("E100"));
    QVERIFY(templates[0].ID > 0);
    const AvatarData *readPhoto = read.getAvatar(false);
    QCOMPARE(QByteArray(readPhoto->getData(), readPhoto->getLength()), photo);
    QCOMPARE(read.FirstName, std::string("Ana"));
}

void EmployeeWireTest::listsMoveEmployeesInsteadOfCopying()
{
    for (const char *id : {"E101", "E102"}) {
        Employee more = employeeRecord(id);
        more.setTemplates({filledTemplate(2, 0x33, 64)});
        employeeDB->addEmployee(&more);
    }
    std::vector<Employee> employees;
    employeeDB->getEmployees(-1, &employees);
    QCOMPARE(employees.size(), size_t(3));

    CountingLoads counting;
    setRecordLoads(&counting);
    TrackerMessage message;
    writeVector(message, employees, writeEmployee);
    // Three employees, one template reload each while writing.
    QCOMPARE(counting.templateLoads, 3); // the writer's own reload, once each

    std::vector<Employee> read;
    readVector(message, read, readEmployee);
    QCOMPARE(counting.templateLoads, 3); // none while reading and growing the list
    QCOMPARE(read.size(), size_t(3));
    // Two for E100 plus one each for E101 and E102.
    QCOMPARE(read[0].templateCount() + read[1].templateCount() + read[2].templateCount(), 4);
    QCOMPARE(message.unreadSize(), 0);
}

QTEST_GUILESS_MAIN(EmployeeWireTest)
#include "tst_employeewire.moc"
