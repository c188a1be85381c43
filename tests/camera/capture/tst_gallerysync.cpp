/*
 * Checks the gallery sync layer that mirrors the employee database into the camera's enrollee
 * gallery, run against a camera simulator and a fresh test database for each test. init hooks
 * reloadGallery into openCamera, so opening the camera rebuilds the gallery. The tests then
 * observe the outcome in three ways: the gallery listing read back from the camera, the
 * simulator's command log, and the results of identifyEmployee. Shared globals (mode, the outdated
 * flag, the open-camera hook and the capture-complete flag) are set in init or per test and undone
 * in cleanup.
 */
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "camera/capture/gallerysync.h"
#include "camera/gallery.h"
#include "camera/kesautil.h"
#include "camera/kit/kesasdk.h"
#include "camerasimulator.h"
#include "capturefixture.h"
#include "core/employee.h"
#include "fakecameragallery.h"
#include "iristemplates.h"
#include "services/datainterfaces.h"
#include "simtemplate.h"
#include "testdatabase.h"

namespace {

IrisTemplate simulatorTemplate(const std::string &subject, int eyeSide)
{
    // Eye side 2 gives a left-eye template and any other value a right-eye one; the panel tests
    // below also use 2 for left and 1 for right.
    const auto eye = eyeSide == 2 ? simtemplate::Left : simtemplate::Right;
    const std::vector<uint8_t> bytes = simtemplate::encode({subject, eye});
    // The simulator's encoded bytes are copied into a QByteArray so templateOf can tag them with
    // the same eye side.
    return templateOf(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())), eyeSide);
}

void storeSubject(const std::string &id)
{
    // Each stored subject gets two templates, left then right, so the camera receives two
    // enrolments per subject.
    storeEmployee(id, {simulatorTemplate(id, 2), simulatorTemplate(id, 1)});
}

std::string enrolleeOf(const std::string &id)
{
    Employee employee;
    employeeDB->getEmployee(id, &employee);
    // The camera names enrollees after the employee's auto ID rather than its EmployeeID string,
    // so expected gallery names must go through the database.
    return enrolleeId(employee.getAutoID());
}

QStringList cameraEnrollees()
{
    char **ids = nullptr;
    int count = 0;
    int value1 = 0;
    int value2 = 0;
    // The last two outputs are not used. An empty gallery counts as success with count 0, so it
    // yields an empty list rather than the "<failed>" marker.
    const int result = Kesa_GetGalleryInfo(getCameraHandle(), &ids, &count, &value1, &value2);
    if (result != KESA_OK && result != KESA_GAL_EMPTY)
        return {"<failed>"};
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromLatin1(ids[i]);
    // Sorted so comparisons do not depend on the order in which the camera reports its enrollees.
    names.sort();
    return names;
}

int enrolCommands(CameraSimulator &simulator)
{
    const QList<quint16> commands = simulator.commands();
    // Sums the log entries for either of two command codes; with two templates per subject, two
    // subjects give 4.
    return int(commands.count(quint16(0x3018)) + commands.count(quint16(0x301D)));
}

// Set by the capture callback and polled by openWithSubject's wait loop; it is reset before each
// capture so an earlier completion cannot satisfy a later wait.
std::atomic<bool> captureComplete{false};
void noteCapture(void *, const KesaImage *, int, const int *status, const int *)
{
    if (status && *status == KESA_CAPTURE_COMPLETE)
        captureComplete = true;
}

KesaMatch match(const char *enrollee, float distance)
{
    KesaMatch m{};
    // Copying at most size - 1 bytes into the zero-initialised struct keeps the last byte zero, so
    // the ID stays terminated even when the source is too long.
    std::strncpy(m.enrolleeId, enrollee, sizeof m.enrolleeId - 1);
    m.distance = distance;
    return m;
}

} // namespace

class GallerySyncTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bestMatchPicksFirstSmallest_data();
    void bestMatchPicksFirstSmallest();
    void cameraOpenRebuildsGallery();
    void outdatedGalleryRebuildsBeforeIdentifying();
    void refusedEmployeeStopsRebuildAndEmptiesGallery();
    void rebuildWithoutCameraThrows();
    void identifyByDistance_data();
    void identifyByDistance();
    void unknownOrStaleEnrolleeIsNoMatch();
    void identificationDuringRebuildIsRefused();
    void reloadBeforeAnyModeWaitsForIt();

