#include <QTest>

#include <memory>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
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
    void openingSize_data();
    void openingSize();
    void messageLineKeepsTheListInPlace_data();
    void messageLineKeepsTheListInPlace();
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

// E1 with Day, Early and Night stored: Day on the weekdays of 2 to 20 June
// 2025, Early on Sunday 1 June, and default weekly rows (so Apply Default
// Shifts shows).
Employee storeShiftCalendarRows()
{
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
    return ada;
}

// The shift calendar of E1 on June 2025 over storeShiftCalendarRows.
std::unique_ptr<QDialog> openShiftCalendar()
{
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, storeShiftCalendarRows());
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qFatal("dialog not shown");
    return dialog;
}

// The absence calendar of E1 on June 2025: Vacation, Sickly and Holiday
// listed, Vacation on 9 to 20 June.
std::unique_ptr<QDialog> openAbsenceCalendar()
{
    const Employee ada = storedEmployee("E1", QDate(2024, 1, 1));
    for (const char *name : {"Vacation", "Sickly", "Holiday"}) {
        Exception kind;
        kind.Name = name;
        ExceptionManager::addException(kind);
    }
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    const auto vacation = std::find_if(kinds.begin(), kinds.end(), [](const Exception &kind) {
        return kind.Name == "Vacation";
    });
    std::vector<EmployeeException> rows;
    for (int weekday = 1; weekday <= 7; ++weekday)
        rows.push_back(absenceRowOf(vacation->ID, "Vacation", "E1", QDate(2025, 6, 9), QDate(2025, 6, 20), weekday));
    ExceptionManager::assignException(rows);
    auto dialog = std::make_unique<ViewEmployeeException>(nullptr, ada);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qFatal("dialog not shown");
    return dialog;
}

// The day names of the calendar's header row that do not show whole, as
// "text in N px". The cell's text has the item view's margin on each side.
QStringList cutDayNames(CalendarWidget *calendar)
{
    QStringList cut;
    QTableView *days = calendar->dayView();
    for (int column = 0; column < days->model()->columnCount(); ++column) {
        const QModelIndex cell = days->model()->index(0, column);
        const QVariant font = cell.data(Qt::FontRole);
        const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : days->font());
        const QString text = cell.data().toString();
        if (metrics.horizontalAdvance(text) + 6 > days->visualRect(cell).width())
            cut << QStringLiteral("%1 in %2 px").arg(text).arg(days->visualRect(cell).width());
    }
    return cut;
}

// The legend's texts that do not show whole: cut by the box, or shorter
// than their wrapped text needs.
QStringList cutLegendTexts(QGroupBox *legend)
{
    QStringList cut;
    for (QLabel *label : legend->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const bool inside = legend->contentsRect().contains(geometryIn(legend, label));
        const bool tallEnough = !label->wordWrap() || label->height() >= label->heightForWidth(label->width());
        if (!inside || !tallEnough)
            cut << label->text().simplified();
    }
    return cut;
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
    const Employee ada = storeShiftCalendarRows();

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
    shoot(&dialog, "employeeassignment-opening");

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
    shoot(&dialog, "viewemployeeexception-opening");
}

void CalendarLookTest::openingSize_data()
{
    QTest::addColumn<bool>("shifts");
    QTest::newRow("shift calendar") << true;
    QTest::newRow("absence calendar") << false;
}

// At the size it opens, each calendar shows its day names, legend, list
// headers and cells whole, every column of its list within the list,
// several rows of its list, and its buttons' texts whole in the bold face
// of the focused button; it fits a 1024 x 768 screen with room for a title
// bar.
void CalendarLookTest::openingSize()
{
    QFETCH(bool, shifts);
    TestDatabase db;
    QVERIFY(db.isValid());
    const std::unique_ptr<QDialog> dialog = shifts ? openShiftCalendar() : openAbsenceCalendar();
    QVERIFY(dialog->width() <= 1024 && dialog->height() <= 720);
    auto *table = dialog->findChild<QTableView *>(shifts ? "tblShift" : "tblException");
    checkLayout(dialog.get(), shifts ? "tblShift" : "tblException");
    QStringList cut = cutDayNames(calendarOf(dialog.get()));
    cut << cutLegendTexts(dialog->findChild<QGroupBox *>("groupBox")) << cutCellTexts(table)
        << hiddenHeaderTexts(dialog.get()) << columnsPastView(table);
    if (rowsShown(table) < 5)
        cut << QStringLiteral("%1 rows of the list").arg(rowsShown(table));
    cut << cutBoldButtonTexts(dialog.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // The focused Apply Default Shifts, bold, for a person to look at.
    if (shifts) {
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        buttonOf(dialog.get(), "btApplyDefault")->setFocus();
        QTRY_VERIFY(buttonOf(dialog.get(), "btApplyDefault")->isDefault());
    }
    shoot(dialog.get(), shifts ? "employeeassignment-opening-focused" : "viewemployeeexception-opening-list");
}

void CalendarLookTest::messageLineKeepsTheListInPlace_data()
{
    openingSize_data();
}

// The message line shows after Apply Changes and hides 5 s later: the
// list stays where it was, so a click aimed at a row meanwhile lands on it.
void CalendarLookTest::messageLineKeepsTheListInPlace()
{
    QFETCH(bool, shifts);
    TestDatabase db;
    QVERIFY(db.isValid());
    const std::unique_ptr<QDialog> dialog = shifts ? openShiftCalendar() : openAbsenceCalendar();
    auto *table = dialog->findChild<QTableView *>(shifts ? "tblShift" : "tblException");
    auto *message = dialog->findChild<QLabel *>("lblError");
    QVERIFY(!message->isVisible());
    const QRect atOpening = geometryIn(dialog.get(), table);
    // Aimed at a row beside the shown one, before the message shows.
    const int shown = table->selectionModel()->selectedRows().first().row();
    const int aimed = shown == 0 ? 1 : shown - 1;
    const QPoint aim = table->viewport()->mapTo(dialog.get(),
                                                table->visualRect(table->model()->index(aimed, 1)).center());

    clickDays(calendarOf(dialog.get()), {24});
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);
    QVERIFY(message->isVisible());
    QVERIFY(!message->text().isEmpty());
    QCOMPARE(geometryIn(dialog.get(), table), atOpening);
    shoot(dialog.get(), shifts ? "employeeassignment-message" : "viewemployeeexception-message");

    QTRY_VERIFY_WITH_TIMEOUT(!message->isVisible(), 7000);
    QCOMPARE(geometryIn(dialog.get(), table), atOpening);

    // Shown again, the click meant for the row while it shows lands on it.
    clickDays(calendarOf(dialog.get()), {24});
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);
    QVERIFY(message->isVisible());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->viewport()->mapFrom(dialog.get(), aim));
    QCOMPARE(table->selectionModel()->selectedRows().first().row(), aimed);
}

QTEST_MAIN(CalendarLookTest)
#include "tst_calendarlook.moc"
