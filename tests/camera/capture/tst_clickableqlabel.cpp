/*
 * Drives ClickableQLabel against a camera simulator, with sounds and message boxes recorded
 * instead of played or shown. init resets the shared capture state before each test: no
 * camera-opened callback, check-in paused, a new employee being enrolled and default capture
 * settings. cleanup closes the camera and deletes the simulator, so each test that starts one gets
 * a fresh one. Control commands choose whether an eye is in view, which iris it shows and the two
 * quality scores reported. The tests then check the sounds, signals and message boxes that follow.
 * The stop delay and camera period helpers are checked apart from any camera.
 */
#include <limits>
#include <QSignalSpy>
#include <QTest>

#include "camera/capture/capturesettings.h"
#include "camera/capture/clickableqlabel.h"
#include "camera/capture/gallerysync.h"
#include "camera/gallery.h"
#include "camera/kesautil.h"
#include "camerasimulator.h"
#include "capturefixture.h"
#include "core/employee.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "messageboxrecorder.h"
#include "recordingsoundsink.h"
#include "services/datainterfaces.h"
#include "simulatoririses.h"
#include "testdatabase.h"

namespace {

// The three sound file names, in the order promptSoundsInOrder expects them.
const QString kPrompt = QStringLiteral("move_eye_peloran.wav");
const QString kEyeSeen = QStringLiteral("start-F.wav");
const QString kClick = QStringLiteral("capture.wav");

} // namespace

class ClickableQLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void promptSoundsInOrder_data();
    void promptSoundsInOrder();
    void grading_data();
    void grading();
    void enrolmentRefusesAnotherEmployeesIris_data();
    void enrolmentRefusesAnotherEmployeesIris();
    void clickWhileCapturingStops();
    void clickWithoutCameraReportsNotFound();
    void stopDelay_data();
    void stopDelay();
    void cameraPeriodBounds_data();
    void cameraPeriodBounds();
    void clickOutsideCameraPeriodStartsNothing();
    void mouseRules();

private:
    bool startSimulator();

    // Created by startSimulator and deleted in cleanup, which QTest also runs after a failed test.
    CameraSimulator *m_simulator = nullptr;
};

void ClickableQLabelTest::init()
{
    // Clears a callback such as the gallery reload set by enrolmentRefusesAnotherEmployeesIris, so
    // it does not run on later camera opens.
    cameraOpenedCallback = nullptr;
    setCheckInPaused(true);
    // true with an empty ID means a new employee is being enrolled and nobody is being edited.
    setEnrollingEmployee(true, std::string());
    // An empty initializer gives the CaptureSettingsValues defaults: sound on, not always on, no
    // period, the whole day as period.
    applyCaptureSettings({});
}

void ClickableQLabelTest::cleanup()
{
    // The camera is closed first, then the simulator it was opened on is deleted.
    closeCamera();
    delete m_simulator;
    m_simulator = nullptr;
    cameraOpenedCallback = nullptr;
}

bool ClickableQLabelTest::startSimulator()
{
    m_simulator = new CameraSimulator;
    // fastCamera makes captures finish quickly, well inside kCaptureWaitMs.
    if (!m_simulator->start(fastCamera)) {
        // On failure the simulator stays in m_simulator, and cleanup deletes it.
        qWarning("%s", qPrintable(m_simulator->errorText()));
        return false;
    }
    return true;
}

void ClickableQLabelTest::promptSoundsInOrder_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QStringList>("played");
    QTest::newRow("sound on") << true << QStringList{kPrompt, kEyeSeen, kClick};
    QTest::newRow("sound off") << false << QStringList{};
}

void ClickableQLabelTest::promptSoundsInOrder()
{
    QFETCH(bool, sound);
    QFETCH(QStringList, played);
    QVERIFY(startSimulator());
    CaptureSettingsValues settings;
    settings.sound = sound;
    applyCaptureSettings(settings);
    RecordingSoundSink sink;
    ClickableQLabel label(nullptr, true, QString());
    label.setGradingMode(ClickableQLabel::EnrolmentGrading);
    QSignalSpy finished(&label, &ClickableQLabel::captureFinished);

    // Nobody in front of the camera: the capture waits with the eye-seen status.
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    label.slotStartCapture();
    QVERIFY(label.isCapturing());
    QVERIFY(label.isCameraReady());
    // With sound off nothing is played, so waiting for the eye-seen sound would only time out.
    if (sound)
        QTRY_VERIFY_WITH_TIMEOUT(sink.played.contains(kEyeSeen), kCaptureWaitMs);
    QCOMPARE(m_simulator->control("subject S1"), QString("ok"));
    // wait returns false if the signal came before waiting began; the count then shows it already
    // arrived.
    QVERIFY(finished.wait(kCaptureWaitMs) || finished.size() == 1);
    // The whole list is compared: prompt, eye seen and click, each once, and nothing more.
    QCOMPARE(sink.played, played);
    QVERIFY(!label.isCapturing());
    QVERIFY(label.getCapturedTemplate() != nullptr);
    QVERIFY(!label.pixmap().isNull());
}

