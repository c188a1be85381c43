/*
 * Drives the events page, an employee tree beside a paged event table with add, edit, check-out
 * and delete buttons, against a fresh database for each test. EventPage builds the page and offers
 * helpers for selecting rows, clicking page-bar slots and reading cells. Tests store events,
 * choose an employee, act through buttons, keys or dialogs, and then check the stored rows, the
 * table and the signals. OtherProgram writes to the same database file behind the page's back, and
 * the page is expected to refuse changes to rows that no longer match what it loaded.
 * ModalDialogDriver answers the add, edit and delete dialogs, and MessageBoxRecorder records the
 * question boxes.
 */
#include <QTest>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWindow>

#include "eventwidgetfixture.h"
#include "fixedwallclock.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "otherprogram.h"
#include "scopedtimezone.h"

// Together with qRegisterMetaType in initTestCase, this lets QSignalSpy record the std::string
// employee IDs that the page's signals carry and lets value<std::string>() read them back.
Q_DECLARE_METATYPE(std::string)

namespace {

QList<int> storedIds()
{
    QList<int> ids;
    for (const AttendanceEvent &event : storedEvents())
        ids << event.ID;
    return ids;
}

// gone holds positions in events, not IDs. For five events and gone {3, 4}, the result is the IDs
// of events 0, 1 and 2, in stored order.
QList<int> idsWithout(const std::vector<AttendanceEvent> &events, const QList<int> &gone)
{
    QList<int> ids;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!gone.contains(int(i)))
            ids << events[i].ID;
    }
    return ids;
}

// A second employee, E2, with a pair of events three and a half days back.
const std::string secondId = "E2";

// Stored through insertEmployee and insertEventWithLock. The 09:00 IN and 12:00 OUT are what
// listFollowsTheTreeByKeys reads back as E2's first row.
void storeSecondEmployee()
{
    Employee employee;
    employee.EmployeeID = secondId;
    employee.FirstName = "Bo";
    employee.LastName = "Ek";
    employee.StartedDay = qDateTimeToTm(QDateTime(QDate::currentDate().addDays(-400), QTime(0, 0)));
    insertEmployee(employee);
    for (const int type : {VKR_EVENT_IN, VKR_EVENT_OUT}) {
        AttendanceEvent event;
        event.EventTime = qDateTimeToTm(daysAgo(4, type == VKR_EVENT_IN ? QTime(9, 0) : QTime(12, 0)));
        event.EventType = type;
        event.EmployeeID = secondId;
        event.EmployeeName = "Bo Ek";
        event.DeptName = "Other";
        insertEventWithLock(&event);
    }
}

// Counts every row with that ID, edited or not. changeStaysOnItsEmployee uses it to prove that
// only E2's rows changed.
int eventCountOf(const std::string &id)
{
    return intOf("select count(*) from Events where EmployeeID = '" + id + "'");
}

int editedCountOf(const std::string &id)
{
    return intOf("select count(*) from Events where IsEdited = 1 and EmployeeID = '" + id + "'");
}

// Each spied errorMessage carries its text first and its error flag second. Passing true keeps the
// refusals and passing false keeps the success notes, in emission order.
QStringList errorTexts(const QSignalSpy &spy, bool isError)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.at(1).toBool() == isError)
            texts << arguments.at(0).toString();
    }
    return texts;
}

} // namespace

class EventWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noEmployeeOrDepartmentShowsNothing();
    void paging_data();
    void paging();
    void pageSizeInput_data();
    void pageSizeInput();
    void periodChangeUsesThePageClock();
    void typeHeaderLeavesTheOrder();
    void sortedTopRowActsOnItsEvent_data();
    void sortedTopRowActsOnItsEvent();
    void selection_data();
    void selection();
    void editNeedsOneRow();
    void partialDeleteStillReloads();
    void deleteRefusedWhereAnotherProgramTookTheId_data();
    void deleteRefusedWhereAnotherProgramTookTheId();
    void deleteOfManyAsStored_data();
    void deleteOfManyAsStored();
    void editRefusedWhereAnotherProgramMovedTheOut_data();
    void editRefusedWhereAnotherProgramMovedTheOut();
    void orphanFirstOutIsDeleted();
    void failedLoadClearsTheTable();
    void shiftColumns_data();
    void shiftColumns();
    void checkOut();
    void checkOutRefused_data();
    void checkOutRefused();
    void checkOutThroughAClockChange_data();
    void checkOutThroughAClockChange();
    void inactiveEmployee();
    void addAndEditSignalTheStateAfter();
    void entriesOfTheMainWindow();
    void listFollowsTheTreeByKeys();
    void treeKeepsTheKeyboardAfterAClick_data();
    void treeKeepsTheKeyboardAfterAClick();
    void changeStaysOnItsEmployee_data();
    void changeStaysOnItsEmployee();

private:
    TestDatabase *m_db = nullptr;
};

void EventWidgetTest::initTestCase()
{
    // Registered once before any spy is made on a signal carrying std::string.
    qRegisterMetaType<std::string>("std::string");
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void EventWidgetTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    setLanguage(QStringLiteral("default"));
    flagClockChange(false);
    // usingShift is shared settings state, so it is reset under the settings lock for every test.
    // Otherwise a shiftColumns row that turns it on would change the columns seen by the tests
    // that follow.
    QMutexLocker lock(&settingsMutex());
    usingShift = false;
    lock.unlock();
    storeEmployee();
}

void EventWidgetTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void EventWidgetTest::noEmployeeOrDepartmentShowsNothing()
{
    storePairs(4);
    EventPage page;
    // The department node carries no employee.
    const QModelIndex department = page.tree->index(0, 0);
    page.treeView()->selectionModel()->select(department, QItemSelectionModel::ClearAndSelect);
    emit page.treeView()->clicked(department);
    QCOMPARE(page.table()->model()->rowCount(), 0);
    QCOMPARE(page.pageBar(), QStringList());
    for (const char *name : {"btAdd", "btEdit", "btCheckOut", "btDelete"})
        QVERIFY2(!page.button(name)->isEnabled(), name);
    QCOMPARE(page.tree->horizontalHeaderItem(0)->text(), QStringLiteral("Employees"));
}

