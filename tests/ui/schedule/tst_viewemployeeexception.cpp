#include <QTest>

#include <memory>

#include "calendarfixture.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "schedulefixture.h"
#include "scopedtimezone.h"
#include "testdatabase.h"
#include "ui/schedule/viewemployeeexception.h"

// The absence-kind calendar dialog on a real database: what it shares with
// the shift calendar (runs, merge, question) seen through absence rows, and
// what is its own (days of other kinds, no kind chosen at first).
class ViewEmployeeExceptionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutAssignmentsNoKindIsChosen();
    void editingOneMonth_data();
    void editingOneMonth();
    void overlappingRowsOverMonthEnds_data();
    void overlappingRowsOverMonthEnds();
    void otherKindIsGray();
    void kindChangeAsksFirst();
    void applyChangesOverAnotherProgramsWrite_data();
    void applyChangesOverAnotherProgramsWrite();
    void refusedApplyFromKeyboardRowChange();
    void grayStoredDaysKept_data();
    void grayStoredDaysKept();
    void grayStoredDayChangedMeanwhile_data();
    void grayStoredDayChangedMeanwhile();

private:
    std::unique_ptr<ViewEmployeeException> openOnJune();
    int kindId(const std::string &name) const;

    std::unique_ptr<TestDatabase> db;
    Employee ada;
    std::vector<Exception> kinds;
};

void ViewEmployeeExceptionTest::initTestCase()
{
    prepareCalendarTests();
}

void ViewEmployeeExceptionTest::init()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY(db->isValid());
    ada = storedEmployee("E1", QDate(2024, 1, 1));
    for (const char *name : {"Vacation", "Sickly"}) {
        Exception kind;
        kind.Name = name;
        ExceptionManager::addException(kind);
    }
    kinds.clear();
    ExceptionManager::getExceptions(&kinds);
    QVERIFY(kindId("Vacation") > 0 && kindId("Sickly") > 0);
}

void ViewEmployeeExceptionTest::cleanup()
{
    db.reset();
}

int ViewEmployeeExceptionTest::kindId(const std::string &name) const
{
    for (const Exception &kind : kinds) {
        if (kind.Name == name)
            return kind.ID;
    }
    return -1;
}

std::unique_ptr<ViewEmployeeException> ViewEmployeeExceptionTest::openOnJune()
{
    auto dialog = std::make_unique<ViewEmployeeException>(nullptr, ada);
    calendarOf(dialog.get())->setCurrentPage(2025, 6);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qFatal("dialog not shown");
    return dialog;
}

void ViewEmployeeExceptionTest::withoutAssignmentsNoKindIsChosen()
{
    auto dialog = std::make_unique<ViewEmployeeException>(nullptr, ada);
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("View Assignment Exception"));
    QVERIFY(!dialog->findChild<QFrame *>("frame")->isEnabled());
    auto *table = dialog->findChild<QTableView *>("tblException");
    QVERIFY(table->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(table->model()->columnCount(), 5);
    QVERIFY(!dialog->findChild<QPushButton *>("btApplyDefault"));
    QMetaObject::invokeMethod(calendar, "selectChanged", Q_ARG(bool, true));
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
}

void ViewEmployeeExceptionTest::editingOneMonth_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("rows");

    // The 30th, still marked, reaches on over the rest of the year.
    QTest::newRow("unmarking one Monday keeps the other months")
        << QList<int>{16}
        << QStringList{"1:2025-01-01..2025-05-31", "1:2025-06-02..2025-06-02", "1:2025-06-09..2025-06-09",
                       "1:2025-06-23..2025-06-23", "1:2025-06-30..2025-12-31"};
    QStringList week{"1:2025-01-01..2025-05-31", "1:2025-06-02..2025-06-02", "1:2025-06-23..2025-06-23",
                     "1:2025-06-30..2025-12-31"};
    for (int weekday = 1; weekday <= 7; ++weekday)
        week << QString("%1:2025-06-09..2025-06-15").arg(weekday);
    week.sort();
    // 9 and 16 are stored Mondays: 9 stays in the run, 16 is unmarked.
    QTest::newRow("a marked week becomes seven weekday rows") << QList<int>{10, 11, 12, 13, 14, 15, 16} << week;
}