void ClickableQLabelTest::grading_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("score1");
    QTest::addColumn<int>("score2");
    QTest::addColumn<bool>("recapture"); // the answer to the quality question
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("error");
    const int enrol = ClickableQLabel::EnrolmentGrading;
    const int match = ClickableQLabel::MatchingGrading;
    const QString notEnrollable = ErrorHelper::getErrorMessage(VKR_IMAGE_NOT_ENROLLABLE);
    const QString notMatchable = ErrorHelper::getErrorMessage(VKR_IMAGE_QUALITY_NOT_MATCHABLE);
    // Both scores decide. In enrolment, 71 and 71 pass with no question; a score of 70 brings the
    // quality question; a first score of 50 is refused even with 90 beside it.
    QTest::newRow("enrol 71/71") << enrol << 71 << 71 << true << false << true << QString();
    QTest::newRow("enrol 71/70 proceed") << enrol << 71 << 70 << false << true << true << QString();
    QTest::newRow("enrol 51/90 re-capture") << enrol << 51 << 90 << true << true << false << QString();
    QTest::newRow("enrol 50/90") << enrol << 50 << 90 << false << false << false << notEnrollable;
    QTest::newRow("match 31/31") << match << 31 << 31 << false << false << true << QString();
    QTest::newRow("match 30/200") << match << 30 << 200 << false << false << false << notMatchable;
}

void ClickableQLabelTest::grading()
{
    QFETCH(int, mode);
    QFETCH(int, score1);
    QFETCH(int, score2);
    QFETCH(bool, recapture);
    QFETCH(bool, asked);
    QFETCH(bool, accepted);
    QFETCH(QString, error);
    QVERIFY(startSimulator());
    // The simulator reports these two quality scores for the next capture.
    QCOMPARE(m_simulator->control(QStringLiteral("quality %1 %2").arg(score1).arg(score2)), QString("ok"));
    QCOMPARE(m_simulator->control("subject S1"), QString("ok"));
    // Matching is the check-in view's grading; enrolment runs in a paused view.
    setCheckInPaused(mode == ClickableQLabel::EnrolmentGrading);
    RecordingSoundSink sink;
    MessageBoxRecorder boxes;
    // Every question is answered with recapture, where true means capture again.
    boxes.answerQuestions(recapture);
    ClickableQLabel label(nullptr, true, QString());
    label.setGradingMode(mode);
    QSignalSpy finished(&label, &ClickableQLabel::captureFinished);
    QSignalSpy errors(&label, &ClickableQLabel::errorHappened);

    label.slotStartCapture();
    if (accepted) {
        QVERIFY(finished.wait(kCaptureWaitMs) || finished.size() == 1);
        // A kept template is required only when check-in is paused, as in enrolment.
        QVERIFY(label.getCapturedTemplate() != nullptr || !isCheckInPaused());
    } else {
        // Refused: the label starts the next capture by itself.
        QTRY_VERIFY_WITH_TIMEOUT(sink.played.count(kPrompt) >= 2, kCaptureWaitMs);
        // Taking the eye away keeps the restarted capture from finishing before the count is read.
        QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
        QCOMPARE(finished.size(), 0);
    }
    QCOMPARE(boxes.requests().isEmpty(), !asked);
    if (asked) {
        // Only the first request is checked: the quality question.
        const MessageBoxRequest &question = boxes.requests().first();
        QVERIFY(question.isQuestion);
        QVERIFY(question.recapture);
        QCOMPARE(question.title, QStringLiteral("Confirmation"));
        QCOMPARE(question.text, ErrorHelper::getErrorMessage(VKR_IMAGE_ENROLLABLE_LOW_QUALITY));
        QCOMPARE(question.defaultButton, QMessageBox::Yes);
    }
    if (error.isEmpty())
        QCOMPARE(errors.size(), 0);
    else
        QCOMPARE(errors.first().first().toString(), error);
    // Stops the restarted or finished capture before the label is destroyed.
    label.slotStopCaptureAndClearImage();
}