private:
    bool openWithSubject(const QString &subject);

    TestDatabase *m_db = nullptr;
    CameraSimulator *m_simulator = nullptr;
};

void GallerySyncTest::init()
{
    // A fresh database for each test keeps employees stored by one test out of the next.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    // The gallery is marked outdated so the first open through the hook always rebuilds it.
    setGalleryOutdated(true);
    cameraOpenedCallback = reloadGallery;
    m_simulator = new CameraSimulator;
    // Short captures, so a loaded machine still finishes them well inside the waits.
    QVERIFY2(m_simulator->start({"--frame-interval", "20", "--complete-after", "3"}),
             qPrintable(m_simulator->errorText()));
}

void GallerySyncTest::cleanup()
{
    // The camera is closed before the simulator it talks to is deleted, and the hook is cleared so
    // later opens do not rebuild.
    closeCamera();
    cameraOpenedCallback = nullptr;
    delete m_simulator;
    m_simulator = nullptr;
    delete m_db;
    m_db = nullptr;
}

// Opens the camera and runs one capture of subject to its end, so that the
// camera holds a result to identify.
bool GallerySyncTest::openWithSubject(const QString &subject)
{
    if (openCamera() != KESA_OK)
        return false;
    if (m_simulator->control("subject " + subject) != "ok")
        return false;
    captureComplete = false;
    const int started = Kesa_StartCapture(getCameraHandle(), 1, 3, 1, 1, 0, 1, &noteCapture, nullptr);
    if (started != KESA_OK) {
        qWarning("start %d", started);
        return false;
    }
    // Waits up to 20 s for the callback to report completion; the capture is stopped whether or
    // not it completed, so the next test can start one.
    const bool complete = QTest::qWaitFor([] { return captureComplete.load(); }, 20000);
    Kesa_StopCapture(getCameraHandle());
    return complete;
}

void GallerySyncTest::bestMatchPicksFirstSmallest_data()
{
    QTest::addColumn<QList<float>>("distances");
    QTest::addColumn<int>("best"); // index, -1 for the start value
    // Rows with index -1 expect the start value: no match at all, or only distances of 3.0 and
    // above, since a candidate must be strictly smaller than 3.0. Equal distances keep the first
    // one.
    QTest::newRow("none") << QList<float>{} << -1;
    QTest::newRow("smaller later") << QList<float>{1.05f, 0.98f} << 1;
    QTest::newRow("equal: first") << QList<float>{0.5f, 0.5f} << 0;
    QTest::newRow("at 3.0 never") << QList<float>{3.0f, 4.0f} << -1;
}

void GallerySyncTest::bestMatchPicksFirstSmallest()
{
    QFETCH(QList<float>, distances);
    QFETCH(int, best);
    std::vector<KesaMatch> matches;
    for (int i = 0; i < distances.size(); ++i)
        matches.push_back(match(QByteArray::number(i).constData(), distances[i]));
    const KesaMatch found = bestMatch(matches.data(), int(matches.size()));
    if (best < 0) {
        QCOMPARE(found.distance, 3.0f);
        QCOMPARE(found.enrolleeId[0], '\0');
    } else {
        QCOMPARE(QString(found.enrolleeId), QString::number(best));
        QCOMPARE(found.distance, distances[best]);
    }
    // A null array is treated like no matches even with a non-zero count.
    QCOMPARE(bestMatch(nullptr, 3).distance, 3.0f);
}

