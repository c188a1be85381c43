#include <QtTest>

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
#include "simulatoririses.h"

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

QTEST_MAIN(IrisCheckInTest)
#include "tst_irischeckin.moc"
