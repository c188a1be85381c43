/*
 * Checks the main window's form, and how its fonts, icon sizes and tile sizes follow the window
 * size, without comparing pixels. Before each test function, init builds a fresh station fixture
 * and then a fresh window, and cleanup destroys them in the reverse order. formAsBuilt checks
 * texts, icons, layouts and the first visible panel, and focusOrder walks the focus chain. scaling
 * is table-driven: scaling_data gives one row per window size, and scaling compares every tile and
 * label against that row. The child helper ends the whole run on a missing widget instead of
 * failing one check.
 */
#include <QTest>

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>

#include "mainwindow/timetracking.h"
#include "stationfixture.h"

// The main window's form and its scaling, offscreen: geometry, icon and
// font sizes, never pixels.

namespace {

// The object names of the thirteen tile buttons. formAsBuilt checks that each one has an icon, and
// scaling checks each one's fixed size, icon size and caption font.
const QStringList tileNames = {
    "toolEmployees",    "toolDepartment",   "toolEvent",           "toolReports",         "toolBulletin_Board",
    "toolTools",        "toolBackup_data",  "toolRestore_data",    "toolChange_database", "toolChange_password",
    "toolSettings",     "toolShift",        "toolException"};

// The captions and values of the working-hour totals. scaling expects all ten of them at the row's
// hours point size.
const QStringList hoursLabels = {"lblTotal",     "lblToDay",        "lblThisW",         "lblThisM",
                                 "lblTimeToDay", "lblTimeThisWeek", "lblTimeThisMonth", "lblTimeToDay_6",
                                 "lblTimeToDay_7", "lblTimeToDay_8"};

} // namespace

class TimetrackingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formAsBuilt();
    void focusOrder();
    void scaling_data();
    void scaling();

private:
    // findChild returns null both when the name is absent and when the object is not a T. Either
    // case ends the run through qFatal, so no caller ever dereferences null.
    template <class T = QWidget>
    T *child(const QString &name)
    {
        T *widget = m_window->findChild<T *>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    // pointSize is -1 for a font that was set in pixels, and -1 would fail every comparison that
    // uses this value.
    int points(const QString &name) { return child(name)->font().pointSize(); }

    std::unique_ptr<StationFixture> m_station;
    std::unique_ptr<timetracking> m_window;
};

// The fixture is created before the window, and cleanup undoes the two in reverse order.
void TimetrackingTest::init()
{
    m_station = std::make_unique<StationFixture>();
    m_window = std::make_unique<timetracking>(false);
}

void TimetrackingTest::cleanup()
{
    // The window is destroyed first, while the fixture it was built over still exists.
    m_window.reset();
    m_station.reset();
}

