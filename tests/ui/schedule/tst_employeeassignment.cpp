#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

#include "calendarfixture.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "schedulefixture.h"
#include "scopedtimezone.h"
#include "storage/shiftassignmentstorage.h"
#include "testdatabase.h"
#include "ui/schedule/employeeassignment.h"

namespace {

const QDate june1(2025, 6, 1); // a Sunday

// Answers the Yes/No/Escape question while it lives and counts the asks.
class ThreeWayScript
{
public:
    explicit ThreeWayScript(QMessageBox::StandardButton answer)
    {
        setMessageBoxChoiceFunction([this, answer](const MessageBoxRequest &) {
            ++asked;
            return answer;
        });
    }
    ~ThreeWayScript() { setMessageBoxChoiceFunction({}); }
    int asked = 0;
};

// The days of June 2025 the employee's stored dated rows of the shift apply
// to, a day once per row that applies to it.
QList<int> juneDaysOfShift(const std::string &employeeId, int shiftId)
{
    std::vector<EmployeeShift> rows;
    ShiftManager::getDatedShiftAssignments(employeeId, &rows, makeTm(2025, 1, 1), makeTm(2026, 1, 1), false);
    QList<int> days;
    for (QDate day = june1; day.month() == 6; day = day.addDays(1)) {
        for (const EmployeeShift &row : rows) {
            if (row.ShiftID == shiftId && row.DayOfWeek == day.dayOfWeek()
                && tmToQDateTime(row.FromDate).date() <= day && day <= tmToQDateTime(row.ToDate).date())
                days << day.day();
        }
    }
    return days;
}

} // namespace

// The shift calendar dialog on a real database: the first page, runs of
// marked days to rows, the merge with stored rows of the month, blocked
// days, the unsaved-marks question and Apply Default Shifts.
class EmployeeAssignmentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstPage();
    void runsToRows_data();
    void runsToRows();
    void mergeWithStoredRows_data();
    void mergeWithStoredRows();
    void overlappingRowsOverMonthEnds_data();
    void overlappingRowsOverMonthEnds();
    void blockedDays();
    void blockedDaysOfWeeklyRows();
    void nightListedAfterAnotherShiftBlocksTheMorning_data();
    void nightListedAfterAnotherShiftBlocksTheMorning();
    void grayDaysAfterMidnight_data();
    void grayDaysAfterMidnight();
    void unsavedMarksQuestion_data();
    void unsavedMarksQuestion();
    void unsavedMarksRefusedOverAnotherProgramsWrite();
    void applyDefaultVisibility();
    void applyDefaultStartsOnStartedDay();
    void applyDefaultAnswers_data();
    void applyDefaultAnswers();
    void applyDefaultConflictStoresNothing();
    void applyDefaultNightIntoNextDay_data();
    void applyDefaultNightIntoNextDay();
    void applyDefaultNightAcrossMonthEnds_data();
    void applyDefaultNightAcrossMonthEnds();
    void applyDefaultAmongThemselves_data();
    void applyDefaultAmongThemselves();
    void applyDefaultClearRefusedWhenRowGoneMeanwhile_data();
    void applyDefaultClearRefusedWhenRowGoneMeanwhile();
    void clearedPartsStayOutsideWidenedRows();
    void failedApplyChangesNothing();
    void applyChangesOverAnotherProgramsWrite_data();
    void applyChangesOverAnotherProgramsWrite();
    void applyChangesOfADeletedShift();
    void applyDefaultRefusedWhenConflictStoredMeanwhile();
    void unsavedMarksStoredAfterApplyDefault_data();
    void unsavedMarksStoredAfterApplyDefault();
    void refusedApplyFromKeyboardRowChange();
    void grayStoredDaysKept_data();
    void grayStoredDaysKept();
    void grayStoredDayChangedMeanwhile_data();
    void grayStoredDayChangedMeanwhile();

private:
    std::unique_ptr<EmployeeAssignment> open(QDate page = june1);

    std::unique_ptr<TestDatabase> db;
    Employee ada;
    Shift day, early, night, evening;
};

void EmployeeAssignmentTest::initTestCase()
{
    prepareCalendarTests();
}

void EmployeeAssignmentTest::init()
{
    db = std::make_unique<TestDatabase>();
    QVERIFY(db->isValid());
    ada = storedEmployee("E1", QDate(2024, 1, 1));
    day = storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    early = storeShift(makeShift("Early", QTime(5, 0), QTime(13, 0), QTime(4, 0), QTime(14, 0)));
    night = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));
    evening = storeShift(makeShift("Evening", QTime(17, 0), QTime(21, 0), QTime(16, 30), QTime(21, 30)));
}

void EmployeeAssignmentTest::cleanup()
{
    db.reset();
}

// Opens the dialog on the page of a one-day Day row on the page's last day
// (so Day is the shown shift), unless rows are already stored.
std::unique_ptr<EmployeeAssignment> EmployeeAssignmentTest::open(QDate page)
{
    if (storedShiftRows("E1", day.ID).isEmpty() && page.isValid()) {
        const QDate last(page.year(), page.month(), page.daysInMonth());
        ShiftManager::assignShifts({shiftRowOf(day, "E1", last, last, last.dayOfWeek())});
    }
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qFatal("dialog not shown");
    return dialog;
}

void EmployeeAssignmentTest::firstPage()
{
    {
        // Nothing assigned: this month, no shift, the calendar disabled.
        auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
        CalendarWidget *calendar = calendarOf(dialog.get());
        QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
        QVERIFY(!dialog->findChild<QFrame *>("frame")->isEnabled());
        QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("View Assignment Shift"));
        QCOMPARE(dialog->findChild<QLabel *>("lblName")->text(), QStringLiteral("Ada Lind (E1)"));
    }
    // The latest assignment's ToDate names the page, its shift is selected.
    ShiftManager::assignShifts({shiftRowOf(night, "E1", QDate(2025, 8, 4), QDate(2025, 9, 29), 1)});
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->yearShown(), 2025);
    QCOMPARE(calendar->monthShown(), 9);
    QVERIFY(dialog->findChild<QFrame *>("frame")->isEnabled());
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>({1, 8, 15, 22, 29}));
    auto *table = dialog->findChild<QTableView *>("tblShift");
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(table->model()->index(selected.first().row(), 1).data().toString(), QStringLiteral("Night"));
}

