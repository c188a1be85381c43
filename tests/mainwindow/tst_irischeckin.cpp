#include <QSignalSpy>
#include <QTest>

#include <QStandardItemModel>
#include <QToolButton>

#include "camera/capture/clickableqlabel.h"
#include "camera/capture/gallerysync.h"
#include "camera/capture/singleiriswidget.h"
#include "camera/gallery.h"
#include "camera/kesautil.h"
#include "camerasimulator.h"
#include "checkinfixture.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/steadyclock.h"
#include "mainwindow/irisrepeatguard.h"
#include "scopedtimezone.h"
#include "simulatoririses.h"
#include "ui/common/programlocale.h"

// Check-in by iris end to end: the simulated camera captures a subject, the
// gallery built from the stored irises identifies it, and the window stores
// the event.
class IrisCheckInTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void identifiesAndStores_data();
    void identifiesAndStores();
    void selectedEmployeeChoosesTheView();
    void lingeringEyeChecksInOnce();
    void repeatNamesTheStoredTime_data();
    void repeatNamesTheStoredTime();

private:
    std::unique_ptr<StationFixture> m_station;
    std::unique_ptr<CameraSimulator> m_simulator;
};

void IrisCheckInTest::init()
{
    m_station = std::make_unique<StationFixture>();
    QVERIFY(m_station->isValid());
    storeCheckInCompany();
    giveSimulatorIrises({"P1", "P2"});
    setGalleryOutdated(true);
    cameraOpenedCallback = reloadGallery;
    m_simulator = std::make_unique<CameraSimulator>();
    QVERIFY2(m_simulator->start({"--frame-interval", "20", "--complete-after", "3"}),
             qPrintable(m_simulator->errorText()));
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
}

void IrisCheckInTest::cleanup()
{
    closeCamera();
    cameraOpenedCallback = nullptr;
    setSteadyClock(nullptr);
    m_simulator.reset();
    m_station.reset();
}

void IrisCheckInTest::identifiesAndStores_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<float>("distance");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("status");
    QTest::newRow("enrolled employee") << "P1" << 0.4f << true << "Employee checked in successfully.";
    QTest::newRow("weak match") << "P1" << 1.05f << false << ErrorHelper::getErrorMessage(VKR_IMAGE_NOT_MATCHABLE);
    QTest::newRow("unknown subject") << "nobody" << 0.4f << false << "Employee was not found.";
}

void IrisCheckInTest::identifiesAndStores()
{
    QFETCH(QString, subject);
    QFETCH(float, distance);
    QFETCH(bool, stored);
    QFETCH(QString, status);
    auto window = startStation();
    auto *widget = window->findChild<SingleIrisWidget *>();
    QVERIFY(widget);
    QVERIFY(childNamed<QFrame>(window.get(), "frameCheckInIris")->isVisible());
    QSignalSpy weak(window.get(), &timetracking::imgNotEnoughQuality);
    QCOMPARE(m_simulator->control(QStringLiteral("distance %1").arg(double(distance))), QString("ok"));
    QCOMPARE(m_simulator->control("subject " + subject), QString("ok"));

    widget->captureLabel()->slotStartCapture();
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).endsWith(status), 20000);
    QCOMPARE(eventsOf("P1").size(), std::size_t(stored ? 1 : 0));
    QCOMPARE(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible(), stored);
    QCOMPARE(weak.size(), distance > 1.0f ? 1 : 0);
    // A stored check-in keeps the camera stopped until the iris view returns.
    QCOMPARE(widget->processingCheckIn, stored);
    if (stored)
        QCOMPARE(childNamed<QLabel>(window.get(), "lblId")->text(), QStringLiteral("ID:P1"));
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    widget->stopCapture();
}