void EventWidgetTest::paging_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("pageSize");
    // Each slot text is either a page number, a symbol such as "|<", "<<", ">>" or ">|", or a
    // number with "*" on the page that is current.
    QTest::addColumn<QStringList>("bar");      // after the reload
    QTest::addColumn<QStringList>("clicks");   // slot texts clicked in turn
    QTest::addColumn<QStringList>("bars");     // the bar after each click
    QTest::addColumn<QList<int>>("pages");     // the page after each click
    QTest::addColumn<int>("lastPageRows");

    QTest::newRow("no events") << 0 << 6 << QStringList() << QStringList() << QStringList() << QList<int>() << 0;
    QTest::newRow("exactly one page") << 8 << 8 << QStringList() << QStringList() << QStringList() << QList<int>()
                                      << 8;
    // With 9 events at 8 a page there are 2 pages. The reload opens on the last page, which holds
    // the single ninth event, and clicking "1" makes page 1 current.
    QTest::newRow("one over") << 9 << 8 << QStringList{"1", "2*"} << QStringList{"1"} << QStringList{"1* 2"}
                              << QList<int>{1} << 1;
    QTest::newRow("five pages, a number") << 20 << 4 << QStringList{"1", "2", "3", "4", "5*"}
                                          << QStringList{"1", "4"}
                                          << QStringList{"1* 2 3 4 5", "1 2 3 4* 5"} << QList<int>{1, 4} << 4;
    // With 28 events at 4 a page there are 7 pages, and the bar from the end shows "|< << 5 6 7*".
    // Each "<<" moves back one page, "|<" jumps to page 1, and ">>" moves forward one page, so the
    // current page goes 6, 5, 1, 2, 3.
    QTest::newRow("seven pages from the end")
        << 28 << 4 << QStringList{"|<", "<<", "5", "6", "7*"} << QStringList{"<<", "<<", "|<", ">>", ">>"}
        << QStringList{"|< << 5 6* 7", "|< << 5* >> >|", "1* 2 3 >> >|", "1 2* 3 >> >|", "|< << 3* >> >|"}
        << QList<int>{6, 5, 1, 2, 3} << 4;
    // With 29 events at 4 a page there are 8 pages, the last holding one event. ">|" jumps to page
    // 8, and "<<" then goes back to page 7.
    QTest::newRow("eight pages, one over, from the start")
        << 29 << 4 << QStringList{"|<", "<<", "6", "7", "8*"} << QStringList{"|<", ">>", ">>", ">>", ">|", "<<"}
        << QStringList{"1* 2 3 >> >|", "1 2* 3 >> >|", "|< << 3* >> >|", "|< << 4* >> >|", "|< << 6 7 8*",
                       "|< << 6 7* 8"}
        << QList<int>{1, 2, 3, 4, 8, 7} << 1;
}

void EventWidgetTest::paging()
{
    QFETCH(int, events);
    QFETCH(int, pageSize);
    QFETCH(QStringList, bar);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, bars);
    QFETCH(QList<int>, pages);
    QFETCH(int, lastPageRows);

    const std::vector<AttendanceEvent> stored = storePairs(events);
    EventPage page;
    page.setPageSize(pageSize);
    page.viewAllEvents();
    page.chooseEmployee();

    QCOMPARE(page.pageBar(), bar);
    QCOMPARE(page.table()->model()->rowCount(), lastPageRows);
    for (int i = 0; i < clicks.size(); ++i) {
        // Of the five slots, the visible one whose text equals the click is used. With no match,
        // the row fails with the missing text as its message.
        myLabel *target = nullptr;
        for (int s = 0; s < 5; ++s) {
            if (page.slot(s)->isVisible() && page.slot(s)->text() == clicks.at(i))
                target = page.slot(s);
        }
        QVERIFY2(target != nullptr, qPrintable(clicks.at(i)));
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(page.pageBar().join(' '), bars.at(i));
        QCOMPARE(page.page->currentPage(), pages.at(i));
        // The page shows its own events: its first row is the event at its offset.
        const int first = (pages.at(i) - 1) * pageSize;
        QCOMPARE(page.table()->model()->index(0, 7).data(EventWidget::EventIdRole).toInt(),
                 stored.at(std::size_t(first)).ID);
    }
    // Symbols show only their picture.
    for (int s = 0; s < 5; ++s) {
        // A slot whose text holds '<' or '>' is a symbol and must be styled with an image, while
        // page numbers must not be.
        const bool symbol = page.slot(s)->text().contains('<') || page.slot(s)->text().contains('>');
        QCOMPARE(page.slot(s)->styleSheet().startsWith("image: url("), symbol);
    }
}

void EventWidgetTest::pageSizeInput_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pageSize");

    const QString range = "Please select limit of page value in range [4, 300]!";
    // The page size starts at 6. Each refused value puts 6 back in the spin box and leaves the
    // size at 6.
    QTest::newRow("below the range") << 2 << range << 6;
    QTest::newRow("zero") << 0 << range << 6;
    QTest::newRow("above the range") << 302 << range << 6;
    QTest::newRow("odd") << 5 << QString("Limit of page should be even!") << 6;
    // 10 is even and in range. With 12 events that gives 2 pages, and the last page shows the
    // remaining 2.
    QTest::newRow("valid") << 10 << QString() << 10;
}

void EventWidgetTest::pageSizeInput()
{
    QFETCH(int, typed);
    QFETCH(QString, message);
    QFETCH(int, pageSize);

    storePairs(12);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSpinBox *spinBox = child<QSpinBox>(page.page.get(), "spinBox");
    const QAbstractItemModel *before = page.table()->model();

    spinBox->setValue(typed);
    // One timer period later the size is checked.
    QTRY_VERIFY_WITH_TIMEOUT(page.table()->model() != before || !messages.isEmpty(), 3000);
    QCOMPARE(page.page->pageSize(), pageSize);
    if (message.isEmpty()) {
        QCOMPARE(messages.size(), 0);
        QCOMPARE(page.page->pageCount(), 2);
        QCOMPARE(page.table()->model()->rowCount(), 2);
        return;
    }
    QCOMPARE(errorTexts(messages, true), QStringList{message});
    QCOMPARE(spinBox->value(), 6);
    // Putting the old size back is a change too: the page reloads with it.
    const QAbstractItemModel *afterMessage = page.table()->model();
    QTRY_VERIFY_WITH_TIMEOUT(page.table()->model() != afterMessage, 3000);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(page.table()->model()->rowCount(), 6);
}

