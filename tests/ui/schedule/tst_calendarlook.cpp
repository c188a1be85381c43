#include <QTest>

#include <QGroupBox>
#include <QTableView>

#include "app/applicationstylesheet.h"
#include "calendarfixture.h"
#include "lookchecks.h"
#include "schedulefixture.h"
#include "testdatabase.h"
#include "ui/schedule/employeeassignment.h"
#include "ui/schedule/viewemployeeexception.h"

// Both assignment calendars on a real X server, saved as pictures for a
// person to look at; the checks are of geometry, not pixels.
class CalendarLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shiftCalendar();
    void nightAfterAnotherShiftOfItsDay();
    void exceptionCalendar();
};

namespace {

// The calendar, its legend and the table lie within the dialog, side by
// side and above the table, and every day cell is on screen.
void checkLayout(QDialog *dialog, const char *tableName)
{
    CalendarWidget *calendar = calendarOf(dialog);
    auto *legend = dialog->findChild<QGroupBox *>("groupBox");
    auto *table = dialog->findChild<QTableView *>(tableName);
    const QRect inside = dialog->rect();
    const QRect calendarArea = geometryIn(dialog, calendar);
    QVERIFY(inside.contains(calendarArea));
    QVERIFY(inside.contains(geometryIn(dialog, legend)));
    QVERIFY(calendarArea.right() < geometryIn(dialog, legend).left());
    QVERIFY(calendarArea.bottom() < geometryIn(dialog, table).top());
    QVERIFY(calendar->width() <= std::min(dialog->width(), dialog->height()) / 2);
    QTableView *days = calendar->dayView();
    const QRect lastCell = days->visualRect(days->model()->index(6, 6));
    QVERIFY2(days->viewport()->rect().contains(lastCell), "the last week row is cut off");
}

} // namespace

void CalendarLookTest::initTestCase()
{
    applyProgramLook(*qApp);
    prepareCalendarTests();
}

void CalendarLookTest::shiftCalendar()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const Employee ada = storedEmployee("E1", QDate(2024, 1, 1));
    const Shift day = storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    const Shift early = storeShift(makeShift("Early", QTime(5, 0), QTime(13, 0), QTime(4, 0), QTime(14, 0)));
    storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));
    std::vector<EmployeeShift> rows;
    for (int weekday = 1; weekday <= 5; ++weekday) {
        rows.push_back(shiftRowOf(day, "E1", QDate(2025, 6, 2), QDate(2025, 6, 20), weekday));
        rows.push_back(shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), weekday, 0));
    }
    rows.push_back(shiftRowOf(early, "E1", QDate(2025, 6, 1), QDate(2025, 6, 1), 7));
    ShiftManager::assignShifts(rows);

    EmployeeAssignment dialog(nullptr, ada);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CalendarWidget *calendar = calendarOf(&dialog);
    QCOMPARE(calendar->monthShown(), 6);
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>{1});
    clickDays(calendar, {23, 25});
    QVERIFY(buttonOf(&dialog, "btApplyChanges")->isEnabled());
    QVERIFY(buttonOf(&dialog, "btApplyDefault")->isVisible());
    checkLayout(&dialog, "tblShift");
    shoot(&dialog, "employeeassignment-570x450");

    dialog.resize(1000, 760);
    QTRY_COMPARE(dialog.size(), QSize(1000, 760));
    checkLayout(&dialog, "tblShift");
    shoot(&dialog, "employeeassignment-1000x760");
}

// Early shown; Day and Night both on Tuesday 10 June: the 10th and the
// morning after it are gray.
void CalendarLookTest::nightAfterAnotherShiftOfItsDay()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const Employee ada = storedEmployee("E1", QDate(2024, 1, 1));
    const Shift day = storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    const Shift early = storeShift(makeShift("Early", QTime(5, 0), QTime(13, 0), QTime(4, 0), QTime(14, 0)));
    const Shift night = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));
    const QDate tenth(2025, 6, 10);
    ShiftManager::assignShifts({shiftRowOf(early, "E1", QDate(2025, 6, 30), QDate(2025, 6, 30), 1),
                                shiftRowOf(day, "E1", tenth, tenth, 2), shiftRowOf(night, "E1", tenth, tenth, 2)});

    EmployeeAssignment dialog(nullptr, ada);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CalendarWidget *calendar = calendarOf(&dialog);
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({10, 11}));
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>{30});
    checkLayout(&dialog, "tblShift");
    shoot(&dialog, "employeeassignment-night-after-day");
}

void CalendarLookTest::exceptionCalendar()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const Employee ada = storedEmployee("E1", QDate(2024, 1, 1));
    Exception vacation, sickly;
    vacation.Name = "Vacation";
    sickly.Name = "Sickly";
    ExceptionManager::addException(vacation);
    ExceptionManager::addException(sickly);
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    const int vacationId = kinds.at(kinds.size() - 2).ID, sicklyId = kinds.back().ID;
    ExceptionManager::assignException({absenceRowOf(sicklyId, "Sickly", "E1", QDate(2025, 6, 3), QDate(2025, 6, 3), 2)});
    std::vector<EmployeeException> rows;
    for (int weekday = 1; weekday <= 7; ++weekday)
        rows.push_back(absenceRowOf(vacationId, "Vacation", "E1", QDate(2025, 6, 9), QDate(2025, 6, 20), weekday));
    ExceptionManager::assignException(rows);

    ViewEmployeeException dialog(nullptr, ada);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CalendarWidget *calendar = calendarOf(&dialog);
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>{3});
    QCOMPARE(daysColoured(calendar, Qt::darkGreen).size(), 12);
    checkLayout(&dialog, "tblException");
    shoot(&dialog, "viewemployeeexception-456x446");
}

QTEST_MAIN(CalendarLookTest)
#include "tst_calendarlook.moc"