void EmployeeAssignmentTest::runsToRows_data()
{
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("three days") << QList<int>{2, 3, 4}
                                << QStringList{"1:2025-06-02..2025-06-02", "1:2025-06-30..2025-06-30",
                                               "2:2025-06-03..2025-06-03", "3:2025-06-04..2025-06-04"};
    QTest::newRow("six days, one short of a week")
        << QList<int>{9, 10, 11, 12, 13, 14}
        << QStringList{"1:2025-06-09..2025-06-09", "1:2025-06-30..2025-06-30", "2:2025-06-10..2025-06-10",
                       "3:2025-06-11..2025-06-11", "4:2025-06-12..2025-06-12", "5:2025-06-13..2025-06-13",
                       "6:2025-06-14..2025-06-14"};
    QStringList week;
    for (int weekday = 1; weekday <= 7; ++weekday)
        week << QString("%1:2025-06-09..2025-06-15").arg(weekday);
    week << "1:2025-06-30..2025-06-30";
    week.sort();
    QTest::newRow("seven days") << QList<int>{9, 10, 11, 12, 13, 14, 15} << week;
    QStringList twoRuns{"1:2025-06-02..2025-06-02", "2:2025-06-03..2025-06-03", "7:2025-06-01..2025-06-01",
                        "1:2025-06-30..2025-06-30"};
    for (int weekday = 1; weekday <= 7; ++weekday)
        twoRuns << QString("%1:2025-06-05..2025-06-20").arg(weekday);
    twoRuns.sort();
    QList<int> marks{1, 2, 3};
    for (int d = 5; d <= 20; ++d)
        marks << d;
    QTest::newRow("two runs in one month") << marks << twoRuns;
}

void EmployeeAssignmentTest::runsToRows()
{
    QFETCH(QList<int>, marks);
    QFETCH(QStringList, rows);

    auto dialog = open();
    CalendarWidget *calendar = calendarOf(dialog.get());
    clickDays(calendar, marks);
    QVERIFY(buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
    buttonOf(dialog.get(), "btApplyChanges")->click();

    QCOMPARE(storedShiftRows("E1", day.ID), rows);
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    // The stored marks are the new baseline: applying again changes nothing.
    clickDays(calendar, {marks.first()});
    clickDays(calendar, {marks.first()});
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
}

void EmployeeAssignmentTest::mergeWithStoredRows_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("stored"); // weekday:first..last
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("weekdayRead"); // an outside part read back by weekday

    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Europe/Berlin"), QByteArray("America/Denver")}) {
        QStringList reachingBack{"1:2025-05-05..2025-06-09"};
        for (int weekday = 2; weekday <= 7; ++weekday)
            reachingBack << QString("%1:2025-06-01..2025-06-09").arg(weekday);
        reachingBack << "1:2025-06-16..2025-06-16" << "1:2025-06-23..2025-06-23" << "1:2025-06-30..2025-06-30";
        reachingBack.sort();
        QTest::newRow(zone + ": weekly row from May, day 1 starts a long run")
            << zone << "1:2025-05-05..2025-06-30" << QList<int>{1, 3, 4, 5, 6, 7, 8} << reachingBack
            << "1:2025-05-05..2025-06-09";
        QTest::newRow(zone + ": weekly row from May, day 1 unmarked")
            << zone << "1:2025-05-05..2025-06-30" << QList<int>{9}
            << QStringList{"1:2025-05-05..2025-05-31", "1:2025-06-02..2025-06-02", "1:2025-06-16..2025-06-16",
                           "1:2025-06-23..2025-06-23", "1:2025-06-30..2025-06-30"}
            << "1:2025-05-05..2025-05-31";
        QTest::newRow(zone + ": row from before to after the month")
            << zone << "3:2025-04-02..2025-08-27" << QList<int>{11}
            << QStringList{"3:2025-04-02..2025-05-31", "3:2025-06-04..2025-06-04", "3:2025-06-18..2025-06-18",
                           "3:2025-06-25..2025-06-25", "3:2025-07-01..2025-08-27"}
            << "3:2025-07-01..2025-08-27";
        QTest::newRow(zone + ": every day unmarked")
            << zone << "3:2025-04-02..2025-08-27" << QList<int>{4, 11, 18, 25}
            << QStringList{"3:2025-04-02..2025-05-31", "3:2025-07-01..2025-08-27"} << "3:2025-04-02..2025-05-31";
    }
}

void EmployeeAssignmentTest::mergeWithStoredRows()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, stored);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, rows);
    QFETCH(QString, weekdayRead);

    ScopedTimeZone timeZone(zone.constData());
    const int weekday = stored.section(':', 0, 0).toInt();
    const QStringList period = stored.section(':', 1).split("..");
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate::fromString(period[0], Qt::ISODate),
                                           QDate::fromString(period[1], Qt::ISODate), weekday)});
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    CalendarWidget *calendar = calendarOf(dialog.get());
    calendar->setCurrentPage(2025, 6);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    clickDays(calendar, clicks);
    buttonOf(dialog.get(), "btApplyChanges")->click();
    QCOMPARE(storedShiftRows("E1", day.ID), rows);

    // The stored weekday of an outside part still finds it by weekday.
    const QStringList readPeriod = weekdayRead.section(':', 1).split("..");
    EmployeeShift key = shiftRowOf(day, "E1", QDate::fromString(readPeriod[0], Qt::ISODate),
                                   QDate::fromString(readPeriod[1], Qt::ISODate), weekday);
    std::vector<EmployeeShift> found;
    selectEmployeeShiftsOnWeekday(key, &found);
    QStringList foundTexts;
    for (const EmployeeShift &row : found)
        foundTexts << rowText(row);
    QVERIFY2(foundTexts.contains(weekdayRead), qPrintable(foundTexts.join(' ')));
}

void EmployeeAssignmentTest::overlappingRowsOverMonthEnds_data()
{
    addRowsOverMonthEndsRows();
}

// Rows that overlap each other, as an older file or another program leaves
// them: every day they held outside the month stays stored.
void EmployeeAssignmentTest::overlappingRowsOverMonthEnds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, clicks);

    ScopedTimeZone timeZone(zone.constData());
    const EmployeeShift dayRow = shiftRowOf(day, "E1", QDate(2026, 1, 1), QDate(2026, 1, 1), 1);
    for (const QString &row : stored)
        ShiftManager::assignShifts({rowFromText(dayRow, row)});
    QCOMPARE(storedShiftRows("E1", day.ID).size(), stored.size());
    QCOMPARE(applyMarchClicks<EmployeeAssignment>(ada, clicks), QStringLiteral("Assignment was changed successfully."));
    QCOMPARE(daysHeld(storedShiftRows("E1", day.ID), QDate(2025, 12, 1), QDate(2026, 6, 30)),
             daysAfterMarchApply(stored, clicks));
}

void EmployeeAssignmentTest::blockedDays()
{
    // Early (05:00-13:00) is shown. Day overlaps it on Tuesday 3 June; the
    // night shift (22:00-06:00, its hours overlap Early's) blocks its own
    // day and runs into Early's start on the next: from Saturday 31 May into
    // 1 June, and from 10 into 11 June, 27 into 28 June.
    ShiftManager::assignShifts({shiftRowOf(early, "E1", QDate(2025, 6, 30), QDate(2025, 6, 30), 1),
                                shiftRowOf(day, "E1", QDate(2025, 6, 3), QDate(2025, 6, 3), 2),
                                shiftRowOf(night, "E1", QDate(2025, 5, 31), QDate(2025, 5, 31), 6),
                                shiftRowOf(night, "E1", QDate(2025, 6, 10), QDate(2025, 6, 10), 2),
                                shiftRowOf(night, "E1", QDate(2025, 6, 27), QDate(2025, 6, 27), 5)});
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), 6);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>{30});
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({1, 3, 10, 11, 27, 28}));

    // A gray day cannot be marked.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    clickDays(calendar, {3, 11});
    QVERIFY(markedOf(calendar) == QList<int>{30});

    // Night shown: Early on Monday 30 June is gray, and so is the Sunday
    // before, since Night would run into Early's start.
    selectRows(dialog->findChild<QTableView *>("tblShift"), {"Night"}, 1);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>({10, 27}));
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({29, 30}));
}

