#include <QtTest>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <QTcpSocket>

#include "core/employee.h"
#include "core/metatypes.h"
#include "fakecameragallery.h"
#include "iristemplates.h"
#include "network/messagehandler.h"
#include "network/trackerclient.h"
#include "services/applicationmode.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"
#include "stationprocess.h"
#include "syntheticcompany.h"
#include "testdatabase.h"

// The company data pushed to a station at full photo size: our server in a
// process of its own, a station client in this process. A photo is 300,000
// bytes, so every push takes many reads and the station reads it while it
// arrives.

namespace {

constexpr int PHOTO_BYTES = 300000;

// What a station must hold of one employee, read on the server PC.
struct Expected
{
    std::string firstName;
    std::string lastName;
    std::string password;
    int deptId = 0;
    QByteArray photo;
    std::vector<QByteArray> templates; // "ID:EyeSide:" and the data, in order
};

QByteArray templateKey(const IrisTemplate &irisTemplate)
{
    const QByteArray head = QByteArray::number(irisTemplate.ID) + ':' + irisTemplate.EmployeeID.c_str() + ':'
        + QByteArray::number(irisTemplate.EyeSide) + ':';
    return head + QByteArray(reinterpret_cast<const char *>(irisTemplate.data.data), irisTemplate.data.length);
}

std::vector<QByteArray> templateKeys(const Employee &employee)
{
    std::vector<IrisTemplate> templates;
    employee.getTemplates(&templates);
    std::vector<QByteArray> keys;
    for (const IrisTemplate &irisTemplate : templates)
        keys.push_back(templateKey(irisTemplate));
    return keys;
}

QByteArray randomBytes(std::mt19937 &random, int length)
{
    QByteArray bytes(length, '\0');
    for (char &byte : bytes)
        byte = char(random());
    return bytes;
}

QByteArray photoOf(Employee &employee)
{
    const AvatarData *photo = employee.getAvatar(false);
    return QByteArray(photo->getData(), photo->getLength());
}

} // namespace

class CompanyPushTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyRecordArrivesByteIdentical();
    void aChangeDuringThePushArrivesAfterIt();

private:
    // Connects a station client and runs events until the company is in its
    // caches; false when it did not come.
    bool push(TrackerClient &client);
    void expectCachedCompany();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeCameraGallery> m_gallery;
    std::unique_ptr<DriverProcess> m_server;
    std::map<std::string, Expected> m_expected;
    int m_departments = 0;
    quint16 m_port = 0;
    bool m_synced = false;
};

void CompanyPushTest::init()
{
    registerNetworkMetaTypes();
    cleanup();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_gallery = std::make_unique<FakeCameraGallery>();
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);

    SyntheticCompanyOptions options;
    options.employees = 6;
    options.departments = 2;
    options.firstDay = QDate(2024, 1, 1);
    options.lastDay = QDate(2024, 1, 5);
    const SyntheticCompany company = fillSyntheticCompany(options);
    std::mt19937 random(7);
    // Every employee but the last gets two templates and a full-size photo;
    // the last keeps neither.
    for (size_t i = 0; i + 1 < company.employeeIds.size(); ++i) {
        Employee employee;
        employeeDB->getEmployee(company.employeeIds[i], &employee);
        employee.setTemplates({templateOf(randomBytes(random, 1024), 0), templateOf(randomBytes(random, 1024), 1)});
        const QByteArray photo = randomBytes(random, PHOTO_BYTES);
        employee.setAvatarBytes(photo.constData(), int(photo.size()));
        if (i == 0) {
            employee.UsePassw = 1;
            employee.Password = "secret1";
        }
        employeeDB->updateEmployee(&employee, 1 | 4 | 8);
    }

    m_expected.clear();
    for (const std::string &employeeId : company.employeeIds) {
        Employee employee;
        employeeDB->getEmployee(employeeId, &employee);
        employee.loadTemplates();
        employee.getAvatar(true);
        Expected &expected = m_expected[employeeId];
        expected.firstName = employee.FirstName;
        expected.lastName = employee.LastName;
        expected.password = employee.UsePassw ? employee.Password : std::string();
        expected.deptId = employee.DeptID;
        expected.photo = photoOf(employee);
        expected.templates = templateKeys(employee);
    }
    QCOMPARE(int(m_expected.begin()->second.photo.size()), PHOTO_BYTES);
    QCOMPARE(m_expected.begin()->second.templates.size(), size_t(2));
    QVERIFY(m_expected.rbegin()->second.photo.isEmpty());
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    m_departments = int(departments.size());

    m_server = std::make_unique<DriverProcess>(QStringList{"server", m_db->filePath()});
    const QString port = m_server->waitLine("port ");
    QVERIFY2(!port.isEmpty(), "the server did not start");
    m_port = quint16(port.mid(5).toInt());

    setModeHelper(APP_MODE_CLIENT);
    setMode(APP_MODE_CLIENT);
    clearClientCaches();
    connect(MessageHandler::getInstance(), &MessageHandler::clearLastStatusError, this, [this] { m_synced = true; });
}