// An employee with irises is shown the iris view (with the password button
// when they may use one); one without irises the password view.
void IrisCheckInTest::selectedEmployeeChoosesTheView()
{
    auto window = startStation();
    auto *tree = childNamed<QTreeView>(window.get(), "tvwEmployee");
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    auto *irisView = childNamed<QFrame>(window.get(), "frameCheckInIris");
    auto *passwordView = childNamed<QFrame>(window.get(), "frameCheckInPass");

    tree->selectionModel()->select(model->item(2)->child(2)->index(), QItemSelectionModel::ClearAndSelect); // N3
    QTRY_VERIFY(passwordView->isVisible());
    QVERIFY(!irisView->isVisible());

    tree->selectionModel()->select(model->item(0)->child(0)->index(), QItemSelectionModel::ClearAndSelect); // P1
    QTRY_VERIFY(irisView->isVisible());
    QVERIFY(!passwordView->isVisible());
    QVERIFY(childNamed<QToolButton>(window.get(), "btPass")->isVisible());
}

// With the camera always on the capture restarts by itself after each
// panel. An employee who stays at the camera is checked in once; after the
// eye left and the bound passed, the same employee gets the opposite event;
// someone else is never held back.
void IrisCheckInTest::lingeringEyeChecksInOnce()
{
    QElapsedTimer steady;
    steady.start();
    qint64 movedOn = 0;
    setSteadyClock([&] { return steady.elapsed() + movedOn; });
    auto window = startStation();
    {
        std::lock_guard lock(settingsMutex());
        cameraAlwayOn = true;
        messageWelcomeTimeout = 1;
    }
    auto *widget = window->findChild<SingleIrisWidget *>();
    QVERIFY(widget);
    QSignalSpy noEye(widget, &SingleIrisWidget::noEyeSeen);
    QCOMPARE(m_simulator->control("subject P1"), QString("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(eventsOf("P1").size(), std::size_t(1), 20000);

    // Two panel time-outs later the eye is still there: told, nothing stored.
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).contains("Already checked in at "), 20000);
    window->slotClearStatusBarMessage();
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).contains("Already checked in at "), 20000);
    QCOMPARE(eventsOf("P1").size(), std::size_t(1));
    QCOMPARE(eventsOf("P1").front().EventType, int(VKR_EVENT_IN));

    // The eye leaves and comes back within the bound: still a repeat.
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!noEye.isEmpty(), 20000);
    window->slotClearStatusBarMessage();
    QCOMPARE(m_simulator->control("subject P1"), QString("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).contains("Already checked in at "), 20000);
    QCOMPARE(eventsOf("P1").size(), std::size_t(1));

    // Past the bound, having left in between: the check-out.
    movedOn += IrisRepeatGuard::kRepeatBoundMs;
    QTRY_COMPARE_WITH_TIMEOUT(eventsOf("P1").size(), std::size_t(2), 20000);
    QCOMPARE(eventsOf("P1").back().EventType, int(VKR_EVENT_OUT));

    // Someone else right after: checked in at once.
    QCOMPARE(m_simulator->control("subject P2"), QString("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(eventsOf("P2").size(), std::size_t(1), 20000);
    QCOMPARE(eventsOf("P2").front().EventType, int(VKR_EVENT_IN));
    QCOMPARE(eventsOf("P1").size(), std::size_t(2));
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    widget->stopCapture();
}

void IrisCheckInTest::repeatNamesTheStoredTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east of UTC") << QByteArray("Asia/Kolkata");
    QTest::newRow("west of UTC") << QByteArray("America/Los_Angeles");
}

// The bulletins and the welcome panel take their seconds after the event is
// stored: the employee who stays at the camera is told the stored time.
void IrisCheckInTest::repeatNamesTheStoredTime()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone inZone(zone.constData());
    storeActiveBulletin();
    auto window = startStation();
    {
        std::lock_guard lock(settingsMutex());
        cameraAlwayOn = true;
        messageWelcomeTimeout = 1;
        showBulletinTimeout = 3;
    }
    auto *widget = window->findChild<SingleIrisWidget *>();
    QVERIFY(widget);
    QCOMPARE(m_simulator->control("subject P1"), QString("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*window).contains("Already checked in at "), 30000);
    const std::vector<AttendanceEvent> events = eventsOf("P1");
    QCOMPARE(events.size(), std::size_t(1));
    const QString stored = programLocale().toString(tmToQDateTime(events.front().EventTime), "hh:mm:ss AP");
    QVERIFY2(statusText(*window).endsWith("Already checked in at " + stored + "."), qPrintable(statusText(*window)));
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    widget->stopCapture();
}

QTEST_MAIN(IrisCheckInTest)
#include "tst_irischeckin.moc"