void GallerySyncTest::cameraOpenRebuildsGallery()
{
    storeSubject("E01");
    storeSubject("E02");
    // E03 has no irises, so it gets an entry in the employee map but no enrollee. Only E01 and E02
    // appear in the gallery, giving 2 × 2 = 4 enrolments.
    storeEmployee("E03", {}); // no irises: a map entry, no enrollee
    QCOMPARE(openCamera(), int(KESA_OK));
    QVERIFY(isGalleryInSync());
    QCOMPARE(cameraEnrollees(), (QStringList{QString::fromStdString(enrolleeOf("E01")),
                                             QString::fromStdString(enrolleeOf("E02"))}));
    QCOMPARE(enrolCommands(*m_simulator), 4);
    QCOMPARE(employeeIdOfEnrollee(enrolleeOf("E03")), std::string("E03"));
    // An enrollee that no employee maps to yields an empty string.
    QCOMPARE(employeeIdOfEnrollee("enrollee999"), std::string());
    // The rebuild empties the camera's gallery before it enrols.
    const QList<quint16> commands = m_simulator->commands();
    qsizetype firstEnrol = commands.indexOf(quint16(0x301D));
    if (firstEnrol < 0)
        firstEnrol = commands.indexOf(quint16(0x3018));
    QVERIFY(commands.indexOf(quint16(0x8015)) >= 0);
    QVERIFY(commands.indexOf(quint16(0x8015)) < firstEnrol);
}

void GallerySyncTest::outdatedGalleryRebuildsBeforeIdentifying()
{
    storeSubject("E01");
    QVERIFY(openWithSubject("E01"));
    QCOMPARE(enrolCommands(*m_simulator), 2);
    storeSubject("E02"); // stored aside: the camera does not know it yet
    Employee found;
    bool weak = true;
    QVERIFY(identifyEmployee(&found, &weak));
    // While the gallery is in sync, identification sends no enrolments, so E02 stays unknown to
    // the camera.
    QCOMPARE(enrolCommands(*m_simulator), 2);

    setGalleryOutdated(true);
    QVERIFY(identifyEmployee(&found, &weak));
    QCOMPARE(found.EmployeeID, std::string("E01"));
    QVERIFY(!weak);
    // Once the gallery is marked outdated, identification rebuilds first: the earlier 2 plus 2
    // employees × 2 irises makes 6.
    QCOMPARE(enrolCommands(*m_simulator), 6);
    QCOMPARE(cameraEnrollees().size(), 2);
}

void GallerySyncTest::refusedEmployeeStopsRebuildAndEmptiesGallery()
{
    storeSubject("E01");
    // This template is one the camera refuses, and the refusal surfaces from openCamera as an
    // exception thrown by the hook.
    storeEmployee("E02", {filledTemplate(1, 0x11, 512)}); // no template the camera takes
    storeSubject("E03");
    try {
        openCamera();
        QFAIL("the refused employee was not reported");
    } catch (const std::exception &error) {
        QCOMPARE(QString(error.what()), QString("Failed to enroll employee's irises."));
    }
    // After the refusal the camera is closed and the gallery is not in sync. E01, enrolled earlier
    // in the same rebuild, is gone on reopening.
    QVERIFY(getCameraHandle() == nullptr);
    QVERIFY(!isGalleryInSync());
    // Open again without the hook to look at the camera's gallery.
    cameraOpenedCallback = nullptr;
    QCOMPARE(openCamera(), int(KESA_OK));
    QCOMPARE(cameraEnrollees(), QStringList());
}

void GallerySyncTest::rebuildWithoutCameraThrows()
{
    closeCamera();
    try {
        reloadGallery();
        QFAIL("a rebuild without camera succeeded");
    } catch (const std::exception &error) {
        // The message is compared only by prefix; the part after it comes from the failing call.
        QVERIFY2(QString(error.what()).startsWith("Cannot initialize camera gallery : "), error.what());
    }
    QVERIFY(!isGalleryInSync());
    Employee found;
    bool weak = true;
    QVERIFY(!identifyEmployee(&found, &weak));
    // With no camera, identification fails and also resets weak to false.
    QVERIFY(!weak);
}

void GallerySyncTest::identifyByDistance_data()
{
    QTest::addColumn<float>("distance");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("weak");
    QTest::newRow("close") << 0.3f << true << false;
    QTest::newRow("strong limit") << 1.0f << true << false;
    // nextafter gives the first float above each limit, so the rows pin 1.0 as the last strong
    // distance and 1.1 as the last accepted one. Anything between the two is a weak match.
    QTest::newRow("above strong limit") << std::nextafter(1.0f, 2.0f) << true << true;
    QTest::newRow("accept limit") << 1.1f << true << true;
    QTest::newRow("above accept limit") << std::nextafter(1.1f, 2.0f) << false << false;
    QTest::newRow("far") << 2.5f << false << false;
}

