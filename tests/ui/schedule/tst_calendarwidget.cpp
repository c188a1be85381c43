/*
 * Checks the assignment calendar that createAssignmentCalendar builds over a CalendarFilterModel,
 * with Monday as the first day, through the calendardriver helpers. Cells are named by day number,
 * with p or n for the previous or next month's days shown on the page and h for the day-name row.
 * Every test rebuilds frame, model and calendar through build, then sends drags, a wheel or keys
 * and checks the marked days, cell colours, the flags carried by selectChanged and the
 * month-request signals. Turning the page is followed by setMonth on the model and resetMonth, as
 * in build.
 */
#include <QTest>

#include <memory>

#include <QFrame>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "calendardriver.h"
#include "ui/schedule/assignmentcalendar.h"

// The assignment calendar on June 2025 (1 June is a Sunday), driven with
// mouse events on its day table.
class CalendarWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void colourMap();
    void mouseInput_data();
    void mouseInput();
    void wheelKeepsTheMonth();
    void keyboardAndPagingKeepWorking();
    void assignedDaysBaseline();

private:
    void build(QDate minimum, QDate maximum);

    std::unique_ptr<QFrame> frame;
    std::unique_ptr<CalendarFilterModel> model;
    // Points into the frame's widget tree; cleanup nulls it so no test uses a calendar from an
    // earlier one.
    CalendarWidget *calendar = nullptr;
};

// The negative lookahead matches every warning text except those beginning "This plugin does not
// support", so any other warning fails the current test.
void CalendarWidgetTest::init()
{
    // Qt complains when a model or index does not fit the calendar; the
    // offscreen platform's own notes do not count.
    QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support).*"));
}

void CalendarWidgetTest::cleanup()
{
    // The frame, which the calendar was created in, goes before the model the calendar was given.
    frame.reset();
    model.reset();
    calendar = nullptr;
}

// Called by each test rather than init, since mouseInput takes its minimum from the data row; the
// range bounds which days can be marked or asked for.
void CalendarWidgetTest::build(QDate minimum, QDate maximum)
{
    frame = std::make_unique<QFrame>();
    new QVBoxLayout(frame.get());
    model = std::make_unique<CalendarFilterModel>();
    calendar = createAssignmentCalendar(frame.get(), model.get(), minimum, maximum);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setCurrentPage(2025, 6);
    // The model gets the same month as the page before resetMonth, the order
    // keyboardAndPagingKeepWorking repeats after turning to July.
    model->setMonth(6, 2025);
    calendar->resetMonth();
    frame->resize(400, 300);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
}

void CalendarWidgetTest::colourMap()
{
    build(QDate(2020, 1, 1), QDate(2034, 12, 31));
    // Trace: 3 and 1 are marked, then 5 and 3 turn gray, which takes 3 out of the marked days,
    // then 5 and 7 are marked.
    model->setDayColors({QDate(2025, 6, 3), QDate(2025, 6, 1)}, CalendarFilterModel::markedColor);
    model->setDayColors({QDate(2025, 6, 5), QDate(2025, 6, 3)}, CalendarFilterModel::unavailableColor);
    model->setDayColors({QDate(2025, 6, 5), QDate(2025, 6, 7)}, CalendarFilterModel::markedColor);
    QList<int> marked;
    model->markedDays(marked);
    QCOMPARE(marked, QList<int>({1, 7})); // 5 was gray: marking it toggled it off

    // A marked day paints dark green with white text; a gray day paints gray.
    const QModelIndex first = calendarCell(calendar, "1");
    QCOMPARE(first.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::darkGreen));
    QCOMPARE(first.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    QCOMPARE(calendarCell(calendar, "3").data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(Qt::gray));
    // The 1st and 6th of July on the same page keep the calendar's look.
    QVERIFY(!calendarCell(calendar, "n1").data(Qt::BackgroundRole).value<QBrush>().color().isValid()
            || calendarCell(calendar, "n1").data(Qt::BackgroundRole).value<QBrush>().color()
                   != QColor(Qt::darkGreen));
    QVERIFY(calendarCell(calendar, "n6").data(Qt::ForegroundRole).value<QBrush>().color()
            != QColor(Qt::white));

    // Clearing the colours empties the marked days too.
    model->clearDayColors();
    marked.clear();
    model->markedDays(marked);
    QVERIFY(marked.isEmpty());
}