void TimetrackingTest::formAsBuilt()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("timetrackingClass"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Kestravion  - Time And Attendance Management System"));
    // This minimum size is also the smallest row in scaling_data.
    QCOMPARE(m_window->minimumSize(), QSize(676, 430));
    QVERIFY(!m_window->windowIcon().isNull());
    QVERIFY(!m_window->isAdminLoggedIn());
    QCOMPARE(m_window->menuWidget(), nullptr);
    QCOMPARE(m_window->statusBar()->objectName(), QStringLiteral("statusBar"));

    // Texts, including the two-line caption and the given spelling.
    QCOMPARE(child<QToolButton>("toolButtonLogInOut")->text(), QStringLiteral("&Log In"));
    // An embedded newline breaks the caption after "Admin ", and "&" makes h the mnemonic.
    QCOMPARE(child<QToolButton>("toolChange_password")->text(), QStringLiteral("C&hange Admin \nPassword"));
    QCOMPARE(child<QToolButton>("toolButtonBulletin")->toolTip(), QStringLiteral("Bulletin For All Employees"));
    // A database without employees shows the main status in place of the form's text.
    QCOMPARE(child<QLabel>("lblBulletinNoEmployee")->text(),
             QStringLiteral("There is no employee in the system.\n\nPlease log in as Administrator to add employees first!"));

    // Every icon of the form is compiled in.
    for (const QString &name : tileNames + QStringList{"toolButtonBack", "toolButtonLogInOut", "toolButtonMode",
                                                        "toolButtonExit", "toolButtonAbout", "toolButtonHelp",
                                                        "btPass", "btClose", "btIris"})
        QVERIFY2(!child<QToolButton>(name)->icon().isNull(), qPrintable(name));

    // The capture widget sits in its layout, each page in its frame's.
    QCOMPARE(m_window->findChild<QLayout *>(QStringLiteral("horizontalLayoutIris"))->count(), 1);
    // Each management page's layout must hold exactly one item. A null layout fails with its own
    // name instead of crashing.
    for (const char *name : {"verticalLayoutDepartmentManagement", "verticalLayoutBulletinManagement",
                                "verticalLayoutEmployeeManagement", "verticalLayoutReportManagement",
                                "verticalLayoutAttendanceEvent", "verticalLayoutExceptionManagement",
                                "verticalLayoutShiftManagement"}) {
        auto *layout = m_window->findChild<QLayout *>(name);
        QVERIFY2(layout && layout->count() == 1, name);
    }

    // A database without employees starts on the no-employee panel.
    m_window->show();
    // isVisible is true only once the window itself has been shown. With no employees, the
    // no-employee frame is the only one of these four panels that is visible.
    QVERIFY(child("frameNoEmployee")->isVisible());
    QVERIFY(!child("frameCheckInIris")->isVisible());
    QVERIFY(!child("frameMainAdminManagement")->isVisible());
    QVERIFY(!child("frameCheckInPass")->isVisible());
}

// The listed widgets must appear in the focus chain in this order, and widgets that are not listed
// may sit between them.
void TimetrackingTest::focusOrder()
{
    const QStringList order = {"toolButtonBack", "toolButtonLogInOut", "toolButtonMode", "toolButtonExit",
                               "toolButtonAbout", "toolButtonHelp", "tvwEmployee", "btPass", "btClose", "cbName",
                               "btShowAll", "txtPass", "btCheckIn", "btIris", "toolBackup_data", "toolRestore_data",
                               "toolChange_database", "toolChange_password", "toolSettings"};
    // Walk the focus chain from the first and note the listed widgets as they come.
    QStringList seen;
    // The chain is circular, so the walk stops when it comes back to the first listed widget. A
    // widget met twice is recorded only the first time.
    QWidget *first = child(order.first());
    QWidget *widget = first;
    do {
        if (order.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first);
    // Comparing whole lists fails both when a listed widget is missing from the chain and when two
    // listed widgets are out of order.
    QCOMPARE(seen, order);
}

// Each row holds the expected tile size and tile icon size, the point size of each label group,
// and the check-in frame's minimum width.
void TimetrackingTest::scaling_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<QSize>("tileIcon");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("caption");
    QTest::addColumn<int>("clock");
    QTest::addColumn<int>("amPm");
    QTest::addColumn<int>("resultClock");
    QTest::addColumn<int>("resultAmPm");
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("cameraFrame");
    QTest::addColumn<int>("checkInMinimumWidth");

    QTest::newRow("minimum 676 x 430") << QSize(676, 430) << QSize(159, 133) << QSize(106, 74) << 20 << 12 << 46
                                       << 30 << 40 << 25 << 18 << 35 << 11 << 9 << 490;
    QTest::newRow("1920 x 1010") << QSize(1920, 1010) << QSize(470, 326) << QSize(313, 230) << 39 << 19 << 70 << 40
                                 << 70 << 40 << 30 << 50 << 14 << 25 << 500;
    // At 1201 x 750 the clocks are 70/40, while at 1200 x 900 they stay at the minimum's 46/30.
    // That step lies between widths 1200 and 1201 and does not need extra height.
    QTest::newRow("wide, not tall 1201 x 750") << QSize(1201, 750) << QSize(290, 240) << QSize(193, 140) << 30 << 16
                                               << 70 << 40 << 70 << 40 << 30 << 35 << 11 << 16 << 500;
    QTest::newRow("1200 wide is not wide") << QSize(1200, 900) << QSize(290, 290) << QSize(193, 140) << 35 << 18
                                           << 46 << 30 << 40 << 25 << 18 << 35 << 13 << 16 << 500;
    // The 850 and 851 rows differ only in checkInMinimumWidth, 490 against 500, which places that
    // step between those two widths.
    QTest::newRow("850 wide") << QSize(850, 600) << QSize(202, 190) << QSize(134, 96) << 25 << 14 << 46 << 30 << 40
                              << 25 << 18 << 35 << 11 << 11 << 490;
    QTest::newRow("851 wide") << QSize(851, 600) << QSize(202, 190) << QSize(134, 96) << 25 << 14 << 46 << 30 << 40
                              << 25 << 18 << 35 << 11 << 11 << 500;
}