void EventWidgetTest::periodChangeUsesThePageClock()
{
    // Two events last month, one this month, by the page's clock.
    const QDateTime now(QDate(2024, 3, 31), QTime(12, 0));
    // The page clock is fixed at 31 March 2024 only while the combo index changes. It is put back
    // before the checks, so the rows prove that the period was taken from the fixed clock at that
    // moment.
    setEventPageClock([now] { return now; });
    // The first and last instants of February 2024 and the first of March. Last month's bounds
    // must include both February ends and leave out 1 March.
    storeEvent(VKR_EVENT_IN, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    storeEvent(VKR_EVENT_OUT, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    storeEvent(VKR_EVENT_IN, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EventPage page;
    page.chooseEmployee();
    child<QComboBox>(page.page.get(), "cbViewType")->setCurrentIndex(3); // "Last month"
    setEventPageClock({});
    QCOMPARE(page.table()->model()->rowCount(), 2);
    QCOMPARE(page.cell(0, 1), QStringLiteral("02/01/2024"));
    QCOMPARE(page.cell(1, 1), QStringLiteral("02/29/2024"));
}

void EventWidgetTest::typeHeaderLeavesTheOrder()
{
    storePairs(4);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    QHeaderView *header = page.table()->horizontalHeader();
    const QStringList before = {page.cell(0, 0), page.cell(1, 0), page.cell(2, 0), page.cell(3, 0)};
    // A click on the Type header must neither sort nor show a sort indicator, so the four type
    // cells keep their stored order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE((QStringList{page.cell(0, 0), page.cell(1, 0), page.cell(2, 0), page.cell(3, 0)}), before);
}

void EventWidgetTest::sortedTopRowActsOnItsEvent_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("delete") << false;
    QTest::newRow("edit") << true;
}

void EventWidgetTest::sortedTopRowActsOnItsEvent()
{
    QFETCH(bool, edit);
    const std::vector<AttendanceEvent> stored = storePairs(6);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();

    // Two clicks on "Date": ascending, then descending.
    QHeaderView *header = page.table()->horizontalHeader();
    // Column 1 is the date. The first click sorts ascending and the second descending, which
    // brings the newest event, the last OUT, to row 0.
    const QPoint dateHeader(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, dateHeader);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, dateHeader);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(page.table()->model()->index(0, 7).data(EventWidget::EventIdRole).toInt(), stored.back().ID);
    page.selectRows({0}); // the latest OUT, whose IN is the row below it

    ModalDialogDriver driver;
    const QDateTime newOut = daysAgo(2, QTime(18, 30));
    // The driver answers the dialog opened by the button. For an edit it moves the OUT to 18:30
    // two days back before OK; for a delete it presses OK only.
    driver.answer([edit, newOut](QWidget *dialog) {
        if (edit)
            setRow(child<QDateTimeEdit>(dialog, "detCheckOut"), child<QTimeEdit>(dialog, "timeCheckOut"), newOut);
        child<QPushButton>(dialog, "btOk")->click();
    });
    QTest::mouseClick(page.button(edit ? "btEdit" : "btDelete"), Qt::LeftButton);
    QVERIFY(driver.allAnswered());

    if (edit) {
        AttendanceEvent changed = storedEvents().back();
        QCOMPARE(changed.ID, stored.back().ID);
        QCOMPARE(changed.IsEdited, 1);
        // No event older than stored[4], the IN of the top pair, may be marked edited. This shows
        // that the sorted row 0 reached the right event and not the event at the same position in
        // stored order.
        QCOMPARE(intOf("select count(*) from Events where IsEdited = 1 and ID < " + std::to_string(stored[4].ID)),
                 0);
        QCOMPARE(tmToQDateTime(changed.EventTime), newOut);
    } else {
        // Deleting the OUT at the top takes its IN with it, so stored events 4 and 5 go.
        QCOMPARE(storedIds(), idsWithout(stored, {4, 5}));
    }
}

void EventWidgetTest::selection_data()
{
    // E0 IN, E1 OUT, E2 IN, E3 IN, E4 OUT; four a page: page 2 holds E4.
    QTest::addColumn<QString>("pageLabel"); // clicked first, empty for none
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<bool>("question");

    // After the reload, page 2 is current and holds only E4. Its IN, E3, is on page 1, yet both
    // are deleted.
    QTest::newRow("OUT on top, its IN on the previous page") << QString() << QList<int>{0} << QList<int>{3, 4}
                                                            << false;
    // Slot 0 is clicked to open page 1, which holds E0 to E3. Its row 3 is E3, whose OUT E4 lies
    // on page 2.
    QTest::newRow("IN at the bottom, its OUT on the next page") << "1" << QList<int>{3} << QList<int>{3, 4}
                                                               << false;
    // E2 is an IN followed by another IN, so it has no OUT and is deleted alone.
    QTest::newRow("IN followed by an IN") << "1" << QList<int>{2} << QList<int>{2} << false;
    // Two selected rows skip the dialog and bring up the question box instead.
    QTest::newRow("both rows of a pair") << "1" << QList<int>{0, 1} << QList<int>{0, 1} << true;
}

void EventWidgetTest::selection()
{
    QFETCH(QString, pageLabel);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, deleted);
    QFETCH(bool, question);

    const std::vector<AttendanceEvent> stored = storeEvents("IN 5 08:00, OUT 5 17:00, IN 4 08:00, IN 3 08:00, OUT 3 17:00");
    EventPage page;
    page.setPageSize(4);
    page.viewAllEvents();
    page.chooseEmployee();
    if (!pageLabel.isEmpty())
        QTest::mouseClick(page.slot(0), Qt::LeftButton);
    page.selectRows(rows);

    MessageBoxRecorder boxes;
    ModalDialogDriver driver;
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSignalSpy deletedSignal(page.page.get(), &EventWidget::deletedAttendanceEvent);
    // A single-row delete goes through the delete dialog, answered with OK. A multi-row delete has
    // no dialog, only the recorded question.
    if (!question)
        driver.answer([](QWidget *dialog) { child<QPushButton>(dialog, "btOk")->click(); });
    QTest::keyClick(page.page.get(), Qt::Key_Delete);

    QVERIFY(driver.allAnswered());
    QCOMPARE(boxes.requests().size(), question ? 1 : 0);
    if (question) {
        QCOMPARE(boxes.requests().at(0).title, QStringLiteral("Delete Events"));
        QCOMPARE(boxes.requests().at(0).text, QStringLiteral("Do you really want to delete all selected events?"));
        QCOMPARE(errorTexts(messages, false), QStringList{"Events were deleted successfully."});
    }
    QCOMPARE(storedIds(), idsWithout(stored, deleted));
    // However many events go, the page announces the deletion once.
    QCOMPARE(deletedSignal.size(), 1);
}