void ViewEmployeeExceptionTest::editingOneMonth()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, rows);

    ScopedTimeZone zone("Europe/Berlin");
    const int vacation = kindId("Vacation");
    ExceptionManager::assignException(
        {absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 1, 1), QDate(2025, 12, 31), 1)});
    auto dialog = openOnJune();
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>({2, 9, 16, 23, 30}));
    clickDays(calendar, clicks);
    buttonOf(dialog.get(), "btApplyChanges")->click();

    QCOMPARE(storedAbsenceRows("E1", vacation), rows);
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
}

void ViewEmployeeExceptionTest::overlappingRowsOverMonthEnds_data()
{
    addRowsOverMonthEndsRows();
}

// Rows that overlap each other, as an older file or another program leaves
// them: every day they held outside the month stays stored.
void ViewEmployeeExceptionTest::overlappingRowsOverMonthEnds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, clicks);

    ScopedTimeZone timeZone(zone.constData());
    const int vacation = kindId("Vacation");
    const EmployeeException vacationRow = absenceRowOf(vacation, "Vacation", "E1", QDate(2026, 1, 1),
                                                       QDate(2026, 1, 1), 1);
    for (const QString &row : stored)
        ExceptionManager::assignException({rowFromText(vacationRow, row)});
    QCOMPARE(storedAbsenceRows("E1", vacation).size(), stored.size());
    QCOMPARE(applyMarchClicks<ViewEmployeeException>(ada, clicks), QStringLiteral("Assignment was changed successfully."));
    QCOMPARE(daysHeld(storedAbsenceRows("E1", vacation), QDate(2025, 12, 1), QDate(2026, 6, 30)),
             daysAfterMarchApply(stored, clicks));
}

void ViewEmployeeExceptionTest::otherKindIsGray()
{
    const int vacation = kindId("Vacation"), sickly = kindId("Sickly");
    ExceptionManager::assignException({absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 6, 30), QDate(2025, 6, 30), 1),
                                       absenceRowOf(sickly, "Sickly", "E1", QDate(2025, 6, 12), QDate(2025, 6, 12), 4)});
    // Vacation starts last, so it is the kind shown.
    auto dialog = openOnJune();
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>{12});
    clickDays(calendar, {11, 12, 13});
    buttonOf(dialog.get(), "btApplyChanges")->click();
    QCOMPARE(storedAbsenceRows("E1", vacation),
             QStringList({"1:2025-06-30..2025-06-30", "3:2025-06-11..2025-06-11", "5:2025-06-13..2025-06-13"}));
    QCOMPARE(storedAbsenceRows("E1", sickly), QStringList{"4:2025-06-12..2025-06-12"});
}

void ViewEmployeeExceptionTest::kindChangeAsksFirst()
{
    const int vacation = kindId("Vacation");
    ExceptionManager::assignException({absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 6, 30), QDate(2025, 6, 30), 1)});
    auto dialog = openOnJune();
    clickDays(calendarOf(dialog.get()), {4});
    QuestionScript script({true});
    selectRows(dialog->findChild<QTableView *>("tblException"), {"Sickly"}, 1);

    QCOMPARE(script.requests().size(), 1);
    QCOMPARE(script.requests().first().text,
             QStringLiteral("The assignment of employee Ada Lind on exception Vacation is not saved. Do you want to save it?"));
    QCOMPARE(storedAbsenceRows("E1", vacation),
             QStringList({"1:2025-06-30..2025-06-30", "3:2025-06-04..2025-06-04"}));
    // Sickly is shown now, with Vacation's days gray.
    QCOMPARE(daysColoured(calendarOf(dialog.get()), Qt::gray), QList<int>({4, 30}));
}