// Weekly rows: Early on the Mondays of June 2025 (2 to 30), Night on its
// Saturdays (7 to 28, the row starting Sunday 1 June). A night before a
// gray morning is gray too, also inside a weekly row's period: marking it
// would store a night shift over the next morning's shift. The night before
// 1 June is not Night's (its row starts on 1 June), so 1 June stays free.
void EmployeeAssignmentTest::blockedDaysOfWeeklyRows()
{
    ShiftManager::assignShifts({shiftRowOf(early, "E1", QDate(2025, 6, 2), QDate(2025, 6, 30), 1),
                                shiftRowOf(night, "E1", QDate(2025, 6, 1), QDate(2025, 6, 28), 6)});
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), 6);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>({2, 9, 16, 23, 30})); // Early shown
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({7, 8, 14, 15, 21, 22, 28, 29}));

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    selectRows(dialog->findChild<QTableView *>("tblShift"), {"Night"}, 1);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>({7, 14, 21, 28}));
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({1, 2, 8, 9, 15, 16, 22, 23, 29, 30}));
}

void EmployeeAssignmentTest::nightListedAfterAnotherShiftBlocksTheMorning_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("nightDay");
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"})
        QTest::newRow(zone + ": Tuesday 10 June") << zone << QDate(2025, 6, 10);
    // The night runs into the morning the clocks go forward.
    QTest::newRow("America/Denver: Saturday 8 March") << QByteArray("America/Denver") << QDate(2025, 3, 8);
    QTest::newRow("Europe/Berlin: Saturday 29 March") << QByteArray("Europe/Berlin") << QDate(2025, 3, 29);
}

// Early (05:00-13:00) is shown, stored on the month's last Monday. Day
// (08:00-16:00) and Night (22:00-06:00) are both on one day, Day listed
// first: Night still runs when Early would start the next morning, so that
// morning is gray, a click there marks nothing, and Apply Changes stores
// Early on the free day clicked with it only.
void EmployeeAssignmentTest::nightListedAfterAnotherShiftBlocksTheMorning()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, nightDay);

    ScopedTimeZone timeZone(zone.constData());
    QDate lastMonday(nightDay.year(), nightDay.month(), nightDay.daysInMonth());
    while (lastMonday.dayOfWeek() != 1)
        lastMonday = lastMonday.addDays(-1);
    ShiftManager::assignShifts({shiftRowOf(early, "E1", lastMonday, lastMonday, 1),
                                shiftRowOf(day, "E1", nightDay, nightDay, nightDay.dayOfWeek()),
                                shiftRowOf(night, "E1", nightDay, nightDay, nightDay.dayOfWeek())});
    auto dialog = open(QDate());
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), nightDay.month());
    const QList<int> gray{nightDay.day(), nightDay.day() + 1};
    QCOMPARE(daysColoured(calendar, Qt::gray), gray);

    const QDate freeDay(nightDay.year(), nightDay.month(), 2);
    clickDays(calendar, {freeDay.day(), nightDay.day() + 1});
    QCOMPARE(markedOf(calendar), QList<int>({freeDay.day(), lastMonday.day()}));
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);

    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    QStringList expected{rowText(shiftRowOf(early, "E1", freeDay, freeDay, freeDay.dayOfWeek())),
                         rowText(shiftRowOf(early, "E1", lastMonday, lastMonday, 1))};
    expected.sort();
    QCOMPARE(storedShiftRows("E1", early.ID), expected);
    QCOMPARE(daysColoured(calendar, Qt::gray), gray);
}

void EmployeeAssignmentTest::grayDaysAfterMidnight_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("shownHours");
    QTest::addColumn<QString>("storedHours");
    QTest::addColumn<QDate>("storedDay");
    QTest::addColumn<QList<int>>("gray");

    // June 2025; the shown shift is stored on Monday 30 June, the other on
    // one day.
    const QDate monday9(2025, 6, 9), tuesday10(2025, 6, 10);
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow((zone + ": " + name).constData()) << zone;
        };
        row("16:00-00:00 shown, 16:00-02:00 stored") << "16:00-00:00" << "16:00-02:00" << monday9 << QList<int>{9};
        row("16:00-02:00 shown, 16:00-00:00 stored") << "16:00-02:00" << "16:00-00:00" << monday9 << QList<int>{9};
        row("22:00-00:30 shown, 22:00-00:45 stored") << "22:00-00:30" << "22:00-00:45" << monday9 << QList<int>{9};
        row("00:00-00:30 shown after a 22:00-06:00 night")
            << "00:00-00:30" << "22:00-06:00" << monday9 << QList<int>({9, 10});
        row("control: equal windows") << "16:00-00:00" << "16:00-00:00" << monday9 << QList<int>{9};
        row("control: 00:00-08:00 shown, touching a 16:00-00:00") << "00:00-08:00" << "16:00-00:00" << monday9
                                                                  << QList<int>{};
        row("control: 16:00-00:00 shown, touching the next day's 00:00-08:00")
            << "16:00-00:00" << "00:00-08:00" << tuesday10 << QList<int>{};
    }
}

// The gray days follow the one overlap rule, the hour after midnight
// included: a click there marks nothing, and Apply Changes stores only the
// free days clicked.
void EmployeeAssignmentTest::grayDaysAfterMidnight()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, shownHours);
    QFETCH(QString, storedHours);
    QFETCH(QDate, storedDay);
    QFETCH(QList<int>, gray);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    const Shift shown = storeShiftOfHours("Shown", shownHours);
    const Shift other = storeShiftOfHours("Other", storedHours);
    const QDate june30(2025, 6, 30);
    ShiftManager::assignShifts({shiftRowOf(other, "E1", storedDay, storedDay, storedDay.dayOfWeek()),
                                shiftRowOf(shown, "E1", june30, june30, 1)});
    auto dialog = open(QDate());
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), 6);
    QCOMPARE(daysColoured(calendar, Qt::gray), gray);

    const QList<int> clicked{2, 9, 10};
    clickDays(calendar, clicked);
    QList<int> marked{30};
    for (const int day : clicked) {
        if (!gray.contains(day))
            marked << day;
    }
    std::sort(marked.begin(), marked.end());
    QCOMPARE(markedOf(calendar), marked);
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    QCOMPARE(juneDaysOfShift("E1", shown.ID), marked);
    QCOMPARE(juneDaysOfShift("E1", other.ID), QList<int>{storedDay.day()});
}