void EventWidgetTest::editNeedsOneRow()
{
    storePairs(4);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    page.selectRows({0, 1});
    QTest::mouseClick(page.button("btEdit"), Qt::LeftButton);
    // With no row selected, Edit and Delete each give their own "select one" refusal. The three
    // texts must arrive in click order.
    page.selectRows({});
    QTest::mouseClick(page.button("btEdit"), Qt::LeftButton);
    QTest::mouseClick(page.button("btDelete"), Qt::LeftButton);
    QCOMPARE(errorTexts(messages, true),
             (QStringList{"You can only edit one event at a time.", "Please select one event to edit!",
                          "Please select one event to delete!"}));
}

void EventWidgetTest::partialDeleteStillReloads()
{
    const std::vector<AttendanceEvent> stored = storePairs(4);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    page.selectRows({0, 1, 2});
    // A trigger refuses the delete of the first IN.
    execSql("create trigger keep before delete on Events when old.ID = " + std::to_string(stored[0].ID)
            + " begin select raise(abort, 'kept'); end");
    MessageBoxRecorder boxes;
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSignalSpy deletedSignal(page.page.get(), &EventWidget::deletedAttendanceEvent);
    QTest::mouseClick(page.button("btDelete"), Qt::LeftButton);

    // Row 2 is the second IN, and its OUT, stored[3], goes with it, so only stored[0] remains.
    QCOMPARE(storedIds(), QList<int>{stored[0].ID});
    // Rows 0 and 1 both list the refused IN: it counts once.
    QCOMPARE(errorTexts(messages, true), QStringList{"Failed to delete 1 events."});
    QCOMPARE(deletedSignal.size(), 1);
    // Despite the failure the page reloads and shows the one event left.
    QCOMPARE(page.table()->model()->rowCount(), 1);
}

void EventWidgetTest::deleteRefusedWhereAnotherProgramTookTheId_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("pairs");

    // Each case runs in three zones, so that an age or time check done in UTC instead of local
    // time would show up.
    for (const char *zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        const QByteArray name(zone);
        // The newest OUT with its IN through the dialog: neither goes.
        QTest::newRow(name + ": one pair, the dialog") << name << 1;
        // Four rows through the question: the three others go.
        QTest::newRow(name + ": two pairs, the question") << name << 2;
    }
}

// The page shows E1's newest event; another program deletes it and stores
// E2's check-in, which takes its ID. Delete on E1's row leaves E2's check-in.
void EventWidgetTest::deleteRefusedWhereAnotherProgramTookTheId()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, pairs);

    ScopedTimeZone tz(zone.constData());
    const std::vector<AttendanceEvent> stored = storePairs(2 * pairs);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    // The ID of E1's newest event, the last OUT, which OtherProgram then gives to an E2 row.
    const int newest = stored.back().ID;
    QCOMPARE(page.table()->model()->rowCount(), 2 * pairs);

    OtherProgram other(m_db->path());
    // The other program deletes E1's event and inserts an E2 row under the same ID. A delete by ID
    // alone would now remove E2's row.
    other.exec("delete from Events where ID = " + std::to_string(newest));
    other.exec("insert into Events(ID, EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
               "IsActive) values(" + std::to_string(newest) + ", datetime('now'), 0, 'y2', 'E2', 0, 'Bo Ek', "
               "'Other', 1)");

    MessageBoxRecorder boxes;
    ModalDialogDriver driver;
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSignalSpy deletedSignal(page.page.get(), &EventWidget::deletedAttendanceEvent);
    if (pairs == 1) {
        page.selectRows({1});
        driver.answer([](QWidget *dialog) { child<QPushButton>(dialog, "btOk")->click(); });
    } else {
        page.selectRows({0, 1, 2, 3});
    }
    QTest::keyClick(page.page.get(), Qt::Key_Delete);

    QVERIFY(driver.allAnswered());
    // The E2 row inserted under the reused ID must be untouched, with its employee and hash as
    // written.
    QCOMPARE(textOf("select EmployeeID || ' ' || Hash from Events where ID = " + std::to_string(newest)),
             std::string("E2 y2"));
    // E1's IN stays with its OUT refused; of two pairs the three others go.
    QCOMPARE(storedIds(), pairs == 1 ? QList<int>{stored[0].ID} : QList<int>{});
    // Whatever is left, the page must have reloaded to match the stored rows.
    QCOMPARE(page.table()->model()->rowCount(), int(storedIds().size()));
    if (pairs == 1) {
        QCOMPARE(errorTexts(messages, true),
                 QStringList{"This item was changed by another program meanwhile. Nothing was changed; the page "
                             "now shows it as it is stored."});
        QCOMPARE(deletedSignal.size(), 0);
    } else {
        // Both rows of the refused pair list its OUT: it counts once.
        QCOMPARE(errorTexts(messages, true), QStringList{"Failed to delete 1 events."});
        QCOMPARE(deletedSignal.size(), 1);
    }
}

void EventWidgetTest::deleteOfManyAsStored_data()
{
    // IN_ID and OUT_ID are replaced below with the IDs of the first stored pair before the
    // statement runs.
    QTest::addColumn<QString>("write"); // IN_ID and OUT_ID name the first pair
    QTest::addColumn<bool>("beforeLoad");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("successes");

    const QStringList done{"Events were deleted successfully."};
    // The OUT is gone before the delete runs. A row already deleted counts as deleted, so no error
    // is shown and the success text appears.
    QTest::newRow("one another program already deleted counts as done")
        << "delete from Events where ID = OUT_ID" << false << 0 << QStringList() << done;
    // Run before the page loads, so the page sees these empty or NULL columns as stored. All four
    // rows must still be deleted.
    QTest::newRow("rows another tool stored without Hash, IsEdited or type")
        << "update Events set Hash = case when ID = OUT_ID then NULL else '' end, IsEdited = NULL, "
           "EventType = case when EventType = 0 then NULL else EventType end"
        << true << 0 << QStringList() << done;
    // The IN is moved an hour while its hash stays. The time no longer matches what the page
    // loaded, so that one delete is refused and one event is kept.
    QTest::newRow("one the sqlite3 shell moved, Hash kept, is refused once")
        << "update Events set EventTime = datetime(EventTime, '-1 hours') where ID = IN_ID" << false << 1
        << QStringList{"Failed to delete 1 events."} << QStringList();
    QTest::newRow("one another program moved is refused once")
        << "update Events set EventTime = datetime(EventTime, '-1 hours'), Hash = 'moved' where ID = IN_ID" << false
        << 1 << QStringList{"Failed to delete 1 events."} << QStringList();
}