void ViewEmployeeExceptionTest::applyChangesOverAnotherProgramsWrite_data()
{
    for (const QByteArray &zone : addAnotherProgramsWriteRows())
        QTest::newRow(zone + ": kind renamed") << zone << "renamed" << QStringList{"1:2025-05-05..2025-07-28"}
                                               << QStringList() << QList<int>{7, 14, 21, 28} << QList<int>();
}

// The calendar shows July of a Monday Vacation row from May to July.
// Another program changes the month, or the kind, before Apply Changes:
// nothing is stored, the dialog says why and shows the month as stored now.
void ViewEmployeeExceptionTest::applyChangesOverAnotherProgramsWrite()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, otherRows);
    QFETCH(QList<int>, green);
    QFETCH(QList<int>, gray);

    ScopedTimeZone timeZone(zone.constData());
    const int vacation = kindId("Vacation"), sickly = kindId("Sickly");
    const EmployeeException stored = absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 5, 5), QDate(2025, 7, 28), 1);
    ExceptionManager::assignException({stored});
    auto dialog = std::make_unique<ViewEmployeeException>(nullptr, ada);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), 7);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>({7, 14, 21, 28}));

    if (meanwhile == "deleted")
        execSql("delete from EmployeeException where ExceptionID = " + std::to_string(vacation));
    else if (meanwhile == "shortened")
        ExceptionManager::replaceExceptionAssignments(
            {stored}, {absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 5, 5), QDate(2025, 6, 30), 1)});
    else if (meanwhile == "other")
        ExceptionManager::assignException({absenceRowOf(sickly, "Sickly", "E1", QDate(2025, 7, 15), QDate(2025, 7, 15), 2)});
    else
        execSql("update Exceptions set Name = 'Holiday' where ID = " + std::to_string(vacation));

    clickDays(calendar, {1});
    buttonOf(dialog.get(), "btApplyChanges")->click();

    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedAbsenceRows("E1", vacation), rows);
    QCOMPARE(storedAbsenceRows("E1", sickly), otherRows);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), green);
    QCOMPARE(daysColoured(calendar, Qt::gray), gray);
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());

    // Marked again on the month and kind as stored now, it is stored.
    clickDays(calendar, {1});
    buttonOf(dialog.get(), "btApplyChanges")->click();
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    QVERIFY(storedAbsenceRows("E1", vacation).contains("2:2025-07-01..2025-07-01"));
}

// The 4th is marked on Vacation; another program stores a Vacation row on
// the 12th; the user moves the kinds table's current row with the keyboard
// and saves the marks: Apply is refused, and the window lives on to show
// why, with the row the key moved to and the month as stored.
void ViewEmployeeExceptionTest::refusedApplyFromKeyboardRowChange()
{
    const int vacation = kindId("Vacation");
    ExceptionManager::assignException({absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 6, 30), QDate(2025, 6, 30), 1)});
    auto dialog = openOnJune();
    CalendarWidget *calendar = calendarOf(dialog.get());
    clickDays(calendar, {4});
    ExceptionManager::assignException({absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 6, 12), QDate(2025, 6, 12), 4)});

    auto *table = dialog->findChild<QTableView *>("tblException");
    // The focus moves to the table, its row stays.
    const int shown = focusTableOnItsRow(dialog.get(), table);
    QVERIFY(shown >= 0);
    int questions = 0;
    const QString targetName = moveRowByKeySavingMarks(table, shown, &questions);

    QCOMPARE(questions, 1);
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedAbsenceRows("E1", vacation), QStringList({"1:2025-06-30..2025-06-30", "4:2025-06-12..2025-06-12"}));
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(table->model()->index(selected.first().row(), 1).data().toString(), targetName);
    QCOMPARE(targetName, QStringLiteral("Sickly"));
    // Sickly is shown, with Vacation's days as stored gray.
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({12, 30}));
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
}

