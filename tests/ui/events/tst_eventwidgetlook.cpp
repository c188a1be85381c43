/*
 * Pages the events widget to a fixed state and checks its layout at two window sizes, without and
 * with the shift columns. initTestCase prepares the database, mode, language, style sheet, one
 * employee and 47 pairs once. Each data row sets usingShift, builds a fresh EventPage, measures
 * geometry in page coordinates and hands the page to shoot under the row tag.
 */
#include <QTest>

#include <QApplication>
#include <QHeaderView>
#include <QImage>

#include "app/applicationstylesheet.h"
#include "eventwidgetfixture.h"
#include "lookchecks.h"

// The events page under a real X server, for a person to look at: a paged
// employee in the middle of the bar, with and without the shift columns.
class EventWidgetLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagedEmployee_data();
    void pagedEmployee();

private:
    TestDatabase m_db;
};

void EventWidgetLookTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    setLanguage(QStringLiteral("default"));
    qApp->setStyleSheet(applicationStyleSheet());
    storeEmployee();
    storePairs(47);
}

void EventWidgetLookTest::pagedEmployee_data()
{
    QTest::addColumn<bool>("withShift");
    QTest::addColumn<QSize>("size");
    QTest::newRow("eventpage") << false << QSize(900, 520);
    QTest::newRow("eventpage-shifts") << true << QSize(1280, 800);
}

void EventWidgetLookTest::pagedEmployee()
{
    QFETCH(bool, withShift);
    QFETCH(QSize, size);
    {
        // usingShift is shared state guarded by settingsMutex, and it is written before the
        // EventPage below is constructed.
        QMutexLocker lock(&settingsMutex());
        usingShift = withShift;
    }
    EventPage page;
    page.page->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(page.page.get()));
    page.treeView()->expandAll();
    page.viewAllEvents();
    page.chooseEmployee();
    QTest::mouseClick(page.slot(1), Qt::LeftButton); // "<<"
    QTest::mouseClick(page.slot(1), Qt::LeftButton); // "<<" again: the middle arrangement
    QCOMPARE(page.pageBar().join(' '), QStringLiteral("|< << 6* >> >|"));
    page.selectRows({1});
    // qWait processes pending events so the selection and layout settle before any geometry is
    // read.
    QTest::qWait(50);

    // The bar, the buttons and the table lie inside the page, side by side.
    QWidget *pageWidget = page.page.get();
    const QRect table = geometryIn(pageWidget, page.table());
    QVERIFY(pageWidget->rect().contains(table));
    // previous starts null so the first slot skips the left-of check, and each later slot must
    // start to the right of the one before.
    QRect previous;
    for (int i = 0; i < 5; ++i) {
        const QRect slot = geometryIn(pageWidget, page.slot(i));
        QVERIFY(pageWidget->rect().contains(slot));
        QVERIFY(slot.top() > table.bottom());
        QVERIFY(previous.isNull() || slot.left() > previous.right());
        previous = slot;
    }
    // Every button must sit to the right of the last page slot, which is still held in previous.
    for (const char *name : {"btAdd", "btEdit", "btCheckOut", "btDelete"}) {
        const QRect button = geometryIn(pageWidget, page.button(name));
        QVERIFY2(pageWidget->rect().contains(button), name);
        QVERIFY2(button.left() > previous.right(), name);
    }
    QCOMPARE(page.table()->rowHeight(0), 25);
    // This uses integer division. At 900 wide without shifts, (900-550)/12 = 29, plus 50 plus 50
    // gives 129. At 1280 with shifts, 730/12 = 60, plus 0 plus 50 gives 110.
    QCOMPARE(page.table()->columnWidth(0), (size.width() - 550) / 12 + (withShift ? 0 : 50) + 50);
    shoot(pageWidget, QTest::currentDataTag());
}

QTEST_MAIN(EventWidgetLookTest)
#include "tst_eventwidgetlook.moc"