void EmployeeAssignmentTest::unsavedMarksQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes stores the old month") << true;
    QTest::newRow("no drops it") << false;
}

void EmployeeAssignmentTest::unsavedMarksQuestion()
{
    QFETCH(bool, yes);

    auto dialog = open();
    CalendarWidget *calendar = calendarOf(dialog.get());
    clickDays(calendar, {12});
    QuestionScript script({yes});
    calendar->showNextMonth();

    QCOMPARE(script.requests().size(), 1);
    QCOMPARE(script.requests().first().title, QStringLiteral("Employee Assignment"));
    QCOMPARE(script.requests().first().text,
             QStringLiteral("The assignment of employee Ada Lind on shift Day is not saved. Do you want to save it?"));
    const QStringList expected = yes ? QStringList{"1:2025-06-30..2025-06-30", "4:2025-06-12..2025-06-12"}
                                     : QStringList{"1:2025-06-30..2025-06-30"};
    QCOMPARE(storedShiftRows("E1", day.ID), expected);
    QCOMPARE(calendar->monthShown(), 7);
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
    // Back on June the stored state shows.
    calendar->showPreviousMonth();
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), yes ? QList<int>({12, 30}) : QList<int>{30});
    QCOMPARE(script.requests().size(), 1);
}

// Yes to the question stores the old month's marks; another program
// deleted the row meanwhile: nothing is stored, the dialog says why and
// goes on to the next month as stored.
void EmployeeAssignmentTest::unsavedMarksRefusedOverAnotherProgramsWrite()
{
    auto dialog = open();
    CalendarWidget *calendar = calendarOf(dialog.get());
    clickDays(calendar, {12});
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2025, 7, 7), QDate(2025, 7, 7), 1)});
    execSql("delete from EmployeeShift where ToDate like '2025-06-30%'");
    QuestionScript script({true});
    calendar->showNextMonth();

    QCOMPARE(script.requests().size(), 1);
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedShiftRows("E1", day.ID), QStringList{"1:2025-07-07..2025-07-07"});
    QCOMPARE(calendar->monthShown(), 7);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>{7});
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
}

void EmployeeAssignmentTest::applyDefaultVisibility()
{
    {
        auto dialog = open();
        QVERIFY(buttonOf(dialog.get(), "btApplyDefault")->isHidden());
    }
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0)});
    auto dialog = open();
    QVERIFY(!buttonOf(dialog.get(), "btApplyDefault")->isHidden());
    QVERIFY(buttonOf(dialog.get(), "btApplyDefault")->isEnabled());
}

void EmployeeAssignmentTest::applyDefaultStartsOnStartedDay()
{
    ada = storedEmployee("E2", QDate(2025, 6, 11));
    std::vector<EmployeeShift> defaults;
    for (int weekday = 1; weekday <= 5; ++weekday)
        defaults.push_back(shiftRowOf(day, "E2", QDate(2025, 1, 1), QDate(2025, 1, 1), weekday, 0));
    ShiftManager::assignShifts(defaults);
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    CalendarWidget *calendar = calendarOf(dialog.get());
    calendar->setCurrentPage(2025, 6);
    ThreeWayScript script(QMessageBox::Cancel);
    buttonOf(dialog.get(), "btApplyDefault")->click();

    QCOMPARE(script.asked, 0); // nothing dated in June yet
    QStringList expected;
    for (int weekday = 1; weekday <= 5; ++weekday)
        expected << QString("%1:2025-06-11..2025-06-30").arg(weekday);
    QCOMPARE(storedShiftRows("E2", day.ID), expected);
    QCOMPARE(intOf("select count(*) from EmployeeShift where EmployeeID = 'E2' and Enabled = 1 and IsDefault = 1"), 5);
    // The next month starts on its first day.
    calendar->setCurrentPage(2025, 7);
    buttonOf(dialog.get(), "btApplyDefault")->click();
    QVERIFY(storedShiftRows("E2", day.ID).contains("1:2025-07-01..2025-07-31"));
}

void EmployeeAssignmentTest::applyDefaultAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("eveningRows");
    QTest::addColumn<QStringList>("dayRows");

    const QStringList evening{"3:2025-04-02..2025-08-27"};
    const QStringList defaults{"1:2025-06-01..2025-06-30", "3:2025-06-01..2025-06-30"};
    QTest::newRow("cancel stores nothing") << int(QMessageBox::Cancel) << evening
                                           << QStringList{"1:2025-06-30..2025-06-30"};
    QTest::newRow("yes keeps the month's rows") << int(QMessageBox::Yes) << evening << defaults;
    // The Monday Day row on the 30th is widened into the Monday default row.
    QTest::newRow("no clears them and keeps their outside parts")
        << int(QMessageBox::No) << QStringList{"3:2025-04-02..2025-05-31", "3:2025-07-01..2025-08-27"} << defaults;
}

void EmployeeAssignmentTest::applyDefaultAnswers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, eveningRows);
    QFETCH(QStringList, dayRows);

    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0),
                                shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 3, 0),
                                shiftRowOf(evening, "E1", QDate(2025, 4, 2), QDate(2025, 8, 27), 3)});
    auto dialog = open();
    ThreeWayScript script{QMessageBox::StandardButton(answer)};
    buttonOf(dialog.get(), "btApplyDefault")->click();

    QCOMPARE(script.asked, 1);
    QCOMPARE(storedShiftRows("E1", evening.ID), eveningRows);
    QCOMPARE(storedShiftRows("E1", day.ID), dayRows);
    QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 0"), 2);
    QCOMPARE(buttonOf(dialog.get(), "btApplyDefault")->isEnabled(), false);
}

void EmployeeAssignmentTest::applyDefaultConflictStoresNothing()
{
    // The default Day row collides with Early on Mondays: the button is off,
    // and an Apply that comes anyway warns and stores nothing.
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0),
                                shiftRowOf(early, "E1", QDate(2025, 6, 9), QDate(2025, 6, 9), 1)});
    auto dialog = open();
    QVERIFY(!buttonOf(dialog.get(), "btApplyDefault")->isEnabled());
    QuestionScript boxes;
    ThreeWayScript script(QMessageBox::Yes);
    QMetaObject::invokeMethod(dialog.get(), "on_btApplyDefault_clicked");

    QCOMPARE(boxes.titles(), QStringList{"Warning Assignment"});
    QVERIFY(boxes.requests().first().text.startsWith("Cannot assign default shifts for employee(s)."));
    QCOMPARE(script.asked, 0);
    QCOMPARE(storedShiftRows("E1", day.ID), QStringList{"1:2025-06-30..2025-06-30"});
    QCOMPARE(storedShiftRows("E1", early.ID), QStringList{"1:2025-06-09..2025-06-09"});
}