void CompanyPushTest::cleanup()
{
    MessageHandler::getInstance()->disconnect(this);
    m_server.reset();
    clearClientCaches();
    m_gallery.reset();
    m_db.reset();
}

bool CompanyPushTest::push(TrackerClient &client)
{
    m_synced = false;
    client.connectToServer();
    return QTest::qWaitFor([this] { return m_synced; }, DriverProcess::WAIT_MS);
}

void CompanyPushTest::expectCachedCompany()
{
    QCOMPARE(int(departmentCache.size()), m_departments);
    QCOMPARE(employeeCache.size(), m_expected.size());
    for (Employee &cached : employeeCache) {
        const auto found = m_expected.find(cached.EmployeeID);
        QVERIFY2(found != m_expected.end(), cached.EmployeeID.c_str());
        const Expected &expected = found->second;
        QCOMPARE(cached.FirstName, expected.firstName);
        QCOMPARE(cached.LastName, expected.lastName);
        QCOMPARE(cached.Password, expected.password);
        QCOMPARE(cached.DeptID, expected.deptId);
        QCOMPARE(templateKeys(cached), expected.templates);
        QVERIFY2(photoOf(cached) == expected.photo, cached.EmployeeID.c_str());
    }
}

void CompanyPushTest::everyRecordArrivesByteIdentical()
{
    // The first push reads every photo from the database; the second is
    // put together from what the server kept of the first.
    for (int pushes = 0; pushes < 2; ++pushes) {
        clearClientCaches();
        TrackerClient client(QHostAddress(QHostAddress::LocalHost), m_port, nullptr);
        QVERIFY(push(client));
        expectCachedCompany();
        client.abortConnection();
    }
}

void CompanyPushTest::aChangeDuringThePushArrivesAfterIt()
{
    const std::string changed = m_expected.begin()->first;
    m_synced = false;
    TrackerClient client(QHostAddress(QHostAddress::LocalHost), m_port, nullptr);
    auto *socket = client.findChild<QTcpSocket *>();
    QVERIFY(socket);
    // Small reads, taken without running the event loop: the push has
    // begun and is still arriving.
    socket->setReadBufferSize(16 * 1024);
    client.connectToServer();
    QVERIFY(socket->waitForConnected(DriverProcess::WAIT_MS));
    QVERIFY(socket->waitForReadyRead(DriverProcess::WAIT_MS));
    QVERIFY(!m_synced);

    // The server has written its reply; the station reads nothing until
    // the change is made and told.
    m_server->send(QString("edit %1 Renamed").arg(QString::fromStdString(changed)));
    while (m_server->linesStartingWith("edited").isEmpty())
        QVERIFY(m_server->process.waitForReadyRead(DriverProcess::WAIT_MS));

    // The company comes first, as it was when the push began; the change
    // follows it.
    std::string nameAtPush;
    connect(MessageHandler::getInstance(), &MessageHandler::clearLastStatusError, this, [&] {
        Employee employee;
        employeeDB->getEmployee(changed, &employee);
        nameAtPush = employee.FirstName;
    });
    QVERIFY(QTest::qWaitFor([this] { return m_synced; }, DriverProcess::WAIT_MS));
    QCOMPARE(nameAtPush, m_expected[changed].firstName);
    const auto renamed = [&] {
        Employee employee;
        employeeDB->getEmployee(changed, &employee);
        return employee.FirstName == "Renamed";
    };
    QVERIFY(QTest::qWaitFor(renamed, DriverProcess::WAIT_MS));
    m_expected[changed].firstName = "Renamed";
    m_expected[changed].photo = QByteArray(PHOTO_BYTES, 'e');
    expectCachedCompany();
    client.abortConnection();

    // The next push carries the change too: the server did not keep the
    // employee as it was.
    clearClientCaches();
    TrackerClient next(QHostAddress(QHostAddress::LocalHost), m_port, nullptr);
    QVERIFY(push(next));
    expectCachedCompany();
}

QTEST_GUILESS_MAIN(CompanyPushTest)
#include "tst_companypush.moc"