// Each row builds a calendar from its minimum, stores the given days as assigned, grays the
// unavailable ones, performs the drags, then compares the marked days, one selectChanged flag per
// signal and the counts of month requests.
void CalendarWidgetTest::mouseInput_data()
{
    QTest::addColumn<QDate>("minimum");
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QList<int>>("unavailable");
    QTest::addColumn<QStringList>("drags"); // "from-to" per drag
    QTest::addColumn<QList<int>>("marked");
    // From the rows, the flag is true while the marks differ from the given days and false once
    // they match again: clicking a stored 10 twice gives true then false.
    QTest::addColumn<QList<bool>>("changes");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("next");

    const QDate early(2020, 1, 1);
    QTest::newRow("click marks") << early << QList<int>{} << QList<int>{} << QStringList{"10-10"}
                                 << QList<int>{10} << QList<bool>{true} << 0 << 0;
    QTest::newRow("second click unmarks") << early << QList<int>{} << QList<int>{}
                                          << QStringList{"10-10", "10-10"} << QList<int>{}
                                          << QList<bool>{true, false} << 0 << 0;
    QTest::newRow("unmarking a stored day") << early << QList<int>{10} << QList<int>{}
                                            << QStringList{"10-10", "10-10"} << QList<int>{10}
                                            << QList<bool>{true, false} << 0 << 0;
    // 9 to 25 spans rows and the columns Monday..Wednesday: 9-11, 16-18, 23-25.
    QTest::newRow("drag over a mixed rectangle inverts")
        << early << QList<int>{10, 17} << QList<int>{} << QStringList{"9-25"}
        << QList<int>{9, 11, 16, 18, 23, 24, 25} << QList<bool>{true} << 0 << 0;
    // Clicking gray 12 alone still emits false; dragging 11 to 13 skips 12 and marks 11 and 13.
    QTest::newRow("gray days are never marked")
        << early << QList<int>{} << QList<int>{12} << QStringList{"12-12", "11-13"}
        << QList<int>{11, 13} << QList<bool>{false, true} << 0 << 0;
    // With the minimum on 5 June the 3rd stays unmarked, and a drag from 2 to 6 marks only 5 and
    // 6.
    QTest::newRow("days before the minimum are never marked")
        << QDate(2025, 6, 5) << QList<int>{} << QList<int>{} << QStringList{"3-3", "2-6"}
        << QList<int>{5, 6} << QList<bool>{false, true} << 0 << 0;
    QTest::newRow("previous-month cell asks for that month") << early << QList<int>{} << QList<int>{}
                                                             << QStringList{"p31-p31"} << QList<int>{}
                                                             << QList<bool>{false} << 1 << 0;
    // With the minimum on 2 May, the click on 31 May emits no request for May.
    QTest::newRow("previous month before the minimum")
        << QDate(2025, 5, 2) << QList<int>{} << QList<int>{} << QStringList{"p31-p31"} << QList<int>{}
        << QList<bool>{false} << 0 << 0;
    QTest::newRow("next-month cell asks for that month") << early << QList<int>{} << QList<int>{}
                                                         << QStringList{"n2-n2"} << QList<int>{}
                                                         << QList<bool>{false} << 0 << 1;
    // 3 July is a Thursday on the row after 28 June's; the Thursday-to-Saturday rectangle over
    // both rows holds 26 to 28 June and 3 to 5 July, and only the June days are marked.
    QTest::newRow("drag from the next month marks only this month")
        << early << QList<int>{} << QList<int>{} << QStringList{"n3-28"} << QList<int>{26, 27, 28}
        << QList<bool>{true} << 0 << 0;
    QTest::newRow("day-name row toggles nothing") << early << QList<int>{} << QList<int>{}
                                                  << QStringList{"h2-h2"} << QList<int>{}
                                                  << QList<bool>{false} << 0 << 0;
}