void EmployeeAssignmentTest::applyDefaultNightIntoNextDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("defaultShift");
    QTest::addColumn<int>("defaultWeekday");
    QTest::addColumn<QString>("storedShift");
    QTest::addColumn<int>("storedWeekday");
    QTest::addColumn<bool>("conflict");

    // June 2025; Night 22:00-06:00, Early 05:00-13:00. The stored row is
    // dated over the whole month.
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"}) {
        QTest::newRow(zone + ": default early Tuesdays, night stored on Mondays")
            << zone << "Early" << 2 << "Night" << 1 << true;
        QTest::newRow(zone + ": default night Mondays, early stored on Tuesdays")
            << zone << "Night" << 1 << "Early" << 2 << true;
        QTest::newRow(zone + ": default night Sundays, early stored on Mondays")
            << zone << "Night" << 7 << "Early" << 1 << true;
        QTest::newRow(zone + ": default early Wednesdays, night stored on Mondays")
            << zone << "Early" << 3 << "Night" << 1 << false;
    }
}

// The month is shown; then a dated row is stored that a default row's
// night shift runs into, or that runs into a default row, on the next day
// (as another program would). Apply Default Shifts warns and stores
// nothing, and the month opened again offers no Apply Default Shifts. A
// pair that does not meet is applied.
void EmployeeAssignmentTest::applyDefaultNightIntoNextDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, defaultShift);
    QFETCH(int, defaultWeekday);
    QFETCH(QString, storedShift);
    QFETCH(int, storedWeekday);
    QFETCH(bool, conflict);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    const Shift localDay = storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    const Shift localEarly = storeShift(makeShift("Early", QTime(5, 0), QTime(13, 0), QTime(4, 0), QTime(14, 0)));
    const Shift localNight = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));
    const auto shiftNamed = [&](const QString &name) { return name == "Night" ? localNight : localEarly; };
    const QDate june30(2025, 6, 30);
    ShiftManager::assignShifts(
        {shiftRowOf(shiftNamed(defaultShift), "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), defaultWeekday, 0),
         shiftRowOf(localDay, "E1", june30, june30, june30.dayOfWeek())});
    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(calendarOf(dialog.get())->monthShown(), 6);
    QPushButton *applyDefault = buttonOf(dialog.get(), "btApplyDefault");
    QVERIFY(applyDefault->isEnabled());

    const Shift stored = shiftNamed(storedShift);
    ShiftManager::assignShifts({shiftRowOf(stored, "E1", june1, june30, storedWeekday)});
    const QString tableBefore = shiftTableAsStored();
    QuestionScript boxes;
    ThreeWayScript keep(QMessageBox::Yes);
    QTest::mouseClick(applyDefault, Qt::LeftButton);

    const Shift applied = shiftNamed(defaultShift);
    if (!conflict) {
        QVERIFY(boxes.requests().isEmpty());
        QCOMPARE(keep.asked, 1);
        QCOMPARE(storedShiftRows("E1", applied.ID),
                 QStringList{QString("%1:2025-06-01..2025-06-30").arg(defaultWeekday)});
        return;
    }
    QCOMPARE(boxes.titles(), QStringList{"Warning Assignment"});
    QVERIFY(boxes.requests().first().text.startsWith("Cannot assign default shifts for employee(s)."));
    QCOMPARE(keep.asked, 0);
    QCOMPARE(shiftTableAsStored(), tableBefore);

    dialog.reset();
    auto again = std::make_unique<EmployeeAssignment>(nullptr, ada);
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QCOMPARE(calendarOf(again.get())->monthShown(), 6);
    QVERIFY(!buttonOf(again.get(), "btApplyDefault")->isEnabled());
}

void EmployeeAssignmentTest::applyDefaultNightAcrossMonthEnds_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("defaultShift");
    QTest::addColumn<int>("defaultWeekday");
    QTest::addColumn<QString>("storedShift");
    QTest::addColumn<QDate>("storedDay");
    QTest::addColumn<bool>("conflict");

    // June 2025 (Sunday 1 to Monday 30); Night 22:00-06:00, Early
    // 05:00-13:00. The stored row is dated on one day of May or July, so the
    // calendar opens on that month and a click on a June day pages to June.
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"}) {
        QTest::newRow(zone + ": default night Mondays, early stored on Tuesday 1 July")
            << zone << "Night" << 1 << "Early" << QDate(2025, 7, 1) << true;
        QTest::newRow(zone + ": default night Tuesdays, early stored on Wednesday 2 July")
            << zone << "Night" << 2 << "Early" << QDate(2025, 7, 2) << false;
        QTest::newRow(zone + ": default early Mondays, night stored on Tuesday 1 July")
            << zone << "Early" << 1 << "Night" << QDate(2025, 7, 1) << false;
        QTest::newRow(zone + ": default early Sundays, night stored on Saturday 31 May")
            << zone << "Early" << 7 << "Night" << QDate(2025, 5, 31) << true;
        QTest::newRow(zone + ": default early Saturdays, night stored on Friday 30 May")
            << zone << "Early" << 6 << "Night" << QDate(2025, 5, 30) << false;
        QTest::newRow(zone + ": default night Sundays, early stored on Saturday 31 May")
            << zone << "Night" << 7 << "Early" << QDate(2025, 5, 31) << false;
    }
}

// A night shift stored on the day before the month that runs into a
// default shift of its first day, or a default night shift of the month's
// last day that runs into a shift stored on the day after: Apply Default
// Shifts is off on that month, and when another program stores the row
// while the month is shown with the button on, a click warns and stores
// nothing. One day further away, the defaults are applied.
void EmployeeAssignmentTest::applyDefaultNightAcrossMonthEnds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, defaultShift);
    QFETCH(int, defaultWeekday);
    QFETCH(QString, storedShift);
    QFETCH(QDate, storedDay);
    QFETCH(bool, conflict);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    const Shift localEarly = storeShift(makeShift("Early", QTime(5, 0), QTime(13, 0), QTime(4, 0), QTime(14, 0)));
    const Shift localNight = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));
    const auto shiftNamed = [&](const QString &name) { return name == "Night" ? localNight : localEarly; };
    const Shift applied = shiftNamed(defaultShift);
    const EmployeeShift storedRow =
        shiftRowOf(shiftNamed(storedShift), "E1", storedDay, storedDay, storedDay.dayOfWeek());
    ShiftManager::assignShifts(
        {shiftRowOf(applied, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), defaultWeekday, 0), storedRow});
    // The June cell on the stored row's page, and the cell on June's page
    // that leads back to it.
    const bool july = storedDay.month() == 7;
    const QString toJune = july ? "p30" : "n1", awayFromJune = july ? "n1" : "p31";

    auto dialog = std::make_unique<EmployeeAssignment>(nullptr, ada);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), storedDay.month());
    dragOnCalendar(calendar, toJune, toJune);
    QCOMPARE(calendar->monthShown(), 6);
    QPushButton *applyDefault = buttonOf(dialog.get(), "btApplyDefault");
    QVERIFY(applyDefault->isVisible());
    QCOMPARE(applyDefault->isEnabled(), !conflict);

    QuestionScript boxes;
    ThreeWayScript keep(QMessageBox::Yes);
    const QString tableBefore = shiftTableAsStored();
    if (!conflict) {
        QTest::mouseClick(applyDefault, Qt::LeftButton);
        QVERIFY(boxes.requests().isEmpty());
        QCOMPARE(keep.asked, 0); // nothing dated in June
        QCOMPARE(storedShiftRows("E1", applied.ID),
                 QStringList{QString("%1:2025-06-01..2025-06-30").arg(defaultWeekday)});
        QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 1"), 2);
        return;
    }
    // The button is off: a click does nothing.
    QTest::mouseClick(applyDefault, Qt::LeftButton);
    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(shiftTableAsStored(), tableBefore);

    // Another program removes the row; paging away and back turns the
    // button on. It stores the row again while June is shown: the click
    // warns and stores nothing.
    execSql("delete from EmployeeShift where Enabled = 1");
    dragOnCalendar(calendar, awayFromJune, awayFromJune);
    QCOMPARE(calendar->monthShown(), storedDay.month());
    dragOnCalendar(calendar, toJune, toJune);
    QCOMPARE(calendar->monthShown(), 6);
    QVERIFY(applyDefault->isEnabled());
    ShiftManager::assignShifts({storedRow});
    QTest::mouseClick(applyDefault, Qt::LeftButton);
    QCOMPARE(boxes.titles(), QStringList{"Warning Assignment"});
    QVERIFY(boxes.requests().first().text.startsWith("Cannot assign default shifts for employee(s)."));
    QCOMPARE(keep.asked, 0);
    QCOMPARE(shiftTableAsStored(), tableBefore);
}