// Both pairs by their four rows: the question, then one delete per event.
void EventWidgetTest::deleteOfManyAsStored()
{
    QFETCH(QString, write);
    QFETCH(bool, beforeLoad);
    QFETCH(int, kept);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, successes);

    const std::vector<AttendanceEvent> stored = storePairs(4);
    OtherProgram other(m_db->path());
    // QString(write) copies the data value, so replace works on a copy and the fetched text stays
    // as it is.
    const std::string statement = QString(write)
                                      .replace("IN_ID", QString::number(stored[0].ID))
                                      .replace("OUT_ID", QString::number(stored[1].ID))
                                      .toStdString();
    // beforeLoad decides whether the page loads the rows already changed, or loads them unchanged
    // and meets the change only at delete time.
    if (beforeLoad)
        other.exec(statement);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    page.selectRows({0, 1, 2, 3});
    if (!beforeLoad)
        other.exec(statement);

    MessageBoxRecorder boxes;
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSignalSpy deletedSignal(page.page.get(), &EventWidget::deletedAttendanceEvent);
    QTest::keyClick(page.page.get(), Qt::Key_Delete);

    // Four rows always bring exactly one question box, whatever the other program did.
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(int(storedIds().size()), kept);
    QCOMPARE(errorTexts(messages, true), errors);
    QCOMPARE(errorTexts(messages, false), successes);
    QCOMPARE(deletedSignal.size(), 1);
    QCOMPARE(page.table()->model()->rowCount(), kept);
}

void EventWidgetTest::editRefusedWhereAnotherProgramMovedTheOut_data()
{
    QTest::addColumn<QByteArray>("zone");
    // The literal "Hash" keeps the column's own value, as a shell edit would; a quoted string
    // replaces it.
    QTest::addColumn<QString>("hash"); // what the move leaves in Hash
    QTest::newRow("another server: new Hash") << QByteArray("UTC") << "'moved'";
    QTest::newRow("the sqlite3 shell: Hash kept") << QByteArray("UTC") << "Hash";
    QTest::newRow("Hash kept, east of UTC") << QByteArray("Asia/Tokyo") << "Hash";
    QTest::newRow("Hash kept, west of UTC") << QByteArray("America/New_York") << "Hash";
}

// Another program moves the OUT while the edit dialog is open and the user
// moves the IN: nothing is written, and the page tells so and shows the pair
// as stored.
void EventWidgetTest::editRefusedWhereAnotherProgramMovedTheOut()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, hash);
    ScopedTimeZone tz(zone.constData());
    const std::vector<AttendanceEvent> stored = storePairs(2);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    page.selectRows({0});
    // The OUT's hash is read before the move, so the "Hash kept" rows can prove that the stored
    // hash is unchanged afterwards.
    const std::string storedHash = textOf("select Hash from Events where ID = " + std::to_string(stored[1].ID));
    const std::string moveOut = "update Events set EventTime = datetime(EventTime, '-3 hours'), Hash = "
                                + hash.toStdString() + " where ID = " + std::to_string(stored[1].ID);
    // Column 2 of row 1 is the OUT's time as first shown. After the refusal the page must show the
    // moved time instead.
    const std::string outBefore = page.cell(1, 2).toStdString();

    OtherProgram other(m_db->path());
    ModalDialogDriver driver;
    // The move runs only once the dialog is open, so the dialog holds the old OUT. The Up key then
    // changes the IN before OK is clicked.
    driver.answer([&](QWidget *dialog) {
        other.exec(moveOut);
        QTimeEdit *inTime = child<QTimeEdit>(dialog, "timeCheckIn");
        inTime->setFocus();
        QTest::keyClick(inTime, Qt::Key_Up);
        QTest::mouseClick(child<QPushButton>(dialog, "btOk"), Qt::LeftButton);
    });
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSignalSpy editedSignal(page.page.get(), &EventWidget::editedAttendanceEvent);
    QTest::mouseClick(page.button("btEdit"), Qt::LeftButton);

    QVERIFY(driver.allAnswered());
    QCOMPARE(errorTexts(messages, true),
             QStringList{"This item was changed by another program meanwhile. Nothing was changed; the page now "
                         "shows it as it is stored."});
    QCOMPARE(editedSignal.size(), 0);
    QCOMPARE(intOf("select count(*) from Events where IsEdited = 1"), 0);
    QCOMPARE(textOf("select Hash from Events where ID = " + std::to_string(stored[1].ID)),
             hash == "Hash" ? storedHash : std::string("moved"));
    // The IN that the user moved keeps its stored hash, so nothing was written for it either.
    QCOMPARE(textOf("select Hash from Events where ID = " + std::to_string(stored[0].ID)), stored[0].Hash);
    QVERIFY(page.cell(1, 2).toStdString() != outBefore);
}

void EventWidgetTest::orphanFirstOutIsDeleted()
{
    const std::vector<AttendanceEvent> stored = storeEvents("OUT 3 17:00, IN 2 08:00, OUT 2 17:00");
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    // Loading the page deletes the OUT that has no IN before it. Only stored[0] goes, and the
    // table starts with an In row.
    QCOMPARE(storedIds(), idsWithout(stored, {0}));
    QCOMPARE(page.table()->model()->rowCount(), 2);
    QCOMPARE(page.cell(0, 0), QStringLiteral("In"));
}

void EventWidgetTest::failedLoadClearsTheTable()
{
    storePairs(4);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    QCOMPARE(page.table()->model()->rowCount(), 4);
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    // With the table renamed, the reload triggered by slot 0 must fail. The name is restored
    // before the checks so that later queries and cleanup find the table.
    execSql("alter table Events rename to EventsAway");
    QTest::mouseClick(page.slot(0), Qt::LeftButton); // page bar hidden, but the label still reloads
    execSql("alter table EventsAway rename to Events");
    QVERIFY(!errorTexts(messages, true).isEmpty());
    // A failed load leaves an empty table and disabled Edit and Delete buttons, not the rows from
    // before.
    QCOMPARE(page.table()->model()->rowCount(), 0);
    QVERIFY(!page.button("btEdit")->isEnabled());
    QVERIFY(!page.button("btDelete")->isEnabled());
}