void TimetrackingTest::scaling()
{
    QFETCH(QSize, windowSize);
    QFETCH(QSize, tile);
    QFETCH(QSize, tileIcon);
    QFETCH(int, title);
    QFETCH(int, caption);
    QFETCH(int, clock);
    QFETCH(int, amPm);
    QFETCH(int, resultClock);
    QFETCH(int, resultAmPm);
    QFETCH(int, date);
    QFETCH(int, arrow);
    QFETCH(int, hours);
    QFETCH(int, cameraFrame);
    QFETCH(int, checkInMinimumWidth);

    // The window is shown before it is resized. QTRY_COMPARE polls until the new size has arrived,
    // so the fonts are read only at that size.
    m_window->show();
    m_window->resize(windowSize);
    QTRY_COMPARE(m_window->size(), windowSize);

    for (const QString &name : tileNames) {
        auto *button = child<QToolButton>(name);
        QCOMPARE(button->minimumSize(), tile);
        QCOMPARE(button->maximumSize(), tile);
        QCOMPARE(button->iconSize(), tileIcon);
        QCOMPARE(button->font().pointSize(), caption);
    }
    QCOMPARE(points("lblAdminManagement"), title);
    QCOMPARE(points("lblTools"), title);
    QCOMPARE(points("lblCurrentTimeOfIrisWidget"), clock);
    QCOMPARE(points("lblCurrentTimeOfPasswordWidget"), clock);
    for (const char *name : {"lblApIrisWidget", "lblApPasswordWidget"}) {
        QCOMPARE(points(name), amPm);
        // The margin is a fifth of the point size, using integer division: 30 pt gives 6 and 40 pt
        // gives 8.
        QCOMPARE(child<QLabel>(name)->margin(), amPm / 5);
    }
    QCOMPARE(points("lblCurrentTimeOfResult"), resultClock);
    QCOMPARE(points("lblApResult"), resultAmPm);
    // The same rule applies on the result panel: 25 pt gives 5 and 40 pt gives 8.
    QCOMPARE(child<QLabel>("lblApResult")->margin(), resultAmPm / 5);
    QCOMPARE(points("lblDateCurr"), date);
    QCOMPARE(points("lblDateCurr_2"), date);
    for (const char *name : {"btPass", "btClose", "btIris"})
        QCOMPARE(child<QToolButton>(name)->iconSize(), QSize(arrow, arrow));
    for (const QString &name : hoursLabels)
        QCOMPARE(points(name), hours);
    QCOMPARE(points("frame_select_eye_capture"), cameraFrame);
    QCOMPARE(child("frameCheckInIris")->minimumWidth(), checkInMinimumWidth);

    // The welcome card is at most 300 high, so the ID stays at 12 pt.
    QCOMPARE(points("lblId"), 12);
    // 15 pt needs both a width over 1200 and a height over 700. So 1201 x 750 and 1920 x 1010 give
    // 15, while 1200 x 900 and the smaller rows give 9.
    QCOMPARE(points("lblBulletinNoEmployee"), windowSize.width() > 1200 && windowSize.height() > 700 ? 15 : 9);
}

QTEST_MAIN(TimetrackingTest)
#include "tst_timetracking.moc"