void EmployeeAssignmentTest::applyDefaultAmongThemselves_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("defaults"); // "shift weekday"
    QTest::addColumn<QString>("edited");       // "shift HH:mm-HH:mm", while June is shown
    QTest::addColumn<bool>("conflict");

    // The calendar opens on June 2025 with Apply Default Shifts on; then
    // one shift's hours change while June is shown.
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"})
        addDefaultsMeetingRows(zone);
}

// Default weekly rows that collide with each other once a shift's hours
// changed while June is shown: Apply Default Shifts warns and stores
// nothing, and June opened again offers no Apply Default Shifts. Defaults
// that do not meet are stored, and the button stays on.
void EmployeeAssignmentTest::applyDefaultAmongThemselves()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, defaults);
    QFETCH(QString, edited);
    QFETCH(bool, conflict);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    std::map<QString, Shift> shifts = storeShiftsApart();
    storeDefaultRows(shifts, defaults);
    // Shown on Thursday 26 June, a day without defaults: the calendar opens
    // on June.
    const QDate june26(2025, 6, 26);
    ShiftManager::assignShifts({shiftRowOf(storeShiftOfHours("Shown", "09:00-10:00"), "E1", june26, june26, 4)});
    auto dialog = open(QDate());
    QCOMPARE(calendarOf(dialog.get())->monthShown(), 6);
    QPushButton *applyDefault = buttonOf(dialog.get(), "btApplyDefault");
    QVERIFY(applyDefault->isVisible());
    QVERIFY(applyDefault->isEnabled());

    changeShiftHours(shifts[edited.section(' ', 0, 0)], edited.section(' ', 1));
    const QString tableBefore = shiftTableAsStored();
    QuestionScript boxes;
    ThreeWayScript keep(QMessageBox::Yes);
    QTest::mouseClick(applyDefault, Qt::LeftButton);

    if (conflict) {
        QCOMPARE(boxes.titles(), QStringList{"Warning Assignment"});
        QVERIFY(boxes.requests().first().text.startsWith("Cannot assign default shifts for employee(s)."));
        QCOMPARE(keep.asked, 0);
        QCOMPARE(shiftTableAsStored(), tableBefore);
    } else {
        QVERIFY(boxes.requests().isEmpty());
        QCOMPARE(keep.asked, 1); // the shown row is dated in June
        for (const QString &spec : defaults) {
            const QStringList parts = spec.split(' ');
            QCOMPARE(storedShiftRows("E1", shifts[parts[0]].ID),
                     QStringList{QString("%1:2025-06-01..2025-06-30").arg(parts[1])});
        }
    }

    dialog.reset();
    auto again = open(QDate());
    QCOMPARE(calendarOf(again.get())->monthShown(), 6);
    QCOMPARE(buttonOf(again.get(), "btApplyDefault")->isEnabled(), !conflict);
}

void EmployeeAssignmentTest::applyDefaultClearRefusedWhenRowGoneMeanwhile_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east") << QByteArray("Asia/Kolkata");
    QTest::newRow("west") << QByteArray("America/Denver");
}

// Another program deletes the Evening row while the question is open: No
// would store its parts outside June again, so nothing is stored and the
// dialog says why.
void EmployeeAssignmentTest::applyDefaultClearRefusedWhenRowGoneMeanwhile()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone timeZone(zone.constData());
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0),
                                shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 3, 0),
                                shiftRowOf(evening, "E1", QDate(2025, 4, 2), QDate(2025, 8, 27), 3)});
    auto dialog = open();
    const QStringList dayRows = storedShiftRows("E1", day.ID);
    int asked = 0;
    setMessageBoxChoiceFunction([&](const MessageBoxRequest &) {
        ++asked;
        execSql("delete from EmployeeShift where ShiftID = " + std::to_string(evening.ID));
        return QMessageBox::No;
    });
    buttonOf(dialog.get(), "btApplyDefault")->click();
    setMessageBoxChoiceFunction({});

    QCOMPARE(asked, 1);
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedShiftRows("E1", evening.ID), QStringList());
    QCOMPARE(storedShiftRows("E1", day.ID), dayRows);
}

void EmployeeAssignmentTest::clearedPartsStayOutsideWidenedRows()
{
    // The page is July, where the stored Monday row of May to July ends. The
    // Monday default row widens over it; No clears that row, and its part
    // before July lies under the widened row: it is not stored again.
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0),
                                shiftRowOf(day, "E1", QDate(2025, 5, 5), QDate(2025, 7, 28), 1)});
    auto dialog = open();
    ThreeWayScript script{QMessageBox::No};
    buttonOf(dialog.get(), "btApplyDefault")->click();
    QCOMPARE(script.asked, 1);
    QCOMPARE(storedShiftRows("E1", day.ID), QStringList{"1:2025-05-05..2025-07-31"});
}