void EventWidgetTest::shiftColumns_data()
{
    QTest::addColumn<bool>("withShift");
    QTest::newRow("UsingShift off") << false;
    QTest::newRow("UsingShift on") << true;
}

void EventWidgetTest::shiftColumns()
{
    QFETCH(bool, withShift);
    {
        QMutexLocker lock(&settingsMutex());
        usingShift = withShift;
    }
    storePairs(4);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    // Columns 3 to 5 show only with usingShift on. Column 7 carries the event ID role and stays
    // hidden either way.
    for (int column : {3, 4, 5})
        QCOMPARE(page.table()->isColumnHidden(column), !withShift);
    QVERIFY(page.table()->isColumnHidden(7));
    QCOMPARE(page.table()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Exception"));
    if (withShift) {
        // No assignments: every event is unassigned and keeps its own time.
        QCOMPARE(page.cell(0, 5), QStringLiteral("Not Assigned"));
        // With no shift assignments, column 4 repeats the event's own time from column 2.
        QCOMPARE(page.cell(0, 4), page.cell(0, 2));
    }
    // The default sort indicator is on column 2 in both cases.
    QCOMPARE(page.table()->horizontalHeader()->sortIndicatorSection(), 2);
}

void EventWidgetTest::checkOut()
{
    storeEvents("IN 3 08:00, OUT 3 17:00");
    // An IN two hours ago after an earlier closed pair. statusMap is set to IN so that the
    // check-out button is enabled after the reload.
    storeEvent(VKR_EVENT_IN, QDateTime::currentDateTime().addSecs(-2 * 3600));
    EventPage page;
    page.statusMap[employeeId] = VKR_EVENT_IN;
    page.viewAllEvents();
    page.chooseEmployee();
    QVERIFY(page.button("btCheckOut")->isEnabled());

    MessageBoxRecorder boxes;
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSignalSpy added(page.page.get(), &EventWidget::addedAttendanceEvent);
    QSignalSpy tree(page.page.get(), &EventWidget::updateEmployeeTreeView);
    QTest::mouseClick(page.button("btCheckOut"), Qt::LeftButton);

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().at(0).title, QStringLiteral("Check out employee"));
    // The question box defaults to No.
    QCOMPARE(boxes.requests().at(0).defaultButton, QMessageBox::No);
    const AttendanceEvent last = storedEvents().back();
    QCOMPARE(last.EventType, int(VKR_EVENT_OUT));
    QCOMPARE(last.IsEdited, 1);
    QCOMPARE(last.EmployeeName, std::string("Ada Lind"));
    QCOMPARE(last.DeptName, std::string("Other"));
    // The OUT must be stamped with the current time, within a minute, and marked edited.
    QVERIFY(qAbs(tmToQDateTime(last.EventTime).secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(page.statusMap.at(employeeId), int(VKR_EVENT_OUT));
    QCOMPARE(errorTexts(messages, false), QStringList{"Employee was checked out successfully."});
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).value<std::string>(), employeeId);
    QCOMPARE(added.at(0).at(1).value<VKR_EVENT_TYPE>(), VKR_EVENT_OUT);
    QCOMPARE(tree.size(), 1);
    // The tree is told that the employee is no longer working, with 1 as the second argument.
    QCOMPARE(tree.at(0).at(0).value<Employee>().IsWorking, 0);
    QCOMPARE(tree.at(0).at(1).toInt(), 1);
    // The reload after the check-out leaves the employee OUT, so the button turns off.
    QVERIFY(!page.button("btCheckOut")->isEnabled()); // reloaded
}

void EventWidgetTest::checkOutRefused_data()
{
    QTest::addColumn<int>("secsAgo"); // of the IN
    QTest::addColumn<QString>("message");
    // 25 hours is over the 24-hour limit between IN and OUT.
    QTest::newRow("IN older than a day") << 25 * 3600
                                         << "Time between \"IN\" and \"OUT\" cannot be more than 24 hours.";
    // A negative age puts the IN one hour in the future, so a check-out now would come before it.
    QTest::newRow("clock set back before the IN")
        << -3600 << "The current event should be later than the previous normal event.";
}

void EventWidgetTest::checkOutRefused()
{
    QFETCH(int, secsAgo);
    QFETCH(QString, message);
    storeEvent(VKR_EVENT_IN, QDateTime::currentDateTime().addSecs(-secsAgo));
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    MessageBoxRecorder boxes;
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QSignalSpy added(page.page.get(), &EventWidget::addedAttendanceEvent);
    // The slot is called by name, so the refusal comes from its own checks rather than from the
    // button's state.
    QMetaObject::invokeMethod(page.page.get(), "slotCheckOutEmployee");
    QCOMPARE(errorTexts(messages, true), QStringList{message});
    // Only the IN remains stored, and nothing is announced.
    QCOMPARE(eventCount(), 1);
    QCOMPARE(added.size(), 0);
}

void EventWidgetTest::checkOutThroughAClockChange_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("now");

    // The clocks go back at 03:00 in Berlin on 2026-10-25 and at 02:00 in
    // New York on 2026-11-01, forward at 02:00 on 2026-03-29.
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    };
    // 02:50 summer time, then 02:10 winter time.
    QTest::newRow("Berlin, repeated hour") << QByteArray("Europe/Berlin") << utc(10, 25, 0, 50) << utc(10, 25, 1, 10);
    QTest::newRow("Berlin, a week earlier") << QByteArray("Europe/Berlin") << utc(10, 18, 0, 50)
                                            << utc(10, 18, 1, 10);
    // 00:50 UTC is 01:50 winter time and 01:05 UTC is 03:05 summer time, so the 15 minutes between
    // them skip the missing 02:xx hour.
    QTest::newRow("Berlin, over the spring gap") << QByteArray("Europe/Berlin") << utc(3, 29, 0, 50)
                                                 << utc(3, 29, 1, 5);
    // 01:50 daylight time, then 01:10 standard time.
    QTest::newRow("New York, repeated hour") << QByteArray("America/New_York") << utc(11, 1, 5, 50)
                                             << utc(11, 1, 6, 10);
}