void ClickableQLabelTest::enrolmentRefusesAnotherEmployeesIris_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("editedId");
    QTest::addColumn<bool>("refused");
    // subject is the iris in view; editedId is the employee being edited, empty for a new one.
    QTest::newRow("new employee, E01's iris") << "E01" << true << "" << true;
    QTest::newRow("editing E01, own iris") << "E01" << false << "E01" << false;
    QTest::newRow("editing E02, E01's iris") << "E01" << false << "E02" << true;
    QTest::newRow("new employee, unknown iris") << "nobody" << true << "" << false;
}

void ClickableQLabelTest::enrolmentRefusesAnotherEmployeesIris()
{
    QFETCH(QString, subject);
    QFETCH(bool, isNew);
    QFETCH(QString, editedId);
    QFETCH(bool, refused);
    // A fresh database for each row, holding E01 and E02 with no irises.
    TestDatabase db;
    QVERIFY(db.isValid());
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    storeEmployee("E01", {});
    storeEmployee("E02", {});
    // The simulator knows E01's iris, so subject E01 matches E01, while "nobody" matches no one.
    giveSimulatorIrises({"E01"});
    // Reloads the gallery when the camera opens, so the check below can find E01's iris.
    cameraOpenedCallback = reloadGallery;
    QVERIFY(startSimulator());
    QCOMPARE(m_simulator->control("subject " + subject), QString("ok"));
    setEnrollingEmployee(isNew, editedId.toStdString());
    RecordingSoundSink sink;
    ClickableQLabel label(nullptr, true, editedId);
    label.setGradingMode(ClickableQLabel::EnrolmentGrading);
    QSignalSpy finished(&label, &ClickableQLabel::captureFinished);
    QSignalSpy existed(&label, &ClickableQLabel::checkIrisExisted);

    label.slotStartCapture();
    if (refused) {
        QTRY_VERIFY_WITH_TIMEOUT(existed.size() >= 1, kCaptureWaitMs);
        QCOMPARE(existed.first().first().toString(), QStringLiteral("Iris was matched with another employee's iris."));
        QTRY_VERIFY_WITH_TIMEOUT(sink.played.count(kPrompt) >= 2, kCaptureWaitMs); // restarted
        QCOMPARE(finished.size(), 0);
    } else {
        QVERIFY(finished.wait(kCaptureWaitMs) || finished.size() == 1);
        QCOMPARE(existed.size(), 0);
        QVERIFY(label.getCapturedTemplate() != nullptr);
    }
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    label.slotStopCaptureAndClearImage();
    closeCamera();
    // Leaves no app mode set for the tests that follow.
    setMode(-1);
}

void ClickableQLabelTest::clickWhileCapturingStops()
{
    QVERIFY(startSimulator());
    QCOMPARE(m_simulator->control("nosubject"), QString("ok"));
    RecordingSoundSink sink;
    ClickableQLabel label(nullptr, true, QString());
    label.slotStartCapture();
    QVERIFY(label.isCapturing());
    // A second start while capturing acts as a stop.
    label.slotStartCapture();
    // The kit reports the abort; no new capture is started.
    QTRY_VERIFY_WITH_TIMEOUT(!label.isCapturing(), kCaptureWaitMs);
    // Only the first capture's prompt was played.
    QCOMPARE(sink.played.count(kPrompt), 1);
}

void ClickableQLabelTest::clickWithoutCameraReportsNotFound()
{
    RecordingSoundSink sink;
    ClickableQLabel label(nullptr, true, QString());
    QSignalSpy deviceErrors(&label, &ClickableQLabel::errorDev);
    QSignalSpy otherErrors(&label, &ClickableQLabel::errorHappened);
    // No simulator is running, so the start fails at once with a device error and plays no sound.
    label.slotStartCapture();
    QCOMPARE(deviceErrors.size(), 1);
    QCOMPARE(deviceErrors.first().first().toString(), QStringLiteral("Device was not found.\n"));
    QCOMPARE(otherErrors.size(), 0);
    QVERIFY(!label.isCapturing());
    QVERIFY(!label.isCameraReady());
    QVERIFY(sink.played.isEmpty());
}