void GallerySyncTest::identifyByDistance()
{
    QFETCH(float, distance);
    QFETCH(bool, found);
    QFETCH(bool, weak);
    storeSubject("E01");
    storeSubject("E02");
    QVERIFY(openWithSubject("E02"));
    // Nine significant digits let the float round-trip exactly through the text command, so the
    // boundary rows stay exact.
    QCOMPARE(m_simulator->control("distance " + QString::number(double(distance), 'g', 9)), QString("ok"));
    Employee employee;
    // Starting weakMatch at the opposite of the expected value proves that identifyEmployee writes
    // it.
    bool weakMatch = !weak;
    QCOMPARE(identifyEmployee(&employee, &weakMatch), found);
    QCOMPARE(weakMatch, weak);
    if (found)
        QCOMPARE(employee.EmployeeID, std::string("E02"));
    // A null employee pointer is refused.
    QVERIFY(!identifyEmployee(nullptr, &weakMatch));
}

void GallerySyncTest::unknownOrStaleEnrolleeIsNoMatch()
{
    storeSubject("E01");
    storeSubject("E02");
    QVERIFY(openWithSubject("E02"));
    Employee employee;
    bool weak = false;
    QVERIFY(identifyEmployee(&employee, &weak));

    // Deleted while the camera still holds its irises.
    {
        // The block limits aside to the deletion alone.
        FakeCameraGallery aside;
        Employee stored;
        employeeDB->getEmployee("E02", &stored);
        employeeDB->deleteEmployee(stored);
    }
    Employee stale;
    // The camera still matches E02's enrollee, but no employee backs it, so the result is no match
    // and stale stays empty.
    QVERIFY(!identifyEmployee(&stale, &weak));
    QVERIFY(stale.EmployeeID.empty());

    // A subject nobody enrolled.
    QVERIFY(openWithSubject("nobody"));
    QVERIFY(!identifyEmployee(&stale, &weak));
}

void GallerySyncTest::identificationDuringRebuildIsRefused()
{
    storeSubject("E01");
    storeSubject("E02");
    QVERIFY(openWithSubject("E01"));
    int enrolsBefore = enrolCommands(*m_simulator);
    bool askedDuringRebuild = false;
    bool foundDuringRebuild = true;
    // A zero-delay timer fires only when the event loop runs. The asserts that follow therefore
    // show that reloadGallery processes events while rebuilding and refuses identification during
    // that time.
    QTimer::singleShot(0, [&] {
        askedDuringRebuild = isGalleryRebuilding();
        Employee employee;
        bool weak = false;
        foundDuringRebuild = identifyEmployee(&employee, &weak);
    });
    reloadGallery();
    QVERIFY(askedDuringRebuild);
    QVERIFY(!foundDuringRebuild);
    // One rebuild only: two employees, two irises each.
    QCOMPARE(enrolCommands(*m_simulator) - enrolsBefore, 4);
    QVERIFY(isGalleryInSync());
}

void GallerySyncTest::reloadBeforeAnyModeWaitsForIt()
{
    storeSubject("E01");
    cameraOpenedCallback = nullptr;
    QCOMPARE(openCamera(), int(KESA_OK));
    // Clearing the log makes the empty-log check below see only what reloadGallery sent.
    QVERIFY(m_simulator->control("clearlog") == "ok");
    setMode(-1); // no data services, as before the window applies its mode
    reloadGallery();
    QVERIFY(!isGalleryInSync());
    // Without a mode, reloadGallery sends no command at all and leaves the gallery out of sync.
    QCOMPARE(m_simulator->commands(), QList<quint16>());
    Employee found;
    bool weak = false;
    QVERIFY(!identifyEmployee(&found, &weak));

    setMode(APP_MODE_STANDALONE);
    QVERIFY(openWithSubject("E01"));
    // The hook is still off, so the open does not rebuild; identification succeeds once the mode
    // is restored.
    QVERIFY(identifyEmployee(&found, &weak));
    QCOMPARE(found.EmployeeID, std::string("E01"));
}

QTEST_GUILESS_MAIN(GallerySyncTest)
#include "tst_gallerysync.moc"