// The page's check-out is stamped with the wall clock's instant, in the
// second pass of the repeated hour too.
void EventWidgetTest::checkOutThroughAClockChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, now);
    ScopedTimeZone scoped(zone.constData());
    FixedWallClock clock(now);
    storeEventAtInstant(VKR_EVENT_IN, in);
    EventPage page;
    page.statusMap[employeeId] = VKR_EVENT_IN;
    page.viewAllEvents();
    page.chooseEmployee();
    QVERIFY(page.button("btCheckOut")->isEnabled());

    MessageBoxRecorder boxes;
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QTest::mouseClick(page.button("btCheckOut"), Qt::LeftButton);
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(errorTexts(messages, false), QStringList{"Employee was checked out successfully."});
    const std::vector<AttendanceEvent> stored = storedEvents();
    QCOMPARE(stored.size(), std::size_t(2));
    QCOMPARE(stored.back().EventType, int(VKR_EVENT_OUT));
    // The stored OUT, read back and put in UTC, must equal the fixed clock's instant, not a wall
    // time taken from the other pass of the repeated hour.
    QCOMPARE(tmToQDateTime(stored.back().EventTime).toUTC(), now);
}

void EventWidgetTest::inactiveEmployee()
{
    storeEvents("IN 3 08:00, OUT 3 17:00");
    // Every employee is made inactive. The events still list, but all four actions are disabled.
    execSql("update Employees set IsActive = 0");
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    QCOMPARE(page.table()->model()->rowCount(), 2);
    for (const char *name : {"btAdd", "btEdit", "btCheckOut", "btDelete"})
        QVERIFY2(!page.button(name)->isEnabled(), name);
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    ModalDialogDriver driver;
    page.selectRows({0});
    // The Delete key on an inactive employee does nothing at all. A double-click on a row refuses
    // with a message, and neither opens a dialog.
    QTest::keyClick(page.page.get(), Qt::Key_Delete);
    QCOMPARE(messages.size(), 0);
    emit page.table()->doubleClicked(page.table()->model()->index(0, 1));
    QCOMPARE(errorTexts(messages, true), QStringList{"Employee was disabled."});
    QVERIFY(driver.seenTitles().isEmpty());
    QCOMPARE(eventCount(), 2);
}

void EventWidgetTest::addAndEditSignalTheStateAfter()
{
    storeEvents("IN 3 08:00, OUT 3 17:00");
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    QSignalSpy added(page.page.get(), &EventWidget::addedAttendanceEvent);
    QSignalSpy edited(page.page.get(), &EventWidget::editedAttendanceEvent);
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);

    // Add a lone IN two hours ago: the employee is IN afterwards.
    ModalDialogDriver driver;
    // An IN two hours ago follows the stored OUT from three days back, so it is accepted.
    const QDateTime in = QDateTime::currentDateTime().addSecs(-2 * 3600);
    driver.answer([in](QWidget *dialog) {
        child<QRadioButton>(dialog, "radIn")->setChecked(true);
        setRow(child<QDateTimeEdit>(dialog, "detCheckIn"), child<QTimeEdit>(dialog, "timeCheckIn"), in);
        child<QPushButton>(dialog, "btOk")->click();
    });
    QTest::mouseClick(page.button("btAdd"), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QCOMPARE(eventCount(), 3);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(1).value<VKR_EVENT_TYPE>(), VKR_EVENT_IN);
    QVERIFY(page.button("btCheckOut")->isEnabled());
    QCOMPARE(page.table()->model()->rowCount(), 3);
    QVERIFY(!errorTexts(messages, false).isEmpty()); // the dialog's success text

    // Edit the first OUT's time: the employee stays IN.
    page.selectRows({1});
    driver.answer([](QWidget *dialog) {
        setRow(child<QDateTimeEdit>(dialog, "detCheckOut"), child<QTimeEdit>(dialog, "timeCheckOut"),
               daysAgo(3, QTime(16, 0)));
        child<QPushButton>(dialog, "btOk")->click();
    });
    QTest::mouseClick(page.button("btEdit"), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.at(0).at(0).value<std::string>(), employeeId);
    QCOMPARE(edited.at(0).at(1).value<VKR_EVENT_TYPE>(), VKR_EVENT_IN);
    QCOMPARE(tmToQDateTime(storedEvents().at(1).EventTime), daysAgo(3, QTime(16, 0)));
}

void EventWidgetTest::entriesOfTheMainWindow()
{
    storePairs(4);
    EventPage page;
    page.viewAllEvents();
    page.chooseEmployee();
    QCOMPARE(page.table()->model()->rowCount(), 4);
    const QAbstractItemModel *shown = page.table()->model();

    // Another employee's change leaves the page alone; its own reloads it.
    page.page->refreshEventsOfEmployee(QStringLiteral("E2"));
    QCOMPARE(page.table()->model(), shown);
    page.page->refreshEventsOfEmployee(QString::fromStdString(employeeId));
    QVERIFY(page.table()->model() != shown);

    // Showing the frame again: no table, no buttons, no bar.
    page.page->clearCurrentEmployee();
    page.page->resetEventView();
    QCOMPARE(page.table()->model(), nullptr);
    for (const char *name : {"btAdd", "btEdit", "btCheckOut", "btDelete"})
        QVERIFY2(!page.button(name)->isEnabled(), name);
    QCOMPARE(page.pageBar(), QStringList());
    page.page->refreshEventsOfEmployee(QString::fromStdString(employeeId));
    QCOMPARE(page.table()->model(), nullptr);

    // Without a current employee Add asks for one; the Delete key without
    // events asks for an event.
    QSignalSpy messages(page.page.get(), &EventWidget::errorMessage);
    QMetaObject::invokeMethod(page.page.get(), "slotOpenAddEventDialog");
    QTest::keyClick(page.page.get(), Qt::Key_Delete);
    QCOMPARE(errorTexts(messages, true),
             (QStringList{"Please select one employee to add event!", "Please select one event to delete!"}));
}

