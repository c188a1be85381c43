/*
 * Saves one picture of the main window per panel, at 676 x 430 and at 1600 x 1000, with the
 * program's look applied once for all rows. Each row builds its own fixture and window. It hides
 * every direct child frame of layoutWidget except the row's own, resizes the window, and checks
 * that the saved image has exactly the requested size.
 */
#include <QTest>

#include <QApplication>
#include <QFrame>
#include <QImage>

#include "app/applicationstylesheet.h"
#include "mainwindow/timetracking.h"
#include "screenshot.h"
#include "stationfixture.h"

// Pictures of the main window under a real X server at its smallest and at
// a large size, one per panel, for a person to look at.
class TimetrackingLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenshots_data();
    void screenshots();
};

void TimetrackingLookTest::initTestCase()
{
    applyProgramLook(*qApp);
}

void TimetrackingLookTest::screenshots_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QSize>("size");
    for (const char *frame : {"frameCheckInIris", "frameCheckInPass", "frameMainAdminManagement", "frameTools",
                              "frameResultSuccess", "frameNoEmployee"}) {
        QTest::addRow("timetracking-%s-minimum", frame) << QString::fromLatin1(frame) << QSize(676, 430);
        QTest::addRow("timetracking-%s-large", frame) << QString::fromLatin1(frame) << QSize(1600, 1000);
    }
}

void TimetrackingLookTest::screenshots()
{
    QFETCH(QString, frame);
    QFETCH(QSize, size);

    StationFixture station;
    timetracking window(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only direct children are toggled, so frames nested inside a panel keep their own visibility.
    const auto frames = window.findChild<QWidget *>(QStringLiteral("layoutWidget"))
                            ->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFrame *each : frames)
        each->setVisible(each->objectName() == frame);
    window.resize(size);
    // Waiting for the new size before the screenshot makes the saved image match the size checked
    // below.
    QTRY_COMPARE(window.size(), size);

    const QString saved = saveScreenshot(&window, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(!saved.isEmpty(), "no screenshot written");
    QCOMPARE(QImage(saved).size(), size);
}

QTEST_MAIN(TimetrackingLookTest)
#include "tst_timetrackinglook.moc"