void EmployeeAssignmentTest::failedApplyChangesNothing()
{
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0),
                                shiftRowOf(day, "E1", QDate(2025, 5, 5), QDate(2025, 7, 28), 1)});
    auto dialog = open();
    const QStringList before = storedShiftRows("E1", day.ID);
    execSql("create trigger refuse before insert on EmployeeShift begin select raise(abort, 'refused'); end");

    clickDays(calendarOf(dialog.get()), {9, 10});
    buttonOf(dialog.get(), "btApplyChanges")->click();
    QCOMPARE(storedShiftRows("E1", day.ID), before);
    QVERIFY(buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
    auto *message = dialog->findChild<QLabel *>("lblError");
    QVERIFY(message->isVisible());
    QVERIFY(message->styleSheet().contains("#a32a2a"));

    ThreeWayScript script(QMessageBox::No);
    buttonOf(dialog.get(), "btApplyDefault")->click();
    QCOMPARE(script.asked, 1);
    QCOMPARE(storedShiftRows("E1", day.ID), before);
    QVERIFY(buttonOf(dialog.get(), "btApplyDefault")->isEnabled());
}

void EmployeeAssignmentTest::applyChangesOverAnotherProgramsWrite_data()
{
    addAnotherProgramsWriteRows();
}

// The calendar shows July of a Monday row from May to July. Another program
// changes the month before Apply Changes: the marks were made on a month
// that is no longer stored, so nothing is stored, the dialog says why and
// shows the month as stored now.
void EmployeeAssignmentTest::applyChangesOverAnotherProgramsWrite()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, otherRows);
    QFETCH(QList<int>, green);
    QFETCH(QList<int>, gray);

    ScopedTimeZone timeZone(zone.constData());
    const EmployeeShift stored = shiftRowOf(day, "E1", QDate(2025, 5, 5), QDate(2025, 7, 28), 1);
    ShiftManager::assignShifts({stored});
    auto dialog = open(QDate());
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), 7);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>({7, 14, 21, 28}));

    if (meanwhile == "deleted")
        execSql("delete from EmployeeShift where ShiftID = " + std::to_string(day.ID));
    else if (meanwhile == "shortened")
        ShiftManager::replaceShiftAssignments({stored}, {shiftRowOf(day, "E1", QDate(2025, 5, 5), QDate(2025, 6, 30), 1)});
    else
        ShiftManager::assignShifts({shiftRowOf(early, "E1", QDate(2025, 7, 15), QDate(2025, 7, 15), 2)});

    clickDays(calendar, {1});
    buttonOf(dialog.get(), "btApplyChanges")->click();

    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedShiftRows("E1", day.ID), rows);
    QCOMPARE(storedShiftRows("E1", early.ID), otherRows);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), green);
    QCOMPARE(daysColoured(calendar, Qt::gray), gray);
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());

    // Marked again on the month as stored now, it is stored.
    clickDays(calendar, {1});
    buttonOf(dialog.get(), "btApplyChanges")->click();
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    QVERIFY(storedShiftRows("E1", day.ID).contains("2:2025-07-01..2025-07-01"));
}

// Another program deleted the shown shift (its row only): no new row may
// name it.
void EmployeeAssignmentTest::applyChangesOfADeletedShift()
{
    auto dialog = open();
    const QStringList before = storedShiftRows("E1", day.ID);
    execSql("delete from Shifts where ID = " + std::to_string(day.ID));
    clickDays(calendarOf(dialog.get()), {2});
    buttonOf(dialog.get(), "btApplyChanges")->click();
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedShiftRows("E1", day.ID), before);
}

// Another program stores Early (its hours overlap Day's) on a Monday of the
// month while the question is open: Yes would store the default Day beside
// it, so nothing is stored and the month is shown as stored now.
void EmployeeAssignmentTest::applyDefaultRefusedWhenConflictStoredMeanwhile()
{
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0),
                                shiftRowOf(evening, "E1", QDate(2025, 6, 4), QDate(2025, 6, 25), 3)});
    auto dialog = open();
    const QStringList dayRows = storedShiftRows("E1", day.ID);
    setMessageBoxChoiceFunction([&](const MessageBoxRequest &) {
        ShiftManager::assignShifts({shiftRowOf(early, "E1", QDate(2025, 6, 9), QDate(2025, 6, 9), 1)});
        return QMessageBox::Yes;
    });
    buttonOf(dialog.get(), "btApplyDefault")->click();
    setMessageBoxChoiceFunction({});

    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedShiftRows("E1", day.ID), dayRows);
    QCOMPARE(storedShiftRows("E1", early.ID), QStringList{"1:2025-06-09..2025-06-09"});
    QCOMPARE(daysColoured(calendarOf(dialog.get()), Qt::gray), QList<int>{9});
}

void EmployeeAssignmentTest::unsavedMarksStoredAfterApplyDefault_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("anotherProgram");
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"}) {
        QTest::newRow(zone + ": one user") << zone << false;
        QTest::newRow(zone + ": another program wrote first") << zone << true;
    }
}

// Day is the default on Mondays and Wednesdays, and a dated Day row lies on
// Monday 30 June. The 12th is marked, Apply Default Shifts keeps the
// month's rows (Yes), and Yes saves the marks: the window's own write is
// not another program's, so the 12th is stored beside the default days,
// each day once. A row another program stored before Apply Default Shifts
// refuses the marks: the window tells both, that the default shifts were
// applied and that the marks were not stored.
void EmployeeAssignmentTest::unsavedMarksStoredAfterApplyDefault()
{
    QFETCH(QByteArray, zone);
    QFETCH(bool, anotherProgram);

    ScopedTimeZone timeZone(zone.constData());
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 1, 0),
                                shiftRowOf(day, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 3, 0)});
    auto dialog = open();
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>{30});
    clickDays(calendar, {12});
    if (anotherProgram)
        ShiftManager::assignShifts({shiftRowOf(evening, "E1", QDate(2025, 6, 5), QDate(2025, 6, 5), 4)});
    ThreeWayScript keep(QMessageBox::Yes);
    QuestionScript save({true});
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyDefault"), Qt::LeftButton);

    QCOMPARE(keep.asked, 1);
    QCOMPARE(save.requests().size(), 1);
    const QList<int> defaults{2, 4, 9, 11, 16, 18, 23, 25, 30};
    auto *message = dialog->findChild<QLabel *>("lblError");
    if (anotherProgram) {
        QCOMPARE(message->text(),
                 QStringLiteral("Default shift(s) was applied successfully. The marks were not stored because "
                                "another program changed the month meanwhile; the page now shows it as it is "
                                "stored."));
        QVERIFY(message->styleSheet().contains("#a32a2a"));
        QCOMPARE(juneDaysOfShift("E1", day.ID), defaults);
        QCOMPARE(daysColoured(calendar, Qt::darkGreen), defaults);
        return;
    }
    QCOMPARE(message->text(), QStringLiteral("Assignment was changed successfully."));
    const QList<int> withTwelfth{2, 4, 9, 11, 12, 16, 18, 23, 25, 30};
    QCOMPARE(juneDaysOfShift("E1", day.ID), withTwelfth);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), withTwelfth);
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());
    QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 0"), 2);

    // Paging on and back asks nothing and shows the month as stored.
    calendar->showNextMonth();
    calendar->showPreviousMonth();
    QCOMPARE(save.requests().size(), 1);
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), withTwelfth);
}