// E1 chosen by a click, then E2 and back with the arrow keys in the tree.
void EventWidgetTest::listFollowsTheTreeByKeys()
{
    storeEvents("IN 3 08:00, OUT 3 17:00, IN 2 08:00");
    storeSecondEmployee();
    // Both employees appear in the tree. E1 has three events ending with an IN, and E2 has one
    // closed pair.
    EventPage page({employeeId, secondId});
    page.viewAllEvents();
    QTreeView *tree = page.treeView();
    page.clickEmployee(0);
    QCOMPARE(page.table()->model()->rowCount(), 3);
    QVERIFY(page.button("btCheckOut")->isEnabled());

    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(page.table()->model()->rowCount(), 2);
    // E2's first row is its 09:00 IN, and with E2 OUT the check-out button is off.
    QCOMPARE(page.cell(0, 2), QStringLiteral("09:00:00 AM"));
    QVERIFY(!page.button("btCheckOut")->isEnabled());

    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(page.table()->model()->rowCount(), 3);
    QVERIFY(page.button("btCheckOut")->isEnabled());
}

void EventWidgetTest::treeKeepsTheKeyboardAfterAClick_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("employeeRow");
    QTest::addColumn<int>("rows");

    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 1 << 2;
    QTest::newRow("Down, Up") << QList<int>{Qt::Key_Down, Qt::Key_Up} << 0 << 3;
    // QTreeView's keyboard search moves to the first item starting with B, which is E2, "Bo Ek".
    QTest::newRow("a letter: Bo Ek") << QList<int>{Qt::Key_B} << 1 << 2;
}

// Every reload disables the page for a moment. After a real click on Ada
// Lind, keys come through the window as the window system sends them: the
// tree must still have the keyboard, and the list follow its choice.
void EventWidgetTest::treeKeepsTheKeyboardAfterAClick()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, employeeRow);
    QFETCH(int, rows);

    storeEvents("IN 3 08:00, OUT 3 17:00, IN 2 08:00");
    storeSecondEmployee();
    EventPage page({employeeId, secondId});
    // The page must be shown and active so that key events sent to its window reach the focus
    // widget.
    QVERIFY(showActive(page.page.get()));
    page.viewAllEvents();
    QTreeView *tree = page.treeView();
    page.clickEmployee(0);
    QCOMPARE(page.table()->model()->rowCount(), 3);
    QCOMPARE(QApplication::focusWidget(), tree);

    QWindow *window = page.page->windowHandle();
    // Keys go to the QWindow rather than to the tree, so they reach whichever widget holds focus
    // after the click's reload.
    for (const int key : keys)
        QTest::keyClick(window, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), tree);
    QCOMPARE(tree->currentIndex(), page.employeeIndex(employeeRow));
    QCOMPARE(page.table()->model()->rowCount(), rows);
}

void EventWidgetTest::changeStaysOnItsEmployee_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("choiceDuringDialog");
    for (const char *action : {"add", "edit", "delete"}) {
        QTest::addRow("%s after an arrow key", action) << QString::fromLatin1(action) << false;
        QTest::addRow("%s, tree choice during the dialog", action) << QString::fromLatin1(action) << true;
    }
}

// The employee whose events an action changes is the one announced and the
// one the page and the tree show afterwards. E2 is chosen with an arrow key
// after a click on E1; or by a click, and E1 becomes the tree's choice while
// the dialog is open.
void EventWidgetTest::changeStaysOnItsEmployee()
{
    QFETCH(QString, action);
    QFETCH(bool, choiceDuringDialog);

    storeEvents("IN 3 08:00, OUT 3 17:00");
    storeSecondEmployee();
    EventPage page({employeeId, secondId});
    page.viewAllEvents();
    QTreeView *tree = page.treeView();
    const QModelIndex first = page.employeeIndex(0);
    const QModelIndex second = page.employeeIndex(1);
    // Either a click chooses E2 directly, or a click on E1 is followed by Down. E2 must be current
    // before the action in both cases.
    if (choiceDuringDialog) {
        page.clickEmployee(1);
    } else {
        page.clickEmployee(0);
        QTest::keyClick(tree, Qt::Key_Down);
    }
    QCOMPARE(tree->currentIndex(), second);

    QSignalSpy added(page.page.get(), &EventWidget::addedAttendanceEvent);
    QSignalSpy edited(page.page.get(), &EventWidget::editedAttendanceEvent);
    QSignalSpy deleted(page.page.get(), &EventWidget::deletedAttendanceEvent);
    const QString countsBefore = QStringLiteral("%1 %2").arg(eventCountOf(employeeId)).arg(eventCountOf(secondId));

    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        // Moving the tree back to E1 while the dialog is open must not redirect the action, which
        // stays on the employee chosen before.
        if (choiceDuringDialog)
            tree->setCurrentIndex(first);
        if (action == "add") {
            child<QRadioButton>(dialog, "radIn")->setChecked(true);
            setRow(child<QDateTimeEdit>(dialog, "detCheckIn"), child<QTimeEdit>(dialog, "timeCheckIn"),
                   daysAgo(1, QTime(7, 0)));
        } else if (action == "edit") {
            setRow(child<QDateTimeEdit>(dialog, "detCheckIn"), child<QTimeEdit>(dialog, "timeCheckIn"),
                   daysAgo(4, QTime(8, 30)));
        }
        child<QPushButton>(dialog, "btOk")->click();
    });
    // Edit and delete act on row 0, E2's IN at 09:00 four days back. Delete takes its OUT with it,
    // and edit moves the IN to 08:30.
    if (action != "add")
        page.selectRows({0});
    QTest::mouseClick(page.button(action == "add" ? "btAdd" : action == "edit" ? "btEdit" : "btDelete"),
                      Qt::LeftButton);
    QVERIFY(driver.allAnswered());

    // Only E2's events changed, and only E2 is announced.
    QCOMPARE(QStringLiteral("%1 %2").arg(eventCountOf(employeeId)).arg(eventCountOf(secondId)),
             action == "add"      ? QStringLiteral("2 3")
             : action == "delete" ? QStringLiteral("2 0")
                                  : countsBefore);
    QCOMPARE(editedCountOf(employeeId), 0);
    if (action == "edit")
        QVERIFY(editedCountOf(secondId) > 0);
    QSignalSpy &announced = action == "add" ? added : action == "edit" ? edited : deleted;
    QCOMPARE(added.size() + edited.size() + deleted.size(), 1);
    QCOMPARE(announced.at(0).at(0).value<std::string>(), secondId);
    QCOMPARE(tree->currentIndex(), second);
    // The table must show E2 afterwards, with 3 rows after the add, none after the delete and 2
    // after the edit.
    QCOMPARE(page.table()->model()->rowCount(), action == "add" ? 3 : action == "delete" ? 0 : 2);
}

QTEST_MAIN(EventWidgetTest)
#include "tst_eventwidget.moc"