void ClickableQLabelTest::stopDelay_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("delayMs");
    // Minutes times 60000, clamped to the int range. 5 gives 300000, and 35791 gives 2147460000,
    // just under 2147483647. 35792 would give 2147520000, so it is clamped to the maximum.
    QTest::newRow("default") << 5 << 300000;
    QTest::newRow("largest that fits") << 35791 << 2147460000;
    QTest::newRow("one more") << 35792 << std::numeric_limits<int>::max();
    QTest::newRow("largest setting") << std::numeric_limits<int>::max() << std::numeric_limits<int>::max();
    // Small negatives pass through unchanged; -40000 would give -2400000000, below the minimum, so
    // it is clamped there.
    QTest::newRow("negative, as loaded") << -1 << -60000;
    QTest::newRow("wrapping negative") << -40000 << std::numeric_limits<int>::min();
}

// A large CameraStopTimeout, loaded as it stands, never wraps into a short or
// negative delay that would stop the camera at once or never.
void ClickableQLabelTest::stopDelay()
{
    QFETCH(int, minutes);
    QFETCH(int, delayMs);
    QCOMPARE(cameraStopDelayMs(minutes), delayMs);
}

void ClickableQLabelTest::cameraPeriodBounds_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("outside");
    // Both bounds count as inside: one second before the start and one millisecond after the end
    // are outside.
    QTest::newRow("before start") << QTime(8, 59, 59) << true;
    QTest::newRow("at start") << QTime(9, 0) << false;
    QTest::newRow("inside") << QTime(12, 0) << false;
    QTest::newRow("at end") << QTime(18, 30) << false;
    QTest::newRow("one ms after end") << QTime(18, 30, 0, 1) << true;
}

void ClickableQLabelTest::cameraPeriodBounds()
{
    QFETCH(QTime, now);
    QFETCH(bool, outside);
    QCOMPARE(isOutsideCameraPeriod(now, QTime(9, 0), QTime(18, 30)), outside);
}

void ClickableQLabelTest::clickOutsideCameraPeriodStartsNothing()
{
    QVERIFY(startSimulator());
    // A period that has not begun yet, whenever the test runs.
    const QTime now = QTime::currentTime();
    CaptureSettingsValues settings;
    settings.onPeriod = true;
    // Before 23:00 a period from 23:30 has not begun; from 23:00 on, a period from 1:00 to 2:00
    // has already ended for the day.
    if (now < QTime(23, 0)) {
        settings.periodStart = QTime(23, 30);
        settings.periodEnd = QTime(23, 45);
    } else {
        settings.periodStart = QTime(1, 0);
        settings.periodEnd = QTime(2, 0);
    }
    applyCaptureSettings(settings);
    setCheckInPaused(false); // the period holds only in the check-in view
    RecordingSoundSink sink;
    ClickableQLabel label(nullptr, false, QString());
    QSignalSpy errors(&label, &ClickableQLabel::errorHappened);
    label.slotStartCapture();
    // Exactly one error and no capture: the period refuses the start.
    QCOMPARE(errors.size(), 1);
    const QString text = errors.first().first().toString();
    QVERIFY2(text.startsWith(QStringLiteral("Camera on period from ")), qPrintable(text));
    // The end time is formatted in the C locale as 12-hour time with AM or PM and a closing full
    // stop.
    QVERIFY2(text.endsWith(QStringLiteral(" to ") + QLocale::c().toString(settings.periodEnd, "hh:mm:ss AP.")),
             qPrintable(text));
    QVERIFY(!label.isCapturing());

    // Enrolment is not bound to the period.
    setCheckInPaused(true);
    // With check-in paused the same label starts capturing, and no second error arrives.
    label.slotStartCapture();
    QVERIFY(label.isCapturing());
    QCOMPARE(errors.size(), 1);
    label.slotStopCaptureAndClearImage();
}

void ClickableQLabelTest::mouseRules()
{
    ClickableQLabel label(nullptr, true, QString());
    // Only the signal is looked at here.
    disconnect(&label, &ClickableQLabel::clicked, &label, &ClickableQLabel::slotStartCapture);
    label.resize(200, 150);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QSignalSpy clicks(&label, &ClickableQLabel::clicked);

    // A press and release at the same point counts as one click.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.size(), 1);
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(clicks.size(), 2); // any button
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // A two-pixel move between press and release cancels the click.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(12, 10));
    QCOMPARE(clicks.size(), 2); // moved between press and release
    // A double click as a widget gets it: press, release, double click,
    // release. Its first click counts, its final release does not.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(30, 30));
    // Three clicks in all: the two single clicks and the first half of the double click.
    QCOMPARE(clicks.size(), 3);
}

QTEST_MAIN(ClickableQLabelTest)
#include "tst_clickableqlabel.moc"