void ViewEmployeeExceptionTest::grayStoredDaysKept_data()
{
    addGrayStoredDayRows(marksStoringPaths());
}

// Vacation is shown, stored on Monday 30 June and on Thursday 12 June (that
// day alone, or in a Thursday row from May to July); Sickly also holds the
// 12th, so it is gray. The 11th is marked and stored: the gray 12th keeps
// its Vacation as stored, the other days are the marks exactly.
void ViewEmployeeExceptionTest::grayStoredDaysKept()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, path);
    QFETCH(bool, weekly);

    ScopedTimeZone timeZone(zone.constData());
    const int vacation = kindId("Vacation"), sickly = kindId("Sickly");
    const QDate thursdaysFrom = weekly ? QDate(2025, 5, 1) : QDate(2025, 6, 12);
    const QDate thursdaysTo = weekly ? QDate(2025, 7, 31) : QDate(2025, 6, 12);
    ExceptionManager::assignException({absenceRowOf(vacation, "Vacation", "E1", thursdaysFrom, thursdaysTo, 4),
                                       absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 6, 30), QDate(2025, 6, 30), 1),
                                       absenceRowOf(sickly, "Sickly", "E1", QDate(2025, 6, 12), QDate(2025, 6, 12), 4)});
    QStringList expected{"1:2025-06-30..2025-06-30", "3:2025-06-11..2025-06-11", "4:2025-06-12..2025-06-12"};
    if (weekly)
        expected << "4:2025-05-01..2025-05-31" << "4:2025-06-05..2025-06-05" << "4:2025-06-19..2025-06-19"
                 << "4:2025-06-26..2025-06-26" << "4:2025-07-01..2025-07-31";
    expected.sort();
    auto dialog = openOnJune();
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>{12});
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), weekly ? QList<int>({5, 19, 26, 30}) : QList<int>{30});

    clickDays(calendar, {11});
    const int questions = storeMarksBy(path, dialog.get(), dialog->findChild<QTableView *>("tblException"), "Sickly");

    QCOMPARE(questions, path == "Apply Changes" ? 0 : 1);
    QCOMPARE(storedAbsenceRows("E1", vacation), expected);
    QCOMPARE(storedAbsenceRows("E1", sickly), QStringList{"4:2025-06-12..2025-06-12"});
    if (path != "Apply Changes")
        return;
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>{12});

    // A second Apply Changes on the month as now stored keeps it again.
    clickDays(calendar, {30});
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    expected.removeAll("1:2025-06-30..2025-06-30");
    QCOMPARE(storedAbsenceRows("E1", vacation), expected);
}

void ViewEmployeeExceptionTest::grayStoredDayChangedMeanwhile_data()
{
    addZoneRows();
}

// The gray day's row is part of the month as read: another program
// deleting it refuses Apply Changes.
void ViewEmployeeExceptionTest::grayStoredDayChangedMeanwhile()
{
    QFETCH(QByteArray, zone);

    ScopedTimeZone timeZone(zone.constData());
    const int vacation = kindId("Vacation"), sickly = kindId("Sickly");
    const EmployeeException twelfth = absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 6, 12), QDate(2025, 6, 12), 4);
    ExceptionManager::assignException({twelfth,
                                       absenceRowOf(vacation, "Vacation", "E1", QDate(2025, 6, 30), QDate(2025, 6, 30), 1),
                                       absenceRowOf(sickly, "Sickly", "E1", QDate(2025, 6, 12), QDate(2025, 6, 12), 4)});
    auto dialog = openOnJune();
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>{12});
    clickDays(calendar, {11});
    ExceptionManager::deleteExceptionAssignment({twelfth});
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);

    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedAbsenceRows("E1", vacation), QStringList{"1:2025-06-30..2025-06-30"});
}

QTEST_MAIN(ViewEmployeeExceptionTest)
#include "tst_viewemployeeexception.moc"