void CalendarWidgetTest::mouseInput()
{
    QFETCH(QDate, minimum);
    QFETCH(QList<int>, given);
    QFETCH(QList<int>, unavailable);
    QFETCH(QStringList, drags);
    QFETCH(QList<int>, marked);
    QFETCH(QList<bool>, changes);
    QFETCH(int, previous);
    QFETCH(int, next);

    build(minimum, QDate(2034, 12, 31));
    calendar->setAssignedDays(given, true);
    calendar->setUnavailableDays(unavailable);
    QSignalSpy changed(calendar, &CalendarWidget::selectChanged);
    QSignalSpy previousSpy(calendar, &CalendarWidget::selectPrevMonth);
    QSignalSpy nextSpy(calendar, &CalendarWidget::selectNextMonth);

    // Each "from-to" entry becomes one drag from the first cell name to the second.
    for (const QString &drag : drags) {
        const QStringList ends = drag.split('-');
        dragOnCalendar(calendar, ends[0], ends[1]);
    }

    QCOMPARE(markedOf(calendar), marked);
    QList<bool> emitted;
    for (const QList<QVariant> &arguments : changed)
        emitted << arguments.at(0).toBool();
    QCOMPARE(emitted, changes);
    QCOMPARE(previousSpy.count(), previous);
    QCOMPARE(nextSpy.count(), next);
    // The calendar itself never turns the page; its owner does.
    QCOMPARE(calendar->monthShown(), 6);
    QList<int> days;
    int month = 0, year = 0;
    // Still June 2025 after any requests for another month.
    calendar->getMarkedDays(days, month, year);
    QCOMPARE(month, 6);
    QCOMPARE(year, 2025);
}

void CalendarWidgetTest::wheelKeepsTheMonth()
{
    build(QDate(2020, 1, 1), QDate(2034, 12, 31));
    QWidget *viewport = calendar->dayView()->viewport();
    const QPointF at = cellCentre(calendar, "10");
    // One notch down (angleDelta -120) over the 10th: it neither turns the page nor marks the cell
    // under it.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(calendar->monthShown(), 6);
    QVERIFY(markedOf(calendar).isEmpty());
}

void CalendarWidgetTest::keyboardAndPagingKeepWorking()
{
    build(QDate(2020, 1, 1), QDate(2034, 12, 31));
    QSignalSpy pages(calendar, &QCalendarWidget::currentPageChanged);
    // showNextMonth emits currentPageChanged once; the model is then moved to July by hand.
    calendar->showNextMonth();
    QCOMPARE(pages.count(), 1);
    QCOMPARE(calendar->monthShown(), 7);
    model->setMonth(7, 2025);
    calendar->resetMonth();
    // Cells and colours follow the new page.
    dragOnCalendar(calendar, "31", "31");
    QCOMPARE(calendarCell(calendar, "31").data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(Qt::darkGreen));
    calendar->dayView()->setFocus();
    // The arrow and page keys leave the 31st as the only mark, and showPreviousMonth landing on
    // June shows the page was still July.
    QTest::keyClick(calendar->dayView(), Qt::Key_Right);
    QTest::keyClick(calendar->dayView(), Qt::Key_Down);
    QTest::keyClick(calendar->dayView(), Qt::Key_PageUp);
    QCOMPARE(markedOf(calendar), QList<int>{31});
    calendar->showPreviousMonth();
    QCOMPARE(calendar->monthShown(), 6);
}

void CalendarWidgetTest::assignedDaysBaseline()
{
    build(QDate(2020, 1, 1), QDate(2034, 12, 31));
    // An empty assigned set leaves no day marked.
    calendar->setAssignedDays({}, true);
    QVERIFY(markedOf(calendar).isEmpty());

    calendar->setAssignedDays({4, 5}, true);
    QSignalSpy changed(calendar, &CalendarWidget::selectChanged);
    dragOnCalendar(calendar, "6", "6");
    QCOMPARE(markedOf(calendar), QList<int>({4, 5, 6}));
    // The saved marks become the baseline without being toggled again.
    calendar->setAssignedDays({4, 5, 6}, false);
    QCOMPARE(markedOf(calendar), QList<int>({4, 5, 6}));
    dragOnCalendar(calendar, "6", "6");
    dragOnCalendar(calendar, "6", "6");
    // True for marking 6 against {4, 5}, true for unmarking it against the new baseline {4, 5, 6},
    // false for marking it back to match.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), true);
    QCOMPARE(changed.at(2).at(0).toBool(), false);
}

QTEST_MAIN(CalendarWidgetTest)
#include "tst_calendarwidget.moc"