// The 12th is marked; another program stores a Day row on the 5th; the
// user moves the shifts table's current row with the keyboard and saves
// the marks: Apply is refused, and the window lives on to show why and
// the month as stored.
void EmployeeAssignmentTest::refusedApplyFromKeyboardRowChange()
{
    auto dialog = open();
    CalendarWidget *calendar = calendarOf(dialog.get());
    clickDays(calendar, {12});
    ShiftManager::assignShifts({shiftRowOf(day, "E1", QDate(2025, 6, 5), QDate(2025, 6, 5), 4)});

    auto *table = dialog->findChild<QTableView *>("tblShift");
    // The focus moves to the table, its row stays.
    const int shown = focusTableOnItsRow(dialog.get(), table);
    QVERIFY(shown >= 0);
    int questions = 0;
    const QString targetName = moveRowByKeySavingMarks(table, shown, &questions);

    QCOMPARE(questions, 1);
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedShiftRows("E1", day.ID), QStringList({"1:2025-06-30..2025-06-30", "4:2025-06-05..2025-06-05"}));
    // The row the key moved to is shown, as stored.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(table->model()->index(selected.first().row(), 1).data().toString(), targetName);
    QVERIFY(targetName != "Day");
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), QList<int>());
    QVERIFY(!buttonOf(dialog.get(), "btApplyChanges")->isEnabled());

    // The table still works from the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
}

void EmployeeAssignmentTest::grayStoredDaysKept_data()
{
    addGrayStoredDayRows(marksStoringPaths() << "Apply Default Shifts");
}

// Early (05:00-13:00) is shown; Night (22:00-06:00) on Monday 9 June makes
// the 9th and the morning of Tuesday the 10th gray, and Early is stored on
// the 10th: on that day alone, or in a Tuesday row from May to July that
// Apply Default Shifts stored. The 5th is marked and stored: the gray 10th
// keeps its Early row as stored, the other days are the marks exactly. The
// marks are also stored after Apply Default Shifts (Evening on Wednesdays,
// the month's rows kept) by Yes to the question that follows.
void EmployeeAssignmentTest::grayStoredDaysKept()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, path);
    QFETCH(bool, weekly);

    ScopedTimeZone timeZone(zone.constData());
    std::vector<EmployeeShift> rows{shiftRowOf(night, "E1", QDate(2025, 6, 9), QDate(2025, 6, 9), 1)};
    QStringList expected{"4:2025-06-05..2025-06-05"};
    if (weekly) {
        EmployeeShift tuesdays = shiftRowOf(early, "E1", QDate(2025, 5, 6), QDate(2025, 7, 29), 2);
        tuesdays.IsDefault = 1;
        rows.push_back(tuesdays);
        rows.push_back(shiftRowOf(early, "E1", QDate(2025, 6, 26), QDate(2025, 6, 26), 4));
        expected << "2:2025-05-06..2025-05-31" << "2:2025-06-03..2025-06-03" << "2:2025-06-10..2025-06-10"
                 << "2:2025-06-17..2025-06-17" << "2:2025-06-24..2025-06-24" << "2:2025-07-01..2025-07-29"
                 << "4:2025-06-26..2025-06-26";
    } else {
        rows.push_back(shiftRowOf(early, "E1", QDate(2025, 6, 10), QDate(2025, 6, 10), 2));
        rows.push_back(shiftRowOf(early, "E1", QDate(2025, 6, 24), QDate(2025, 6, 24), 2));
        expected << "2:2025-06-10..2025-06-10" << "2:2025-06-24..2025-06-24";
    }
    expected.sort();
    const bool applyDefault = path == "Apply Default Shifts";
    if (applyDefault)
        rows.push_back(shiftRowOf(evening, "E1", QDate(2024, 1, 1), QDate(2024, 1, 1), 3, 0));
    ShiftManager::assignShifts(rows);
    auto dialog = open(QDate());
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(calendar->monthShown(), 6);
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({9, 10}));
    QCOMPARE(daysColoured(calendar, Qt::darkGreen), weekly ? QList<int>({3, 17, 24, 26}) : QList<int>{24});

    clickDays(calendar, {5});
    int questions = 0;
    if (applyDefault) {
        ThreeWayScript keep(QMessageBox::Yes);
        QuestionScript save({true});
        QTest::mouseClick(buttonOf(dialog.get(), "btApplyDefault"), Qt::LeftButton);
        QCOMPARE(keep.asked, 1);
        questions = int(save.requests().size());
        QCOMPARE(storedShiftRows("E1", evening.ID), QStringList{"3:2025-06-01..2025-06-30"});
    } else {
        questions = storeMarksBy(path, dialog.get(), dialog->findChild<QTableView *>("tblShift"), "Day");
    }

    QCOMPARE(questions, path == "Apply Changes" ? 0 : 1);
    QCOMPARE(storedShiftRows("E1", early.ID), expected);
    QCOMPARE(storedShiftRows("E1", night.ID), QStringList{"1:2025-06-09..2025-06-09"});
    // The gray day's part of the default row stays a default row.
    QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 1 and IsDefault = 1 and ShiftID = "
                   + std::to_string(early.ID)),
             weekly ? 3 : 0);
    if (path != "Apply Changes")
        return;
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({9, 10}));

    // A second Apply Changes on the month as now stored keeps it again.
    clickDays(calendar, {24});
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);
    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), QStringLiteral("Assignment was changed successfully."));
    expected.removeAll("2:2025-06-24..2025-06-24");
    QCOMPARE(storedShiftRows("E1", early.ID), expected);
}

void EmployeeAssignmentTest::grayStoredDayChangedMeanwhile_data()
{
    addZoneRows();
}

// The gray day's row is part of the month as read: another program
// deleting it refuses Apply Changes.
void EmployeeAssignmentTest::grayStoredDayChangedMeanwhile()
{
    QFETCH(QByteArray, zone);

    ScopedTimeZone timeZone(zone.constData());
    ShiftManager::assignShifts({shiftRowOf(night, "E1", QDate(2025, 6, 9), QDate(2025, 6, 9), 1),
                                shiftRowOf(early, "E1", QDate(2025, 6, 10), QDate(2025, 6, 10), 2),
                                shiftRowOf(early, "E1", QDate(2025, 6, 24), QDate(2025, 6, 24), 2)});
    auto dialog = open(QDate());
    CalendarWidget *calendar = calendarOf(dialog.get());
    QCOMPARE(daysColoured(calendar, Qt::gray), QList<int>({9, 10}));
    clickDays(calendar, {5});
    ShiftManager::deleteDatedShiftAssignment({shiftRowOf(early, "E1", QDate(2025, 6, 10), QDate(2025, 6, 10), 2)});
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);

    QCOMPARE(dialog->findChild<QLabel *>("lblError")->text(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QCOMPARE(storedShiftRows("E1", early.ID), QStringList{"2:2025-06-24..2025-06-24"});
}

QTEST_MAIN(EmployeeAssignmentTest)
#include "tst_employeeassignment.moc"
